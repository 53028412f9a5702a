// The level introduction on a test level: when it may be dismissed, the nurse's voice and how
// long she talks, levels without a text, and the pre-bearing level's late introduction.
#include "game/p122_prepare.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/label.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "tests/game/p_base_fixture.h"

namespace game_testing {
namespace {

constexpr const char* kVoiceFile = "sound/P001_nurse.mp3";

class PrepareTest : public LevelTest {
 protected:
  /// The last start of a sound file, or null.
  const engine::SilentSoundRecord* lastPlay(const std::string& file) {
    const engine::SilentSoundRecord* found = nullptr;
    for (const auto& record : audio().history())
      if (record.file == file) found = &record;
    return found;
  }
  static constexpr engine::Vec2 kCentre{681, 384};
};

TEST_F(PrepareTest, TextsVoicesAndTalkTimes) {
  const float times[] = {5, 3, 4, 3, 3, 4, 6, 4, 6};
  for (int n = 1; n <= 9; ++n)
    EXPECT_FLOAT_EQ(P122_Prepare::talkTime(n), times[n - 1]) << n;
  EXPECT_FLOAT_EQ(P122_Prepare::talkTime(0), 0.0f);
  EXPECT_FLOAT_EQ(P122_Prepare::talkTime(14), 0.0f);
  EXPECT_EQ(P122_Prepare::messageKey(1), "P001");
  EXPECT_EQ(P122_Prepare::messageKey(14), "P014");
  EXPECT_EQ(P122_Prepare::voiceKey(3), "P003:P003_nurse");
}

TEST_F(PrepareTest, DismissedOnlyOnceTheNurseHasTalkedASecond) {
  setSoundLength(kVoiceFile, 10.0f);
  TestLevel* level = runLevel(kGameLookAfter);
  engine::RefPtr<P122_Prepare> prepare(level->getPrepareLayer());
  ASSERT_NE(prepare, nullptr);
  EXPECT_EQ(prepare->getLocalZOrder(), PBase::kZOrderPrepare);
  EXPECT_TRUE(prepare->isVisible());
  // All five labels carry the level's text; only the text itself shows.
  const std::string text = P122_Prepare::getTextByKey("P001");
  ASSERT_FALSE(text.empty());
  for (const char* name : P122_Prepare::kLabelNames) {
    engine::Label* label = prepare->getSubLabel(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->getString(), text);
    EXPECT_EQ(label->isVisible(), std::string(name) == "label") << name;
  }
  EXPECT_EQ(prepare->getSubLabel("label")->getTextColor(), engine::Color4B(175, 53, 90, 255));

  const float entrance = prepare->getAnimationDuration("aniIn");
  ASSERT_GT(entrance, 0.0f);
  stepSeconds(entrance - 0.05);
  EXPECT_EQ(lastPlay(kVoiceFile), nullptr);
  stepSeconds(0.1);
  ASSERT_NE(lastPlay(kVoiceFile), nullptr);  // she starts talking after the entrance
  EXPECT_EQ(prepare->getNurse()->getPlayingAnimationName(0), "aniIdle2");

  tap(kCentre);  // not yet a second of talk
  stepSeconds(0.8);
  tap(kCentre);
  step();
  EXPECT_FALSE(prepare->isMayClose());
  EXPECT_EQ(level->starts, 0);
  stepSeconds(0.2);
  EXPECT_TRUE(prepare->isMayClose());

  tap(kCentre);
  EXPECT_FALSE(prepare->isMayClose());
  tap(kCentre);  // a second tap while it goes changes nothing
  const float exit = prepare->getAnimationDuration("aniOut");
  stepSeconds(exit - 0.05);
  EXPECT_EQ(level->starts, 0);
  stepSeconds(0.1);
  EXPECT_EQ(level->starts, 1);
  EXPECT_EQ(level->getPrepareLayer(), nullptr);
  EXPECT_EQ(prepare->getParent(), nullptr);
  // Dismissed before her talk time was over: her voice stopped with the card.
  const engine::SilentSoundRecord* voice = lastPlay(kVoiceFile);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->ending, engine::SilentSoundEnd::Stopped);
  stepSeconds(6.0);
  EXPECT_EQ(level->starts, 1);
}

TEST_F(PrepareTest, TheVoiceStopsAfterTheTalkTime) {
  setSoundLength(kVoiceFile, 10.0f);
  TestLevel* level = runLevel(kGameLookAfter);
  P122_Prepare* prepare = level->getPrepareLayer();
  ASSERT_NE(prepare, nullptr);
  const float entrance = prepare->getAnimationDuration("aniIn");
  stepSeconds(entrance + 0.05);
  const engine::SilentSoundRecord* voice = lastPlay(kVoiceFile);
  ASSERT_NE(voice, nullptr);
  const double started = voice->startSeconds;
  stepSeconds(5.2);  // the look-after level's nurse talks for 5 s
  voice = lastPlay(kVoiceFile);
  EXPECT_EQ(voice->ending, engine::SilentSoundEnd::Stopped);
  EXPECT_NEAR(voice->endSeconds - started, 5.0, 0.15);
  EXPECT_EQ(prepare->getNurse()->getPlayingAnimationName(0), "aniIdle");
  EXPECT_EQ(level->starts, 0);  // still waiting for the tap
}

TEST_F(PrepareTest, ALevelWithoutTextStartsAtOnce) {
  TestLevel* level = runLevel(kGameReserved11);
  EXPECT_EQ(level->starts, 1);
  EXPECT_EQ(level->getPrepareLayer(), nullptr);
  // A prepare layer outside a level does nothing.
  engine::RefPtr<P122_Prepare> loose(P122_Prepare::create());
  ASSERT_NE(loose, nullptr);
  int called = 0;
  loose->setOnCallBack([&called] { ++called; });
  loose->moveIn(level);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(loose->isVisible());
}

TEST_F(PrepareTest, ThePreBearingLevelIntroducesItselfThreeSecondsLate) {
  TestLevel* level = runLevel(kGamePreBearing);
  P122_Prepare* prepare = level->getPrepareLayer();
  ASSERT_NE(prepare, nullptr);
  stepSeconds(2.9);
  EXPECT_FALSE(prepare->isVisible());
  stepSeconds(0.2);
  EXPECT_TRUE(prepare->isVisible());
  EXPECT_EQ(prepare->getSubLabel("label")->getString(), P122_Prepare::getTextByKey("P005"));
}

}  // namespace
}  // namespace game_testing

// The result card on a test level: when each heart fills, when OK works, and the filled
// picture's name.
#include "game/p123_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/gv_modal_dialog.h"
#include "framework/zr_button.h"
#include "tests/game/p_base_fixture.h"

namespace game_testing {
namespace {

// Shows result cards on a running TestLevel and reads back what they do as the harness clock is
// stepped by hand. A card passed to show() ends up as the content of a GVModalDialog under the
// level, so the tests reach the dialog through the card's parent. No card shown means no parent,
// which is how refused input is recognised. Hearts are told apart by picture file, since filled
// and empty ones share a layer.
class ResultTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // Has to follow the base set-up, which clears m_messages and would drop this pair.
    P122_Prepare::m_messages = {{"none", "none"}};
  }

  /// The filled hearts in a heart layer, in the order they were added.
  static std::vector<ZRSprite*> filledHearts(ZRLayer* hearts) {
    std::vector<ZRSprite*> filled;
    for (const auto& child : hearts->getChildren())
      if (auto* sprite = dynamic_cast<ZRSprite*>(child.get()))
        if (sprite->getSpriteFileName() == "game/common/result/heart01.png")
          filled.push_back(sprite);
    return filled;
  }
};

TEST_F(ResultTest, ThreeHeartsFillAtHalfSecondSteps) {
  TestLevel* level = runLevel(kGameExamine);
  engine::RefPtr<P123_Result> result(P123_Result::create());
  ASSERT_NE(result, nullptr);
  result->show(level, 3);
  auto* dialog = dynamic_cast<GVModalDialog*>(result->getParent());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getParent(), level);
  EXPECT_EQ(dialog->getLocalZOrder(), P123_Result::kZOrderDialog);
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(result->getSubLayer("layer_heart_" + std::to_string(i))->isVisible(), i == 3) << i;
  EXPECT_EQ(result->getSubSprite("icon")->getSpriteFileName(), "game/common/pass/2.png");

  ZRLayer* hearts = result->getSubLayer("layer_heart_3");
  // Steps whole frames until `t` seconds have passed since the card was shown.
  const int64_t shown = clock().nowMicroseconds();
  // Measures from the moment of showing rather than from the last call, so the overshoot of whole
  // frames doesn't add up over the steps.
  auto stepTo = [&](double t) {
    while (clock().nowMicroseconds() - shown < static_cast<int64_t>(t * 1e6))
      step();
  };
  stepTo(0.45);
  EXPECT_TRUE(filledHearts(hearts).empty());
  EXPECT_FALSE(result->isReady());
  stepTo(0.52);
  std::vector<ZRSprite*> filled = filledHearts(hearts);
  ASSERT_EQ(filled.size(), 3u);
  EXPECT_TRUE(result->isReady());
  // Each filled heart starts growing 0.5 s after the one before (the ease dips first).
  EXPECT_NE(filled[0]->getScale(), 0.0f);
  for (size_t i = 1; i < 3; ++i) {
    // Gives 1.0 s for the second heart and 1.5 s for the third; the checks at 0.03 s before and
    // after bracket each start.
    const double start = 0.5 + 0.5 * static_cast<double>(i);
    stepTo(start - 0.03);
    EXPECT_FLOAT_EQ(filled[i]->getScale(), 0.0f) << i;
    stepTo(start + 0.03);
    EXPECT_NE(filled[i]->getScale(), 0.0f) << i;
  }
  // The clock stands near 1.53 s here, so the third heart has about half a second to reach full
  // size.
  stepSeconds(0.5);
  for (ZRSprite* heart : filled)
    EXPECT_FLOAT_EQ(heart->getScale(), 1.0f);
  EXPECT_EQ(timesPlayed("sound/General_heart.mp3"), 3);
}

TEST_F(ResultTest, OkReturnsToTheHubOnceTheHeartsHaveStarted) {
  TestLevel* level = runLevel(kGameLookAfter);
  engine::RefPtr<P123_Result> result(P123_Result::create());
  result->show(level, 1);
  auto* dialog = dynamic_cast<GVModalDialog*>(result->getParent());
  ASSERT_NE(dialog, nullptr);
  ZRButton* ok = result->getOkButton();
  ASSERT_NE(ok, nullptr);
  // Calls the handler directly at time zero, before any heart has started: neither the scene nor
  // the dialog may react.
  ok->getOnClick()(ok, nullptr);
  EXPECT_FALSE(Loading::isChangingScene());
  EXPECT_FALSE(dialog->isClosing());
  stepSeconds(0.55);
  ok->getOnClick()(ok, nullptr);
  EXPECT_TRUE(Loading::isChangingScene());
  EXPECT_TRUE(dialog->isClosing());
}

TEST_F(ResultTest, OnlyOneToFourHeartsShowACard) {
  TestLevel* level = runLevel(kGameLookAfter);
  for (int count : {0, -1, 5}) {
    // The reference keeps a refused card alive, so its missing parent can still be read.
    engine::RefPtr<P123_Result> result(P123_Result::create());
    result->show(level, count);
    EXPECT_EQ(result->getParent(), nullptr) << count;
  }
  engine::RefPtr<P123_Result> result(P123_Result::create());
  result->show(nullptr, 2);
  EXPECT_EQ(result->getParent(), nullptr);
}

TEST_F(ResultTest, TheFilledPictureChangesOnlyTheFileName) {
  struct Case {
    const char* file;
    const char* filled;
  };
  // Only the heart number may change: replacing the first "02" would turn P002 into P001, and
  // replacing all of them would give heart01_01.png.
  const Case cases[] = {
      {"game/common/result/heart02.png", "game/common/result/heart01.png"},
      {"game/P002/heart02.png", "game/P002/heart01.png"},
      {"game/P002/heart.png", "game/P002/heart.png"},
      {"heart02_02.png", "heart01_02.png"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(P123_Result::filledHeartFile(c.file), c.filled) << c.file;
}

}  // namespace
}  // namespace game_testing

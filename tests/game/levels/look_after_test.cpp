// The look-after level, headless: how it is built, each of its six tasks done by touch (the food,
// the shaver, the lens, the radio, the clipper, the fruit), the idle dog, and the whole level
// played to its result in two orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/game_data_manager.h"
#include "components/gv_popup_menu.h"
#include "engine/render/render_texture.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"
#include "tests/game/levels/look_after_fixture.h"

namespace {

using game_testing::LookAfterTest;
using game_testing::particlesUnder;
using L = P001_LookAfter;

// Plays the look-after level by simulated touches and checks what each task leaves behind: the
// record's state and count, pictures, animations, sounds and the place of the tool. Every test
// calls start() first, since the task helpers act on the level it creates. Time passes only
// through the stepping helpers, so the waits are part of each scenario and changing one can move a
// check past the moment it looks at. Most tasks take effect during the move, before the finger
// lifts, and so many checks stand between a move and its release. Sprites that the level drops
// during a test are held by a RefPtr so that they can still be read.
TEST_F(LookAfterTest, BuildsTheRoomWithItsToolsRecordsAndAnchors) {
  P001_LookAfter* level = start();
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(level->isUnplayable());

  // Each row gives the tag, the sprite's name in the layout, the record's name and how often the
  // task must be done. The two names can differ in spelling and are not interchangeable. The
  // clipper needs one go although the dog has two claw anchors, because a single dialog finishes
  // the task.
  const ToolRow tools[] = {{L::kTagDogFood, "dogfood", "dogFood", 1},
                           {L::kTagShaver, "shaver", "shaver", 5},
                           {L::kTagLens, "lens", "lens", 3},
                           {L::kTagRadio, "radio", "radio", 1},
                           {L::kTagClipper, "nailcliper", "nailClip", 1},
                           {L::kTagFruit, "fruitsbasket", "fruitbasket", 1}};
  expectToolsAndRecords(tools);
  // Counts tasks, not goes: the rows above add up to 1 + 5 + 3 + 1 + 1 + 1 = 12 goes, but the
  // level is finished after 6 records.
  EXPECT_EQ(level->getHealCount(), 6);
  EXPECT_EQ(level->getGuideRecords().size(), 6u);

  // The dog in place of "node_skeleton", pregnant, idling.
  ZRSkeletonAnimation* dog = level->getDog();
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(level->getSceneJson()->getSubNode("node_skeleton"), dog);
  EXPECT_EQ(dog->getPlayingAnimationName(0), "aniIdle");
  EXPECT_EQ(dog->getSlotOpacity("Couplant"), 0);
  EXPECT_TRUE(level->isDogIdleTimerOn());

  // Five tufts and three bug spots on different bones, following them.
  // (named, so that scripts find them)
  struct Anchors {
    const BoneAnchors& list;
    int count;
    const char* prefix;
    const char* name;
  };
  for (const Anchors& a : {Anchors{level->getFurs(), 5, "Fur0", "fur_tuft"},
                           Anchors{level->getBugSpots(), 3, "bug0", "bug_spot"},
                           Anchors{level->getClawAnchors(), 2, "fingernail0", "claw_anchor"}}) {
    ASSERT_EQ(a.list.size(), a.count) << a.prefix;
    std::set<std::string> bones;
    for (const engine::RefPtr<ZRSprite>& anchor : a.list.anchors()) {
      EXPECT_EQ(anchor->getName(), a.name);
      // An anchor keeps the name of its bone in its user string. Collecting the names in a set
      // shows below that no two anchors share a bone.
      bones.insert(anchor->getUserString());
      // With a start position of 0, rfind can match only at the beginning, so this tests whether
      // the bone's name starts with the prefix.
      EXPECT_EQ(anchor->getUserString().rfind(a.prefix, 0), 0u) << anchor->getUserString();
      EXPECT_TRUE(
          world(anchor.get()).fuzzyEquals(dog->getBoneWorldPosition(anchor->getUserString()), 0.5f))
          << anchor->getUserString();
    }
    EXPECT_EQ(bones.size(), static_cast<size_t>(a.count));
  }
  for (const engine::RefPtr<ZRSprite>& spot : level->getBugSpots().anchors()) {
    // A spot is hidden itself and yet carries crawling bugs, because these are to be seen only
    // through the magnifier.
    EXPECT_FALSE(spot->isVisible());
    EXPECT_EQ(spot->getOpacity(), 0);
    EXPECT_EQ(particlesUnder(spot.get(), "particles/Chong.plist"), 1);
  }
  ASSERT_NE(level->getMouth(), nullptr);
  EXPECT_TRUE(world(level->getMouth()).fuzzyEquals(dog->getBoneWorldPosition("mouth"), 0.5f));

  // The tray off the right edge, clipped, and the wish among its first five fruits.
  EXPECT_EQ(level->getFruitTray()->getPositionX(), level->getWindowSize().width);
  EXPECT_TRUE(level->getSceneJson()->getSubLayer("fruitCutLayer")->isClipAreaEnabled());
  EXPECT_EQ(level->getWishBubble()->getScale(), 0.0f);
  std::set<std::string> fruits;
  for (int i = 1; i <= 5; ++i)
    fruits.insert(layoutSprite("fruit" + std::to_string(i))->getSpriteFileName());
  // The wish is drawn as a picture, so it is looked up by file name: a wish that no fruit in the
  // tray matches could never be fulfilled.
  EXPECT_EQ(fruits.count(level->getWishedFruit()->getSpriteFileName()), 1u);
  for (int i = 1; i <= 5; ++i) {
    ZRSprite* f = layoutSprite("fruit" + std::to_string(i));
    const bool isWished = f->getSpriteFileName() == level->getWishedFruit()->getSpriteFileName();
    // Holds in both directions: the fruit with the wished picture must carry the name, and the
    // others must not.
    EXPECT_EQ(f->getName() == "fruit_wished", isWished) << "the wished fruit answers to its name";
  }

  EXPECT_EQ(level->getFurImage(), "game/P001/fur/Bruce.png");
  EXPECT_EQ(level->getClawLayerName(), "Bruce_layer");
  EXPECT_EQ(level->getLensPicture(), "game/P001/lenspopup/Bruce.png");
  ASSERT_NE(level->getArrowTip(), nullptr);
  EXPECT_FALSE(level->getArrowTip()->isVisible());
  ASSERT_NE(level->getMagnifier(), nullptr);
  EXPECT_EQ(level->getMagnifier()->getPixelsWide(), L::kMagnifierSize);
  EXPECT_FALSE(level->getMagnifier()->isVisible());
  // Checked last, so that it covers everything logged while the level was built and examined.
  EXPECT_FALSE(logContains("P001_LookAfter:")) << "a complete pack logs nothing wrong";
}

TEST_F(LookAfterTest, FoodPouredIntoTheBowlIsEatenAndTicked) {
  P001_LookAfter* level = start();
  ZRSprite* food = tool(L::kTagDogFood);
  press(food);
  EXPECT_EQ(food->getLocalZOrder(), L::kZOrderToolInHand);
  EXPECT_EQ(food->getSpriteFileName(), "game/P001/foodopen.png");
  // Taking one tool locks the others until it is let go.
  EXPECT_FALSE(level->isToolTouchAllowed());
  moveTo(food, world(level->getBowl()));
  // The prop pours; the food in hand is gone meanwhile and every other tool waits.
  EXPECT_EQ(level->getMedicalRecordState("dogFood"), MedicalRecord::kInUse);
  EXPECT_TRUE(level->getDogFoodProp()->isVisible());
  EXPECT_EQ(level->getDogFoodProp()->getPlayingAnimationName(0), "aniDogFood01");
  EXPECT_FALSE(food->isVisible());
  EXPECT_TRUE(played("sound/P001_DogFood.mp3"));
  release();
  stepSeconds(0.3);
  // The lock is already open although the food still pours. Other tools are therefore not held
  // back by this flag during the pouring, as the next test shows.
  EXPECT_TRUE(level->isToolTouchAllowed());

  stepSeconds(1.5);
  // About 1.8 s after the food reached the bowl the prop has finished and the dog eats.
  EXPECT_EQ(level->getDog()->getPlayingAnimationName(0), "aniEat01");
  EXPECT_TRUE(played("sound/General_dog_eat.mp3"));
  stepSeconds(3.0);
  EXPECT_TRUE(food->isVisible());
  EXPECT_EQ(food->getSpriteFileName(), "game/P001/food.png");
  // The saved position is in the parent's coordinates, so it is converted before it is compared
  // with a world position.
  EXPECT_TRUE(world(food).fuzzyEquals(
      food->getParent()->convertToWorldSpace(food->getSavedPosition()), 0.5f));
  EXPECT_TRUE(level->isMedicalRecordDone("dogFood"));
  EXPECT_EQ(level->getFinishedSteps(), 1);
  EXPECT_TRUE(layoutSprite("tick_dogFood")->isVisible());
  EXPECT_FALSE(level->getDogFoodProp()->isVisible());
  EXPECT_TRUE(level->isToolTouchAllowed());
}

TEST_F(LookAfterTest, ARefusedToolTouchChangesNothing) {
  // While the food pours and while she eats the fruit, the other tools are refused: the touch
  // leaves the tool at rest and the level's tools free.
  struct Case {
    const char* name;
    void (*busy)(LookAfterTest*, P001_LookAfter*);
  };
  const Case cases[] = {
      {"food pouring",
       [](LookAfterTest* t, P001_LookAfter* level) {
         t->dragTool(t->tool(L::kTagDogFood), t->world(level->getBowl()), 0.3);
       }},
      {"eating the fruit",
       [](LookAfterTest*, P001_LookAfter* level) {
         // Starts the eating animation directly, without feeding a fruit, so the refusal has to
         // follow from what the dog is playing.
         level->getDog()->playAnimation(L::kAniEatFruit, false, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new level for each case, so that the food of the first case does not influence the second.
    P001_LookAfter* level = start();
    c.busy(this, level);
    ZRSprite* shaver = tool(L::kTagShaver);
    const bool wasMovable = shaver->isMoveAble();
    const int z = shaver->getLocalZOrder();
    touchBegan(3, world(shaver));
    step();
    EXPECT_EQ(shaver->getLocalZOrder(), z);
    EXPECT_EQ(shaver->isMoveAble(), wasMovable);
    // A refused touch that still closed the lock would have no tool in hand to open it again, and
    // every tool would stay blocked.
    EXPECT_TRUE(level->isToolTouchAllowed());
    EXPECT_FALSE(level->getShaverAnimation()->isVisible());
    touchEnded(3, world(shaver));
    step();
  }
}

TEST_F(LookAfterTest, FeedingAgainAfterTheFoodIsDoneLeavesTheToolsFree) {
  P001_LookAfter* level = start();
  feed();
  ASSERT_TRUE(level->isMedicalRecordDone("dogFood"));
  // The record is already healed, so this second round must neither reopen it nor count as another
  // finished step.
  feed();
  EXPECT_EQ(level->getMedicalRecordState("dogFood"), MedicalRecord::kHealed);
  EXPECT_EQ(level->getFinishedSteps(), 1);
  // Takes a tool for real instead of asking the flag: the z order rises only if the touch was
  // accepted.
  press(tool(L::kTagShaver));
  EXPECT_EQ(tool(L::kTagShaver)->getLocalZOrder(), L::kZOrderToolInHand)
      << "the shaver can be taken";
  release();
}

TEST_F(LookAfterTest, TheRestoreOfTheFoodArrivesWhenTheFoodIsTakenAway) {
  P001_LookAfter* level = start();
  dragTool(tool(L::kTagDogFood), world(level->getBowl()), 1.6);
  // The food is back from the prop and on its way home: a level that removes it must still
  // hear that it is home.
  tool(L::kTagDogFood)->removeFromParent();
  stepSeconds(0.5);
  // If the news of the return depended on the sprite finishing its way, removing the sprite would
  // cut it off and the tools would stay locked.
  EXPECT_TRUE(level->isToolTouchAllowed());
  EXPECT_TRUE(level->isEnabled());
}

TEST_F(LookAfterTest, ShavingATuftTakesFiftyMovesAndDropsFur) {
  P001_LookAfter* level = start();
  ZRSprite* shaver = tool(L::kTagShaver);
  press(shaver);
  EXPECT_TRUE(level->getShaverAnimation()->isVisible());
  EXPECT_EQ(level->getShaverAnimation()->getPlayingAnimationName(0), "aniShaver");
  EXPECT_TRUE(played("sound/P001_Razor.mp3"));
  // Held by a RefPtr because the level drops the tuft from its list once it is shaved, and its
  // fall is looked at after that.
  engine::RefPtr<ZRSprite> tuft = level->getFurs().anchors().front();
  moveOnto(shaver, tuft.get(), {20.0f, -60.0f}, 6);
  const float progress = tuft->getUserTag();
  EXPECT_GT(progress, 0.0f);
  EXPECT_GE(particlesUnder(level->getSceneJson(), "particles/MaoFa.plist"), 1);
  // The tuft's user tag runs from 0 to 100 and grows by 2 with each move, hence fifty moves. If
  // the six moves above left it at 12, then (100 - 12) / 2 = 44 are missing: 43 bring it to 98,
  // where the tuft still holds, and the last one to 100.
  const int movesLeft = static_cast<int>((100.0f - progress) / 2.0f);
  wiggle(movesLeft - 1);
  EXPECT_TRUE(level->getFurs().contains(tuft.get())) << "one move short";
  wiggle(1);
  EXPECT_FALSE(level->getFurs().contains(tuft.get()));
  EXPECT_EQ(record("shaver")->remaining, 4);
  const float y = world(tuft.get()).y;
  stepSeconds(0.3);
  EXPECT_LT(world(tuft.get()).y, y) << "the shaved tuft falls";
  // The shaving sound outlasts the tuft and stops only when the shaver is let go.
  EXPECT_TRUE(Common::sound.isPlaying("P001:Shaveing"));
  release();
  EXPECT_FALSE(Common::sound.isPlaying("P001:Shaveing"));
  EXPECT_FALSE(Common::sound.isPlaying("P001:Shaver"));
  EXPECT_FALSE(level->getShaverAnimation()->isVisible());
  // Gives the shaver time to get home before shaveAll takes it again for the four tufts left.
  stepSeconds(1.0);

  shaveAll();
  EXPECT_TRUE(level->isMedicalRecordDone("shaver"));
  EXPECT_EQ(shaver->getLocalZOrder(), L::kZOrderToolAtRest);
  EXPECT_FALSE(level->getShaverAnimation()->isVisible());
  EXPECT_TRUE(layoutSprite("tick_shaver")->isVisible());
}

TEST_F(LookAfterTest, TheLensOpensItsDialogOnABugSpot) {
  P001_LookAfter* level = start();
  ZRSprite* lens = tool(L::kTagLens);
  press(lens);
  EXPECT_EQ(lens->getSpriteFileName(), "game/P001/lens_1.png");
  EXPECT_FALSE(level->getMagnifier()->isVisible()) << "hidden until the first move";
  engine::RefPtr<ZRSprite> spot = level->getBugSpots().anchors().front();
  // Sixty units away from the spot the magnifier already follows the lens, but the dialog must not
  // open yet.
  moveOnto(lens, spot.get(), {0.0f, 60.0f}, 6);
  EXPECT_TRUE(level->getMagnifier()->isVisible());
  // The magnifier is placed in the layout's coordinates, so the lens is converted into them. It
  // sits at a small fixed offset from the lens.
  EXPECT_TRUE(level->getMagnifier()->getPosition().fuzzyEquals(
      level->getSceneJson()->convertToNodeSpace(world(lens)) + engine::Vec2{-1.0f, 13.0f}, 2.0f));
  EXPECT_EQ(level->getLensDialog(), nullptr);
  moveOnto(lens, spot.get(), {}, 6);
  // The dialog opens during the move, with the finger still down.
  ASSERT_NE(level->getLensDialog(), nullptr);
  EXPECT_EQ(level->getMedicalRecordState("lens"), MedicalRecord::kInUse);
  EXPECT_FALSE(lens->isVisible());
  EXPECT_FALSE(lens->isMoveAble());
  // The hidden lens waits in the middle of the screen while its dialog is open.
  EXPECT_TRUE(world(lens).fuzzyEquals(level->getVisibleCenter(), 0.5f));
  // The spot leaves the list as soon as the dialog opens, so the same drag cannot find it twice.
  EXPECT_FALSE(level->getBugSpots().contains(spot.get()));
  EXPECT_TRUE(played("sound/popup.mp3"));
  release();
  stepSeconds(0.2);
  // Letting go must open the lock even though the tool has been hidden and made immovable in the
  // meantime.
  EXPECT_TRUE(level->isToolTouchAllowed());
}

TEST_F(LookAfterTest, LensDialogBugsHopOnTimeAndOnlyQuickTapsSquashThem) {
  P001_LookAfter* level = start();
  ZRSprite* lens = tool(L::kTagLens);
  P001LensDialog* dialog = openLensDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getSpots().size(), 8u);
  ASSERT_EQ(dialog->getLiveBugCount(), 3);
  // Each bug occupies one spot, so 8 - 3 leaves 5.
  EXPECT_EQ(dialog->getFreeSpots().size(), 5u);
  EXPECT_EQ(layoutSprite("lens") != nullptr, true);
  ZRLayerJson* layout = dialog->getToolDialog().getLayout();
  EXPECT_EQ(layout->getSubSprite("lenspopup")->getSpriteFileName(),
            "game/P001/lenspopup/Bruce.png");

  // Three bugs hop every 1.8 s, 0.6 s apart.
  std::vector<ZRSprite*> bugs = dialog->getLiveBugs();
  stepSeconds(1.7);
  // At 1.7 s the bugs are still at rest; the hop is due at 1.8 s.
  for (ZRSprite* bug : bugs)
    EXPECT_EQ(bug->getActionByTag(P001LensDialog::kHopActionTag), nullptr);
  const engine::Vec2 before = dialog->getSpotOf(bugs[2]);
  stepSeconds(0.15);
  // At about 1.85 s all three have their hop action, because it includes the waiting time of 0,
  // 0.6 or 1.2 s before the bug moves.
  for (ZRSprite* bug : bugs)
    EXPECT_NE(bug->getActionByTag(P001LensDialog::kHopActionTag), nullptr);
  // The new spot is assigned when the action starts, while the third bug is still sitting on its
  // old one. Spot and position therefore differ for a while.
  EXPECT_NE(dialog->getSpotOf(bugs[2]), before);
  const engine::Vec2 third = bugs[2]->getPosition();
  stepSeconds(1.0);
  EXPECT_EQ(bugs[2]->getPosition(), third) << "the third waits 1.2 s before it hops";
  // Now about 1.45 s after the hops began: the second bug set off after 0.6 s and has had 0.85 s
  // to land.
  stepSeconds(0.4);
  EXPECT_TRUE(bugs[1]->getPosition().fuzzyEquals(dialog->getSpotOf(bugs[1]), 0.5f))
      << "the second has landed on its spot";

  // Too short and too long taps do nothing; a quick one squashes; none while one is squashed.
  engine::RefPtr<ZRSprite> first = bugs[0];
  // Of the three lengths tried, 0.02 s is too short, 0.4 s too long and 0.1 s right.
  holdTap(world(first.get()), 0.02);
  holdTap(world(first.get()), 0.4);
  EXPECT_EQ(dialog->getLiveBugCount(), 3);
  holdTap(world(first.get()), 0.1);
  EXPECT_EQ(dialog->getLiveBugCount(), 2);
  EXPECT_EQ(first->getSpriteFileName(), "game/P001/bug_1.png");
  EXPECT_TRUE(played("sound/P001_bug.mp3"));
  holdTap(world(bugs[1]), 0.1);
  EXPECT_EQ(dialog->getLiveBugCount(), 2) << "another bug waits for the squash";
  // Tapping the squashed bug again must not count it a second time, so two live bugs remain.
  holdTap(world(first.get()), 0.1);
  stepSeconds(0.6);
  EXPECT_EQ(first->getParent(), nullptr) << "the squashed bug is gone";
  EXPECT_EQ(dialog->getLiveBugCount(), 2);

  squashAllBugs();
  stepSeconds(0.5);
  EXPECT_EQ(level->getLensDialog(), nullptr);
  EXPECT_TRUE(played("sound/close.mp3"));
  EXPECT_EQ(record("lens")->remaining, 2);
  // One spot is done and two are left, so the record goes back to kNotHealed and the lens can be
  // taken again.
  EXPECT_EQ(record("lens")->state, MedicalRecord::kNotHealed);
  EXPECT_TRUE(lens->isVisible());
  EXPECT_EQ(lens->getSpriteFileName(), "game/P001/lens.png");
  EXPECT_TRUE(world(lens).fuzzyEquals(
      lens->getParent()->convertToWorldSpace(lens->getSavedPosition()), 0.5f));
  EXPECT_TRUE(level->isToolTouchAllowed());
}

TEST_F(LookAfterTest, ALastBugHopsEvery600Ms) {
  start();
  P001LensDialog* dialog = openLensDialog();
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < 2; ++i) {
    // The wait lets the bugs settle before the tap. The 0.7 s after it outlast the squash, during
    // which no other bug can be hit.
    stepSeconds(2.5);
    holdTap(world(dialog->getLiveBugs().front()), 0.1);
    stepSeconds(0.7);
  }
  ASSERT_EQ(dialog->getLiveBugCount(), 1);
  ZRSprite* last = dialog->getLiveBugs().front();
  stepSeconds(0.7);
  // From here a hop starts every 0.6 s.
  int hops = 0;
  engine::Vec2 spot = dialog->getSpotOf(last);
  // At 60 frames a second 72 frames are 1.2 s, which holds two periods of 0.6 s. Hops are counted
  // by the assigned spot, which changes when a hop starts, so it does not matter whether the bug
  // has landed.
  for (int frame = 0; frame < 72; ++frame) {
    step();
    if (dialog->getSpotOf(last) != spot) ++hops;
    spot = dialog->getSpotOf(last);
  }
  EXPECT_EQ(hops, 2);
}

TEST_F(LookAfterTest, AFoundSpotNeverOpensTheDialogAgain) {
  P001_LookAfter* level = start();
  engine::RefPtr<ZRSprite> spot = level->getBugSpots().anchors().front();
  findAndSquash();
  ASSERT_EQ(record("lens")->remaining, 2);
  // The lens over the first spot again, and over every spot once the lens is done.
  dragOnto(tool(L::kTagLens), spot.get());
  EXPECT_EQ(level->getLensDialog(), nullptr);
  // With these two the third spot is found and the record is healed. The drag after them tests a
  // lens that is done, the one before them a spot that is gone.
  findAndSquash();
  findAndSquash();
  ASSERT_TRUE(level->isMedicalRecordDone("lens"));
  dragOnto(tool(L::kTagLens), spot.get());
  EXPECT_EQ(level->getLensDialog(), nullptr);
  // Three spots make one task, so they add one finished step.
  EXPECT_EQ(level->getFinishedSteps(), 1);
}

TEST_F(LookAfterTest, TheRadioWaitsFrozenUntilTappedAndPausesTheMusic) {
  P001_LookAfter* level = start();
  stepSeconds(0.5);
  // Looks for the music among the sounds that have not ended, which have a negative endSeconds. If
  // there is none it returns Error, a state none of the checks below accepts.
  auto musicState = [this] {
    for (const engine::SilentSoundRecord& r : audio().history())
      if (r.file == "sound/BGM_outdoors.mp3" && r.endSeconds < 0.0) return r.state;
    return engine::AudioState::Error;
  };
  ASSERT_EQ(musicState(), engine::AudioState::Playing);

  ZRSprite* radio = tool(L::kTagRadio);
  press(radio);
  EXPECT_EQ(radio->getSpriteFileName(), "game/P001/radio_1.png");
  const engine::Vec2 place = world(level->getBowl()) + L::kRadioOffsetFromBowl;
  moveTo(radio, place);
  release();
  ZRSkeletonAnimation* playing = level->getRadioAnimation();
  EXPECT_FALSE(radio->isVisible());
  EXPECT_TRUE(playing->isVisible());
  EXPECT_TRUE(world(playing).fuzzyEquals(place, 0.5f));
  // A time scale of 0 keeps the animation on screen without letting it advance until the radio is
  // tapped.
  EXPECT_EQ(playing->getTimeScale(), 0.0f);
  stepSeconds(2.2);
  EXPECT_TRUE(level->getArrowTip()->isVisible()) << "the arrow tip points at the radio";
  EXPECT_TRUE(level->isToolTouchAllowed()) << "the other tools work while the radio waits";

  tap(world(playing));
  step();
  EXPECT_EQ(playing->getTimeScale(), 1.0f);
  EXPECT_TRUE(level->isRadioPlaying());
  EXPECT_EQ(musicState(), engine::AudioState::Paused);
  EXPECT_EQ(timesPlayed("sound/P009_radio.mp3"), 1);
  stepSeconds(0.5);
  tap(world(playing));
  // The second tap comes half a second after the first, so the sound must not start again on top
  // of itself.
  EXPECT_EQ(timesPlayed("sound/P009_radio.mp3"), 1) << "a second tap within 5 s";

  // Together with the 0.5 s above, this is 4 s after the first tap, when the radio has finished
  // and the tool is back.
  stepSeconds(3.5);
  EXPECT_FALSE(playing->isVisible());
  EXPECT_TRUE(radio->isVisible());
  EXPECT_EQ(radio->getSpriteFileName(), "game/P001/radio.png");
  EXPECT_TRUE(level->isMedicalRecordDone("radio"));
  EXPECT_EQ(musicState(), engine::AudioState::Playing);
}

TEST_F(LookAfterTest, LeavingWhileTheRadioPlaysBringsTheMusicBack) {
  P001_LookAfter* level = start();
  stepSeconds(0.5);
  dragTool(tool(L::kTagRadio), world(level->getBowl()) + L::kRadioOffsetFromBowl, 0.3);
  tap(world(level->getRadioAnimation()));
  step();
  ASSERT_TRUE(level->isRadioPlaying());
  const int paused = static_cast<int>(std::count_if(
      audio().history().begin(), audio().history().end(), [](const engine::SilentSoundRecord& r) {
        return r.endSeconds < 0.0 && r.state == engine::AudioState::Paused;
      }));
  // Makes sure that something is paused before the level is left; otherwise the loop at the end
  // would prove nothing.
  ASSERT_GT(paused, 0);
  // The menu's back button: to the hub.
  level->onPopupMenuClick(level->getPopupMenu()->getButtonByTag(3103), nullptr);
  stepSeconds(3.0);
  // Looks at every sound and not only at the music, since leaving must not keep any of them
  // paused.
  for (const engine::SilentSoundRecord& r : audio().history())
    EXPECT_NE(r.state, engine::AudioState::Paused) << r.file;
}

TEST_F(LookAfterTest, ClawsAreCutByTheBladeAndTheDialogClosesOnce) {
  P001_LookAfter* level = start();
  ZRSprite* clipper = tool(L::kTagClipper);
  dragOnto(clipper, level->getClawAnchors().anchors().front().get(), 0.2);
  P001ClawDialog* dialog = level->getClawDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(clipper->isVisible());
  EXPECT_EQ(level->getMedicalRecordState("nailClip"), MedicalRecord::kInUse);
  EXPECT_EQ(level->getClawAnchors().size(), 1) << "the claw touched is taken out";
  ZRLayerJson* layout = dialog->getToolDialog().getLayout();
  for (const char* dog : {"Bruce", "Buck", "Cara", "Kuby", "Molly", "Yomi"})
    EXPECT_EQ(layout->getSubLayer(std::string(dog) + "_layer")->isVisible(),
              std::string(dog) == "Bruce")
        << dog;
  ASSERT_EQ(dialog->getClaws().size(), 4u);
  for (const engine::RefPtr<ZRSprite>& claw : dialog->getClaws())
    EXPECT_EQ(claw->getSpriteFileName(), "game/P001/nial/fingernail_02.png");
  // Leaves the dialog's clipper time to arrive at its resting place before it is picked up.
  stepSeconds(1.5);
  EXPECT_TRUE(dialog->getClipper()->getPosition().fuzzyEquals(
      dialog->getClipper()->getSavedPosition(), 0.5f));

  // One claw: it falls while the clipper snips.
  const std::vector<engine::RefPtr<ZRSprite>> claws = dialog->getClaws();
  ZRSprite* blade =
      static_cast<ZRSprite*>(dialog->getClipper()->getChildByTag(P001ClawDialog::kBladeTag));
  // Claws are cut by the blade, not by the clipper's centre. Moving the clipper to the claw's
  // position minus this offset puts the blade on the claw.
  const engine::Vec2 bladeFromClipper = world(blade) - world(dialog->getClipper());
  press(dialog->getClipper());
  moveTo(dialog->getClipper(), world(claws.front().get()) - bladeFromClipper, 8);
  ASSERT_EQ(dialog->getClaws().size(), 3u);
  engine::RefPtr<ZRSprite> cut;
  // The cut claw is the one missing from the dialog's list. Comparing the lists avoids assuming
  // that the blade met the front one.
  for (const engine::RefPtr<ZRSprite>& claw : claws)
    if (std::find(dialog->getClaws().begin(), dialog->getClaws().end(), claw) ==
        dialog->getClaws().end())
      cut = claw;
  ASSERT_NE(cut, nullptr);
  const float y = cut->getPositionY();
  // The clipper cannot be moved while it snips, which keeps one touch from cutting on. It is free
  // again 0.9 s later, as checked below.
  EXPECT_FALSE(dialog->getClipper()->isMoveAble());
  EXPECT_TRUE(played("sound/P001_NailClipper.mp3"));
  stepSeconds(0.3);
  EXPECT_EQ(dialog->getClipper()->getSpriteFileName(), "game/P001/nailclipper_close.png");
  release();
  stepSeconds(0.6);
  // By now the claw has fallen 150 units from where it was cut and has faded out.
  EXPECT_FLOAT_EQ(cut->getPositionY(), y - 150.0f);
  EXPECT_EQ(cut->getOpacity(), 0);
  EXPECT_TRUE(dialog->getClipper()->isMoveAble());

  // The last two cut in quick succession: both fall into the end, which happens once.
  cutAllClaws();
  stepSeconds(1.5);
  EXPECT_EQ(level->getClawDialog(), nullptr);
  EXPECT_EQ(timesPlayed("sound/close.mp3"), 1);
  EXPECT_EQ(record("nailClip")->remaining, 0);
  EXPECT_TRUE(level->isMedicalRecordDone("nailClip"));
  EXPECT_TRUE(clipper->isVisible());
  // Both slots are hidden although only one claw anchor was touched, since one dialog stands for
  // the whole task.
  for (const char* claw : {"fingernail01", "fingernail02"})
    EXPECT_EQ(level->getDog()->getSlotOpacity(claw), 0) << "her long claws are gone";
  EXPECT_EQ(level->getFinishedSteps(), 1);

  // The other claw anchor is still on the dog but no longer reacts.
  dragOnto(clipper, level->getClawAnchors().anchors().front().get());
  // The record is healed, so the anchor left in the list must not open a second dialog.
  EXPECT_EQ(level->getClawDialog(), nullptr);
}

TEST_F(LookAfterTest, TheLastTwoClawsCutInOneDragEndTheDialogOnce) {
  P001_LookAfter* level = start();
  dragOnto(tool(L::kTagClipper), level->getClawAnchors().anchors().front().get(), 1.5);
  P001ClawDialog* dialog = level->getClawDialog();
  ASSERT_NE(dialog, nullptr);
  ZRSprite* clipper = dialog->getClipper();
  const engine::Vec2 bladeFromClipper =
      world(clipper->getChildByTag(P001ClawDialog::kBladeTag)) - world(clipper);
  auto bladeOnto = [&](size_t claw) {
    return world(dialog->getClaws()[claw].get()) - bladeFromClipper;
  };
  // Two claws cut in separate drags.
  for (int i = 0; i < 2; ++i) {
    // Index 0 is right in both rounds, because a cut claw leaves the list and the next one moves
    // up.
    press(clipper);
    moveTo(clipper, bladeOnto(0), 4);
    release();
    stepSeconds(1.0);
  }
  ASSERT_EQ(dialog->getClaws().size(), 2u);
  // The last two in one drag: the clipper snips the first, then goes on to the second before
  // the first has fallen.
  const engine::Vec2 second = bladeOnto(1);
  press(clipper);
  moveTo(clipper, bladeOnto(0), 4);
  ASSERT_EQ(dialog->getClaws().size(), 1u);
  // Long enough for the clipper to be movable again, and short enough that the first claw is still
  // falling.
  stepSeconds(0.55);
  moveTo(clipper, second, 2);
  ASSERT_EQ(dialog->getClaws().size(), 0u);
  release();
  stepSeconds(2.0);
  EXPECT_EQ(level->getClawDialog(), nullptr);
  // Two claws finish falling when none is left to cut, and each could end the dialog. It must
  // close once and count as one step.
  EXPECT_EQ(timesPlayed("sound/close.mp3"), 1);
  EXPECT_EQ(record("nailClip")->remaining, 0);
  EXPECT_EQ(level->getFinishedSteps(), 1);
}

TEST_F(LookAfterTest, TheWishedFruitIsEatenAndAWrongOneGoesBack) {
  P001_LookAfter* level = start();
  tap(world(level->getBasket()));
  stepSeconds(0.1);
  tap(world(level->getBasket()));
  stepSeconds(0.4);
  ASSERT_TRUE(level->isFruitTrayOpen()) << "a second tap within 1 s is ignored";
  EXPECT_EQ(level->getFruitTray()->getPosition(), level->getFruitTray()->getSavedPosition());
  // Clipping hides the tray while it is shut. It has to be off when the tray is open, or a fruit
  // dragged towards the mouth would vanish at the edge of the clip area.
  EXPECT_FALSE(level->getSceneJson()->getSubLayer("fruitCutLayer")->isClipAreaEnabled());
  EXPECT_EQ(level->getWishBubble()->getScale(), 1.0f);
  for (int i = 1; i <= 5; ++i) {
    ZRSprite* f = layoutSprite("fruit" + std::to_string(i));
    // All the fruits carry the basket's tag and record name, so whichever is dragged counts as the
    // basket's tool.
    EXPECT_EQ(static_cast<int>(f->getUserTag()), L::kTagFruit);
    EXPECT_EQ(f->getUserString(), "fruitbasket");
  }

  ZRSprite* wrong = fruit(false);
  const engine::Vec2 home = world(wrong);
  feedFruit(false);
  EXPECT_TRUE(played("sound/General_wrong.mp3"));
  EXPECT_TRUE(world(wrong).fuzzyEquals(home, 0.5f));
  // A wrong fruit leaves the tray open and the record undone, so the child can try another one.
  EXPECT_TRUE(level->isFruitTrayOpen());
  EXPECT_FALSE(level->isMedicalRecordDone("fruitbasket"));

  ZRSprite* wished = fruit(true);
  press(wished);
  moveOnto(wished, level->getMouth(), {});
  // The meal starts when the fruit reaches the mouth, before the finger lifts.
  EXPECT_EQ(level->getDog()->getPlayingAnimationName(0), "aniEat02");
  EXPECT_TRUE(played("sound/General_dog_eat.mp3"));
  release();
  // A tap on her while she eats does not cut the meal short.
  stepSeconds(0.3);
  ASSERT_EQ(level->getDog()->getPlayingAnimationName(0), "aniEat02");
  // The point 120 above the dog's origin lies on her body. The same tap makes an idle dog play a
  // special animation, which would interrupt the eating here.
  tap(world(level->getDog()) + engine::Vec2{0.0f, 120.0f});
  stepSeconds(0.2);
  EXPECT_FALSE(wished->isVisible());
  EXPECT_FALSE(level->getWishBubble()->isVisible());
  EXPECT_FALSE(level->isFruitTrayOpen());
  stepSeconds(1.5);
  EXPECT_EQ(level->getFruitTray()->getPositionX(), level->getWindowSize().width);
  EXPECT_TRUE(level->isMedicalRecordDone("fruitbasket"));
  EXPECT_TRUE(layoutSprite("tick_fruitbasket")->isVisible());
  // The tray stays shut from now on.
  openTray();
  EXPECT_FALSE(level->isFruitTrayOpen());
}

TEST_F(LookAfterTest, TheIdleDogPlaysASpecialEverySixSecondsAndOneWhenTapped) {
  P001_LookAfter* level = start();
  ZRSkeletonAnimation* dog = level->getDog();
  stepSeconds(5.9);
  // At 5.9 s the six seconds are not over and no special is running, for which the track reports
  // itself completed.
  EXPECT_TRUE(dog->isSkeletonAniCompleted(L::kTrackIdleSpecial));
  stepSeconds(0.2);
  EXPECT_EQ(dog->getPlayingAnimationName(L::kTrackIdleSpecial), "aniSpecial02");
  stepSeconds(2.0);
  EXPECT_EQ(dog->getPlayingAnimationName(0), "aniIdle");
  tap(world(dog) + engine::Vec2{0.0f, 120.0f});
  step();
  // The tapped special has a track of its own, apart from the timed one.
  EXPECT_EQ(dog->getPlayingAnimationName(L::kTrackTapped), "aniSpecial01");
  stepSeconds(2.0);
  EXPECT_EQ(dog->getPlayingAnimationName(0), "aniIdle");
}

TEST_F(LookAfterTest, TheSixTasksFinishTheLevelInEitherOrder) {
  struct Order {
    const char* name;
    std::vector<void (LookAfterTest::*)()> tasks;
  };
  // Appears three times in each order because one call deals with only one of the three bug spots.
  auto lens = &LookAfterTest::findAndSquash;
  const Order orders[] = {
      {"the guide's order",
       {&LookAfterTest::feed, &LookAfterTest::shaveAll, lens, lens, lens, &LookAfterTest::playRadio,
        &LookAfterTest::clipClaws, &LookAfterTest::feedWishedFruit}},
      {"the other way round",
       {&LookAfterTest::feedWishedFruit, &LookAfterTest::clipClaws, &LookAfterTest::playRadio, lens,
        lens, lens, &LookAfterTest::shaveAll, &LookAfterTest::feed}},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    // The game data outlives the level, so the hearts are set to 0 for each order; the second
    // would otherwise start with the first one's heart.
    GameDataManager::getInstance()->setHeartNum(0);
    P001_LookAfter* level = start();
    for (auto task : order.tasks)
      (this->*task)();
    EXPECT_EQ(level->getFinishedSteps(), 6);
    stepSeconds(1.5);
    EXPECT_EQ(GameDataManager::getInstance()->getHeartNum(), 1);
    EXPECT_TRUE(GameDataManager::getInstance()->getIsShowMedalAni());
    const std::vector<int> levels = GameDataManager::getInstance()->getDogLevelVec("Bruce");
    ASSERT_GE(levels.size(), 2u);
    // Index 1 is the dog's second level, which finishing this one opens.
    EXPECT_EQ(levels[1], 1) << "the examination level is open";
  }
}

}  // namespace

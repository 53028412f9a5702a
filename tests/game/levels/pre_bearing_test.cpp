// The pre-bearing level, headless: how it is built, her entrance in the dark, each of its six
// tasks done by touch (ointment, towel, comb, medicine and spoon, injection, the wrap) with the
// rules that make a child's wrong moves count for nothing, and the whole level to its result.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/game_data_manager.h"
#include "framework/draw/zr_sprite_shader_gray.h"
#include "framework/utils/zr_utils.h"
#include "game/p123_result.h"
#include "tests/game/levels/pre_bearing_fixture.h"

namespace {

using game_testing::particlesUnder;
using game_testing::PreBearingTest;
using L = P005_PreBearing;
using D = P005MedicineDialog;

TEST_F(PreBearingTest, BuildsTheStageWithItsToolsRecordsAndTargets) {
  P005_PreBearing* level = start(false);
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(level->isUnplayable());

  const ToolRow tools[] = {{L::kTagOintment, "unguent", "unguent", 1},
                           {L::kTagTowel, "towel", "towel", 1},
                           {L::kTagComb, "comb", "comb", 6},
                           {L::kTagSpoon, "spoon", "spoon", 1},
                           {L::kTagInjector, "injector", "injector", 1},
                           {L::kTagCloth, "cloth", "cloth", 1}};
  expectToolsAndRecords(tools);
  EXPECT_EQ(level->getHealCount(), 6);
  EXPECT_TRUE(tool(L::kTagOintment)->isInvisibleTouchAble());
  EXPECT_FALSE(tool(L::kTagSpoon)->isVisible()) << "the spoon waits for the medicine";
  EXPECT_EQ(level->getBottle()->getUserString(), "bottle");

  // The guide: the jar for the ointment, the bottle (no record of that name), the cloth quiet.
  std::vector<std::pair<std::string, bool>> guides;
  for (const GuideRecord& g : level->getGuideRecords())
    guides.emplace_back(g.name, g.shakeEnabled);
  const std::vector<std::pair<std::string, bool>> expected = {{"unguent", true},  {"towel", true},
                                                              {"comb", true},     {"bottle", true},
                                                              {"injector", true}, {"cloth", false}};
  EXPECT_EQ(guides, expected);
  EXPECT_EQ(level->getGuideRecords().front().tool.get(), level->getJar());

  // The dog in place of "node_skeleton", held up by her hands below the window, the dark stage
  // over the tools and the menu.
  ZRSkeletonAnimation* dog = level->getDog();
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(level->getSceneJson()->getSubNode("node_skeleton"), dog);
  EXPECT_EQ(dog->getPlayingAnimationName(L::kTrackLift), "aniLift");
  EXPECT_LT(world(dog).y, 0.0f);
  EXPECT_TRUE(layoutSprite("bgBlack")->isVisible());
  EXPECT_EQ(layoutSprite("bg")->getLocalZOrder(), 10000);
  EXPECT_EQ(level->getSceneJson()->getLocalZOrder(), 10000);

  // The invisible targets on her mouth and hip, the placeholder off the window.
  EXPECT_TRUE(
      world(level->getMouthTarget()).fuzzyEquals(dog->getBoneWorldPosition("tartar"), 0.5f));
  EXPECT_TRUE(
      world(level->getInjectionTarget()).fuzzyEquals(dog->getBoneWorldPosition("Injection"), 0.5f));
  EXPECT_FLOAT_EQ(level->getMouthTarget()->getScale(), 0.9f);
  EXPECT_FALSE(level->getMouthTarget()->isVisible());
  EXPECT_EQ(level->getPlaceholder()->getPosition(), engine::Vec2(-100.0f, -100.0f));

  // The syringe at its first frame, hidden, following the injector.
  ZRSkeletonAnimation* syringe = level->getSyringe();
  ASSERT_NE(syringe, nullptr);
  EXPECT_FALSE(syringe->isVisible());
  EXPECT_EQ(syringe->getTimeScale(), 0.0f);
  EXPECT_EQ(syringe->getPlayingAnimationName(L::kTrackSyringe), "aniInjection2");
  EXPECT_EQ(syringe->getFollowingNode(), tool(L::kTagInjector));

  // The cloth grey: its overlay a gray shader sprite over it, its user object.
  ZRSpriteShaderGray* grey = level->getClothGrey();
  ASSERT_NE(grey, nullptr);
  EXPECT_TRUE(grey->isVisible());
  EXPECT_EQ(grey->getParent(), tool(L::kTagCloth)->getParent());
  EXPECT_EQ(grey->getLocalZOrder(), tool(L::kTagCloth)->getLocalZOrder() + 1);
  EXPECT_EQ(level->getHairImage(), "game/P005/hairs/Bruce.png");
}

TEST_F(PreBearingTest, SheIsLiftedIntoTheTurningLightAndTheLightsComeUp) {
  P005_PreBearing* level = start(false);
  ZRSkeletonAnimation* dog = level->getDog();
  const engine::Vec2 below = world(dog);
  ZRSprite* light = layoutSprite("light");
  // Before half a second nothing is on her yet.
  EXPECT_TRUE(level->getSwellings().empty());
  stepSeconds(0.6);
  // The swellings, mucus and tufts on different bones of hers, over the dark.
  struct Placed {
    const BoneAnchors& list;
    int count;
    const char* prefix;
    const char* name;
  };
  for (const Placed& p : {Placed{level->getSwellings(), 4, "Swollen0", "swelling"},
                          Placed{level->getMucus(), 3, "Mucus0", "mucus"},
                          Placed{level->getTufts(), 6, "Hairs0", "hair_tuft"}}) {
    ASSERT_EQ(p.list.size(), p.count) << p.prefix;
    std::set<std::string> bones;
    for (const engine::RefPtr<ZRSprite>& anchor : p.list.anchors()) {
      EXPECT_EQ(anchor->getName(), p.name);
      EXPECT_EQ(anchor->getLocalZOrder(), 10001);
      bones.insert(anchor->getUserString());
      EXPECT_EQ(anchor->getUserString().rfind(p.prefix, 0), 0u);
    }
    EXPECT_EQ(bones.size(), static_cast<size_t>(p.count));
  }
  EXPECT_EQ(level->getTufts().anchors().front()->getSpriteFileName(), "game/P005/hairs/Bruce.png");
  // Lifted by 620 points in half a second, then the light comes on and turns.
  stepSeconds(0.5);
  EXPECT_NEAR(world(dog).y - below.y, 620.0f, 1.0f);
  EXPECT_TRUE(played("sound/P005_light.mp3"));
  EXPECT_TRUE(light->isVisible());
  const float angle = light->getRotation();
  stepSeconds(1.0);
  EXPECT_NEAR(light->getRotation() - angle, 60.0f, 2.0f) << "180 degrees every 3 seconds";
  EXPECT_FALSE(level->isLightsUp());
  EXPECT_FALSE(level->isEnabled()) << "the tools wait in the dark";

  // Two seconds of light, then the room: the dark fades, the hands let go, she idles.
  stepSeconds(1.2);
  EXPECT_TRUE(level->isLightsUp());
  stepSeconds(0.4);
  EXPECT_EQ(layoutSprite("bgBlack")->getOpacity(), 0);
  EXPECT_FALSE(light->isVisible());
  EXPECT_EQ(layoutSprite("bg")->getLocalZOrder(), 0);
  EXPECT_EQ(level->getSceneJson()->getLocalZOrder(), 0);
  EXPECT_EQ(level->getSwellings().anchors().front()->getLocalZOrder(), 1);
  EXPECT_EQ(dog->getSlotOpacity("youshouR01"), 0);
  EXPECT_EQ(dog->getSlotOpacity("zuoshouL01"), 0);
  EXPECT_EQ(dog->getPlayingAnimationName(L::kTrackIdle), "aniIdle");
  EXPECT_TRUE(level->isEnabled());
  // Each time her idle ends she plays one of her three idle animations.
  std::set<std::string> idles;
  for (int i = 0; i < 40; ++i) {
    stepSeconds(0.5);
    idles.insert(dog->getPlayingAnimationName(L::kTrackIdle));
  }
  EXPECT_GE(idles.size(), 2u);
  for (const std::string& name : idles)
    EXPECT_TRUE(name == "aniIdle" || name == "aniSpecial01" || name == "aniSpecial02") << name;
}

TEST_F(PreBearingTest, OintmentGoesOnOneSwellingADragAndTheFourthFinishesIt) {
  P005_PreBearing* level = start();
  ZRSprite* blob = tool(L::kTagOintment);
  ZRSprite* jar = level->getJar();
  EXPECT_FALSE(blob->isVisible());

  // Taken from the jar: the jar opens, the blob shows under the finger.
  press(jar);
  EXPECT_EQ(jar->getSpriteFileName(), "game/P005/jaron.png");
  EXPECT_TRUE(blob->isVisible());
  EXPECT_TRUE(world(blob).fuzzyEquals(world(jar), 1.0f));
  ZRSprite* first = level->getSwellings().anchors().front().get();
  moveOnto(blob, first, {});
  // One swelling, then the blob goes home hidden; more moves over the others do nothing.
  EXPECT_EQ(level->getTreatedSwellings().size(), 1);
  EXPECT_EQ(first->getName(), "swelling_treated");
  EXPECT_FALSE(blob->isVisible());
  moveOnto(blob, level->getSwellings().anchors().front().get(), {});
  EXPECT_EQ(level->getTreatedSwellings().size(), 1);
  release();
  stepSeconds(0.2);
  EXPECT_EQ(jar->getSpriteFileName(), "game/P005/jaron.png");
  stepSeconds(0.2);
  EXPECT_EQ(jar->getSpriteFileName(), "game/P005/jar.png") << "closed 0.3 s after";
  EXPECT_TRUE(played("sound/P005_unguent.mp3"));

  // Its ointment follows the swelling's bone.
  auto* mark = dynamic_cast<ZRSprite*>(first->getUserObject());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->getName(), "ointment_mark");
  EXPECT_EQ(mark->getSpriteFileName(), "game/P005/unguenton.png");
  EXPECT_TRUE(world(mark).fuzzyEquals(world(first), 0.5f));
  EXPECT_EQ(level->getOintmentApplications(), 1);

  // Three more drags: the record is done on the fourth, none rubbed.
  ointAll();
  EXPECT_EQ(level->getOintmentApplications(), 4);
  EXPECT_TRUE(isDone("unguent"));
  EXPECT_EQ(level->getTreatedSwellings().size(), 4);
  EXPECT_FALSE(blob->isVisible());
  EXPECT_TRUE(layoutSprite("tick_unguent")->isVisible());
}

TEST_F(PreBearingTest, RubbingOintmentFadesItAndItsSwellingUntilBothGo) {
  P005_PreBearing* level = start();
  dragOnto(tool(L::kTagOintment), level->getSwellings().anchors().front().get(), {}, 0.5);
  ZRSprite* swelling = level->getTreatedSwellings().anchors().front().get();
  auto* mark = dynamic_cast<ZRSprite*>(swelling->getUserObject());
  ASSERT_NE(mark, nullptr);
  const engine::Vec2 place = world(mark);
  // A finger on the ointment: every move fades it by 3 %, and its swelling with it; it never
  // moves.
  pressAt(place, 4);
  wiggle(1);
  EXPECT_EQ(mark->getOpacity(), 247);
  EXPECT_EQ(swelling->getOpacity(), 247);
  wiggle(9);
  EXPECT_TRUE(world(mark).fuzzyEquals(place, 1.0f));
  // A move off the ointment does nothing.
  const uint8_t before = mark->getOpacity();
  finger_ += {200.0f, 0.0f};
  touchMoved(fingerId_, finger_);
  step();
  EXPECT_EQ(mark->getOpacity(), before);
  finger_ -= {200.0f, 0.0f};
  // Below 40 both go, and the swelling is no longer a treated one.
  wiggle(80);
  release();
  EXPECT_FALSE(mark->isVisible());
  EXPECT_FALSE(swelling->isVisible());
  EXPECT_FALSE(level->getTreatedSwellings().contains(swelling));
  EXPECT_FALSE(isDone("unguent")) << "rubbing counts for nothing";
}

TEST_F(PreBearingTest, TheTowelWipesOnEvenMillisecondsUntilTheLastPatchIsGone) {
  P005_PreBearing* level = start();
  ZRSprite* towel = tool(L::kTagTowel);
  press(towel);
  EXPECT_EQ(towel->getSpriteFileName(), "game/P005/towel_1.png");
  ZRSprite* patch = level->getMucus().anchors().front().get();
  moveOnto(towel, patch, {}, 4);
  // Moves one frame apart: each at an even millisecond since the touch began dims the patches
  // under the towel to 90 %, the others do nothing.
  int dims = 0;
  for (int i = 0; i < 20; ++i) {
    const uint8_t before = patch->getOpacity();
    finger_.x += (i % 2 == 0) ? 1.0f : -1.0f;
    touchMoved(fingerId_, finger_);
    step();
    if (patch->getOpacity() != before) {
      ++dims;
      EXPECT_EQ(patch->getOpacity(), static_cast<uint8_t>(before * 0.9f));
    }
  }
  EXPECT_GT(dims, 0);
  EXPECT_LT(dims, 20) << "moves at odd milliseconds wipe nothing";
  EXPECT_TRUE(played("sound/P005_wipe.mp3"));
  for (int guard = 0; guard < 20 && !level->getMucus().empty(); ++guard) {
    moveOnto(towel, level->getMucus().anchors().front().get(), {}, 2);
    wiggle(20);
  }
  EXPECT_TRUE(level->getMucus().empty());
  EXPECT_FALSE(patch->isVisible());
  EXPECT_LT(patch->getOpacity(), 40);
  release();
  stepSeconds(1.0);
  EXPECT_TRUE(isDone("towel"));
  EXPECT_EQ(towel->getSpriteFileName(), "game/P005/towel.png");
  EXPECT_TRUE(world(towel).fuzzyEquals(
      towel->getParent()->convertToWorldSpace(towel->getSavedPosition()), 0.5f));
}

TEST_F(PreBearingTest, ATuftIsCombedOutOnItsSeventhStrokeAndStrokesCloseTogetherCountOnce) {
  P005_PreBearing* level = start();
  ZRSprite* comb = tool(L::kTagComb);
  press(comb);
  ZRSprite* tuft = level->getTufts().anchors().front().get();
  moveOnto(comb, tuft, -L::kCombTeeth, 4);
  stepSeconds(0.15);
  moveOnto(comb, tuft, -L::kCombTeeth, 0);
  const float tag = tuft->getUserTag();
  const int particles = particlesUnder(level->getSceneJson(), "particles/MaoFa.plist");
  EXPECT_GE(particles, 1);
  // Moves one frame apart over the tuft: only one stroke in every 100 ms counts.
  for (int i = 0; i < 4; ++i) {
    finger_.x += (i % 2 == 0) ? 1.0f : -1.0f;
    touchMoved(fingerId_, finger_);
    step();
  }
  EXPECT_EQ(tuft->getUserTag(), tag) << "strokes less than 100 ms apart";
  EXPECT_EQ(particlesUnder(level->getSceneJson(), "particles/MaoFa.plist"), particles);
  // Seven strokes that count, 100 ms apart: the seventh takes it off.
  int strokes = static_cast<int>(tag / L::kTuftStroke);
  while (level->getTufts().contains(tuft) && strokes < 10) {
    stepSeconds(0.1);
    moveOnto(comb, tuft, -L::kCombTeeth, 0);
    ++strokes;
  }
  EXPECT_EQ(strokes, 7);
  EXPECT_FALSE(tuft->isVisible());
  EXPECT_EQ(record("comb")->remaining, 5) << "counted once for the tuft";
  EXPECT_FALSE(isDone("comb"));
  release();
  stepSeconds(0.5);
  combAll();
  EXPECT_TRUE(level->getTufts().empty());
  EXPECT_TRUE(isDone("comb")) << "the sixth tuft finishes the step";
  EXPECT_TRUE(played("sound/P005_comb.mp3"));
}

TEST_F(PreBearingTest, TheRecipeIsThreeDifferentMedicinesOnItsCard) {
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    clock().advanceSeconds(1.0 * seed);
    P005_PreBearing* level = start();
    P005MedicineDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    const std::vector<int>& recipe = d->getRecipe();
    ASSERT_EQ(recipe.size(), 3u);
    EXPECT_EQ(std::set<int>(recipe.begin(), recipe.end()).size(), 3u);
    ZRLayerJson* layout = d->getToolDialog().getLayout();
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_GE(recipe[i], 1);
      EXPECT_LE(recipe[i], 6);
      EXPECT_EQ(layout->getSubSprite("peifang" + std::to_string(i + 1))->getSpriteFileName(),
                d->getMedicine(recipe[i])->getSpriteFileName());
    }
    for (int n = 1; n <= 6; ++n) {
      const bool inRecipe = std::find(recipe.begin(), recipe.end(), n) != recipe.end();
      EXPECT_EQ(d->getMedicine(n)->getName(),
                inRecipe ? "medicine_in_recipe" : "medicine_not_in_recipe");
      EXPECT_EQ(d->getMedicine(n)->getUserString(), "spoon");
      EXPECT_EQ(static_cast<int>(d->getMedicine(n)->getUserTag()), n);
    }
    (void)level;
  }
}

TEST_F(PreBearingTest, TheMedicineIsPouredInAnyOrderMixedCappedAndPouredOntoTheSpoon) {
  P005_PreBearing* level = start();
  P005MedicineDialog* d = openDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->getToolDialog().isOpen());
  EXPECT_EQ(level->getToolInHand(), level->getBottle());
  EXPECT_TRUE(played("sound/popup.mp3"));
  const std::vector<int> recipe = d->getRecipe();
  const int wrong = [&] {
    for (int n = 1; n <= 6; ++n)
      if (std::find(recipe.begin(), recipe.end(), n) == recipe.end()) return n;
    return 0;
  }();
  ZRSprite* wrongMedicine = d->getMedicine(wrong);
  const engine::Vec2 wrongHome = world(wrongMedicine);

  // A medicine not in the recipe is not taken: let go, it slides back.
  pour(wrong);
  EXPECT_FALSE(d->isPouring());
  EXPECT_FALSE(d->isPoured(wrong));
  stepSeconds(0.3);
  EXPECT_TRUE(world(wrongMedicine).fuzzyEquals(wrongHome, 0.5f));

  // The recipe, last first: each is poured and comes back emptied; the bottle fills by what is
  // left.
  const std::vector<int> order = {recipe[2], recipe[0], recipe[1]};
  const std::string bottleAnimations[] = {"aniMedic" + std::to_string(order[0]),
                                          "aniMedic7-" + std::to_string(order[1]), "aniMedicall"};
  for (size_t i = 0; i < order.size(); ++i) {
    const int n = order[i];
    ZRSprite* medicine = d->getMedicine(n);
    const engine::Vec2 home = world(medicine);
    press(medicine);
    moveOnto(medicine, d->getFunnel(), {});
    EXPECT_TRUE(d->isPouring());
    EXPECT_TRUE(d->isPoured(n));
    EXPECT_FALSE(medicine->isVisible());
    EXPECT_TRUE(d->getPour()->isVisible());
    EXPECT_EQ(d->getPour()->getPlayingAnimationName(0), "aniMedic");
    // While it pours another of the recipe is not taken.
    if (i + 1 < order.size()) {
      ZRSprite* next = d->getMedicine(order[i + 1]);
      pressAt(world(next), 1);
      fingerId_ = 1;
      finger_ = world(next);
      moveOnto(next, d->getFunnel(), {});
      EXPECT_FALSE(d->isPoured(order[i + 1]));
      release();
      fingerId_ = 0;
    }
    touchEnded(0, world(medicine));
    step();
    EXPECT_EQ(d->getBottle()->getPlayingAnimationName(1), bottleAnimations[i]);
    // The last one: the bottle's way is followed below.
    if (i + 1 == order.size()) break;
    stepSeconds(1.6);
    EXPECT_FALSE(d->isPouring());
    EXPECT_TRUE(medicine->isVisible());
    EXPECT_EQ(medicine->getSpriteFileName(),
              "game/P005/medicine/medi" + std::to_string(n) + "_2.png");
    EXPECT_TRUE(world(medicine).fuzzyEquals(home, 0.5f));
    EXPECT_EQ(medicine->getName(), "medicine_poured");
  }
  EXPECT_TRUE(d->getRecipeLeft().empty());
  EXPECT_TRUE(played("sound/P005_pour.mp3"));
  // Mixed, capped with a shake, poured out: the bottle goes, the spoon is ready, the dialog shuts.
  std::vector<std::string> bottle = {d->getBottle()->getPlayingAnimationName(1)};
  for (int frame = 0; frame < 360 && level->getBottle()->isVisible(); ++frame) {
    step();
    const std::string playing = d->getBottle()->getPlayingAnimationName(1);
    if (playing != bottle.back()) bottle.push_back(playing);
  }
  EXPECT_EQ(bottle, (std::vector<std::string>{"aniMedicall", "aniClose", "aniPour"}));
  EXPECT_EQ(d->getMedicine(order.back())->getName(), "medicine_poured");
  EXPECT_TRUE(d->getMedicine(order.back())->isVisible());
  EXPECT_TRUE(played("sound/General_shake.mp3"));
  EXPECT_FALSE(level->getBottle()->isVisible());
  EXPECT_TRUE(tool(L::kTagSpoon)->isVisible());
  EXPECT_FALSE(d->getToolDialog().isOpen());
  stepSeconds(1.0);
  EXPECT_FALSE(d->getToolDialog().getDialog()->isShowing());
  EXPECT_TRUE(played("sound/close.mp3"));
  EXPECT_FALSE(isDone("spoon")) << "she has not drunk it yet";
}

TEST_F(PreBearingTest, APouredMedicineIsTheDialogsOwnRecordNotItsTag) {
  // A tag the layout or another step gives a medicine neither fakes nor hides its pour.
  P005_PreBearing* level = start();
  P005MedicineDialog* d = openDialog();
  ASSERT_NE(d, nullptr);
  const int first = d->getRecipe()[0];
  const int second = d->getRecipe()[1];
  d->getMedicine(first)->setTag(1);
  pour(first);
  EXPECT_TRUE(d->isPoured(first)) << "tagged 1 beforehand, still poured";
  stepSeconds(2.0);
  d->getMedicine(first)->setTag(0);
  pour(first);
  EXPECT_FALSE(d->isPouring()) << "poured once, never again, whatever its tag says";
  EXPECT_EQ(d->getRecipeLeft().size(), 2u);
  pour(second);
  EXPECT_TRUE(d->isPoured(second));
  (void)level;
}

TEST_F(PreBearingTest, TheMedicineDialogClosedEarlyKeepsWhatWasPoured) {
  P005_PreBearing* level = start();
  P005MedicineDialog* d = openDialog();
  ASSERT_NE(d, nullptr);
  const std::vector<int> recipe = d->getRecipe();
  pour(recipe[0]);
  stepSeconds(2.0);
  // The close button: shut, the bottle still there, one medicine poured.
  auto* close = d->getToolDialog().getLayout()->getSubNode("close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->getTag(), 3104);
  tap(world(close));
  stepSeconds(1.0);
  EXPECT_FALSE(d->getToolDialog().getDialog()->isShowing());
  EXPECT_TRUE(level->getBottle()->isVisible());
  EXPECT_FALSE(tool(L::kTagSpoon)->isVisible());
  // The bottle again: the same dialog, the same recipe, the rest poured.
  EXPECT_EQ(openDialog(), d);
  EXPECT_TRUE(d->getToolDialog().isOpen());
  EXPECT_EQ(d->getRecipe(), recipe);
  EXPECT_EQ(d->getRecipeLeft().size(), 2u);
  // The back key closes it too.
  keyPress(engine::KeyCode::Back);
  stepSeconds(1.0);
  EXPECT_FALSE(d->getToolDialog().getDialog()->isShowing());
  EXPECT_TRUE(level->isRunning());
  openDialog();
  pour(recipe[1]);
  stepSeconds(2.0);
  pour(recipe[2]);
  stepSeconds(6.0);
  EXPECT_FALSE(level->getBottle()->isVisible());
  EXPECT_TRUE(tool(L::kTagSpoon)->isVisible());
}

TEST_F(PreBearingTest, TheSpoonFeedsHerAndHerDrinkEndsTheStep) {
  P005_PreBearing* level = start();
  mixMedicine();
  ZRSprite* spoon = tool(L::kTagSpoon);
  ASSERT_TRUE(spoon->isVisible());
  press(spoon);
  EXPECT_TRUE(level->getHealGuidePosition().fuzzyEquals(
      level->convertToNodeSpace(world(level->getMouthTarget())), 4.0f));
  moveOnto(spoon, level->getMouthTarget(), L::kSpoonTip);
  EXPECT_EQ(level->getMedicalRecordState("spoon"), MedicalRecord::kInUse);
  EXPECT_EQ(level->getDog()->getPlayingAnimationName(L::kTrackDrink), "aniDrink");
  EXPECT_EQ(spoon->getSpriteFileName(), "game/P005/spoon_1.png");
  EXPECT_FALSE(spoon->isEnabled());
  // It stays at her mouth while she drinks.
  const engine::Vec2 atMouth = world(spoon);
  EXPECT_TRUE(atMouth.fuzzyEquals(world(level->getMouthTarget()) + L::kSpoonAtMouth, 8.0f));
  moveBy({-100.0f, 0.0f}, 5);
  EXPECT_TRUE(world(spoon).fuzzyEquals(atMouth, 8.0f));
  release();
  EXPECT_FALSE(isDone("spoon"));
  stepSeconds(2.5);
  EXPECT_TRUE(isDone("spoon"));
  EXPECT_TRUE(played("sound/P005_drink.mp3"));
  EXPECT_TRUE(world(spoon).fuzzyEquals(
      spoon->getParent()->convertToWorldSpace(spoon->getSavedPosition()), 0.5f));
}

TEST_F(PreBearingTest, TheSyringeIsPushedOnlyBySwipingDown) {
  P005_PreBearing* level = start();
  ZRSprite* injector = tool(L::kTagInjector);
  ZRSkeletonAnimation* syringe = level->getSyringe();
  press(injector);
  moveOnto(injector, level->getInjectionTarget(), {});
  EXPECT_EQ(level->getMedicalRecordState("injector"), MedicalRecord::kInUse);
  EXPECT_FALSE(injector->isVisible());
  EXPECT_TRUE(syringe->isVisible());
  EXPECT_TRUE(world(syringe).fuzzyEquals(world(injector), 0.5f));
  release();
  stepSeconds(0.5);
  EXPECT_TRUE(syringe->isVisible()) << "it waits at her hip";

  // Nothing else is taken up meanwhile, not even the bottle.
  const engine::Vec2 towelHome = world(tool(L::kTagTowel));
  dragOnto(tool(L::kTagTowel), level->getDog(), {}, 0.1);
  EXPECT_TRUE(world(tool(L::kTagTowel)).fuzzyEquals(towelHome, 0.5f));
  tap(world(level->getBottle()));
  stepSeconds(0.5);
  EXPECT_EQ(level->getMedicineDialog(), nullptr);

  // Swiped up or sideways: no push.
  swipe(syringe, {0.0f, 80.0f});
  swipe(syringe, {80.0f, -10.0f});
  stepSeconds(0.5);
  EXPECT_EQ(syringe->getTimeScale(), 0.0f);
  EXPECT_FALSE(played("sound/P005_injector.mp3"));
  // Swiped down: it plays to its end, with its sound at most twice and never over itself.
  pressAt(world(syringe), 3);
  moveBy({0.0f, -40.0f}, 4);
  EXPECT_EQ(syringe->getTimeScale(), 1.0f);
  EXPECT_EQ(level->getSyringeSoundCount(), 1);
  moveBy({0.0f, -10.0f}, 10);
  EXPECT_EQ(level->getSyringeSoundCount(), 1) << "not while it is still playing";
  Common::sound.stop(L::kSoundInjector);
  moveBy({0.0f, -5.0f}, 2);
  EXPECT_EQ(level->getSyringeSoundCount(), 2);
  Common::sound.stop(L::kSoundInjector);
  moveBy({0.0f, -5.0f}, 2);
  EXPECT_EQ(level->getSyringeSoundCount(), 2) << "twice at most";
  release();
  stepSeconds(1.5);
  EXPECT_FALSE(syringe->isVisible());
  EXPECT_EQ(syringe->getTimeScale(), 0.0f);
  EXPECT_TRUE(injector->isVisible());
  EXPECT_TRUE(isDone("injector"));
  EXPECT_EQ(timesPlayed("sound/P005_injector.mp3"), 2);
}

TEST_F(PreBearingTest, TheClothWaitsGreyPointingAtWhatIsLeftThenWrapsFoldsAndPinsHer) {
  P005_PreBearing* level = start();
  ZRSprite* cloth = tool(L::kTagCloth);
  const engine::Vec2 home = world(cloth);
  // Grey and refused; the hand shows a tool still to use.
  dragOnto(cloth, level->getDog(), {}, 0.1);
  EXPECT_TRUE(world(cloth).fuzzyEquals(home, 0.5f));
  ZRSprite* hand = level->getFirstToolHand();
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->isVisible());
  EXPECT_NEAR(world(hand).x, world(level->getJar()).x, 1.0f) << "the ointment is left";

  // The five others; the grey goes half a second after the fifth, and the cloth's turn is
  // prompted.
  ointAll();
  wipeAll();
  combAll();
  mixMedicine();
  feedSpoon();
  ZRSkeletonAnimation* syringe = level->getSyringe();
  dragOnto(tool(L::kTagInjector), level->getInjectionTarget(), {}, 0.3);
  swipe(syringe, {0.0f, -80.0f});
  stepSeconds(1.4);
  EXPECT_TRUE(isDone("injector"));
  EXPECT_TRUE(level->getClothGrey()->isVisible());
  stepSeconds(0.4);
  EXPECT_FALSE(level->getClothGrey()->isVisible());
  EXPECT_TRUE(level->getGuideRecords().back().shakeEnabled);
  EXPECT_EQ(level->getPromptedTool(), cloth);

  // Onto her: the wrap and its flaps fade in, the left flap's hint after 2 s.
  press(cloth);
  EXPECT_EQ(cloth->getSpriteFileName(), "game/P005/cloth_1.png");
  moveOnto(cloth, level->getDog(), {});
  EXPECT_FALSE(cloth->isVisible());
  for (const char* piece : {"bigCloth", "cloth1", "cloth2"})
    EXPECT_TRUE(layoutSprite(piece)->isVisible()) << piece;
  release();
  EXPECT_TRUE(played("sound/P005_bath_towel.mp3"));
  ZRSprite* leftHint = layoutSprite("clothlt");
  ZRSprite* rightHint = layoutSprite("clothrt");
  stepSeconds(1.8);
  EXPECT_FALSE(leftHint->isVisible());
  stepSeconds(0.4);
  EXPECT_TRUE(leftHint->isVisible());
  EXPECT_NE(leftHint->getActionByTag(10), nullptr);

  // The right flap swiped the wrong way, then too short: it stays.
  swipe(layoutSprite("cloth2"), {120.0f, 0.0f});
  swipe(layoutSprite("cloth2"), {-30.0f, 0.0f});
  EXPECT_FALSE(level->isRightFolded());
  // The left flap swiped right: folded over, under the open right flap; the right hint 2 s on.
  swipe(layoutSprite("cloth1"), {120.0f, 0.0f});
  EXPECT_TRUE(level->isLeftFolded());
  EXPECT_TRUE(layoutSprite("cloth3")->isVisible());
  EXPECT_FALSE(layoutSprite("cloth1")->isVisible());
  EXPECT_FALSE(leftHint->isVisible());
  EXPECT_EQ(layoutSprite("cloth3")->getLocalZOrder(), layoutSprite("cloth4")->getLocalZOrder() - 1);
  for (const engine::RefPtr<ZRSprite>& swelling : level->getTreatedSwellings().anchors())
    EXPECT_FALSE(swelling->isVisible());
  EXPECT_TRUE(played("sound/P005_cloth_1.mp3") || played("sound/P005_cloth_2.mp3") ||
              played("sound/P005_cloth_3.mp3"));
  stepSeconds(2.1);
  EXPECT_TRUE(rightHint->isVisible());
  // The right flap swiped left: folded, pinned, the last step.
  swipe(layoutSprite("cloth2"), {-120.0f, 0.0f});
  EXPECT_TRUE(level->isRightFolded());
  EXPECT_TRUE(level->isPinned());
  EXPECT_FALSE(rightHint->isVisible());
  stepSeconds(0.6);
  EXPECT_TRUE(world(layoutSprite("pin")).fuzzyEquals(world(layoutSprite("bigCloth")), 0.5f));
  EXPECT_TRUE(cloth->isVisible());
  EXPECT_EQ(cloth->getSpriteFileName(), "game/P005/cloth.png");
  EXPECT_TRUE(isDone("cloth"));
  EXPECT_EQ(level->getFinishedSteps(), 6);
  // The level base ends it: three hearts, her pre-bearing level done (entry 5).
  stepSeconds(1.5);
  EXPECT_EQ(GameDataManager::getInstance()->getHeartNum(), 3);
  EXPECT_EQ(GameDataManager::getInstance()->getCurrentDogLevelVec()[5], 1);
}

TEST_F(PreBearingTest, TheFlapsFoldInEitherOrderAndThePinMovesOnce) {
  P005_PreBearing* level = start();
  doTheFiveTasks();
  stepSeconds(0.6);
  ASSERT_FALSE(level->getClothGrey()->isVisible());
  dragOnto(tool(L::kTagCloth), level->getDog(), {}, 2.2);
  // Right first: the left flap's hint already shows; the right one never does.
  swipe(layoutSprite("cloth2"), {-120.0f, 0.0f});
  EXPECT_TRUE(level->isRightFolded());
  EXPECT_FALSE(level->isPinned());
  swipe(layoutSprite("cloth1"), {120.0f, 0.0f});
  EXPECT_TRUE(level->isPinned());
  EXPECT_EQ(layoutSprite("cloth3")->getLocalZOrder(), layoutSprite("cloth4")->getLocalZOrder() + 1)
      << "over the right flap folded first";
  stepSeconds(2.5);
  EXPECT_FALSE(layoutSprite("clothrt")->isVisible());
  const engine::Vec2 pinned = world(layoutSprite("pin"));
  swipe(layoutSprite("cloth3"), {120.0f, 0.0f});
  swipe(layoutSprite("cloth4"), {-120.0f, 0.0f});
  stepSeconds(0.6);
  EXPECT_EQ(world(layoutSprite("pin")), pinned);
  EXPECT_EQ(level->getFinishedSteps(), 6);
}

}  // namespace

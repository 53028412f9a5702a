// The babysitting level, headless: the nursery the room level stored, the puppy's routine with
// every tool in its order, the hints of each step, the wrong moves the puppy shakes its head at,
// the cradle's swing, the toy's taps, the lamp, the quilt, and the faults it does not have.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_data_manager.h"
#include "engine/platform/view.h"
#include "game/nursery_room.h"
#include "tests/game/levels/babysitting_fixture.h"

namespace game_testing {
namespace {

// Gives an empty string for null as well as for a node that is not a ZRSprite, since dynamic_cast
// yields null for both. A wrong node type then shows up as a failed comparison, not a crash.
std::string pictureOf(engine::Node* node) {
  auto* sprite = dynamic_cast<ZRSprite*>(node);
  return sprite != nullptr ? sprite->getSpriteFileName() : "";
}

// Each case empties the store, writes its own values and starts the level again, so no case
// depends on the one before it. The log check after the loop relies on the last case, the one that
// stores lamp 9.
TEST_F(BabysittingTest, ShowsTheNurseryTheRoomLevelStored) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> stored;
    std::vector<std::pair<const char*, const char*>> pictures;  // node, picture ("" hidden)
  };
  const Case cases[] = {
      {"nothing stored: the first style of everything, the first cradle without a front",
       {},
       {{"bed_back", "game/P007/infanette/infanette1_2.png"},
        {"bed_front", "base/none.png"},
        {"carpet", "game/P007/carpet/carpet1.png"},
        {"lamp", "game/P007/lamp/lamp1.png"},
        {"light", "game/P003/lamp/light1.png"},
        {"pendant", "game/P007/pendant/pendant1.png"}}},
      {"a room furnished",
       {{"Whelpling_p003_infanette", "3"},
        {"Whelpling_p003_carpet", "2"},
        {"Whelpling_p003_mattess", "4"},
        {"Whelpling_p003_lamp", "2"},
        {"Whelpling_p003_pendant", "3"},
        {"Whelpling_p003_toy", "4"},
        {"Whelpling_p003_quilt", "5"}},
       {{"bed_back", "game/P007/infanette/infanette3_2.png"},
        {"bed_front", "game/P007/infanette/infanette3_1.png"},
        {"carpet", "game/P007/carpet/carpet2.png"},
        {"mattess", "game/P007/mattess/mattess4.png"},
        {"lamp", "game/P007/lamp/lamp2.png"},
        {"light", "game/P003/lamp/light2.png"},
        {"pendant", "game/P007/pendant/pendant3.png"},
        {"toy", "game/P007/toy/toy4.png"},
        {"quilt", "game/P007/quilt/quilt5.png"}}},
      {"pieces taken out: gone, but the routine keeps its cradle, toy and lamp",
       {{"Whelpling_p003_infanette", "0"},
        {"Whelpling_p003_carpet", "0"},
        {"Whelpling_p003_quilt", "0"},
        {"Whelpling_p003_pendant", "0"},
        {"Whelpling_p003_toy", "0"},
        {"Whelpling_p003_lamp", "0"}},
       {{"bed_back", "game/P007/infanette/infanette1_2.png"},
        {"carpet", ""},
        {"quilt", ""},
        {"pendant", ""},
        {"toy", "game/P007/toy/toy1.png"},
        {"lamp", "game/P007/lamp/lamp1.png"}}},
      {"a style the room never had",
       {{"Whelpling_p003_lamp", "9"}},
       {{"lamp", "game/P007/lamp/lamp1.png"}}},
  };
  for (const Case& c : cases) {
    // Without this, styles from an earlier case would stay in the store. The last case writes only
    // the lamp and would otherwise run with what the case before it had set to "0".
    for (const NurseryRoom::KindInfo& kind : NurseryRoom::kinds())
      store().deleteValueForKey(NurseryRoom::storeKey(kind.kind));
    for (const auto& [key, value] : c.stored)
      store().setStringForKey(key, value);
    // The store has to be filled before start(), because the pictures are checked right after it
    // with no further loading step.
    ASSERT_NE(start(), nullptr) << c.what;
    for (const auto& [name, picture] : c.pictures) {
      // The first character decides: an empty picture name means the node must exist but be
      // hidden, and its picture is then not compared.
      EXPECT_EQ(node(name)->isVisible(), *picture != '\0') << c.what << ": " << name;
      if (*picture != '\0') {
        EXPECT_EQ(pictureOf(node(name)), picture) << c.what << ": " << name;
      }
    }
  }
  EXPECT_TRUE(logContains("Whelpling_p003_lamp holds 9"));
}

// Checks the state straight after start(), before any touch: the layout's nodes, the puppy's first
// look and the first hint.
TEST_F(BabysittingTest, ThePuppyLiesInTheCradleAndTheFirstHintShowsTheTissue) {
  B* level = start();
  ASSERT_NE(level, nullptr);
  for (const char* name :
       {"baby",         "debris",          "snot",        "spitball",     "paper_click_0",
        "layer_paper",  "paper_click",     "paper",       "layer_food",   "food_click",
        "food_scroll",  "food1",           "food5",       "layer_feeder", "spoon_click",
        "spoon",        "powder_in_spoon", "powder_area", "milkpowder",   "feeder",
        "feeder_click", "layer_ani",       "feeder_ani",  "water",        "layer_feederx",
        "layer_bed",    "bed_back",        "bed_front",   "bed_click",    "carpet",
        "mattess",      "quilt",           "quilt_click", "toy",          "lamp",
        "layer_lamp",   "layer_black",     "light"})
    EXPECT_NE(node(name), nullptr) << name;
  // The puppy in the baby's place, dirty, its nose running; its mouth area on its bone.
  EXPECT_EQ(baby()->getParent(), node(B::kBabyPlace)->getParent());
  // Positions are relative to the parent, so this comparison means something only because the line
  // above has shown that both nodes share one.
  EXPECT_EQ(baby()->getPosition(), node(B::kBabyPlace)->getPosition());
  EXPECT_TRUE(baby()->isDirty());
  EXPECT_EQ(baby()->getSnotOpacity(), 255);
  EXPECT_EQ(baby()->getDebrisOpacity(), 0);
  EXPECT_EQ(baby()->getSkeleton()->getPlayingAnimationName(0), P007Baby::kAniSnot);
  // The mouth area has to sit on the skeleton's bone, as the tools are dragged to that area. A
  // distance under 1 is accepted because the two points are worked out in different ways.
  const engine::Vec2 bone = baby()->getSkeleton()->getBoneWorldPosition(P007Baby::kMouthBone);
  EXPECT_LT(middle(mouth()).distance(bone), 1.0f);
  // The wish counts as not showing if its layer is hidden or if it is visible but scaled to zero,
  // so either state passes.
  EXPECT_FALSE(baby()->getWishLayer()->isVisible() && baby()->getWishLayer()->getScale() > 0.0f);
  // The wanted fruit is not the same on each start, so only its range of 1 to 5 is checked here.
  // Other tests ask getWantFood() for the number and never assume one.
  EXPECT_GE(baby()->getWantFood(), 1);
  EXPECT_LE(baby()->getWantFood(), 5);
  EXPECT_EQ(level->getFood(baby()->getWantFood())->getName(), B::kWishedFoodName);
  // The first hint: the finger from the tissues to the mouth; the level is free.
  EXPECT_FALSE(level->isBusy());
  EXPECT_TRUE(level->isTipRunning());
  EXPECT_EQ(level->getTipType(), kP007TipFingerDrag);
  // The expected start is the tissue box's position, converted to the space of the level's scene
  // node, plus the finger's offset of (20, -46).
  EXPECT_EQ(level->getTipStart(),
            (PBase::getNodePosition(node(B::kPaperBox), level->getSceneJson()) +
             engine::Vec2{20.0f, -46.0f}));
  // A tip that is running need not be drawn yet, so visibility is asked for only after 2.4 s.
  stepSeconds(2.4);
  EXPECT_TRUE(level->getHint()->isVisible());
  EXPECT_FALSE(logContains("error"));
}

// Plays the level from first wipe to lights out. The order is binding: each tool is accepted only
// after the one before it has done its work, and the list of steps near the end proves the whole
// sequence.
TEST_F(BabysittingTest, TheRoutineInItsOrderPutsThePuppyToSleepAndEndsTheLevel) {
  // Set before start(), and used again at the end to read the level record back under the same
  // name.
  GameDataManager::getInstance()->setCurrentDogName("Cara");
  B* level = start();
  ASSERT_NE(level, nullptr);
  // Wiped: the dirt fades as the tissue works, then the used tissue flies off.
  engine::Node* tissue = node(B::kPaperArea);
  press(tissue);
  stepSeconds(0.15);
  moveOnto(tissue, mouth());
  // The dirt fades by a fiftieth for each move over the mouth.
  const int dirtOnArrival = baby()->getSnotOpacity();
  wiggle(25);
  // In whole numbers 255 * 25 / 50 is 127. One move takes about 5, so the margin of 15 allows for
  // roughly three moves more or fewer.
  EXPECT_NEAR(dirtOnArrival - baby()->getSnotOpacity(), 255 * 25 / 50, 15);
  EXPECT_TRUE(node(B::kPaper)->isVisible());
  // With the 25 before, this makes 65 moves. That is more than the 50 a full fade takes, so the
  // dirt must be at 0 on release.
  wiggle(40);
  release();
  EXPECT_FALSE(baby()->isDirty());
  EXPECT_EQ(baby()->getSnotOpacity(), 0);
  // Checked before time moves on: the used tissue is on screen at release and gone one second
  // later.
  EXPECT_TRUE(node(B::kSpitball)->isVisible());
  EXPECT_GT(timesPlayed("sound/P005_wipe.mp3"), 0);
  stepSeconds(1.0);
  EXPECT_FALSE(node(B::kSpitball)->isVisible());
  EXPECT_EQ(tissue->getPosition(), ZRBase::convertToZRBase(tissue)->getSavedPosition());
  // Hungry: its wish shows after 2 s, an arrow on the basket.
  EXPECT_EQ(steps, (std::vector<P007Step>{kP007StepHungry}));
  // The layer is visible just after 2 s, but its scale is checked only 0.3 s later, when it must
  // have reached full size.
  stepSeconds(2.1);
  EXPECT_TRUE(baby()->getWishLayer()->isVisible());
  stepSeconds(0.3);
  EXPECT_FLOAT_EQ(baby()->getWishLayer()->getScale(), 1.0f);
  EXPECT_EQ(level->getTipType(), kP007TipArrow);
  openTray();
  EXPECT_TRUE(level->isTrayOpen());
  feed(baby()->getWantFood());
  stepSeconds(4.0);
  EXPECT_FALSE(level->getFood(baby()->getWantFood())->isVisible());
  EXPECT_FALSE(baby()->getWishLayer()->isVisible());
  EXPECT_EQ(timesPlayed("sound/General_dog_eat.mp3"), 1);
  // The meal dirties the puppy again, which is why a second wipe has to come before the milk.
  EXPECT_EQ(baby()->getDebrisOpacity(), 255) << "fed: dirty round the mouth";
  EXPECT_FALSE(level->isTrayOpen());
  EXPECT_GT(node(B::kFoodLayer)->getPositionX(), 1363.0f + 400.0f) << "the tray went away";
  wipe();
  // The same wipe led to the hungry step the first time. Now that the puppy has eaten, it leads to
  // the milk.
  EXPECT_EQ(steps.back(), kP007StepMilk);
  // The milk: powder spooned in, the bottle shaken, then drunk.
  makeMilk();
  EXPECT_EQ(level->getMilkState(), B::kMilkMade);
  EXPECT_EQ(pictureOf(node(B::kWater)), B::kMilkFile);
  EXPECT_FALSE(node(B::kSpoon)->isVisible());
  EXPECT_EQ(timesPlayed("sound/P007_milk.mp3"), 1);
  giveMilk();
  stepSeconds(3.0);
  EXPECT_TRUE(baby()->isDrinkFinish());
  // One bottle plays the drinking sound twice, so 2 is the count for a single drink. The test that
  // holds the bottle at the mouth for 40 frames expects the same number.
  EXPECT_EQ(timesPlayed("sound/P007_drink.mp3"), 2);
  EXPECT_GT(middle(node(B::kBottleLayer)).x, middle(mouth()).x + 900.0f) << "the bottle flew off";
  // Played with, rocked, left in the dark.
  playWithToy();
  EXPECT_TRUE(baby()->isHappy());
  rock(150.0f, 2.0);
  EXPECT_TRUE(baby()->isSleep());
  EXPECT_EQ(baby()->getSkeleton()->getPlayingAnimationName(0), P007Baby::kAniZzz);
  // The lamp may go out only now that the puppy sleeps. The same tap on a puppy still awake makes
  // it cry, as the lamp test shows.
  tapOn(node(B::kLamp));
  EXPECT_TRUE(level->isDark());
  EXPECT_TRUE(baby()->isFinish());
  EXPECT_FALSE(node(B::kLight)->isVisible());
  EXPECT_EQ(baby()->getWishLayer()->getChildrenCount(), 1u) << "the snore's letters";
  stepSeconds(2.5);
  // Hungry follows the first wipe, dirty the meal, milk the second wipe, play the bottle, rock the
  // toy, asleep the cradle and done the lamp. A step announced twice or out of turn breaks the
  // equality.
  EXPECT_EQ(steps,
            (std::vector<P007Step>{kP007StepHungry, kP007StepDirty, kP007StepMilk, kP007StepPlay,
                                   kP007StepRock, kP007StepAsleep, kP007StepDone}));
  EXPECT_EQ(timesPlayed("sound/General_dog_zzz.mp3"), 1);
  EXPECT_EQ(GameDataManager::getInstance()->getDogLevelVec("Cara"),
            (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(GameDataManager::getInstance()->getHeartNum(), 4);
  EXPECT_FALSE(logContains("error"));
}

// Steps are fired directly through doStepEvent, without playing the routine, so a hint can be
// checked whatever state the puppy is in.
TEST_F(BabysittingTest, EachStepsHintPointsAtItsTool) {
  B* level = start();
  ASSERT_NE(level, nullptr);
  engine::Node* space = level->getSceneJson();
  // The tools and the mouth can have different parents, so their positions are converted to one
  // common space, that of the level's scene node, before they are compared with the tip's points.
  auto at = [space](engine::Node* node) { return PBase::getNodePosition(node, space); };
  struct Case {
    P007Step step;
    P007Tip tip;
    engine::Node* from;
    // Null for tips that stay at one place; the tip's end is then not checked.
    engine::Node* to;
    // Added to both the start and the end, so a drag hint runs parallel to the line between the
    // two nodes.
    engine::Vec2 offset;
  };
  const Case cases[] = {
      {kP007StepDirty, kP007TipFingerDrag, node(B::kPaperBox), mouth(), {20.0f, -46.0f}},
      {kP007StepMilk,
       kP007TipFingerDrag,
       node(B::kSpoonArea),
       node(B::kPowderArea),
       {20.0f, -46.0f}},
      {kP007StepPlay, kP007TipArrow, node(B::kToy), nullptr, {0.0f, 200.0f}},
      {kP007StepRock, kP007TipFingerPush, node(B::kBedArea), nullptr, {200.0f, 0.0f}},
      {kP007StepAsleep, kP007TipArrow, node(B::kLamp), nullptr, {0.0f, 60.0f}},
      {kP007StepCrying, kP007TipArrow, node(B::kLamp), nullptr, {0.0f, 60.0f}},
  };
  for (const Case& c : cases) {
    level->doStepEvent(c.step);
    EXPECT_EQ(level->getTipType(), c.tip) << c.step;
    EXPECT_EQ(level->getTipStart(), at(c.from) + c.offset) << c.step;
    if (c.to != nullptr) {
      EXPECT_EQ(level->getTipEnd(), at(c.to) + c.offset) << c.step;
    }
    // The tip must be running at once, while the hint itself is looked for only 2.1 s later.
    EXPECT_TRUE(level->isTipRunning()) << c.step;
    stepSeconds(2.1);
    EXPECT_TRUE(level->getHint()->isVisible()) << c.step;
  }
  // The push's glow grows under the finger.
  level->doStepEvent(kP007StepRock);
  stepSeconds(2.5);
  EXPECT_EQ(level->getHint()->getChildrenCount(), 1u);
  // Hungry: nothing for 2 s, then the wish and the arrow on the basket of the closed tray.
  level->doStepEvent(kP007StepHungry);
  // The puppy is told as well as the level, because the wish layer belongs to the puppy and the
  // arrow to the level.
  baby()->doCallBack(kP007StepHungry);
  // The push hint was on show a moment ago, so this also proves that the new step stopped the old
  // tip and did not leave it running.
  EXPECT_FALSE(level->isTipRunning());
  stepSeconds(2.05);
  EXPECT_EQ(level->getTipType(), kP007TipArrow);
  EXPECT_EQ(level->getTipStart(), (at(node(B::kFoodButton)) + engine::Vec2{0.0f, 60.0f}));
  EXPECT_TRUE(baby()->getWishLayer()->isVisible());
}

// Each case starts a new level, brings it to some point of the routine, makes one move out of turn
// and expects the head shake, one cry and the step that is really due.
TEST_F(BabysittingTest, WrongMovesMakeThePuppyShakeItsHeadAndAskAgain) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to plain function pointers, so the test object has to be
    // handed in as a parameter.
    void (*setUp)(BabysittingTest*);
    void (*wrong)(BabysittingTest*);
    P007Step asked;
  };
  const Case cases[] = {
      {"a fruit before it is wiped", [](BabysittingTest* t) { t->openTray(); },
       [](BabysittingTest* t) { t->feed(t->baby()->getWantFood()); }, kP007StepDirty},
      {"the wrong fruit",
       [](BabysittingTest* t) {
         t->wipe();
         t->openTray();
       },
       [](BabysittingTest* t) { t->feed(t->baby()->getWantFood() % 5 + 1); }, kP007StepHungry},
      {"the bottle before the meal",
       [](BabysittingTest* t) {
         // Milk made ahead of time must not skip the meal: after the wipe the puppy still asks for
         // food, and the bottle is refused.
         t->makeMilk();
         t->wipe();
       },
       [](BabysittingTest* t) { t->giveMilk(); }, kP007StepHungry},
      {"the toy before the milk", [](BabysittingTest* t) { t->wipe(); },
       [](BabysittingTest* t) {
         t->tapOn(t->node(B::kToy));
         t->stepSeconds(1.4);
       },
       kP007StepHungry},
      {"rocking before the toy", [](BabysittingTest* t) { t->wipe(); },
       [](BabysittingTest* t) {
         t->press(t->node(B::kBedArea));
         t->moveBy({0.0f, 150.0f}, 10);
         t->release();
         // The shortest swing lasts 4 * 0.3 = 1.2 s, and the puppy reacts only when it ends.
         // Waiting 1.25 s puts the checks just after that.
         t->stepSeconds(1.25);
       },
       kP007StepHungry},
  };
  for (const Case& c : cases) {
    ASSERT_NE(start(), nullptr) << c.what;
    c.setUp(this);
    // Cleared after the set-up, since a wipe there already ends in the hungry step. Without this,
    // a wrong move that asked for nothing would still find the expected step at the back.
    steps.clear();
    const int cries = timesPlayed("sound/General_dog_cry.mp3");
    c.wrong(this);
    // Short on purpose: the head shake must still be playing when it is checked. The 1.5 s further
    // down let it finish before the level is expected to be free.
    stepSeconds(0.1);
    EXPECT_EQ(baby()->getSkeleton()->getPlayingAnimationName(0), P007Baby::kAniNo) << c.what;
    EXPECT_EQ(timesPlayed("sound/General_dog_cry.mp3"), cries + 1) << c.what;
    // Stops the test here when nothing was asked, because back() on an empty vector is undefined.
    ASSERT_FALSE(steps.empty()) << c.what;
    EXPECT_EQ(steps.back(), c.asked) << c.what;
    stepSeconds(1.5);
    EXPECT_FALSE(level()->isBusy()) << c.what;
    EXPECT_FALSE(baby()->isSleep()) << c.what;
  }
  // A wrong fruit goes back to the tray and the right one is still eaten.
  ZRSprite* wrongFruit = level()->getFood(baby()->getWantFood() % 5 + 1);
  ASSERT_NE(start(), nullptr);
  wipe();
  openTray();
  // Looked up again because start() has made a new level, whose puppy may want another fruit. The
  // formula always gives a different number within 1 to 5: wanting 3 gives 4, wanting 5 gives 1.
  wrongFruit = level()->getFood(baby()->getWantFood() % 5 + 1);
  const engine::Vec2 place = wrongFruit->getPosition();
  feed(baby()->getWantFood() % 5 + 1);
  stepSeconds(0.5);
  // The tray has to stay open after a refusal, since the right fruit is taken from it below
  // without opening it again.
  EXPECT_TRUE(level()->isTrayOpen());
  EXPECT_EQ(wrongFruit->getPosition(), place);
  EXPECT_TRUE(wrongFruit->isEnabled());
  EXPECT_TRUE(wrongFruit->isVisible());
  feed(baby()->getWantFood());
  stepSeconds(4.0);
  EXPECT_TRUE(baby()->isEatFinish());
}

// First the empty bottle, which must not follow the finger, then the filled one, which does but
// goes back when let go away from the mouth.
TEST_F(BabysittingTest, TheBottleWorksOnlyWithMilkInIt) {
  B* level = start();
  ASSERT_NE(level, nullptr);
  engine::Node* bottle = node(B::kFeederArea);
  const engine::Vec2 place = bottle->getPosition();
  press(bottle);
  moveOnto(bottle, mouth());
  EXPECT_EQ(bottle->getPosition(), place) << "without milk it stays put";
  release();
  stepSeconds(0.3);
  EXPECT_EQ(level->getTipType(), kP007TipFingerDrag);
  // The tissue hint is a finger drag too, so the type alone proves nothing. The start point shows
  // that the hint has moved on to the spoon.
  EXPECT_EQ(level->getTipStart(),
            (PBase::getNodePosition(node(B::kSpoonArea), level->getSceneJson()) +
             engine::Vec2{20.0f, -46.0f}));
  EXPECT_FALSE(level->isBusy());
  // With milk, carried about and let go short of the mouth: the level stays free.
  makeMilk();
  press(bottle);
  moveBy({-120.0f, 0.0f});
  release();
  stepSeconds(0.3);
  EXPECT_FALSE(level->isBusy());
  // The same place as before the first press: the bottle is back there within 0.3 s and has not
  // counted as given.
  EXPECT_EQ(bottle->getPosition(), place);
}

TEST_F(BabysittingTest, AToolThatReachedTheMouthActsOnceWhileItIsHeldThere) {
  B* level = start();
  ASSERT_NE(level, nullptr);
  const int cries = timesPlayed("sound/General_dog_cry.mp3");
  openTray();
  feed(baby()->getWantFood(), 40);  // held on the dirty mouth for 40 frames
  EXPECT_EQ(timesPlayed("sound/General_dog_cry.mp3"), cries + 1);
  stepSeconds(1.0);
  wipe();
  openTray();
  // Emptied so that the list after the meal holds only what this one feeding caused. A fruit eaten
  // again while held would add a second entry or a second eating sound.
  steps.clear();
  feed(baby()->getWantFood(), 40);
  stepSeconds(4.0);
  EXPECT_EQ(timesPlayed("sound/General_dog_eat.mp3"), 1);
  EXPECT_EQ(steps, (std::vector<P007Step>{kP007StepDirty}));
  wipe();
  makeMilk();
  steps.clear();
  giveMilk(40);
  stepSeconds(3.0);
  EXPECT_EQ(timesPlayed("sound/P007_drink.mp3"), 2);
  EXPECT_EQ(steps, (std::vector<P007Step>{kP007StepPlay}));
  // The spoon poured once.
  EXPECT_EQ(timesPlayed("sound/P007_milk.mp3"), 1);
}

// Covers a push that is too short, then one in each direction. The puppy is never ready to sleep
// here, so each swing ends in a head shake and not in sleep.
TEST_F(BabysittingTest, TheCradleTiltsOnAPushAndSwingsLongerTheLongerItWasHeld) {
  B* level = start();
  ASSERT_NE(level, nullptr);
  engine::Node* bed = node(B::kBedLayer);
  auto tilt = [bed] { return bed->getRotation3D().x; };
  // Shorter than 120 points: no tilt, no swing.
  press(node(B::kBedArea));
  moveBy({0.0f, 100.0f}, 10);
  // Longer than the 0.3 s after which a valid push below is fully tilted, so a tilt of 0 means the
  // push was refused and not that it was looked at too early.
  stepSeconds(0.4);
  EXPECT_FLOAT_EQ(tilt(), 0.0f);
  EXPECT_EQ(ZRBase::convertToZRBase(bed)->getUserTag(), 0.0f);
  release();
  stepSeconds(0.5);
  EXPECT_FALSE(level->isBusy());
  // Pushed up: it tilts back; pushed down: forward.
  struct Case {
    float push;
    double hold;
    float tilt;
    float swingSeconds;  // the swings' length
  };
  // Held for 0.3 s, the cradle makes four moves of 0.3 s, 1.2 s in all. Held for 2.5 s, it adds
  // four of 0.25 s and four of 0.2 s, which makes 3.0 s. The tilt has the opposite sign to the
  // push.
  const Case cases[] = {
      {150.0f, 0.3, -10.0f, 4 * 0.3f},
      {-150.0f, 2.5, 10.0f, 4 * (0.3f + 0.25f + 0.2f)},
  };
  for (const Case& c : cases) {
    press(node(B::kBedArea));
    moveBy({0.0f, c.push}, 10);
    stepSeconds(c.hold);
    EXPECT_NEAR(tilt(), c.tilt, 0.01f) << c.push;
    release();
    EXPECT_EQ(baby()->getSkeleton()->getPlayingAnimationName(0), P007Baby::kAniWind);
    // The end of the swing is pinned from both sides: still moving 0.1 s before it, and the puppy
    // reacting 0.1 s after it. For the first case that means checks at 1.1 s and 1.3 s.
    stepSeconds(c.swingSeconds - 0.1);
    EXPECT_NE(bed->getNumberOfRunningActions(), 0u) << "still swinging " << c.push;
    stepSeconds(0.2);
    EXPECT_EQ(baby()->getSkeleton()->getPlayingAnimationName(0), P007Baby::kAniNo)
        << "not ready to sleep: " << c.push;
    stepSeconds(0.5);
    EXPECT_FLOAT_EQ(tilt(), 0.0f);
    EXPECT_FALSE(level->isBusy());
    stepSeconds(1.0);
  }
}

// The number of taps is drawn anew on each start, so the loop checks only its range. The level
// started last is then played on to the toy and tapped until the puppy is happy.
TEST_F(BabysittingTest, TheToyWantsOneToThreeTapsChosenOnEveryVisit) {
  for (long seed : {1L, 2L, 3L, 4L, 5L, 6L}) {
    // Moves the clock on before each start, so that the six visits begin at different times.
    clock().advanceSeconds(static_cast<double>(seed));
    ASSERT_NE(start(), nullptr);
    const int taps = level()->getToyTapsLeft();
    EXPECT_GE(taps, 1);
    EXPECT_LE(taps, 3);
  }
  // Each tap until the last brings the arrow back; the last makes the puppy happy.
  routineToToy();
  // With 3 taps left this runs twice, going to 2 and then 1. With 1 it does not run at all, and
  // the tap after the loop is the only one.
  for (int left = level()->getToyTapsLeft(); left > 1; --left) {
    tapOn(node(B::kToy));
    stepSeconds(1.4);
    EXPECT_EQ(level()->getToyTapsLeft(), left - 1);
    EXPECT_EQ(level()->getTipType(), kP007TipArrow);
    EXPECT_FALSE(baby()->isHappy());
  }
  tapOn(node(B::kToy));
  stepSeconds(1.4);
  EXPECT_TRUE(baby()->isHappy());
  EXPECT_EQ(steps.back(), kP007StepRock);
}

// Turns the lamp off too early and on again. The cry must hide the wish and block the tools, and
// afterwards the routine resumes from a dirty puppy even though it had been wiped.
TEST_F(BabysittingTest, TheLampOffWakesACryThatTheLampOnEndsAndTheWishComesBack) {
  B* level = start();
  ASSERT_NE(level, nullptr);
  wipe();
  stepSeconds(2.5);
  // The wish has to be on show before the lamp goes out, or finding it hidden later would prove
  // nothing.
  ASSERT_TRUE(baby()->getWishLayer()->isVisible());
  tapOn(node(B::kLamp));
  EXPECT_TRUE(level->isDark());
  EXPECT_TRUE(baby()->isCry());
  EXPECT_EQ(baby()->getSkeleton()->getPlayingAnimationName(0), P007Baby::kAniCry);
  EXPECT_EQ(steps.back(), kP007StepCrying);
  EXPECT_FALSE(baby()->getWishLayer()->isVisible());
  EXPECT_EQ(level->getTipType(), kP007TipArrow);
  // Crying, it refuses the tissue and the tray.
  openTray();
  EXPECT_FALSE(level->isTrayOpen());
  stepSeconds(0.4);
  tapOn(node(B::kLamp));
  EXPECT_FALSE(level->isDark());
  // The step changes as soon as the light is on, while the crying itself is checked as over only
  // 1.1 s later.
  EXPECT_EQ(steps.back(), kP007StepDirty);
  EXPECT_TRUE(node(B::kLight)->isVisible());
  stepSeconds(1.1);
  EXPECT_FALSE(baby()->isCry());
  EXPECT_EQ(baby()->getSkeleton()->getPlayingAnimationName(0), P007Baby::kAniSnot);
  EXPECT_EQ(baby()->getSnotOpacity(), 255);
  // Wiped again, it is hungry again and shows what it wishes for.
  wipe();
  EXPECT_EQ(steps.back(), kP007StepHungry);
  stepSeconds(2.5);
  EXPECT_TRUE(baby()->getWishLayer()->isVisible());
  // The wish was hidden while it was showing, so its scale is checked too: it has to grow back to
  // full size, not just become visible.
  EXPECT_FLOAT_EQ(baby()->getWishLayer()->getScale(), 1.0f);
}

TEST_F(BabysittingTest, TheQuiltFoldsAndSpreadsAndTheStepsHintComesBack) {
  B* level = start();
  ASSERT_NE(level, nullptr);
  ZRSprite* quilt = level->layoutSprite(B::kQuilt);
  engine::Node* area = node(B::kQuiltArea);
  struct Case {
    float by;
    float scale;
  };
  // Spread (1) pushed down folds it; folded, pulled up spreads it.
  const Case cases[] = {{-120.0f, 0.34f}, {-120.0f, 0.34f}, {120.0f, 1.0f}};
  // The second case pushes down a quilt that is already folded: its scale must stay at 0.34 and no
  // rustle may play.
  for (const Case& c : cases) {
    // The three cloth sounds are added up because the test does not fix which of them a fold
    // plays; only the total has to grow by one.
    const int rustles = timesPlayed("sound/P005_cloth_1.mp3") +
                        timesPlayed("sound/P005_cloth_2.mp3") +
                        timesPlayed("sound/P005_cloth_3.mp3");
    // Worked out before the press, from the scale the previous case left behind: true, false and
    // true for the three cases.
    const bool changes = std::fabs(quilt->getScaleY() - c.scale) > 0.01f;
    press(area);
    moveBy({0.0f, c.by}, 50);
    EXPECT_TRUE(level->isBusy());
    release();
    stepSeconds(0.3);
    EXPECT_NEAR(quilt->getScaleY(), c.scale, 0.001f) << c.by;
    // The width follows the height: folded it is 0 / 7 + 0.9 = 0.9, spread it is 0.66 / 7 + 0.9,
    // about 0.994.
    EXPECT_NEAR(quilt->getScaleX(), (c.scale - 0.34f) / 7.0f + 0.9f, 0.001f) << c.by;
    EXPECT_EQ(timesPlayed("sound/P005_cloth_1.mp3") + timesPlayed("sound/P005_cloth_2.mp3") +
                  timesPlayed("sound/P005_cloth_3.mp3"),
              rustles + (changes ? 1 : 0))
        << c.by;
    EXPECT_FALSE(level->isBusy());
    EXPECT_TRUE(level->isTipRunning());
    EXPECT_EQ(level->getTipType(), kP007TipFingerDrag);
  }
}

TEST_F(BabysittingTest, TheLevelTiltsInThreeDimensionsOnlyWhileItIsOnTheStage) {
  engine::Director* director = this->director();
  ASSERT_EQ(director->getProjection(), engine::Projection::TwoD);
  // The reference keeps this level alive to the end of the test, so the return to 2D below also
  // shows that a level merely existing does not hold the 3D projection.
  engine::RefPtr<B> offStage = PBase::createLayer<B>();
  ASSERT_NE(offStage, nullptr);
  EXPECT_EQ(director->getProjection(), engine::Projection::TwoD) << "made, not shown";
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(director->getProjection(), engine::Projection::ThreeD);
  director->replaceScene(engine::Scene::create());
  // The scene change is given two frames to take effect before the projection is read.
  stepFrames(2);
  EXPECT_EQ(director->getProjection(), engine::Projection::TwoD);
}

TEST_F(BabysittingTest, TheTrayStandsAtTheRightEdgeOfANarrowWindow) {
  // The frame is resized before start(), so the level is laid out for the narrow window from the
  // beginning.
  director()->getView()->setFrameSize({1024.0f, 768.0f});
  // The visible area need not begin at x = 0, so its right edge is the origin plus the width.
  const float right = director()->getVisibleOrigin().x + director()->getVisibleSize().width;
  ASSERT_NEAR(right, 1193.5f, 0.5f);
  B* level = start();
  ASSERT_NE(level, nullptr);
  ZRBase* tray = ZRBase::convertToZRBase(node(B::kFoodLayer));
  EXPECT_NEAR(PBase::getWorldPosition(node(B::kFoodLayer)).x, right, 0.5f);
  const engine::Rect basket =
      ZRBase::convertToZRBase(node(B::kFoodButton))->getContentRectInWorld();
  // With the tray closed, the basket is what opens it, so it has to lie wholly between the left
  // and right edges to be reached.
  EXPECT_LE(basket.getMaxX(), right);
  EXPECT_GE(basket.getMinX(), director()->getVisibleOrigin().x);
  EXPECT_NE(tray, nullptr);
  wipe();
  openTray();
  stepSeconds(0.2);
  // With the tray open, each of the five fruits must fit inside the window as well, since any of
  // them can be the one the puppy wants.
  for (int number = 1; number <= 5; ++number) {
    const engine::Rect fruit = level->getFood(number)->getContentRectInWorld();
    EXPECT_LE(fruit.getMaxX(), right) << number;
    EXPECT_GE(fruit.getMinX(), director()->getVisibleOrigin().x) << number;
  }
}

}  // namespace
}  // namespace game_testing

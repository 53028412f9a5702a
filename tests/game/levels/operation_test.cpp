// The operation level headless: its building and registry entry, each treatment by touch (the
// blood sample pushed onto the slide, the transfusion, the sponge and the towel, the spray, the
// injection pushed in, the repair with its panel), the treatments counted once however the
// player goes on, the dialogs' notices heard only while the level is on the stage, and the whole
// level to its result card and the dog's next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "app/p_loader.h"
#include "components/gv_modal_dialog.h"
#include "engine/base/background_work.h"
#include "engine/events/notification_center.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "game/levels/operation/p004_operation_dialog_opening.h"
#include "game/p123_result.h"
#include "tests/game/levels/operation_fixture.h"

namespace {

using game_testing::OperationTest;
using O = P004_Operation;

// Plays the operation level headless and compares what each touch and each stretch of stepped time
// does to its nodes, records and sounds. A test starts the level, drives tools with press,
// moveOnto and release or with helpers that play a whole treatment, steps the clock, and reads the
// result through level(). The detailed tests take a treatment apart touch by touch; later ones use
// the helpers to reach the state they need. Waits are tuned to the level's timings, so changing a
// duration in the level means revisiting them.
class Operation : public OperationTest {
 public:
  /// The number of the bone a node is bound to ("Fur03" gives 3), from where it sits.
  int boneNumberUnder(engine::Node* node, const char* prefix) {
    for (int k = 1; k <= O::kSpotBoneCount; ++k) {
      // The number is appended without padding, so a leading zero in a bone's name has to come
      // from the prefix.
      const std::string name = prefix + std::to_string(k);
      // Half a point of slack allows for rounding through the nodes' transforms. The first bone
      // near enough wins, and 0, which is no bone's number, tells the caller that none matched.
      if ((world(node) - bone(name.c_str())).length() < 0.5f) return k;
    }
    return 0;
  }
  int timesFinished() { return timesPlayed("sound/General_finish01.mp3"); }
  /// The result card shown on the level, or null.
  P123_Result* resultCard() const {
    // The card is not a direct child of the level: it is the content of a modal dialog, so both
    // casts must succeed. Dialogs with other content are passed over.
    for (const auto& child : level()->getChildren())
      if (auto* shown = dynamic_cast<GVModalDialog*>(child.get()))
        if (auto* result = dynamic_cast<P123_Result*>(shown->getContentNode())) return result;
    return nullptr;
  }
};

// ---------------------------------------------------------------- building

TEST_F(Operation, TheClinicIsBuiltWithSevenToolsAndSixRecords) {
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(level()->getGameNumber(), kGameOperation);
  const std::vector<std::string> records = {"BloodLetting", "Transfusion", "Sponge",
                                            "Disinfectant", "Ingector",    "Screwdriver"};
  ASSERT_EQ(level()->getMedicalRecords().size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const MedicalRecord& r = level()->getMedicalRecords()[i];
    EXPECT_EQ(r.name, records[i]);
    EXPECT_EQ(r.remaining, 1);
    EXPECT_FALSE(r.done);
    // The guide's records run parallel to the medical ones, so the same index must name the same
    // treatment in both lists.
    EXPECT_EQ(level()->getGuideRecords()[i].name, records[i]);
    EXPECT_TRUE(level()->getGuideRecords()[i].shakeEnabled);
    // The tick is looked up by a name built from the record's, so renaming a record means renaming
    // its tick in the layout as well.
    ZRSprite* tick = level()->getSceneJson()->getSubSprite("tick_" + r.name);
    ASSERT_NE(tick, nullptr) << r.name;
    EXPECT_FALSE(tick->isVisible());
  }
  // The tools carry their tags and records; the towel has none and waits below the window.
  for (int tag = 0; tag < O::kToolCount; ++tag) {
    ASSERT_NE(tool(tag), nullptr) << tag;
    // A tool's tag is its index from 0 to kToolCount - 1, which is what lets tool(tag) and the
    // level's questions about a tool use the same number.
    EXPECT_EQ(tool(tag)->getTag(), tag);
  }
  // Drying belongs to the sponge's record, which is why seven tools go with six records.
  EXPECT_EQ(tool(O::kTagTowel)->getUserString(), "");
  EXPECT_LT(world(tool(O::kTagTowel)).y, 0.0f);
  EXPECT_EQ(level()->getHealCount(), 0) << "the level base counts the records";

  // The toolbar at the right edge, a little below the middle.
  ZRLayer* toolbar = level()->getSceneJson()->getSubLayer(O::kNodeToolbar);
  // With the anchor ignored, the same position would put the toolbar's corner there instead of its
  // anchor point. The expected place works out at (1213, 339).
  EXPECT_FALSE(toolbar->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(world(toolbar), engine::Vec2(1363.0f - 150.0f, 384.0f - 45.0f));

  // The dog in her place with skin "02", idling; the props in theirs.
  EXPECT_EQ(level()->getSceneJson()->getSubNode(O::kNodeDogPlace), dog());
  EXPECT_EQ(dog()->getPlayingAnimationName(0), O::kAniIdle);
  EXPECT_EQ(dog()->getSlotOpacity(O::kSlotCouplant), 0);
  EXPECT_EQ(level()->getSceneJson()->getSubNode(O::kNodeMachine), level()->getEquipment());
  EXPECT_EQ(level()->getEquipment()->getPlayingAnimationName(0), O::kAniDisplayBroken);
  EXPECT_EQ(level()->getSceneJson()->getSubNode(O::kNodeTrans), level()->getTransfusionSet());
  for (ZRSkeletonAnimation* hidden : {level()->getSyringe(), level()->getSprayer(),
                                      level()->getTransfusionSet(), level()->getInjector()})
    EXPECT_FALSE(hidden->isVisible());
  // The finger hint is hidden by its opacity and the spray by its visibility, so each has to be
  // asked in its own way.
  EXPECT_EQ(level()->getFingerHint()->getOpacity(), 0);
  EXPECT_FALSE(level()->getSprayParticle()->isVisible());

  // The spray reaches the box over the dog.
  const engine::Rect area = level()->getSprayArea()->getBoundingBox();
  EXPECT_EQ(area.size, O::kSprayAreaSize);
  EXPECT_EQ(world(level()->getSprayArea()), world(dog()) + O::kSprayAreaFromDog);

  // The dialogs are heard.
  EXPECT_EQ(engine::NotificationCenter::shared().observerCount(O::kNotifyBloodCheckOver), 1u);
  EXPECT_EQ(engine::NotificationCenter::shared().observerCount(O::kNotifyChoosePanel), 1u);
  EXPECT_TRUE(level()->isDogIdleTimerOn());
}

// Four visits are compared because one drawing cannot show that the places change. Within a visit
// no bone may carry two spots of the same kind.
TEST_F(Operation, TheSpotsSitOnDifferentBonesOnEveryVisit) {
  std::set<std::vector<int>> layouts;
  for (int visit = 0; visit < 4; ++visit) {
    ASSERT_NE(start(), nullptr);
    stepSeconds(1.1 + visit);  // another second: another permutation
    std::vector<int> bones;
    std::set<int> bugBones, dirtBones;
    ASSERT_EQ(level()->getBugs().size(), 4u);
    ASSERT_EQ(level()->getDirtPatches().size(), 5u);
    for (const auto& bug : level()->getBugs()) {
      const int k = boneNumberUnder(bug.get(), O::kBugBonePrefix);
      EXPECT_GT(k, 0);
      bugBones.insert(k);
      // The bones are kept in spot order, bugs first and dirt after them, so the list also tells
      // apart visits that use the same bones for different spots.
      bones.push_back(k);
    }
    for (size_t n = 0; n < level()->getDirtPatches().size(); ++n) {
      ZRSprite* dirt = level()->getDirtPatches()[n].get();
      ZRSprite* wet = level()->getWetPatches()[n].get();
      const int k = boneNumberUnder(dirt, O::kDirtBonePrefix);
      EXPECT_GT(k, 0);
      EXPECT_EQ(world(wet), world(dirt)) << "each dirty patch has its wet one under it";
      // Dirt and wet fur are paired by tag as well as by place. Rubbing a dirty patch darkens the
      // wet one with its tag, so a mismatch would darken fur somewhere else.
      EXPECT_EQ(dirt->getTag(), static_cast<int>(n));
      EXPECT_EQ(wet->getTag(), static_cast<int>(n));
      EXPECT_EQ(wet->getOpacity(), 0);
      dirtBones.insert(k);
      bones.push_back(k);
    }
    EXPECT_EQ(bugBones.size(), 4u) << "no bone twice";
    EXPECT_EQ(dirtBones.size(), 5u) << "no bone twice";
    layouts.insert(bones);
  }
  // Only two different layouts among the four are asked for, since a drawing may repeat by chance.
  EXPECT_GT(layouts.size(), 1u);
}

TEST_F(Operation, TheLevelIsRegisteredWithItsBackgroundLoading) {
  PLoader* loader = PLoader::getLoader(kGameOperation);
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->getAsyncLoadSceneSelector());
  EXPECT_TRUE(loader->getAsyncLoadSceneSelector()());
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  // The workers read the files; each frame hands their results to the game thread.
  for (int frame = 0; frame < 600 && cache->getSkeletonDataCount() < 6; ++frame) {
    // Waiting for the workers is not enough by itself: their results reach the cache only when
    // step() runs a frame on the game thread.
    engine::BackgroundWork::waitUntilIdle(std::chrono::seconds(5));
    step();
  }
  const std::string dogFile = GameDataManager::getInstance()->getDogSkeletonFilePath() + ".json";
  // The six are the dog, four props and the injector. They are asked for by name because the count
  // alone would not show which files were loaded.
  for (const std::string& file :
       {dogFile, O::propSkeletonPath(O::kPropBloodletting, ".json"),
        O::propSkeletonPath(O::kPropDynalysor, ".json"),
        O::propSkeletonPath(O::kPropEquipment, ".json"),
        O::propSkeletonPath(O::kPropTransfusion, ".json"), std::string(InjectorJson)})
    EXPECT_NE(cache->getSkeletonData(file), nullptr) << file;
  engine::Scene* scene = loader->getCreateSceneSelector()(nullptr);
  ASSERT_NE(scene, nullptr);
}

// ---------------------------------------------------------------- the blood sample

TEST_F(Operation, TheSyringeDrawsBloodGoesOverTheSlideAndWaitsForThePush) {
  ASSERT_NE(start(), nullptr);
  ZRSkeletonAnimation* syringe = level()->getSyringe();
  // Kept from before the first touch, since the slide's rise is measured from here.
  const engine::Vec2 slideStart = level()->getPlant()->getPosition();
  press(tool(O::kTagBloodLetting));
  EXPECT_LT((level()->getHealGuidePosition() - bone(O::kBoneBloodLetting)).length(), 8.0f)
      << "the arrow will show her leg";
  moveOnto(tool(O::kTagBloodLetting), level()->getBloodAnchor(), {});
  // On her leg the tool gives way to the syringe, which draws blood there.
  EXPECT_FALSE(tool(O::kTagBloodLetting)->isVisible());
  EXPECT_TRUE(syringe->isVisible());
  EXPECT_EQ(syringe->getPlayingAnimationName(O::kTrackLetting), O::kAniLetting);
  EXPECT_EQ(world(syringe), world(level()->getBloodAnchor()) + O::kSyringeFromAnchor);
  EXPECT_TRUE(played("sound/P004_pull.mp3"));
  EXPECT_FALSE(level()->isDogIdleTimerOn());
  release();
  EXPECT_TRUE(level()->isToolBusy(O::kTagBloodLetting)) << "let go, the tool stays where it is";

  // Drawn: the slide comes up, the syringe goes over it and waits, frozen, for the push.
  stepSeconds(1.3 + 1.1);
  EXPECT_EQ(level()->getPlant()->getPosition(), slideStart + engine::Vec2(0.0f, O::kSlideRise));
  EXPECT_EQ(syringe->getPosition(), O::kSyringeOverSlide);
  EXPECT_EQ(syringe->getPlayingAnimationName(O::kTrackPush), O::kAniPush);
  // A time scale of 0 holds the push animation at its start. It moves on only while the player
  // pushes, so the syringe shows how far the push has come.
  EXPECT_EQ(syringe->getTimeScale(), 0.0f);
  EXPECT_TRUE(level()->isPushHintOn());
  // Every 3 s the finger shows the push: down and to the left, three times.
  stepSeconds(3.0);
  ZRSprite* finger = level()->getFingerHint();
  EXPECT_EQ(finger->getOpacity(), 255);
  // Taking away the stroke's starting point leaves how far the finger has travelled, at most 100
  // to the left and 60 down. The finger must already have left its start, so both parts have to be
  // below zero.
  const engine::Vec2 stroked =
      finger->getPosition() - (O::kSyringeOverSlide + O::kPushHintFromSyringe);
  EXPECT_LT(stroked.x, 0.0f);
  EXPECT_GE(stroked.x, -100.0f);
  EXPECT_LT(stroked.y, 0.0f);
  EXPECT_GE(stroked.y, -60.0f);

  // A push that is let go half way freezes the syringe, and the hint comes back 3 s later.
  pushDown(syringe, 0.5);
  // Frozen and not completed together show a push broken off part way: the animation keeps its
  // place and the next push carries on from there.
  EXPECT_EQ(syringe->getTimeScale(), 0.0f);
  EXPECT_FALSE(syringe->isSkeletonAniCompleted(O::kTrackPush));
  EXPECT_EQ(finger->getOpacity(), 0);
  EXPECT_TRUE(played("sound/P004_pullout.mp3"));
  stepSeconds(3.1);
  EXPECT_EQ(finger->getOpacity(), 255);
  // Pushed home: it empties, the eyepiece comes over the slide and the microscope opens.
  pushDown(syringe, 1.0);
  stepSeconds(1.2);
  // The eyepiece is placed relative to the slide's present position, so it is right only once the
  // slide has finished rising.
  EXPECT_EQ(level()->getEye()->getPosition(),
            level()->getPlant()->getPosition() + engine::Vec2(0.0f, O::kEyeAboveSlide));
  ASSERT_NE(bloodCheck(), nullptr);
  EXPECT_FALSE(level()->isPushHintOn());
  // The syringe tool itself is free again, yet touches on tools stay barred. The two are separate
  // states, and only the closing of the check lifts the second.
  EXPECT_FALSE(level()->isToolBusy(O::kTagBloodLetting));
  EXPECT_FALSE(level()->isToolTouchAllowed()) << "one tool at a time, until the check closes";
}

TEST_F(Operation, TheBloodSampleCountsWhenTheCheckClosesOver) {
  ASSERT_NE(start(), nullptr);
  // The end position below is worked out from this one: up by kSlideRise when the blood was drawn,
  // then down by kSlideDrop once the check is over.
  const engine::Vec2 slideStart = level()->getPlant()->getPosition();
  checkBlood();
  EXPECT_EQ(bloodCheck(), nullptr);
  EXPECT_TRUE(record("BloodLetting")->done);
  EXPECT_TRUE(tool(O::kTagBloodLetting)->isVisible());
  EXPECT_FALSE(level()->getSyringe()->isVisible());
  EXPECT_EQ(tool(O::kTagBloodLetting)->getPosition(),
            tool(O::kTagBloodLetting)->getSavedPosition());
  // The slide and the eyepiece go down out of sight.
  EXPECT_EQ(level()->getPlant()->getPosition(),
            slideStart + engine::Vec2(0.0f, O::kSlideRise - O::kSlideDrop));
  EXPECT_TRUE(level()->isToolTouchAllowed());
}

TEST_F(Operation, ACheckClosedEarlyLeavesTheSampleToBeTakenAgainFromTheStart) {
  ASSERT_NE(start(), nullptr);
  const engine::Vec2 slideStart = level()->getPlant()->getPosition();
  drawBlood();
  pushBlood();
  ASSERT_NE(bloodCheck(), nullptr);
  keyPress(engine::KeyCode::Back);
  stepSeconds(1.0);
  EXPECT_EQ(bloodCheck(), nullptr);
  EXPECT_FALSE(record("BloodLetting")->done);
  // Nothing was counted for the early close, so the one count left can still be used by the second
  // sample.
  EXPECT_EQ(record("BloodLetting")->remaining, 1);
  EXPECT_TRUE(isRunning()) << "the back key closed the microscope, not the level";
  EXPECT_TRUE(tool(O::kTagBloodLetting)->isVisible());

  // The second sample plays as the first did (the syringe was left frozen and empty), and the
  // slide comes up to the same place.
  drawBlood();
  EXPECT_EQ(level()->getSyringe()->getPlayingAnimationName(O::kTrackPush), O::kAniPush);
  // Measured from the first start, so the rises must not add up: a second rise begun from the
  // raised slide would end at twice kSlideRise.
  EXPECT_EQ(level()->getPlant()->getPosition(), slideStart + engine::Vec2(0.0f, O::kSlideRise));
  pushBlood();
  ASSERT_NE(bloodCheck(), nullptr);
  findAllCells();
  stepSeconds(0.5);
  tapCloseButton();
  EXPECT_TRUE(record("BloodLetting")->done);
}

// ---------------------------------------------------------------- the transfusion

TEST_F(Operation, TheTransfusionRunsInOnceWhileTheToolIsHeldThere) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* bag = tool(O::kTagTransfusion);
  ZRSkeletonAnimation* set = level()->getTransfusionSet();
  press(bag);
  EXPECT_EQ(bag->getSpriteFileName(), O::kTransfusionInHandFile);
  // 60 points away lies just outside the reach of 50, and the next move, with no offset, lies
  // inside it. The pair pins down the distance at which the transfusion starts.
  moveOnto(bag, level()->getTransfusionAnchor(), {0.0f, 60.0f});
  EXPECT_FALSE(set->isVisible()) << "not yet within 50 of her";
  moveOnto(bag, level()->getTransfusionAnchor(), {});
  EXPECT_TRUE(set->isVisible());
  EXPECT_EQ(set->getPlayingAnimationName(0), O::kAniTransfusion);
  EXPECT_TRUE(played("sound/P004_Transfusion.mp3"));
  // The tool stays put while the blood runs in, even when the finger goes on.
  const engine::Vec2 held = world(bag);
  // The finger moves on by 30 points without the bag following. From the start of the transfusion
  // until it has run through, neither moving nor letting go may shift the tool.
  nudge({30.0f, 0.0f});
  EXPECT_EQ(world(bag), held);
  release();
  EXPECT_EQ(world(bag), held) << "let go, it waits for the bag to empty";
  stepSeconds(3.7);
  EXPECT_EQ(bag->getSpriteFileName(), O::kTransfusionFile);
  EXPECT_EQ(set->getPositionX(), -200.0f) << "the emptied set goes off to the left";
  EXPECT_TRUE(record("Transfusion")->done);
  // The nudge and the release both came after the start, and neither may have set the transfusion
  // going a second time.
  EXPECT_EQ(timesPlayed("sound/P004_Transfusion.mp3"), 1);
}

TEST_F(Operation, TheTransfusionToolPutBackUnusedShowsTheBagAgain) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* bag = tool(O::kTagTransfusion);
  // No target node is given, only a point away from the dog, so the tool is let go without having
  // been used and must change back to its resting picture.
  dragOnto(bag, nullptr, {600.0f, 600.0f}, 0.5);
  EXPECT_EQ(bag->getSpriteFileName(), O::kTransfusionFile);
  EXPECT_FALSE(record("Transfusion")->done);
  EXPECT_TRUE(level()->isToolTouchAllowed());
}

// ---------------------------------------------------------------- the sponge and the towel

TEST_F(Operation, APatchTakes44MovesOfTheSpongeAndDarkensItsWetFur) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* sponge = tool(O::kTagSponge);
  ZRSprite* dirt = level()->getDirtPatches().front().get();
  ZRSprite* wet = level()->getWetPatches().front().get();
  press(sponge);
  moveOnto(sponge, dirt, {});
  // Bringing the sponge over may already have rubbed the patch, so those moves are worked out from
  // the opacity lost. If the dirt stands at 245, that is 10 / 5 = 2 moves, and the wet patch must
  // stand at 10.
  int moves = (255 - dirt->getOpacity()) / O::kRubStep;
  EXPECT_EQ(255 - wet->getOpacity(), 255 - moves * O::kRubStep)
      << "each move over the dirt darkens the wet patch with its tag";
  // The limit of 100 ends the loop if the patch never goes; the count checked below then fails.
  while (dirt->isVisible() && moves < 100) {
    // The nudges alternate by 8 points to the right and left, so the sponge keeps moving without
    // wandering off the patch.
    nudge({moves % 2 == 0 ? 8.0f : -8.0f, 0.0f});
    ++moves;
  }
  // After 43 moves the dirt stands at 255 - 215 = 40 and is still there; the 44th takes it to 35
  // and it disappears. The wet patch has gained 44 times 5 by then, which gives the 220 below.
  EXPECT_EQ(moves, 44) << "255 down to 39 in steps of 5";
  EXPECT_EQ(wet->getOpacity(), 220) << "at 220 it is not yet shown fully";
  EXPECT_TRUE(played("sound/P006_soap.mp3"));
  release();
  EXPECT_GE(level()->getCleanedCount(), 1);
}

TEST_F(Operation, TheTowelComesUpOnceHerFurIsCleanAndOnlyItIsTakenUntilSheIsDry) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* sponge = tool(O::kTagSponge);
  ZRSprite* towel = tool(O::kTagTowel);
  const float towelStart = world(towel).y;
  press(sponge);
  for (const engine::RefPtr<ZRSprite>& dirt : level()->getDirtPatches()) {
    moveOnto(sponge, dirt.get(), {});
    // Fifty rubs are more than the 44 moves a patch needs, so each is cleared before the sponge
    // goes to the next.
    rub(50);
  }
  // The change to the towel comes with the last clean patch, while the sponge is still in the
  // hand. From then on the sponge can no longer be picked up.
  EXPECT_TRUE(level()->isTowelPhase());
  EXPECT_FALSE(sponge->isClickAble());
  release();
  stepSeconds(0.6);
  EXPECT_EQ(world(towel).y, towelStart + O::kTowelRise);
  EXPECT_EQ(sponge->getPosition(), sponge->getSavedPosition()) << "the sponge is back";
  // Until she is dry only the towel is taken; it shakes when it is left alone.
  press(tool(O::kTagIngector));
  release();
  EXPECT_FALSE(level()->isToolBusy(O::kTagIngector));
  EXPECT_EQ(tool(O::kTagIngector)->getLocalZOrder(), 2) << "refused";
  stepSeconds(2.1);
  // A running action is how the shaking shows from outside, since the towel has come to rest by
  // now.
  EXPECT_GT(towel->getNumberOfRunningActions(), 0u);
  press(towel);
  EXPECT_NE(level()->getHealGuidePosition(), engine::Vec2()) << "the arrow shows a patch";
  for (const engine::RefPtr<ZRSprite>& wet : level()->getWetPatches()) {
    moveOnto(towel, wet.get(), {});
    rub(50);
  }
  EXPECT_TRUE(played("sound/P005_wipe.mp3"));
  // The phase ends with the last dry patch, before the towel is let go. The record is looked at
  // only after the release and a second's wait.
  EXPECT_FALSE(level()->isTowelPhase());
  EXPECT_EQ(level()->getDriedCount(), 5);
  release();
  stepSeconds(1.0);
  EXPECT_TRUE(record("Sponge")->done);
  // The towel is out of the node tree but its raw pointer is still read here, so the level must
  // keep a reference to it after taking it off the screen.
  EXPECT_EQ(towel->getParent(), nullptr) << "the towel has gone";
  EXPECT_TRUE(level()->isToolTouchAllowed());
}

// ---------------------------------------------------------------- the disinfectant

TEST_F(Operation, TheSprayClearsTheBugSpotsAndCountsOnceHoweverLongItGoesOn) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* spray = tool(O::kTagDisinfectant);
  ZRSkeletonAnimation* sprayer = level()->getSprayer();
  press(spray);
  // The tool is made transparent, not invisible, and goes on being dragged under the finger while
  // the sprayer is what the player sees.
  EXPECT_EQ(spray->getOpacity(), 0) << "the sprayer shows in its place";
  EXPECT_TRUE(sprayer->isVisible());
  EXPECT_EQ(sprayer->getLocalZOrder(), O::kZOrderSprayer);
  const auto& bugs = level()->getBugs();
  moveOnto(spray, bugs[0].get(), {});
  EXPECT_TRUE(level()->isSpraying());
  EXPECT_TRUE(played("sound/General_atomizing.mp3"));
  EXPECT_EQ(sprayer->getPlayingAnimationName(0), O::kAniSpray);
  EXPECT_FALSE(bugs[0]->isVisible());
  // Out of her reach the spray stops; back over her it sprays again.
  moveTo(spray, {1000.0f, 700.0f});
  // The point lies outside the spray's box, so the spray must stop although the tool is still
  // held.
  EXPECT_FALSE(level()->getSprayParticle()->isVisible());
  EXPECT_FALSE(level()->isSpraying());
  moveOnto(spray, bugs[1].get(), {});
  EXPECT_TRUE(level()->isSpraying());
  // Being visible is not enough: a particle system that was stopped has to be started again before
  // it gives off new particles.
  EXPECT_TRUE(level()->getSprayParticle()->isActive());
  moveOnto(spray, bugs[2].get(), {});
  moveOnto(spray, bugs[3].get(), {});
  EXPECT_EQ(level()->getSprayedCount(), 4);
  // Spraying on after the last spot counts nothing more.
  rub(20);
  // The count must stay at zero and not go below it, though the finger kept moving over the dog
  // after the fourth spot.
  EXPECT_EQ(record("Disinfectant")->remaining, 0);
  EXPECT_FALSE(sprayer->isVisible());
  release();
  stepSeconds(1.0);
  EXPECT_TRUE(record("Disinfectant")->done);
  EXPECT_EQ(level()->getFinishedSteps(), 1);
  EXPECT_EQ(spray->getOpacity(), 255);
  // The spray's sound must have ended with the treatment; left running, it would go on over the
  // rest of the level.
  EXPECT_FALSE(Common::sound.isPlaying(O::kSoundSpray));
}

// ---------------------------------------------------------------- the injection

TEST_F(Operation, TheInjectionIsPushedInAndEndsWithItsOwnSoundPlayedOnce) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* injection = tool(O::kTagIngector);
  ZRSkeletonAnimation* injector = level()->getInjector();
  press(injection);
  moveTo(injection, bone(O::kBoneInjection));
  // Reaching the bone is enough: the tool gives way to the injector while the finger is still
  // down, frozen at the start of its push as the syringe is.
  EXPECT_FALSE(injection->isVisible());
  EXPECT_TRUE(injector->isVisible());
  EXPECT_EQ(injector->getPlayingAnimationName(O::kTrackInjectionPush), O::kAniInjectionPush);
  EXPECT_EQ(injector->getTimeScale(), 0.0f);
  EXPECT_EQ(dog()->getPlayingAnimationName(0), O::kAniUnhappy);
  release();
  stepSeconds(3.1);
  EXPECT_EQ(level()->getFingerHint()->getOpacity(), 255) << "the hint shows the push";
  // Let go half way, it freezes.
  pushDown(injector, 0.5);
  EXPECT_EQ(injector->getTimeScale(), 0.0f);
  EXPECT_TRUE(played("sound/P005_injector.mp3"));
  // This push carries on from the half already done and is long enough to reach the end of the
  // animation.
  pushDown(injector, 1.3);
  stepSeconds(1.0);
  EXPECT_FALSE(injector->isVisible());
  EXPECT_TRUE(injection->isVisible());
  EXPECT_EQ(dog()->getPlayingAnimationName(0), O::kAniIdle);
  stepSeconds(0.5);
  EXPECT_TRUE(record("Ingector")->done);
  // The table's injection sound, once and not looping.
  int starts = 0;
  // The whole play history is searched, not only the latest sound, so a second start anywhere in
  // the treatment would be counted.
  for (const auto& sound : audio().history()) {
    if (sound.file != "sound/P004_Inject.mp3") continue;
    ++starts;
    EXPECT_FALSE(sound.loop);
  }
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(logContains("P004:Injector"));
}

// ---------------------------------------------------------------- the equipment

TEST_F(Operation, TheRepairedEquipmentGetsTheChosenPanel) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* screwdriver = tool(O::kTagScrewdriver);
  press(screwdriver);
  // 30 points off the panel is outside the reach of 20, so nothing may open yet; the next move,
  // with no offset, opens the dialog.
  moveOnto(screwdriver, level()->getPanel(), {30.0f, 0.0f});
  EXPECT_EQ(repairDialog(), nullptr) << "not yet within 20 of the panel";
  moveOnto(screwdriver, level()->getPanel(), {});
  ASSERT_NE(repairDialog(), nullptr);
  EXPECT_EQ(repairDialog()->getTag(), p004_operation::kDialogTag);
  EXPECT_FALSE(screwdriver->isVisible());
  release();
  // The dialog needs this time to come in before its screws can be worked.
  stepSeconds(1.8);
  unscrewAll();
  placeGears();
  joinWires();
  // The wait is chosen to fall between two events: the repair dialog has closed and the display
  // works, but the panel choice has not opened yet. Another 0.6 seconds brings it.
  stepSeconds(2.7);
  EXPECT_EQ(repairDialog(), nullptr);
  EXPECT_EQ(level()->getEquipment()->getPlayingAnimationName(0), O::kAniDisplayWorking);
  EXPECT_EQ(panelChoice(), nullptr) << "a second later";
  stepSeconds(0.6);
  ASSERT_NE(panelChoice(), nullptr);
  // The repair alone does not finish the treatment; the record is closed by the choice of a panel.
  EXPECT_FALSE(record("Screwdriver")->done);
  choosePanel(3);
  // The chosen panel is stored with 100 added, so panel 3 gives 103, while 0 stands for no choice,
  // as the test of a cancelled choice expects.
  EXPECT_EQ(GameDataManager::getInstance()->getPanelNum(), 103);
  EXPECT_EQ(level()->getPanel()->getSpriteFileName(), "game/P004/panel/panel3.png");
  EXPECT_TRUE(played("sound/P004_MetalPanel.mp3"));
  EXPECT_TRUE(screwdriver->isVisible());
  stepSeconds(0.5);
  EXPECT_TRUE(record("Screwdriver")->done);
}

TEST_F(Operation, ARepairOrAPanelChoiceCalledOffOnlyGivesTheScrewdriverBack) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* screwdriver = tool(O::kTagScrewdriver);
  openRepair();
  keyPress(engine::KeyCode::Back);
  stepSeconds(1.5);
  EXPECT_EQ(repairDialog(), nullptr);
  EXPECT_EQ(panelChoice(), nullptr);
  EXPECT_TRUE(screwdriver->isVisible()) << "in sight, to be tried again";
  // A repair called off changes nothing on the equipment, so the next try starts with the broken
  // display again.
  EXPECT_EQ(level()->getEquipment()->getPlayingAnimationName(0), O::kAniDisplayBroken);
  EXPECT_TRUE(level()->isToolTouchAllowed());
  // Repaired, the panel choice closed with the back key chooses nothing.
  repair();
  stepSeconds(1.0);
  ASSERT_NE(panelChoice(), nullptr);
  keyPress(engine::KeyCode::Back);
  stepSeconds(1.0);
  // Closing the choice must leave the stored number at 0; otherwise the level would take the
  // closing for a chosen panel and count the treatment.
  EXPECT_EQ(GameDataManager::getInstance()->getPanelNum(), 0);
  EXPECT_EQ(level()->getPanel()->getSpriteFileName(), "game/P004/panel.png");
  EXPECT_FALSE(record("Screwdriver")->done);
  EXPECT_TRUE(screwdriver->isVisible());
  EXPECT_TRUE(isRunning());
}

// ---------------------------------------------------------------- the stage

TEST_F(Operation, TheDialogsNoticesAreHeardOnlyWhileTheLevelIsOnTheStage) {
  ASSERT_NE(start(), nullptr);
  // The reference keeps the level alive after its scene is replaced. Without it the level could be
  // destroyed with the scene, and there would be nothing left to check.
  engine::RefPtr<P004_Operation> held = level();
  const engine::Vec2 slide = held->getPlant()->getPosition();
  director()->replaceScene(engine::Scene::create());
  stepFrames(2);
  // The level still exists at this point, so the observers must have been removed when it left the
  // stage, not when it was destroyed.
  EXPECT_EQ(engine::NotificationCenter::shared().observerCount(O::kNotifyBloodCheckOver), 0u);
  EXPECT_EQ(engine::NotificationCenter::shared().observerCount(O::kNotifyChoosePanel), 0u);
  // The shared data is set as the dialogs would leave it before their notices go out, so a level
  // that still listened would act on it and show in the checks below.
  GameDataManager::getInstance()->setIsBloodCheckOver(true);
  GameDataManager::getInstance()->setPanelNum(101);
  engine::NotificationCenter::shared().postNotification(O::kNotifyBloodCheckOver);
  engine::NotificationCenter::shared().postNotification(O::kNotifyChoosePanel);
  step();
  EXPECT_EQ(held->getPlant()->getPosition(), slide);
  for (const MedicalRecord& r : held->getMedicalRecords())
    EXPECT_EQ(r.remaining, 1) << r.name;
}

TEST_F(Operation, TheDogIdlesAndAnswersATap) {
  ASSERT_NE(start(), nullptr);
  stepSeconds(6.1);
  EXPECT_EQ(dog()->getPlayingAnimationName(O::kTrackIdleSpecial), O::kAniIdleSpecial);
  // Gives the special idle movement time to run out before the tap. The tap's answer plays on a
  // track of its own.
  stepSeconds(3.0);
  // The dog's position is at her base, so the tap is raised by 150 points to land on her body.
  tap(world(dog()) + engine::Vec2(0.0f, 150.0f));
  step();
  EXPECT_EQ(dog()->getPlayingAnimationName(O::kTrackTapped), O::kAniTapped);
  stepSeconds(2.0);
  EXPECT_EQ(dog()->getPlayingAnimationName(0), O::kAniIdle) << "back to idling";
}

// ---------------------------------------------------------------- the whole level

TEST_F(Operation, EveryTreatmentInTheToolbarsOrderFinishesTheLevel) {
  ASSERT_NE(start(), nullptr);
  GameDataManager* data = GameDataManager::getInstance();
  operateAll();
  for (const MedicalRecord& r : level()->getMedicalRecords()) {
    EXPECT_TRUE(r.done) << r.name;
    EXPECT_TRUE(level()->getSceneJson()->getSubSprite("tick_" + r.name)->isVisible()) << r.name;
  }
  EXPECT_EQ(level()->getFinishedSteps(), 6);
  // The result card comes a little after the last treatment, so hearts and card are looked for
  // only after this wait.
  stepSeconds(1.5);
  EXPECT_EQ(data->getHeartNum(), 2);
  EXPECT_TRUE(data->getIsShowMedalAni());
  EXPECT_NE(resultCard(), nullptr);
  const std::vector<int> levels = data->getCurrentDogLevelVec();
  // The size is asserted first because the next line reads index 4, the dog's fifth level, and a
  // shorter list would be read past its end.
  ASSERT_GT(levels.size(), 4u);
  EXPECT_EQ(levels[4], 1) << "the pre-bearing level is open";
}

TEST_F(Operation, TheTreatmentsMayBeDoneInAnotherOrder) {
  ASSERT_NE(start(), nullptr);
  // The toolbar's order reversed, beginning with the repair and ending with the blood sample, so
  // no treatment may rely on an earlier one having been done.
  repairAndChoosePanel(9);
  inject();
  disinfect();
  washAndDry();
  transfuse();
  checkBlood();
  stepSeconds(2.5);
  EXPECT_EQ(level()->getFinishedSteps(), 6);
  EXPECT_NE(resultCard(), nullptr);
  // The panel chosen at the very start must still be in place after five more treatments.
  EXPECT_EQ(level()->getPanel()->getSpriteFileName(), "game/P004/panel/panel9.png");
}

}  // namespace

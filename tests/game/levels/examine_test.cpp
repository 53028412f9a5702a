// The examination level headless: its building and registry entry, each instrument by touch with
// its screen and read-out, the gel before the ultrasound (which counts once), the vitamins before
// the blood pressure (whose sounds are throttled under keys of their own), the dog's own life,
// and the whole level to its result card and the dog's next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "app/p_loader.h"
#include "engine/base/background_work.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/examine_fixture.h"

namespace {

using game_testing::ExamineTest;
using E = P002_Examine;

class Examine : public ExamineTest {
 public:
  /// Start times (seconds) of a sound file since SetUp.
  std::vector<double> startsOf(const std::string& file) {
    std::vector<double> starts;
    for (const auto& record : audio().history())
      if (record.file == file) starts.push_back(record.startSeconds);
    return starts;
  }
  bool isPlaying(const std::string& file) {
    for (const auto& record : audio().history())
      if (record.file == file && record.endSeconds < 0.0) return true;
    return false;
  }
  /// The first-tool hand shows, pointing at `node` from its left.
  bool handPointsAt(engine::Node* node) {
    ZRSprite* hand = level()->getFirstToolHand();
    if (hand == nullptr || !hand->isVisible()) return false;
    const engine::Vec2 expected{world(node).x - node->getContentSize().width, world(node).y};
    return (world(hand) - expected).length() < 2.0f;
  }
  /// Slot alpha 0-255 of the dog.
  int slotOpacity(const char* slot) { return dog()->getSlotOpacity(slot); }
};

// ---------------------------------------------------------------- building

TEST_F(Examine, TheClinicIsBuiltWithSixInstrumentsAndTheirRecords) {
  ASSERT_NE(start(), nullptr);
  // Six records in the toolbar's order, one application each but three pills, none done.
  const std::vector<std::pair<std::string, int>> expected = {
      {"Vitamin", 3}, {"Thermo", 1}, {"Counplant", 1}, {"Ultrasonic", 1}, {"ECG", 1}, {"SYN", 1}};
  ASSERT_EQ(level()->getMedicalRecords().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const MedicalRecord& r = level()->getMedicalRecords()[i];
    EXPECT_EQ(r.name, expected[i].first);
    EXPECT_EQ(r.remaining, expected[i].second);
    EXPECT_EQ(r.state, MedicalRecord::kNotHealed);
    // The tool of tag i carries its record's name, and the idle prompt knows it (the probe
    // only once the gel is on).
    ZRSprite* t = tool(static_cast<int>(i));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getTag(), static_cast<int>(i));
    EXPECT_EQ(t->getUserString(), r.name);
    const GuideRecord& guide = level()->getGuideRecords()[i];
    EXPECT_EQ(guide.name, r.name);
    EXPECT_EQ(guide.shakeEnabled, i != E::kTagUltrasonic) << r.name;
    // Its tick waits hidden in the layout.
    ZRSprite* tick = level()->getSceneJson()->getSubSprite("tick_" + r.name);
    ASSERT_NE(tick, nullptr) << r.name;
    EXPECT_FALSE(tick->isVisible());
  }
  EXPECT_EQ(level()->getHealCount(), 0) << "the level base counts the records";

  // The toolbar at the right edge, a little below the middle, anchored at its centre.
  ZRLayer* toolbar = level()->getToolbar();
  ASSERT_NE(toolbar, nullptr);
  const engine::Vec2 origin = level()->getVisibleOrigin();
  const engine::Size visible = level()->getVisibleSize();
  EXPECT_FALSE(toolbar->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(toolbar->getPosition(), (engine::Vec2{origin.x + visible.width - 150.0f,
                                                  origin.y + visible.height * 0.5f - 45.0f}));
  EXPECT_EQ(toolbar->getSavedPosition(), toolbar->getPosition());

  // Hidden helpers and invisible targets.
  EXPECT_FALSE(level()->getVitaminBg()->isVisible());
  for (int tag : {E::kTagUltrasonic, E::kTagElectrocardiogram, E::kTagSphygmomanometer})
    EXPECT_FALSE(level()->getInHandSprite(tag)->isVisible()) << tag;
  for (ZRSprite* target : {level()->getCoating(), level()->getMouth(), level()->getBody(),
                           level()->getElectroAnchor()})
    EXPECT_EQ(target->getOpacity(), 0);
  EXPECT_EQ(level()->getElectroAnchor()->getParent(), level()->getSceneJson());

  // The dog in her place, idling in her pregnant skin, her gel and cuff not shown; the mouth,
  // the gel spot and the pads' anchor on her bones.
  ASSERT_NE(dog(), nullptr);
  EXPECT_EQ(level()->getSceneJson()->getSubNode(E::kNodeDogPlace), dog());
  EXPECT_EQ(dog()->getPlayingAnimationName(0), E::kAniIdle);
  EXPECT_TRUE(dog()->isAnimationLoop(0));
  EXPECT_EQ(slotOpacity(E::kSlotCouplant), 0);
  EXPECT_EQ(slotOpacity(E::kSlotSphygmomanometer), 0);
  EXPECT_EQ(dog()->getBindNodeCount(), 3u);
  const std::pair<engine::Node*, const char*> bound[] = {
      {level()->getMouth(), E::kBoneMouth},
      {level()->getCoating(), E::kBoneCouplant},
      {level()->getElectroAnchor(), E::kBoneElectro}};
  for (const auto& [node, boneName] : bound)
    EXPECT_LT((world(node) - bone(boneName)).length(), 0.5f) << boneName;

  // The screens wait at nothing's size where "img_body" is; the bottle waits hidden.
  for (ZRSkeletonAnimation* screen :
       {level()->getElectrocardiogram(), level()->getSphygmomanometer(),
        level()->getUltrasoundWindow()}) {
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getScale(), 0.0f);
    EXPECT_EQ(screen->getPosition(), level()->getBody()->getPosition());
    EXPECT_EQ(screen->getParent(), level()->getSceneJson());
  }
  ASSERT_NE(level()->getCouplantBottle(), nullptr);
  EXPECT_FALSE(level()->getCouplantBottle()->isVisible());
  EXPECT_TRUE(level()->isToolTouchAllowed());
  EXPECT_TRUE(level()->isDogIdleTimerOn());
}

TEST_F(Examine, TheRegistryBuildsTheLevelAndLoadsItsSkeletonsAhead) {
  PLoader* loader = PLoader::getLoader(kGameExamine);
  ASSERT_NE(loader, nullptr);
  engine::RefPtr<engine::Scene> scene = loader->getCreateSceneSelector()(nullptr);
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(dynamic_cast<P002_Examine*>(scene->getChildren().front().get()), nullptr);
  EXPECT_EQ(Common::getGameName(kGameExamine), "Examine");

  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  cache->removeAllSkeletonData();
  ASSERT_TRUE(loader->getAsyncLoadSceneSelector());
  EXPECT_TRUE(loader->getAsyncLoadSceneSelector()());
  std::vector<std::string> files = {GameDataManager::getDogSkeletonFilePath(kDogName) + ".json"};
  for (const char* prop :
       {E::kPropElectrocardiogram, E::kPropSphygmomanometer, E::kPropCouplantOpen, E::kPropBwindow})
    files.push_back(GameDataManager::getP002PropsSkeletonPath(prop, ".json"));
  auto allCached = [&] {
    return std::all_of(files.begin(), files.end(), [cache](const std::string& f) {
      return cache->getSkeletonData(f) != nullptr;
    });
  };
  // The workers read the files; each frame hands their results to the game thread.
  for (int frame = 0; frame < 600 && !allCached(); ++frame) {
    engine::BackgroundWork::waitUntilIdle(std::chrono::seconds(5));
    step();
  }
  for (const std::string& f : files)
    EXPECT_NE(cache->getSkeletonData(f), nullptr) << f;
}

// ---------------------------------------------------------------- the vitamins

TEST_F(Examine, ThreeVitaminsAreFedOneAtATime) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* vitamin = tool(E::kTagVitamin);
  const engine::Vec2 rest = vitamin->getPosition();

  // Picked up, the bottle stays in the toolbar and a pill is carried; the arrow waits at her
  // mouth.
  press(vitamin);
  EXPECT_TRUE(level()->getVitaminBg()->isVisible());
  EXPECT_EQ(vitamin->getSpriteFileName(), E::kVitaminPillFile);
  EXPECT_EQ(vitamin->getLocalZOrder(), E::kZOrderToolInHand);
  EXPECT_LT((level()->getHealGuidePosition() - bone(E::kBoneMouth)).length(), 1.0f);
  EXPECT_FALSE(level()->isToolTouchAllowed());
  // A pill let go short of the mouth goes back and counts nothing.
  moveTo(vitamin, world(level()->getMouth()) + engine::Vec2{150.0f, 0.0f});
  release();
  stepSeconds(0.5);
  EXPECT_EQ(record("Vitamin")->remaining, 3);
  EXPECT_EQ(vitamin->getPosition(), rest);
  EXPECT_FALSE(level()->getVitaminBg()->isVisible());
  EXPECT_TRUE(level()->isToolTouchAllowed());

  for (int dose = 1; dose <= E::kVitaminDoses; ++dose) {
    SCOPED_TRACE(dose);
    press(vitamin);
    moveOnto(vitamin, level()->getMouth(), {});
    // In her mouth: the pill is gone and she swallows on track 2.
    EXPECT_FALSE(vitamin->isVisible());
    EXPECT_TRUE(level()->isToolBusy(E::kTagVitamin));
    EXPECT_EQ(dog()->getPlayingAnimationName(E::kTrackSwallow), E::kAniSwallow);
    EXPECT_FALSE(level()->isDogIdleTimerOn());
    release();
    stepSeconds(2.0);
    // Swallowed: one dose less, and the open bottle is back in its place for the next one.
    EXPECT_EQ(record("Vitamin")->remaining, E::kVitaminDoses - dose);
    EXPECT_TRUE(vitamin->isVisible());
    EXPECT_EQ(vitamin->getSpriteFileName(), E::kVitaminBottleOpenFile);
    EXPECT_EQ(vitamin->getPosition(), rest);
    EXPECT_FALSE(level()->getVitaminBg()->isVisible());
    EXPECT_FALSE(level()->isToolBusy(E::kTagVitamin));
    EXPECT_TRUE(level()->isToolTouchAllowed());
    EXPECT_EQ(record("Vitamin")->done, dose == E::kVitaminDoses);
  }
  EXPECT_EQ(timesPlayed("sound/General_dog_eat.mp3"), 3);
  EXPECT_TRUE(level()->getSceneJson()->getSubSprite("tick_Vitamin")->isVisible());
  EXPECT_EQ(level()->getFinishedSteps(), 1);
}

// ---------------------------------------------------------------- the thermometer

TEST_F(Examine, TheThermometerCountsWhenItsReadOutIsClosedAfterTheAllClear) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* thermometer = tool(E::kTagThermometer);
  press(thermometer);
  moveOnto(thermometer, level()->getMouth(), {});
  release();

  // In her mouth, held by her bone instead of the mouth target; the read-out is up.
  P002_Examine_thermo* readOut = level()->getThermoDialog();
  ASSERT_NE(readOut, nullptr);
  EXPECT_EQ(readOut->getParent(), director()->getRunningScene());
  EXPECT_EQ(readOut->getLocalZOrder(), P002_Examine_thermo::kZOrder);
  EXPECT_EQ(readOut->getTag(), P002_Examine_thermo::kTag);
  EXPECT_EQ(dog()->getPlayingAnimationName(E::kTrackThermometer), E::kAniThermometer);
  EXPECT_TRUE(level()->isToolBusy(E::kTagThermometer));
  EXPECT_FALSE(readOut->getLayout()->getSubNode(P002_Examine_thermo::kNodeClose)->isVisible());

  // The dashes run one after the other while it measures.
  std::vector<int> lit;
  for (int i = 0; i < 4; ++i) {
    lit.push_back(readOut->getLitDash());
    stepSeconds(0.5);
  }
  EXPECT_EQ(lit, (std::vector<int>{1, 2, 3, 1}));
  stepSeconds(0.3);
  EXPECT_LT((world(thermometer) - bone(E::kBoneMouth)).length(), 1.0f);

  // Neither a tap outside nor the back key closes it in its first five seconds.
  tap({80.0f, 80.0f});
  stepSeconds(0.2);
  EXPECT_TRUE(readOut->isShowing());
  EXPECT_EQ(readOut->getBackKeyNode(), nullptr);

  // At three seconds the temperature, at five the blinking all-clear with its beeping.
  stepSeconds(1.0);
  EXPECT_EQ(readOut->getLitDash(), 0);
  EXPECT_GE(readOut->getTemperature(), 100);
  EXPECT_LE(readOut->getTemperature(), 102);
  auto* number = readOut->getLayout()->getSubSprite(P002_Examine_thermo::kNodeNumber);
  EXPECT_EQ(number->getSpriteFileName(),
            "game/P002/" + std::to_string(readOut->getTemperature()) + "F.png");
  EXPECT_EQ(number->getOpacity(), 255);
  EXPECT_FALSE(readOut->isSafeShown());
  stepSeconds(2.1);
  EXPECT_TRUE(readOut->isSafeShown());
  EXPECT_EQ(number->getSpriteFileName(), P002_Examine_thermo::kSafeFile);
  EXPECT_TRUE(isPlaying("sound/P002_thermometer.mp3"));
  stepSeconds(0.5);
  EXPECT_LT(number->getOpacity(), 255) << "the all-clear blinks";
  EXPECT_EQ(record("Thermo")->remaining, 1);

  // Now a tap outside closes it: the thermometer leaves her mouth, goes home and counts.
  tapOutsideReadOut();
  EXPECT_EQ(level()->getThermoDialog(), nullptr);
  EXPECT_FALSE(isPlaying("sound/P002_thermometer.mp3"));
  EXPECT_TRUE(record("Thermo")->done);
  EXPECT_EQ(thermometer->getPosition(), thermometer->getSavedPosition());
  EXPECT_EQ(dog()->getBindNodeCount(), 3u);
  EXPECT_LT((world(level()->getMouth()) - bone(E::kBoneMouth)).length(), 0.5f);
  EXPECT_FALSE(level()->isToolBusy(E::kTagThermometer));
  EXPECT_TRUE(level()->isToolTouchAllowed());
}

// ---------------------------------------------------------------- the gel and the ultrasound

TEST_F(Examine, TheProbeWaitsForTheGelWhichGoesOnOnce) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* probe = tool(E::kTagUltrasonic);
  ZRSprite* gel = tool(E::kTagCouplant);
  const engine::Vec2 probeRest = probe->getPosition();

  // Before the gel the probe is refused, and the gel is shown instead.
  press(probe);
  moveOnto(probe, level()->getCoating(), -E::kProbeFromTool);
  EXPECT_EQ(probe->getPosition(), probeRest);
  EXPECT_TRUE(probe->isVisible());
  EXPECT_FALSE(level()->getInHandSprite(E::kTagUltrasonic)->isVisible());
  EXPECT_TRUE(level()->isToolTouchAllowed());
  EXPECT_TRUE(handPointsAt(gel));
  release();
  stepSeconds(2.5);
  EXPECT_EQ(level()->getUltrasoundWindow()->getScale(), 0.0f);

  // The gel: the tube hides and the bottle follows the finger, opening; over the gel spot it
  // squeezes and the gel shows on her belly over two seconds.
  ZRSkeletonAnimation* bottle = level()->getCouplantBottle();
  press(gel);
  EXPECT_FALSE(gel->isVisible());
  EXPECT_TRUE(bottle->isVisible());
  EXPECT_EQ(bottle->getTimeScale(), E::kBottleTimeScale);
  EXPECT_EQ(bottle->getPlayingAnimationName(0), E::kAniBottleOpen);
  moveOnto(gel, level()->getCoating(), {});
  EXPECT_EQ(bottle->getPlayingAnimationName(E::kTrackBottleSqueeze), E::kAniBottleSqueeze);
  EXPECT_TRUE(played("sound/P002_bottle.mp3"));
  release();
  stepSeconds(1.0);
  EXPECT_GT(slotOpacity(E::kSlotCouplant), 60);
  EXPECT_LT(slotOpacity(E::kSlotCouplant), 200);
  EXPECT_LT((world(bottle) - world(level()->getCoating()) - E::kBottleFromCoating).length(), 1.0f);
  stepSeconds(2.0);
  EXPECT_EQ(slotOpacity(E::kSlotCouplant), 255);
  EXPECT_TRUE(record("Counplant")->done);
  // The cap is back on, the bottle gone, the tube back in the toolbar, and it stays there.
  EXPECT_FALSE(bottle->isVisible());
  EXPECT_TRUE(gel->isVisible());
  EXPECT_EQ(gel->getSpriteFileName(), E::kCouplantFile);
  EXPECT_TRUE(level()->getGuideRecords()[E::kTagUltrasonic].shakeEnabled);
  const engine::Vec2 gelRest = gel->getPosition();
  press(gel);
  moveOnto(gel, level()->getCoating(), {});
  release();
  stepSeconds(1.0);
  EXPECT_EQ(gel->getPosition(), gelRest);
  EXPECT_TRUE(gel->isVisible());
  EXPECT_FALSE(bottle->isVisible());
  EXPECT_EQ(level()->getFinishedSteps(), 1);
}

TEST_F(Examine, TheUltrasoundShowsThePuppiesAndCountsOnceHoweverOftenTheProbePassesAgain) {
  ASSERT_NE(start(), nullptr);
  applyGel();
  ZRSprite* probe = tool(E::kTagUltrasonic);
  ZRSprite* inHand = level()->getInHandSprite(E::kTagUltrasonic);
  ZRSkeletonAnimation* window = level()->getUltrasoundWindow();

  // The probe in hand shows above the finger; on the gel the window grows and scans.
  press(probe);
  EXPECT_FALSE(probe->isVisible());
  EXPECT_TRUE(inHand->isVisible());
  EXPECT_LT((world(inHand) - world(probe) - E::kProbeFromTool).length(), 1.0f);
  moveOnto(probe, level()->getCoating(), -E::kProbeFromTool);
  EXPECT_TRUE(level()->isUltrasoundWindowStarted());
  EXPECT_EQ(window->getPlayingAnimationName(0), E::kAniWindowPuppies);
  EXPECT_EQ(window->getPlayingAnimationName(1), E::kAniWindowScan);
  EXPECT_TRUE(isPlaying("sound/P002_noise.mp3"));
  release();
  stepSeconds(1.0);
  EXPECT_EQ(window->getScale(), 1.0f);
  EXPECT_LT((world(inHand) - world(level()->getCoating())).length(), 1.0f);
  EXPECT_EQ(record("Ultrasonic")->remaining, 1);

  // Both loops end their fourth play in one frame: the scan ends and counts once.
  stepSeconds(3.2);
  EXPECT_EQ(record("Ultrasonic")->remaining, 0);
  EXPECT_FALSE(isPlaying("sound/P002_noise.mp3"));
  stepSeconds(1.0);
  EXPECT_EQ(window->getScale(), 0.0f);
  EXPECT_TRUE(record("Ultrasonic")->done);
  EXPECT_TRUE(probe->isVisible());
  EXPECT_FALSE(inHand->isVisible());
  EXPECT_EQ(level()->getFinishedSteps(), 2);

  // The probe over the gel again, many times: nothing starts, nothing counts, it goes home.
  for (int pass = 0; pass < 3; ++pass) {
    press(probe);
    moveOnto(probe, level()->getCoating(), -E::kProbeFromTool);
    for (int i = 0; i < 10; ++i)
      moveTo(probe,
             world(level()->getCoating()) - E::kProbeFromTool +
                 engine::Vec2{i % 2 ? 8.0f : -8.0f, 0.0f},
             2);
    release();
    stepSeconds(1.0);
    EXPECT_EQ(record("Ultrasonic")->remaining, 0);
    EXPECT_EQ(window->getScale(), 0.0f);
    EXPECT_TRUE(probe->isVisible());
    EXPECT_EQ(probe->getPosition(), probe->getSavedPosition());
    EXPECT_TRUE(level()->isToolTouchAllowed());
  }
  EXPECT_EQ(timesPlayed("sound/P002_noise.mp3"), 1);
  EXPECT_EQ(level()->getFinishedSteps(), 2);
}

TEST_F(Examine, TheScanEndsWithTheFourthPlayOfEitherLoopOnce) {
  ASSERT_NE(start(), nullptr);
  applyGel();
  press(tool(E::kTagUltrasonic));
  moveOnto(tool(E::kTagUltrasonic), level()->getCoating(), -E::kProbeFromTool);
  release();
  // Plays before the fourth do nothing; the fourth of one track ends the scan; the other
  // track's fourth (in the same frame or later) is not counted again.
  level()->onBWAnimationCompleted(1, 3);
  EXPECT_TRUE(level()->getUltrasoundWindow()->getPlayingAnimationName(0) == E::kAniWindowPuppies);
  EXPECT_EQ(record("Ultrasonic")->remaining, 1);
  level()->onBWAnimationCompleted(1, 4);
  level()->onBWAnimationCompleted(0, 4);
  level()->onBWAnimationCompleted(0, 5);
  EXPECT_EQ(record("Ultrasonic")->remaining, 0);
  EXPECT_EQ(level()->getUltrasoundWindow()->getPlayingAnimationName(0), "");
  stepSeconds(1.0);
  EXPECT_TRUE(record("Ultrasonic")->done);
  EXPECT_EQ(level()->getFinishedSteps(), 2);
}

// ---------------------------------------------------------------- the electrocardiograph

TEST_F(Examine, TheElectrocardiogramTracesThreeSecondsOfBeatsAndCounts) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* ecg = tool(E::kTagElectrocardiogram);
  ZRSprite* pads = level()->getInHandSprite(E::kTagElectrocardiogram);
  ZRSkeletonAnimation* screen = level()->getElectrocardiogram();
  press(ecg);
  EXPECT_LT((level()->getHealGuidePosition() - bone(E::kBoneElectro)).length(), 1.0f);
  moveOnto(ecg, level()->getElectroAnchor(), -E::kPadsFromTool);
  // On her chest the pads stay put, whatever the finger does; the screen pops up and traces.
  const engine::Vec2 held = ecg->getPosition();
  moveTo(ecg, {400.0f, 600.0f}, 4);
  EXPECT_EQ(ecg->getPosition(), held);
  EXPECT_LT((world(pads) - world(level()->getElectroAnchor())).length(), 1.0f);
  release();
  stepSeconds(0.3);
  EXPECT_EQ(screen->getScale(), 1.0f);
  EXPECT_EQ(screen->getPlayingAnimationName(0), E::kAniTrace);
  EXPECT_TRUE(screen->isAnimationLoop(0));
  const int beats = timesPlayed("sound/P002_heartbeat.mp3");
  stepSeconds(2.0);
  EXPECT_GE(timesPlayed("sound/P002_heartbeat.mp3"), beats + 2) << "a beat every loop";
  EXPECT_EQ(record("ECG")->remaining, 1);
  // After three seconds it stops, shrinks away and counts at her chest; the pads go home.
  stepSeconds(2.5);
  EXPECT_EQ(screen->getPlayingAnimationName(0), "");
  EXPECT_EQ(screen->getScale(), 0.0f);
  EXPECT_TRUE(record("ECG")->done);
  EXPECT_TRUE(ecg->isVisible());
  EXPECT_FALSE(pads->isVisible());
  EXPECT_EQ(ecg->getPosition(), ecg->getSavedPosition());
  EXPECT_TRUE(level()->isToolTouchAllowed());
}

TEST_F(Examine, AnElectrocardiogramCalledOffPutsThePadsBack) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* ecg = tool(E::kTagElectrocardiogram);
  press(ecg);
  moveOnto(ecg, level()->getElectroAnchor(), -E::kPadsFromTool);
  release();
  stepSeconds(1.0);
  level()->stopECGAnimation();
  stepSeconds(1.0);
  EXPECT_EQ(level()->getElectrocardiogram()->getScale(), 0.0f);
  EXPECT_EQ(level()->getElectrocardiogram()->getPlayingAnimationName(0), "");
  EXPECT_EQ(ecg->getPosition(), ecg->getSavedPosition());
  EXPECT_FALSE(record("ECG")->done);
  EXPECT_TRUE(level()->isToolTouchAllowed());
  // It can be taken again, and counts then.
  takeElectrocardiogram();
  EXPECT_TRUE(record("ECG")->done);
}

// ---------------------------------------------------------------- the blood pressure

TEST_F(Examine, TheBloodPressureCountsOnlyAfterTheVitamins) {
  ASSERT_NE(start(), nullptr);
  ZRSprite* cuffTool = tool(E::kTagSphygmomanometer);
  ZRSkeletonAnimation* dial = level()->getSphygmomanometer();

  // Before the vitamins: the cuff on her leg, the dial reads high, nothing counts and the
  // vitamins are shown.
  press(cuffTool);
  for (int i = 0; i < 2; ++i)
    moveTo(cuffTool, bone(E::kBoneSphyg) - E::kCuffFromTool, 6);
  EXPECT_FALSE(level()->getInHandSprite(E::kTagSphygmomanometer)->isVisible());
  EXPECT_EQ(slotOpacity(E::kSlotSphygmomanometer), 255);
  release();
  stepSeconds(0.5);
  EXPECT_EQ(dial->getPlayingAnimationName(0), E::kAniPressureHigh);
  EXPECT_TRUE(played("sound/P002_pressure_2.mp3"));
  EXPECT_FALSE(played("sound/P002_pressure_1.mp3"));
  stepSeconds(2.9);
  EXPECT_EQ(slotOpacity(E::kSlotSphygmomanometer), 0);
  EXPECT_EQ(record("SYN")->remaining, 1);
  EXPECT_TRUE(handPointsAt(level()->getVitaminBg()));
  stepSeconds(1.0);
  EXPECT_EQ(dial->getScale(), 0.0f);
  EXPECT_EQ(cuffTool->getPosition(), cuffTool->getSavedPosition());
  EXPECT_TRUE(cuffTool->isVisible());
  EXPECT_FALSE(record("SYN")->done);
  EXPECT_TRUE(level()->isToolTouchAllowed());

  // After them the dial reads normal and the pressure counts.
  feedAllVitamins();
  putCuffOn();
  stepSeconds(0.5);
  EXPECT_EQ(dial->getPlayingAnimationName(0), E::kAniPressureNormal);
  EXPECT_TRUE(played("sound/P002_pressure_1.mp3"));
  stepSeconds(4.0);
  EXPECT_TRUE(record("SYN")->done);
  EXPECT_EQ(level()->getFinishedSteps(), 2);
}

TEST_F(Examine, PressureSoundsAreThrottledUnderKeysOfTheirOwn) {
  ASSERT_NE(start(), nullptr);
  // During a reading the dial pumps every half second; its sound is heard at most once a
  // second.
  takePressure();
  const std::vector<double> high = startsOf("sound/P002_pressure_2.mp3");
  ASSERT_GE(high.size(), 2u);
  EXPECT_LE(high.size(), 3u);
  for (size_t i = 1; i < high.size(); ++i)
    EXPECT_GT(high[i] - high[i - 1], 0.99);
  // The throttle has used the sound's own key: another key is untouched by it.
  EXPECT_TRUE(ZRUtils::canClick("camera", 2000));

  // A throttle taken on the high reading's key keeps the normal one free, and its own key
  // holds its own sound back.
  feedAllVitamins();
  ASSERT_TRUE(ZRUtils::canClick(E::kSoundPressureHigh, 1000));
  putCuffOn();
  stepSeconds(0.4);
  ASSERT_EQ(level()->getSphygmomanometer()->getPlayingAnimationName(0), E::kAniPressureNormal);
  EXPECT_EQ(timesPlayed("sound/P002_pressure_1.mp3"), 1);
  EXPECT_FALSE(ZRUtils::canClick(E::kSoundPressureNormal, 1000));
  stepSeconds(4.0);
  EXPECT_TRUE(record("SYN")->done);
}

// ---------------------------------------------------------------- the dog's own life

TEST_F(Examine, TheDogIdlesBarksAndAnswersATap) {
  ASSERT_NE(start(), nullptr);
  // Every six seconds an idle special, with its barks, then she idles again.
  stepSeconds(6.1);
  EXPECT_EQ(dog()->getPlayingAnimationName(E::kTrackIdleSpecial), E::kAniIdleSpecial);
  EXPECT_EQ(dog()->getPlayingAnimationName(0), "");
  stepSeconds(1.6);
  EXPECT_GE(timesPlayed("sound/General_dog_happy.mp3"), 1);
  EXPECT_EQ(dog()->getPlayingAnimationName(0), E::kAniIdle);
  // A tap plays her other special on its own track.
  tap(world(dog()) + engine::Vec2{0.0f, 150.0f});
  step();
  EXPECT_EQ(dog()->getPlayingAnimationName(E::kTrackTapped), E::kAniTapped);
  stepSeconds(2.0);
  EXPECT_EQ(dog()->getPlayingAnimationName(0), E::kAniIdle);
}

// ---------------------------------------------------------------- the whole level

TEST_F(Examine, TheWholeExaminationWinsAHeartAndOpensTheNextLevel) {
  GameDataManager* data = GameDataManager::getInstance();
  data->setDogLevelUp(kGameLookAfter);
  ASSERT_NE(start(), nullptr);
  examineAll();
  for (const MedicalRecord& r : level()->getMedicalRecords())
    EXPECT_TRUE(r.done) << r.name;
  EXPECT_EQ(level()->getFinishedSteps(), 6);
  EXPECT_EQ(level()->getHealCount(), 6);
  EXPECT_EQ(data->getHeartNum(), 1);
  EXPECT_TRUE(data->getIsShowMedalAni());
  const std::vector<int> levels = data->getCurrentDogLevelVec();
  ASSERT_GE(levels.size(), 3u);
  EXPECT_EQ(levels[2], 1) << "the room level is open";
  EXPECT_EQ(store().getStringForKey(kDogName, ""), "1,1,1,0,0,0,0,0,0");
  EXPECT_TRUE(played("sound/General_finish02.mp3"));
  for (const auto& line : logLines())
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

}  // namespace

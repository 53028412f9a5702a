// P002_Examine: the examination level (number 1), opened once the dog has been looked after. The
// pregnant dog sits in the clinic with six instruments in the toolbar on the right, one medical
// record each: three vitamin pills fed one at a time, a thermometer held in her mouth while its
// read-out dialog counts, gel squeezed onto her belly, the ultrasound probe run over the gel (its
// window shows the puppies), the electrocardiograph's pads on her chest (its screen draws the
// trace) and the blood-pressure cuff on her leg (its dial reads normal only once she has had her
// vitamins). The ultrasound needs the gel first. The sixth done record ends the level.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "app/game_number.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/care_level_parts.h"
#include "game/p_base.h"

namespace engine {
class Scene;
}
class P002_Examine_thermo;

/// The examination level's layout.
inline constexpr const char* P002JsonPath = "game/json/P002_Examine.json";

class P002_Examine : public PBase {
 public:
  // ---- the tools: node tags, layout names, records (their user strings) ----

  static constexpr int kTagVitamin = 0;
  static constexpr int kTagThermometer = 1;
  static constexpr int kTagCouplant = 2;
  static constexpr int kTagUltrasonic = 3;
  static constexpr int kTagElectrocardiogram = 4;
  static constexpr int kTagSphygmomanometer = 5;
  static constexpr int kToolCount = 6;

  static constexpr const char* kNodeVitamin = "img_vitamin";
  static constexpr const char* kNodeThermometer = "img_thermometer";
  static constexpr const char* kNodeCouplant = "img_couplant";
  static constexpr const char* kNodeUltrasonic = "img_ultrasonic";
  static constexpr const char* kNodeElectrocardiogram = "img_electrocardiogram";
  static constexpr const char* kNodeSphygmomanometer = "img_sphygmomanometer";

  static constexpr const char* kRecordVitamin = "Vitamin";
  static constexpr const char* kRecordThermo = "Thermo";
  /// The gel's record (the game spells it so).
  static constexpr const char* kRecordCouplant = "Counplant";
  static constexpr const char* kRecordUltrasonic = "Ultrasonic";
  static constexpr const char* kRecordECG = "ECG";
  static constexpr const char* kRecordSYN = "SYN";
  /// Vitamin pills the dog needs, one feeding each.
  static constexpr int kVitaminDoses = 3;

  // ---- the other layout nodes ----

  /// The in-hand sprites of the probe, the pads and the cuff.
  static constexpr const char* kNodeUltrasonicTool = "img_ultrasonicTool";
  static constexpr const char* kNodeElectroTool = "img_electroTool";
  static constexpr const char* kNodeSphygTool = "img_sphygTool";
  /// The open bottle left in the toolbar while a pill is carried.
  static constexpr const char* kNodeVitaminBg = "img_vitamin_bg";
  /// Invisible targets: the gel spot (on the bone "Couplant"), the mouth, the screens' place.
  static constexpr const char* kNodeCoating = "img_coating";
  static constexpr const char* kNodeMouth = "img_mouth";
  static constexpr const char* kNodeBody = "img_body";
  static constexpr const char* kNodeToolbar = "layer_toolbar";
  static constexpr const char* kNodeDogPlace = CareLevelParts::kDogPlace;

  // ---- pictures ----

  static constexpr const char* kVitaminPillFile = "game/P002/vitamin.png";
  static constexpr const char* kVitaminBottleOpenFile = "game/P002/vitaminbottleopen.png";
  static constexpr const char* kCouplantFile = "game/P002/couplant.png";
  /// The invisible anchor of the pads (bound to the bone "bug05"), and its node name.
  static constexpr const char* kAnchorFile = "lock.png";
  static constexpr const char* kAnchorName = "anchor_bug05";

  // ---- the dog: bones, slots, skin, animations, tracks, event ----

  static constexpr const char* kBoneMouth = "mouth";
  static constexpr const char* kBoneCouplant = "Couplant";
  static constexpr const char* kBoneElectro = "bug05";
  static constexpr const char* kBoneSphyg = "bug06";
  static constexpr const char* kSlotCouplant = CareLevelParts::kGelSlot;
  static constexpr const char* kSlotSphygmomanometer = "Sphygmomanometer";
  static constexpr const char* kDogSkin = CareLevelParts::kPregnantSkin;
  static constexpr const char* kAniIdle = CareLevelParts::kDogIdle;
  static constexpr const char* kAniTapped = "aniSpecial01";
  static constexpr const char* kAniIdleSpecial = "aniSpecial02";
  static constexpr const char* kAniSwallow = "aniEat02";
  static constexpr const char* kAniThermometer = "aniThermometer";
  static constexpr int kTrackSwallow = 2;
  static constexpr int kTrackThermometer = 3;
  static constexpr int kTrackTapped = 4;
  static constexpr int kTrackIdleSpecial = 5;
  /// The idle special waits for this track to be free.
  static constexpr int kTrackIdleWait = 6;

  // ---- the props (names passed to GameDataManager::getP002PropsSkeletonPath) ----

  static constexpr const char* kPropElectrocardiogram = "Electrocardiogram";
  static constexpr const char* kPropSphygmomanometer = "Sphygmomanometer";
  static constexpr const char* kPropCouplantOpen = "CouplantOpen";
  static constexpr const char* kPropBwindow = "Bwindow";
  /// The gel bottle: cap off, squeezed, cap back on (tracks 0, 1, 2).
  static constexpr const char* kAniBottleOpen = "animation1";
  static constexpr const char* kAniBottleSqueeze = "animation2";
  static constexpr const char* kAniBottleClose = "animation3";
  static constexpr int kTrackBottleSqueeze = 1;
  static constexpr int kTrackBottleClose = 2;
  static constexpr float kBottleTimeScale = 2.0f;
  /// The ultrasound window's two loops; the scan ends with the fourth play of either.
  static constexpr const char* kAniWindowScan = "aniBwindow1";
  static constexpr const char* kAniWindowPuppies = "aniBwindow2";
  static constexpr int kWindowLoops = 4;
  static constexpr const char* kAniTrace = "aniElectrocardiogram";
  /// The dial's reading after the vitamins, and before them.
  static constexpr const char* kAniPressureNormal = "aniNormal01";
  static constexpr const char* kAniPressureHigh = "aniNormal02";

  // ---- sounds ----

  static constexpr const char* kSoundPick = "General:sfx_03";
  static constexpr const char* kSoundEat = "General:dog_eat";
  static constexpr const char* kSoundBottle = "P002:bottle";
  static constexpr const char* kSoundNoise = "P002:noise";
  static constexpr const char* kSoundHeartbeat = "P002:heartbeat";
  static constexpr const char* kSoundPressureNormal = "P002:pressure_1";
  static constexpr const char* kSoundPressureHigh = "P002:pressure_2";
  /// A pressure sound plays at most once in this many milliseconds, throttled under its own
  /// key so that it never silences another sound.
  static constexpr int kPressureSoundIntervalMs = 1000;

  // ---- z-orders, times (seconds), geometry (design points) ----

  static constexpr int kZOrderToolInHand = 1000;
  /// The screens and the bottle in the layout root: over the dog, under the toolbar.
  static constexpr int kZOrderProp = 5;
  static constexpr float kRestoreSeconds = 0.3f;
  static constexpr float kPickMoveSeconds = 0.1f;
  static constexpr float kDogIdleInterval = 6.0f;
  static constexpr float kGelFadeSeconds = 2.0f;
  static constexpr float kReadingSeconds = 3.0f;
  static constexpr float kScreenPopSeconds = 0.1f;
  static constexpr float kWindowScaleSeconds = 0.5f;
  static constexpr float kScreenLingerSeconds = 0.5f;
  static constexpr float kScreenDropSeconds = 0.15f;
  static constexpr float kVitaminReach = 80.0f;
  static constexpr float kThermometerReach = 40.0f;
  /// Half sizes of the square at the cuff's bone that the cuff must meet.
  static constexpr float kCuffHalfSize = 5.0f;
  /// Where a picked tool goes, from the touch (its parent's space).
  static constexpr engine::Vec2 kVitaminFromTouch{-20.0f, 20.0f};
  static constexpr engine::Vec2 kThermometerFromTouch{-50.0f, 75.0f};
  /// Where the in-hand sprites sit, from their tool.
  static constexpr engine::Vec2 kProbeFromTool{20.0f, 80.0f};
  static constexpr engine::Vec2 kPadsFromTool{0.0f, 50.0f};
  static constexpr engine::Vec2 kCuffFromTool{-20.0f, 70.0f};
  /// Where the bottle squeezes, from the gel spot.
  static constexpr engine::Vec2 kBottleFromCoating{50.0f, 50.0f};

  // ---- the scene table's row of number 1 ----

  /// A new scene holding a new level layer (autoreleased), or null.
  static engine::Scene* createScene(void* data);
  /// Starts loading the layout, the current dog and the four props in the background; true.
  static bool asyncLoadSceneResource();
  /// The skeleton file of a prop without its extension.
  static std::string propSkeletonPath(const std::string& prop);

  // ---- the level base ----

  int getGameNumber() const override { return kGameExamine; }
  void gameStart() override {}
  /// The base's layout, then the toolbar's place, the tools, their records' names and guides,
  /// the invisible targets.
  void initSceneJson(const std::string& file) override;
  bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) override;
  bool onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) override;
  void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) override;
  /// The base's handling, the dog's idle timer, the tool's own rest, then tools are free again.
  void onNotifyOverToolRestored(engine::Node* node) override;
  /// The dog's completions: the swallowed pill counts; her other animations end in idling.
  void onAnimationCompleted(int trackIndex, int loopCount) override;

  // ---- building ----

  /// The dog in place of "node_skeleton" with her bindings, then the four props.
  void initSkeletonAnimation();
  /// The six records, in the order of the tools.
  void initMedicalRecord();

  // ---- the dog ----

  /// Every 6 s an idle special animation.
  void starPlayDogAnimation();
  void stopPlayDogAnimation();
  void playDogAnimation(float dt);

  // ---- the props' ends ----

  /// The gel bottle: squeezed (track 1) counts the gel; cap back on (track 2) puts it away.
  void onCouplantAnimationCompleted(int trackIndex, int loopCount);
  /// The window's loops: the fourth play of either ends the scan, once.
  void onBWAnimationCompleted(int trackIndex, int loopCount);
  void onECGAnimationCompleted();
  void onSYNAnimationCompleted();
  /// Calls off a running electrocardiogram: the pads go back, the screen shrinks away.
  void stopECGAnimation();
  /// The read-out closed: the thermometer leaves her mouth and counts.
  void callBackOnThermoLayerClose();

  // ---- parts and state (for the dialog and the tests) ----

  ZRSkeletonAnimation* getDog() const { return dog_.get(); }
  /// The tool of a tag, or null.
  ZRSprite* getTool(int tag) const;
  /// The in-hand sprite of the probe, the pads or the cuff (tags 3 to 5), else null.
  ZRSprite* getInHandSprite(int tag) const;
  ZRSprite* getVitaminBg() const { return vitaminBg_.get(); }
  ZRSprite* getCoating() const { return coating_.get(); }
  ZRSprite* getMouth() const { return mouth_.get(); }
  ZRSprite* getBody() const { return body_.get(); }
  ZRSprite* getElectroAnchor() const { return electroAnchor_.get(); }
  ZRLayer* getToolbar() const { return toolbar_.get(); }
  ZRSkeletonAnimation* getElectrocardiogram() const { return ecgScreen_.get(); }
  ZRSkeletonAnimation* getSphygmomanometer() const { return bpScreen_.get(); }
  ZRSkeletonAnimation* getCouplantBottle() const { return gelBottle_.get(); }
  ZRSkeletonAnimation* getUltrasoundWindow() const { return window_.get(); }
  /// The read-out dialog while it exists, else null.
  P002_Examine_thermo* getThermoDialog() const;
  bool isToolTouchAllowed() const { return toolTouchAllowed_; }
  /// The tool of a tag is acting (its busy flag).
  bool isToolBusy(int tag) const;
  bool isUltrasoundWindowStarted() const { return isWindowStarted_; }
  bool isDogIdleTimerOn() const;
  /// She has had her three vitamins (or the level has none to give): the pressure reads normal.
  bool hasHadVitamins() const;

  // ---- node overrides ----

  /// The base's handling, then the dog's idle timer.
  void onEnter() override;
  /// The gel's noise stops with the level.
  void onExit() override;

  friend class PBase;

 protected:
  P002_Examine();
  ~P002_Examine() override;
  bool init() override;

 private:
  /// The props' construction: one skeleton from cached data, added to the layout root; null
  /// (logged) when its files cannot be had.
  ZRSkeletonAnimation* initProp(const char* name);
  /// A layout sprite, or null (logged, naming the node and the file).
  ZRSprite* layoutSprite(const std::string& name) const;
  /// A record whose tool or prop is missing can never be done: it leaves the level (logged) and
  /// its tool is put away, so the level still finishes.
  void dropRecord(const std::string& name);
  /// Remaining applications of a record; 0 when there is none.
  int remainingOf(const std::string& name) const;
  /// The tool of a node, by its tag; -1 for a node that is none of them.
  int toolTagOf(engine::Node* node) const;
  /// "Start" of a tool's work: the idle timer and the heal guide stop, its busy flag is set.
  void startTool(int tag);
  /// The world position in the layout root's space.
  engine::Vec2 inLayout(const engine::Vec2& world) const;
  /// The world position in the level layer's space (the heal guide's).
  engine::Vec2 inLevel(const engine::Vec2& world) const;
  /// A screen's end: it lingers, grows a little and shrinks to nothing.
  static void dropScreen(engine::Node* screen);
  /// A screen's start: a pop to 1.2 and back, then `reading`, then after 3 s `done`.
  void runReading(ZRSkeletonAnimation* screen, std::function<void()> reading,
                  std::function<void()> done);
  /// The electrocardiograph's trace starts on its screen, with a beat.
  void startTrace();
  /// The dial reads, normal or too high, with its pump's sound.
  void startPressureReading();
  /// A loop of a screen's reading ended: its sound again.
  void onReadingLoop(ZRSkeletonAnimation* screen);
  /// The pressure sound of the dial's reading, at most once a second under its own key.
  void playPressureSound();
  /// The ultrasound probe, the pads or the cuff picked up: the tool hides, its in-hand sprite
  /// shows at the touch and follows it.
  void pickInHandTool(ZRSprite* tool, ZRSprite* inHand, const engine::Vec2& touch,
                      const engine::Vec2& offset);
  /// Its in-hand sprite back to where the touch picked it up.
  static void returnInHandSprite(ZRSprite* inHand);
  void onDogTapped();
  /// Puts the gel bottle's other tracks away so the one played shows (its ends stay).
  void playBottle(const char* animation, int track);

  // the dog and the props
  engine::RefPtr<ZRSkeletonAnimation> dog_;
  engine::RefPtr<ZRSkeletonAnimation> ecgScreen_;
  engine::RefPtr<ZRSkeletonAnimation> bpScreen_;
  engine::RefPtr<ZRSkeletonAnimation> gelBottle_;
  engine::RefPtr<ZRSkeletonAnimation> window_;

  // the tools (by tag), the in-hand sprites, the targets
  std::array<engine::RefPtr<ZRSprite>, kToolCount> tools_;
  engine::RefPtr<ZRSprite> ultrasonicTool_;
  engine::RefPtr<ZRSprite> electroTool_;
  engine::RefPtr<ZRSprite> sphygTool_;
  engine::RefPtr<ZRSprite> vitaminBg_;
  engine::RefPtr<ZRSprite> coating_;
  engine::RefPtr<ZRSprite> mouth_;
  engine::RefPtr<ZRSprite> body_;
  engine::RefPtr<ZRSprite> electroAnchor_;
  engine::RefPtr<ZRLayer> toolbar_;
  engine::WeakRef<P002_Examine_thermo> thermoDialog_;

  // flags
  bool toolTouchAllowed_ = true;
  std::array<bool, kToolCount> busy_{};
  bool isWindowStarted_ = false;
  /// The window scans and its end has not been counted yet.
  bool isScanning_ = false;
  /// An electrocardiogram or a pressure reading runs on its screen.
  bool isTraceRunning_ = false;
  bool isPressureRunning_ = false;
  /// The gel has been squeezed on: its tool stays put for good.
  bool isCouplantUsedUp_ = false;
};

// P004_Operation: the operation level (number 3). The pregnant dog lies in the clinic with seven
// tools in the toolbar on the right, six of them one medical record each: a blood sample drawn
// from her leg and pushed onto the microscope's slide (its blood check finds three white cells),
// a transfusion from the bag above her, five dirty patches washed with the sponge and dried with
// the towel that rises when they are clean, four bug spots sprayed with disinfectant, an
// injection pushed into her side, and the clinic's broken equipment repaired with the
// screwdriver (its repair dialog, then a new front panel chosen). The sixth done record ends the
// level.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/game_number.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/care_level_parts.h"
#include "game/p_base.h"

namespace engine {
class ParticleSystemQuad;
class Ref;
class Scene;
}  // namespace engine

/// The operation level's layout.
inline constexpr const char* P004JsonPath = "game/json/P004_Operation.json";
/// The injector's skeleton and atlas (shared with the pre-bearing level's folder).
inline constexpr const char* InjectorPath = "game/skeleton/p005/Injection/Injection";
inline constexpr const char* InjectorJson = "game/skeleton/p005/Injection/Injection.json";
inline constexpr const char* InjectorAtlas = "game/skeleton/p005/Injection/Injection.atlas";

class P004_Operation : public PBase {
 public:
  // ---- the tools: node tags, layout names, records (their user strings) ----

  static constexpr int kTagBloodLetting = 0;
  static constexpr int kTagTransfusion = 1;
  static constexpr int kTagSponge = 2;
  static constexpr int kTagTowel = 3;
  static constexpr int kTagDisinfectant = 4;
  static constexpr int kTagIngector = 5;
  static constexpr int kTagScrewdriver = 6;
  static constexpr int kToolCount = 7;

  static constexpr const char* kNodeBloodLetting = "img_bloodletting";
  static constexpr const char* kNodeTransfusion = "img_transfusion";
  static constexpr const char* kNodeSponge = "img_sponge";
  static constexpr const char* kNodeTowel = "img_towel";
  static constexpr const char* kNodeDisinfectant = "img_disinfectant";
  static constexpr const char* kNodeIngector = "img_ingector";
  static constexpr const char* kNodeScrewdriver = "img_screwdriver";

  static constexpr const char* kRecordBloodLetting = "BloodLetting";
  static constexpr const char* kRecordTransfusion = "Transfusion";
  static constexpr const char* kRecordSponge = "Sponge";
  static constexpr const char* kRecordDisinfectant = "Disinfectant";
  static constexpr const char* kRecordIngector = "Ingector";
  static constexpr const char* kRecordScrewdriver = "Screwdriver";

  // ---- the other layout nodes ----

  static constexpr const char* kNodeToolbar = "layer_toolbar";
  static constexpr const char* kNodeDogPlace = CareLevelParts::kDogPlace;
  /// The slide the blood is pushed onto, and the microscope's eyepiece that comes over it.
  static constexpr const char* kNodePlant = "img_plant";
  static constexpr const char* kNodeEye = "img_eye";
  /// The equipment's front panel: the screwdriver's target, later the chosen panel's picture.
  static constexpr const char* kNodePanel = "img_panel";
  /// Replaced by the equipment display and by the transfusion set.
  static constexpr const char* kNodeMachine = "img_machine";
  static constexpr const char* kNodeTrans = "img_trans";

  // ---- pictures and particles ----

  static constexpr const char* kFingerFile = "game/common/shouzhi.png";
  static constexpr const char* kAnchorFile = "lock.png";
  static constexpr const char* kDirtFile = "game/P004/besmirch.png";
  static constexpr const char* kWetFile = "game/P004/waterlogging.png";
  /// The transfusion tool in hand, and its picture in the toolbar (and once it is done).
  static constexpr const char* kTransfusionInHandFile = "game/P004/syringe_1.png";
  static constexpr const char* kTransfusionFile = "game/P004/transfusion.png";
  /// The chosen front panel N (101 ... 109) is "game/P004/panel/panel" + (N - 100) + ".png".
  static constexpr const char* kPanelFolder = "game/P004/panel/";
  static constexpr const char* kSprayParticleFile = "particles/PenWu.plist";
  static constexpr const char* kBugParticleFile = "particles/Chong.plist";

  // ---- the dog: bones, slot, skin, animations, tracks, event ----

  static constexpr const char* kBoneBloodLetting = "bug06";
  static constexpr const char* kBoneTransfusion = "Fur06";
  static constexpr const char* kBoneInjection = "Fur08";
  /// The bug spots go on "Fur01" ... "Fur08", the dirty patches on "bug01" ... "bug08".
  static constexpr const char* kBugBonePrefix = "Fur0";
  static constexpr const char* kDirtBonePrefix = "bug0";
  static constexpr int kSpotBoneCount = 8;
  static constexpr int kBugSpots = 4;
  static constexpr int kDirtPatches = 5;
  static constexpr const char* kDogSkin = CareLevelParts::kPregnantSkin;
  static constexpr const char* kSlotCouplant = CareLevelParts::kGelSlot;
  static constexpr const char* kAniIdle = "aniIdle";
  static constexpr const char* kAniTapped = "aniSpecial01";
  static constexpr const char* kAniIdleSpecial = "aniSpecial02";
  static constexpr const char* kAniUnhappy = "aniUnhappy";
  static constexpr const char* kEventBark = "bark";
  static constexpr int kTrackIdleSpecial = 5;
  static constexpr int kTrackTapped = 6;

  // ---- the props (names passed to GameDataManager::getP004PropsSkeletonPath) ----

  static constexpr const char* kPropBloodletting = "Bloodletting";
  static constexpr const char* kPropDynalysor = "Dynalysor";
  static constexpr const char* kPropEquipment = "Equipment";
  static constexpr const char* kPropTransfusion = "Transfusion";
  /// The injector's node name (its files are InjectorJson and InjectorAtlas).
  static constexpr const char* kPropInjector = "Injection";
  /// The syringe: drawing blood (track 1), pushing it out (track 2, by the player's drag),
  /// emptying (track 3).
  static constexpr const char* kAniLetting = "aniLetting2";
  static constexpr const char* kAniPush = "aniPand1";
  static constexpr const char* kAniPushEnd = "aniPand2";
  static constexpr int kTrackLetting = 1;
  static constexpr int kTrackPush = 2;
  static constexpr int kTrackPushEnd = 3;
  static constexpr const char* kAniSpray = "aniDynalysor";
  /// The equipment display working, and broken.
  static constexpr const char* kAniDisplayWorking = "aniDisplay01";
  static constexpr const char* kAniDisplayBroken = "aniDisplay02";
  static constexpr const char* kAniTransfusion = "animation";
  /// The injector: the needle in (track 0), the plunger pushed (track 1, by the player's drag),
  /// the needle out (track 2).
  static constexpr const char* kAniInjectionIn = "aniInjection1";
  static constexpr const char* kAniInjectionPush = "aniInjection2";
  static constexpr const char* kAniInjectionOut = "aniInjection3";
  static constexpr int kTrackInjectionPush = 1;
  static constexpr int kTrackInjectionOut = 2;

  // ---- sounds ----

  static constexpr const char* kSoundPick = "General:sfx_03";
  static constexpr const char* kSoundBark = "General:dog_happy";
  static constexpr const char* kSoundPull = "P004:pull";
  static constexpr const char* kSoundPullOut = "P004:pullout";
  static constexpr const char* kSoundTransfusion = "P004:Transfusion";
  static constexpr const char* kSoundClean = "P004:clean";
  static constexpr const char* kSoundRub = "P005:rub";
  static constexpr const char* kSoundSpray = "General:atomizing";
  static constexpr const char* kSoundInjectorPush = "P005:Injector";
  /// The injection's end. The table has no "P004:Injector"; its injection sound loops there, so
  /// it is played once here.
  static constexpr const char* kSoundInjected = "P004:Inject";
  static constexpr const char* kSoundMoveIn = "General:sfx_02_1";
  static constexpr const char* kSoundMetalPanel = "P004:MetalPanel";

  // ---- notifications the dialogs post when they close ----

  static constexpr const char* kNotifyChoosePanel = "choosepanel";
  static constexpr const char* kNotifyBloodCheckOver = "bloodcheckover";

  // ---- z-orders, times (seconds), geometry (design points) ----

  static constexpr int kZOrderToolInHand = 1000;
  static constexpr int kZOrderSyringe = 5;
  static constexpr int kZOrderInjector = 10;
  static constexpr int kZOrderSprayer = 1000;
  static constexpr int kZOrderFinger = 20;
  static constexpr int kZOrderSprayParticle = 20;
  static constexpr int kZOrderBugs = 20;
  static constexpr int kZOrderSprayArea = 8;
  /// The dirty and wet patches lie on her fur, over the dog and under the tools.
  static constexpr int kZOrderPatches = 4;
  static constexpr float kRestoreSeconds = 0.3f;
  static constexpr float kPickMoveSeconds = 0.1f;
  static constexpr float kDogIdleInterval = 6.0f;
  static constexpr float kPushHintInterval = 3.0f;
  static constexpr float kTowelShakeDelay = 2.0f;
  static constexpr float kPanelChoiceDelay = 1.0f;
  /// Where the syringe goes over the slide (layout root space), and the hint beside it.
  static constexpr engine::Vec2 kSyringeOverSlide{591.0f, 257.0f};
  static constexpr engine::Vec2 kPushHintFromSyringe{-50.0f, -50.0f};
  static constexpr engine::Vec2 kPushHintFromInjection{100.0f, 60.0f};
  /// The syringe while it draws blood, from the anchor on "bug06".
  static constexpr engine::Vec2 kSyringeFromAnchor{100.0f, -80.0f};
  static constexpr float kSlideRise = 200.0f;
  static constexpr float kSlideDrop = 300.0f;
  static constexpr float kEyeAboveSlide = 70.0f;
  static constexpr float kTransfusionReach = 50.0f;
  static constexpr float kPanelReach = 20.0f;
  static constexpr float kSprayReach = 100.0f;
  static constexpr engine::Vec2 kSprayFromSprayer{-50.0f, 50.0f};
  static constexpr engine::Size kSprayAreaSize{450.0f, 500.0f};
  static constexpr engine::Vec2 kSprayAreaFromDog{50.0f, 0.0f};
  /// Opacity a move of the sponge or the towel takes off a patch; a patch this faint is gone.
  static constexpr int kRubStep = 5;
  static constexpr int kRubGoneOpacity = 39;
  /// A wet patch this dark shows fully.
  static constexpr int kWetFullAbove = 220;
  static constexpr float kTowelRise = 200.0f;
  static constexpr float kTowelAwayY = -200.0f;
  /// The chosen panels the equipment has pictures for.
  static constexpr int kFirstPanel = 101;
  static constexpr int kLastPanel = 109;

  // ---- creation ----

  static engine::Scene* createScene(void* data);
  /// Starts the background loading of the layout, the dog and the five prop skeletons.
  static bool asyncLoadSceneResource();
  /// A file of a prop skeleton: "game/skeleton/p004/NAME/NAME" + `extension`.
  static std::string propSkeletonPath(const std::string& prop, const std::string& extension);

  // ---- the level base's hooks ----

  int getGameNumber() const override { return kGameOperation; }
  /// The level waits for the player's first tool.
  void gameStart() override {}
  /// The layout, the toolbar at the right edge, the tools with their records and guides, the
  /// finger hint, the spray particle and the two notification observers.
  void initSceneJson(const std::string& file) override;
  bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) override;
  bool onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) override;
  void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) override;
  void onNotifyOverToolRestored(engine::Node* node) override;

  // ---- the operations of the level ----

  /// The dog, the props, the two anchors, the patches and bug spots and the spray area.
  void initSkeletonAnimation();
  /// Four bug spots and five dirty patches (each with its wet patch) on random bones.
  void bindNodeToSkeleton();
  void initMedicalRecord();
  /// Every 6 s the idle dog plays her special animation.
  void starPlayDogAnimation();
  void stopPlayDogAnimation();
  void playDogAnimation(float dt);
  /// A tap on the dog: her special animation, unless another plays.
  void onDogTapped();
  /// Whatever the dog has finished, she idles again.
  void onAnimationCompleted(int trackIndex, int loopCount) override;
  /// The syringe has drawn blood: it goes over the slide and waits for the push.
  void onBloodAniCompleted(int trackIndex);
  /// The injector's needle is in: it waits for the push.
  void dealInjectorAni();
  void onTansFusionAniCompleted();
  /// The finger hint shows the push every 3 s.
  void starPushBloodMoveGuide();
  void stopPushBloodMoveGuide();
  void moveNodeBackAndFront(float dt);
  void shakeTowel(float dt);
  /// The towel shakes 2 s from now, left alone.
  void scheduleTowelShake();
  /// "bloodcheckover": the microscope is put away; the record counts when the check is over.
  void callBackCloseBloodCheck(engine::Ref* object);
  /// "choosepanel": a chosen panel goes on the equipment and the repair counts.
  void callBackChoosePanel(engine::Ref* object);
  /// The repair dialog has closed; repaired, the display works and the panel choice opens.
  void onMachineRepairClosed(bool repaired);

  // ---- what tests and scripts look at ----

  ZRSprite* getTool(int tag) const;
  ZRSkeletonAnimation* getDog() const { return dog_.get(); }
  ZRSkeletonAnimation* getSyringe() const { return syringe_.get(); }
  ZRSkeletonAnimation* getSprayer() const { return sprayer_.get(); }
  ZRSkeletonAnimation* getEquipment() const { return equipment_.get(); }
  ZRSkeletonAnimation* getTransfusionSet() const { return transfusionSet_.get(); }
  ZRSkeletonAnimation* getInjector() const { return injector_.get(); }
  ZRSprite* getPlant() const { return plant_.get(); }
  ZRSprite* getEye() const { return eye_.get(); }
  ZRSprite* getPanel() const { return panel_.get(); }
  ZRSprite* getFingerHint() const { return finger_.get(); }
  ZRLayer* getSprayArea() const { return sprayArea_.get(); }
  engine::ParticleSystemQuad* getSprayParticle() const { return sprayParticle_.get(); }
  /// The invisible anchors on "bug06", "Fur06" and "Fur08".
  ZRSprite* getBloodAnchor() const { return bloodAnchor_.get(); }
  ZRSprite* getTransfusionAnchor() const { return transfusionAnchor_.get(); }
  ZRSprite* getInjectionAnchor() const { return injectionAnchor_.get(); }
  const std::vector<engine::RefPtr<engine::ParticleSystemQuad>>& getBugs() const { return bugs_; }
  const std::vector<engine::RefPtr<ZRSprite>>& getDirtPatches() const { return dirt_; }
  const std::vector<engine::RefPtr<ZRSprite>>& getWetPatches() const { return wet_; }
  int getCleanedCount() const { return cleanedCount_; }
  int getDriedCount() const { return driedCount_; }
  int getSprayedCount() const { return sprayedCount_; }
  bool isToolTouchAllowed() const { return isToolTouchAllowed_; }
  bool isTowelPhase() const { return isTowelPhase_; }
  bool isToolBusy(int tag) const;
  bool isSpraying() const { return isSpraying_; }
  bool isPushHintOn() const;
  bool isDogIdleTimerOn() const;
  bool isRecordDone(const std::string& name) const;
  bool hasRecord(const std::string& name) const;

  // ---- stage ----

  /// The level base's handling, then the dog's idle timer.
  void onEnter() override;
  /// The level base's handling; the observers go and no looping sound outlives the level.
  void onExit() override;

 protected:
  friend class PBase;
  P004_Operation();
  ~P004_Operation() override;
  bool init() override;

 private:
  // building
  /// The prop skeleton of `path` (".json", ".atlas") in the place of the layout node
  /// `replacing` (none: added at `zOrder`).
  ZRSkeletonAnimation* initProp(const std::string& path, const std::string& replacing, int zOrder);
  void initAnchors();
  void initSprayArea();
  void addObservers();
  void removeObservers();
  /// Takes a treatment out of the level (logged) when a piece it needs is missing.
  void dropRecord(const std::string& name);

  // the tools in hand (p004_operation_touch.cpp)
  bool pickUpTool(ZRSprite* tool, int tag, ZRTouchEvent* event);
  bool moveBloodLetting(ZRSprite* tool);
  bool moveTransfusion(ZRSprite* tool);
  bool moveSponge(ZRSprite* tool);
  bool moveTowel(ZRSprite* tool);
  bool moveDisinfectant(ZRSprite* tool);
  bool moveInjector(ZRSprite* tool);
  bool moveScrewdriver(ZRSprite* tool);
  /// The idle timer and the heal guide stop and the tool is busy.
  void startTreatment(int tag);
  void finishDisinfecting(ZRSprite* tool);
  void stopSpraying();
  void finishTowel(ZRSprite* wet);

  // the pushes and the dialogs (p004_operation_tasks.cpp)
  void onSyringeComplete(engine::skeleton::TrackEntry* entry, int loopCount);
  void onInjectorComplete(engine::skeleton::TrackEntry* entry, int loopCount);
  /// The two props the player pushes down: the syringe over the slide, the injector in her side.
  enum class Plunger { Syringe, Injector };
  struct PlungerPush {
    ZRSkeletonAnimation* prop = nullptr;
    bool isWaiting = false;
    /// The track of the push, frozen until the player drags the prop down.
    int track = 0;
    const char* sound = nullptr;
    /// The sound starts only when it is not playing already.
    bool isSoundOnce = false;
  };
  PlungerPush plungerPush(Plunger plunger) const;
  /// The prop takes the player's downward drags: each plays the push on, a release freezes it.
  void waitForPush(Plunger plunger);
  bool onPlungerDrag(Plunger plunger, engine::Node* node, ZRTouchEvent* event);
  void onPlungerReleased(Plunger plunger);
  void hideFingerHint();
  void openBloodCheck();
  void openPanelChoice();

  // helpers
  int toolTagOf(engine::Node* node) const;
  engine::Vec2 inLayout(const engine::Vec2& world) const;
  engine::Vec2 inLevel(const engine::Vec2& world) const;
  /// Sets the heal guide position (world) while the record of the tool is not done.
  void guideTo(int tag, const engine::Vec2& world);
  engine::Vec2 randomPatchPosition() const;
  static void setBusy(std::array<bool, kToolCount>& flags, int tag, bool busy);

  // the scene
  std::array<engine::RefPtr<ZRSprite>, kToolCount> tools_{};
  engine::RefPtr<ZRLayer> toolbar_;
  engine::RefPtr<ZRSkeletonAnimation> dog_;
  engine::RefPtr<ZRSkeletonAnimation> syringe_;
  engine::RefPtr<ZRSkeletonAnimation> sprayer_;
  engine::RefPtr<ZRSkeletonAnimation> equipment_;
  engine::RefPtr<ZRSkeletonAnimation> transfusionSet_;
  engine::RefPtr<ZRSkeletonAnimation> injector_;
  engine::RefPtr<ZRSprite> plant_;
  engine::RefPtr<ZRSprite> eye_;
  engine::RefPtr<ZRSprite> panel_;
  engine::RefPtr<ZRSprite> finger_;
  engine::RefPtr<engine::ParticleSystemQuad> sprayParticle_;
  engine::RefPtr<ZRSprite> bloodAnchor_;
  engine::RefPtr<ZRSprite> transfusionAnchor_;
  engine::RefPtr<ZRSprite> injectionAnchor_;
  std::vector<engine::RefPtr<engine::ParticleSystemQuad>> bugs_;
  std::vector<engine::RefPtr<ZRSprite>> dirt_;
  std::vector<engine::RefPtr<ZRSprite>> wet_;
  engine::RefPtr<ZRLayer> sprayArea_;
  /// Where the slide and the eyepiece start (layout root space).
  engine::Vec2 plantStart_;

  // the pushes
  engine::Vec2 pushHintTarget_;
  /// The hint shows the syringe's push (true) or the injector's.
  bool isPushing_ = false;
  /// The syringe waits over the slide for the player's push.
  bool isSyringeWaitingForPush_ = false;
  /// The injector's needle is in and waits for the player's push.
  bool isInjectorWaitingForPush_ = false;

  // counters and flags
  int cleanedCount_ = 0;
  int driedCount_ = 0;
  int sprayedCount_ = 0;
  bool isToolTouchAllowed_ = true;
  bool isTowelPhase_ = false;
  std::array<bool, kToolCount> busy_{};
  /// The rubbing sound has been started on the patch being rubbed.
  bool isRubSoundStarted_ = false;
  bool isTransfusing_ = false;
  bool isSpraying_ = false;
  /// The four bug spots are sprayed and the disinfectant's step has been counted.
  bool isDisinfectantFinished_ = false;
  bool hasObservers_ = false;
};

// P005_PreBearing: the pre-bearing level (number 4). In the dark the dog is lifted into view
// under a turning light; when the lights come up she lies in the room and is made ready for the
// birth: ointment rubbed onto four swellings, three patches of mucus wiped away with a towel, six
// tufts of loose hair combed away, a medicine of three ingredients mixed in its dialog and fed
// with the spoon, an injection given by swiping the syringe down, and last a cloth wrapped round
// her whose two flaps are folded and pinned. Each task is one medical record of the level base;
// the cloth stays grey until the five others are done, and the sixth done record ends the level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/game_number.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/bone_anchors.h"
#include "game/p_base.h"

namespace engine {
class Scene;
}
class P005MedicineDialog;
class ZRSpriteShaderGray;

class P005_PreBearing : public PBase {
 public:
  // ---- files ----

  static constexpr const char* kLayoutFile = "game/json/P005_PreBearing.json";
  static constexpr const char* kMedicineDialogFile = "game/json/P005_MedicinePop.json";
  /// Per dog (printed with the dog's name): the loose hair.
  static constexpr const char* kHairImageFormat = "game/P005/hairs/%s.png";
  static constexpr const char* kSwellingImage = "game/P005/swollen.png";
  static constexpr const char* kMucusImage = "game/P005/mucus1.png";
  static constexpr const char* kOintmentMarkImage = "game/P005/unguenton.png";
  static constexpr const char* kJarImage = "game/P005/jar.png";
  static constexpr const char* kJarOpenImage = "game/P005/jaron.png";
  /// The hidden anchor template: its clones are the mouth and injection targets.
  static constexpr const char* kAnchorFile = "game/common/toolbar.png";
  static constexpr const char* kCombParticleFile = "particles/MaoFa.plist";

  // ---- layout node names ----

  static constexpr const char* kNodeDogPlace = "node_skeleton";
  static constexpr const char* kNodeBackground = "bg";
  static constexpr const char* kNodeDark = "bgBlack";
  static constexpr const char* kNodeLight = "light";
  static constexpr const char* kNodeJar = "jar";
  static constexpr const char* kNodeOintment = "unguent";
  static constexpr const char* kNodeTowel = "towel";
  static constexpr const char* kNodeComb = "comb";
  static constexpr const char* kNodeSpoon = "spoon";
  static constexpr const char* kNodeInjector = "injector";
  static constexpr const char* kNodeCloth = "cloth";
  static constexpr const char* kNodeBottle = "bottle";
  static constexpr const char* kNodeSyringe = "injectorAni";
  static constexpr const char* kNodeWrap = "bigCloth";
  static constexpr const char* kNodeLeftFlap = "cloth1";
  static constexpr const char* kNodeRightFlap = "cloth2";
  static constexpr const char* kNodeLeftFolded = "cloth3";
  static constexpr const char* kNodeRightFolded = "cloth4";
  static constexpr const char* kNodeLeftHint = "clothlt";
  static constexpr const char* kNodeRightHint = "clothrt";
  static constexpr const char* kNodePin = "pin";
  /// Names of the nodes the level builds itself (scripts and checks find them by these): the
  /// swellings (treated ones renamed), their ointment, the mucus patches, the hair tufts, the
  /// invisible targets of the spoon and the injector, the cloth's grey overlay.
  static constexpr const char* kNameSwelling = "swelling";
  static constexpr const char* kNameSwellingTreated = "swelling_treated";
  static constexpr const char* kNameOintmentMark = "ointment_mark";
  static constexpr const char* kNameMucus = "mucus";
  static constexpr const char* kNameHairTuft = "hair_tuft";
  static constexpr const char* kNameMouthTarget = "mouth_target";
  static constexpr const char* kNameInjectionTarget = "injection_target";
  static constexpr const char* kNameClothGrey = "cloth_grey";

  // ---- records (the tools' user strings) and tool tags (their user tags) ----

  static constexpr const char* kRecordOintment = "unguent";
  static constexpr const char* kRecordTowel = "towel";
  static constexpr const char* kRecordComb = "comb";
  static constexpr const char* kRecordSpoon = "spoon";
  static constexpr const char* kRecordInjector = "injector";
  static constexpr const char* kRecordCloth = "cloth";
  /// The bottle's user string and guide entry: it opens the medicine dialog, no record has
  /// that name.
  static constexpr const char* kGuideBottle = "bottle";
  static constexpr int kTagOintment = 0;
  static constexpr int kTagTowel = 1;
  static constexpr int kTagComb = 2;
  static constexpr int kTagSpoon = 3;
  static constexpr int kTagInjector = 4;
  static constexpr int kTagCloth = 5;
  /// The steps the level needs: one per record.
  static constexpr int kHealCount = 6;

  // ---- what is treated on the dog, and the bones it sits on ----

  static constexpr int kSwellingCount = 4;
  static constexpr int kSwellingBoneCount = 6;
  static constexpr int kMucusCount = 3;
  static constexpr int kMucusBoneCount = 3;
  static constexpr int kTuftCount = 6;
  static constexpr int kTuftBoneCount = 8;
  static constexpr const char* kSwellingBonePrefix = "Swollen0";
  static constexpr const char* kMucusBonePrefix = "Mucus0";
  static constexpr const char* kTuftBonePrefix = "Hairs0";
  static constexpr const char* kMouthBone = "tartar";
  static constexpr const char* kInjectionBone = "Injection";
  /// The two hands that hold her up while she is lifted in.
  static constexpr const char* kHandSlots[2] = {"youshouR01", "zuoshouL01"};

  // ---- animations and tracks ----

  static constexpr const char* kAniLift = "aniLift";
  static constexpr const char* kAniIdle = "aniIdle";
  static constexpr const char* kAniSpecial1 = "aniSpecial01";
  static constexpr const char* kAniSpecial2 = "aniSpecial02";
  static constexpr const char* kAniDrink = "aniDrink";
  static constexpr const char* kAniInjection = "aniInjection2";
  static constexpr int kTrackLift = 0;
  static constexpr int kTrackIdle = 1;
  static constexpr int kTrackDrink = 2;
  /// The syringe's push plays on this track.
  static constexpr int kTrackSyringe = 1;

  // ---- sounds ----

  static constexpr const char* kSoundLight = "P005:light";
  /// Not a key of the sound table: silent, kept as the game has it.
  static constexpr const char* kSoundLightsUp = "P005:Lighting";
  static constexpr const char* kSoundOintment = "P005:unguent";
  static constexpr const char* kSoundWipe = "P005:rub";
  static constexpr const char* kSoundComb = "P005:comb";
  static constexpr const char* kSoundDrink = "P005:drink";
  static constexpr const char* kSoundInjector = "P005:Injector";
  static constexpr const char* kSoundWrap = "P005:bath_towel";
  static constexpr const char* kSoundFold = "P005:cloth";

  // ---- z-orders (layout root unless said) ----

  static constexpr int kZOrderToolInHand = 1000;
  static constexpr int kZOrderToolAtRest = 10;
  /// While she is lifted in the dark: the room (with the dark, the dog and the light inside it)
  /// over the tools and the layout over the menu; only what is to be treated shows above.
  static constexpr int kZOrderDarkStage = 10000;
  static constexpr int kZOrderDiseaseInDark = 10001;
  static constexpr int kZOrderDisease = 1;
  /// The ointment on a swelling, over it.
  static constexpr int kZOrderOintmentMark = 1;
  /// The blob back over its jar.
  static constexpr int kZOrderOintment = 10;

  // ---- times (seconds) ----

  static constexpr float kRestoreSeconds = 0.3f;
  static constexpr float kPickMoveSeconds = 0.1f;
  static constexpr float kEntranceWait = 0.5f;
  static constexpr float kLiftSeconds = 0.5f;
  static constexpr float kLightFadeSeconds = 0.5f;
  /// The light turns by 180 degrees in this time, for ever.
  static constexpr float kLightTurnSeconds = 3.0f;
  static constexpr float kLightOnSeconds = 2.0f;
  static constexpr float kLightsUpFadeSeconds = 0.3f;
  /// From the fifth record to the cloth's grey going and its prompt.
  static constexpr float kClothReadyDelay = 0.5f;
  static constexpr float kJarCloseDelay = 0.3f;
  static constexpr float kWrapFadeSeconds = 0.2f;
  /// From the wrap (or a folded flap) to the next flap's hint.
  static constexpr float kFlapHintDelay = 2.0f;
  static constexpr float kPinSeconds = 0.5f;
  /// The opening of the medicine dialog gives the level its touches back after this, and calms
  /// the tool prompt after kDialogGuideDelay.
  static constexpr float kDialogRestoreSeconds = 0.1f;
  static constexpr float kDialogGuideDelay = 0.2f;

  // ---- geometry (design points, world space unless said) and counts ----

  /// She waits this far below her place until she is lifted in.
  static constexpr engine::Vec2 kLift{0.0f, 620.0f};
  /// The towel wipes the patches its rectangle of these half sizes (around it) meets.
  static constexpr engine::Size kTowelHalfSize{50.0f, 80.0f};
  /// The comb works at its box's centre plus this, on a tuft within 20 points.
  static constexpr engine::Vec2 kCombTeeth{-10.0f, 10.0f};
  /// The comb taken up sits this far from the finger (its parent's space).
  static constexpr engine::Vec2 kCombFromTouch{-30.0f, -20.0f};
  /// The comb's sound stops beyond this distance from the tuft.
  static constexpr float kCombSoundReach = 100.0f;
  /// Milliseconds between two comb strokes that count.
  static constexpr int64_t kCombStrokeIntervalMs = 100;
  /// A tuft's user tag grows by this each stroke; at kTuftCombedOut it is gone.
  static constexpr float kTuftStroke = 5.0f;
  static constexpr float kTuftCombedOut = 30.0f;
  /// The spoon feeds when its place minus this is in the mouth target; it then rests this far
  /// from the target (its parent's space).
  static constexpr engine::Vec2 kSpoonTip{25.0f, 50.0f};
  static constexpr engine::Vec2 kSpoonAtMouth{20.0f, 50.0f};
  /// The injector takes its place nearer than this to the injection target.
  static constexpr float kInjectorReach = 20.0f;
  /// Opacity factors of a rubbed ointment mark and a wiped patch; below kGoneOpacity they go.
  static constexpr float kOintmentRub = 0.97f;
  static constexpr float kWipe = 0.9f;
  static constexpr int kGoneOpacity = 40;
  static constexpr int kOintmentApplications = 4;
  /// The syringe's sound plays at most this often per injection.
  static constexpr int kSyringeSoundsPerInjection = 2;
  /// A flap folds on a swipe this far (its parent's space) that isDragOut... accepts.
  static constexpr float kFlapSwipe = 50.0f;
  /// The flap hints' movement, their tag and rest.
  static constexpr float kFlapHintMove = 100.0f;
  static constexpr float kFlapHintSeconds = 0.8f;
  static constexpr float kFlapHintRest = 0.5f;
  static constexpr int kFlapHintTag = 10;

  // ---- the registry entry of number 4 ----

  /// A new scene holding a new level layer (autoreleased), or null.
  static engine::Scene* createScene(void* data);
  /// Starts loading the layout, the medicine dialog, the dog and the props in the background;
  /// true.
  static bool asyncLoadSceneResource();

  // ---- the level base ----

  int getGameNumber() const override { return kGamePreBearing; }
  void gameStart() override {}
  bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) override;
  bool onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) override;
  void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) override;
  /// The base's handling; the ointment blob hides once it is home.
  void onNotifyOverToolRestored(engine::Node* node) override;

  // ---- building (in the order of creation) ----

  void initOthers();
  void initSkeletonAnimation();
  void initRecords();
  void initTools();
  /// Binds `count` sprites of `image` to random bones `bonePrefix` 1 ... `boneCount` of the dog,
  /// into `list` (on the layout root, over the dark); the number made.
  int initDiseases(int count, BoneAnchors& list, int boneCount, const std::string& bonePrefix,
                   float scale, const std::string& image);
  void dealInjector();

  // ---- the entrance ----

  /// Places what is to be treated on her, lifts her in, turns the light on (then lightsUp).
  void runEntrance();
  /// The swellings, the mucus and the hair tufts on random bones of hers.
  void placeDiseases();
  void lightOn();
  void lightsUp();

  // ---- the tasks ----

  /// A swelling the blob meets gets ointment: its mark, bound to the same bone.
  void treatSwelling(ZRSprite* blob, ZRSprite* swelling);
  /// One application of ointment counted; the fourth finishes the record.
  void dealUnguent(ZRSprite* mark);
  /// Rubbing a mark (never moves it): it and its swelling fade; below 40 both go.
  bool onUnguentTouchWillMoveTo(engine::Node* node, ZRTouchEvent* event);
  void wipeMucus(ZRSprite* towel, ZRTouchEvent* event);
  void combHair(ZRSprite* comb);
  void feedSpoon(ZRSprite* spoon);
  void placeInjector(ZRSprite* injector);
  /// The syringe's will-move-to: a downward swipe pushes it; it never moves.
  bool onSyringeWillMoveTo(engine::Node* node, ZRTouchEvent* event);
  void onSyringeDone();
  /// The dog's completions: a random idle animation, or the spoon's drink finished.
  void onDogAnimationCompleted(int trackIndex);
  void wrapCloth(ZRSprite* cloth);

  // ---- the cloth ----

  /// After 0.5 s, the cloth's prompt when the five other records are done.
  void checkPreCloth();
  /// Whether the five other records are done; when they are, the cloth's grey goes.
  bool isClothPre();
  /// The hint's movement, for ever (tagged kFlapHintTag).
  void clothTipMove(ZRSprite* hint);
  /// The flaps' and the medicines' touch callbacks (addListenerTo).
  void addListenerTo(ZRSprite* sprite);
  bool onToolsTouchAble(engine::Node* node, ZRTouchEvent* event);
  bool onToolsWillMoveTo(engine::Node* node, ZRTouchEvent* event);
  void onToolsMoveEnded(engine::Node* node, ZRTouchEvent* event);
  /// A flap swiped its way: folded; with both folded, pinned (once).
  void foldFlap(ZRSprite* flap, ZRTouchEvent* event);

  // ---- the medicine ----

  /// The bottle's touch: opens (or shows again) the medicine dialog.
  bool onBottleTouchAble(engine::Node* node, ZRTouchEvent* event);
  void initDailog();
  /// The medicine is mixed and poured onto the spoon: the bottle goes, the spoon is ready.
  void onMedicineMixed();

  // ---- parts and state (for the dialog and the tests) ----

  ZRSkeletonAnimation* getDog() const { return dog_.get(); }
  ZRSprite* getTool(int tag) const;
  ZRSprite* getJar() const { return jar_.get(); }
  ZRSprite* getBottle() const { return bottle_.get(); }
  ZRSkeletonAnimation* getSyringe() const { return syringe_.get(); }
  ZRSprite* getMouthTarget() const { return mouthTarget_.get(); }
  ZRSprite* getInjectionTarget() const { return injectionTarget_.get(); }
  ZRSprite* getPlaceholder() const { return placeholder_.get(); }
  ZRSpriteShaderGray* getClothGrey() const;
  /// A layout sprite by name, or null (logged, naming it and the file).
  ZRSprite* layoutSprite(const std::string& name);
  const BoneAnchors& getSwellings() const { return swellings_; }
  const BoneAnchors& getTreatedSwellings() const { return treated_; }
  const BoneAnchors& getMucus() const { return mucus_; }
  const BoneAnchors& getTufts() const { return tufts_; }
  P005MedicineDialog* getMedicineDialog() const { return medicineDialog_.get(); }
  const std::string& getHairImage() const { return hairImage_; }
  int getOintmentApplications() const { return ointmentApplications_; }
  int getSyringeSoundCount() const { return syringeSoundCount_; }
  bool isLeftFolded() const { return isLeftFolded_; }
  bool isRightFolded() const { return isRightFolded_; }
  bool isPinned() const { return isPinned_; }
  bool isLightsUp() const { return isLightsUp_; }

  // ---- node overrides ----

  /// The base's handling, then (the first time) her entrance; an unplayable level goes back to
  /// the hub.
  void onEnterTransitionDidFinish() override;

  friend class PBase;
  friend class P005MedicineDialog;

 protected:
  P005_PreBearing();
  ~P005_PreBearing() override;
  bool init() override;

  // ---- helpers ----

  /// `callback` after `seconds` of game time, on this level: it stops with the level, so it may
  /// capture `this`.
  void runAfter(float seconds, std::function<void()> callback);
  /// A world point in the layout root's space.
  engine::Vec2 inLayout(const engine::Vec2& world) const;
  /// A clone of the anchor template on the layout root (hidden, as the template is).
  ZRSprite* makeTarget();
  /// A record whose tool the layout lacks can never be done: it is taken out so that the level
  /// still finishes (logged).
  void dropRecord(const std::string& name);
  /// Takes the tool in hand: in front, movable, the prompts calmed, the touch sound.
  void pickUp(ZRSprite* tool);
  /// Where the heal guide arrow points while the tool is held (only while its record is open).
  void guideTo(ZRSprite* tool, engine::Node* target);
  /// A refused grey cloth points the first-tool hand at a tool still to use.
  void pointAtWhatIsLeft();
  /// Every treated swelling and its ointment hidden (the cloth folds over them).
  void hideTreatedSwellings();

  // the dog and her stage
  engine::RefPtr<ZRSkeletonAnimation> dog_;
  engine::RefPtr<ZRSprite> background_;
  engine::RefPtr<ZRSprite> dark_;
  engine::RefPtr<ZRSprite> light_;

  // the tools and their targets
  engine::RefPtr<ZRSprite> jar_;
  engine::RefPtr<ZRSprite> ointment_;
  engine::RefPtr<ZRSprite> towel_;
  engine::RefPtr<ZRSprite> comb_;
  engine::RefPtr<ZRSprite> spoon_;
  engine::RefPtr<ZRSprite> injector_;
  engine::RefPtr<ZRSprite> cloth_;
  engine::RefPtr<ZRSprite> bottle_;
  engine::RefPtr<ZRSkeletonAnimation> syringe_;
  engine::RefPtr<ZRSprite> anchorTemplate_;
  engine::RefPtr<ZRSprite> mouthTarget_;
  engine::RefPtr<ZRSprite> injectionTarget_;
  engine::RefPtr<ZRSprite> placeholder_;

  // what is treated on the dog
  BoneAnchors swellings_;
  BoneAnchors treated_;
  BoneAnchors mucus_;
  BoneAnchors tufts_;

  // the wrap
  engine::RefPtr<ZRSprite> wrap_;
  engine::RefPtr<ZRSprite> leftFlap_;
  engine::RefPtr<ZRSprite> rightFlap_;
  engine::RefPtr<ZRSprite> leftFolded_;
  engine::RefPtr<ZRSprite> rightFolded_;
  engine::RefPtr<ZRSprite> leftHint_;
  engine::RefPtr<ZRSprite> rightHint_;
  engine::RefPtr<ZRSprite> pin_;

  // the medicine dialog (made when the bottle is first touched)
  engine::RefPtr<P005MedicineDialog> medicineDialog_;

  // counters and flags
  int ointmentApplications_ = 0;
  int syringeSoundCount_ = 0;
  bool isLeftFolded_ = false;
  bool isRightFolded_ = false;
  bool isPinned_ = false;
  bool hasEntered_ = false;
  bool isLightsUp_ = false;
  /// The game time (milliseconds) of the last comb stroke that counted.
  int64_t lastCombStrokeMs_ = 0;

  std::string hairImage_;
};

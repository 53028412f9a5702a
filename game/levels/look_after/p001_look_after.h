// P001_LookAfter: the look-after level (number 0), the first care level a dog opens from the
// hub. The pregnant dog sits in the middle of her room with six tools around her, one care task
// each: dog food into the bowl, five tangled tufts of fur shaved off, bugs found in her fur with
// a magnifying lens and squashed in the lens dialog (three spots), music on a radio put beside
// the bowl, her claws cut in the claw dialog, and the fruit she wishes for from the fruit tray.
// Each task is one medical record of the level base; the sixth done record ends the level.
#pragma once

#include <string>
#include <vector>

#include "app/game_number.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/bone_anchors.h"
#include "game/care_level_parts.h"
#include "game/p_base.h"
#include "game/rubbing_task.h"

namespace engine {
class RenderTexture;
class Scene;
}  // namespace engine
class P001LensDialog;
class P001ClawDialog;

class P001_LookAfter : public PBase {
 public:
  // ---- files ----

  static constexpr const char* kLayoutFile = "game/json/P001_LookAfter.json";
  static constexpr const char* kLensDialogFile = "game/json/P001_LensDailog.json";
  static constexpr const char* kClawDialogFile = "game/json/P001_NailDailog.json";
  static constexpr const char* kDogFoodPropFile = "game/skeleton/p001/P001DogFood";
  static constexpr const char* kRadioFile = "game/skeleton/p001/P001Radio";
  /// The hidden anchor template (its clones are the claw and mouth anchors) and the bug spots.
  static constexpr const char* kAnchorFile = "game/common/toolbar.png";
  static constexpr const char* kArrowTipFile = "game/common/arrowtip.png";
  static constexpr const char* kFurParticleFile = "particles/MaoFa.plist";
  static constexpr const char* kBugParticleFile = "particles/Chong.plist";
  static constexpr const char* kEatParticleFile = "particles/Chi.plist";
  /// Per dog (printed with the dog's name): the fur tuft, the claw layer of the claw dialog,
  /// the fur picture of the lens dialog.
  static constexpr const char* kFurImageFormat = "game/P001/fur/%s.png";
  static constexpr const char* kClawLayerFormat = "%s_layer";
  static constexpr const char* kLensPictureFormat = "game/P001/lenspopup/%s.png";

  // ---- layout node names ----

  static constexpr const char* kNodeDogPlace = CareLevelParts::kDogPlace;
  static constexpr const char* kNodeBackground = "bg";
  static constexpr const char* kNodeBowl = "bowl";
  static constexpr const char* kNodeDogFood = "dogfood";
  static constexpr const char* kNodeShaver = "shaver";
  static constexpr const char* kNodeShaverAni = "shaverAni";
  static constexpr const char* kNodeLens = "lens";
  static constexpr const char* kNodeRadio = "radio";
  static constexpr const char* kNodeClipper = "nailcliper";
  static constexpr const char* kNodeBasket = "fruitsbasket";
  static constexpr const char* kNodeFruitTray = "layer_fruit";
  static constexpr const char* kNodeFruitClip = "fruitCutLayer";
  static constexpr const char* kNodeWishBubble = "wand";
  static constexpr const char* kNodeWishedFruit = "eating";
  static constexpr const char* kNodeNoUse = "nouse";
  static constexpr const char* kNodeLensMask = "cover";
  /// Names of the nodes the level builds itself (scripts and checks find them by these): the
  /// tufts (shaved ones renamed), the bug spots (found ones renamed), the claw and mouth
  /// anchors, the playing radio, the pouring food, the magnifier and the arrow tip.
  static constexpr const char* kNameFurTuft = "fur_tuft";
  static constexpr const char* kNameFurShaved = "fur_shaved";
  static constexpr const char* kNameBugSpot = "bug_spot";
  static constexpr const char* kNameBugSpotFound = "bug_spot_found";
  static constexpr const char* kNameClawAnchor = "claw_anchor";
  static constexpr const char* kNameMouth = "mouth";
  static constexpr const char* kNameRadioPlaying = "radio_playing";
  static constexpr const char* kNameFoodPouring = "dogfood_pouring";
  static constexpr const char* kNameMagnifier = "magnifier";
  static constexpr const char* kNameArrowTip = "arrowtip";
  /// The tray's fruit she wishes for answers to this name besides its layout name.
  static constexpr const char* kNameWishedFruit = "fruit_wished";
  /// The fruits of the tray: "fruit" followed by 1 ... kFruitCount.
  static constexpr const char* kFruitPrefix = "fruit";
  static constexpr int kFruitCount = 5;

  // ---- records (the tools' user strings) and tool tags (their user tags) ----

  static constexpr const char* kRecordDogFood = "dogFood";
  static constexpr const char* kRecordShaver = "shaver";
  static constexpr const char* kRecordLens = "lens";
  static constexpr const char* kRecordRadio = "radio";
  static constexpr const char* kRecordClipper = "nailClip";
  static constexpr const char* kRecordFruit = "fruitbasket";
  static constexpr int kTagDogFood = 0;
  static constexpr int kTagShaver = 1;
  static constexpr int kTagLens = 2;
  static constexpr int kTagRadio = 3;
  static constexpr int kTagClipper = 4;
  static constexpr int kTagFruit = 5;
  /// The steps the level needs: one per record.
  static constexpr int kHealCount = 6;

  // ---- anchors ----

  static constexpr int kFurCount = 5;
  static constexpr int kBugSpotCount = 3;
  /// Bones the anchors are bound to: "Fur0" and "bug0" followed by 1 ... 8, the two claws (also
  /// the slots showing the long claws on the dog) and the mouth.
  static constexpr int kAnchorBoneCount = 8;
  static constexpr const char* kFurBonePrefix = "Fur0";
  static constexpr const char* kBugBonePrefix = "bug0";
  static constexpr const char* kClawBones[2] = {"fingernail01", "fingernail02"};
  static constexpr const char* kMouthBone = "mouth";

  // ---- the dog's animations, tracks and events ----

  static constexpr const char* kAniIdle = CareLevelParts::kDogIdle;
  static constexpr const char* kAniHappy = "aniHappy";
  static constexpr const char* kAniEatFood = "aniEat01";
  static constexpr const char* kAniEatFruit = "aniEat02";
  static constexpr const char* kAniNo = "aniNo";
  static constexpr const char* kAniTapped = "aniSpecial01";
  static constexpr const char* kAniIdleSpecial = "aniSpecial02";
  static constexpr const char* kEventBark = CareLevelParts::kBarkEvent;
  static constexpr const char* kDogSkin = CareLevelParts::kPregnantSkin;
  static constexpr const char* kCouplantSlot = CareLevelParts::kGelSlot;
  /// The idle special animation's track, and the track of the special a tap plays.
  static constexpr int kTrackIdleSpecial = 5;
  static constexpr int kTrackTapped = 6;
  // the props' animations
  static constexpr const char* kAniShaver = "aniShaver";
  static constexpr const char* kAniRadio = "aniRadio";
  static constexpr const char* kAniFoodPour = "aniDogFood01";
  static constexpr const char* kAniFoodEaten = "aniDogFood02";

  // ---- sounds ----

  static constexpr const char* kSoundShaver = "P001:Shaver";
  /// The buzz of a blade on fur (the sound table spells the key so).
  static constexpr const char* kSoundShaving = "P001:Shaveing";
  static constexpr const char* kSoundDogFood = "P001:DogFood";
  static constexpr const char* kSoundRadio = "P001:radio";

  // ---- z-orders (layout root) and times (seconds) ----

  static constexpr int kZOrderToolInHand = 1000;
  static constexpr int kZOrderToolAtRest = 10;
  static constexpr int kZOrderMagnifier = 9;
  static constexpr int kZOrderArrowTip = 100;
  /// The anchors inside "bg", and the dog-food prop beside the dog.
  static constexpr int kZOrderAnchor = 2;
  static constexpr int kZOrderDogFoodProp = 1;
  static constexpr float kRestoreSeconds = 0.3f;
  /// The intermediate return of "nouse" that gives the tools back while a task runs.
  static constexpr float kNoUseRestoreSeconds = 0.1f;
  static constexpr float kDogIdleInterval = 6.0f;
  /// The magnifier's redraw interval.
  static constexpr float kMagnifierInterval = 0.01f;
  /// Milliseconds between two radio taps, and between two basket taps while the tray is shut.
  static constexpr int kRadioTapIntervalMs = 5000;
  static constexpr int kBasketTapIntervalMs = 1000;

  // ---- geometry (design points, world space unless said) ----

  /// The magnifier's size (pixels of its render texture) and its offset from the lens.
  static constexpr int kMagnifierSize = 76;
  static constexpr float kMagnifierZoom = 1.5f;
  /// A bug spot shows inside the lens nearer than this, and is found nearer than kBugFound.
  static constexpr float kBugVisible = 80.0f;
  static constexpr float kBugFound = 20.0f;
  /// Where the radio goes: beside the bowl.
  static constexpr engine::Vec2 kRadioOffsetFromBowl{200.0f, -60.0f};

  // ---- the registry entry of number 0 ----

  /// A new scene holding a new level layer (autoreleased), or null.
  static engine::Scene* createScene(void* data);
  /// Starts loading the layout, the current dog and the props in the background; true.
  static bool asyncLoadSceneResource();

  // ---- the level base ----

  int getGameNumber() const override { return kGameLookAfter; }
  void gameStart() override {}
  bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) override;
  bool onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) override;
  void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) override;
  /// The base's handling, then the dog's idle timer again and the tools are touchable again.
  void onNotifyOverToolRestored(engine::Node* node) override;
  /// The dog's completions: back to idling, the food eaten, the fruit eaten.
  void onAnimationCompleted(int trackIndex, int loopCount) override;

  // ---- building (in the order of creation) ----

  /// The per-dog file names.
  void initOthers();
  void initSkeletonAnimation();
  void initRecords();
  void initTools();
  /// Binds `count` sprites of `image` to random bones `bonePrefix` 1 ... `boneCount` of the dog,
  /// into `anchors` (inside "bg"); the number made.
  int initDiseases(int count, BoneAnchors& anchors, int boneCount, const std::string& bonePrefix,
                   const std::string& image, float scale);
  void initRenderModel();
  void initArrowTip();

  // ---- the magnifier ----

  /// Shows it and redraws it every kMagnifierInterval.
  void beginVisitModel();
  void endVisitModel();
  /// One redraw: "bg" magnified under the lens with the bug spots, through the round mask.
  void visitModel(float dt);
  /// Draws a node into the magnifier.
  void visitNode(engine::Node* node);
  /// Puts "bg" and the bowl back as they were and hides the bug spots again.
  void afterRender();

  // ---- the arrow tip (the radio's hint) ----

  /// Shows the blinking arrow after 2 s.
  void startArrowTip();
  void tipShowing(float dt);
  void tipStop();

  // ---- the dog ----

  /// The idle timer: every 6 s an idle special animation.
  void starPlayDogAnimation();
  void stopPlayDogAnimation();
  void playDogAnimation(float dt);

  // ---- the tasks ----

  void dealDogfood(ZRSprite* dogFood);
  void dealHairs(ZRSprite* tuft);
  void dealRadio(ZRSprite* radio);
  void dealFruit(ZRSprite* fruit);
  /// 1: the lens dialog (the spot `anchor` found); 2: the claw dialog (`anchor` touched).
  void showDialog(int dialogType, ZRSprite* anchor);
  /// The basket's touch: opens or shuts the fruit tray; always takes the touch.
  bool onFruitbasketClick(engine::Node* node, ZRTouchEvent* event);

  // ---- parts and state (for the dialogs and the tests) ----

  ZRSkeletonAnimation* getDog() const { return dog_.get(); }
  ZRSprite* getTool(int tag) const;
  ZRSprite* getBowl() const { return bowl_.get(); }
  ZRSprite* getBasket() const { return basket_.get(); }
  ZRLayer* getFruitTray() const { return fruitTray_.get(); }
  ZRSprite* getWishBubble() const { return wishBubble_.get(); }
  ZRSprite* getWishedFruit() const { return wishedFruit_.get(); }
  ZRSkeletonAnimation* getDogFoodProp() const { return dogFoodProp_.get(); }
  ZRSkeletonAnimation* getRadioAnimation() const { return radioAnimation_.get(); }
  ZRSkeletonAnimation* getShaverAnimation() const { return shaverAnimation_.get(); }
  ZRSprite* getArrowTip() const { return arrowTip_.get(); }
  engine::RenderTexture* getMagnifier() const { return magnifier_.get(); }
  const BoneAnchors& getFurs() const { return furs_; }
  const BoneAnchors& getBugSpots() const { return bugSpots_; }
  const BoneAnchors& getClawAnchors() const { return claws_; }
  ZRSprite* getMouth() const { return mouth_.get(); }
  P001LensDialog* getLensDialog() const { return lensDialog_.get(); }
  P001ClawDialog* getClawDialog() const { return clawDialog_.get(); }
  const std::string& getFurImage() const { return furImage_; }
  const std::string& getClawLayerName() const { return clawLayerName_; }
  const std::string& getLensPicture() const { return lensPicture_; }
  bool isToolTouchAllowed() const { return toolTouchAllowed_; }
  bool isFruitTrayOpen() const { return isFruitTrayOpen_; }
  bool isDogFoodEating() const { return isDogFoodEating_; }
  bool isRadioPlaying() const { return isRadioPlaying_; }
  bool isDogIdleTimerOn() const;

  // ---- node overrides ----

  /// The lens dialog's bugs move every frame.
  void update(float dt) override;
  /// Audio the radio paused plays again.
  void onExit() override;

  friend class PBase;
  friend class P001LensDialog;
  friend class P001ClawDialog;

 protected:
  P001_LookAfter();
  ~P001_LookAfter() override;
  bool init() override;

  // ---- helpers ----

  /// `callback` after `seconds` of game time, on this level: it stops with the level, so it may
  /// capture `this`.
  void runAfter(float seconds, std::function<void()> callback);
  /// The node's position in the layout root's space.
  engine::Vec2 inLayout(const engine::Vec2& world) const;
  /// Whether any of the records whose tools act on the dog is running.
  bool isDogTaskRunning() const;
  /// Shuts the fruit tray: slides off the right edge in `seconds` (after `delay`), clipped,
  /// disabled.
  void closeFruitTray(float seconds, float delay = 0.0f);
  /// The tray has slid in: unclipped, enabled, its fruits made tools.
  void onFruitTrayOpened();
  /// Moves the dog food back (after a delay) to its rest place.
  void calmDogFood(float delay, float seconds);
  /// A tool picked from the lens or claw dialog's end: visible, plain, movable, at rest.
  void bringToolBack(ZRSprite* tool, bool countStep);
  /// The dialogs' ends: finished (a step counted) or interrupted (the spot or claw back).
  void onLensDialogDone(bool finished);
  void onClawDialogDone(bool finished);
  /// A record whose tool the layout lacks can never be done: it is taken out so the level
  /// still finishes (logged).
  void dropRecord(const std::string& name);
  /// A layout node that must be a sprite, or null (logged once, naming the node and the file).
  ZRSprite* layoutSprite(const std::string& name);
  /// She is eating (the food or the fruit): nothing may cut that short, its end counts a task.
  bool isDogEating() const;
  /// A happy jump with its bark, unless she is eating.
  void playDogHappy();
  /// The food prop has poured the food: the dog eats.
  void onFoodPoured();
  void onDogTapped();
  void onRadioTapped();
  void onRadioFinished();

  // the dog and its props
  engine::RefPtr<ZRSkeletonAnimation> dog_;
  engine::RefPtr<ZRSkeletonAnimation> dogFoodProp_;
  engine::RefPtr<ZRSkeletonAnimation> shaverAnimation_;
  engine::RefPtr<ZRSkeletonAnimation> radioAnimation_;

  // the tools and their targets
  engine::RefPtr<ZRSprite> background_;
  engine::RefPtr<ZRSprite> bowl_;
  engine::RefPtr<ZRSprite> dogFood_;
  engine::RefPtr<ZRSprite> shaver_;
  engine::RefPtr<ZRSprite> lens_;
  engine::RefPtr<ZRSprite> radio_;
  engine::RefPtr<ZRSprite> clipper_;
  engine::RefPtr<ZRSprite> basket_;
  engine::RefPtr<ZRSprite> noUse_;

  // the fruit tray
  engine::RefPtr<ZRLayer> fruitTray_;
  engine::RefPtr<ZRLayer> fruitClip_;
  engine::RefPtr<ZRSprite> wishBubble_;
  engine::RefPtr<ZRSprite> wishedFruit_;
  bool isFruitTrayOpen_ = false;

  // the anchors on the dog
  engine::RefPtr<ZRSprite> anchorTemplate_;
  BoneAnchors furs_;
  BoneAnchors bugSpots_;
  BoneAnchors claws_;
  engine::RefPtr<ZRSprite> mouth_;
  RubbingTask shaving_;

  // the magnifier
  engine::RefPtr<engine::RenderTexture> magnifier_;
  engine::RefPtr<ZRSprite> lensMask_;
  /// Nodes whose position, scale and anchor each redraw changes and puts back.
  std::vector<engine::RefPtr<ZRSprite>> restoredNodes_;

  // the dialogs and what they were opened from
  engine::RefPtr<P001LensDialog> lensDialog_;
  engine::RefPtr<P001ClawDialog> clawDialog_;
  int dialogType_ = 0;
  engine::RefPtr<ZRSprite> dialogAnchor_;

  engine::RefPtr<ZRSprite> arrowTip_;

  // flags
  bool toolTouchAllowed_ = true;
  bool isClawCutStarted_ = false;
  bool isDogFoodEating_ = false;
  bool isRadioPlaying_ = false;

  // per-dog file names
  std::string furImage_;
  std::string clawLayerName_;
  std::string lensPicture_;
};

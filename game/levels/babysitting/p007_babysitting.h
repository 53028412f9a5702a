// P007_Babysitting: the babysitting level (number 6). A new-born puppy lies in the nursery the
// player furnished in the room level; it goes through its routine: its runny nose and dirty mouth
// wiped with a tissue, the fruit it wishes for from the tray, a bottle of milk made with the spoon
// and drunk, a game with the toy, the cradle rocked until it sleeps, and the lamp switched off.
// A hint (a pointing finger or a bouncing arrow) shows each step; the puppy judges every move and
// shakes its head at a wrong one, and cries when the lamp goes off while it is awake.
#pragma once

#include <string>

#include "app/game_number.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "engine/platform/director.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/levels/babysitting/p007_baby.h"
#include "game/p_base.h"
#include "game/quilt_fold.h"

namespace engine {
class Scene;
}
class ZRScrollLayer;

/// The hint animations; each is also the action tag of the running hint.
enum P007Tip : int {
  /// A finger drags from one place to another.
  kP007TipFingerDrag = 1010,
  /// An arrow bounces over a place.
  kP007TipArrow = 1011,
  /// A finger pushes, with a glow under it.
  kP007TipFingerPush = 1012,
};

class P007_Babysitting : public PBase {
 public:
  // ---- files ----

  static constexpr const char* kLayoutFile = "game/json/p007_babysitting.json";
  static constexpr const char* kFingerFile = "game/common/shouzhi.png";
  static constexpr const char* kArrowFile = "game/common/arrowtip.png";
  static constexpr const char* kPushGlowFile = "game/P007/light.png";
  static constexpr const char* kMilkFile = "game/P007/feeder2.png";
  static constexpr const char* kEatParticle = "particles/Chi.plist";
  /// The bottle's skeleton animations: the powder poured in and the bottle shaken.
  static constexpr const char* kFeederPour = "anifeeder01";
  static constexpr const char* kFeederShake = "anifeeder02";

  // ---- the nursery as the room level left it ----

  /// A picture of a piece by its style: prefix, style number, suffix.
  struct StyledPicture {
    const char* prefix;
    const char* suffix;
    std::string of(int style) const { return prefix + std::to_string(style) + suffix; }
  };
  static constexpr StyledPicture kBedBackPicture{"game/P007/infanette/infanette", "_2.png"};
  static constexpr StyledPicture kBedFrontPicture{"game/P007/infanette/infanette", "_1.png"};
  static constexpr StyledPicture kCarpetPicture{"game/P007/carpet/carpet", ".png"};
  static constexpr StyledPicture kMattressPicture{"game/P007/mattess/mattess", ".png"};
  static constexpr StyledPicture kQuiltPicture{"game/P007/quilt/quilt", ".png"};
  static constexpr StyledPicture kToyPicture{"game/P007/toy/toy", ".png"};
  static constexpr StyledPicture kLampPicture{"game/P007/lamp/lamp", ".png"};
  static constexpr StyledPicture kLightPicture{"game/P003/lamp/light", ".png"};
  static constexpr StyledPicture kPendantPicture{"game/P007/pendant/pendant", ".png"};
  /// The front of the first cradle, which has none.
  static constexpr const char* kNoPicture = "base/none.png";

  // ---- node names of the layout ----

  static constexpr const char* kBabyPlace = "baby";
  static constexpr const char* kDebris = "debris";
  static constexpr const char* kSnot = "snot";
  static constexpr const char* kSpitball = "spitball";
  static constexpr const char* kPaperBox = "paper_click_0";
  static constexpr const char* kPaperLayer = "layer_paper";
  static constexpr const char* kPaperArea = "paper_click";
  static constexpr const char* kPaper = "paper";
  static constexpr const char* kFoodLayer = "layer_food";
  static constexpr const char* kFoodButton = "food_click";
  static constexpr const char* kFoodScroll = "food_scroll";
  /// "food" and the fruit's number 1 ... 5.
  static constexpr const char* kFoodPrefix = "food";
  /// The node name the tray's fruit the puppy wishes for answers to as well (for scripts).
  static constexpr const char* kWishedFoodName = "food_wished";
  static constexpr const char* kFeederLayer = "layer_feeder";
  static constexpr const char* kSpoonArea = "spoon_click";
  static constexpr const char* kSpoon = "spoon";
  static constexpr const char* kPowderInSpoon = "powder_in_spoon";
  static constexpr const char* kPowderArea = "powder_area";
  static constexpr const char* kMilkPowder = "milkpowder";
  static constexpr const char* kFeeder = "feeder";
  static constexpr const char* kFeederArea = "feeder_click";
  static constexpr const char* kBottleLayer = "layer_ani";
  static constexpr const char* kBottleSkeleton = "feeder_ani";
  static constexpr const char* kWater = "water";
  static constexpr const char* kDrinkingLayer = "layer_feederx";
  static constexpr const char* kBedLayer = "layer_bed";
  static constexpr const char* kBedBack = "bed_back";
  static constexpr const char* kBedFront = "bed_front";
  static constexpr const char* kBedArea = "bed_click";
  static constexpr const char* kCarpet = "carpet";
  static constexpr const char* kMattress = "mattess";
  static constexpr const char* kQuilt = "quilt";
  static constexpr const char* kQuiltArea = "quilt_click";
  static constexpr const char* kToy = "toy";
  static constexpr const char* kLamp = "lamp";
  static constexpr const char* kLampLayer = "layer_lamp";
  static constexpr const char* kDarkLayer = "layer_black";
  static constexpr const char* kLight = "light";
  static constexpr const char* kPendant = "pendant";
  /// Names of the nodes the level makes, for scripts.
  static constexpr const char* kHintName = "hint";
  static constexpr const char* kFoodCopyName = "food_copy";
  static constexpr const char* kDarknessName = "darkness";

  // ---- the tray's states (its user string) ----

  static constexpr const char* kTrayClosed = "max";
  static constexpr const char* kTrayOpen = "min";

  // ---- tags and z-orders ----

  /// The copy of a dragged fruit on the layout root.
  static constexpr int kTagFoodCopy = 5050;
  static constexpr int kZOrderHint = 10;
  /// Where a dragged tool's layer (and the lamp in the dark) is lifted to.
  static constexpr int kZOrderLifted = 5;
  static constexpr int kZOrderFoodCopy = 6;
  static constexpr int kZOrderBottleSkeleton = 5;

  // ---- numbers of the routine ----

  /// Moves of the tissue over the mouth that wipe it clean.
  static constexpr int kWipeMoves = 50;
  /// Milk states: nothing made, powder in the spoon (nothing sets it), milk made.
  static constexpr int kMilkNone = 0;
  static constexpr int kMilkInSpoon = 1;
  static constexpr int kMilkMade = 2;
  /// The toy wants between 1 and 3 taps.
  static constexpr int kToyMaxTaps = 3;
  /// A cradle push needs this vertical distance from the middle of its area (design points).
  static constexpr float kPushDistance = 120.0f;
  /// The tilt of a push (degrees about x) and the user tag it leaves on the bed layer.
  static constexpr float kPushTilt = 10.0f;
  static constexpr float kPushTag = 5.0f;
  /// The longest hold counted before a release, seconds.
  static constexpr float kLongestPush = 2.0f;
  /// The quilt's height (Y scale) folded, and the height past which a drag turns it.
  static constexpr float kQuiltFolded = 0.34f;
  static constexpr float kQuiltTurn = 0.67f;

  // ---- times (seconds) and places (design points) ----

  static constexpr float kFirstHintDelay = 0.5f;
  static constexpr float kWishDelay = 2.0f;
  static constexpr float kTrayMoveSeconds = 0.1f;
  static constexpr float kTrayAwaySeconds = 0.5f;
  static constexpr float kTrayAway = 500.0f;
  static constexpr float kToolBackSeconds = 0.2f;
  static constexpr float kLampOffPause = 0.3f;
  static constexpr float kLampOnPause = 1.5f;
  /// The bottle held to the mouth: from the mouth's place.
  static constexpr float kBottleAtMouthX = 132.0f;
  static constexpr float kBottleAtMouthY = 58.0f;
  /// The tray's right edge from the visible right edge.
  static constexpr float kTrayFromRight = 0.0f;

  // ---- the scene table's entry ----

  /// A new scene holding a new babysitting level (autoreleased), or null.
  static engine::Scene* createScene(void* data);
  /// Starts loading the layout, the puppy and the bottle in the background; true.
  static bool asyncLoadSceneResource();

  // ---- the level base ----

  int getGameNumber() const override { return kGameBabysitting; }
  /// The first hint: wipe the puppy.
  void gameStart() override;
  /// A touch anywhere closes the tray first.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // ---- building ----

  void initBaby();
  void initPaper();
  void initFood();
  void initMilk();
  /// The nursery from the store, and the cradle.
  void initBed();
  void quiltEvent();
  void toyEvent();
  void lampEvent();
  void bedEvent();

  // ---- the routine ----

  /// The puppy's new step: its hint, or the end of the level.
  void doStepEvent(P007Step step);

  // ---- hints ----

  void startTip(P007Tip type, engine::Vec2 start, engine::Vec2 end, engine::Vec2 offset);
  /// From the places of two nodes (either may be null: the origin).
  void startTip(P007Tip type, engine::Node* start, engine::Node* end, engine::Vec2 offset);
  /// Runs the hint of the current type for ever, after a pause of `delay` seconds each time.
  void updateTip(float delay);
  void stopTip(P007Tip type);
  void stopAllTip();
  bool isTipRunning() const;
  P007Tip getTipType() const { return tipType_; }
  const engine::Vec2& getTipStart() const { return tipStart_; }
  const engine::Vec2& getTipEnd() const { return tipEnd_; }
  ZRSprite* getHint() const { return hint_.get(); }

  // ---- the tray ----

  /// Closes an open tray; opens a closed one when `open`.
  void checkFoodScroll(bool open);
  bool isTrayOpen() const;

  // ---- the tools' reactions (touch-able, will-move-to and touch-ended callbacks) ----

  bool doPaperTouchBegin(engine::Node* node, ZRTouchEvent* event);
  bool doPaperWillMove(engine::Node* node, ZRTouchEvent* event);
  void doPaperTouchEnd(engine::Node* node, ZRTouchEvent* event);
  void doFoodClick(engine::Node* node, ZRTouchEvent* event);
  bool doFoodTouchBegin(engine::Node* node, ZRTouchEvent* event);
  bool doFoodWillMove(engine::Node* node, ZRTouchEvent* event);
  void doFoodTouchEnd(engine::Node* node, ZRTouchEvent* event);
  bool doSpoonTouchBegin(engine::Node* node, ZRTouchEvent* event);
  bool doSpoonWillMove(engine::Node* node, ZRTouchEvent* event);
  void doSpoonTouchEnd(engine::Node* node, ZRTouchEvent* event);
  bool doFeederTouchBegin(engine::Node* node, ZRTouchEvent* event);
  bool doFeederWillMove(engine::Node* node, ZRTouchEvent* event);
  void doFeederTouchEnd(engine::Node* node, ZRTouchEvent* event);
  bool doQuiltTouchBegin(engine::Node* node, ZRTouchEvent* event);
  bool doQuiltWillMove(engine::Node* node, ZRTouchEvent* event);
  void doQuiltTouchEnd(engine::Node* node, ZRTouchEvent* event);
  void doToyClick(engine::Node* node, ZRTouchEvent* event);
  void doLampClick(engine::Node* node, ZRTouchEvent* event);
  bool doBedTouchBegin(engine::Node* node, ZRTouchEvent* event);
  bool doBedWillMove(engine::Node* node, ZRTouchEvent* event);
  void doBedTouchEnd(engine::Node* node, ZRTouchEvent* event);

  // ---- state ----

  P007Baby* getBaby() const { return baby_.get(); }
  bool isBusy() const { return isBusy_; }
  bool isDebrisShown() const { return isDebrisShown_; }
  bool isSnotShown() const { return isSnotShown_; }
  int getMilkState() const { return milkState_; }
  int getToyTapsLeft() const { return toyTapsLeft_; }
  bool isDark() const;
  ZRScrollLayer* getFoodScroll() const;
  /// The tray's fruit numbered 1 ... 5, or null.
  ZRSprite* getFood(int number) const;

  // ---- stage ----

  /// Tilting the cradle needs the 3D projection while the level is on the stage.
  void onEnter() override;
  /// The projection the level found is given back.
  void onExit() override;

  /// Creations go through the level base (createSceneWithLayer / createLayer).
  friend class PBase;

 protected:
  P007_Babysitting() = default;
  ~P007_Babysitting() override;
  bool init() override;

  /// The puppy's dirt and snot as the level's flags say.
  void showDirtByFlags();
  /// Enables `node` after `seconds` (disabling it now).
  void pauseTouches(engine::Node* node, float seconds);
  /// The tissue thrown away after a wipe.
  void throwSpitball(engine::Node* tissue);
  /// The fruit brought to the mouth is eaten.
  void eatFood(ZRSprite* food);
  /// The bottle at the mouth: the puppy drinks.
  void drinkMilk();
  /// The cradle tilts for a push above (negative) or below the area's middle.
  void pushCradle(ZRBase* area, float verticalDistance);
  /// Whether a world point lies within half the area's width of its middle.
  bool isOverCradle(ZRBase* area, engine::Vec2 world) const;
  /// The swings of a released cradle, then the puppy's judgement.
  void swingCradle(float tag, float heldSeconds);
  void finishCradle(bool swung);

  engine::RefPtr<P007Baby> baby_;
  engine::RefPtr<ZRSprite> hint_;
  P007Tip tipType_ = kP007TipFingerDrag;
  engine::Vec2 tipStart_;
  engine::Vec2 tipEnd_;

  bool isBusy_ = true;
  bool isDebrisShown_ = false;
  bool isSnotShown_ = true;
  QuiltFold quiltFold_{{.folded = kQuiltFolded, .turn = kQuiltTurn, .widens = true}};
  int milkState_ = kMilkNone;
  int toyTapsLeft_ = 1;
  /// Milliseconds of the last cradle push.
  int64_t pushTime_ = 0;
  /// The bottle is at the puppy's mouth.
  bool isDrinking_ = false;
  /// The fruit the puppy ate (it stays hidden in the tray).
  engine::WeakRef<ZRSprite> eatenFood_;

  // the projection found when the level entered, given back when it leaves
  engine::Projection previousProjection_ = engine::Projection::TwoD;
  bool hasProjection_ = false;
};

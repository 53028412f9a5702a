// P003_Room: the room level (number 2), where the player furnishes the puppy's nursery. A bar of
// seven furniture categories slides in at the right edge; the chosen category shows a column of
// style swatches; a swatch places its piece, restyles it, or (the style already shown) takes it
// away. Each category's first piece wins a star on its button; seven stars make the "next"
// button pulse, and pressing it stores the room (NurseryRoom) and finishes the level.
#pragma once

#include <string>

#include "app/game_number.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_button.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/levels/room/p003_item.h"
#include "game/nursery_room.h"
#include "game/p_base.h"
#include "game/quilt_fold.h"

namespace engine {
class Scene;
}
class ZRScrollLayer;

class P003_Room : public PBase {
 public:
  // ---- files ----

  static constexpr const char* kLayoutFile = "game/json/p003_room.json";
  static constexpr const char* kCheckMarkFile = "game/common/right1.png";
  static constexpr const char* kStarFile = "game/common/right.png";
  static constexpr const char* kArrowTipFile = "game/common/arrowtip.png";
  /// The pendant's skeleton by style 1 ... 3 (".json" and ".atlas" added).
  static constexpr const char* kPendantSkeletons[] = {"game/skeleton/p003/Pendant04/Pendant04",
                                                      "game/skeleton/p003/Pendant03/Pendant03",
                                                      "game/skeleton/p003/Pendant02/Pendant02"};
  /// The pendant's swing: styles 1 and 2, style 3.
  static constexpr const char* kPendantAnimation = "aniPendant";
  static constexpr const char* kPendantAnimationStyle3 = "aniPendant02";
  /// The layout animation of the clouds behind the window.
  static constexpr const char* kCloudAnimation = "aniCloud";

  // ---- node names of the layout ----

  static constexpr const char* kBarLayer = "layer_bar";
  static constexpr const char* kItemLayer = "layer_item";
  static constexpr const char* kSky = "sky";
  static constexpr const char* kButtonLayer = "layer_btn";
  static constexpr const char* kNextButton = "next_btn";
  static constexpr const char* kBedFront = "infanette_front";
  static constexpr const char* kLampLight = "lamp_light";
  static constexpr const char* kLampArea = "lamp_click";
  static constexpr const char* kToyArea = "toy_click";
  static constexpr const char* kPendantArea = "pendant_click";
  static constexpr const char* kQuiltArea = "quilt_click";
  /// After a bar key: the category's button and its picture.
  static constexpr const char* kBarButtonSuffix = "_btn";
  static constexpr const char* kBarImageSuffix = "_img";
  /// The swatch template of a category: its bar key with "bar" replaced by this.
  static constexpr const char* kItemTemplatePrefix = "item";
  /// Names the level gives the nodes it makes, for scripts: a swatch is "swatch_<key>_<n>"
  /// ("swatch_carpet_2"), its tap area "swatch_<key>_<n>_tap".
  static constexpr const char* kSwatchNameFormat = "swatch_%s_%d";
  static constexpr const char* kCheckMarkName = "check_mark";
  static constexpr const char* kArrowTipName = "arrow_tip";
  static constexpr const char* kPendantSkeletonName = "pendant_skeleton";
  static constexpr const char* kLightOverlayName = "light_overlay";
  /// After a bar key: the star a category wins.
  static constexpr const char* kStarSuffix = "_star";

  // ---- user strings of the furniture ----

  static constexpr const char* kNotDecorated = "NotDecorate";
  static constexpr const char* kDecorated = "Decorated";

  // ---- tags ----

  /// The light overlay of the lamp on the layout root.
  static constexpr int kTagLightOverlay = 4444;
  /// The swatch template's children: its picture, the bed's front picture, the tap area.
  static constexpr int kTagSwatchPicture = 1;
  static constexpr int kTagSwatchFront = 2;
  static constexpr int kTagSwatchArea = 3;
  /// Actions: the bed-first hint, the next button's pulse, a pendant swing.
  static constexpr int kTagArrowTipAction = 100;
  static constexpr int kTagNextPulse = 101;
  static constexpr int kTagPendantSwing = 102;

  // ---- z-orders ----

  static constexpr int kZOrderArrowTip = 100;
  static constexpr int kZOrderLightOverlay = 3;
  static constexpr int kZOrderSwatch = 2;
  static constexpr int kZOrderCheckMark = 10;

  // ---- sizes (design points), times (seconds), colours ----

  /// The swatch column's size.
  static constexpr float kItemColumnWidth = 100.0f;
  static constexpr float kItemColumnHeight = 500.0f;
  /// The check mark's place from a swatch's centre.
  static constexpr float kCheckMarkOffsetX = 30.0f;
  static constexpr float kCheckMarkOffsetY = -40.0f;
  /// The star's place from its category's picture.
  static constexpr float kStarOffsetX = 20.0f;
  static constexpr float kStarOffsetY = -20.0f;
  /// The arrow's rest, and its place from the bed's bar button.
  static constexpr float kArrowRestX = -100.0f;
  static constexpr float kArrowRestY = -100.0f;
  static constexpr float kArrowFromBedX = -30.0f;
  static constexpr float kArrowFromBedY = 30.0f;
  /// How long the bed-first hint runs.
  static constexpr float kArrowTipSeconds = 2.0f;
  static constexpr float kBarInSeconds = 0.5f;
  /// The bar's place in: this far from the visible right edge.
  static constexpr float kBarInFromRight = 10.0f;
  /// On a screen that shows less height than the bar (a tall phone), the bar shrinks to leave
  /// this much above and below it.
  static constexpr float kBarMargin = 8.0f;
  /// The next button's first place: from the visible right and top edges.
  static constexpr float kNextFromRight = 60.0f;
  static constexpr float kNextFromTop = 50.0f;
  /// Swatches, the lamp and the toy refuse taps this long after one.
  static constexpr float kTapPause = 0.3f;
  /// A quilt placed, or left on a bed taken away, lies folded at this height.
  static constexpr float kQuiltFoldedScale = 0.6f;
  /// Quilt dragging: scale per design point of drag, the opened / folded threshold.
  static constexpr float kQuiltScalePerPoint = 1.0f / 5000.0f;
  static constexpr float kQuiltTurnScale = 0.8f;

  // ---- the scene table's entry ----

  /// A new scene holding a new room level (autoreleased), or null.
  static engine::Scene* createScene(void* data);
  /// Starts loading the layout and the pendants in the background; true.
  static bool asyncLoadSceneResource();

  // ---- the level base ----

  int getGameNumber() const override { return kGameRoom; }
  /// Slides the bar in.
  void gameStart() override;
  /// Shows the next button; once the room is furnished it pulses beside the level's menu.
  void showNextButton() override;
  void hideNextButton() override;
  /// The bar goes out of the picture, with the next button.
  void onSnapshotBefore() override;
  /// The bar slides in again, and the next button comes back once the room is furnished.
  void onSnapshotClosed() override;

  // ---- building ----

  void initBarLayer();
  /// Shrinks the bar to the visible height when it is taller, its middle at the visible middle.
  void fitBarToVisibleHeight(engine::Node* bar) const;
  void barIn();
  void initLampLayer();
  void initToyLayer();
  void initCarpetLayer();
  void initBedLayer();
  void initNextButton();
  /// Rebuilds the swatch column for the current category.
  void updateItem();

  // ---- the bar and the swatches ----

  /// A category button pressed: refused for the current one.
  bool doBarTouchBegin(engine::Node* node, ZRTouchEvent* event);
  /// Released on its button: the category becomes current.
  void doBarTouchEnd(engine::Node* node, ZRTouchEvent* event);
  void doBarItemClick(engine::Node* node, ZRTouchEvent* event);
  /// Whether the category can be furnished now (what lies on the bed needs the bed).
  bool isItemCanClick(const P003Item* item) const;
  /// Places, restyles or removes the category's piece with `style` (1 ... its swatches).
  void doChangeByItem(const P003Item* item, int style);

  // ---- each kind of piece ----

  void doInfanetteChange(int style);
  void doLampChange(int style);
  void doPendantChange(int style);
  /// The carpet, the mattress, the toy and the quilt.
  void doOthersChange(ZRSprite* sprite, int type, int style);

  // ---- taps on the furniture ----

  void doLampClick(engine::Node* node, ZRTouchEvent* event);
  void doToyClick(engine::Node* node, ZRTouchEvent* event);
  void doPendantClick(engine::Node* node, ZRTouchEvent* event);
  bool doQuiltTouchBegin(engine::Node* node, ZRTouchEvent* event);
  bool doQuiltTouchMove(engine::Node* node, ZRTouchEvent* event);
  void doQuiltTouchEnd(engine::Node* node, ZRTouchEvent* event);

  // ---- stars, hints, feedback ----

  /// The star of the category `key` (a bar key) on its button.
  void addStarToBar(const std::string& key);
  /// The bed-first hint: the bed's button wiggles and the arrow points at it for 2 s.
  void startArrowTip();
  void updateTipTime(float dt);
  void playPutOnEffect(engine::Node* piece);
  void playPutOffEffect();

  // ---- the next button and the store ----

  /// What the room shows of a kind: the style of its piece, 0 when there is none.
  int saveItem(int type) const;
  /// Stores every piece as the room shows it, and flushes.
  void saveCurrentRoom();
  /// Puts the next button in the menu's column, below the menu and more-games buttons.
  void updateNextBtnPos();

  // ---- state ----

  /// The furniture piece of a category (the hidden static picture for the pendant), or null.
  ZRSprite* getFurniture(int type) const;
  P003Item* getCurrentItem() const { return currentItem_.get(); }
  ZRSprite* getCurrentButton() const { return currentButton_.get(); }
  /// The style chosen last for a category, 0 when its piece is not in the room.
  int getSelectedStyle(int type) const;
  bool isBedPlaced() const { return isBedPlaced_; }
  int getStarCount() const { return starCount_; }
  bool isAllFurnished() const { return isAllFurnished_; }
  int getLastChangedType() const { return lastChangedType_; }
  ZRSprite* getCheckMark() const { return checkMark_.get(); }
  ZRSprite* getArrowTip() const { return arrowTip_.get(); }
  bool isArrowTipRunning() const;
  ZRSkeletonAnimation* getPendantSkeleton() const { return pendantSkeleton_.get(); }
  ZRScrollLayer* getItemColumn() const;

  /// Creations go through the level base (createSceneWithLayer / createLayer).
  friend class PBase;

 protected:
  P003_Room() = default;
  ~P003_Room() override;
  bool init() override;

  /// The check mark, made on first use on the swatch column.
  ZRSprite* checkMarkOn(engine::Node* column);
  /// Puts the check mark beside a swatch.
  void placeCheckMark(engine::Node* swatch, bool show);
  /// A piece's picture for a style: its file name with the style number replaced, the bed's
  /// pictures ending in "_1" / "_2" (`bedPart` 1 or 2, 0 for other pieces).
  static std::string styledFileName(const std::string& file, int style, int bedPart);
  /// Shows a piece's picture for `style`.
  static void showStyle(ZRSprite* sprite, int style, int bedPart);
  /// Stops a pendant swing that is running and gives its tap area back.
  void stopPendantSwing();
  void removePendantSkeleton();
  void removeLightOverlay();
  /// The pulse of the next button, once the room is furnished.
  void startNextPulse();
  void onNextClick();

  // the current category
  engine::RefPtr<P003Item> currentItem_;
  engine::RefPtr<ZRSprite> currentButton_;
  /// The button under the finger between a press and its release.
  engine::RefPtr<ZRSprite> pressedButton_;

  // what the room holds
  NurseryRoom::Styles selectedStyles_{};
  bool isBedPlaced_ = false;
  int starCount_ = 0;
  bool isAllFurnished_ = false;
  int lastChangedType_ = 0;
  engine::RefPtr<ZRSkeletonAnimation> pendantSkeleton_;

  // the quilt being dragged
  QuiltFold quiltFold_{
      {.folded = kQuiltFoldedScale, .turn = kQuiltTurnScale, .scalePerPoint = kQuiltScalePerPoint}};

  // feedback and hints
  engine::RefPtr<ZRSprite> checkMark_;
  engine::RefPtr<ZRSprite> arrowTip_;
  float arrowTipElapsed_ = 0.0f;
};

// P008_Cosplay: the dress-up level (number 7). The grown dog and her puppy stand side by side;
// a bar of six tabs on the right chooses a category (dog or puppy, by hat, glasses and plate), a
// panel shows its six items, and an item is put on by a tap or by dragging it onto the dog or
// puppy of the category; a worn item comes off by tapping its thumbnail or by dragging it off
// the dog. Every change is stored by the dog model at once. A camera button takes framed
// photographs (four frames), a back button returns to the hub; the level has no popup menu, no
// tools and no records, and finishing it (the back button) wins no hearts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/game_number.h"
#include "engine/base/rect.h"
#include "engine/base/ref_ptr.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/dog_model.h"
#include "game/framed_photo.h"
#include "game/levels/cosplay/p008_obj.h"
#include "game/p_base.h"

namespace engine {
class FiniteTimeAction;
class Scene;
}  // namespace engine
class GVToolbar;
class TSnapshotLayer;

class P008_Cosplay : public PBase {
 public:
  // ---- files ----

  static constexpr const char* kLayoutFile = "game/json/p008_cosplay.json";
  /// An item's background, by slot + 1 (the same for dog and puppy).
  static constexpr const char* kItemShadowFormat = "game/P008/clothes%d.png";
  /// An item's thumbnail, by category and item id.
  static constexpr const char* kItemImageFormat = "game/P008/clothes%d_1/clothes1_%d.png";
  /// The picture dragged to the dog, by category: the folder, then that folder, the category
  /// and the item id (the picture the dog wears).
  static constexpr const char* kDragFolderFormat = "game/P008/clothes%d";
  static constexpr const char* kDragImageFormat = "%s/clothes%d_%d.png";
  /// The icons over the tab groups, by the dog's name with a lower-case first letter.
  static constexpr const char* kDogIconFormat = "game/P008/icon/dog%s.png";
  static constexpr const char* kPuppyIconFormat = "game/P008/icon/puppy%s.png";

  // ---- layout node names ----

  static constexpr const char* kNodeDog = "dog";
  static constexpr const char* kNodePuppy = "puppy";
  static constexpr const char* kNodeBar = "layer_bar";
  static constexpr const char* kNodeItems = "layer_item";
  static constexpr const char* kNodeButtons = "layer_btn";
  static constexpr const char* kNodeFrame = "rahmen";
  static constexpr const char* kNodeLogo = "logo";
  static constexpr const char* kNodeBack = "btn_back";
  static constexpr const char* kNodeCamera = "btn_camera";
  static constexpr const char* kNodeDogIcon = "icon_dog";
  static constexpr const char* kNodePuppyIcon = "icon_puppy";
  /// Tabs: "bar_01" ... "bar_06", each with "<type>_<slot>_image" and "<type>_<slot>_click"
  /// ("dog_hat_image", "puppy_plate_click").
  static constexpr const char* kTabFormat = "bar_%02d";
  static constexpr const char* kTabImageFormat = "%s_%s_image";
  static constexpr const char* kTabClickFormat = "%s_%s_click";
  /// Items: "item_01" ... "item_06", each with "_click" (the part that is dragged), "_image" (its
  /// thumbnail, inside the click layer) and "_shadow" (the background).
  static constexpr const char* kItemFormat = "item_%02d";
  static constexpr const char* kItemClickFormat = "item_%02d_click";
  static constexpr const char* kItemImageNodeFormat = "item_%02d_image";
  static constexpr const char* kItemShadowNodeFormat = "item_%02d_shadow";
  /// The drag sprite the level makes answers to this name.
  static constexpr const char* kNameDragSprite = "drag_item";
  static constexpr int kTabCount = 6;
  static constexpr int kItemCount = 6;

  // ---- tags, sounds, z-orders ----

  static constexpr int kTagBack = 1001;
  static constexpr int kTagCamera = 1002;
  static constexpr const char* kSoundButton = "Common:button";
  static constexpr const char* kSoundItemTouched = "General:sfx_03";
  static constexpr const char* kSoundCamera = "Common:camera";
  static constexpr const char* kSoundTip = "P008:nurse_tip";
  static constexpr const char* kSoundTab = "P008:button1";
  /// The drag sprite in the layout.
  static constexpr int kZOrderDragSprite = 10;

  // ---- times (seconds) and distances (design points) ----

  /// A tab clicked ignores touches this long; so do the items after an item click.
  static constexpr float kTabLockSeconds = 0.3f;
  static constexpr float kItemClickLockSeconds = 0.3f;
  /// The drag sprite's flight onto the dog, and an item's slide back into the panel.
  static constexpr float kFlySeconds = 0.2f;
  static constexpr float kSlideBackSeconds = 0.2f;
  /// The hint timer: its interval, the idle time that plays the hint, and the idle times it and
  /// the touches start again from (so the next hint is 15 s after one, 13 s after an item touch).
  static constexpr float kHintInterval = 1.0f;
  static constexpr float kHintIdleSeconds = 10.0f;
  static constexpr float kIdleAfterHint = -5.0f;
  static constexpr float kIdleAfterTouch = -5.0f;
  static constexpr float kIdleAfterItemTouch = -3.0f;
  /// An item touch that has moved less than this on both axes is still a tap.
  static constexpr float kTapDistance = 20.0f;
  /// The item panel keeps at least this far from the tab bar; it moves there in 0.1 s.
  static constexpr float kMinPanelDistance = 560.0f;
  static constexpr float kPanelMoveSeconds = 0.1f;
  /// A thumbnail wider than this is scaled down to it.
  static constexpr float kThumbnailWidth = 90.0f;
  static constexpr float kDogScale = 0.75f;
  static constexpr float kPuppyScale = 0.78f;

  // ---- the registry entry of number 7 ----

  static engine::Scene* createScene(void* data);
  /// Starts loading the layout and the current dog's grown and puppy skeletons; true.
  static bool asyncLoadSceneResource();

  // ---- the level base ----

  int getGameNumber() const override { return kGameCosplay; }
  /// The introduction has ended: the hint timer starts.
  void gameStart() override;
  /// Hides the panels and the buttons, shows the frame and the logo, pauses both dogs.
  void onSnapshotBefore() override;
  /// Hides the frame and the logo again.
  void onSnapshotAfter() override;
  /// The panels and the buttons back, both dogs moving again.
  void onSnapshotClosed() override;
  /// Any touch on the level puts the hint off.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  /// The level base's handling, then the item panel kept clear of the bar.
  void onEnterTransitionDidFinish() override;

  // ---- building (in the order of creation) ----

  void initDogName();
  void initSnapshotLayer();
  void initButtonLayer();
  void initBarLayer();
  void initItemLayer();
  bool initDog();
  bool initPuppy();

  // ---- the panels ----

  /// Shows the six items of the category.
  void updateItem(P008Obj* obj);
  /// Moves the item panel left when it is nearer the bar than kMinPanelDistance.
  void resetItemPos();
  /// The model wearing the type's items with the world rectangle of its layout place (`rect`
  /// when not null); null when either model is missing.
  DogModel* getDogByType(P008DogType type, engine::Rect* rect) const;
  DogModel* getDogByType(P008DogType type) const { return getDogByType(type, nullptr); }
  /// The world rectangle of the type's place; empty when there is no such model.
  engine::Rect getRectByType(P008DogType type) const;
  /// The drag sprite flies onto the model of the category and the model puts the item on;
  /// `item` (the touched item's click layer, or null) jumps back into the panel.
  void flyToNode(ZRLayer* item);

  // ---- touches ----

  bool doBarTouchAble(engine::Node* node, ZRTouchEvent* event);
  void doBarClick(engine::Node* node, ZRTouchEvent* event);
  void doBarTouchEnd(engine::Node* node, ZRTouchEvent* event);
  bool doItemTouchBegin(engine::Node* node, ZRTouchEvent* event);
  void doItemTouchMove(engine::Node* node, ZRTouchEvent* event);
  void doItemClick(engine::Node* node, ZRTouchEvent* event);
  void doItemTouchEnd(engine::Node* node, ZRTouchEvent* event);
  void doButtonClick(engine::Node* node, ZRTouchEvent* event);
  void doSnapshotClick(engine::Node* node, ZRTouchEvent* event);
  /// The back key does what the back button does.
  void onBackKey();

  // ---- the hint ----

  void updateTime(float dt);

  // ---- sounds ----

  void playButtonSound();
  void playButton2Sound();
  void playCameraSound();
  void playTipSound();

  // ---- state (for the tests) ----

  /// Whether items, tabs and buttons take touches (false while an item flies or slides back).
  bool isPlayEnabled() const { return playEnabled_ && lockCount_ == 0; }
  P008DogType getCurrentType() const { return currentType_; }
  int getCurrentSlot() const { return currentSlot_; }
  float getIdleTime() const { return idleTime_; }
  const std::string& getDogName() const { return dogName_; }
  DogModel* getDog() const { return dog_.get(); }
  DogModel* getPuppy() const { return puppy_.get(); }
  ZRSprite* getDragSprite() const { return dragSprite_.get(); }
  ZRSprite* getSelectedTabImage() const { return selectedTab_.get(); }
  /// The click layer of tab `tab` (1-6), or of item `item` (1-6); null outside.
  ZRLayer* getTabClick(int tab) const;
  ZRLayer* getItemClick(int item) const;
  ZRSprite* getItemImage(int item) const;
  FramedPhoto& getPhoto() { return photo_; }
  TSnapshotLayer* getCameraLayer() const { return photo_.getLayer(); }

  friend class PBase;

 protected:
  P008_Cosplay();
  ~P008_Cosplay() override;
  bool init() override;

  /// A layout node of the kind, or null (logged, naming the node and the file).
  template <class T>
  T* layoutNode(const std::string& name) const;
  /// Switches touches off for items, tabs and buttons now; the sequence then runs on `node`
  /// and ends by switching them on again (unless another locked sequence still runs).
  void runLocked(engine::Node* node, std::vector<engine::FiniteTimeAction*> actions);
  /// The thumbnail of the item at `index` (0-5) for the current category.
  void showItem(int index, const P008Obj& obj);
  /// The picture the dog wears for item `id` of the current category.
  std::string dragImagePath(int id) const;

  // the layout's parts
  engine::RefPtr<ZRLayer> bar_;
  engine::RefPtr<ZRLayer> items_;
  engine::RefPtr<ZRLayer> buttons_;
  engine::RefPtr<ZRLayer> dogPlace_;
  engine::RefPtr<ZRLayer> puppyPlace_;
  engine::RefPtr<ZRSprite> frame_;
  engine::RefPtr<ZRSprite> logo_;
  std::array<engine::RefPtr<ZRLayer>, kTabCount> tabClicks_;
  std::array<engine::RefPtr<ZRSprite>, kTabCount> tabImages_;
  std::array<engine::RefPtr<ZRLayer>, kItemCount> itemClicks_;
  std::array<engine::RefPtr<ZRSprite>, kItemCount> itemImages_;
  std::array<engine::RefPtr<ZRSprite>, kItemCount> itemShadows_;

  // the dogs
  std::string dogName_;
  engine::RefPtr<DogModel> dog_;
  engine::RefPtr<DogModel> puppy_;

  // the photographs and the back key
  FramedPhoto photo_;
  engine::RefPtr<GVToolbar> backKey_;

  // the current category and the touched item
  P008DogType currentType_ = P008Obj::kDog;
  int currentSlot_ = 0;
  engine::RefPtr<ZRSprite> selectedTab_;
  engine::RefPtr<ZRSprite> dragSprite_;
  /// True once the layer is created.
  bool playEnabled_ = false;
  /// Flights, slides back and item clicks still running (each locks the touches).
  int lockCount_ = 0;
  bool tap_ = false;
  bool worn_ = false;
  float idleTime_ = 0.0f;
};

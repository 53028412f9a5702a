// MainScene_LevelChoose: the level choice the hub opens for the dog the player touched: the nine
// care levels of that dog as buttons, the first always open, each further one open once the
// level before it has been finished with this dog. An open level starts through the loading
// scene; a closed one wobbles.
#pragma once

#include <string>
#include <vector>

#include "components/gv_modal_dialog.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "framework/zr_touch_event.h"

namespace engine {
class Node;
}
class ZRLayerJson;
class ZRSprite;

class MainScene_LevelChoose : public GVModalDialog {
 public:
  static constexpr const char* kLayoutFile = "game/json/MainScene_levelChoose.json";
  /// The dialog's tag on the running scene; the hub opens no second one while it is there.
  static constexpr int kDialogTag = 1001;
  /// The levels a dog has (and the entries of her stored level list).
  static constexpr int kLevelCount = 9;
  /// Level button states, held in the level sprite's user tag.
  static constexpr int kUserTagOpen = 997;
  static constexpr int kUserTagClosed = 998;
  /// The tag of the first level sprite (3001 starts scene 0, ... 3009 starts scene 8).
  static constexpr int kFirstLevelTag = 3001;
  /// Level i's companion picture is the layout child tagged kFirstCompanionTag + i.
  static constexpr int kFirstCompanionTag = 1000;
  /// The level sprite's own child with this tag is hidden.
  static constexpr int kHiddenMarkTag = 1000;
  /// The action tag of a level sprite's bounce back.
  static constexpr int kBounceActionTag = 1000;
  /// The action tag of the squash while an open level is pressed.
  static constexpr int kSquashActionTag = 1002;
  /// Seconds of each step of the squash and of the bounce.
  static constexpr float kPressStepSeconds = 0.1f;
  /// The folder of the dog's banner picture ("game/mainscene/p/<dog>.png").
  static constexpr const char* kBarPictureFolder = "game/mainscene/p/";
  /// The suffix a closed level's pictures carry ("level2.png" becomes "level2_1.png").
  static constexpr const char* kClosedSuffixMark = "_";
  static constexpr const char* kClosedSuffixExtra = "1";

  // ---- creation ----

  /// The dialog for the current dog (hidden, not yet on a scene), or null (logged) when the
  /// layout cannot be built. Autoreleased.
  static MainScene_LevelChoose* create();
  /// Creates the dialog, plays "Common:popup", adds it to the running scene with tag
  /// kDialogTag, lets an outside tap and the back key close it, and shows it (ease-back).
  /// The dialog, or null (logged) when it cannot be made or there is no running scene.
  static MainScene_LevelChoose* showMainScene_LevelChoose();

  /// The scene number a level sprite's tag starts: 3001-3009 give 0-8, any other tag 0.
  static int gameNumberForLevelTag(int tag);

  // ---- closing ----

  /// Closes the dialog (-1: the animation it was shown with); asks for the banner again when
  /// it was visible on entering and is not now.
  void close(int type = -1) override;

  // ---- building ----

  /// The dog's banner picture and the close button (tag 3104).
  void initPanel();
  /// Copies the current dog's level list and sets up the nine level sprites from it.
  void initLevelData();

  // ---- the level sprites' press callbacks ----

  /// Closed: wobble and refuse. Open: squash and take the press.
  bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event);
  /// Sliding off the sprite cancels the press; the sprite itself never moves (false).
  bool onTouchToolMoving(engine::Node* node, ZRTouchEvent* event);
  /// A release that stayed on an open level bounces it and starts its scene.
  void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event);

  // ---- parts and state ----

  ZRLayerJson* getLayout() const { return layout_.get(); }
  /// Level sprite `index` (0-8, "level1" ... "level9"), or null.
  ZRSprite* getLevelSprite(int index) const;
  /// The copy of the dog's level list taken when the dialog was built.
  const std::vector<int>& getLevelList() const { return levelList_; }
  /// Whether level `index` (0-8) is open: the first always, the others by the level list.
  bool isLevelOpen(int index) const;
  /// Whether the top banner was visible when the dialog entered the stage.
  bool wasBannerVisible() const { return bannerWasVisible_; }
  /// Whether the current press has not left its button.
  bool isPressInside() const { return pressInside_; }

  // ---- node overrides ----

  /// Notes whether the top banner shows, and hides it while the dialog is up.
  void onEnter() override;

 protected:
  MainScene_LevelChoose() = default;
  ~MainScene_LevelChoose() override;
  bool initLevelChoose();
  /// Scales the sprite 1.2, 1, 1.12, 1, 1.05, 1 (kPressStepSeconds each), action tag 1000.
  static void bounceSprite(engine::Node* node);

  engine::RefPtr<ZRLayerJson> layout_;
  // screen geometry (design points)
  engine::Size visibleSize_;
  engine::Vec2 visibleOrigin_;
  engine::Vec2 center_;
  std::vector<int> levelList_;
  bool bannerWasVisible_ = false;
  bool pressInside_ = true;
};

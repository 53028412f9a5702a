// MainScene_OrnamentalBar: the decoration shop at the bottom of the hub. A box button slides a
// strip of twenty decoration items in and out; an affordable item is bought with medals and put
// in the room, an owned one is put in or taken out, one the player cannot afford wobbles while
// the nurse asks for more medals. The hub draws the room; the bar tells it what to show.
#pragma once

#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "framework/layout/zr_layer_json_1x.h"
#include "framework/zr_touch_event.h"

namespace engine {
class Node;
}
class ZRButton;
class ZRLayerJson;
class ZRScrollLayer;

/// What one strip item is, attached to the item as its user object (ZRBase::setUserRef).
class OrnItemInfo : public engine::Ref {
 public:
  /// A new record (autoreleased).
  static OrnItemInfo* create();

  /// The name of the item's picture child (the one whose name holds ".png"); the picture the
  /// room shows for a shared slot, under "game/mainscene/ornament/".
  std::string image;
  /// Medals.
  int price = 0;
  /// The room slot the decoration goes to (5001-5013).
  int tag = 0;
  /// Not owned and price <= medals.
  bool affordable = false;
  bool owned = false;
  /// Shown in the room.
  bool inUse = false;

 protected:
  OrnItemInfo() = default;
};

class MainScene_OrnamentalBar : public ZRLayerJson1x {
 public:
  /// Receives what the room is to show: the picture ("" for the slot's own), shown or not,
  /// the slot tag.
  using ItemCallback = std::function<void(const std::string& image, bool show, int tag)>;

  static constexpr const char* kLayoutFile = "game/json/MainScene_OrnChooseBar.json";
  // node names in the layout
  static constexpr const char* kStripName = "ScrollView_orn";
  static constexpr const char* kBoxName = "Button_box";
  /// The strip item that is not a decoration.
  static constexpr const char* kNotAnItemName = "layer_ornbar";
  /// Decoration items are named this prefix and their number (0-19).
  static constexpr const char* kItemPrefix = "layer_ornamental_";
  static constexpr int kLastItemNumber = 19;
  /// Room slots: 5001-5013; 5010-5013 are shared by several items, one of them in use.
  static constexpr int kFirstSlotTag = 5001;
  static constexpr int kLastSlotTag = 5013;
  static constexpr int kFirstSharedSlotTag = 5010;
  static constexpr int kLastSharedSlotTag = 5013;
  // action tags: the strip's slide in and slide out, the bar's pending automatic slide-out
  static constexpr int kSlideInActionTag = 1000;
  static constexpr int kSlideOutActionTag = 1001;
  static constexpr int kAutoSlideOutActionTag = 1010;
  /// The strip's x when out and when pulled in (out of sight), design points.
  static constexpr float kStripOutX = 104.0f;
  static constexpr float kStripInX = -2340.0f;
  /// Seconds of a slide started by the box or by the automatic slide-out.
  static constexpr float kSlideSeconds = 0.5f;
  /// Seconds from an affordable item (with medals just won) to the automatic slide-out.
  static constexpr float kAutoSlideOutDelay = 2.0f;
  /// A press that moves this far (design points, along x or y) is a drag, not a tap.
  static constexpr float kTapSlop = 5.0f;
  /// The item labels' font size (points) after the refresh.
  static constexpr float kPriceFontSize = 28.0f;

  // ---- creation ----

  /// Builds the bar from kLayoutFile and fills the items from the store; null (logged) when
  /// the layout or its strip cannot be built. Autoreleased.
  static MainScene_OrnamentalBar* create();

  /// The number of a decoration item's name ("layer_ornamental_7" gives 7); -1 for a name that
  /// is not one, or a number above kLastItemNumber.
  static int itemNumberOf(const std::string& name);
  /// The info attached to an item, or null.
  static OrnItemInfo* getItemInfo(engine::Node* item);

  // ---- the room ----

  void setOnClickItem(ItemCallback callback) { onClickItem_ = std::move(callback); }

  // ---- the strip ----

  /// Pulls the strip in (to kStripInX) in `duration` seconds; nothing while it slides out.
  void moveInOrn(float duration);
  /// Slides the strip out (to kStripOutX) in `duration` seconds; nothing while it slides in.
  void moveOutOrn(float duration);

  // ---- the items ----

  /// Refreshes every item from the stored ownership and in-use lists and the medal count.
  void updateScrollLayer();
  /// Refreshes one item: price, grey when unaffordable, the in-use mark; attaches its info.
  void updateScrollItem(engine::Node* item, int medals, int ownedValue, int inUseValue);
  /// Puts the item in use, takes the other item of a shared slot out of use, tells the room.
  void updateOrnItemUseStatus(OrnItemInfo* info, const std::string& itemName);

  // press callbacks of the items
  bool onOrnScrollItemTouchAble(engine::Node* node, ZRTouchEvent* event);
  /// Clears the tap once the press has moved kTapSlop; the item itself never moves (false).
  bool onOrnScrollItemWillMoveTo(engine::Node* node, ZRTouchEvent* event);
  void onOrnScrollItemTouchEnded(engine::Node* node, ZRTouchEvent* event);

  // ---- parts and state ----

  ZRLayerJson* getLayout() const { return layout_.get(); }
  ZRScrollLayer* getStrip() const { return strip_.get(); }
  ZRButton* getBoxButton() const { return box_.get(); }
  /// The strip item of that name, or null.
  engine::Node* getItem(const std::string& name) const;
  bool isStripRetracted() const { return stripRetracted_; }
  /// The strip's x when it was last pulled in, design points.
  float getStripX() const { return stripX_; }
  /// Whether the current press on an item is still a tap.
  bool isTap() const { return tap_; }

  // ---- node overrides ----

  /// The strip starts pulled in.
  void onEnter() override;

 protected:
  MainScene_OrnamentalBar() = default;
  ~MainScene_OrnamentalBar() override;
  bool initBar();
  /// Builds the layout, sizes the strip to the visible width, sets up the box button.
  bool initSceneJson();
  void onBoxClick();
  /// Buys, toggles or refuses the item of a tap.
  void onItemTapped(engine::Node* item, OrnItemInfo* info);

  engine::RefPtr<ZRLayerJson> layout_;
  engine::RefPtr<ZRScrollLayer> strip_;
  engine::RefPtr<ZRButton> box_;
  ItemCallback onClickItem_;
  bool stripRetracted_ = true;
  float stripX_ = 0.0f;
  bool tap_ = false;
};

// The ornament bar: its layout and box button, the slides of the strip, the refresh of the items
// from the store, and what a tap on an item buys, toggles or refuses.
#include "game/main_scene_ornamental_bar.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_strings.h"
#include "app/p_utils.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move_by.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weak_ref.h"
#include "engine/base/weakly.h"
#include "engine/events/notification_center.h"
#include "engine/platform/director.h"
#include "engine/render/label.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/scroll/zr_scroll_item.h"
#include "framework/scroll/zr_scroll_layer.h"
#include "framework/zr_button.h"
#include "game/p_base.h"

namespace {

/// The whole text as a decimal number (an optional minus sign, digits, nothing else).
bool parseWholeNumber(const std::string& text, int* value) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, error] = std::from_chars(first, last, *value);
  // from_chars stops at the first character that is no digit, so "12a" writes 12 to *value and
  // still returns false; a caller may use *value only after true. Empty text fails too.
  return error == std::errc() && end == last && first != last;
}

/// The value stored for an item's name, 0 when the list does not have it.
int valueOf(const std::vector<std::pair<std::string, int>>& list, const std::string& name) {
  // The first entry with the name wins. A missing name yields 0, which updateScrollItem reads as
  // not owned or not in use.
  for (const auto& [key, value] : list) {
    if (key == name) return value;
  }
  return 0;
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

bool isSlotTag(int tag) {
  // Both ends belong to the range. A tag outside it has no place in the room, so such an item can
  // be neither sold nor put in use.
  return tag >= MainScene_OrnamentalBar::kFirstSlotTag &&
         tag <= MainScene_OrnamentalBar::kLastSlotTag;
}

bool isSharedSlotTag(int tag) {
  return tag >= MainScene_OrnamentalBar::kFirstSharedSlotTag &&
         tag <= MainScene_OrnamentalBar::kLastSharedSlotTag;
}

void post(const char* name) {
  engine::NotificationCenter::shared().postNotification(name);
}

}  // namespace

// ---------------------------------------------------------------- the item record

OrnItemInfo* OrnItemInfo::create() {
  auto* info = new OrnItemInfo();
  // The caller must take its own reference if it keeps the record; updateScrollItem holds it in a
  // RefPtr until it becomes the item's user ref.
  info->autorelease();
  return info;
}

// ---------------------------------------------------------------- creation

MainScene_OrnamentalBar::~MainScene_OrnamentalBar() = default;

MainScene_OrnamentalBar* MainScene_OrnamentalBar::create() {
  auto* bar = new MainScene_OrnamentalBar();
  return engine::autoreleaseIfInitialised(bar, bar->initBar());
}

// The layout comes first because updateScrollLayer returns at once without a strip. The items are
// therefore already priced and bound when the bar enters the stage.
bool MainScene_OrnamentalBar::initBar() {
  if (!init()) return false;
  jsonFileName_ = kLayoutFile;
  if (!initSceneJson()) return false;
  updateScrollLayer();
  return true;
}

// Layout and strip are required and their absence fails the creation; the box is optional.
bool MainScene_OrnamentalBar::initSceneJson() {
  layout_ = ZRLayerJson::create(kLayoutFile);
  if (!layout_) {
    engine::logError("%s: %s %s", "MainScene_OrnamentalBar",
                     "the layout cannot be built:", kLayoutFile);
    return false;
  }
  layout_->setIgnoreAnchorPointForPosition(false);
  layout_->setPosition({0.0f, 0.0f});
  addChild(layout_.get(), 0);

  strip_ = layout_->getSubScrollLayer(kStripName);
  if (!strip_) {
    engine::logError("%s: %s %s", "MainScene_OrnamentalBar", "the layout has no scroll layer",
                     kStripName);
    return false;
  }
  const float width = engine::Director::getInstance()->getVisibleSize().width;
  // Only the width is adapted to the screen; the height stays as laid out. The scroll rect is
  // reset after the resize because it has to follow the new bounds.
  strip_->setContentSize({width, strip_->getContentSize().height});
  strip_->resetScrollRectWithBoundingBox();

  box_ = layout_->getSubButton(kBoxName);
  if (!box_) {
    // The strip still works from code; only the box cannot slide it.
    engine::logWarning("%s: %s %s", "MainScene_OrnamentalBar", "the layout has no button",
                       kBoxName);
    return true;
  }
  // The click type is set twice on purpose of order: bounce is in force while playClickAniScale
  // runs, squash is the type that stays.
  box_->setNormalAniType(ZRButton::kNormalAniWobble);
  box_->setClickAniType(ZRButton::kClickAniBounce);
  box_->playClickAniScale();
  box_->noClickMoveEffect();
  box_->setClickAniType(ZRButton::kClickAniSquash);
  box_->setOnClick(engine::weakly(this, &MainScene_OrnamentalBar::onBoxClick));
  return true;
}

void MainScene_OrnamentalBar::onEnter() {
  ZRLayerJson1x::onEnter();
  // A duration of 0 places the strip without an action, so the bar shows up pulled in with
  // stripRetracted_ true, also when it enters again.
  moveInOrn(0.0f);
}

// Returns the number behind the prefix, or -1 for a name that matches no stored entry. After the
// prefix, "7" gives 7, while "07", "-3" and "7a" give -1.
int MainScene_OrnamentalBar::itemNumberOf(const std::string& name) {
  const std::string prefix = kItemPrefix;
  // A name that is just the prefix is refused here, so digits holds at least one character when
  // digits[0] is read below.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string digits = name.substr(prefix.size());
  int number = -1;
  // Only plain digits: the stored lists name item i as the prefix and i without a sign or zeros.
  if (digits[0] < '0' || digits[0] > '9' || (digits.size() > 1 && digits[0] == '0')) return -1;
  if (!parseWholeNumber(digits, &number)) return -1;
  return number >= 0 && number <= kLastItemNumber ? number : -1;
}

OrnItemInfo* MainScene_OrnamentalBar::getItemInfo(engine::Node* item) {
  ZRBase* base = ZRBase::convertToZRBase(item);
  // Null for a node without a record, which is how a refused item looks to the tap code and to the
  // shared slot walk.
  return base != nullptr ? dynamic_cast<OrnItemInfo*>(base->getUserRef()) : nullptr;
}

// Finds the content node by exact name, the first match winning. The pointer is borrowed from the
// strip; take a reference to keep it.
engine::Node* MainScene_OrnamentalBar::getItem(const std::string& name) const {
  if (!strip_) return nullptr;
  for (const auto& item : strip_->getItems()) {
    engine::Node* node = item ? item->getContentNode() : nullptr;
    if (node != nullptr && node->getName() == name) return node;
  }
  return nullptr;
}

// ---------------------------------------------------------------- the strip

void MainScene_OrnamentalBar::onBoxClick() {
  // Only the pending automatic slide-out is cancelled; a running slide finishes.
  stopActionByTag(kAutoSlideOutActionTag);
  Common::sound.play("General:open");
  // stripRetracted_ changes when a slide starts, not when it ends. A click in the middle of a
  // slide thus asks for the opposite one, which the move methods refuse while the first is
  // running.
  if (stripRetracted_) {
    moveOutOrn(kSlideSeconds);
  } else {
    moveInOrn(kSlideSeconds);
  }
}

void MainScene_OrnamentalBar::moveOutOrn(float duration) {
  // Two opposite MoveBy actions would add up and leave the strip at neither end, so a running
  // slide in wins. moveInOrn has the mirrored check.
  if (!strip_ || strip_->getActionByTag(kSlideInActionTag) != nullptr) return;
  stripRetracted_ = false;
  strip_->stopActionByTag(ZRScrollLayer::kScrollActionTag);
  strip_->resumeScroll();
  // Measured from the present position, so the strip ends at kStripOutX wherever it stood before.
  const engine::Vec2 delta{kStripOutX - strip_->getPositionX(), 0.0f};
  if (duration <= 0.0f) {
    // No tagged action is left behind on this path, so an immediate move never blocks the opposite
    // slide.
    strip_->setPosition(strip_->getPosition() + delta);
    return;
  }
  engine::Action* slide = engine::MoveBy::create(duration, delta);
  slide->setTag(kSlideOutActionTag);
  strip_->runAction(slide);
}

// Counterpart of moveOutOrn: scrolling is paused while the strip is pulled in and resumed when it
// comes out.
void MainScene_OrnamentalBar::moveInOrn(float duration) {
  if (!strip_ || strip_->getActionByTag(kSlideOutActionTag) != nullptr) return;
  stripRetracted_ = true;
  stripX_ = strip_->getPositionX();
  strip_->stopActionByTag(ZRScrollLayer::kScrollActionTag);
  strip_->pauseScroll();
  const engine::Vec2 delta{-stripX_ + kStripInX, 0.0f};
  if (duration <= 0.0f) {
    strip_->setPosition(strip_->getPosition() + delta);
    return;
  }
  engine::Action* slide = engine::MoveBy::create(duration, delta);
  slide->setTag(kSlideInActionTag);
  strip_->runAction(slide);
}

// ---------------------------------------------------------------- the items

void MainScene_OrnamentalBar::updateScrollLayer() {
  if (!strip_) return;
  engine::RefPtr<MainScene_OrnamentalBar> keep(this);
  GameDataManager* data = GameDataManager::getInstance();
  // Both lists and the medal count are read once, so all items of this pass are judged against the
  // same state. Call this again after changing any of them.
  const auto owned = data->getOrnamentalItemPurchaseStatus();
  const auto inUse = data->getOrnamentalItemInUseStatus();
  const int medals = data->getMedalCount();
  // A copy: the list must not change under the walk.
  const std::vector<engine::RefPtr<ZRScrollItem>> items = strip_->getItems();
  for (const auto& item : items) {
    engine::Node* node = item ? item->getContentNode() : nullptr;
    ZRBase* base = ZRBase::convertToZRBase(node);
    if (base == nullptr || node->getName() == kNotAnItemName) continue;
    const std::string& name = node->getName();
    if (itemNumberOf(name) < 0) {
      // No stored entry belongs to it: it can be neither bought nor used.
      engine::logWarningOnce("ornament-item-name:" + name, "%s: %s %s", "MainScene_OrnamentalBar",
                             "not a decoration item (0-19), refused:", name.c_str());
      // The record and the callbacks are cleared as well as the colour, so nothing bound by an
      // earlier refresh can still react to a touch.
      base->setUserRef(nullptr);
      base->setOnTouchAble(nullptr);
      base->setOnWillMoveTo(nullptr);
      base->setOnTouchEnded(nullptr);
      PUtils::changeNodeToGray(node);
      continue;
    }
    base->noClickMoveEffect();
    // Bound before the item is checked: one that updateScrollItem refuses still takes touches, but
    // without a record its tap ends in onOrnScrollItemTouchEnded.
    base->bindTouchCallbacks(this, &MainScene_OrnamentalBar::onOrnScrollItemTouchAble,
                             &MainScene_OrnamentalBar::onOrnScrollItemWillMoveTo,
                             &MainScene_OrnamentalBar::onOrnScrollItemTouchEnded);
    updateScrollItem(node, medals, valueOf(owned, name), valueOf(inUse, name));
  }
}

void MainScene_OrnamentalBar::updateScrollItem(engine::Node* item, int medals, int ownedValue,
                                               int inUseValue) {
  ZRBase* base = ZRBase::convertToZRBase(item);
  if (base == nullptr) return;
  const std::string& name = item->getName();
  // Each refresh builds a new record and swaps it in at the end, so a record fetched before a
  // refresh no longer describes the item afterwards.
  engine::RefPtr<OrnItemInfo> info = OrnItemInfo::create();
  engine::Node* identify = nullptr;
  engine::Label* priceNum = nullptr;
  engine::Node* priceBar = nullptr;
  bool hasTag = false;
  for (const auto& child : item->getChildren()) {
    const std::string& childName = child->getName();
    // Children are told apart by parts of their names and the first matching branch wins:
    // "identify.png" would count as the mark, not as the picture.
    if (contains(childName, "identify")) {
      identify = child.get();
      // Hidden up front; only the owned branch below shows it again, and only for an item in use.
      identify->setVisible(false);
    } else if (contains(childName, "priceNum")) {
      priceNum = dynamic_cast<engine::Label*>(child.get());
      if (priceNum != nullptr) {
        priceNum->setSystemFontSize(kPriceFontSize);
        priceNum->setTextColor({0, 0, 0, 255});
      }
    } else if (contains(childName, ".png")) {
      info->image = childName;
    } else if (contains(childName, "Label_tag")) {
      auto* label = dynamic_cast<engine::Label*>(child.get());
      hasTag = label != nullptr && parseWholeNumber(label->getString(), &info->tag);
    } else if (contains(childName, "priceBar")) {
      priceBar = child.get();
    }
  }
  // An item for no room slot would take medals for nothing: it is not offered.
  if (!hasTag || !isSlotTag(info->tag)) {
    engine::logWarningOnce("ornament-item-tag:" + name, "%s: %s %s", "MainScene_OrnamentalBar",
                           "no room slot 5001-5013, refused:", name.c_str());
    base->setUserRef(nullptr);
    PUtils::changeNodeToGray(item);
    return;
  }

  info->inUse = inUseValue > 0;
  if (ownedValue < 1) {
    info->owned = false;
    int price = -1;
    // A price of 0 is valid and makes the item free; text that is no whole number, or a negative
    // one, is refused.
    if (priceNum == nullptr || !parseWholeNumber(priceNum->getString(), &price) || price < 0) {
      engine::logWarningOnce("ornament-item-price:" + name, "%s: %s %s", "MainScene_OrnamentalBar",
                             "no price, refused:", name.c_str());
      base->setUserRef(nullptr);
      PUtils::changeNodeToGray(item);
      return;
    }
    info->price = price;
    if (priceNum != nullptr) priceNum->setVisible(true);
    if (priceBar != nullptr) priceBar->setVisible(true);
    // Having exactly the price is enough: 5 medals buy an item for 5, 4 do not. The greyed item
    // still gets its record, so a tap on it reaches the refusal in onItemTapped.
    if (medals < price) {
      PUtils::changeNodeToGray(item);
      info->affordable = false;
    } else {
      PUtils::restoreNodeFromGray(item);
      info->affordable = true;
      // Medals just won: the box hops and the strip comes out to show what they buy (once it
      // is pulled in; an open strip is not yanked back to its start).
      if (GameDataManager::getInstance()->getIsShowMedalAni() && stripRetracted_ &&
          getActionByTag(kAutoSlideOutActionTag) == nullptr) {
        if (box_) box_->playJumpAni();
        engine::Action* slide = engine::Sequence::create(
            engine::DelayTime::create(kAutoSlideOutDelay),
            engine::CallFunc::create(
                engine::weakly(this, &MainScene_OrnamentalBar::moveOutOrn, kSlideSeconds)));
        slide->setTag(kAutoSlideOutActionTag);
        runAction(slide);
      }
    }
  } else {
    info->affordable = false;
    info->owned = true;
    PUtils::restoreNodeFromGray(item);
    if (identify != nullptr) identify->setVisible(info->inUse);
    // An owned item has nothing left to pay, so price and bar disappear; the unowned branch turns
    // them on again.
    if (priceNum != nullptr) priceNum->setVisible(false);
    if (priceBar != nullptr) priceBar->setVisible(false);
  }
  base->setUserRef(info.get());
}

void MainScene_OrnamentalBar::updateOrnItemUseStatus(OrnItemInfo* info,
                                                     const std::string& itemName) {
  if (info == nullptr) return;
  if (itemNumberOf(itemName) < 0 || !isSlotTag(info->tag)) {
    engine::logWarning("%s: %s %s %d", "MainScene_OrnamentalBar",
                       "refused to put in use:", itemName.c_str(), info->tag);
    return;
  }
  // The callback below may refresh the strip, which replaces the item's record; info->tag is still
  // read after it.
  engine::RefPtr<OrnItemInfo> keep(info);
  GameDataManager* data = GameDataManager::getInstance();
  data->setOrnamentItemInUsed(itemName, 1);
  info->inUse = true;

  // Stays empty for a slot that is not shared, so the listener then gets only the tag to go by.
  std::string image;
  if (isSharedSlotTag(info->tag)) {
    // One item per shared slot is in use: the others of the slot are taken out.
    image = info->image;
    const std::vector<engine::RefPtr<ZRScrollItem>> items =
        strip_ ? strip_->getItems() : std::vector<engine::RefPtr<ZRScrollItem>>();
    for (const auto& item : items) {
      engine::Node* node = item ? item->getContentNode() : nullptr;
      OrnItemInfo* other = getItemInfo(node);
      if (other == nullptr || other == info || node->getName() == itemName) continue;
      // Only an owned item in use with the same tag is taken out. With two items on one shared
      // tag, putting the second in use stores 0 for the first.
      if (!other->owned || !other->inUse || other->tag != info->tag) continue;
      for (const auto& child : node->getChildren()) {
        if (contains(child->getName(), "identify")) child->setVisible(false);
      }
      data->setOrnamentItemInUsed(node->getName(), 0);
      other->inUse = false;
    }
  }
  if (onClickItem_) {
    // Called through a copy, so the function stays alive even if the listener replaces
    // onClickItem_ while it runs.
    ItemCallback callback = onClickItem_;
    callback(image, true, info->tag);
  }
  data->setOrnamentalVisibleStatus(info->tag, 1);
}

// ---------------------------------------------------------------- pressing an item

bool MainScene_OrnamentalBar::onOrnScrollItemTouchAble(engine::Node* node, ZRTouchEvent* event) {
  // Each press starts as a tap; onOrnScrollItemWillMoveTo may revoke that and
  // onOrnScrollItemTouchEnded uses it up.
  tap_ = true;
  post(kNotificationTouchBegan);
  return true;
}

bool MainScene_OrnamentalBar::onOrnScrollItemWillMoveTo(engine::Node* node, ZRTouchEvent* event) {
  // Each axis is tested by itself, and reaching kTapSlop on one is enough. Moving back does not
  // restore the tap; only a new press does.
  if (event != nullptr && (std::fabs(event->worldOffset.x) >= kTapSlop ||
                           std::fabs(event->worldOffset.y) >= kTapSlop)) {
    tap_ = false;
  }
  // The strip scrolls; the item stays where it is in it.
  return false;
}

void MainScene_OrnamentalBar::onOrnScrollItemTouchEnded(engine::Node* node, ZRTouchEvent* event) {
  engine::RefPtr<MainScene_OrnamentalBar> keep(this);
  // Posted before the tap check so that a press that became a scroll is also answered by its end
  // notification.
  post(kNotificationTouchEnd);
  if (!tap_ || node == nullptr) return;
  tap_ = false;
  engine::RefPtr<engine::Node> keepNode(node);
  // Held by reference because handling the tap refreshes the strip, which gives the item a new
  // record.
  engine::RefPtr<OrnItemInfo> info = getItemInfo(node);
  if (!info) return;  // a refused item (logged when it was refreshed)
  onItemTapped(node, info.get());
}

// An owned item toggles between in use and put away; an unowned one is bought and put in use at
// once, or shaken when the medals do not suffice.
void MainScene_OrnamentalBar::onItemTapped(engine::Node* item, OrnItemInfo* info) {
  GameDataManager* data = GameDataManager::getInstance();
  const std::string name = item->getName();
  if (itemNumberOf(name) < 0 || !isSlotTag(info->tag)) {
    engine::logWarning("%s: %s %s", "MainScene_OrnamentalBar", "refused item:", name.c_str());
    return;
  }
  if (info->owned && !info->inUse) {
    updateOrnItemUseStatus(info, name);
    updateScrollLayer();
    return;
  }
  if (info->owned) {
    // Without a listener to clear the room picture the item stays in use and the store is left
    // unchanged.
    if (!onClickItem_) return;
    Common::sound.play("General:correct02");
    ItemCallback callback = onClickItem_;
    callback("", false, info->tag);
    data->setOrnamentItemInUsed(name, 0);
    data->setOrnamentalVisibleStatus(info->tag, 0);
    updateScrollLayer();
    return;
  }
  // The medals are counted again: they may have changed since the item was refreshed, and a
  // purchase must never take the count below zero.
  const int medals = data->getMedalCount();
  // Both conditions must hold: affordable dates from the last refresh, the count is current. With
  // 12 medals and a price of 5, 7 are stored.
  if (info->affordable && info->price <= medals) {
    Common::sound.play("MainScene:buy");
    Common::sound.play("MainScene:nurse_bought");
    data->setMedalCount(medals - info->price);
    // Must follow setMedalCount: the hub's observer reads the count from the store when it redraws
    // its label.
    post(kNotificationUpdateMedalCount);
    info->owned = true;
    data->setOrnamentItemPurchased(name);
    // Puts the item in use and frees a shared slot; the refresh after it then hides the price,
    // shows the mark and greys what the remaining medals no longer buy.
    updateOrnItemUseStatus(info, name);
    updateScrollLayer();
    return;
  }
  PBase::shakeNodeWithRotateBy(item);
  // While the spoken line is still playing, further taps only shake the item, so the sounds do not
  // pile up or start over.
  if (!Common::sound.isPlaying("MainScene:nurse_more")) {
    Common::sound.stop("MainScene:nurse_more");
    Common::sound.stop("MainScene:more");
    Common::sound.play("MainScene:more");
    Common::sound.play("MainScene:nurse_more");
  }
}

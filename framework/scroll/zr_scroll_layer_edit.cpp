// ZRScrollLayer: animated insertion and removal of items. The moving items keep their tags
// equal to their indices; the layer's content is measured again when the moves are done.
#include <algorithm>
#include <string>

#include "engine/actions/actions.h"
#include "framework/scroll/zr_scroll_layer.h"

namespace {

// The follower's move aside (or back) and, at its end, its new place saved.
engine::Action* followerMove(ZRBase* follower, float delay, float duration, engine::Vec2 by) {
  // MoveBy is relative, so the follower travels from wherever it stands once the delay is over.
  // The save comes last so that it records the place after the move.
  return engine::Sequence::create(
      engine::DelayTime::create(delay), engine::MoveBy::create(duration, by),
      engine::CallFunc::create([follower] { follower->saveCurrentPosition(); }));
}

}  // namespace

// The item enters items_ at once, so indices and getItemCount() change before anything moves. The
// node joins the layer, and the content is measured, only in the scheduled callback after delay +
// duration. The returned target is where the node will stand by then.
engine::Vec2 ZRScrollLayer::insertItem(int index, ZRScrollItem* item, float duration,
                                       ScrollLayerCallback callback, float delay) {
  if (item == nullptr) return {};
  // An index equal to the count is allowed and appends. With three items, 9 becomes 3 and -5
  // becomes 0.
  index = std::clamp(index, 0, getItemCount());
  items_.insert(items_.begin() + index, engine::RefPtr<ZRScrollItem>(item));
  const int count = getItemCount();
  const bool horizontal = isHScrollbox();
  engine::Node* node = item->getContentNode();
  ZRBase* content = item->getContentBase();

  // Where the node ends: measured from the start of the layout, without gaps.
  const engine::Vec2 base =
      horizontal ? engine::Vec2{builtFromSubNodes_ ? 0.0f : scrollRect_.getMinX(), 0.0f}
                 : engine::Vec2{
                       0.0f, builtFromSubNodes_ ? getContentSize().height : scrollRect_.getMaxY()};
  float widths = 0.0f;
  float heights = 0.0f;
  for (int i = 0; i < index; ++i) {
    widths += items_[static_cast<size_t>(i)]->getWidth();
    heights += items_[static_cast<size_t>(i)]->getHeight();
  }
  const engine::Size size = content != nullptr ? content->getContentScaleSize() : engine::Size();
  engine::Vec2 target;
  if (index == 0) {
    // The first item sits against the start by its content's own size, not by its cell. An item
    // that is also the only one takes this branch.
    target = {base.x + size.width * 0.5f, base.y - size.height * 0.5f};
  } else if (index == count - 1) {
    // The last item is aligned to the far end of its cell. With 200 ahead of it, a cell of 120, a
    // content width of 80 and a base of 0, x is 200 + 120 - 40 = 280.
    target = {base.x + widths + item->getWidth() - size.width * 0.5f,
              base.y - heights - item->getHeight() + size.height * 0.5f};
  } else {
    // Items in between are centred in their cell: the same numbers give 200 + 60 = 260.
    target = {base.x + widths + item->getWidth() * 0.5f,
              base.y - heights - item->getHeight() * 0.5f};
  }
  if (node != nullptr) {
    // The node keeps its place across the axis.
    if (horizontal) {
      target.y = node->getPositionY();
    } else {
      target.x = node->getPositionX();
    }
    node->setTag(index);
  }

  // Followers make room by one whole cell, to the right in a row and downwards (negative y) in a
  // column.
  const engine::Vec2 aside =
      horizontal ? engine::Vec2{item->getWidth(), 0.0f} : engine::Vec2{0.0f, -item->getHeight()};
  for (int i = index + 1; i < count; ++i) {
    const ZRScrollItem& follower = *items_[static_cast<size_t>(i)];
    engine::Node* followerNode = follower.getContentNode();
    if (followerNode == nullptr || follower.getContentBase() == nullptr) continue;
    // The tag changes now although the move waits for the delay, because the item already has its
    // new index in items_.
    followerNode->setTag(i);
    followerNode->runAction(followerMove(follower.getContentBase(), delay, duration, aside));
  }

  // The node is held until it has joined the layer (it may live elsewhere until then).
  engine::RefPtr<engine::Node> arriving(node);
  if (arriving) arrivingNodes_.push_back(arriving);
  // The counter gives each call a key of its own, so overlapping insertions do not share a
  // scheduled entry.
  const std::string key = "scrollInsertItemKey" + std::to_string(++s_scheduleCounter);
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce(
      [this, arriving, content, target, horizontal, callback](float) {
        // The callback may release the layer, so it is held until the lambda has finished.
        engine::RefPtr<engine::Node> keep(this);
        if (arriving) {
          if (arriving->getParent() != this) {
            if (arriving->getParent() != nullptr) arriving->removeFromParentAndCleanup(false);
            addChild(arriving.get());
          }
          // One entry is erased per callback, matching the one pushed when this insertion began.
          auto it = std::find(arrivingNodes_.begin(), arrivingNodes_.end(), arriving);
          if (it != arrivingNodes_.end()) arrivingNodes_.erase(it);
          // Only the scroll axis is set. The other coordinate is read again here, so a change made
          // during the wait is kept.
          arriving->setPosition(horizontal ? engine::Vec2{target.x, arriving->getPositionY()}
                                           : engine::Vec2{arriving->getPositionX(), target.y});
          if (content != nullptr) content->saveCurrentPosition();
        }
        // Measuring needs the node in its final place, and it comes before the callback so that
        // the callback finds the new content.
        refreshScrollContent();
        if (callback) callback(this);
      },
      std::max(0.0f, delay + duration), key);
  return target;
}

engine::Vec2 ZRScrollLayer::addItem(ZRScrollItem* item, float duration,
                                    ScrollLayerCallback callback, float delay) {
  return insertItem(getItemCount(), item, duration, std::move(callback), delay);
}

void ZRScrollLayer::removeItem(int index, float duration, bool removeNode,
                               ScrollLayerCallback callback) {
  // Nothing is removed and the callback is not called. The node overload relies on this when it
  // passes -1.
  if (index < 0 || index >= getItemCount()) return;
  engine::RefPtr<engine::Node> keep(this);
  engine::RefPtr<ZRScrollItem> removed = items_[static_cast<size_t>(index)];
  const bool horizontal = isHScrollbox();
  const engine::Vec2 back = horizontal ? engine::Vec2{-removed->getWidth(), 0.0f}
                                       : engine::Vec2{0.0f, removed->getHeight()};
  // This runs before the erase, so follower i is still found at its old index. Removing 2 of five
  // items gives items 3 and 4 the tags 2 and 3.
  for (int i = index + 1; i < getItemCount(); ++i) {
    const ZRScrollItem& follower = *items_[static_cast<size_t>(i)];
    engine::Node* followerNode = follower.getContentNode();
    if (followerNode == nullptr || follower.getContentBase() == nullptr) continue;
    followerNode->setTag(i - 1);
    followerNode->runAction(followerMove(follower.getContentBase(), 0.0f, duration, back));
  }
  if (removeNode) {
    if (engine::Node* node = removed->getContentNode()) node->removeFromParent();
  }
  items_.erase(items_.begin() + index);
  // The selection follows its item (and is gone with it).
  if (selectedItem_ == index) {
    selectedItem_ = -1;
  } else if (selectedItem_ > index) {
    // Removing item 1 while 4 is selected makes the selection 3, which is still the same item.
    --selectedItem_;
  }
  const std::string key = "scrollRemoveItemKey" + std::to_string(++s_scheduleCounter);
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce(
      [this, callback](float) {
        engine::RefPtr<engine::Node> keepLayer(this);
        refreshScrollContent();
        if (callback) callback(this);
      },
      std::max(0.0f, duration), key);
}

void ZRScrollLayer::removeItem(ZRScrollItem* item, float duration, bool removeNode,
                               ScrollLayerCallback callback) {
  for (int i = 0; i < getItemCount(); ++i) {
    if (items_[static_cast<size_t>(i)].get() == item) {
      removeItem(i, duration, removeNode, std::move(callback));
      return;
    }
  }
}

void ZRScrollLayer::removeItem(engine::Node* node, float duration, bool removeNode,
                               ScrollLayerCallback callback) {
  if (node == nullptr) return;
  int index = node->getTag();
  // The tag is only a shortcut: it counts when the item at that index really holds this node.
  if (getItem(index) == nullptr || getItem(index)->getContentNode() != node) {
    // The tag is not this node's index: look the node up.
    index = -1;
    for (int i = 0; i < getItemCount(); ++i) {
      if (items_[static_cast<size_t>(i)]->getContentNode() == node) index = i;
    }
  }
  removeItem(index, duration, removeNode, std::move(callback));
}

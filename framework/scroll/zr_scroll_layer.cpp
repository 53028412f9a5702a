// ZRScrollLayer: layout of the items, bounds and pages, dragging with the rubber band, flings
// and page snapping, lazy loading, selection, pausing, the locked background. Insertion and
// removal are in zr_scroll_layer_edit.cpp.
#include "framework/scroll/zr_scroll_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"

namespace {

// Resistance past a bound: a drag step is scaled by this over (distance past the bound + it).
constexpr float kRubberBand = 50.0f;
// A release travelling more than this (design points) in under 300 ms flings.
constexpr float kFlingMinOffset = 30.0f;
// Elapsed times from 1 to 299 ms count as a fling. A time of 0, which the callers that only want
// the layer to settle pass in, falls outside this range.
constexpr int64_t kFlingMaxMilliseconds = 299;
// How far a fling may overshoot a bound before it comes back, design points.
constexpr float kFlingOvershoot = 50.0f;
// In page mode a release farther than this turns the page, design points.
constexpr float kPageTurnOffset = 100.0f;
// Fractions of a window below this do not make a page of their own.
constexpr float kPageRemainder = 0.05f;
// More pages than this are not a layout: the count stops here.
constexpr float kMaxPages = 1.0e6f;
// The walk of initWithSubNodes starts from these bounds.
constexpr float kNoMinY = 99999.0f;

}  // namespace

// The move flags are fixed values here because a virtual call in a constructor does not reach a
// derived override of isHScrollbox(). resumeScroll() is where both flags are set from the actual
// axis.
ZRScrollLayer::ZRScrollLayer() {
  setMoveAble(true);
  setClickAble(false);
  setHorizontalMove(true);
  setVerticalMove(false);
  setMoveEffect(false);
  setTouchSwallowsTouches(true);
}

ZRScrollLayer::~ZRScrollLayer() = default;

// ---------------------------------------------------------------- set-up

bool ZRScrollLayer::initWithItems(const std::vector<engine::RefPtr<ZRScrollItem>>& items,
                                  const engine::Rect& scrollRect, const engine::Rect* touchRect,
                                  bool lazyLoad, uint8_t effectOpacity,
                                  const engine::Color3B& effectColor, bool clickable,
                                  bool itemTouchRect, bool clip, float gap) {
  // Lays the items out from the left edge (horizontal) or the top edge (vertical) of scrollRect,
  // adding up the content length on the way. That length drives the bounds and the page count, so
  // computePageCount() has to come after the loop. The layer itself is not moved and no page is
  // shown yet; loadFirstPageOnce() does that.
  builtFromSubNodes_ = false;
  scrollRect_ = scrollRect;
  touchRect_ = touchRect != nullptr ? *touchRect : scrollRect;
  lazyLoad_ = lazyLoad;
  // -1 means nothing is selected; -2 marks that there was no earlier selection either, so the two
  // never look equal after a fresh layout.
  previousSelectedItem_ = -2;
  selectedItem_ = -1;
  setCustomizeTouchRect(touchRect_, true);
  itemGap_ = gap > 0.0f ? gap : 0.0f;  // also for a gap that is not a number
  const bool withEffect = !(effectOpacity == 255 && effectColor == engine::Color3B::white());
  // Selection is made in onItemClicked(), so selecting on click needs clickable items whatever the
  // caller asked for.
  if (selectOnClick_) clickable = true;

  // The list is copied first: an item's node may be one of the children removed below.
  std::vector<engine::RefPtr<ZRScrollItem>> list;
  // Null entries are dropped before the tags are given out, so an index here can be lower than in
  // the caller's list: {A, null, B} gives B index 1.
  for (const auto& item : items) {
    if (item) list.push_back(item);
  }
  items_ = std::move(list);
  removeAllChildrenWithCleanup(true);
  if (items_.empty()) return true;
  if (clip) setClipArea(scrollRect_, true);

  const bool horizontal = isHScrollbox();
  float x = scrollRect.getMinX();
  float y = scrollRect.getMaxY();
  if (horizontal) {
    contentWidth_ = 0.0f;
    contentHeight_ = scrollRect.size.height;
  } else {
    contentWidth_ = scrollRect.size.width;
    contentHeight_ = 0.0f;
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    ZRScrollItem& item = *items_[i];
    engine::Node* node = item.getContentNode();
    float offset = 0.0f;
    if (node != nullptr) {
      // The tag is the item's index. getItem(node) and onItemClicked() find the item through it,
      // so game code must not put another tag on an item's node.
      node->setTag(static_cast<int>(i));
      engine::Vec2 anchor = node->getAnchorPoint();
      if (horizontal) {
        // With a gap the node's anchor is moved to the leading edge and it sits right at the start
        // of its cell. Without one the anchor is kept and the position shifted instead: a cell 100
        // wide starting at x 200 with anchor 0.5 puts the node at 250.
        if (itemGap_ > 0.0f) {
          node->setAnchorPoint({0.0f, anchor.y});
        } else {
          offset = item.getWidth() * anchor.x;
        }
        node->setPosition(x + offset, node->getPositionY());
      } else {
        if (itemGap_ > 0.0f) {
          node->setAnchorPoint({anchor.x, 1.0f});
        } else {
          offset = item.getHeight() * (1.0f - anchor.y);
        }
        node->setPosition(node->getPositionX(), y - offset);
      }
    }
    // A gap follows the last item too: three cells of 100 with a gap of 10 give a length of 330.
    // refreshScrollContent() adds up the same way, and the two must agree or the bounds would jump
    // on a refresh.
    if (horizontal) {
      x += item.getWidth() + itemGap_;
      contentWidth_ += item.getWidth() + itemGap_;
    } else {
      y -= item.getHeight() + itemGap_;
      contentHeight_ += item.getHeight() + itemGap_;
    }
    ZRBase* content = item.getContentBase();
    // An item without a node or content still takes up its cell, since the position has already
    // advanced; there is just nothing to set up or add.
    if (node == nullptr || content == nullptr) continue;
    content->saveCurrentProperties();
    // The item must let the touch through, otherwise a drag that begins on an item would not reach
    // the layer.
    content->setTouchSwallowsTouches(false);
    if (getTouchPriority() != 0) content->setTouchPriority(getTouchPriority() - 1);
    content->setClickAble(clickable);
    if (!withEffect) {
      content->noClickMoveEffect();
    } else {
      content->setEffectOpacity(effectOpacity);
      content->setEffectColor(effectColor);
    }
    if (selectedSuffix_ != nullptr) {
      content->setSelectedSpriteSuffix(selectedSuffix_, selectedExtra_, false);
    }
    if (itemTouchRect && content->getZRInstanceType() == kInstanceLayer) {
      if (horizontal) {
        content->setCustomizeTouchRect({-offset, touchRect_.getMinY() - node->getPositionY(),
                                        item.getWidth(), touchRect_.size.height},
                                       true);
      } else {
        content->setCustomizeTouchRect({touchRect_.getMinX() - node->getPositionX(), -offset,
                                        touchRect_.size.width, item.getHeight()},
                                       true);
      }
    }
    if (clickable) {
      // The item may outlive the layer (moved elsewhere): the layer is held weakly.
      content->setOnClick(engine::weakly(this, &ZRScrollLayer::onItemClicked));
    }
    // The item holds a reference to its node, so taking it from its old parent cannot free it.
    // Passing false leaves its running actions and schedules in place for the move.
    if (node->getParent() != nullptr) node->removeFromParentAndCleanup(false);
    addChild(node);
  }
  // Cells are measured in the layer's own units, while the window is in the parent's. Scaling the
  // sums here makes them comparable: 400 points of cells in a layer scaled by 0.5 fill a window of
  // 200.
  contentWidth_ *= getScaleX();
  contentHeight_ *= getScaleY();
  computePageCount();
  currentPage_ = previousPage_ = 0.0f;
  firstPageLoaded_ = false;
  return true;
}

// Builds the items from children the layer already has, leaving them where they are. The children
// are sorted along the scroll axis and the space between neighbours is split in half, so that the
// cells join without holes. The current position becomes the first page's position.
bool ZRScrollLayer::initWithSubNodes(bool clip) {
  builtFromSubNodes_ = true;
  scrollRect_ = getBoundingBox();
  if (clip) setClipArea(scrollRect_, true);
  touchRect_ = scrollRect_;
  setCustomizeTouchRect(touchRect_, true);
  previousSelectedItem_ = -2;
  selectedItem_ = -1;
  items_.clear();

  const bool horizontal = isHScrollbox();
  // A sorted copy holding references is walked, so the order of children_ itself is left alone.
  // The sort is stable, which keeps children at equal positions in their existing order when
  // sorting by x.
  std::vector<engine::RefPtr<engine::Node>> sorted(children_.begin(), children_.end());
  if (horizontal) {
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      return a->getPositionX() < b->getPositionX();
    });
  } else {
    // Top first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      return a->getPositionY() < b->getPositionY();
    });
    std::reverse(sorted.begin(), sorted.end());
  }
  const engine::Size size = getContentSize();
  float largestMaxX = 0.0f;
  float smallestMinY = kNoMinY;
  engine::Node* preceding = nullptr;
  for (size_t k = 0; k < sorted.size(); ++k) {
    engine::Node* node = sorted[k].get();
    ZRBase* content = convertToZRBase(node);
    if (content == nullptr) continue;  // plain children never precede an item
    content->setTouchSwallowsTouches(false);
    if (getTouchPriority() != 0) content->setTouchPriority(getTouchPriority() - 1);
    const engine::Rect b = node->getBoundingBox();
    // The neighbour is the next framework child: a plain decoration between two items must
    // not shrink a cell.
    const engine::Node* following = nullptr;
    for (size_t n = k + 1; n < sorted.size() && following == nullptr; ++n) {
      if (convertToZRBase(sorted[n].get()) != nullptr) following = sorted[n].get();
    }
    float width = 0.0f;
    float height = 0.0f;
    // The first cell starts at 0 and the last ends at its node's right edge. With nodes spanning
    // 10 to 50 and 70 to 110, the cells are 0 to 60 and 60 to 110, and their widths add up to 110,
    // the largest right edge.
    if (horizontal) {
      float start = 0.0f;
      if (preceding != nullptr) {
        engine::Rect p = preceding->getBoundingBox();
        start = p.getMaxX() + (b.getMinX() - p.getMaxX()) * 0.5f;
      }
      float end = b.getMaxX();
      if (following != nullptr) {
        end = b.getMaxX() + (following->getBoundingBox().getMinX() - b.getMaxX()) * 0.5f;
      }
      width = end - start;
      height = size.height;
    } else {
      // The same split, counted down from the top. In a layer 200 high, nodes spanning 150 to 190
      // and 100 to 130 get cells from 200 to 140 and from 140 to 100.
      float start = size.height;
      if (preceding != nullptr) {
        engine::Rect p = preceding->getBoundingBox();
        start = p.getMinY() - (p.getMinY() - b.getMaxY()) * 0.5f;
      }
      float end = b.getMinY();
      if (following != nullptr) {
        end = b.getMinY() - (b.getMinY() - following->getBoundingBox().getMaxY()) * 0.5f;
      }
      width = size.width;
      height = start - end;
    }
    node->setTag(static_cast<int>(items_.size()));
    items_.emplace_back(ZRScrollItem::create(content, width, height));
    largestMaxX = std::max(largestMaxX, b.getMaxX());
    smallestMinY = std::min(smallestMinY, b.getMinY());
    preceding = node;
  }
  if (horizontal) {
    contentWidth_ = largestMaxX * getScaleX();
    contentHeight_ = scrollRect_.size.height;
  } else {
    contentWidth_ = scrollRect_.size.width;
    // Without items there is no content below the top.
    contentHeight_ = items_.empty() ? 0.0f : scrollRect_.size.height - smallestMinY * getScaleY();
  }
  // Bounds and page positions are measured from this point, so the layer must already stand where
  // its first page belongs when this method is called.
  firstPagePosition_ = getPosition();
  computePageCount();
  currentPage_ = previousPage_ = 0.0f;
  firstPageLoaded_ = false;
  return true;
}

void ZRScrollLayer::setScrollRect(const engine::Rect& rect) {
  scrollRect_ = rect;
  // The clipping state is read before setClipArea() and put back after it, so that a layer that
  // was not clipping stays that way while its area follows the new rectangle.
  const bool clipOn = isClipAreaEnabled();
  setClipArea(rect, true);
  setClipEnabled(clipOn);
  touchRect_ = rect;
  setCustomizeTouchRect(touchRect_, true);
  updateScrollPosition(0.0f, 0);
}

void ZRScrollLayer::resetScrollRectWithBoundingBox() {
  // This has to come first: setScrollRect() ends by settling the layer against bounds that are
  // worked out from firstPagePosition_.
  firstPagePosition_ = getPosition();
  setScrollRect(getBoundingBox());
}

// Widens the range the layer may rest in: `first` before the first item and `last` after the last
// one. The settling call then eases the layer back if the new bounds leave it outside.
void ZRScrollLayer::setScrollFirstLastSpace(float first, float last) {
  firstSpace_ = first;
  lastSpace_ = last;
  updateScrollPosition(0.0f, 0);
}

// The length is taken as it is, without the layer's scale, so it must be in the parent's units
// like the window. A later refreshScrollContent() replaces it with the sum of the cells.
void ZRScrollLayer::setScrollContentLength(float length) {
  if (isHScrollbox()) {
    contentWidth_ = length;
  } else {
    contentHeight_ = length;
  }
}

// The rectangle is worked out from the bounds at the time of the call, so content length, spaces
// and first page position must be set before it. With bounds -300 and 0, 10 before the minimum and
// 20 after the maximum, it starts at -310 and is 330 long. The 20000 across the axis leaves that
// direction practically free.
void ZRScrollLayer::setLimitScroll(bool limit, float spaceAfterMax, float spaceBeforeMin) {
  limitScroll_ = limit;
  if (!limit) {
    setMoveAbleRect(engine::Rect::zero());
    return;
  }
  const float lo = getMinPosition();
  const float span = (getMaxPosition() - lo) + spaceBeforeMin + spaceAfterMax;
  if (isHScrollbox()) {
    setMoveAbleRect({lo - spaceBeforeMin, -10000.0f, span, 20000.0f});
  } else {
    setMoveAbleRect({-10000.0f, lo - spaceBeforeMin, 20000.0f, span});
  }
}

// Turning this off also stops dragging, and updateScrollPosition() then returns at once. Pages
// change only through the show calls, which jump instead of gliding and wrap around at the ends.
void ZRScrollLayer::setIsPageScrollAni(bool animated) {
  isPageScrollAni_ = animated;
  setMoveAble(animated);
}

// initWithItems() hands both values to the contents while laying them out, so they must be set
// before it; items already in place are not changed here.
void ZRScrollLayer::setSpriteItemSelectedSuffix(const char* suffix, const std::string& extra) {
  selectedSuffix_ = suffix;
  selectedExtra_ = extra;
}

void ZRScrollLayer::setBackground(ZRBase* background, float x, float y) {
  if (engine::Node* old = background_.get()) old->removeFromParentAndCleanup(true);
  background_ = nullptr;
  if (background == nullptr) return;
  engine::Node* node = background->nodeInstance();
  node->setPosition(x, y);
  if (node->getParent() != nullptr) node->removeFromParentAndCleanup(false);
  addChild(node, kBackgroundZOrder);
  background_ = node;
}

// Does nothing without a protected node. Otherwise update() keeps its children tagged
// kLockedBackgroundTag at the window's centre while the layer scrolls.
void ZRScrollLayer::lockLayerJsonBackground() {
  if (!hasProtectedNode()) return;
  backgroundLocked_ = true;
  hasLockedTransform_ = false;
  scheduleUpdate();
}

void ZRScrollLayer::update(float dt) {
  ZRLayer::update(dt);
  if (!backgroundLocked_ || !protectedNode_) return;
  // The transform is compared with the last one handled, so frames in which the layer has not
  // moved cost no conversion. Clearing hasLockedTransform_ forces one placement even if nothing
  // moved.
  const engine::Mat4& transform = getNodeToParentTransform();
  if (hasLockedTransform_ && transform == lockedTransform_) return;
  lockedTransform_ = transform;
  hasLockedTransform_ = true;
  // The window's centre is a fixed point in the parent's space. Converting it into the layer's
  // space gives a position that runs against the scrolling: an unscaled layer moved by -100 shifts
  // it by +100, so the picture appears to stand still.
  engine::Vec2 centre = scrollRect_.center();
  engine::Vec2 world = getParent() != nullptr ? getParent()->convertToWorldSpace(centre) : centre;
  engine::Vec2 local = convertToNodeSpace(world);
  for (const auto& child : protectedNode_->getChildren()) {
    if (child->getTag() == kLockedBackgroundTag) child->setPosition(local);
  }
}

void ZRScrollLayer::setPageChangedTrackbar(ZRTrackBar* trackBar) {
  trackBar_ = trackBar;
  if (trackBar == nullptr) return;
  trackBar->setCount(static_cast<int>(pageCount_));
  trackBar->setSelectIndex(static_cast<int>(currentPage_));
  trackBar->setVisible(pageCount_ > 1.0f);
}

// ---------------------------------------------------------------- queries

ZRScrollItem* ZRScrollLayer::getItem(int index) const {
  // Out-of-range indices give null, which lets the selection value -1 be passed in without a check
  // of its own.
  if (index < 0 || index >= getItemCount()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

ZRScrollItem* ZRScrollLayer::getItem(engine::Node* node) const {
  return node != nullptr ? getItem(node->getTag()) : nullptr;
}

// The lowest position the layer may rest at. Horizontally that is the end of the content: first
// page at 0, content 500, window 200 and a last space of 20 give -320. Content shorter than the
// window keeps the first page's position instead. Vertically the content runs downwards, so the
// minimum is the start and getMaxPosition() carries the length.
float ZRScrollLayer::getMinPosition() const {
  if (isHScrollbox()) {
    const float fpx = firstPagePosition_.x;
    return std::min(fpx, fpx - (contentWidth_ - scrollRect_.size.width)) - lastSpace_;
  }
  return firstPagePosition_.y - firstSpace_;
}

float ZRScrollLayer::getMaxPosition() const {
  if (isHScrollbox()) return firstPagePosition_.x + firstSpace_;
  const float fpy = firstPagePosition_.y;
  return std::max(fpy, fpy + (contentHeight_ - scrollRect_.size.height)) + lastSpace_;
}

engine::Vec2 ZRScrollLayer::getLastPagePosition() const {
  if (isHScrollbox()) return {getMinPosition(), getPositionY()};
  return {getPositionX(), getMaxPosition()};
}

engine::Vec2 ZRScrollLayer::withAxis(float value) const {
  if (isHScrollbox()) return {value, getPositionY()};
  return {getPositionX(), value};
}

// Whole windows plus one page for a remainder above 5 percent. With a window of 200, content of
// 500 gives 2.5 and so 3 pages, while 405 gives 2.025 and stays at 2. It must run again when the
// content or window length changes, since clampPage() and showPage() rely on the stored count.
void ZRScrollLayer::computePageCount() {
  const float window = windowLength();
  const float content = contentLength();
  // A window of no size shows all there is on one page.
  if (!(window > 0.0f)) {
    pageCount_ = content > 0.0f ? 1.0f : 0.0f;
    return;
  }
  // A length that is not finite counts as one page, and an empty or negative one as none.
  const float q = content / window;
  if (!std::isfinite(q) || q <= 0.0f) {
    pageCount_ = std::isfinite(q) ? 0.0f : 1.0f;
    return;
  }
  const float whole = std::floor(q);
  pageCount_ = std::min(kMaxPages, whole + (q - whole > kPageRemainder ? 1.0f : 0.0f));
}

// Keeps fractions, since free scrolling can stand between pages. With no pages the result is 0
// rather than -1.
float ZRScrollLayer::clampPage(float page) const {
  if (!std::isfinite(page) || page < 0.0f) return 0.0f;
  const float last = std::max(0.0f, pageCount_ - 1.0f);
  return std::min(page, last);
}

float ZRScrollLayer::getPageFromPosition(float position) const {
  const float window = windowLength();
  if (!(window > 0.0f)) return 0.0f;
  // Scrolling on lowers x but raises y, hence the swapped signs. With the first page at 0 and a
  // window of 200, x = -300 gives page 1.5.
  const float page = isHScrollbox() ? (firstPagePosition_.x - position) / window
                                    : (position - firstPagePosition_.y) / window;
  return clampPage(page);
}

// In page mode this is the page last shown, even while the layer is being dragged; otherwise it is
// derived from the position and may be a fraction.
float ZRScrollLayer::getCurrentPage() const {
  if (pageMode_) return currentPage_;
  return getPageFromPosition(axisOf(getPosition()));
}

// Finds the items on a page and the position that lines its first item up with the window's edge.
// With a window of 200 and cells of 100 without gaps, page 1 gives items 2 and 3 and a start of
// 200. If no item starts in the page, first is -1 and the start is page * window. Any of the three
// outputs may be null.
void ZRScrollLayer::getPageItems(float page, int* first, int* last, float* position) const {
  int firstIndex = -1;
  int lastIndex = getItemCount() - 1;
  const float window = windowLength();
  const float scale = layerScale();
  // One point short of the page's end, so that rounding in the sums does not pull in the item
  // after one that ends right at the edge.
  const float end = window * (page + 1.0f) - 1.0f;
  float withGaps = 0.0f;
  float cells = 0.0f;
  float start = page * window;  // where the page begins when no item starts in it
  for (int i = 0; i < getItemCount(); ++i) {
    const float length = itemLength(*items_[static_cast<size_t>(i)]);
    withGaps += (length + itemGap_) * scale;
    cells += length * scale;
    // An item opens the page once more than half of it lies past the page's beginning. With cells
    // of 80 in a window of 200, item 2 reaches only 40 into page 1, exactly half, so page 1 opens
    // with item 3 at 240.
    if (firstIndex == -1 && cells - window * page > length * scale * 0.5f) {
      firstIndex = i;
      start = withGaps - (length + itemGap_) * scale;
    }
    if (end <= withGaps) {
      lastIndex = i;
      break;
    }
  }
  if (first != nullptr) *first = firstIndex;
  if (last != nullptr) *last = lastIndex;
  if (position != nullptr) {
    *position = isHScrollbox() ? start - firstPagePosition_.x : start + firstPagePosition_.y;
  }
}

int ZRScrollLayer::getCurrentPageFirstItem() const {
  int first = -1;
  getPageItems(getCurrentPage(), &first, nullptr, nullptr);
  return first;
}

// ---------------------------------------------------------------- moving

void ZRScrollLayer::runScrollAction(engine::Action* action) {
  // The shared tag keeps a single scroll movement running: a new one replaces the old, and
  // doEventTouchAble() stops it by the same tag. Passing null only stops.
  stopActionByTag(kScrollActionTag);
  if (action == nullptr) return;
  action->setTag(kScrollActionTag);
  runAction(action);
}

void ZRScrollLayer::onScrollActionEnded() {
  // The game's handler may drop the last reference to the layer; this one keeps it alive until the
  // call returns.
  engine::RefPtr<engine::Node> keep(this);
  doEventScrollStoped(this);
}

void ZRScrollLayer::doEventScrollStoped(engine::Node*) {
  if (!onScrollStoped_) return;
  // Called through a copy, so a handler may replace or clear onScrollStoped_ while it is running.
  ScrollLayerCallback callback = onScrollStoped_;
  callback(this);
}

// Decides where the layer comes to rest after a release. Calling it with (0, 0) only settles the
// layer: page mode glides to the current page, free mode returns to a bound if it stands outside.
// The stop notification follows either at the end of the movement or, when nothing has to move, at
// once.
void ZRScrollLayer::updateScrollPosition(float offset, int64_t elapsedMs) {
  if (!isPageScrollAni_) return;
  engine::RefPtr<engine::Node> keep(this);
  const bool horizontal = isHScrollbox();
  if (pageMode_) {
    // Dragging left (negative) turns to the next page in a row, while in a column dragging up
    // (positive) does, because the content lies below.
    if (offset < -kPageTurnOffset) {
      horizontal ? showNextPage() : showPrevPage();
    } else if (offset > kPageTurnOffset) {
      horizontal ? showPrevPage() : showNextPage();
    } else {
      showCurrPage(true);
    }
    return;
  }
  const float p = axisOf(getPosition());
  const float lo = getMinPosition();
  const float hi = getMaxPosition();
  const float window = windowLength();
  // Safe to capture this: the scroll action runs on this layer.
  engine::CallFunc* ended = engine::CallFunc::create([this] { onScrollActionEnded(); });
  engine::Action* action = nullptr;
  float finalPosition = p;
  if (elapsedMs >= 1 && elapsedMs <= kFlingMaxMilliseconds && std::fabs(offset) > kFlingMinOffset) {
    // A quick swipe carries on: 200 ms worth of travel at the swipe's pace, whole factors.
    const float factor = static_cast<float>(200 / elapsedMs);
    // With a lower bound of -300, a swipe of -60 in 100 ms from -250 has factor 2 and aims at
    // -370. That is past the bound, so the layer runs to -350 and then returns to -300. From 201
    // ms on the whole-number factor is 0 and the target is the current position.
    const float target = std::max(lo - window, std::min(hi + window, p + factor * offset));
    if (target < lo || target > hi) {
      const float bound = target < lo ? lo : hi;
      const float overshoot = target < lo ? lo - kFlingOvershoot : hi + kFlingOvershoot;
      engine::FiniteTimeAction* out =
          limitScroll_
              ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0.0f))
              : engine::EaseSineIn::create(engine::MoveTo::create(0.1f, withAxis(overshoot)));
      action = engine::Sequence::create(
          out, engine::EaseSineOut::create(engine::MoveTo::create(0.3f, withAxis(bound))), ended);
      finalPosition = bound;
    } else {
      action = engine::Sequence::create(
          engine::EaseSineOut::create(engine::MoveTo::create(0.3f, withAxis(target))), ended);
      finalPosition = target;
    }
  } else if (p < lo || p > hi) {
    const float bound = p < lo ? lo : hi;
    action = engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveTo::create(0.2f, withAxis(bound))), ended);
    finalPosition = bound;
  }
  // The items around the resting place are requested before the movement starts, not when it ends,
  // so that they can appear on the way.
  if (lazyLoad_) lazyLoadPage(getPageFromPosition(finalPosition), true);
  if (action != nullptr) {
    runScrollAction(action);
  } else {
    doEventScrollStoped(this);
  }
}

void ZRScrollLayer::showPage(float page, bool asynchronous, bool animated) {
  engine::RefPtr<engine::Node> keep(this);
  // With animation on, pages past an end stop there; with it off they wrap around. Of 3 pages,
  // asking for page 3 shows page 2 in the first case and page 0 in the second.
  if (page < 0.0f) {
    page = isPageScrollAni_ ? 0.0f : pageCount_ - 1.0f;
  } else if (page >= pageCount_) {
    page = isPageScrollAni_ ? pageCount_ - 1.0f : 0.0f;
  }
  // Without pages (an empty layer) page 0 is shown, never page -1.
  currentPage_ = clampPage(page);
  float position = 0.0f;
  getPageItems(currentPage_, nullptr, nullptr, &position);
  if (lazyLoad_) lazyLoadPage(currentPage_, asynchronous);
  const engine::Vec2 target = isHScrollbox() ? engine::Vec2{-position, getPositionY()}
                                             : engine::Vec2{getPositionX(), position};
  if (isPageScrollAni_ && animated) {
    // Safe to capture this: the scroll action runs on this layer.
    runScrollAction(
        engine::Sequence::create(engine::EaseSineOut::create(engine::MoveTo::create(0.3f, target)),
                                 engine::CallFunc::create([this] { onScrollActionEnded(); })));
  } else {
    stopActionByTag(kScrollActionTag);
    setPosition(target);
    doEventScrollStoped(this);
  }
  // previousPage_ is updated before the callback, so a handler that calls showPage() itself
  // compares against the page just reported. In the jumping case the stop notification has already
  // gone out by this point.
  if (currentPage_ != previousPage_) {
    const int now = static_cast<int>(currentPage_);
    const int before = static_cast<int>(previousPage_);
    previousPage_ = currentPage_;
    if (ZRTrackBar* bar = trackBar_.get()) bar->setSelectIndex(now);
    if (onPageChange_) {
      PageChangeCallback callback = onPageChange_;
      callback(this, now, before);
    }
  }
  previousPage_ = currentPage_;
  firstPageLoaded_ = true;
}

void ZRScrollLayer::showCurrPage(bool animated) {
  showPage(currentPage_, true, animated);
}

void ZRScrollLayer::showNextPage() {
  showPage(currentPage_ + 1.0f, true, true);
}

void ZRScrollLayer::showPrevPage() {
  showPage(currentPage_ - 1.0f, true, true);
}

void ZRScrollLayer::loadFirstPageOnce(bool asynchronous, bool animated) {
  // showPage() sets the flag and a new layout clears it, so entering the scene again does not
  // reset the layer or repeat the notifications.
  if (!firstPageLoaded_) showPage(currentPage_, asynchronous, animated);
}

void ZRScrollLayer::showPageAndHideOther(float page) {
  // showPage() runs first because lazy loading makes the neighbouring pages visible; the loop then
  // hides them again, though their textures have been requested.
  showPage(page, lazyLoad_, false);
  int first = -1;
  int last = -1;
  getPageItems(currentPage_, &first, &last, nullptr);
  for (int i = 0; i < getItemCount(); ++i) {
    if (i >= first && i <= last) continue;
    if (engine::Node* node = items_[static_cast<size_t>(i)]->getContentNode()) {
      node->setVisible(false);
    }
  }
}

void ZRScrollLayer::showLast(bool asynchronous, bool animated) {
  if (pageMode_) {
    showPage(pageCount_ - 1.0f, asynchronous, animated);
    return;
  }
  // Outside page mode the layer jumps straight to its end, and the call below loads the items
  // there and notifies; `asynchronous` and `animated` matter in page mode only.
  setPosition(withAxis(isHScrollbox() ? getMinPosition() : getMaxPosition()));
  updateScrollPosition(0.0f, 0);
}

void ZRScrollLayer::lazyLoadPage(float page, bool asynchronous) {
  int first = -1;
  int last = -1;
  // The range is widened by one page on both sides, so a drag to a neighbour finds its items
  // already requested. Items outside it are hidden, not unloaded. If neither this page nor the one
  // before has a first item, the range starts at 0.
  getPageItems(page, &first, &last, nullptr);
  if (page > 0.0f) {
    int previousFirst = -1;
    getPageItems(page - 1.0f, &previousFirst, nullptr, nullptr);
    if (previousFirst >= 0) first = previousFirst;
  }
  if (page < pageCount_ - 1.0f) getPageItems(page + 1.0f, nullptr, &last, nullptr);
  if (first < 0) first = 0;
  for (int i = 0; i < getItemCount(); ++i) {
    const ZRScrollItem& item = *items_[static_cast<size_t>(i)];
    engine::Node* node = item.getContentNode();
    if (node == nullptr) continue;
    if (i >= first && i <= last) {
      if (ZRBase* content = item.getContentBase()) content->loadSpriteTexture(asynchronous);
      node->setVisible(true);
    } else {
      node->setVisible(false);
    }
  }
}

// Adds the cells up again, for use after item sizes have changed. The items' nodes are not moved,
// and a paused layer keeps its position.
void ZRScrollLayer::refreshScrollContent() {
  float sum = 0.0f;
  for (const auto& item : items_)
    sum += itemLength(*item) + itemGap_;
  if (isHScrollbox()) {
    contentWidth_ = sum * getScaleX();
  } else {
    contentHeight_ = sum * getScaleY();
  }
  if (!scrollPaused_) updateScrollPosition(0.0f, 0);
}

void ZRScrollLayer::pauseScroll() {
  // A resume still waiting would end this pause early.
  unschedule("resumeScroll");
  scrollPaused_ = true;
  setHorizontalMove(false);
  setVerticalMove(false);
  setEnabled(false, false);
}

void ZRScrollLayer::resumeScroll() {
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce(
      [this](float) {
        scrollPaused_ = false;
        setHorizontalMove(isHScrollbox());
        setVerticalMove(!isHScrollbox());
        setEnabled(true, false);
      },
      0.1f, "resumeScroll");
}

// ---------------------------------------------------------------- selection

void ZRScrollLayer::setSelectedItem(int index) {
  // The old item is deselected before the new one is selected, so choosing the same index again
  // leaves it selected. An index out of range, such as -1, clears the selection.
  previousSelectedItem_ = selectedItem_;
  if (ZRScrollItem* old = getItem(selectedItem_)) {
    if (ZRBase* content = old->getContentBase()) content->setIsSelected(false);
  }
  selectedItem_ = index;
  if (ZRScrollItem* item = getItem(index)) {
    if (ZRBase* content = item->getContentBase()) content->setIsSelected(true);
  }
}

void ZRScrollLayer::onItemClicked(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr) return;
  // A click counts only inside the window (a hook called by game code has no touch to test).
  if (event != nullptr && event->touch != nullptr &&
      !touchRect_.containsPoint(touchInParent(event->touch))) {
    return;
  }
  // Both the layer and the item's node are held, since the game's handler may remove either. The
  // selection is updated first, so the handler already sees the new one.
  engine::RefPtr<engine::Node> keep(this);
  engine::RefPtr<engine::Node> keepItem(node);
  if (selectOnClick_) setSelectedItem(node->getTag());
  if (onItemClick_) {
    ZRTouchCallback callback = onItemClick_;
    callback(node, event);
  }
}

// ---------------------------------------------------------------- touches

engine::Vec2 ZRScrollLayer::touchInParent(engine::Touch* touch) const {
  engine::Vec2 world = touch->getLocation();
  return getParent() != nullptr ? getParent()->convertToNodeSpace(world) : world;
}

bool ZRScrollLayer::containsTouchLocation(engine::Touch* touch) {
  if (touch == nullptr) return false;
  // The window's rectangle is in the parent's space and stays put while the layer scrolls under
  // it. The layer's own rectangle, used without a custom one, moves along with the layer.
  if (hasCustomizeTouchRect()) {
    engine::Vec2 point =
        isCustomizeTouchRectInNodeSpace() ? touchInParent(touch) : touch->getLocation();
    return getCustomizeTouchRect().containsPoint(point);
  }
  return getSelfRectInNode().containsPoint(convertToNodeSpace(touch->getLocation()));
}

bool ZRScrollLayer::doEventTouchAble(engine::Node* node, ZRTouchEvent* event) {
  // A new touch catches a layer that is still gliding. The point stored here is the base for the
  // first step in doEventWillMoveTo().
  stopActionByTag(kScrollActionTag);
  if (event != nullptr && event->touch != nullptr) lastTouchPoint_ = touchInParent(event->touch);
  return ZRLayer::doEventTouchAble(node, event);
}

bool ZRScrollLayer::doEventWillMoveTo(engine::Node* node, ZRTouchEvent* event) {
  if (!limitScroll_ && event != nullptr && event->touch != nullptr) {
    const engine::Vec2 now = touchInParent(event->touch);
    const float delta = axisOf(now) - axisOf(lastTouchPoint_);
    // Updated inside the bounds as well; otherwise the first step past a bound would count the
    // whole drag so far.
    lastTouchPoint_ = now;
    const float p = axisOf(getPosition());
    const float lo = getMinPosition();
    const float hi = getMaxPosition();
    if (p < lo || p > hi) {
      // Past a bound every step shrinks with the distance: half a step 50 points out.
      const float bound = p < lo ? lo : hi;
      // At 50 points past the bound, a step of 10 becomes 10 * 50 / (50 + 50) = 5. Writing the
      // result into the event before calling the base class is what makes the layer take the
      // shortened step.
      const float moved = p + delta * kRubberBand / (std::fabs(p - bound) + kRubberBand);
      if (isHScrollbox()) {
        event->location.x = moved;
      } else {
        event->location.y = moved;
      }
    }
  }
  return ZRLayer::doEventWillMoveTo(node, event);
}

void ZRScrollLayer::doEventMoveEnded(engine::Node* node, ZRTouchEvent* event) {
  engine::RefPtr<engine::Node> keep(this);
  ZRLayer::doEventMoveEnded(node, event);
  // Checked after the base class has run, because its handlers may have disabled or paused the
  // layer, which must then stay where it is.
  if (event != nullptr && isEnabled() && !scrollPaused_) {
    updateScrollPosition(axisOf(event->worldOffset), event->elapsed);
  }
}

void ZRScrollLayer::onEnter() {
  ZRLayer::onEnter();
  // Shows the first page without a glide, and only if none has been shown since the last layout.
  loadFirstPageOnce(true, false);
}

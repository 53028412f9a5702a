// ZRScrollLayer: an interactive layer holding a row (horizontal) or a column (vertical) of items
// that the player drags along one axis, with rubber-band resistance past the ends, a short fling
// after a quick swipe, an optional page mode that snaps page by page, lazy loading of item
// pictures page by page, item selection, a page indicator and animated insertion and removal.
// The layer moves itself: its position on the scroll axis is the scroll position, and a clip
// on the scroll rectangle hides what lies outside the window. ZRHScrollLayer and
// ZRVScrollLayer (zr_h_scroll_layer.h, zr_v_scroll_layer.h) are the two directions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"
#include "framework/scroll/zr_scroll_item.h"
#include "framework/zr_layer.h"
#include "framework/zr_track_bar.h"

class ZRScrollLayer : public ZRLayer {
 public:
  /// Called with the layer, the new page and the page before (whole pages).
  using PageChangeCallback = std::function<void(engine::Node* layer, int newPage, int oldPage)>;
  /// Called with the layer (scroll stopped, an insertion or removal done).
  using ScrollLayerCallback = std::function<void(ZRScrollLayer* layer)>;

  /// The tag of the scroll and page actions (a new one replaces the running one).
  static constexpr int kScrollActionTag = 3101;
  /// The local z-order of the background.
  static constexpr int kBackgroundZOrder = -1000;
  /// Children of the protected node with this tag stay centred on the window.
  static constexpr int kLockedBackgroundTag = 32020;

  // ---- set-up ----

  /// Lays out `items` from the start of `scrollRect` (the window, in the parent's space as the
  /// layer stands at its first page) with `gap` design points after each. `touchRect` (null:
  /// the scroll rect) is where scrolls start and item clicks count. The items get the press
  /// effect of `effectOpacity` (0-255) and `effectColor` (none for 255 and white), clicks when
  /// `clickable`, and with `itemTouchRect` layer items hit across the whole touch rect. With
  /// `clip` the layer draws only inside the window. An empty list leaves the layer empty.
  bool initWithItems(const std::vector<engine::RefPtr<ZRScrollItem>>& items,
                     const engine::Rect& scrollRect, const engine::Rect* touchRect, bool lazyLoad,
                     uint8_t effectOpacity, const engine::Color3B& effectColor, bool clickable,
                     bool itemTouchRect, bool clip, float gap);
  /// Makes the items from the layer's framework children as they are placed (each one's cell
  /// reaches halfway to its neighbours); the window is the layer's bounding box.
  bool initWithSubNodes(bool clip);
  /// The window (parent space); also the touch rect and the clip area (its on/off kept).
  void setScrollRect(const engine::Rect& rect);
  /// The layer's place becomes the first page's, and its bounding box the window.
  void resetScrollRectWithBoundingBox();
  /// Extra scroll room before the first and after the last item, design points.
  void setScrollFirstLastSpace(float first, float last);
  /// The scaled content length on the scroll axis, design points.
  void setScrollContentLength(float length);
  /// With `limit`, no rubber band and no overshoot: the layer is kept between its bounds
  /// widened by the two spaces (design points).
  void setLimitScroll(bool limit, float spaceAfterMax = 0.0f, float spaceBeforeMin = 0.0f);
  /// Off: no dragging and no animated, clamped page changes (pages wrap around at once).
  void setIsPageScrollAni(bool animated);
  bool getIsPageScrollAni() const { return isPageScrollAni_; }
  /// Snap page by page when released.
  void setPageMode(bool pageMode) { pageMode_ = pageMode; }
  bool isPageMode() const { return pageMode_; }
  /// A click on an item selects it (items are made clickable).
  void setSelectOnClick(bool select) { selectOnClick_ = select; }
  bool isSelectOnClick() const { return selectOnClick_; }
  void setFirstPageLoaded(bool loaded) { firstPageLoaded_ = loaded; }
  bool isFirstPageLoaded() const { return firstPageLoaded_; }
  /// Given to every item's selected picture swap at layout (`suffix` must be a literal).
  void setSpriteItemSelectedSuffix(const char* suffix, const std::string& extra);
  /// Replaces the background (a child at z-order -1000) and places the new one at (x, y).
  void setBackground(ZRBase* background, float x = 0.0f, float y = 0.0f);
  /// Keeps the protected node's children tagged 32020 centred on the window while scrolling.
  void lockLayerJsonBackground();
  /// The page indicator (held weakly); it gets the page count and the current page at once,
  /// and is shown only with more than one page.
  void setPageChangedTrackbar(ZRTrackBar* trackBar);
  void setOnItemClick(ZRTouchCallback callback) { onItemClick_ = std::move(callback); }
  void setOnPageChange(PageChangeCallback callback) { onPageChange_ = std::move(callback); }
  void setOnScrollStoped(ScrollLayerCallback callback) { onScrollStoped_ = std::move(callback); }

  // ---- queries ----

  const std::vector<engine::RefPtr<ZRScrollItem>>& getItems() const { return items_; }
  /// Null outside the list.
  ZRScrollItem* getItem(int index) const;
  /// The item whose index is the node's tag, or null.
  ZRScrollItem* getItem(engine::Node* node) const;
  /// The node's tag (its index while it is an item).
  int getItemIndex(engine::Node* node) const { return node != nullptr ? node->getTag() : -1; }
  int getItemCount() const { return static_cast<int>(items_.size()); }
  /// -1 for none.
  int getSelectedItem() const { return selectedItem_; }
  int getPreSelectedItem() const { return previousSelectedItem_; }
  float getPageCount() const { return pageCount_; }
  /// The stored page in page mode, else the page at the current position (never below 0).
  float getCurrentPage() const;
  /// The first item of the current page (-1 when the page has none).
  int getCurrentPageFirstItem() const;
  /// Scroll bounds on the axis: x (horizontal) or y (vertical) of the layer.
  float getMinPosition() const;
  float getMaxPosition() const;
  engine::Vec2 getFirstPagePosition() const { return firstPagePosition_; }
  engine::Vec2 getLastPagePosition() const;
  const engine::Rect& getScrollRect() const { return scrollRect_; }
  const engine::Rect& getTouchRect() const { return touchRect_; }
  ZRTrackBar* getPageChangedTrackbar() const { return trackBar_.get(); }
  bool isScrollPaused() const { return scrollPaused_; }
  bool isLimitScroll() const { return limitScroll_; }
  float getItemGap() const { return itemGap_; }
  /// The (fractional) page showing at a layer position on the axis, in [0, page count - 1].
  float getPageFromPosition(float position) const;
  /// The items of a page: `first` (-1 when none starts in it), `last`, and in `position` the
  /// first item's start as the layer's scroll position wants it.
  virtual void getPageItems(float page, int* first, int* last, float* position) const;
  /// The layer position on the axis that brings the end of item `index` to the window's start.
  virtual float getItemScrollPosition(int index) const = 0;
  /// Whether the layer scrolls along x.
  virtual bool isHScrollbox() const = 0;

  // ---- moving ----

  /// Goes to a page (clamped, or wrapped around when page animation is off), animated when
  /// asked and page animation is on; reports a page change.
  void showPage(float page, bool asynchronous, bool animated);
  void showCurrPage(bool animated);
  void showNextPage();
  void showPrevPage();
  /// showPage of the current page, unless the first page was shown already.
  void loadFirstPageOnce(bool asynchronous, bool animated);
  /// Shows a page at once and hides the items outside it.
  void showPageAndHideOther(float page);
  /// To the end: the last page, or the far bound.
  void showLast(bool asynchronous, bool animated);
  /// What a release does: page snapping, a fling after a quick swipe (`offset` design points
  /// on the axis in `elapsedMs` milliseconds) or the way back inside the bounds.
  void updateScrollPosition(float offset, int64_t elapsedMs);
  /// The content length from the items; then back inside the bounds unless paused.
  void refreshScrollContent();
  /// No dragging and no clicks until resumeScroll.
  void pauseScroll();
  /// Ends the pause 0.1 seconds from now.
  void resumeScroll();
  /// Loads the pictures of a page and its neighbours and shows them; hides the other items.
  void lazyLoadPage(float page, bool asynchronous);
  /// Selects an item (its content's selected state); an index outside the list selects none.
  void setSelectedItem(int index);

  // ---- editing ----

  /// Inserts an item at `index` (clamped to the list) and moves the following ones aside in
  /// `duration` seconds after `delay`; the item's node joins the layer when they are done,
  /// then `callback` runs. Returns the node's final position.
  engine::Vec2 insertItem(int index, ZRScrollItem* item, float duration = 0.0f,
                          ScrollLayerCallback callback = nullptr, float delay = 0.0f);
  engine::Vec2 addItem(ZRScrollItem* item, float duration = 0.0f,
                       ScrollLayerCallback callback = nullptr, float delay = 0.0f);
  /// Removes an item (and its node from its parent when `removeNode`), moving the following
  /// ones back in `duration` seconds; then `callback`. An index outside the list does nothing.
  void removeItem(int index, float duration = 0.0f, bool removeNode = true,
                  ScrollLayerCallback callback = nullptr);
  void removeItem(ZRScrollItem* item, float duration = 0.0f, bool removeNode = true,
                  ScrollLayerCallback callback = nullptr);
  void removeItem(engine::Node* node, float duration = 0.0f, bool removeNode = true,
                  ScrollLayerCallback callback = nullptr);

  // ---- hooks ----

  bool doEventTouchAble(engine::Node* node, ZRTouchEvent* event) override;
  /// Past a bound, drag steps shrink with the distance (rubber band).
  bool doEventWillMoveTo(engine::Node* node, ZRTouchEvent* event) override;
  void doEventMoveEnded(engine::Node* node, ZRTouchEvent* event) override;
  /// Calls the scroll-stopped callback.
  virtual void doEventScrollStoped(engine::Node* node);
  /// The customised rectangle in the parent's space (or world space); else the own rectangle.
  bool containsTouchLocation(engine::Touch* touch) override;

  void onEnter() override;
  void update(float dt) override;

 protected:
  ZRScrollLayer();
  ~ZRScrollLayer() override;

  // axis helpers: the scroll axis of a point, size or rectangle
  float axisOf(const engine::Vec2& v) const { return isHScrollbox() ? v.x : v.y; }
  float lengthOf(const engine::Size& s) const { return isHScrollbox() ? s.width : s.height; }
  float itemLength(const ZRScrollItem& item) const {
    return isHScrollbox() ? item.getWidth() : item.getHeight();
  }
  float layerScale() const { return isHScrollbox() ? getScaleX() : getScaleY(); }
  float windowLength() const { return lengthOf(scrollRect_.size); }
  float contentLength() const { return isHScrollbox() ? contentWidth_ : contentHeight_; }
  /// The layer's position with the scroll axis replaced.
  engine::Vec2 withAxis(float value) const;
  /// The page count from the content and window lengths.
  void computePageCount();
  /// The page clamped into [0, page count - 1] (0 without pages).
  float clampPage(float page) const;
  /// Replaces the running scroll action.
  void runScrollAction(engine::Action* action);
  /// The end of every scroll move.
  void onScrollActionEnded();
  /// Item clicks: inside the touch rect, selection, then the item-click callback.
  void onItemClicked(engine::Node* node, ZRTouchEvent* event);
  /// The touch in the layer's parent space.
  engine::Vec2 touchInParent(engine::Touch* touch) const;

  // layout
  bool lazyLoad_ = false;
  std::vector<engine::RefPtr<ZRScrollItem>> items_;
  bool builtFromSubNodes_ = false;
  float contentWidth_ = 0.0f;
  float contentHeight_ = 0.0f;
  float pageCount_ = 0.0f;
  float currentPage_ = 0.0f;
  float previousPage_ = 0.0f;
  engine::Rect scrollRect_;
  engine::Rect touchRect_;
  float itemGap_ = 0.0f;
  engine::Vec2 firstPagePosition_;
  float firstSpace_ = 0.0f;
  float lastSpace_ = 0.0f;

  // selection and callbacks
  int selectedItem_ = -1;
  int previousSelectedItem_ = -2;
  bool selectOnClick_ = false;
  const char* selectedSuffix_ = nullptr;
  std::string selectedExtra_;
  ZRTouchCallback onItemClick_;
  PageChangeCallback onPageChange_;
  ScrollLayerCallback onScrollStoped_;
  engine::WeakRef<ZRTrackBar> trackBar_;
  engine::WeakRef<engine::Node> background_;

  // scrolling
  bool isPageScrollAni_ = true;
  bool firstPageLoaded_ = false;
  bool scrollPaused_ = false;
  bool limitScroll_ = false;
  bool pageMode_ = false;
  engine::Vec2 lastTouchPoint_;
  // the background lock: the layer's transform when the background was last placed
  bool backgroundLocked_ = false;
  engine::Mat4 lockedTransform_;
  bool hasLockedTransform_ = false;
  // nodes on their way into the layer, held until their insertion ends
  std::vector<engine::RefPtr<engine::Node>> arrivingNodes_;

  /// Numbers the keys of insertion and removal timers, for every layer.
  static inline int s_scheduleCounter = 0;
};

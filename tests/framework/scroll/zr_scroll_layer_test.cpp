// The scroll layers on the headless harness: layout in both directions, page counts, page
// changes that clamp or wrap, flings and the rubber band, page snapping, pausing, item clicks,
// lazy loading, insertion and removal, and layers with no items or no window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "framework/scroll/zr_h_scroll_layer.h"
#include "framework/scroll/zr_layer_tile.h"
#include "framework/scroll/zr_v_scroll_layer.h"
#include "framework/zr_sprite.h"
#include "framework/zr_track_bar.h"
#include "tests/framework/framework_fixture.h"

namespace framework_testing {
namespace {

using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

using Items = std::vector<RefPtr<ZRScrollItem>>;

// Tests here drive a layer either by direct calls (showPage, updateScrollPosition) or by simulated
// touches, then step the frame clock and read the layer's position. Content starts at position 0.
// A row moves to negative x to show later items, while a column moves to positive y. Layers made
// by addRow report their stops to stops_; the other tests build their layer by hand because they
// need another window, gap or flag.
class ZRScrollLayerTest : public FrameworkTest {
 protected:
  /// `count` empty sprites of `size`, centred on their cells, as items.
  static Items makeItems(int count, engine::Size size = {100, 100}) {
    // The caller's vector holds references too, so a test can go on reading its items after
    // handing them to a layer.
    Items items;
    for (int i = 0; i < count; ++i) {
      ZRSprite* sprite = ZRSprite::create();
      sprite->setContentSize(size);
      sprite->setAnchorPoint({0.5f, 0.5f});
      items.emplace_back(ZRScrollItem::create(sprite, size.width, size.height));
    }
    return items;
  }

  /// A horizontal layer of `count` 100-wide items in the window (0, 0, 300, 100), running.
  ZRHScrollLayer* addRow(int count, bool clickable = false, Rect window = {0, 0, 300, 100}) {
    ZRHScrollLayer* layer = ZRHScrollLayer::create();
    // Set before the layer enters the scene, so the stop reported on entering is counted as well
    // and has to be cleared below.
    layer->setOnScrollStoped([this](ZRScrollLayer*) { ++stops_; });
    layer->initWithItems(makeItems(count), window, nullptr, false, 255, {255, 255, 255}, clickable,
                         false, true, 0.0f);
    scene_->addChild(layer);
    stops_ = 0;  // showing the first page on entering counts as a stop
    return layer;
  }

  // Shared by the layers that addRow makes within a test; a test that adds several clears it
  // before the part it measures.
  int stops_ = 0;
};

// Checks the starting layout of both directions, without adding the layers to the scene.
TEST_F(ZRScrollLayerTest, RowsRunFromTheLeftEdgeAndColumnsFromTheTopDown) {
  ZRHScrollLayer* row = ZRHScrollLayer::create();
  Items rowItems = makeItems(3);
  row->initWithItems(rowItems, {20, 0, 300, 100}, nullptr, false, 255, {255, 255, 255}, false,
                     false, false, 0.0f);
  EXPECT_EQ(rowItems[0]->getContentNode()->getPositionX(), 70.0f);  // 20 + half a cell
  // The window's 20, two whole cells of 100 and half a cell: 20 + 200 + 50.
  EXPECT_EQ(rowItems[2]->getContentNode()->getPositionX(), 270.0f);
  // The tag holds the item's index, which click handlers can read back from the node.
  EXPECT_EQ(rowItems[2]->getContentNode()->getTag(), 2);

  ZRVScrollLayer* column = ZRVScrollLayer::create();
  Items columnItems = makeItems(3);
  column->initWithItems(columnItems, {0, 100, 100, 300}, nullptr, false, 255, {255, 255, 255},
                        false, false, false, 10.0f);
  // With a gap the items hang from the top of their cells.
  EXPECT_EQ(columnItems[0]->getContentNode()->getAnchorPoint(), Vec2(0.5f, 1.0f));
  // The window's top edge: y 100 plus height 300.
  EXPECT_EQ(columnItems[0]->getContentNode()->getPositionY(), 400.0f);
  // One cell of 100 and one gap of 10 below the first: 400 - 110.
  EXPECT_EQ(columnItems[1]->getContentNode()->getPositionY(), 290.0f);
  EXPECT_FALSE(column->getHorizontalMove());
  EXPECT_TRUE(column->getVerticalMove());
  // The gap counts after the last item too: 3 x (100 + 10) = 330.
  EXPECT_FLOAT_EQ(column->getMaxPosition(), 30.0f);  // 330 of content in a 300 window
}

TEST_F(ZRScrollLayerTest, PageCountsRoundUpOnlyPastFivePercent) {
  struct Case {
    float cellWidth;
    int cells;
    float pages;
  };
  // With a window 100 wide, two cells of 102 make 2.04 pages, which stay 2, while two of 103 make
  // 2.06 and become 3. A single cell of 30 fills only 0.3 of a page but still counts as one.
  const Case cases[] = {{102, 2, 2}, {103, 2, 3}, {100, 1, 1}, {150, 4, 6}, {30, 1, 1}};
  for (const Case& c : cases) {
    ZRHScrollLayer* layer = ZRHScrollLayer::create();
    Items items;
    for (int i = 0; i < c.cells; ++i) {
      ZRSprite* sprite = ZRSprite::create();
      // The sprite gets no size of its own: the cell width given to the item is what the page
      // count is worked out from.
      items.emplace_back(ZRScrollItem::create(sprite, c.cellWidth, 100));
    }
    layer->initWithItems(items, {0, 0, 100, 100}, nullptr, false, 255, {255, 255, 255}, false,
                         false, false, 0.0f);
    EXPECT_EQ(layer->getPageCount(), c.pages) << c.cells << " cells of " << c.cellWidth;
  }
}

TEST_F(ZRScrollLayerTest, EmptyOrWindowlessLayersNeverDivideByZeroNorReachPageMinusOne) {
  ZRHScrollLayer* empty = ZRHScrollLayer::create();
  Items none;
  empty->initWithItems(none, {0, 0, 300, 100}, nullptr, false, 255, {255, 255, 255}, false, false,
                       false, 0.0f);
  scene_->addChild(empty);
  EXPECT_EQ(empty->getChildrenCount(), 0u);
  EXPECT_EQ(empty->getPageCount(), 0.0f);
  for (float page : {-1.0f, 0.0f, 5.0f}) {
    empty->showPage(page, false, false);
    EXPECT_EQ(empty->getCurrentPage(), 0.0f);
  }
  // With page animation off, showPage wraps instead of clamping, so -1 takes the other path to the
  // last page.
  empty->setIsPageScrollAni(false);
  empty->showPage(-1.0f, false, false);  // wraps to the last page, of none
  EXPECT_EQ(empty->getCurrentPage(), 0.0f);
  // A quick swipe like this would fling a filled row; with nothing to scroll, the layer must stay
  // put.
  empty->updateScrollPosition(-50.0f, 100);
  EXPECT_EQ(empty->getPositionX(), 0.0f);

  // Four items in a window of width 0: the page count falls back to 1, and every position maps to
  // page 0.
  ZRHScrollLayer* windowless = addRow(4, false, {0, 0, 0, 100});
  EXPECT_EQ(windowless->getPageCount(), 1.0f);
  EXPECT_EQ(windowless->getPageFromPosition(-250.0f), 0.0f);
  windowless->showNextPage();
  windowless->lazyLoadPage(0.0f, false);
  EXPECT_EQ(windowless->getCurrentPage(), 0.0f);

  // Dragged past the start, the page is still 0, not a negative fraction.
  ZRHScrollLayer* row = addRow(6);
  EXPECT_EQ(row->getPageFromPosition(40.0f), 0.0f);
  // Six items of 100 in a 300 window make two pages, so a position far past the end is held at
  // index 1.
  EXPECT_EQ(row->getPageFromPosition(-2000.0f), 1.0f);  // the last page
}

TEST_F(ZRScrollLayerTest, PagesClampWhenAnimatedAndWrapAtOnceOtherwise) {
  ZRHScrollLayer* layer = addRow(9);  // three pages
  // Each pair is the new page followed by the page before it.
  std::vector<std::pair<int, int>> changes;
  layer->setOnPageChange(
      [&changes](engine::Node*, int now, int before) { changes.emplace_back(now, before); });
  ZRTrackBar* bar = ZRTrackBar::create();
  scene_->addChild(bar);
  // Attaching the bar gives it the page count at once: 900 of content in a 300 window.
  layer->setPageChangedTrackbar(bar);
  EXPECT_EQ(bar->getCount(), 3);
  EXPECT_TRUE(bar->isVisible());

  // Clamped to page 0, which is already showing, so the callback isn't called; the list checked at
  // the end starts with the next change.
  layer->showPage(-1.0f, true, true);
  EXPECT_EQ(layer->getCurrentPage(), 0.0f);
  layer->showPage(3.0f, true, true);  // past the end: the last page, by a 0.3 s move
  // The page number changes at once, but the position only moves as frames are stepped.
  EXPECT_EQ(layer->getPositionX(), 0.0f);
  stepSeconds(0.3);
  EXPECT_FLOAT_EQ(layer->getPositionX(), -600.0f);
  EXPECT_EQ(bar->getSelectedIndex(), 2);

  // Turning page animation off also stops the layer from being movable.
  layer->setIsPageScrollAni(false);
  EXPECT_FALSE(layer->isMoveAble());
  layer->showPage(3.0f, true, true);  // wraps to page 0 at once
  EXPECT_EQ(layer->getPositionX(), 0.0f);
  layer->showPage(-1.0f, true, true);  // and to the last page
  EXPECT_EQ(layer->getPositionX(), -600.0f);
  // Page 3 clamped to 2, then page 3 wrapped to 0, then page -1 wrapped to 2.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 0}, {0, 2}, {2, 0}}));
}

TEST_F(ZRScrollLayerTest, QuickSwipesFlingByTwoHundredMillisecondsOfTravel) {
  struct Case {
    float offset;
    int64_t elapsed;
    float finalX;
    bool moves;
  };
  // The factor is 200 / elapsed in whole milliseconds, and the travel is offset x factor. So -40
  // in 100 ms gives 2 x -40 = -80, from -300 to -380, and 40 in 40 ms gives 5 x 40 = 200, up to
  // -100. At 250 ms the whole-number division gives 0. An elapsed time of 0 starts no move.
  const Case cases[] = {
      {-40, 100, -380, true},   // factor 2
      {-40, 250, -300, true},   // factor 0: no travel, only the bound check
      {-40, 300, -300, false},  // too slow
      {-40, 0, -300, false},   {-30, 100, -300, false},  // too short
      {40, 40, -100, true},                              // factor 5
  };
  for (const Case& c : cases) {
    ZRHScrollLayer* layer = addRow(10);
    // Well inside the bounds of 0 and -700, so no case's result is altered by a bound.
    layer->setPositionX(-300.0f);
    stops_ = 0;
    layer->updateScrollPosition(c.offset, c.elapsed);
    EXPECT_EQ(layer->getActionByTag(ZRScrollLayer::kScrollActionTag) != nullptr, c.moves)
        << c.offset << " in " << c.elapsed << " ms";
    // Without a move the stop is reported right away; with one, only when the move ends, and in
    // both cases just once.
    EXPECT_EQ(stops_, c.moves ? 0 : 1);
    stepSeconds(0.3);
    EXPECT_FLOAT_EQ(layer->getPositionX(), c.finalX) << c.offset << " in " << c.elapsed << " ms";
    EXPECT_EQ(stops_, 1);
    layer->removeFromParent();
  }
}

TEST_F(ZRScrollLayerTest, AFlingPastTheEndOvershootsAndComesBackUnlessLimited) {
  ZRHScrollLayer* layer = addRow(10);
  // Ten items make 1000 of content, less the window's 300.
  EXPECT_FLOAT_EQ(layer->getMinPosition(), -700.0f);
  layer->setPositionX(-650.0f);
  // Factor 2 asks for 200 points of travel, which from -650 would lead past the bound at -700.
  layer->updateScrollPosition(-100.0f, 100);
  stepFrames(6);  // 0.1 s
  EXPECT_NEAR(layer->getPositionX(), -750.0f, 0.01f);
  stepFrames(18);
  EXPECT_FLOAT_EQ(layer->getPositionX(), -700.0f);

  ZRHScrollLayer* limited = addRow(10);
  limited->setLimitScroll(true, 0.0f, 0.0f);
  // x may run from -700 to 0; the wide y range leaves the other axis practically free.
  EXPECT_EQ(limited->getMoveAbleRect(), Rect(-700, -10000, 700, 20000));
  limited->setPositionX(-650.0f);
  limited->updateScrollPosition(-100.0f, 100);
  // Followed frame by frame, because an overshoot that came back would not show in the final
  // position.
  float lowest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    step();
    lowest = std::min(lowest, limited->getPositionX());
  }
  EXPECT_FLOAT_EQ(lowest, -700.0f);
  EXPECT_FLOAT_EQ(limited->getPositionX(), -700.0f);
}

TEST_F(ZRScrollLayerTest, DragStepsPastABoundShrinkWithTheDistance) {
  ZRHScrollLayer* layer = addRow(10);
  touchBegan(0, {150, 50});
  touchMoved(0, {160, 50});  // inside the bounds: the full step
  EXPECT_FLOAT_EQ(layer->getPositionX(), 10.0f);
  layer->setPositionX(50.0f);  // 50 past the start
  touchMoved(0, {180, 50});
  EXPECT_FLOAT_EQ(layer->getPositionX(), 60.0f);  // half of 20
  touchMoved(0, {190, 50});
  // Past a bound, a step is scaled by 50 / (50 + distance), with the distance taken before the
  // step. At 50 past, that is 50 / 100; at 60 past, 50 / 110, so 10 points of finger travel move
  // the layer about 4.5.
  EXPECT_NEAR(layer->getPositionX(), 60.0f + 10.0f * 50.0f / 110.0f, 1e-4f);
  touchEnded(0, {190, 50});  // a slow release goes back to the bound
  stepSeconds(0.2);
  EXPECT_FLOAT_EQ(layer->getPositionX(), 0.0f);
  EXPECT_EQ(stops_, 1);
}

TEST_F(ZRScrollLayerTest, PageModeTurnsOnlyPastAHundredPoints) {
  struct Case {
    bool vertical;
    float offset;
    float page;
  };
  // Starting from page 1, exactly 100 points stay on the page and 101 turn it. The signs are
  // opposite: a row goes forward on a negative offset, a column on a positive one.
  const Case cases[] = {{false, -100, 1}, {false, -101, 2}, {false, 101, 0},
                        {true, 101, 2},   {true, 100, 1},   {true, -101, 0}};
  for (const Case& c : cases) {
    ZRScrollLayer* layer = nullptr;
    if (c.vertical) {
      layer = ZRVScrollLayer::create();
      layer->initWithItems(makeItems(9), {0, 0, 100, 300}, nullptr, false, 255, {255, 255, 255},
                           false, false, false, 0.0f);
    } else {
      layer = ZRHScrollLayer::create();
      layer->initWithItems(makeItems(9), {0, 0, 300, 100}, nullptr, false, 255, {255, 255, 255},
                           false, false, false, 0.0f);
    }
    layer->setPageMode(true);
    scene_->addChild(layer);
    layer->showPage(1.0f, false, false);
    // 500 ms is too slow for a fling, so only the distance decides.
    layer->updateScrollPosition(c.offset, 500);
    EXPECT_EQ(layer->getCurrentPage(), c.page) << (c.vertical ? "column " : "row ") << c.offset;
    stepSeconds(0.3);
    const float expected = c.vertical ? 300.0f * c.page : -300.0f * c.page;
    EXPECT_FLOAT_EQ(c.vertical ? layer->getPositionY() : layer->getPositionX(), expected);
    layer->removeFromParent();
  }
}

TEST_F(ZRScrollLayerTest, APausedLayerIgnoresTouchesUntilTheResumeTimer) {
  ZRHScrollLayer* layer = addRow(10);
  layer->pauseScroll();
  EXPECT_TRUE(layer->isScrollPaused());
  drag({150, 50}, {100, 50});
  EXPECT_EQ(layer->getPositionX(), 0.0f);

  // Resuming only starts a timer; the layer stays paused until it runs out.
  layer->resumeScroll();
  stepSeconds(0.05);
  // Must cancel the pending timer, or that timer would end this second pause during the wait
  // below.
  layer->pauseScroll();  // a new pause is not ended by the earlier resume
  stepSeconds(0.2);
  EXPECT_TRUE(layer->isScrollPaused());

  layer->resumeScroll();
  stepSeconds(0.12);
  EXPECT_FALSE(layer->isScrollPaused());
  // The resume restores only the direction this layer had before the pause.
  EXPECT_TRUE(layer->getHorizontalMove());
  EXPECT_FALSE(layer->getVerticalMove());
  touchBegan(0, {150, 50});
  touchMoved(0, {100, 50});
  EXPECT_EQ(layer->getPositionX(), -50.0f);
  touchEnded(0, {100, 50});
}

TEST_F(ZRScrollLayerTest, ItemClicksCountInsideTheWindowAndSelect) {
  ZRHScrollLayer* layer = ZRHScrollLayer::create();
  // Set before initWithItems, which is given false for clickable below.
  layer->setSelectOnClick(true);
  std::vector<int> clicked;
  layer->setOnItemClick(
      [&clicked](engine::Node* node, ZRTouchEvent*) { clicked.push_back(node->getTag()); });
  Items items = makeItems(6);
  layer->initWithItems(items, {0, 0, 300, 100}, nullptr, false, 255, {255, 255, 255}, false, false,
                       true, 0.0f);  // clickable is forced by select-on-click
  scene_->addChild(layer);
  // x 150 falls in the second cell, from 100 to 200, so item 1 is hit.
  tap({150, 50});
  tap({450, 50});  // item 4, outside the window
  EXPECT_EQ(clicked, std::vector<int>{1});
  EXPECT_EQ(layer->getSelectedItem(), 1);
  EXPECT_TRUE(items[1]->getContentBase()->isSelected());
  layer->setSelectedItem(2);
  EXPECT_FALSE(items[1]->getContentBase()->isSelected());
  EXPECT_EQ(layer->getPreSelectedItem(), 1);
  layer->setSelectedItem(40);  // stored, marks nothing
  EXPECT_EQ(layer->getSelectedItem(), 40);
  EXPECT_FALSE(items[2]->getContentBase()->isSelected());
}

TEST_F(ZRScrollLayerTest, LazyLoadingShowsAPageWithItsNeighbours) {
  ZRHScrollLayer* layer = addRow(12);  // four pages of three
  layer->lazyLoadPage(1.0f, false);
  std::string shown;
  for (const auto& item : layer->getItems())
    shown += item->getContentNode()->isVisible() ? '1' : '0';
  // Page 1 with pages 0 and 2 covers items 0 to 8; items 9 to 11 of the last page stay hidden.
  EXPECT_EQ(shown, "111111111000");
  int first = -1, last = -1;
  float position = 0.0f;
  layer->getPageItems(2.0f, &first, &last, &position);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(last, 8);
  // The distance of the page's start along the content, so positive, although the layer would
  // scroll to -600.
  EXPECT_FLOAT_EQ(position, 600.0f);
  EXPECT_FLOAT_EQ(layer->getItemScrollPosition(2), -300.0f);
  EXPECT_FLOAT_EQ(layer->getItemScrollPosition(11), -900.0f);  // the bound
}

TEST_F(ZRScrollLayerTest, InsertionMovesTheFollowersAsideAndJoinsWhenDone) {
  ZRHScrollLayer* layer = addRow(3);
  Items extra = makeItems(2);
  int done = 0;
  // An index below 0 is taken as the front. The returned point is the centre of the new item's
  // cell.
  Vec2 at = layer->insertItem(-5, extra[0].get(), 0.5f, [&done](ZRScrollLayer*) { ++done; });
  EXPECT_EQ(layer->getItem(0), extra[0].get());
  EXPECT_FLOAT_EQ(at.x, 50.0f);
  EXPECT_EQ(extra[0]->getContentNode()->getParent(), nullptr);  // not yet
  std::vector<int> tags;
  for (const auto& item : layer->getItems())
    tags.push_back(item->getContentNode()->getTag());
  // The list and the tags are renumbered at once, while the nodes are still moving.
  EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3}));
  stepSeconds(0.5);
  // One more frame, so that what follows the end of the move has run before it is checked.
  step();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(extra[0]->getContentNode()->getParent(), layer);
  EXPECT_FLOAT_EQ(layer->getItem(1)->getContentNode()->getPositionX(), 150.0f);
  EXPECT_FLOAT_EQ(layer->getItem(3)->getContentNode()->getPositionX(), 350.0f);
  // The saved position has to move along with the node.
  EXPECT_FLOAT_EQ(layer->getItem(3)->getContentBase()->getSavedPosition().x, 350.0f);
  EXPECT_FLOAT_EQ(layer->getMinPosition(), -100.0f);  // the content was measured again

  layer->insertItem(99, extra[1].get());  // past the end: appended
  EXPECT_EQ(layer->getItem(4), extra[1].get());
  step();
  EXPECT_FLOAT_EQ(extra[1]->getContentNode()->getPositionX(), 450.0f);
}

TEST_F(ZRScrollLayerTest, RemovalMovesTheFollowersBackAndKeepsTheSelection) {
  ZRHScrollLayer* layer = addRow(4);
  layer->setSelectedItem(3);
  // Keeps the node alive after the layer lets go of it, so its parent can still be checked.
  engine::RefPtr<engine::Node> removed(layer->getItem(1)->getContentNode());
  layer->removeItem(7);  // outside the list: nothing
  layer->removeItem(-1);
  EXPECT_EQ(layer->getItemCount(), 4);
  int done = 0;
  layer->removeItem(removed.get(), 0.2f, true, [&done](ZRScrollLayer*) { ++done; });
  // The item leaves the list and the layer at once; only the closing of the gap takes the 0.2 s.
  EXPECT_EQ(layer->getItemCount(), 3);
  EXPECT_EQ(removed->getParent(), nullptr);
  EXPECT_EQ(layer->getSelectedItem(), 2);  // the same item, one place down
  stepSeconds(0.2);
  step();
  EXPECT_EQ(done, 1);
  // Formerly item 2 at 250, moved back by one cell.
  EXPECT_FLOAT_EQ(layer->getItem(1)->getContentNode()->getPositionX(), 150.0f);
  EXPECT_EQ(layer->getItem(2)->getContentNode()->getTag(), 2);
  EXPECT_FLOAT_EQ(layer->getMinPosition(), 0.0f);  // 300 of content in a 300 window
}

TEST_F(ZRScrollLayerTest, SubNodesBecomeItemsReachingHalfwayToTheirNeighbours) {
  ZRHScrollLayer* layer = ZRHScrollLayer::create();
  // The layer's own size and position become its scroll window, as checked below.
  layer->setContentSize({400, 100});
  layer->setPosition(20, 0);
  for (float x : {300.0f, 0.0f, 150.0f}) {  // out of order on purpose
    ZRSprite* sprite = ZRSprite::create();
    sprite->setContentSize({100, 100});
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(x, 0);
    layer->addChild(sprite);
  }
  layer->addChild(engine::Node::create());  // plain children are no items and no neighbours
  layer->initWithSubNodes(true);
  ASSERT_EQ(layer->getItemCount(), 3);
  // The sprites cover 0-100, 150-250 and 300-400. Each gap of 50 is split in half, so the cells
  // run 0-125, 125-275 and 275-400 and together fill the 400 of content.
  EXPECT_FLOAT_EQ(layer->getItem(0)->getWidth(), 125.0f);
  EXPECT_FLOAT_EQ(layer->getItem(1)->getWidth(), 150.0f);
  EXPECT_FLOAT_EQ(layer->getItem(2)->getWidth(), 125.0f);
  EXPECT_EQ(layer->getItem(0)->getContentNode()->getPositionX(), 0.0f);
  EXPECT_EQ(layer->getScrollRect(), Rect(20, 0, 400, 100));
  EXPECT_EQ(layer->getFirstPagePosition(), Vec2(20, 0));
  EXPECT_TRUE(layer->isClipAreaEnabled());
  EXPECT_EQ(layer->getPageCount(), 1.0f);
}

TEST_F(ZRScrollLayerTest, ALockedBackgroundStaysOnTheWindowWhileTheLayerScrolls) {
  ZRHScrollLayer* layer = addRow(10);
  engine::Node* locked = engine::Node::create();
  locked->setTag(ZRScrollLayer::kLockedBackgroundTag);
  layer->getProtectedNode()->addChild(locked);
  layer->lockLayerJsonBackground();
  step();
  EXPECT_EQ(locked->getPosition(), Vec2(150, 50));  // the window's centre
  layer->setPositionX(-200.0f);
  // The background is put back in place on a frame, not by setPositionX itself. In the layer's
  // coordinates it is then at x 350, which the scroll of -200 brings back to 150.
  step();
  EXPECT_EQ(layer->convertToWorldSpace(locked->getPosition()), Vec2(150, 50));

  ZRSprite* first = ZRSprite::create();
  layer->setBackground(first, 5, 6);
  EXPECT_EQ(first->getParent(), layer);
  EXPECT_EQ(first->getLocalZOrder(), ZRScrollLayer::kBackgroundZOrder);
  EXPECT_EQ(first->getPosition(), Vec2(5, 6));
  // A new background replaces the old one, which leaves the layer.
  layer->setBackground(ZRSprite::create());
  EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(ZRScrollLayerTest, TileLayerReportsItsWholeGrid) {
  // The process id in the name keeps test runs in parallel from sharing a folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zr_layer_tile_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::vector<uint8_t> pixels(10 * 10 * 4, 255);
  engine::RefPtr<engine::Image> image = engine::Image::create();
  image->initWithRawData(pixels.data(), pixels.size(), 10, 10, engine::PixelFormat::RGBA8888,
                         false);
  ASSERT_TRUE(image->saveToFile((folder / "tile.png").string()));
  engine::FileUtils::shared().addSearchPath(folder.string());

  ZRLayerTile* tiles = ZRLayerTile::create("tile.png", 2.0f, 3, 2);
  ASSERT_NE(tiles, nullptr);
  // The picture's 10 points times the scale of 2; three columns then make 60, and two rows 40.
  EXPECT_FLOAT_EQ(tiles->getOneTileWidth(), 20.0f);
  EXPECT_FLOAT_EQ(tiles->getTileWidth(), 60.0f);
  EXPECT_FLOAT_EQ(tiles->getTileHeight(), 40.0f);
  EXPECT_EQ(tiles->getTileBatch()->getChildrenCount(), 6u);
  // The last tile is in column 2, row 1: (2 x 20, 1 x 20).
  EXPECT_EQ(tiles->getTileBatch()->getChildren().back()->getPosition(), Vec2(40, 20));
  tiles->setPosition(100, 50);
  scene_->addChild(tiles);
  EXPECT_EQ(tiles->getContentRectInWorld(), Rect(100, 50, 60, 40));
  // Without a picture, or without tiles, there is no layer.
  EXPECT_EQ(ZRLayerTile::create("missing.png", 1.0f, 3, 2), nullptr);
  EXPECT_EQ(ZRLayerTile::create("tile.png", 1.0f, 0, 2), nullptr);

  engine::FileUtils::shared().setSearchPaths({});
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace framework_testing

// The blood check headless: its three targets (one of each group of white cells), the cells'
// bobbing, the view steered by the joystick (it moves only while the stick is held and never
// leaves the field, whatever the window's shape), the finds one at a time with their ring and
// mark, the close button after the third, and the one close however the player ends it.
#include <gtest/gtest.h>

#include <string>

#include "app/game_data_manager.h"
#include "engine/events/notification_center.h"
#include "engine/platform/view.h"
#include "engine/render/draw_node.h"
#include "tests/game/levels/operation_fixture.h"

namespace {

using game_testing::OperationTest;
using Check = P004_Operation_bloodCheck;

class BloodCheck : public OperationTest {
 protected:
  void SetUp() override {
    OperationTest::SetUp();
    counter_ = engine::Node::create();
    engine::NotificationCenter::shared().addObserver(
        counter_.get(), [this](engine::Ref*) { ++notices_; }, Check::kNotifyBloodCheckOver);
  }
  void TearDown() override {
    engine::NotificationCenter::shared().removeAllObservers(counter_.get());
    counter_ = nullptr;
    OperationTest::TearDown();
  }

 public:
  /// The check opened on the running scene, its bounce over.
  Check* open() {
    Check* check = Check::showBloodCheck();
    EXPECT_NE(check, nullptr);
    stepSeconds(0.6);
    return check;
  }
  /// The index of a white cell in layout order.
  static int indexOf(Check* check, ZRSprite* cell) {
    const auto& cells = check->getWhiteCells();
    for (size_t i = 0; i < cells.size(); ++i)
      if (cells[i].get() == cell) return static_cast<int>(i);
    return -1;
  }
  /// The joystick held from its centre towards `direction` (finger 5).
  void holdStick(Check* check, engine::Vec2 direction) {
    const engine::Vec2 centre = world(check->getJoyStick());
    touchBegan(5, centre);
    touchMoved(5, centre + direction * 40.0f);
    step();
  }
  void letGoStick(Check* check) {
    touchEnded(5, world(check->getJoyStick()));
    step();
  }

  int notices_ = 0;

 private:
  /// The observer that counts the notices.
  engine::RefPtr<engine::Node> counter_;
};

TEST_F(BloodCheck, TheTargetsAreOneWhiteCellOfEachGroupAndEveryCellBobs) {
  for (int visit = 0; visit < 6; ++visit) {
    stepSeconds(1.0);  // another second: another choice
    Check* check = open();
    ASSERT_NE(check, nullptr);
    ASSERT_EQ(check->getWhiteCells().size(), 10u);
    ASSERT_EQ(check->getRedCells().size(), 19u);
    ASSERT_EQ(check->getTargets().size(), 3u);
    const int first = indexOf(check, check->getTargets()[0].get());
    const int second = indexOf(check, check->getTargets()[1].get());
    const int third = indexOf(check, check->getTargets()[2].get());
    EXPECT_TRUE(first >= 0 && first <= 2) << first;
    EXPECT_TRUE(second >= 3 && second <= 5) << second;
    EXPECT_TRUE(third >= 6 && third <= 9) << third;
    int shown = 0;
    for (const auto& cell : check->getWhiteCells()) {
      shown += cell->isVisible() ? 1 : 0;
      EXPECT_EQ(cell->getTag(), Check::kCellNotFound);
    }
    EXPECT_EQ(shown, 3) << "the other white cells stay hidden";
    for (const auto& cell : check->getTargets())
      EXPECT_GT(cell->getNumberOfRunningActions(), 0u);
    for (const auto& cell : check->getRedCells())
      EXPECT_GT(cell->getNumberOfRunningActions(), 0u) << cell->getTag();
    // The marks wait hidden, the close button too; the mask is black.
    ASSERT_EQ(check->getMarks().size(), 3u);
    for (const auto& mark : check->getMarks())
      EXPECT_FALSE(mark->isVisible());
    EXPECT_FALSE(check->getCloseButton()->isVisible());
    EXPECT_EQ(check->getCloseButton()->getTag(), kGVTagBack);
    EXPECT_EQ(check->getMaskOpacity(), 255);
    check->close();
    stepSeconds(1.0);
  }
}

TEST_F(BloodCheck, TheViewMovesOnlyWhileTheStickIsHeldAndFindsOnlyThen) {
  Check* check = open();
  ASSERT_NE(check, nullptr);
  ZRSprite* view = check->getView();
  const engine::Vec2 start = world(view);
  holdStick(check, {1.0f, 0.0f});
  EXPECT_EQ(check->getVelocity(), engine::Vec2(3.0f, 0.0f));
  stepFrames(10);
  EXPECT_NEAR(world(view).x - start.x, 33.0f, 3.1f) << "3 points a frame";
  EXPECT_EQ(world(view).y, start.y);
  letGoStick(check);
  const engine::Vec2 stopped = world(view);
  stepFrames(10);
  EXPECT_EQ(world(view), stopped);
  EXPECT_EQ(check->getVelocity(), engine::Vec2());

  // A target brought under the still view is not found until the stick moves it.
  ZRSprite* target = check->getTargets()[0].get();
  target->stopAllActions();
  target->setPosition(target->getParent()->convertToNodeSpace(stopped));
  stepFrames(5);
  EXPECT_EQ(target->getTag(), Check::kCellNotFound);
  holdStick(check, {0.0f, 1.0f});
  EXPECT_EQ(target->getTag(), 0);
  EXPECT_FALSE(check->isMoving()) << "a find stops the view";
  const engine::Vec2 atFind = world(view);
  stepFrames(5);
  EXPECT_EQ(world(view), atFind);
  EXPECT_EQ(check->getFoundCount(), 1);
  EXPECT_TRUE(played("sound/general_correct1.mp3"));
  letGoStick(check);
}

TEST_F(BloodCheck, TwoTargetsUnderTheViewAreFoundOneMoveApart) {
  Check* check = open();
  ASSERT_NE(check, nullptr);
  const engine::Vec2 under = world(check->getView()) + engine::Vec2(3.0f, 0.0f);
  for (int i : {2, 1}) {
    ZRSprite* target = check->getTargets()[static_cast<size_t>(i)].get();
    target->stopAllActions();
    target->setPosition(target->getParent()->convertToNodeSpace(under));
  }
  holdStick(check, {1.0f, 0.0f});
  // The first of them in layout order.
  EXPECT_EQ(check->getTargets()[1]->getTag(), 0);
  EXPECT_EQ(check->getTargets()[2]->getTag(), Check::kCellNotFound);
  stepFrames(3);
  EXPECT_EQ(check->getTargets()[2]->getTag(), Check::kCellNotFound);
  // The next move of the stick finds the other.
  touchMoved(5, world(check->getJoyStick()) + engine::Vec2(-40.0f, 1.0f));
  step();
  EXPECT_EQ(check->getTargets()[2]->getTag(), 0);
  EXPECT_EQ(check->getFoundCount(), 2);
  letGoStick(check);
}

TEST_F(BloodCheck, EachFindIsRingedAndTickedOffAndTheThirdShowsTheCloseButton) {
  Check* check = open();
  ASSERT_NE(check, nullptr);
  ZRLayerJson* layout = dynamic_cast<ZRLayerJson*>(check->getContentNode());
  ASSERT_NE(layout, nullptr);
  for (int n = 0; n < 3; ++n) {
    ZRSprite* target = check->getTargets()[static_cast<size_t>(n)].get();
    steerOnto(target);
    ASSERT_EQ(target->getTag(), 0) << n;
    stepSeconds(0.4);
    engine::Node* ring = target->getChildByName(Check::kRingName);
    ASSERT_NE(ring, nullptr);
    EXPECT_GT(ring->getNumberOfRunningActions(), 0u) << "the ring turns and blinks";
    EXPECT_TRUE(check->getMarks()[static_cast<size_t>(n)]->isVisible());
    EXPECT_EQ(check->getMarks()[static_cast<size_t>(n)]->getOpacity(), 255);
    EXPECT_FALSE(layout->getSubSprite("img_circle" + std::to_string(n + 1))->isVisible());
    EXPECT_EQ(check->isCheckOver(), n == 2);
    EXPECT_EQ(check->getCloseButton()->isVisible(), n == 2);
  }
  EXPECT_GT(check->getCloseButton()->getNumberOfRunningActions(), 0u) << "it pulses";
  tapCloseButton();
  EXPECT_TRUE(GameDataManager::getInstance()->getIsBloodCheckOver());
  EXPECT_EQ(notices_, 1);
}

TEST_F(BloodCheck, TheBackKeyClosesTheCheckNotOverBeforeTheThirdFind) {
  Check* check = open();
  ASSERT_NE(check, nullptr);
  GameDataManager::getInstance()->setIsBloodCheckOver(true);  // left from an earlier check
  steerOnto(check->getTargets()[0].get());
  keyPress(engine::KeyCode::Back);
  stepSeconds(1.0);
  EXPECT_EQ(bloodCheck(), nullptr);
  EXPECT_FALSE(GameDataManager::getInstance()->getIsBloodCheckOver());
  EXPECT_EQ(notices_, 1);
}

TEST_F(BloodCheck, ItClosesOnceHoweverManyWaysItIsClosedAtOnce) {
  Check* check = open();
  ASSERT_NE(check, nullptr);
  engine::RefPtr<Check> held = check;
  findAllCells();
  stepSeconds(0.3);
  // The close button, the back key and the stick held on at the same moment.
  holdStick(check, {1.0f, 0.0f});
  tap(world(check->getCloseButton()));
  keyPress(engine::KeyCode::Back);
  check->close(-1);
  stepSeconds(1.0);
  letGoStick(check);
  EXPECT_EQ(notices_, 1);
  EXPECT_TRUE(GameDataManager::getInstance()->getIsBloodCheckOver());
  EXPECT_FALSE(held->isMoving());
}

TEST_F(BloodCheck, TheViewNeverLeavesTheFieldWhateverTheWindowsShape) {
  struct Shape {
    const char* name;
    float width;
    float height;
  };
  const Shape shapes[] = {{"design", 1363, 768}, {"wide phone", 2436, 1125}, {"4:3", 1024, 768}};
  for (const Shape& shape : shapes) {
    engine::View* view = engine::View::create("headless", {shape.width, shape.height});
    view->setDesignResolutionSize(1363, 768, engine::ResolutionPolicy::NoBorder);
    director()->setView(view);
    Check* check = open();
    ASSERT_NE(check, nullptr) << shape.name;
    // The field's box on screen, less the view's radius.
    const engine::Rect field = ZRUtils::calculateAABBInWorld(check->getField());
    const float radius = check->getView()->getBoundingBox().size.width * 0.5f;
    const engine::Rect limits = check->getViewLimits();
    EXPECT_NEAR(limits.getMinX(), field.getMinX() + radius, 0.5f) << shape.name;
    EXPECT_NEAR(limits.getMaxX(), field.getMaxX() - radius, 0.5f) << shape.name;
    EXPECT_NEAR(limits.getMinY(), field.getMinY() + radius, 0.5f) << shape.name;
    EXPECT_NEAR(limits.getMaxY(), field.getMaxY() - radius, 0.5f) << shape.name;
    for (engine::Vec2 direction : {engine::Vec2(0.8f, 0.6f), engine::Vec2(-0.6f, -0.8f),
                                   engine::Vec2(-1.0f, 0.0f), engine::Vec2(0.0f, 1.0f)}) {
      // Held long enough to cross the field, with the targets out of the way.
      for (const auto& cell : check->getTargets())
        cell->setVisible(false);
      const engine::Vec2 viewFrom = check->getView()->getPosition();
      const engine::Vec2 stencilFrom = check->getStencil()->getPosition();
      holdStick(check, direction);
      for (int i = 0; i < 900; ++i) {
        step();
        const engine::Vec2 centre = world(check->getView());
        ASSERT_GE(centre.x, limits.getMinX() - 0.01f) << shape.name;
        ASSERT_LE(centre.x, limits.getMaxX() + 0.01f) << shape.name;
        ASSERT_GE(centre.y, limits.getMinY() - 0.01f) << shape.name;
        ASSERT_LE(centre.y, limits.getMaxY() + 0.01f) << shape.name;
      }
      // It ends on the edge it was steered at.
      const engine::Vec2 centre = world(check->getView());
      if (direction.x != 0.0f) {
        EXPECT_NEAR(centre.x, direction.x > 0.0f ? limits.getMaxX() : limits.getMinX(), 0.01f)
            << shape.name;
      }
      if (direction.y != 0.0f) {
        EXPECT_NEAR(centre.y, direction.y > 0.0f ? limits.getMaxY() : limits.getMinY(), 0.01f)
            << shape.name;
      }
      // The round stencil went along: what is seen is what the view frames.
      const engine::Vec2 stencilMoved = check->getStencil()->getPosition() - stencilFrom;
      const engine::Vec2 viewMoved = check->getView()->getPosition() - viewFrom;
      EXPECT_LT((stencilMoved - viewMoved).length(), 0.05f) << shape.name;
      letGoStick(check);
    }
    check->close();
    stepSeconds(1.0);
  }
}

}  // namespace

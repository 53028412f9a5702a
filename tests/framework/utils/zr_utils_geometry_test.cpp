// Conversions between design points and screen pixels for each alignment, angles, world
// boxes, node scales and rotations, anchors and node searches.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/view.h"
#include "engine/scene/node.h"
#include "framework/utils/zr_utils.h"
#include "tests/framework/utils/zr_utils_fixture.h"

namespace {

constexpr float kPi = 3.1415927f;

class ZRUtilsGeometry : public ZRUtilsTest {
 protected:
  /// A frame of another shape than the design, so the no-border policy crops one axis.
  void useFrame(float width, float height) {
    // The conversions read the view's current frame, so a test has to call this before it converts
    // anything.
    engine::View* view = director()->getView();
    view->setFrameSize({width, height});
  }
};

TEST_F(ZRUtilsGeometry, DesignToRuntimeForEachAlignment) {
  struct Case {
    float frameWidth, frameHeight;
    ZRAlignment alignment;
    // Default adds the viewport origin: 200 - 681.5 = -481.5, cut to -481. LeftBottom leaves the
    // origin out and gives 200. RightTop adds it twice, 200 - 1363 = -1163. The second frame does
    // the same on y: 200 - 268 = -68 and 200 - 536 = -336.
    int x, y;  // of the design point (100, 100)
  } cases[] = {
      // 1363 x 1536: scale 2, the width is cropped, viewport origin (-681.5, 0)
      {1363, 1536, ZRAlignmentDefault, -481, 200},
      {1363, 1536, ZRAlignmentLeftBottom, 200, 200},
      {1363, 1536, ZRAlignmentRightTop, -1163, 200},
      {1363, 1536, ZRAlignmentBannerTop, -481, 200},
      // 2726 x 1000: scale 2, the height is cropped, viewport origin (0, -268)
      {2726, 1000, ZRAlignmentDefault, 200, -68},
      {2726, 1000, ZRAlignmentLeftBottom, 200, 200},
      {2726, 1000, ZRAlignmentRightTop, 200, -336},
      // the design's own size: nothing moves
      {1363, 768, ZRAlignmentRightTop, 100, 100},
  };
  for (const auto& c : cases) {
    useFrame(c.frameWidth, c.frameHeight);
    EXPECT_EQ(ZRUtils::design2RuntimeX(100, c.alignment), c.x)
        << c.frameWidth << "x" << c.frameHeight << " alignment " << c.alignment;
    EXPECT_EQ(ZRUtils::design2RuntimeY(100, c.alignment), c.y)
        << c.frameWidth << "x" << c.frameHeight << " alignment " << c.alignment;
  }
  // This frame is exactly twice the design in both directions, so the scale is 2 and nothing is
  // cropped.
  useFrame(2726, 1536);
  EXPECT_EQ(ZRUtils::design2RuntimeW(10.7f), 21);  // truncated
  // Truncation goes towards zero: -21.4 becomes -21, where rounding down would give -22.
  EXPECT_EQ(ZRUtils::design2RuntimeH(-10.7f), -21);
  // The way back keeps fractions, so 10.7 goes to 21 pixels and returns as 10.5, not as 10.7.
  EXPECT_FLOAT_EQ(ZRUtils::runtime2DesignW(21), 10.5f);
  EXPECT_FLOAT_EQ(ZRUtils::runtime2DesignH(3), 1.5f);
}

TEST(ZRUtilsAngles, DirectionsAndDifferences) {
  struct Case {
    engine::Vec2 p, q;
    // The direction of p as seen from q, counter-clockwise from the positive x axis and kept
    // within 0 to 2 pi, so a point to the lower right gives 7 pi / 4 and not -pi / 4.
    float radians;
  } cases[] = {
      {{0, 1}, {0, 0}, kPi / 2},       {{0, -1}, {0, 0}, 3 * kPi / 2},
      {{-1, 0}, {0, 0}, kPi},          {{1, 0}, {0, 0}, 0},
      {{0, 0}, {0, 0}, kPi},  // equal points
      {{1, 1}, {0, 0}, kPi / 4},       {{-1, 1}, {0, 0}, 3 * kPi / 4},
      {{-1, -1}, {0, 0}, 5 * kPi / 4}, {{1, -1}, {0, 0}, 7 * kPi / 4},
      {{12, 7}, {10, 5}, kPi / 4},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ZRUtils::twoPointRadianNormal(c.p, c.q), c.radians, 1e-5)
        << c.p.x << "," << c.p.y << " from " << c.q.x << "," << c.q.y;
    // The tolerance is wider than for radians because the conversion multiplies the same error by
    // about 57.
    EXPECT_NEAR(ZRUtils::twoPointDegreeNormal(c.p, c.q), c.radians * 57.29578f, 1e-3);
  }
  // The plain variant does not tell opposite directions apart: left and right both give 0, and a
  // point straight below gives a positive quarter turn.
  EXPECT_EQ(ZRUtils::twoPointRadian({5, 0}, {0, 0}), 0.0f);
  EXPECT_EQ(ZRUtils::twoPointRadian({-5, 0}, {0, 0}), 0.0f);  // dy 0, whatever dx
  EXPECT_FLOAT_EQ(ZRUtils::twoPointRadian({0, -3}, {0, 0}), 1.5707964f);

  struct Sub {
    // The expected value is the smaller angle between the two, in either argument order and at
    // most 180. For 10 and 350 the plain difference is 340, so the result is 360 - 340 = 20.
    float a, b, expected;
  } subs[] = {{10, 350, 20}, {350, 10, 20}, {0, 90, 90},   {90, 0, 90},
              {0, 180, 180}, {180, 0, 180}, {0, 181, 179}, {45, 45, 0}};
  for (const auto& s : subs)
    EXPECT_FLOAT_EQ(ZRUtils::subDegree(s.a, s.b), s.expected);

  EXPECT_FLOAT_EQ(ZRUtils::radianToDegree(kPi), 180.0f);
  EXPECT_FLOAT_EQ(ZRUtils::degreeToRadian(90), kPi / 2);
}

TEST(ZRUtilsRects, ZoomAboutTheCentre) {
  // The centre (60, 45) stays put while the size doubles to 200 x 100, so the corner moves to 60 -
  // 100 = -40 and 45 - 50 = -5.
  engine::Rect r = ZRUtils::zoomRect({10, 20, 100, 50}, 2.0f);
  EXPECT_EQ(r, engine::Rect(-40, -5, 200, 100));
  EXPECT_EQ(ZRUtils::zoomRect({10, 20, 100, 50}, 1.0f), engine::Rect(10, 20, 100, 50));
}

TEST_F(ZRUtilsGeometry, WorldBoxesScalesAndRotations) {
  engine::Node* parent = engine::Node::create();
  parent->setAnchorPoint({0, 0});
  parent->setPosition(100, 50);
  parent->setScale(2.0f);
  engine::Node* child = engine::Node::create();
  child->setAnchorPoint({0, 0});
  child->setContentSize({20, 10});
  child->setPosition(10, 10);
  parent->addChild(child);
  engine::Node* other = engine::Node::create();
  other->setAnchorPoint({0, 0});
  other->setContentSize({5, 5});
  other->setPosition(-20, 0);
  parent->addChild(other);

  // The parent's scale applies to the child's offset as well as its size: 100 + 2 * 10 = 120, 50 +
  // 2 * 10 = 70, and 20 x 10 becomes 40 x 20.
  EXPECT_EQ(ZRUtils::calculateAABBInWorld(child), engine::Rect(120, 70, 40, 20));
  EXPECT_EQ(ZRUtils::calculateAABBInWorld(parent), parent->getBoundingBox());  // no parent
  // The other node's box is (60, 50, 10, 10), so the union spans x from 60 to 160 and y from 50 to
  // 90.
  EXPECT_EQ(ZRUtils::combineAABBInWorld({child, other, nullptr}), engine::Rect(60, 50, 100, 40));
  // A null entry ends the list instead of being passed over, so the node after it adds nothing.
  EXPECT_EQ(ZRUtils::combineAABBInWorld({child, nullptr, other}), engine::Rect(120, 70, 40, 20));
  EXPECT_EQ(ZRUtils::combineAABBInWorld({}), engine::Rect());
  // The zero rectangle counts as a point at the origin.
  EXPECT_EQ(ZRUtils::combineAABBInWorld(engine::Rect(), child), engine::Rect(0, 0, 160, 90));

  child->setScale(1.5f, 3.0f);
  child->setRotation(30);
  parent->setRotation(15);
  // Scales multiply up the parent chain, 2 * 1.5 and 2 * 3, and the rotations set above do not
  // disturb them; rotations add up, 15 + 30.
  EXPECT_EQ(ZRUtils::getNodeToWorldScale(child), engine::Vec2(3.0f, 6.0f));
  EXPECT_FLOAT_EQ(ZRUtils::getNodeToWorldRotation(child), 45.0f);
}

TEST_F(ZRUtilsGeometry, AnchorChangeKeepsTheNodeInPlace) {
  engine::Node* node = engine::Node::create();
  node->setContentSize({100, 40});
  node->setAnchorPoint({0.5f, 0.5f});
  node->setScale(2.0f);
  node->setPosition(300, 200);
  engine::Rect before = node->getBoundingBox();
  // The shift depends on content size and scale, so both are set first. At scale 2 the node covers
  // 200 x 80, and moving the anchor by (-0.5, 0.5) moves the position by (-100, 40).
  ZRUtils::setNodeAnchorPoint(node, {0, 1});
  EXPECT_EQ(node->getAnchorPoint(), engine::Vec2(0, 1));
  EXPECT_EQ(node->getPosition(), engine::Vec2(200, 240));
  EXPECT_EQ(node->getBoundingBox(), before);
  // A null node is reported in the log and otherwise ignored.
  ZRUtils::setNodeAnchorPoint(nullptr, {0, 0});
  EXPECT_TRUE(logContains("setNodeAnchorPoint"));
}

TEST_F(ZRUtilsGeometry, SearchesAndVisibility) {
  // root ─ a(tag 1, "img_a") ─ a1(tag 3, "label_x")
  //      └ b(tag 2, "layer_b") ─ b1(tag 3, "img_b1")
  engine::Node* root = engine::Node::create();
  engine::Node* a = engine::Node::create();
  engine::Node* b = engine::Node::create();
  engine::Node* a1 = engine::Node::create();
  engine::Node* b1 = engine::Node::create();
  // The arguments after the child are its order and its tag. With equal orders the children stay
  // as added, a before b, which the searches below rely on.
  root->addChild(a, 0, 1);
  root->addChild(b, 0, 2);
  a->addChild(a1, 0, 3);
  b->addChild(b1, 0, 3);
  a->setName("img_a");
  b->setName("layer_b");
  a1->setName("label_x");
  b1->setName("img_b1");

  EXPECT_EQ(ZRUtils::findChildByTag(root, 2), b);
  EXPECT_EQ(ZRUtils::findChildByTag(root, 3), a1);  // depth first, children in order
  // Tag 3 occurs twice, so the node the search starts from decides which one is found.
  EXPECT_EQ(ZRUtils::findChildByTag(b, 3), b1);
  EXPECT_EQ(ZRUtils::findChildByTag(root, 9), nullptr);
  EXPECT_EQ(ZRUtils::findChildByTag(nullptr, 1), nullptr);
  // Own children first: "img_b1" is deeper than "img_a" but "img_" matches a first anyway;
  // "label_" is only found inside a.
  EXPECT_EQ(ZRUtils::findChildByNameStartWith(root, "img_"), a);
  EXPECT_EQ(ZRUtils::findChildByNameStartWith(root, "label_"), a1);
  // The match is made at the start of the name: "img_a" and "label_x" fail, "layer_b" fails
  // although it ends in "b", and the search goes on into b.
  EXPECT_EQ(ZRUtils::findChildByNameStartWith(root, "img_b"), b1);
  EXPECT_EQ(ZRUtils::findChildByNameStartWith(root, "none"), nullptr);

  EXPECT_TRUE(ZRUtils::isVisibleInParent(b1));
  root->setVisible(false);
  // The flag of b1 itself is still set; hiding a node two levels up is enough, because the whole
  // parent chain is checked.
  EXPECT_FALSE(ZRUtils::isVisibleInParent(b1));
  EXPECT_FALSE(ZRUtils::isVisibleInParent(nullptr));
}

TEST(ZRUtilsPointLists, CloneIsIndependent) {
  std::vector<engine::Vec2> list{{1, 2}, {3, 4}};
  std::vector<engine::Vec2> copy = ZRUtils::cloneCcpArray(list);
  // Changing the source after the clone shows that the two lists share no storage.
  list[0] = {9, 9};
  EXPECT_EQ(copy[0], engine::Vec2(1, 2));
  ZRUtils::clearCcpArray(copy);
  EXPECT_TRUE(copy.empty());
  // Clearing and releasing both leave the caller's own vector empty.
  ZRUtils::releaseCcpArray(list);
  EXPECT_TRUE(list.empty());
}

}  // namespace

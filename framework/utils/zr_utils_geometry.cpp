// Geometry between the design resolution and the screen, angles, rectangles and world-space
// boxes, scales and rotations of nodes.
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/mat4.h"
#include "engine/platform/director.h"
#include "engine/platform/view.h"
#include "engine/scene/node.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

/// The view's pixels per design point and the viewport origin, pixels; without a view the
/// design and the screen are taken to be the same.
struct ScreenMapping {
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float originX = 0.0f;
  float originY = 0.0f;
};

ScreenMapping screenMapping() {
  ScreenMapping m;
  engine::View* view = engine::Director::getInstance()->getView();
  if (view == nullptr) {
    engine::logWarningOnce("geometry-no-view", "design2Runtime: no view, scale 1 used");
    return m;
  }
  m.scaleX = view->getScaleX();
  m.scaleY = view->getScaleY();
  m.originX = view->getViewPortRect().origin.x;
  m.originY = view->getViewPortRect().origin.y;
  return m;
}

/// The alignment's share of the viewport origin: once, not at all (1) or twice (2).
float alignedOrigin(float origin, ZRAlignment alignment) {
  if (alignment == ZRAlignmentLeftBottom) return 0.0f;
  if (alignment == ZRAlignmentRightTop) return origin * 2.0f;
  return origin;
}

// A zero scale returns the value unchanged instead of dividing by zero.
float safeDivide(float value, float scale) {
  return scale != 0.0f ? value / scale : value;
}

}  // namespace

using zr_utils_detail::truncateToInt;

// Scales first, then adds the origin in pixels. With x = 100, scale 2 and origin 30, the result is
// 200 for left-bottom, 260 for right-top and 230 otherwise.
int ZRUtils::design2RuntimeX(float x, ZRAlignment alignment) {
  ScreenMapping m = screenMapping();
  return truncateToInt(static_cast<double>(x * m.scaleX + alignedOrigin(m.originX, alignment)));
}

int ZRUtils::design2RuntimeY(float y, ZRAlignment alignment) {
  ScreenMapping m = screenMapping();
  return truncateToInt(static_cast<double>(y * m.scaleY + alignedOrigin(m.originY, alignment)));
}

// Widths and heights are only scaled; the viewport origin matters for positions alone.
int ZRUtils::design2RuntimeW(float w) {
  return truncateToInt(static_cast<double>(w * screenMapping().scaleX));
}

int ZRUtils::design2RuntimeH(float h) {
  return truncateToInt(static_cast<double>(h * screenMapping().scaleY));
}

float ZRUtils::runtime2DesignW(float w) {
  return safeDivide(w, screenMapping().scaleX);
}

float ZRUtils::runtime2DesignH(float h) {
  return safeDivide(h, screenMapping().scaleY);
}

// Slope angle of the line through both points, between -pi/2 and pi/2. Swapping p and q changes
// nothing, so the direction is lost here. Level lines give 0 and vertical ones +pi/2, which also
// avoids dividing by zero.
float ZRUtils::twoPointRadian(engine::Vec2 p, engine::Vec2 q) {
  float dx = p.x - q.x;
  float dy = p.y - q.y;
  if (dy == 0.0f) return 0.0f;
  if (dx == 0.0f) return kHalfPi;
  return std::atan(dy / dx);
}

// Restores the direction from q to p, from 0 up to 2 pi, by comparing coordinates. For p = (0, 1)
// and q = (1, 0) the slope angle is -pi/4; p lies left and above, so pi is added, giving 3 pi/4.
// Two equal points give pi.
float ZRUtils::twoPointRadianNormal(engine::Vec2 p, engine::Vec2 q) {
  float a = twoPointRadian(p, q);
  if (p.x > q.x) {
    if (p.y > q.y) return a;
    return a < 0.0f ? a + kTwoPi : a;
  }
  if (p.y > q.y) return a >= 0.0f ? a : a + kPi;
  return a + kPi;
}

float ZRUtils::twoPointDegreeNormal(engine::Vec2 p, engine::Vec2 q) {
  return twoPointRadianNormal(p, q) * 57.29578f;
}

// Smaller angle between two directions, 0 to 180, without a sign: 350 and 10 give 20 in either
// order. It wraps only once, so the inputs must differ by no more than 360.
float ZRUtils::subDegree(float a, float b) {
  float d = a - b;
  if (d < -180.0f) return d + 360.0f;
  if (d < 0.0f) return -d;
  if (d > 180.0f) return 360.0f - d;
  return d;
}

// The centre stays in place, because each side takes half of the growth: x = 0 and width 100 with
// factor 1.5 become x = -25 and width 150.
engine::Rect ZRUtils::zoomRect(const engine::Rect& rect, float factor) {
  return {rect.origin.x - rect.size.width * (factor - 1.0f) * 0.5f,
          rect.origin.y - rect.size.height * (factor - 1.0f) * 0.5f, rect.size.width * factor,
          rect.size.height * factor};
}

engine::Rect ZRUtils::calculateAABBInWorld(engine::Node* node) {
  if (node == nullptr) {
    engine::logWarning("calculateAABBInWorld: no node");
    return {};
  }
  engine::Rect box = node->getBoundingBox();
  engine::Node* parent = node->getParent();
  if (parent == nullptr) return box;
  // The bounding box already includes the node's own transform, so the parent's is applied; the
  // node's own would count twice.
  return engine::transformRect(box, parent->getNodeToWorldTransform());
}

engine::Rect ZRUtils::combineAABBInWorld(const engine::Rect& rect, engine::Node* node) {
  if (node == nullptr) return rect;
  return rect.unionWithRect(calculateAABBInWorld(node));
}

engine::Rect ZRUtils::combineAABBInWorld(std::initializer_list<engine::Node*> nodes) {
  engine::Rect box;
  // The first box is taken as it is. A union with the default rectangle would stretch the result
  // to the origin.
  bool isFirst = true;
  for (engine::Node* node : nodes) {
    if (node == nullptr) break;  // the null that ends the list
    box = isFirst ? calculateAABBInWorld(node) : combineAABBInWorld(box, node);
    isFirst = false;
  }
  return box;
}

// Multiplies the node's scale with those of all its ancestors; a null node gives 1 on both axes.
// Rotation along the way is not considered.
engine::Vec2 ZRUtils::getNodeToWorldScale(engine::Node* node) {
  engine::Vec2 scale{1.0f, 1.0f};
  for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
    scale.x *= n->getScaleX();
    scale.y *= n->getScaleY();
  }
  return scale;
}

// Plain sum up the parent chain, not brought back into one turn, so it can pass 360.
float ZRUtils::getNodeToWorldRotation(engine::Node* node) {
  float rotation = 0.0f;
  for (engine::Node* n = node; n != nullptr; n = n->getParent())
    rotation += n->getRotation();
  return rotation;
}

// Moves the position along with the anchor so that an unrotated node stays where it is drawn. With
// width 100, scale 1 and the anchor going from 0 to 0.5, x grows by 50.
void ZRUtils::setNodeAnchorPoint(engine::Node* node, engine::Vec2 anchor) {
  if (node == nullptr) {
    engine::logWarning("setNodeAnchorPoint: no node");
    return;
  }
  // The old anchor must be read before the new one is set, since the shift is their difference.
  engine::Vec2 old = node->getAnchorPoint();
  const engine::Size& size = node->getContentSize();
  engine::Vec2 position = node->getPosition();
  position.x -= (old.x - anchor.x) * size.width * node->getScaleX();
  position.y -= (old.y - anchor.y) * size.height * node->getScaleY();
  node->setAnchorPoint(anchor);
  node->setPosition(position);
}

// ZRUtils: design points and screen pixels, angles, rectangles and node boxes in world space.
#pragma once

#include <initializer_list>

#include "engine/base/rect.h"
#include "engine/base/vec2.h"
#include "framework/utils/zr_alignment.h"

namespace engine {
class Node;
}

namespace ZRUtils {

// ---- geometry: design points and screen pixels ----

/// A design position (points) as a screen position (pixels, truncated) for the alignment.
int design2RuntimeX(float x, ZRAlignment alignment);
int design2RuntimeY(float y, ZRAlignment alignment);
/// A design length (points) as screen pixels, truncated.
int design2RuntimeW(float w);
int design2RuntimeH(float h);
/// A screen length (pixels) as design points.
float runtime2DesignW(float w);
float runtime2DesignH(float h);
inline float radianToDegree(float radians) {
  return radians * 57.29578f;
}
inline float degreeToRadian(float degrees) {
  return degrees * 0.017453292f;
}
/// The arc tangent of dy / dx of p - q (0 when dy is 0, pi/2 when only dx is 0).
float twoPointRadian(engine::Vec2 p, engine::Vec2 q);
/// The direction of p - q counter-clockwise from the x axis, radians in [0, 2 pi).
float twoPointRadianNormal(engine::Vec2 p, engine::Vec2 q);
/// twoPointRadianNormal in degrees, [0, 360).
float twoPointDegreeNormal(engine::Vec2 p, engine::Vec2 q);
/// The difference of two angles folded into [0, 180], degrees.
float subDegree(float a, float b);
/// The rectangle scaled by `factor` about its centre.
engine::Rect zoomRect(const engine::Rect& rect, float factor);
/// The node's bounding box in world space.
engine::Rect calculateAABBInWorld(engine::Node* node);
/// The smallest rectangle holding `rect` and the node's world box.
engine::Rect combineAABBInWorld(const engine::Rect& rect, engine::Node* node);
/// The world boxes of the nodes up to the first null, combined (the zero rectangle for none).
engine::Rect combineAABBInWorld(std::initializer_list<engine::Node*> nodes);
/// Products of the x and y scales of the node and its ancestors.
engine::Vec2 getNodeToWorldScale(engine::Node* node);
/// Sum of the rotations of the node and its ancestors, degrees.
float getNodeToWorldRotation(engine::Node* node);
/// Changes the anchor point without moving the node on screen (rotation not counted).
void setNodeAnchorPoint(engine::Node* node, engine::Vec2 anchor);

}  // namespace ZRUtils

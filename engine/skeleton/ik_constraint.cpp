// Inverse kinematics for one bone and for a parent with its child.
//
// The two-bone solver works in the space of the parent's parent ("the frame"), measured from
// the parent's origin: there, turning the parent turns the child's origin and bone rigidly
// about that origin. With a parent scaled alike along both axes the chain is a triangle of
// two known sides and the law of cosines places the elbow; a parent scaled unevenly bends the
// child's reach into an ellipse, which is crossed with the circle through the target (there
// softness does not apply, and stretching only grows the parent towards a target beyond).
#include "engine/skeleton/ik_constraint.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {

namespace {

// Direction of a pose's x axis in its parent's space.
float axisAngle(const BonePose& pose) {
  return pose.rotation + pose.shearX + (pose.scaleX < 0.0f ? 180.0f : 0.0f);
}

// Whether the map keeps angles (equal axis lengths, axes at right angles).
bool isConformal(const Linear2& m) {
  float lengthX = vectorLength(m.a, m.c), lengthY = vectorLength(m.b, m.d);
  float tolerance = 1e-4f * std::max(lengthX, lengthY);
  return std::fabs(lengthX - lengthY) <= tolerance &&
         std::fabs(m.a * m.b + m.c * m.d) <= tolerance * std::max(lengthX, lengthY);
}

// A two-bone chain whose parent is scaled unevenly. As the child turns, its end runs on an
// ellipse about the child's origin (the parent's axes stretch its circle); as the parent
// turns, the ellipse turns rigidly about the parent's origin. So the chain reaches the target
// where the ellipse crosses the circle about the parent's origin through the target.
struct EllipseReach {
  float parentTurn = 0.0f;      // degrees
  float childDirection = 0.0f;  // of the child's bone in the frame, before the parent turns
  bool reached = false;
  float reachedDistance = 0.0f;  // from the parent's origin, of the end chosen
};

constexpr int kEllipseSamples = 32;

struct UnitCircle {
  float cos[kEllipseSamples];
  float sin[kEllipseSamples];
  UnitCircle() {
    for (int i = 0; i < kEllipseSamples; ++i) {
      float angle = 6.2831853f * static_cast<float>(i) / kEllipseSamples;
      cos[i] = std::cos(angle);
      sin[i] = std::sin(angle);
    }
  }
};

// `parentInFrame` maps the parent's space into the frame; the child's origin is at (cx, cy)
// in the frame and its bone `reach` long in the parent's space; the target at (tx, ty).
EllipseReach reachOnEllipse(const Linear2& parentInFrame, float cx, float cy, float reach, float tx,
                            float ty, int bendDirection) {
  static const UnitCircle circle;
  // The child's end for the direction (cos p, sin p) of its bone in the parent's space.
  const float ax = reach * parentInFrame.a, ay = reach * parentInFrame.c;
  const float bx = reach * parentInFrame.b, by = reach * parentInFrame.d;
  const float targetDistance2 = tx * tx + ty * ty;
  auto miss = [&](float c, float s) {
    float x = cx + ax * c + bx * s, y = cy + ay * c + by * s;
    return x * x + y * y - targetDistance2;
  };
  auto bendOf = [&](float c, float s) {
    return cx * (ay * c + by * s) - cy * (ax * c + bx * s) >= 0.0f ? 1 : -1;
  };
  float values[kEllipseSamples];
  int best = 0;
  for (int i = 0; i < kEllipseSamples; ++i) {
    values[i] = miss(circle.cos[i], circle.sin[i]);
    if (std::fabs(values[i]) < std::fabs(values[best])) best = i;
  }
  // Crossings lie between samples of opposite sign; the one bending the chosen way wins.
  int crossing = -1;
  for (int i = 0; i < kEllipseSamples; ++i) {
    int next = (i + 1) % kEllipseSamples;
    if ((values[i] <= 0.0f) == (values[next] <= 0.0f)) continue;
    int middle = values[i] < values[next] ? i : next;  // a sample near the crossing
    if (crossing < 0 || bendOf(circle.cos[middle], circle.sin[middle]) == bendDirection)
      crossing = i;
    if (bendOf(circle.cos[middle], circle.sin[middle]) == bendDirection) break;
  }
  const float step = 6.2831853f / kEllipseSamples;
  float angle = static_cast<float>(best) * step;
  EllipseReach result;
  if (crossing >= 0) {
    float low = static_cast<float>(crossing) * step, high = low + step;
    bool lowInside = values[crossing] <= 0.0f;
    for (int k = 0; k < 16; ++k) {
      float middle = (low + high) * 0.5f;
      if ((miss(std::cos(middle), std::sin(middle)) <= 0.0f) == lowInside) {
        low = middle;
      } else {
        high = middle;
      }
    }
    angle = (low + high) * 0.5f;
    result.reached = true;
  }
  float c = std::cos(angle), s = std::sin(angle);
  float boneX = ax * c + bx * s, boneY = ay * c + by * s;
  float endX = cx + boneX, endY = cy + boneY;
  result.parentTurn = wrapDegrees(atan2Degrees(ty, tx) - atan2Degrees(endY, endX));
  result.childDirection = atan2Degrees(boneY, boneX);
  result.reachedDistance = vectorLength(endX, endY);
  return result;
}

}  // namespace

IkConstraint::IkConstraint(const IkConstraintData& data, Skeleton& skeleton)
    : data_(&data),
      bones_(skeleton.getBonesAt(data.bones)),
      target_(skeleton.getBone(data.target)) {
  setToSetupPose();
}

void IkConstraint::setToSetupPose() {
  mix_ = data_->mix;
  softness_ = data_->softness;
  bendDirection_ = data_->bendDirection < 0 ? -1 : 1;
  compress_ = data_->compress;
  stretch_ = data_->stretch;
}

void IkConstraint::apply() {
  float x = target_->getWorldX(), y = target_->getWorldY();
  if (bones_.size() == 1) {
    solve(*bones_[0], x, y, compress_, stretch_, data_->uniform, mix_);
  } else if (bones_.size() == 2) {
    solve(*bones_[0], *bones_[1], x, y, bendDirection_, stretch_, data_->uniform, softness_, mix_);
  }
}

void IkConstraint::solve(Bone& bone, float targetX, float targetY, bool compress, bool stretch,
                         bool uniform, float mix) {
  if (!(mix != 0.0f) || !std::isfinite(mix)) return;
  BonePose pose = bone.getAppliedPose();
  float lx = 0.0f, ly = 0.0f;
  bone.getInheritedLinear().inverted().apply(targetX - bone.getWorldX(), targetY - bone.getWorldY(),
                                             &lx, &ly);
  if (lx != 0.0f || ly != 0.0f)
    pose.rotation += wrapDegrees(atan2Degrees(ly, lx) - axisAngle(pose)) * mix;
  bone.updateWorldTransform(pose);
  float length = bone.getData().length;
  if (!(compress || stretch) || !(length > 0.0f)) return;
  // Measured in skeleton space, now that the bone points at the target.
  float reach = length * bone.getWorldScaleX();
  float distance = vectorLength(targetX - bone.getWorldX(), targetY - bone.getWorldY());
  if (reach > 1e-4f && ((compress && distance < reach) || (stretch && distance > reach))) {
    float s = (distance / reach - 1.0f) * mix + 1.0f;
    pose.scaleX *= s;
    if (uniform) pose.scaleY *= s;
    bone.updateWorldTransform(pose);
  }
}

void IkConstraint::solve(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection,
                         bool stretch, bool uniform, float softness, float mix) {
  if (!(mix != 0.0f) || !std::isfinite(mix)) return;
  BonePose parentPose = parent.getAppliedPose();
  BonePose childPose = child.getAppliedPose();
  const Linear2 fromFrame = parent.getInheritedLinear();
  const Linear2 toFrame = fromFrame.inverted();
  // The parent's space in the frame; turning the parent turns this.
  const Linear2 parentInFrame = toFrame * parent.getWorldLinear();
  if (!(std::fabs(parentInFrame.determinant()) > 1e-12f)) return;  // a collapsed parent
  // The child's parent space before the parent turns, for the child's own turn.
  const Linear2 toChildParent = child.getInheritedLinear().inverted();

  float px = parent.getWorldX(), py = parent.getWorldY();
  float cx = 0.0f, cy = 0.0f, tx = 0.0f, ty = 0.0f, ex = 0.0f, ey = 0.0f;
  toFrame.apply(child.getWorldX() - px, child.getWorldY() - py, &cx, &cy);
  toFrame.apply(targetX - px, targetY - py, &tx, &ty);
  float length = child.getData().length;
  toFrame.apply(child.getA() * length, child.getC() * length, &ex, &ey);
  float l1 = vectorLength(cx, cy), l2 = vectorLength(ex, ey);
  if (l1 < 1e-4f) {
    // The child sits on the parent's origin: turning the parent would not move it.
    solve(child, targetX, targetY, false, stretch, uniform, mix);
    return;
  }

  float parentTurn = 0.0f;
  float childDirection = 0.0f;  // of the child's bone in the frame, before the parent turns
  if (isConformal(parentInFrame)) {
    float d = vectorLength(tx, ty);
    float chain = l1 + l2;
    if (stretch && chain > 1e-4f && d > chain) {
      float s = (d / chain - 1.0f) * mix + 1.0f;
      parentPose.scaleX *= s;
      if (uniform) parentPose.scaleY *= s;
      l1 *= s;
      l2 *= s;
    } else if (softness > 0.0f && d > 0.0f) {
      float soft = std::min(softness, chain);
      float easeFrom = chain - soft;
      if (d > easeFrom) {
        // Past easeFrom the reach grows ever slower and never quite straightens the chain.
        float eased = chain - soft * std::exp(-(d - easeFrom) / soft);
        tx *= eased / d;
        ty *= eased / d;
        d = eased;
      }
    }
    float bend = 0.0f;
    if (d >= l1 + l2) {
      bend = 0.0f;
    } else if (d <= std::fabs(l1 - l2)) {
      bend = 180.0f * static_cast<float>(bendDirection);
    } else {
      float cosine = std::clamp((d * d - l1 * l1 - l2 * l2) / (2.0f * l1 * l2), -1.0f, 1.0f);
      bend = std::acos(cosine) * kRadiansToDegrees * static_cast<float>(bendDirection);
    }
    float toTarget = d > 1e-6f ? atan2Degrees(ty, tx) : atan2Degrees(cy, cx);
    float first = toTarget - atan2Degrees(l2 * sinDegrees(bend), l1 + l2 * cosDegrees(bend));
    parentTurn = wrapDegrees(first - atan2Degrees(cy, cx));
    childDirection = first + bend - parentTurn;
  } else {
    EllipseReach found = reachOnEllipse(parentInFrame, cx, cy, length * std::fabs(childPose.scaleX),
                                        tx, ty, bendDirection);
    parentTurn = found.parentTurn;
    childDirection = found.childDirection;
    float d = vectorLength(tx, ty);
    if (stretch && !found.reached && found.reachedDistance > 1e-4f && d > found.reachedDistance) {
      float s = (d / found.reachedDistance - 1.0f) * mix + 1.0f;
      parentPose.scaleX *= s;
      if (uniform) parentPose.scaleY *= s;
    }
  }

  parentPose.rotation += parentTurn * mix;
  float wx = 0.0f, wy = 0.0f, vx = 0.0f, vy = 0.0f;
  fromFrame.apply(cosDegrees(childDirection), sinDegrees(childDirection), &wx, &wy);
  toChildParent.apply(wx, wy, &vx, &vy);
  if (vx != 0.0f || vy != 0.0f)
    childPose.rotation += wrapDegrees(atan2Degrees(vy, vx) - axisAngle(childPose)) * mix;
  parent.updateWorldTransform(parentPose);
  child.updateWorldTransform(childPose);
}

}  // namespace engine::skeleton

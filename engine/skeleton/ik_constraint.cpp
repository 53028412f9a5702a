// Inverse kinematics for one bone and for a parent with its child.
//
// The two-bone solver works in the space of the parent's parent ("the frame"), measured from
// the parent's origin: there, turning the parent turns the child's origin and bone rigidly
// about that origin. With a parent scaled alike along both axes the chain is a triangle of
// two known sides and the law of cosines places the elbow; a parent scaled unevenly bends the
// child's reach into an ellipse, and the turn that reaches the target is searched for
// instead.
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
  float lengthX = std::hypot(m.a, m.c), lengthY = std::hypot(m.b, m.d);
  float tolerance = 1e-4f * std::max(lengthX, lengthY);
  return std::fabs(lengthX - lengthY) <= tolerance &&
         std::fabs(m.a * m.b + m.c * m.d) <= tolerance * std::max(lengthX, lengthY);
}

// Vector (x, y) turned by `degrees`.
void turn(float degrees, float x, float y, float* outX, float* outY) {
  float c = cosDegrees(degrees), s = sinDegrees(degrees);
  *outX = c * x - s * y;
  *outY = s * x + c * y;
}

// The parent's turn (degrees) that puts the target at the child's reach, for a parent scaled
// unevenly: `toParent` maps the frame into the parent's space, `childX/Y` is the child's
// origin in the parent's space and `reach` its bone's length there. Of the turns that reach,
// the one bending the chosen way; when none reaches, the one that comes closest.
float searchParentTurn(const Linear2& toParent, float childX, float childY, float reach,
                       float targetX, float targetY, float frameChildX, float frameChildY,
                       int bendDirection) {
  auto miss = [&](float t) {
    float rx = 0.0f, ry = 0.0f, px = 0.0f, py = 0.0f;
    turn(-t, targetX, targetY, &rx, &ry);
    toParent.apply(rx, ry, &px, &py);
    return std::hypot(px - childX, py - childY) - reach;
  };
  auto bendOf = [&](float t) {
    float cx = 0.0f, cy = 0.0f;
    turn(t, frameChildX, frameChildY, &cx, &cy);
    float cross = cx * (targetY - cy) - cy * (targetX - cx);
    return cross >= 0.0f ? 1 : -1;
  };
  constexpr int kSteps = 72;
  float best = 0.0f, bestMiss = miss(-180.0f);
  bool found = false;
  float previousT = -180.0f, previous = bestMiss;
  for (int i = 1; i <= kSteps && !found; ++i) {
    float t = -180.0f + 360.0f * static_cast<float>(i) / kSteps;
    float value = miss(t);
    if (std::fabs(value) < std::fabs(bestMiss)) {
      best = t;
      bestMiss = value;
    }
    if ((previous <= 0.0f) != (value <= 0.0f)) {
      // A turn that reaches lies in between: halve the interval down to it.
      float low = previousT, high = t, lowValue = previous;
      for (int k = 0; k < 24; ++k) {
        float mid = (low + high) * 0.5f;
        float midValue = miss(mid);
        if ((lowValue <= 0.0f) == (midValue <= 0.0f)) {
          low = mid;
          lowValue = midValue;
        } else {
          high = mid;
        }
      }
      float root = (low + high) * 0.5f;
      if (bendOf(root) == bendDirection) {
        best = root;
        found = true;
      } else if (std::fabs(bestMiss) > 1e-3f) {
        best = root;  // reaches, bending the other way: kept unless the right way turns up
        bestMiss = 0.0f;
      }
    }
    previousT = t;
    previous = value;
  }
  return best;
}

}  // namespace

IkConstraint::IkConstraint(const IkConstraintData& data, Skeleton& skeleton)
    : data_(&data), target_(skeleton.getBone(data.target)) {
  for (int bone : data.bones)
    bones_.push_back(skeleton.getBone(bone));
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
  float distance = std::hypot(targetX - bone.getWorldX(), targetY - bone.getWorldY());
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
  float l1 = std::hypot(cx, cy), l2 = std::hypot(ex, ey);
  if (l1 < 1e-4f) {
    // The child sits on the parent's origin: turning the parent would not move it.
    solve(child, targetX, targetY, false, stretch, uniform, mix);
    return;
  }

  float parentTurn = 0.0f;
  float childDirection = 0.0f;  // of the child's bone in the frame, before the parent turns
  if (isConformal(parentInFrame)) {
    float d = std::hypot(tx, ty);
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
    const Linear2 toParent = parentInFrame.inverted();
    float reach = length * std::fabs(childPose.scaleX);
    parentTurn =
        searchParentTurn(toParent, childPose.x, childPose.y, reach, tx, ty, cx, cy, bendDirection);
    // Where the target lies from the child's origin, in the parent's space after the turn,
    // taken back into the frame as the parent stands now.
    float rx = 0.0f, ry = 0.0f, ux = 0.0f, uy = 0.0f, fx = 0.0f, fy = 0.0f;
    turn(-parentTurn, tx, ty, &rx, &ry);
    toParent.apply(rx, ry, &ux, &uy);
    parentInFrame.apply(ux - childPose.x, uy - childPose.y, &fx, &fy);
    childDirection = atan2Degrees(fy, fx);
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

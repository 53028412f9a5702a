// Path constraints. A path attachment's vertices come in threes per point (the handle before
// it, the point, the handle after it); each curve runs from a point through its after-handle
// and the next point's before-handle to the next point, and a closed path's last curve runs
// back to the first point. Distances along the path are measured on 16 straight segments a
// curve; a path that is not of constant speed keeps its setup lengths per curve and moves
// evenly in each curve's parameter instead.
#include "engine/skeleton/path_constraint.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/bone.h"
#include "engine/skeleton/path_attachment.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/slot.h"

namespace engine::skeleton {

namespace {

// apply() drives the work: measurePath() rebuilds the curve and distance tables in member buffers,
// then pointAt() turns distances into points and directions for placing the bones. pointAt() reads
// those tables, so it may run only after measurePath() has returned true for the current pose. The
// mixes scale how far each bone moves and turns from the world transform it already has.
constexpr size_t kSegments = 16;

struct CurvePoint {
  float x, y, dx, dy;  // position and derivative
};

// `c` holds four x, y pairs. The derivative is per unit of t, not of unit length: controls at x =
// 0, 1, 2, 3 give x 1.5 and dx 3 at t = 0.5. It vanishes at an end whose handle lies on the point,
// which pointOnCurve() has to handle.
CurvePoint bezier(const float* c, float t) {
  float u = 1.0f - t;
  float b0 = u * u * u, b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
  float d0 = 3.0f * u * u, d1 = 6.0f * u * t, d2 = 3.0f * t * t;
  return {b0 * c[0] + b1 * c[2] + b2 * c[4] + b3 * c[6],
          b0 * c[1] + b1 * c[3] + b2 * c[5] + b3 * c[7],
          d0 * (c[2] - c[0]) + d1 * (c[4] - c[2]) + d2 * (c[6] - c[4]),
          d0 * (c[3] - c[1]) + d1 * (c[5] - c[3]) + d2 * (c[7] - c[5])};
}

}  // namespace

PathConstraint::PathConstraint(const PathConstraintData& data, Skeleton& skeleton)
    : data_(&data),
      bones_(skeleton.getBonesAt(data.bones)),
      target_(skeleton.getSlot(data.target)) {
  setToSetupPose();
}

void PathConstraint::setToSetupPose() {
  position_ = data_->position;
  spacing_ = data_->spacing;
  mixRotate_ = data_->mixRotate;
  mixX_ = data_->mixX;
  mixY_ = data_->mixY;
}

bool PathConstraint::measurePath(const PathAttachment& path) {
  size_t vertexCount = static_cast<size_t>(std::max(path.getVertexCount(), 0));
  size_t points = vertexCount / 3;
  // One point makes no curve on an open path, and a count such as 7 leaves an incomplete point.
  if (vertexCount % 3 != 0 || points < 2) return false;
  closed_ = path.isClosed();
  constantSpeed_ = path.isConstantSpeed();
  world_.resize(vertexCount * 2);
  path.computeWorldVertices(*target_, world_.data());
  size_t curveCount = closed_ ? points : points - 1;
  curves_.resize(curveCount * 8);
  for (size_t k = 0; k < curveCount; ++k) {
    // The wrap matters only for a closed path: with three points, curve 2 takes vertices 7, 8, 0
    // and 1. An open path never uses its very first and very last handles.
    size_t next = (k + 1) % points;
    const size_t vertices[4] = {3 * k + 1, 3 * k + 2, 3 * next, 3 * next + 1};
    for (size_t v = 0; v < 4; ++v) {
      curves_[k * 8 + v * 2] = world_[vertices[v] * 2];
      curves_[k * 8 + v * 2 + 1] = world_[vertices[v] * 2 + 1];
    }
  }
  curveEnds_.resize(curveCount);
  sampleEnds_.resize(curveCount * kSegments);
  // The total runs on across curves, so both tables hold distances from the path's start in
  // ascending order, as the binary searches in pointAt() require.
  float total = 0.0f;
  for (size_t k = 0; k < curveCount; ++k) {
    const float* curve = &curves_[k * 8];
    float px = curve[0], py = curve[1];
    for (size_t s = 1; s <= kSegments; ++s) {
      CurvePoint p = bezier(curve, static_cast<float>(s) / kSegments);
      total += vectorLength(p.x - px, p.y - py);
      sampleEnds_[k * kSegments + s - 1] = total;
      px = p.x;
      py = p.y;
    }
    curveEnds_[k] = total;
  }
  if (!constantSpeed_) {
    // The setup lengths, when the file gives one for every curve (running totals).
    const std::vector<float>& lengths = path.getLengths();
    // The lengths must be finite and never fall. For two curves, 100 and 250 are taken, while 100
    // and 80 are refused and the measured ends stay.
    bool usable = lengths.size() >= curveCount && lengths[curveCount - 1] > 0.0f;
    for (size_t k = 0; usable && k < curveCount; ++k)
      usable = std::isfinite(lengths[k]) && lengths[k] >= (k > 0 ? lengths[k - 1] : 0.0f);
    if (usable) std::copy(lengths.begin(), lengths.begin() + curveCount, curveEnds_.begin());
  }
  // pointAt() takes a remainder by this total on closed paths, so zero would yield NaN positions.
  return std::isfinite(curveEnds_.back()) && curveEnds_.back() > 0.0f;
}

PathConstraint::PathPoint PathConstraint::pointOnCurve(size_t curve, float t) const {
  const float* c = &curves_[curve * 8];
  CurvePoint p = bezier(c, t);
  float dx = p.dx, dy = p.dy;
  if (std::fabs(dx) + std::fabs(dy) < 1e-6f) {
    // A handle on its point: the direction a little way along, or else the chord.
    CurvePoint q = bezier(c, t < 0.5f ? t + 1e-3f : t - 1e-3f);
    // Near the end the sample lies behind the point, so the subtraction is reversed to keep the
    // direction running forward.
    dx = t < 0.5f ? q.x - p.x : p.x - q.x;
    dy = t < 0.5f ? q.y - p.y : p.y - q.y;
    if (std::fabs(dx) + std::fabs(dy) < 1e-9f) {
      dx = c[6] - c[0];
      dy = c[7] - c[1];
    }
  }
  return {p.x, p.y, dx != 0.0f || dy != 0.0f ? atan2Degrees(dy, dx) : 0.0f};
}

PathConstraint::PathPoint PathConstraint::pointAt(float distance) const {
  float total = curveEnds_.back();
  size_t last = curveEnds_.size() - 1;
  if (!std::isfinite(distance)) distance = 0.0f;
  if (closed_) {
    // fmod keeps the sign: on a closed path of 100, a distance of -30 stays -30 and then becomes
    // 70.
    distance = std::fmod(distance, total);
    if (distance < 0.0f) distance += total;
  } else if (distance < 0.0f || distance > total) {
    // Beyond an end, straight on along the direction the path has there.
    bool before = distance < 0.0f;
    PathPoint end = pointOnCurve(before ? 0 : last, before ? 0.0f : 1.0f);
    // Negative before the start, so adding it along the direction moves backwards from the first
    // point.
    float beyond = before ? distance : distance - total;
    end.x += cosDegrees(end.direction) * beyond;
    end.y += sinDegrees(end.direction) * beyond;
    return end;
  }
  // Finds the first curve ending beyond the distance. With ends 100 and 250, distance 100 falls on
  // curve 1, and 250 runs past the table and is brought back to the last curve.
  size_t curve = static_cast<size_t>(
      std::upper_bound(curveEnds_.begin(), curveEnds_.end(), distance) - curveEnds_.begin());
  curve = std::min(curve, last);
  float start = curve > 0 ? curveEnds_[curve - 1] : 0.0f;
  float length = curveEnds_[curve] - start;
  float t = 0.0f;
  if (constantSpeed_) {
    const float* ends = &sampleEnds_[curve * kSegments];
    size_t segment = static_cast<size_t>(std::upper_bound(ends, ends + kSegments, distance) - ends);
    segment = std::min(segment, kSegments - 1);
    float segmentStart = segment > 0 ? ends[segment - 1] : start;
    float segmentLength = ends[segment] - segmentStart;
    float fraction = segmentLength > 0.0f ? (distance - segmentStart) / segmentLength : 0.0f;
    // Halfway through segment 4, t is 4.5 / 16 = 0.28125. Interpolating within the segment evens
    // out the speed that equal steps of t would not give.
    t = (static_cast<float>(segment) + std::clamp(fraction, 0.0f, 1.0f)) / kSegments;
  } else {
    t = length > 0.0f ? std::clamp((distance - start) / length, 0.0f, 1.0f) : 0.0f;
  }
  return pointOnCurve(curve, t);
}

void PathConstraint::apply() {
  if (mixRotate_ == 0.0f && mixX_ == 0.0f && mixY_ == 0.0f) return;
  const Attachment* attachment = target_->getAttachment();
  if (attachment == nullptr || attachment->getType() != AttachmentType::Path) return;
  if (!measurePath(*static_cast<const PathAttachment*>(attachment))) return;
  const PathConstraintData& data = *data_;
  float total = curveEnds_.back();

  // The distance from each bone to the next (to where the last one ends, for chains).
  size_t count = bones_.size();
  // The spaces are all worked out before the placing loop changes any world transform, since the
  // lengths depend on world scale.
  spaces_.resize(count);
  float lengthSum = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    float length = bones_[i]->getData().length * bones_[i]->getWorldScaleX();
    lengthSum += length;
    switch (data.spacingMode) {
      case PathSpacingMode::Length:
        spaces_[i] = length + spacing_;
        break;
      case PathSpacingMode::Fixed:
        spaces_[i] = spacing_;
        break;
      case PathSpacingMode::Percent:
        spaces_[i] = spacing_ * total;
        break;
      case PathSpacingMode::Proportional:
        spaces_[i] = length;
        break;
    }
  }
  if (data.spacingMode == PathSpacingMode::Proportional) {
    // With spacing 1, a path of 300 and bones of 40 and 60, the share is 3 and the spaces are 120
    // and 180. If the lengths sum to zero, the spaces are zero and every bone aims for the same
    // point.
    float share = lengthSum > 0.0f ? spacing_ * total / lengthSum : 0.0f;
    for (float& space : spaces_)
      space *= share;
  }

  bool chain = data.rotateMode != PathRotateMode::Tangent;
  float distance = data.positionMode == PathPositionMode::Percent ? position_ * total : position_;
  PathPoint at = pointAt(distance);
  for (size_t i = 0; i < count; ++i) {
    Bone& bone = *bones_[i];
    distance += spaces_[i];
    PathPoint next = pointAt(distance);
    Linear2 m = bone.getWorldLinear();
    float x = bone.getWorldX() + (at.x - bone.getWorldX()) * mixX_;
    float y = bone.getWorldY() + (at.y - bone.getWorldY()) * mixY_;
    if (mixRotate_ != 0.0f) {
      float direction = at.direction;
      if (chain) {
        // Measured from the mixed position rather than from `at`, so a partly moved bone still
        // points at the next place. If the two coincide, the path's own direction is kept.
        float dx = next.x - x, dy = next.y - y;
        if (data.rotateMode == PathRotateMode::ChainScale) {
          float length = bone.getData().length * lengthX(m);
          // A bone of almost no length is left unscaled to avoid dividing by it. For length 50, a
          // gap of 75 and mixRotate 0.5, the factor is 1.25.
          if (length > 1e-5f)
            m = withXScaled(m, (vectorLength(dx, dy) / length - 1.0f) * mixRotate_ + 1.0f);
        }
        if (dx != 0.0f || dy != 0.0f) direction = atan2Degrees(dy, dx);
      }
      // A negative determinant means the bone is mirrored, so the offset turns the other way.
      float offset = m.determinant() < 0.0f ? -data.offsetRotation : data.offsetRotation;
      m = turned(m, wrapDegrees(direction + offset - angleX(m)) * mixRotate_);
    }
    bone.setWorldTransform(m, x, y);
    at = next;
  }
}

}  // namespace engine::skeleton

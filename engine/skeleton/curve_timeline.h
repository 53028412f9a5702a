// CurveTimeline: a timeline of numeric keys (one or more values each) eased between keys by a
// curve per key.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/skeleton/curve.h"
#include "engine/skeleton/timeline.h"

namespace engine::skeleton {

class CurveTimeline : public Timeline {
 public:
  /// Values per key.
  int getValueCount() const { return valueCount_; }
  /// Sets key `frame` (0 .. frame count - 1): its time in seconds and its values.
  void setFrame(int frame, float time, const float* values);
  /// The curve from key `frame` to the next.
  void setCurve(int frame, const Curve& curve);
  const Curve& getCurve(int frame) const { return curves_[static_cast<size_t>(frame)]; }
  /// The values of key `frame`.
  const float* getValues(int frame) const {
    return &values_[static_cast<size_t>(frame * valueCount_)];
  }

 protected:
  CurveTimeline(TimelineKind kind, int propertyId, int frameCount, int valueCount);

  /// Finds the keys around `time`: `frame` is the last key at or before it and `percent` the
  /// eased fraction of the way to the next key (0 at or after the last key). False before the
  /// first key.
  bool locate(float time, int* frame, float* percent) const;
  /// The values at `time`, each eased linearly between its keys; false before the first key.
  bool sample(float time, float* out) const;

 private:
  int valueCount_;
  std::vector<float> values_;
  std::vector<Curve> curves_;
};

}  // namespace engine::skeleton

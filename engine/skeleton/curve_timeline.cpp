// Keys with values and curves, and sampling between them.
#include "engine/skeleton/curve_timeline.h"

#include <algorithm>

namespace engine::skeleton {

// Stores the keys' values in one flat array, valueCount_ floats per key, with a curve for each
// key. Sampling first locates the key and the eased fraction towards the next, then blends the two
// keys' values. A negative frame count is treated as zero when the arrays are sized.
CurveTimeline::CurveTimeline(TimelineKind kind, int propertyId, int frameCount, int valueCount)
    : Timeline(kind, propertyId, frameCount),
      valueCount_(valueCount),
      values_(static_cast<size_t>(std::max(frameCount, 0) * valueCount), 0.0f),
      curves_(static_cast<size_t>(std::max(frameCount, 0))) {}

void CurveTimeline::setFrame(int frame, float time, const float* values) {
  times_[static_cast<size_t>(frame)] = time;
  std::copy(values, values + valueCount_, values_.begin() + frame * valueCount_);
}

void CurveTimeline::setCurve(int frame, const Curve& curve) {
  curves_[static_cast<size_t>(frame)] = curve;
}

bool CurveTimeline::locate(float time, int* frame, float* percent) const {
  int i = findFrame(time);
  if (i < 0) return false;
  *frame = i;
  *percent = 0.0f;
  // The last key has no successor, so its values hold with percent 0.
  if (static_cast<size_t>(i) + 1 >= times_.size()) return true;
  float start = times_[static_cast<size_t>(i)], end = times_[static_cast<size_t>(i) + 1];
  // Keys at 1 s and 3 s give 0.25 at 1.5 s. Keys sharing a time give 1, which avoids a division by
  // zero.
  float linear = end > start ? std::clamp((time - start) / (end - start), 0.0f, 1.0f) : 1.0f;
  *percent = curves_[static_cast<size_t>(i)].ease(linear);
  return true;
}

bool CurveTimeline::sample(float time, float* out) const {
  int frame = 0;
  float percent = 0.0f;
  if (!locate(time, &frame, &percent)) return false;
  const float* a = getValues(frame);
  // This also covers the last key, where reading frame + 1 would run past the values.
  if (percent == 0.0f) {
    std::copy(a, a + valueCount_, out);
    return true;
  }
  const float* b = getValues(frame + 1);
  for (int k = 0; k < valueCount_; ++k)
    out[k] = a[k] + (b[k] - a[k]) * percent;
  return true;
}

}  // namespace engine::skeleton

// Frame: one key of a timeline track: the value a property takes at a frame index, whether
// the way to the next key is tweened, and with which easing curve. Subclasses say which
// property they set; event and inner-action keys fire when the play head reaches them.
#pragma once

#include <vector>

#include "engine/actions/tween_function.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"

namespace engine {
class Node;
}

namespace engine::timeline {

class ActionTimeline;
class Timeline;

/// How the play head came onto a key.
enum class FrameEntry {
  /// Playing reached the key (or play started on it): events and inner actions fire.
  Played,
  /// A seek or a paused jump: only values are set.
  Sought,
};

/// The easing curve of a layout file's easing type code: 0 linear, 1-30 the sine, quad, cubic,
/// quart, quint, expo, circ, elastic, back and bounce families (in, out, in-out each), -1 the
/// custom curve given by points. Unknown codes are linear.
TweenType tweenTypeForEasingCode(int code);

class Frame : public Ref {
 public:
  /// A fresh copy (autoreleased) with the same index, tween flag, easing and value; not
  /// attached to any timeline.
  virtual Frame* clone() const = 0;

  // key placement and easing
  /// Frame number on the timeline (0 is the first frame).
  int getFrameIndex() const { return frameIndex_; }
  void setFrameIndex(int index) { frameIndex_ = index < 0 ? 0 : index; }
  /// Whether the value moves smoothly to the next key (false: it jumps on reaching it).
  bool isTween() const { return tween_; }
  void setTween(bool tween) { tween_ = tween; }
  TweenType getTweenType() const { return tweenType_; }
  void setTweenType(TweenType type) { tweenType_ = type; }
  /// Curve parameters: the elastic period, or the flat point list x0, y0, x1, y1 ... of the
  /// custom curve.
  const std::vector<float>& getEasingParams() const { return easingParams_; }
  void setEasingParams(std::vector<float> params) { easingParams_ = std::move(params); }
  /// The curve of a file's easing type code (see tweenTypeForEasingCode) with its points.
  void setEasing(int typeCode, std::vector<float> points);
  /// Progress `percent` (0 at this key, 1 at the next) through this key's curve.
  float easePercent(float percent) const;

  // where the key belongs
  /// The track holding this key, or null.
  Timeline* getTimeline() const;
  void setTimeline(Timeline* timeline);
  /// The node of the track, or null when the track is not bound.
  Node* getNode() const;
  /// The action playing the track, or null.
  ActionTimeline* getActionTimeline() const;

  // playing (called by the track)
  /// The play head reached this key at `currentFrameIndex`; `next` is the following key of the
  /// track, or null. Sets the value on the node (subclasses), remembers `next` for tweening.
  virtual void onEnter(Frame* next, int currentFrameIndex, FrameEntry entry);
  /// Between this key and the next, at `percent` (0-1, before easing): tweens the value when
  /// the key is tweened and there is a next key of the same kind.
  void apply(float percent);
  /// Forgets the next key (the track was reset).
  void resetNext() { next_ = nullptr; }

 protected:
  Frame() = default;

  /// Sets the value of this key on `node`.
  virtual void applyValue(Node* node) {}
  /// Sets the value `percent` of the way (eased, may overshoot) from this key to `next`, which
  /// is a key of the same kind.
  virtual void tweenValue(Node* node, const Frame& next, float percent) {}
  /// Whether `next` holds the same property as this key (tweening needs that).
  virtual bool isSameKind(const Frame& next) const = 0;
  /// Copies index, tween flag and easing into `copy`.
  void copyFrameProperties(Frame* copy) const;

  /// The key after this one while the head is between them, or null.
  Frame* getNext() const { return next_.get(); }

 private:
  int frameIndex_ = 0;
  bool tween_ = true;
  TweenType tweenType_ = TweenType::Linear;
  std::vector<float> easingParams_;
  WeakRef<Timeline> timeline_;
  RefPtr<Frame> next_;
};

}  // namespace engine::timeline

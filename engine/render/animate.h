// Animate: shows an animation's frames on the target sprite over its loops;
// the duration is the animation's duration times its loops.
#pragma once

#include <vector>

#include "engine/actions/action_interval.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/animation.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
 public:
  /// Null (logged) for a null animation or one without frames.
  static Animate* create(Animation* animation);

  Animation* getAnimation() const { return animation_.get(); }
  /// Index of the frame shown last, -1 before the first.
  int getCurrentFrameIndex() const { return currentFrame_; }

  Animate* clone() const override;
  /// The frames in reverse order, same delays and loops.
  Animate* reverse() const override;
  /// The target must be a Sprite (otherwise the action does nothing, logged once).
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  Animate() = default;
  bool initWithAnimation(Animation* animation);

  RefPtr<Animation> animation_;
  std::vector<float> splitTimes_;  // start of each frame, fraction of one loop
  RefPtr<SpriteFrame> originalFrame_;
  Sprite* sprite_ = nullptr;
  int currentFrame_ = -1;
  size_t nextFrame_ = 0;
  unsigned executedLoops_ = 0;
};

}  // namespace engine

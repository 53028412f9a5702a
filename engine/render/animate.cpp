// Running frame animations on sprites.
#include "engine/render/animate.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/sprite.h"

namespace engine {

// Plays an Animation's frames on a sprite as a timed action. initWithAnimation() turns the frame
// delays into start times within one loop and sets the duration to cover all loops.
// startWithTarget() resets the playback state, update() shows the frames whose start time has
// come, and stop() puts the original frame back if the animation asks for it.
Animate* Animate::create(Animation* animation) {
  auto* a = new Animate();
  return autoreleaseIfInitialised(a, a->initWithAnimation(animation));
}

bool Animate::initWithAnimation(Animation* animation) {
  if (animation == nullptr || animation->getFrames().empty()) {
    logWarning("Animate: the animation is null or has no frames");
    return false;
  }
  animation_ = animation;
  float total = animation->getTotalDelayUnits();
  splitTimes_.clear();
  float accumulated = 0.0f;
  for (const auto& f : animation->getFrames()) {
    // Each entry is the fraction of a loop at which its frame starts: delays 1, 1, 2 give 0, 0.25,
    // 0.5. update() indexes this list and the frames together, so their lengths must match.
    splitTimes_.push_back(total > 0.0f ? accumulated / total : 0.0f);
    accumulated += f.delayUnits;
  }
  return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

Animate* Animate::clone() const {
  return create(animation_->clone());
}

// Each frame keeps its own delay, so delays 1, 1, 2 play as 2, 1, 1, and create() works out new
// start times.
Animate* Animate::reverse() const {
  Animation* reversed = Animation::create();
  const auto& frames = animation_->getFrames();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    reversed->addSpriteFrame(it->spriteFrame.get(), it->delayUnits);
  reversed->setDelayPerUnit(animation_->getDelayPerUnit());
  reversed->setLoops(animation_->getLoops());
  reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return create(reversed);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  if (sprite_ == nullptr)
    logWarningOnce("animate-not-sprite", "Animate: the target is not a sprite; nothing is shown");
  originalFrame_ = nullptr;
  if (sprite_ != nullptr && animation_->getRestoreOriginalFrame())
    originalFrame_ = sprite_->getSpriteFrame();
  currentFrame_ = -1;
  nextFrame_ = 0;
  executedLoops_ = 0;
}

void Animate::stop() {
  if (sprite_ != nullptr && originalFrame_ && animation_->getRestoreOriginalFrame())
    sprite_->setSpriteFrame(originalFrame_.get());
  sprite_ = nullptr;
  originalFrame_ = nullptr;
  ActionInterval::stop();
}

void Animate::update(float t) {
  if (sprite_ == nullptr) return;
  // Turns overall progress into progress within the loop: with 2 loops, 0.6 becomes 1.2, which
  // restarts the frames and leaves 0.2. At t = 1 this is skipped, as wrapping to 0 would keep the
  // last frames from showing.
  if (t < 1.0f) {
    t *= static_cast<float>(animation_->getLoops());
    auto loop = static_cast<unsigned>(t);
    if (loop > executedLoops_) {
      nextFrame_ = 0;
      ++executedLoops_;
    }
    t = std::fmod(t, 1.0f);
  }
  const auto& frames = animation_->getFrames();
  // Resumes after the last frame shown; a long step passes through every frame due and ends on the
  // latest.
  for (size_t i = nextFrame_; i < frames.size(); ++i) {
    if (splitTimes_[i] > t) break;
    sprite_->setSpriteFrame(frames[i].spriteFrame.get());
    currentFrame_ = static_cast<int>(i);
    nextFrame_ = i + 1;
  }
}

}  // namespace engine

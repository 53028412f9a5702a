// Animation: a list of sprite frames, each shown for a number of delay units,
// played `loops` times; Animate runs it on a sprite.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/sprite_frame.h"

namespace engine {

class Texture2D;

class Animation : public Ref {
 public:
  struct Frame {
    RefPtr<SpriteFrame> spriteFrame;
    /// How long it shows, in delay units.
    float delayUnits = 1.0f;
  };

  static Animation* create();
  /// The frames one delay unit each; `delayPerUnit` seconds.
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                           float delayPerUnit = 0.0f, unsigned loops = 1);

  void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.0f);
  /// A frame of the whole picture of a file; false (logged) when it cannot be loaded.
  bool addSpriteFrameWithFile(const std::string& file);
  void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

  const std::vector<Frame>& getFrames() const { return frames_; }
  /// Seconds per delay unit.
  float getDelayPerUnit() const { return delayPerUnit_; }
  void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds > 0.0f ? seconds : 0.0f; }
  unsigned getLoops() const { return loops_; }
  void setLoops(unsigned loops) { loops_ = loops; }
  /// Whether the picture shown before the animation comes back when it stops.
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  float getTotalDelayUnits() const;
  /// One loop, seconds.
  float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }
  Animation* clone() const;

 protected:
  Animation() = default;

 private:
  std::vector<Frame> frames_;
  float delayPerUnit_ = 0.0f;
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

}  // namespace engine

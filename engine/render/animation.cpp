// Frame animations.
#include "engine/render/animation.h"

#include "engine/base/log.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {

// Fills, measures and copies the list of timed frames that an animation plays. Frames from a list,
// a file or a texture all go through addSpriteFrame, which refuses null and stores no negative
// delay, so the sum in getTotalDelayUnits cannot shrink as frames are added. New objects are
// autoreleased, so a caller that keeps one has to retain it.
Animation* Animation::create() {
  auto* a = new Animation();
  a->autorelease();
  return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
  Animation* a = create();
  for (SpriteFrame* f : frames)
    a->addSpriteFrame(f);
  a->setDelayPerUnit(delayPerUnit);
  a->setLoops(loops);
  return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
  if (frame == nullptr) {
    logWarning("Animation: addSpriteFrame: the frame is null");
    return;
  }
  // The comparison is also false for NaN, so a NaN delay is stored as 0 just like a negative one.
  frames_.push_back({frame, delayUnits > 0.0f ? delayUnits : 0.0f});
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
  Texture2D* texture = TextureCache::shared().addImage(file);
  if (texture == nullptr) return false;  // logged by the cache
  addSpriteFrameWithTexture(texture, {0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                                      static_cast<float>(texture->getPixelsHigh())});
  return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
  addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

float Animation::getTotalDelayUnits() const {
  float total = 0.0f;
  for (const auto& f : frames_)
    total += f.delayUnits;
  return total;
}

Animation* Animation::clone() const {
  Animation* a = create();
  // Copies the entries but not the pictures: both animations then point at the same SpriteFrame
  // objects.
  a->frames_ = frames_;
  a->delayPerUnit_ = delayPerUnit_;
  a->loops_ = loops_;
  a->restoreOriginalFrame_ = restoreOriginalFrame_;
  return a;
}

}  // namespace engine

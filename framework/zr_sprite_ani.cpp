// ZRSpriteAni: building the frame list, playing it forwards, backwards or for ever, stopping.
#include "framework/zr_sprite_ani.h"

#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/render/animate.h"
#include "engine/render/texture_cache.h"
#include "framework/utils/zr_utils.h"

ZRSpriteAni::~ZRSpriteAni() = default;

ZRSpriteAni* ZRSpriteAni::create(const std::string& file) {
  auto* sprite = new ZRSpriteAni();
  return engine::autoreleaseIfInitialised(sprite, sprite->initWithFile(file, true));
}

void ZRSpriteAni::initAni(const std::string& prefix, int count, float delayPerUnit, unsigned loops,
                          bool restoreOriginalFrame, int first, int digits) {
  stopAllActions();
  animation_ = nullptr;
  std::vector<std::string> files = ZRUtils::createFileList(prefix, count, first, digits);
  engine::RefPtr<engine::Animation> animation = engine::Animation::create();
  for (const std::string& file : files) {
    engine::Texture2D* texture = engine::TextureCache::shared().addImage(file);
    if (texture == nullptr) continue;  // the cache named the file and the reason
    animation->addSpriteFrameWithTexture(texture,
                                         {0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                                          static_cast<float>(texture->getPixelsHigh())});
  }
  animation->setDelayPerUnit(delayPerUnit);
  animation->setLoops(loops);
  animation->setRestoreOriginalFrame(restoreOriginalFrame);
  animation_ = animation;
  ZRUtils::deleteFileList(files);
}

void ZRSpriteAni::playAni(bool loop, bool restoreFirst, bool reverse) {
  stopAni(restoreFirst);
  if (!animation_ || animation_->getFrames().empty()) {
    engine::logWarning("ZRSpriteAni: %s: %s", fileName_.c_str(), "no animation to play");
    return;
  }
  engine::RefPtr<engine::FiniteTimeAction> animate = engine::Animate::create(animation_.get());
  if (!animate) return;
  if (reverse) animate = animate->reverse();
  if (!animate) return;
  engine::Action* action = animate.get();
  if (loop) action = engine::RepeatForever::create(animate.get());
  if (action == nullptr) return;
  action->setTag(kAniActionTag);
  runAction(action);
}

void ZRSpriteAni::playAni(engine::FiniteTimeAction* action, bool restoreFirst) {
  stopAni(restoreFirst);
  if (action == nullptr) return;
  action->setTag(kAniActionTag);
  runAction(action);
}

void ZRSpriteAni::stopAni(bool restore) {
  stopActionByTag(kAniActionTag);
  if (restore) restoreToOriginalFrame();
}

bool ZRSpriteAni::isAniPlaying() const {
  return getActionByTag(kAniActionTag) != nullptr;
}

void ZRSpriteAni::restoreToOriginalFrame() {
  if (fileName_.empty()) return;
  engine::Texture2D* texture = engine::TextureCache::shared().addImage(fileName_);
  if (texture == nullptr) return;  // the cache named the file and the reason
  // Initialised again from its own picture, looking as it did (a bare initWithFile would put
  // the anchor back to the middle and drop a gray program).
  applyTextureKeepingLook(texture);
  loaded_ = true;
  ++pictureGeneration_;
}

// ZRSprite: creation, pictures loaded now, late or in the background, suffixed picture swaps,
// geometry, cloning and the protected node.
#include "framework/zr_sprite.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/base/weak_ref.h"
#include "engine/base/weakly.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_premultiply_scope.h"

using engine::Node;

namespace {

// Dereferences the texture at once, so callers check for null first. A 256 by 128 pixel texture
// gives (0, 0, 256, 128).
engine::Rect wholeTexture(const engine::Texture2D* texture) {
  return {0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
          static_cast<float>(texture->getPixelsHigh())};
}

// What a sprite looks like apart from its picture, kept across a re-initialisation.
struct SpriteLook {
  // The constructor copies these values, so a SpriteLook has to be built before the sprite is
  // initialised again and applied afterwards. The program and the blend function are not part of
  // it; callers that need them carry them separately.
  engine::Vec2 anchor;
  engine::Color3B color;
  uint8_t opacity = 255;
  bool flippedX = false;
  bool flippedY = false;

  explicit SpriteLook(const engine::Sprite* sprite)
      : anchor(sprite->getAnchorPoint()),
        color(sprite->getColor()),
        opacity(sprite->getOpacity()),
        flippedX(sprite->isFlippedX()),
        flippedY(sprite->isFlippedY()) {}

  void applyTo(engine::Sprite* sprite) const {
    sprite->setAnchorPoint(anchor);
    sprite->setColor(color);
    sprite->setOpacity(opacity);
    sprite->setFlippedX(flippedX);
    sprite->setFlippedY(flippedY);
  }
};

}  // namespace

ZRSprite::ZRSprite() {
  cascadeColorEnabled_ = true;
  cascadeOpacityEnabled_ = true;
}

ZRSprite::~ZRSprite() = default;

// ---------------------------------------------------------------- creation

ZRSprite* ZRSprite::create() {
  auto* sprite = new ZRSprite();
  return engine::autoreleaseIfInitialised(sprite, sprite->init());
}

ZRSprite* ZRSprite::create(const std::string& file, bool premultipliedAlpha) {
  auto* sprite = new ZRSprite();
  return engine::autoreleaseIfInitialised(sprite, sprite->initWithFile(file, premultipliedAlpha));
}

ZRSprite* ZRSprite::spriteWithFile(const std::string& file) {
  return create(file, true);
}

ZRSprite* ZRSprite::spriteWithoutLoad(const std::string& file) {
  auto* sprite = new ZRSprite();
  // The placeholder goes in through the engine's own initialiser, which leaves fileName_ alone;
  // the real name is then stored for the first loadSpriteTexture. The result counts as initialised
  // even when the placeholder picture is missing.
  sprite->loadLazySpriteTexture();
  if (!file.empty()) sprite->fileName_ = file;
  return engine::autoreleaseIfInitialised(sprite, true);
}

ZRSprite* ZRSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
  if (frame == nullptr) {
    engine::logWarning("ZRSprite: createWithSpriteFrame: the frame is null");
    return nullptr;
  }
  auto* sprite = new ZRSprite();
  return engine::autoreleaseIfInitialised(sprite, sprite->initWithSpriteFrame(frame));
}

ZRSprite* ZRSprite::createWithSpriteFrameName(const std::string& name) {
  auto* sprite = new ZRSprite();
  return engine::autoreleaseIfInitialised(sprite, sprite->initWithSpriteFrameName(name));
}

ZRSprite* ZRSprite::createWithSpriteFrame() {
  ZRSprite* sprite = create();
  // From here on loadSpriteTexture looks fileName_ up in the sprite-frame cache instead of loading
  // a picture file.
  if (sprite != nullptr) sprite->fromSpriteFrame_ = true;
  return sprite;
}

ZRSprite* ZRSprite::createWithTexture(engine::Texture2D* texture, const char* file) {
  auto* sprite = new ZRSprite();
  bool ok = sprite->initWithTexture(texture);
  if (ok && file != nullptr) sprite->fileName_ = file;
  return engine::autoreleaseIfInitialised(sprite, ok);
}

// ---------------------------------------------------------------- initialisers

bool ZRSprite::initWithFile(const std::string& file, bool premultipliedAlpha) {
  loaded_ = true;
  fileName_ = file;
  // Makes background loads still under way stale: a completion that captured generation 4 finds 5
  // here and leaves the new picture alone.
  ++pictureGeneration_;
  // Has to live until the base initialiser returns, because the decoding happens in that call.
  // With true it leaves the decoder's current setting as it is; it does not force
  // premultiplication on.
  ZRPremultiplyScope scope(premultipliedAlpha);
  return engine::Sprite::initWithFile(file);
}

bool ZRSprite::initWithFile(const std::string& file, const engine::Rect& rect,
                            bool premultipliedAlpha) {
  loaded_ = true;
  fileName_ = file;
  ++pictureGeneration_;
  ZRPremultiplyScope scope(premultipliedAlpha);
  return engine::Sprite::initWithFile(file, rect);
}

// Forwarding keeps the file name, loaded flag and generation up to date even when the sprite is
// initialised through the engine's virtual signature.
bool ZRSprite::initWithFile(const std::string& file) {
  return initWithFile(file, true);
}

bool ZRSprite::initWithFile(const std::string& file, const engine::Rect& rect) {
  return initWithFile(file, rect, true);
}

bool ZRSprite::initWithSpriteFrameName(const std::string& name) {
  // Stored before the lookup, so the name is remembered even when the frame is not in the cache
  // yet.
  fileName_ = name;
  engine::SpriteFrame* frame = engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
  if (frame == nullptr) return false;  // the cache named the frame
  return initWithSpriteFrame(frame);
}

bool ZRSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
  loaded_ = true;
  fromSpriteFrame_ = true;
  ++pictureGeneration_;
  return engine::Sprite::initWithSpriteFrame(frame);
}

void ZRSprite::loadLazySpriteTexture() {
  // A background load requested earlier must not replace the placeholder when it completes.
  ++pictureGeneration_;
  // The qualified call bypasses this class's overrides, which would record the placeholder as
  // fileName_ and mark the sprite loaded.
  if (!engine::Sprite::initWithFile(kPlaceholderFile)) {
    // Without the placeholder picture the sprite waits empty; it is still a lazy sprite.
    engine::logWarningOnce("placeholder", "ZRSprite: %s: %s", kPlaceholderFile,
                           "the placeholder picture cannot be loaded; lazy sprites stay empty");
    engine::Sprite::initWithTexture(nullptr, engine::Rect::zero(), false);
  }
  loaded_ = false;
}

// ---------------------------------------------------------------- loading

void ZRSprite::applyTextureKeepingLook(engine::Texture2D* texture) {
  // Everything to be kept is read before initWithTexture and put back after it; the program is
  // held by a RefPtr so that it survives being replaced in between.
  SpriteLook look(this);
  // A gray or shader sprite keeps its program, and a blend that game code set stays.
  engine::RefPtr<engine::GLProgramState> program(getGLProgramState());
  // When no blend function was set explicitly, whatever initWithTexture leaves for the new texture
  // stays.
  bool keepBlend = blendFuncSet_;
  engine::BlendFunc blend = blendFunc_;
  initWithTexture(texture, wholeTexture(texture), false);
  look.applyTo(this);
  setGLProgramState(program.get());
  if (keepBlend) setBlendFunc(blend);
}

void ZRSprite::asyncLoadCallback(engine::Texture2D* texture) {
  if (texture == nullptr) return;
  applyTextureKeepingLook(texture);
}

void ZRSprite::loadSpriteTexture(bool asynchronous) {
  // A background request that is still pending also counts as loaded, so asking twice does not
  // queue the picture twice.
  if (loaded_) return;
  const uint64_t generation = ++pictureGeneration_;
  // Frames come straight from the cache, so this path finishes within the call even when a
  // background load was asked for.
  if (fromSpriteFrame_) {
    SpriteLook look(this);
    engine::RefPtr<engine::GLProgramState> program(getGLProgramState());
    std::string name = fileName_;
    if (!initWithSpriteFrameName(name)) {
      // Cleared so that a later call tries the frame again.
      loaded_ = false;
      return;
    }
    look.applyTo(this);
    setGLProgramState(program.get());
    loaded_ = true;
    return;
  }
  // Set before the request goes out, so that a failing completion, which clears it, has the last
  // word.
  loaded_ = true;
  if (asynchronous) {
    // The completion finds the sprite through a weak handle (it may be gone), and applies
    // the picture only when it is still the one this sprite wants.
    std::string file = fileName_;
    engine::TextureCache::shared().addImageAsync(
        file,
        engine::weakly(this, [file, generation](ZRSprite* sprite, engine::Texture2D* texture) {
          // Loading a.png as generation 5 and then b.png as generation 6 makes the completion of
          // a.png return here. The name is compared as well because setSpriteFileName changes it
          // without a new generation.
          if (sprite->pictureGeneration_ != generation || sprite->fileName_ != file) return;
          if (texture == nullptr) {
            // Not loaded after all: a later loadSpriteTexture tries again.
            sprite->loaded_ = false;
            engine::logWarning("ZRSprite: %s: %s", file.c_str(),
                               "the picture could not be loaded in the background");
            return;
          }
          sprite->asyncLoadCallback(texture);
        }));
    return;
  }
  engine::Texture2D* texture = engine::TextureCache::shared().addImage(fileName_);
  if (texture == nullptr) {
    loaded_ = false;  // the cache named the file and the reason
    return;
  }
  // Both the immediate and the background path end in this virtual method, so a subclass that
  // overrides it sees every texture loaded from a file.
  asyncLoadCallback(texture);
}

void ZRSprite::loadSpriteTexture(const std::string& file, bool asynchronous,
                                 bool premultipliedAlpha) {
  fileName_ = file;
  // Gets past the early return in loadSpriteTexture(bool), so even an unchanged name is loaded
  // again.
  loaded_ = false;
  // The decoder's switch is put back when the scope ends, so it wraps only a load that finishes
  // inside this call; a background request leaves the switch untouched.
  if (!asynchronous && !premultipliedAlpha) {
    ZRPremultiplyScope scope(false);
    loadSpriteTexture(false);
    return;
  }
  loadSpriteTexture(asynchronous);
}

void ZRSprite::loadSpriteTextureAddSuffix(const char* suffix, const std::string& extra,
                                          bool asynchronous) {
  if (suffix == nullptr) return;
  // A suffix starting with '|' means that extra is a complete file name: with "|" and "b.png", a
  // sprite showing a.png loads b.png. Otherwise the new name is built from the current one.
  if (suffix[0] == '|') {
    loadSpriteTexture(extra, asynchronous, true);
    return;
  }
  if (fileName_.empty()) return;
  std::string name = ZRUtils::addFileSuffix(fileName_, suffix, extra);
  // An unchanged name is skipped, since the three-argument load would otherwise apply the same
  // picture again.
  if (name != fileName_) loadSpriteTexture(name, asynchronous, true);
}

void ZRSprite::loadSpriteTextureRemoveSuffix(const char* suffix, bool asynchronous) {
  if (suffix == nullptr) return;
  // A name that was replaced as a whole cannot be recovered by stripping a suffix, hence the
  // separately kept normal name.
  if (suffix[0] == '|') {
    // Back to the normal picture; without one there is nothing to go back to.
    if (getNormalFileName().empty()) return;
    loadSpriteTexture(getNormalFileName(), asynchronous, true);
    return;
  }
  if (fileName_.empty()) return;
  std::string name = ZRUtils::removeFileSuffix(fileName_, suffix);
  if (name != fileName_) loadSpriteTexture(name, asynchronous, true);
}

void ZRSprite::unloadSpriteTexture() {
  if (!loaded_) return;
  engine::Vec2 anchor = getAnchorPoint();
  engine::RefPtr<engine::GLProgramState> program(getGLProgramState());
  std::string file = fileName_;
  // Also calls off a pending background load: it passes the check above because it counts as
  // loaded, and the generation change in here makes its completion return without effect.
  loadLazySpriteTexture();
  fileName_ = file;
  setAnchorPoint(anchor);
  setGLProgramState(program.get());
}

// ---------------------------------------------------------------- geometry

engine::Size ZRSprite::getContentScaleSize() {
  // Only the sprite's own scale counts, not that of its ancestors: 100 by 50 at scale 0.5 gives 50
  // by 25.
  return getContentSize() * getScale();
}

engine::Rect ZRSprite::getContentRectInNode() {
  return {0.0f, 0.0f, getContentSize().width, getContentSize().height};
}

engine::Rect ZRSprite::getContentRectInWorld() {
  // Ancestors' transforms are included, and rotation widens the box: a 100 by 100 sprite turned by
  // 45 degrees gives about 141 by 141.
  return engine::transformRect(getContentRectInNode(), getNodeToWorldTransform());
}

// ---------------------------------------------------------------- framework

void ZRSprite::setEnabled(bool enabled, bool recursive) {
  ZRBase::setEnabled(enabled, recursive);
  const char* suffix = getDisabledSpriteSuffix();
  // Without a disabled suffix the picture stays the same in both states. With one, the swap is
  // synchronous, so the new picture is in place when the call returns.
  if (suffix == nullptr) return;
  if (enabled) {
    loadSpriteTextureRemoveSuffix(suffix, false);
  } else {
    loadSpriteTextureAddSuffix(suffix, getDisabledSpriteExtra(), false);
  }
}

ZRBase* ZRSprite::clone(bool copyTouch, bool copyPlainChildren) {
  // The RefPtr keeps the copy alive while it is built; create() has autoreleased it, so the
  // pointer returned stays valid until the pool drains and the caller must retain it to keep it
  // longer.
  engine::RefPtr<ZRSprite> copy = create();
  if (!copy) return nullptr;
  if (texture_) {
    // Shares the texture already in use instead of loading the file again.
    copy->initWithTexture(texture_.get(), rect_, rectRotated_);
    // Trimmed atlas frames keep their offset and untrimmed size.
    copy->unflippedOffsetPositionFromCenter_ = unflippedOffsetPositionFromCenter_;
    // The initialiser above was given only the cut-out rectangle. For a 40 by 30 cut-out of a 64
    // by 64 frame, this call restores the 64 by 64 content size.
    copy->setTextureRect(rect_, rectRotated_, contentSize_);
  } else {
    copy->setContentSize(contentSize_);
  }
  copy->setFlippedX(flippedX_);
  copy->setFlippedY(flippedY_);
  copy->fileName_ = fileName_;
  copy->fromSpriteFrame_ = fromSpriteFrame_;
  // Together with the copied name and frame flag, this lets the copy of an unloaded sprite load
  // its own picture later.
  copy->loaded_ = loaded_;
  copyProperties(this, copy.get(), copyTouch);
  copy->setOpacity(getOpacity());
  copy->setColor(getColor());
  copy->setBlendFunc(getBlendFunc());
  // Nodes under the protected node are not among the ordinary children, so they need a cloning
  // pass of their own.
  if (protectedNode_) {
    cloneSubNodes(protectedNode_.get(), copy->getProtectedNode(), copyTouch, copyPlainChildren);
  }
  cloneSubNodes(this, copy.get(), copyTouch, copyPlainChildren);
  return copy.get();
}

// ---------------------------------------------------------------- protected node

void ZRSprite::onEnter() {
  // Without this call the sprite would be drawn but its touch listeners would not be registered.
  doOnEnter();
  engine::Sprite::onEnter();
}

void ZRSprite::onExit() {
  // Pairs with doOnEnter; leaving it out would keep the listeners registered after the sprite has
  // left.
  doOnExit();
  engine::Sprite::onExit();
}

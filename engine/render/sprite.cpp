// Sprites: initialisation, the quad, colour and drawing.
#include "engine/render/sprite.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
// Keeps one textured quad in node space and hands it to the renderer on draw. The initialisers
// lead to the three-argument initWithTexture, which restores the defaults and then lays out the
// rectangle. Later changes of rectangle, frame or flip go through the three-argument
// setTextureRect, which sets the content size, derives the drawn offset and refreshes corners and
// colours. Blend and premultiplication are chosen from the texture whenever it is replaced.
// Drawing computes no geometry, so a change to any field the quad depends on must be followed by
// updateQuad or updateColor.
GLProgramState* defaultSpriteState() {
  return GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColorNoMVP);
}

// A null texture gives a zero rectangle, which draw skips.
Rect wholeTexture(const Texture2D* texture) {
  if (texture == nullptr) return Rect::zero();
  return {0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
          static_cast<float>(texture->getPixelsHigh())};
}
}  // namespace

Sprite* Sprite::create() {
  auto* sprite = new Sprite();
  return autoreleaseIfInitialised(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& filename) {
  auto* sprite = new Sprite();
  return autoreleaseIfInitialised(sprite, sprite->initWithFile(filename));
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  auto* sprite = new Sprite();
  return autoreleaseIfInitialised(sprite, sprite->initWithFile(filename, rect));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  auto* sprite = new Sprite();
  return autoreleaseIfInitialised(sprite, sprite->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  auto* sprite = new Sprite();
  return autoreleaseIfInitialised(sprite, sprite->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto* sprite = new Sprite();
  return autoreleaseIfInitialised(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  auto* sprite = new Sprite();
  return autoreleaseIfInitialised(sprite, sprite->initWithSpriteFrameName(name));
}

Sprite::~Sprite() = default;

// ---------------------------------------------------------------- initialisers

bool Sprite::init() {
  // No texture and a zero rectangle: the sprite is a valid node, but draw returns early until a
  // picture is set.
  return initWithTexture(nullptr, Rect::zero(), false);
}

bool Sprite::initWithFile(const std::string& filename) {
  if (filename.empty()) {
    logWarning("Sprite: initWithFile: the file name is empty");
    return false;
  }
  Texture2D* texture = TextureCache::shared().addImage(filename);
  if (texture == nullptr) return false;  // the cache named the file and the reason
  return initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
  if (filename.empty()) {
    logWarning("Sprite: initWithFile: the file name is empty");
    return false;
  }
  Texture2D* texture = TextureCache::shared().addImage(filename);
  if (texture == nullptr) return false;
  return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
  // Null is refused here, while the three-argument overload accepts it; that is how init() makes
  // an empty sprite.
  if (texture == nullptr) {
    logWarning("Sprite: initWithTexture: the texture is null");
    return false;
  }
  return initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
  if (texture == nullptr) {
    logWarning("Sprite: initWithTexture: the texture is null");
    return false;
  }
  return initWithTexture(texture, rect, false);
}

// Flips, program state, blend and offsets go back to their defaults before the layout, so values
// from an earlier initialisation cannot shift or mirror the new picture.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!Node::init()) return false;
  setAnchorPoint({0.5f, 0.5f});
  programState_ = defaultSpriteState();
  flippedX_ = flippedY_ = false;
  // Must be cleared before updateBlendFunc, which otherwise keeps the earlier custom blend.
  blendFuncSet_ = false;
  offsetPosition_ = {};
  unflippedOffsetPositionFromCenter_ = {};
  texture_ = texture;
  updateBlendFunc();
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr) {
    logWarning("Sprite: initWithSpriteFrame: the frame is null");
    return false;
  }
  // For a frame made from a file name this may be the moment its picture is loaded.
  Texture2D* texture = frame->getTexture();
  if (texture == nullptr) {
    logWarning("Sprite: initWithSpriteFrame: the frame's picture %s cannot be loaded",
               frame->getTextureFilename().c_str());
    return false;
  }
  // This first layout uses the trimmed rectangle as content size and no offset; setSpriteFrame
  // then lays it out again with the frame's own offset and untrimmed size.
  if (!initWithTexture(texture, frame->getRect(), frame->isRotated())) return false;
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(name);
  if (frame == nullptr) return false;  // logged by the cache
  return initWithSpriteFrame(frame);
}

// ---------------------------------------------------------------- picture

void Sprite::setTexture(Texture2D* texture) {
  if (texture_.get() == texture) return;
  texture_ = texture;
  updateBlendFunc();
  // The rectangle is unchanged, but texture coordinates are fractions of the texture's pixel size
  // and so depend on the new texture.
  updateQuad();
}

void Sprite::setTexture(const std::string& filename) {
  Texture2D* texture = filename.empty() ? nullptr : TextureCache::shared().addImage(filename);
  if (texture == nullptr && filename.empty())
    logWarning("Sprite: setTexture: the file name is empty");
  // A picture that cannot be loaded leaves an empty sprite, not a plain rectangle.
  setTexture(texture);
  // Runs even when the texture stayed the same, since the sprite may have been showing only a part
  // of it.
  setTextureRect(wholeTexture(texture));
}

void Sprite::setTextureRect(const Rect& rect) {
  setTextureRect(rect, false, rect.size);
}

// Places the trimmed rectangle inside the untrimmed content. With content 100x80, rectangle 60x40
// and frame offset (5, -3), the lower left corner lands at (5 + 20, -3 + 20) = (25, 17); flipped
// in x the offset becomes -5 and the corner (15, 17).
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  rectRotated_ = rotated;
  // The size goes first because the offset below is computed from contentSize_.
  setContentSize(untrimmedSize);
  rect_ = rect;
  Vec2 relative = unflippedOffsetPositionFromCenter_;
  if (flippedX_) relative.x = -relative.x;
  if (flippedY_) relative.y = -relative.y;
  offsetPosition_ = {relative.x + (contentSize_.width - rect_.size.width) / 2.0f,
                     relative.y + (contentSize_.height - rect_.size.height) / 2.0f};
  updateQuad();
  updateColor();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr) return;
  // Keeps the frame alive to the end: its rectangle and size are passed on by reference, and the
  // overridable setTextureRect might drop the last other reference to it.
  RefPtr<SpriteFrame> hold = frame;
  unflippedOffsetPositionFromCenter_ = frame->getOffset();
  Texture2D* texture = frame->getTexture();
  // Only blend and colour are refreshed here; the setTextureRect call below rebuilds the quad for
  // old and new textures alike.
  if (texture != texture_.get()) {
    texture_ = texture;
    updateBlendFunc();
  }
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(name);
  if (frame != nullptr) setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
  if (!texture_) return nullptr;
  // Uses the unflipped offset, so the frame describes the picture itself and showing it on another
  // sprite does not mirror the offset twice.
  return SpriteFrame::createWithTexture(texture_.get(), rect_, rectRotated_,
                                        unflippedOffsetPositionFromCenter_, contentSize_);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  // Compares texture and rectangle only, not rotation, offset or size. Asking a file-based frame
  // for its texture may load it.
  return frame != nullptr && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

// ---------------------------------------------------------------- look

void Sprite::setFlippedX(bool flipped) {
  if (flippedX_ == flipped) return;
  flippedX_ = flipped;
  // A flip needs the whole layout, not just swapped texture coordinates: a trimmed rectangle that
  // sits off centre moves to the mirrored side.
  setTextureRect(rect_, rectRotated_, contentSize_);
}

void Sprite::setFlippedY(bool flipped) {
  if (flippedY_ == flipped) return;
  flippedY_ = flipped;
  setTextureRect(rect_, rectRotated_, contentSize_);
}

void Sprite::setBlendFunc(const BlendFunc& blendFunc) {
  blendFunc_ = blendFunc;
  // From now on updateBlendFunc leaves the blend alone, through texture changes too, until the
  // sprite is initialised again.
  blendFuncSet_ = true;
}

void Sprite::setOpacityModifyRGB(bool modify) {
  if (opacityModifyRGB_ == modify) return;
  opacityModifyRGB_ = modify;
  updateColor();
}

void Sprite::updateBlendFunc() {
  // Having no texture counts as premultiplied. The opacity flag follows the texture even when a
  // custom blend is kept, and it replaces a value given to setOpacityModifyRGB earlier. The
  // colours come last because they depend on that flag.
  bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
  opacityModifyRGB_ = premultiplied;
  if (!blendFuncSet_)
    blendFunc_ =
        premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
  updateColor();
}

void Sprite::setGLProgram(GLProgram* program) {
  programState_ =
      program != nullptr ? GLProgramState::getOrCreateWithGLProgram(program) : defaultSpriteState();
}

GLProgram* Sprite::getGLProgram() const {
  return programState_ ? programState_->getGLProgram() : nullptr;
}

void Sprite::setGLProgramState(GLProgramState* state) {
  programState_ = state != nullptr ? state : defaultSpriteState();
}

GLProgramState* Sprite::getGLProgramState() const {
  return programState_.get();
}

void Sprite::updateColor() {
  Color4B c = vertexColor({}, displayedColor_, displayedOpacity_, opacityModifyRGB_);
  quad_.tl.color = quad_.bl.color = quad_.tr.color = quad_.br.color = c;
}

void Sprite::updateQuad() {
  float x1 = offsetPosition_.x, y1 = offsetPosition_.y;
  float x2 = x1 + rect_.size.width, y2 = y1 + rect_.size.height;
  quad_.bl.position = {x1, y1, 0.0f};
  quad_.br.position = {x2, y1, 0.0f};
  quad_.tl.position = {x1, y2, 0.0f};
  quad_.tr.position = {x2, y2, 0.0f};

  // Also keeps a texture without pixels from causing a division by zero below.
  if (!texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0) {
    // The plain white texture: any coordinates show white.
    quad_.bl.texCoord = {0.0f, 1.0f};
    quad_.br.texCoord = {1.0f, 1.0f};
    quad_.tl.texCoord = {0.0f, 0.0f};
    quad_.tr.texCoord = {1.0f, 0.0f};
    return;
  }
  auto w = static_cast<float>(texture_->getPixelsWide());
  auto h = static_cast<float>(texture_->getPixelsHigh());
  if (rectRotated_) {
    // Packed turned 90 degrees clockwise: the sheet holds it rect.h wide, rect.w high.
    float left = rect_.origin.x / w, right = (rect_.origin.x + rect_.size.height) / w;
    float top = rect_.origin.y / h, bottom = (rect_.origin.y + rect_.size.width) / h;
    // In the turned picture x runs down the sheet and y runs to the right, so a horizontal flip
    // swaps top and bottom and a vertical one left and right.
    if (flippedX_) std::swap(top, bottom);
    if (flippedY_) std::swap(left, right);
    // Example: a 60x40 rectangle at (10, 20) in a 200x100 sheet covers 40 by 60 pixels there, so
    // left is 0.05, right 0.25, top 0.2 and bottom 0.8. The picture's lower left corner reads
    // (0.05, 0.2) and its lower right (0.05, 0.8).
    quad_.bl.texCoord = {left, top};
    quad_.br.texCoord = {left, bottom};
    quad_.tl.texCoord = {right, top};
    quad_.tr.texCoord = {right, bottom};
  } else {
    float left = rect_.origin.x / w, right = (rect_.origin.x + rect_.size.width) / w;
    float top = rect_.origin.y / h, bottom = (rect_.origin.y + rect_.size.height) / h;
    if (flippedX_) std::swap(left, right);
    if (flippedY_) std::swap(top, bottom);
    // Node y grows upwards while the picture's rows count downwards from the top, so the lower
    // corners take the larger coordinate.
    quad_.bl.texCoord = {left, bottom};
    quad_.br.texCoord = {right, bottom};
    quad_.tl.texCoord = {left, top};
    quad_.tr.texCoord = {right, top};
  }
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // Only an empty rectangle stops the drawing; a missing texture with a real rectangle is still
  // queued and shows plain colour.
  if (renderer == nullptr || rect_.size.width <= 0.0f || rect_.size.height <= 0.0f) return;
  Material material{texture_.get(), programState_.get(), blendFunc_};
  renderer->addQuads(globalZOrder_, material, &quad_, 1, transform);
}

}  // namespace engine

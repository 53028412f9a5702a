// Nine-slice geometry and drawing.
#include "engine/render/scale9_sprite.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

// Draws a picture cut into a three-by-three grid, so corner slices keep their size while edges and
// centre stretch to the node's size. Each init variant ends in initWithTexture, which stores the
// texture, its sheet rectangle and the insets, then calls updateGeometry. That fills a fixed array
// of vertices and indices in node space, and draw hands them to the renderer unchanged. Setters
// that affect shape or texture coordinates must therefore rebuild the geometry, while colour
// changes only rewrite the vertex colours through updateColor.
Scale9Sprite* Scale9Sprite::create() {
  auto* s = new Scale9Sprite();
  return autoreleaseIfInitialised(s, s->init());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
  auto* s = new Scale9Sprite();
  return autoreleaseIfInitialised(s, s->initWithFile(file));
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect,
                                   const Rect& capInsets) {
  auto* s = new Scale9Sprite();
  return autoreleaseIfInitialised(s, s->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
  auto* s = new Scale9Sprite();
  return autoreleaseIfInitialised(s, s->initWithFile(capInsets, file));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  auto* s = new Scale9Sprite();
  return autoreleaseIfInitialised(s, s->initWithSpriteFrame(frame, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets) {
  auto* s = new Scale9Sprite();
  return autoreleaseIfInitialised(s, s->initWithSpriteFrameName(name, capInsets));
}

// Succeeds without a picture: the original size is zero, so no vertices are built and draw returns
// early until setSpriteFrame supplies a texture.
bool Scale9Sprite::init() {
  return initWithTexture(nullptr, Rect::zero(), false, Rect::zero());
}

bool Scale9Sprite::initWithFile(const std::string& file) {
  return initWithFile(file, Rect::zero(), Rect::zero());
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
  return initWithFile(file, Rect::zero(), capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
  if (file.empty()) {
    logWarning("Scale9Sprite: initWithFile: the file name is empty");
    return false;
  }
  Texture2D* texture = TextureCache::shared().addImage(file);
  if (texture == nullptr) return false;  // the cache named the file and the reason
  Rect r = rect;
  // A rectangle without area in either direction selects the whole picture, which is how the
  // overloads that pass Rect::zero() ask for it.
  if (r.size.width <= 0.0f || r.size.height <= 0.0f)
    r = {0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
         static_cast<float>(texture->getPixelsHigh())};
  return initWithTexture(texture, r, false, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (frame == nullptr || frame->getTexture() == nullptr) {
    logWarning("Scale9Sprite: initWithSpriteFrame: no frame or no picture");
    return false;
  }
  return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
  SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(name);
  if (frame == nullptr) return false;  // logged by the cache
  return initWithSpriteFrame(frame, capInsets);
}

// The rectangle's size is that of the upright picture even when `rotated` is true;
// textureCoordinate swaps the axes for the sheet. The texture must be stored before
// updateBlendFunc, which reads it, and the blend state must be settled before updateGeometry
// colours the vertices.
bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                   const Rect& capInsets) {
  if (!Node::init()) return false;
  setAnchorPoint({0.5f, 0.5f});
  texture_ = texture;
  rect_ = texture != nullptr ? rect : Rect::zero();
  rotated_ = rotated;
  originalSize_ = rect_.size;
  capInsets_ = capInsets;
  preferredSizeSet_ = false;
  updateBlendFunc();
  // Calls the base version because this class's override would set preferredSizeSet_ and pin the
  // picture's own size as if the caller had chosen it.
  Node::setContentSize(originalSize_);
  updateGeometry();
  return true;
}

// A size set through setContentSize survives the change of picture; otherwise the node takes the
// new picture's size. A null frame, or one without a texture, leaves the current picture in place.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (frame == nullptr || frame->getTexture() == nullptr) return;
  Size keep = contentSize_;
  bool hadSize = preferredSizeSet_;
  Texture2D* texture = frame->getTexture();
  texture_ = texture;
  rect_ = frame->getRect();
  rotated_ = frame->isRotated();
  originalSize_ = rect_.size;
  capInsets_ = capInsets;
  updateBlendFunc();
  Node::setContentSize(hadSize ? keep : originalSize_);
  updateGeometry();
}

void Scale9Sprite::updateBlendFunc() {
  // No texture counts as premultiplied. The opacity flag is overwritten at each picture change,
  // even after setOpacityModifyRGB, whereas a blend function given to setBlendFunc is kept.
  bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
  opacityModifyRGB_ = premultiplied;
  if (!blendFuncSet_)
    blendFunc_ =
        premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
}

// ---------------------------------------------------------------- insets and size

namespace {
// The centre slice actually used: zero insets mean the middle third; insets
// reaching past the picture are clamped to it.
Rect effectiveInsets(const Rect& insets, const Size& original) {
  // A 30 by 30 picture with zero insets gets the centre {10, 10, 10, 10}. A centre with no size
  // but a non-zero origin is not treated as unset: {10, 10, 0, 0} keeps caps of 10 at the left and
  // top and 20 at the right and bottom.
  if (insets.size.width <= 0.0f && insets.size.height <= 0.0f && insets.origin.x == 0.0f &&
      insets.origin.y == 0.0f)
    return {original.width / 3.0f, original.height / 3.0f, original.width / 3.0f,
            original.height / 3.0f};
  float x = std::clamp(insets.origin.x, 0.0f, original.width);
  float y = std::clamp(insets.origin.y, 0.0f, original.height);
  // The origin is clamped first so that the upper limit here cannot be negative. For a picture 30
  // wide, x 20 and width 50 become x 20 and width 10, leaving no right cap.
  float w = std::clamp(insets.size.width, 0.0f, original.width - x);
  float h = std::clamp(insets.size.height, 0.0f, original.height - y);
  return {x, y, w, h};
}
}  // namespace

float Scale9Sprite::getInsetLeft() const {
  return effectiveInsets(capInsets_, originalSize_).origin.x;
}
float Scale9Sprite::getInsetTop() const {
  return effectiveInsets(capInsets_, originalSize_).origin.y;
}
float Scale9Sprite::getInsetRight() const {
  Rect r = effectiveInsets(capInsets_, originalSize_);
  return originalSize_.width - r.getMaxX();
}
float Scale9Sprite::getInsetBottom() const {
  Rect r = effectiveInsets(capInsets_, originalSize_);
  return originalSize_.height - r.getMaxY();
}

// Moves one edge of the centre and keeps the opposite cap, so the centre's width absorbs the
// change. With thirds of a 30-wide picture, a left inset of 5 gives a centre from 5 to 20. If the
// caps overlap, the new left wins: 25 makes the width -5, clamped to 0, and the right cap drops to
// 5.
void Scale9Sprite::setInsetLeft(float left) {
  Rect r = effectiveInsets(capInsets_, originalSize_);
  setCapInsets({left, r.origin.y, originalSize_.width - left - getInsetRight(), r.size.height});
}
void Scale9Sprite::setInsetTop(float top) {
  Rect r = effectiveInsets(capInsets_, originalSize_);
  setCapInsets({r.origin.x, top, r.size.width, originalSize_.height - top - getInsetBottom()});
}
// Here the left cap stays fixed, and a right inset too large for the remaining width is cut to
// fit: with a left cap of 10 in a 30-wide picture, 25 ends up as 20.
void Scale9Sprite::setInsetRight(float right) {
  Rect r = effectiveInsets(capInsets_, originalSize_);
  setCapInsets({r.origin.x, r.origin.y, originalSize_.width - r.origin.x - right, r.size.height});
}
void Scale9Sprite::setInsetBottom(float bottom) {
  Rect r = effectiveInsets(capInsets_, originalSize_);
  setCapInsets({r.origin.x, r.origin.y, r.size.width, originalSize_.height - r.origin.y - bottom});
}

// Stores the values unclamped; effectiveInsets limits them at each use, so they adapt when a
// picture of another size is set.
void Scale9Sprite::setCapInsets(const Rect& capInsets) {
  capInsets_ = capInsets;
  updateGeometry();
}

void Scale9Sprite::setPreferredSize(const Size& size) {
  setContentSize(size);
}

void Scale9Sprite::setContentSize(const Size& size) {
  // Negative sizes become zero, which yields no geometry and so draws nothing.
  Size s{std::max(0.0f, size.width), std::max(0.0f, size.height)};
  // Tells setSpriteFrame to keep this size when the picture changes.
  preferredSizeSet_ = true;
  Node::setContentSize(s);
  updateGeometry();
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
  scale9Enabled_ = enabled;
  updateGeometry();
}

// ---------------------------------------------------------------- look

void Scale9Sprite::setState(State state) {
  // No rebuild is needed, since draw picks the program from the state each time.
  state_ = state;
}

void Scale9Sprite::setFlippedX(bool flipped) {
  // Vertex positions stay the same; the rebuild mirrors only the texture coordinates.
  flippedX_ = flipped;
  updateGeometry();
}

void Scale9Sprite::setFlippedY(bool flipped) {
  flippedY_ = flipped;
  updateGeometry();
}

void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc) {
  blendFunc_ = blendFunc;
  // From now on updateBlendFunc leaves the blend function alone when the texture changes.
  blendFuncSet_ = true;
}

void Scale9Sprite::setOpacityModifyRGB(bool modify) {
  opacityModifyRGB_ = modify;
  updateColor();
}

// Works on the vertices currently counted, so updateGeometry must set vertexCount_ before calling
// it.
void Scale9Sprite::updateColor() {
  Color4B c = vertexColor({}, displayedColor_, displayedOpacity_, opacityModifyRGB_);
  for (size_t i = 0; i < vertexCount_; ++i)
    vertices_[i].color = c;
}

// Takes a point in pixels of the upright picture, measured from its top left with y running down,
// and returns its normalised position in the whole texture.
Vec2 Scale9Sprite::textureCoordinate(float x, float y) const {
  if (!texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0)
    return {0.5f, 0.5f};
  // Flips are applied in picture space, before the rotation, so a packed-rotated frame still
  // mirrors along its visible axes.
  if (flippedX_) x = originalSize_.width - x;
  if (flippedY_) y = originalSize_.height - y;
  auto w = static_cast<float>(texture_->getPixelsWide());
  auto h = static_cast<float>(texture_->getPixelsHigh());
  // For a 40 by 20 picture at (100, 50) in a 200 by 200 sheet, the top left corner (0, 0) lies at
  // sheet (120, 50), giving (0.6, 0.25), and the bottom right (40, 20) at (100, 90), giving (0.5,
  // 0.45).
  if (rotated_) {
    // Packed turned 90 degrees clockwise: picture (x, y) is at sheet (H - y, x).
    return {(rect_.origin.x + originalSize_.height - y) / w, (rect_.origin.y + x) / h};
  }
  return {(rect_.origin.x + x) / w, (rect_.origin.y + y) / h};
}

void Scale9Sprite::updateGeometry() {
  const Size& size = contentSize_;
  if (originalSize_.width <= 0.0f || originalSize_.height <= 0.0f || size.width <= 0.0f ||
      size.height <= 0.0f) {
    vertexCount_ = indexCount_ = 0;
    return;
  }
  if (!scale9Enabled_) {
    // The whole picture stretched to the size.
    const float xs[2] = {0.0f, size.width};
    const float ys[2] = {0.0f, size.height};
    const float px[2] = {0.0f, originalSize_.width};
    const float py[2] = {originalSize_.height, 0.0f};  // picture y runs down
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        vertices_[j * 2 + i] = {{xs[i], ys[j], 0.0f}, {}, textureCoordinate(px[i], py[j])};
    // Vertices run bottom left, bottom right, top left, top right, so these are the triangles
    // tl-bl-tr and tr-bl-br.
    const uint16_t quad[6] = {2, 0, 3, 3, 0, 1};
    std::copy(std::begin(quad), std::end(quad), indices_);
    vertexCount_ = 4;
    indexCount_ = 6;
    updateColor();
    return;
  }
  Rect insets = effectiveInsets(capInsets_, originalSize_);
  float left = insets.origin.x, right = originalSize_.width - insets.getMaxX();
  float top = insets.origin.y, bottom = originalSize_.height - insets.getMaxY();
  // Caps shrink together when the size is smaller than they are.
  float kx = left + right > size.width ? size.width / (left + right) : 1.0f;
  // The axes shrink independently. With thirds of a 30-pixel picture and a node 15 wide, the caps
  // need 20, so kx is 0.75: each cap becomes 7.5 wide and the centre column collapses to zero
  // width.
  float ky = top + bottom > size.height ? size.height / (top + bottom) : 1.0f;
  // With caps of 10 and a node 100 wide the columns fall at 0, 10, 90 and 100, while the matching
  // picture columns of a 30-wide picture are 0, 10, 20 and 30.
  const float xs[4] = {0.0f, left * kx, size.width - right * kx, size.width};
  const float ys[4] = {0.0f, bottom * ky, size.height - top * ky, size.height};
  // Uses the unscaled caps, so a shrunken cap shows its whole slice squeezed rather than cropped.
  const float px[4] = {0.0f, left, originalSize_.width - right, originalSize_.width};
  // Picture rows from the top: the bottom edge of the node is the picture's last row.
  const float py[4] = {originalSize_.height, originalSize_.height - bottom, top, 0.0f};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      vertices_[j * 4 + i] = {{xs[i], ys[j], 0.0f}, {}, textureCoordinate(px[i], py[j])};
  size_t n = 0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // The grid has four vertices per row, counted from the bottom left, so the vertex above is
      // four further on. The centre cell (1, 1) uses 5, 6, 9 and 10.
      auto bl = static_cast<uint16_t>(j * 4 + i);
      auto br = static_cast<uint16_t>(bl + 1);
      auto tl = static_cast<uint16_t>(bl + 4);
      auto tr = static_cast<uint16_t>(bl + 5);
      const uint16_t quad[6] = {tl, bl, tr, tr, bl, br};
      std::copy(std::begin(quad), std::end(quad), indices_ + n);
      n += 6;
    }
  }
  // Sixteen shared vertices serve nine quads, and n has reached 54; the index array must hold that
  // many.
  vertexCount_ = 16;
  indexCount_ = n;
  updateColor();
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (renderer == nullptr || vertexCount_ == 0 || !texture_) return;
  // A null state selects the renderer's default textured-colour program; both programs take
  // world-space vertices, because the renderer applies the transform when queueing.
  GLProgramState* state =
      state_ == State::Gray
          ? GLProgramState::getOrCreateWithGLProgramName(GLProgram::kGrayScaleNoMVP)
          : nullptr;
  Material material{texture_.get(), state, blendFunc_};
  // The renderer copies the vertices during this call, so rebuilding the geometry later does not
  // disturb what is already queued.
  renderer->addTriangles(globalZOrder_, material, {vertices_, vertexCount_, indices_, indexCount_},
                         transform);
}

}  // namespace engine

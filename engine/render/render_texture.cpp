// Render textures: the framebuffer, the queued begin / clear / end and read-back.
#include "engine/render/render_texture.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"

namespace engine {

// Draws nodes into a texture by queueing work instead of calling GL at once. begin() opens a
// renderer group and queues a command that switches to the framebuffer, clears and visits add to
// that group, and end() queues the switch back and closes it. The framebuffer is made lazily, by
// the first command or read that needs it, so a node can be created before GL is ready. Reading
// back first flushes the queue, then reads the pixels. With auto-draw, visit() runs the whole
// begin, clear, children, end cycle before showing the sprite.
RenderTexture* RenderTexture::create(int width, int height) {
  return create(width, height, PixelFormat::RGBA8888, true);
}

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, bool depthStencil) {
  auto* rt = new RenderTexture();
  return autoreleaseIfInitialised(rt,
                                  rt->initWithWidthAndHeight(width, height, format, depthStencil));
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format,
                                           bool depthStencil) {
  // Checked before the pixel buffer is sized, so the multiplication below works on positive,
  // bounded numbers.
  if (width <= 0 || height <= 0 || width > Image::kMaxDimension || height > Image::kMaxDimension) {
    logWarning("RenderTexture: size %dx%d refused", width, height);
    return false;
  }
  if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888) {
    logWarning("RenderTexture: only RGBA8888 and RGB888 can be drawn into");
    return false;
  }
  if (!Node::init()) return false;
  pixelsWide_ = width;
  pixelsHigh_ = height;
  format_ = format;
  hasDepthStencil_ = depthStencil;
  // Transparent pixels; uploaded when GL is ready.
  std::vector<uint8_t> zeros(static_cast<size_t>(width) * static_cast<size_t>(height) *
                             bytesPerPixel(format));
  // The first content is all zero bytes: 100 x 50 in RGBA8888 is 20000 of them.
  texture_ = Texture2D::create();
  if (!texture_->initWithData(zeros.data(), zeros.size(), format, width, height, true))
    return false;
  texture_->setAntiAliasTexParameters();
  sprite_ = Sprite::createWithTexture(texture_.get());
  if (!sprite_) return false;
  // Framebuffer rows run bottom-up, pictures top-down.
  sprite_->setFlippedY(true);
  // Drawing into the texture leaves colours already multiplied by alpha; plain alpha blending
  // would multiply them a second time.
  sprite_->setBlendFunc(BlendFunc::alphaPremultiplied());
  setContentSize({static_cast<float>(width), static_cast<float>(height)});
  setAnchorPoint({0.5f, 0.5f});
  sprite_->setPosition(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f);
  return true;
}

// The names are deleted only while GL is ready, as GL calls need a context. Queued commands hold
// references to this node, so it cannot go away before they have run or been dropped.
RenderTexture::~RenderTexture() {
  if (Renderer::isGLReady()) {
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (depthStencilBuffer_ != 0) glDeleteRenderbuffers(1, &depthStencilBuffer_);
  }
}

// Creates what is missing and attaches the texture's present GL name. Calls after that return
// early until the name changes, so it is cheap to call before each use.
bool RenderTexture::ensureFramebuffer() {
  if (!Renderer::isGLReady()) return false;
  uint32_t name = texture_->getName();
  if (framebuffer_ != 0 && attachedTexture_ == name) return true;
  // The caller may be in the middle of drawing, so the binding found here is put back before
  // returning.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
  // The depth-stencil buffer is made once and stays attached; only the colour attachment follows a
  // new texture name. One packed buffer serves both attachment points.
  if (hasDepthStencil_ && depthStencilBuffer_ == 0) {
    glGenRenderbuffers(1, &depthStencilBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, pixelsWide_, pixelsHigh_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencilBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencilBuffer_);
  }
  attachedTexture_ = name;
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    logWarningOnce("render-texture-incomplete",
                   "RenderTexture %dx%d: the framebuffer is incomplete (0x%x)", pixelsWide_,
                   pixelsHigh_, status);
    return false;
  }
  return true;
}

void RenderTexture::zr_renderTextureChanged() {
  // Forgetting the name makes the early return in ensureFramebuffer() fail, so the texture is
  // attached again.
  attachedTexture_ = 0;
  ensureFramebuffer();
}

void RenderTexture::begin() {
  Renderer& renderer = Renderer::shared();
  if (isDrawing_) {
    logWarning("RenderTexture: begin while already drawing is ignored");
    return;
  }
  // Set now, while queueing; the actual switch of framebuffer happens later, when the renderer
  // runs the command.
  isDrawing_ = true;
  // The group keeps this drawing together at its place in the outer queue. Inside it, the start
  // and end commands carry this node's global Z, and stable sorting keeps commands of equal Z
  // between them in order.
  renderer.pushGroup(globalZOrder_);
  // The captured reference keeps the node alive until the command has run.
  RefPtr<RenderTexture> self = this;
  renderer.addCustomCommand(globalZOrder_, [self](Renderer& r) {
    if (!self->ensureFramebuffer()) return;
    auto w = static_cast<float>(self->pixelsWide_), h = static_cast<float>(self->pixelsHigh_);
    // One unit is one pixel with the origin at the lower left, so a node at (0, 0) lands in the
    // texture's corner.
    r.pushRenderTarget(self->framebuffer_, self->pixelsWide_, self->pixelsHigh_,
                       Mat4::orthographic(0.0f, w, 0.0f, h, -1024.0f, 1024.0f));
  });
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  queueClear(kClearColor, {r, g, b, a}, 1.0f, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
  begin();
  queueClear(kClearColor | kClearDepth | kClearStencil, {r, g, b, a}, depth, stencil);
}

void RenderTexture::queueClear(uint32_t flags, const Color4F& color, float depth, int stencil) {
  RefPtr<RenderTexture> self = this;
  Renderer::shared().addCustomCommand(
      globalZOrder_, [self, flags, color, depth, stencil](Renderer& r) {
        // When begin's command could not switch to the framebuffer, the clear is skipped;
        // otherwise it would wipe whatever target is current.
        if (r.getCurrentFramebuffer() != self->framebuffer_ || self->framebuffer_ == 0) return;
        // glClear obeys the write masks, so they are opened first.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(color.r, color.g, color.b, color.a);
        glClearDepthf(depth);
        glClearStencil(stencil);
        glClear(flags & (kClearColor | kClearDepth | kClearStencil));
      });
}

void RenderTexture::end() {
  if (!isDrawing_) {
    logWarning("RenderTexture: end without begin is ignored");
    return;
  }
  isDrawing_ = false;
  RefPtr<RenderTexture> self = this;
  Renderer& renderer = Renderer::shared();
  renderer.addCustomCommand(globalZOrder_, [self](Renderer& r) {
    // Pops only what begin's command pushed: after a failed start the current framebuffer is
    // another one and must stay.
    if (r.getCurrentFramebuffer() == self->framebuffer_ && self->framebuffer_ != 0)
      r.popRenderTarget();
  });
  renderer.popGroup();
}

void RenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

void RenderTexture::clearDepth(float depth) {
  // The colour handed on has no effect here, since only the depth bit is cleared.
  begin();
  queueClear(kClearDepth, clearColor_, depth, 0);
  end();
}

void RenderTexture::clearStencil(int stencil) {
  begin();
  queueClear(kClearStencil, clearColor_, 1.0f, stencil);
  end();
}

void RenderTexture::visitNode(Node* node, const Mat4& parentTransform) {
  if (node == nullptr) return;
  if (!isDrawing_)
    logWarningOnce("render-texture-visit", "RenderTexture: visitNode outside begin/end");
  // Dirty flags: the node's cached transform may be from another parent space.
  node->visit(&Renderer::shared(), parentTransform, kVisitTransformDirty);
}

// The picture is returned as read when `flipImage` is true; false turns it over, giving the bottom
// row first.
RefPtr<Image> RenderTexture::newImage(bool flipImage) {
  RefPtr<Image> image = Image::create();
  if (!readImage(image.get())) return nullptr;
  if (!flipImage) image->flipVertically();
  return image;
}

bool RenderTexture::readImage(Image* image) {
  if (image == nullptr || !Renderer::isGLReady()) return false;
  Renderer& renderer = Renderer::shared();
  // render() does nothing while a group is open, so in that case the texture is read as it stands.
  if (renderer.getGroupDepth() == 0) {
    renderer.render();  // what was queued for the texture is drawn before it is read
  } else {
    logWarningOnce("render-texture-read-in-group",
                   "RenderTexture: read while drawing is queued; the picture may be older");
  }
  if (!ensureFramebuffer()) return false;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  RefPtr<Image> read = readFramebufferPixels(0, 0, pixelsWide_, pixelsHigh_);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!read) return false;
  ImageData data = read->imageData();
  // The pixels read are raw bytes; whether they carry multiplied alpha is known only from the
  // texture.
  data.premultiplied = texture_->hasPremultipliedAlpha();
  return image->initWithDecodedData(std::move(data));
}

bool RenderTexture::saveToFile(const std::string& path, bool isRGB) {
  RefPtr<Image> image = newImage(true);
  if (!image) {
    logWarning("RenderTexture: save %s: the picture cannot be read", path.c_str());
    return false;
  }
  return image->saveToFile(path, isRGB);
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!visible_) return;
  uint32_t flags = processParentFlags(parentTransform, parentFlags);
  if (renderer != nullptr && autoDraw_) {
    begin();
    if (clearFlags_ != 0) queueClear(clearFlags_, clearColor_, 1.0f, 0);
    sortAllChildren();
    // Children start from identity, not from this node's transform: their positions count from the
    // texture's lower-left corner. The dirty flag makes them recompute for that space.
    for (const auto& child : children_)
      child->visit(renderer, Mat4::identity(), flags | kVisitTransformDirty);
    end();
  }
  if (sprite_->getGlobalZOrder() != globalZOrder_) sprite_->setGlobalZOrder(globalZOrder_);
  // Queued after the group has closed, so at equal Z the sprite shows the picture drawn in this
  // same frame.
  sprite_->visit(renderer, modelViewTransform_, flags);
  draw(renderer, modelViewTransform_, flags);
}

}  // namespace engine

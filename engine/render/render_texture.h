// RenderTexture: a node whose picture is drawn by the game: begin(), visit
// nodes (or clear), end(). What is queued between begin and end draws into its
// framebuffer (RGBA 8 bits, depth 24, stencil 8) at its place in the queue;
// Renderer::render() flushes it at once. The picture shows through a sprite
// centred in the node (content size = texture size, anchor at the centre).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/color.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/render/pixel_format.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class RenderTexture : public Node {
 public:
  /// Clear flags for auto-draw (GL's buffer bits).
  static constexpr uint32_t kClearColor = 0x4000;
  static constexpr uint32_t kClearDepth = 0x0100;
  static constexpr uint32_t kClearStencil = 0x0400;

  /// `width` x `height` design points (one point is one pixel), RGBA8888 with a
  /// depth-24 / stencil-8 buffer. Null (logged) for a size out of range.
  static RenderTexture* create(int width, int height);
  /// `format`: RGBA8888 or RGB888.
  static RenderTexture* create(int width, int height, PixelFormat format, bool depthStencil = true);

  // drawing into it

  /// Starts drawing into the texture: what is queued until end() lands in it.
  virtual void begin();
  /// begin() and clear to a colour (components 0-1).
  virtual void beginWithClear(float r, float g, float b, float a);
  /// begin() and clear colour, depth and stencil.
  virtual void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
  /// Ends drawing into the texture.
  virtual void end();
  /// Clears the colour now (a begin, clear and end of its own).
  void clear(float r, float g, float b, float a);
  void clearDepth(float depth);
  void clearStencil(int stencil);
  /// Visits a node into the texture between begin and end: `parentTransform` is
  /// the texture's space (identity puts the node's parent origin at its lower-left).
  void visitNode(Node* node, const Mat4& parentTransform = Mat4::identity());

  // the picture

  Sprite* getSprite() const { return sprite_.get(); }
  Texture2D* getTexture() const { return texture_.get(); }
  /// Pixel size of the texture.
  int getPixelsWide() const { return pixelsWide_; }
  int getPixelsHigh() const { return pixelsHigh_; }
  /// Draws what is queued, then reads the pixels: upright (top row first) unless
  /// `flipImage` is false. Null when GL is not ready.
  RefPtr<Image> newImage(bool flipImage = true);
  /// The same into an existing image (resized to the texture); false when GL is not ready.
  bool readImage(Image* image);
  /// newImage() written as PNG or JPEG by the extension; `isRGB` drops alpha.
  bool saveToFile(const std::string& path, bool isRGB = false);
  /// Attaches the framebuffer to the texture's current GL object again (after
  /// Texture2D::zr_replaceTextureFromImage gave the texture a new one).
  void zr_renderTextureChanged();

  // auto-draw: the children are drawn into the texture at every visit

  void setAutoDraw(bool autoDraw) { autoDraw_ = autoDraw; }
  bool isAutoDraw() const { return autoDraw_; }
  /// What auto-draw clears first (kClearColor | kClearDepth | kClearStencil; 0 keeps the picture).
  void setClearFlags(uint32_t flags) { clearFlags_ = flags; }
  uint32_t getClearFlags() const { return clearFlags_; }
  void setClearColor(const Color4F& color) { clearColor_ = color; }
  const Color4F& getClearColor() const { return clearColor_; }

  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

 protected:
  RenderTexture() = default;
  ~RenderTexture() override;
  virtual bool initWithWidthAndHeight(int width, int height, PixelFormat format, bool depthStencil);
  /// Makes the framebuffer when GL is ready; false when it cannot.
  bool ensureFramebuffer();
  void queueClear(uint32_t flags, const Color4F& color, float depth, int stencil);

  RefPtr<Texture2D> texture_;
  RefPtr<Sprite> sprite_;
  int pixelsWide_ = 0;
  int pixelsHigh_ = 0;
  PixelFormat format_ = PixelFormat::RGBA8888;
  bool hasDepthStencil_ = true;
  uint32_t framebuffer_ = 0;
  uint32_t depthStencilBuffer_ = 0;
  uint32_t attachedTexture_ = 0;
  bool isDrawing_ = false;
  bool autoDraw_ = false;
  uint32_t clearFlags_ = 0;
  Color4F clearColor_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine

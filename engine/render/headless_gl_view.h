// HeadlessGLView: a view with a real GL context and no window: EGL on Mesa's
// surfaceless platform, drawing into a framebuffer object of the frame size
// (RGBA 8 bits, depth 24, stencil 8). Tests, screenshots and the headless player
// use it; its pixels are read back with readPixels.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/platform/view.h"
#include "engine/render/image.h"

namespace engine {

class HeadlessGLView : public View {
 public:
  /// A view of `frameSize` pixels with its framebuffer; null (logged) when EGL
  /// surfaceless cannot be set up. The EGL context is shared by every such view of
  /// the process and lives as long as it.
  static HeadlessGLView* create(const std::string& name, Size frameSize);
  /// Whether EGL surfaceless can give a GL ES 2 context here (tried once).
  static bool isAvailable();
  /// Why it is not available ("" when it is).
  static std::string unavailableReason();

  void setFrameSize(Size pixels) override;
  bool isOpenGLReady() const override { return framebuffer_ != 0; }
  /// Makes the shared context current and binds this view's framebuffer.
  void makeCurrent() override;
  /// Finishes the frame's drawing (there is nothing to present).
  void swapBuffers() override;
  void end() override;

  /// The framebuffer object the frame is drawn into.
  uint32_t getFramebuffer() const { return framebuffer_; }
  /// The frame's pixels, upright (top row first); null when there is no framebuffer.
  RefPtr<Image> readPixels();
  /// One pixel, frame pixels with y counted up from the bottom row.
  Color4B readPixel(int x, int y);

 protected:
  HeadlessGLView(const std::string& name, Size frameSize);
  ~HeadlessGLView() override;

 private:
  bool createFramebuffer();
  void deleteFramebuffer();

  uint32_t framebuffer_ = 0;
  uint32_t colorBuffer_ = 0;
  uint32_t depthStencilBuffer_ = 0;
  int pixelsWide_ = 0;
  int pixelsHigh_ = 0;
};

}  // namespace engine

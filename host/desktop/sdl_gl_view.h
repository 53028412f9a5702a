// SdlGLView: the desktop player's window: an SDL2 window with a GL ES 2
// context (RGBA 8, depth 24, stencil 8, double-buffered). The mouse is the
// first finger (frame pixels, y down, as the view expects), Escape is the back key.
#pragma once

#include <string>

#include "engine/platform/view.h"

struct SDL_Window;

namespace engine {

class SdlGLView : public View {
 public:
  /// A window of `frameSize` pixels titled `name`; null (logged) when SDL has no
  /// video or cannot make a GL ES 2 context.
  static SdlGLView* create(const std::string& name, Size frameSize);

  bool isOpenGLReady() const override { return context_ != nullptr; }
  /// Makes the window's context current and binds the window's framebuffer.
  void makeCurrent() override;
  void swapBuffers() override;
  /// Delivers the window's pending input (mouse as touch 0, Escape as back).
  void pollEvents() override;
  bool windowShouldClose() const override { return shouldClose_; }
  /// Closes the window and its context (the renderer is told GL is gone).
  void end() override;

  SDL_Window* getWindow() const { return window_; }

 protected:
  explicit SdlGLView(const std::string& name, Size frameSize) : View(name, frameSize) {}
  ~SdlGLView() override;

 private:
  bool open();
  /// Window coordinates to frame pixels (they differ on high-density screens).
  void toFramePixels(int x, int y, float* fx, float* fy) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool shouldClose_ = false;
  bool mouseDown_ = false;
  bool videoStarted_ = false;
};

}  // namespace engine

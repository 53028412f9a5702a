// SdlGLView: the desktop player's window: an SDL2 window with a GL ES 2
// context (RGBA 8, depth 24, stencil 8, double-buffered). The mouse is the
// first finger (frame pixels, y down, as the view expects), Escape is the back key.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/platform/view.h"

struct SDL_Window;
union SDL_Event;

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
  /// Window coordinates as SDL reports them (y down) in frame pixels (they differ on
  /// high-density screens).
  Vec2 windowToFramePixels(int x, int y) const;
  /// Frame pixels (y down) in window coordinates, the inverse of windowToFramePixels.
  Vec2 framePixelsToWindow(Vec2 frame) const;

  /// Sees each window event before the view does; returning true keeps the view's own
  /// handling from it (the player takes the mouse, its second-finger keys and F12 this way).
  using EventFilter = std::function<bool(const SDL_Event& event)>;
  void setEventFilter(EventFilter filter) { filter_ = std::move(filter); }

 protected:
  explicit SdlGLView(const std::string& name, Size frameSize) : View(name, frameSize) {}
  ~SdlGLView() override;

 private:
  bool open();
  /// Window coordinates to frame pixels (they differ on high-density screens).
  void toFramePixels(int x, int y, float* fx, float* fy) const;

  SDL_Window* window_ = nullptr;
  EventFilter filter_;
  void* context_ = nullptr;
  bool shouldClose_ = false;
  bool mouseDown_ = false;
  bool videoStarted_ = false;
};

}  // namespace engine

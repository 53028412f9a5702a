// WindowInput: the player's handling of window events before the view sees them: the mouse
// and the second-finger keys (Ctrl mirrored, Shift fixed) through a TouchEmulator, F12 for a
// screenshot, and focus loss and return as going to the background and coming back.
#pragma once

#include <functional>

#include "engine/base/ref_ptr.h"
#include "host/desktop/sdl_gl_view.h"
#include "host/desktop/touch_emulator.h"

class WindowInput {
 public:
  struct Hooks {
    /// F12 went down.
    std::function<void()> screenshot;
    /// The window lost the focus.
    std::function<void()> enterBackground;
    /// The window has the focus again.
    std::function<void()> enterForeground;
  };

  /// Handles the events of `view` (retained).
  WindowInput(engine::SdlGLView* view, Hooks hooks);

  /// Installs itself as the view's event filter (the view must not outlive this object
  /// with the filter in place: `detach` removes it).
  void attach();
  void detach();

  /// True when the event was taken (the view then ignores it). Escape and the window's own
  /// events go on to the view as well.
  bool handle(const SDL_Event& event);

  const TouchEmulator& touches() const { return touches_; }

  /// What a mouse does with its left button.
  enum class MouseEvent { Down, Move, Up };
  /// Puts a left-button mouse event at `frame` (frame pixels, y down) on SDL's event queue, as
  /// the window system would; it arrives at the next pollEvents. False when SDL refuses it.
  bool pushMouseEvent(MouseEvent kind, engine::Vec2 frame) const;

 private:
  engine::Vec2 mousePosition() const;

  engine::RefPtr<engine::SdlGLView> view_;
  Hooks hooks_;
  TouchEmulator touches_;
  bool focused_ = true;
};

// SDL events to fingers, keys and focus changes.
#include "host/desktop/window_input.h"

#include <SDL.h>

// Routes SDL events before the view handles them: the mouse and the Ctrl and Shift keys go to the
// TouchEmulator, F12 and focus changes to the hooks. The result of `handle` decides whether the
// view sees the event too; mouse events are kept from it, so one press does not become two
// touches. `pushMouseEvent` works the other way round, queueing events that come back through the
// filter at a later poll.
WindowInput::WindowInput(engine::SdlGLView* view, Hooks hooks)
    : view_(view), hooks_(std::move(hooks)), touches_(view) {}

void WindowInput::attach() {
  // Safe to capture this: detach() takes the filter back before the input goes.
  view_->setEventFilter([this](const SDL_Event& event) { return handle(event); });
}

void WindowInput::detach() {
  view_->setEventFilter(nullptr);
}

engine::Vec2 WindowInput::mousePosition() const {
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  return view_->windowToFramePixels(x, y);
}

bool WindowInput::pushMouseEvent(MouseEvent kind, engine::Vec2 frame) const {
  // Window coordinates, because `handle` scales them back. Fractions are cut below: at two frame
  // pixels per window unit, 101 becomes 50.5, is sent as 50 and arrives as 100.
  const engine::Vec2 at = view_->framePixelsToWindow(frame);
  SDL_Event event{};
  const Uint32 windowId = SDL_GetWindowID(view_->getWindow());
  if (kind == MouseEvent::Move) {
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = static_cast<Sint32>(at.x);
    event.motion.y = static_cast<Sint32>(at.y);
  } else {
    event.type = kind == MouseEvent::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = kind == MouseEvent::Down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
  }
  return SDL_PushEvent(&event) == 1;
}

bool WindowInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        touches_.mouseDown(view_->windowToFramePixels(event.button.x, event.button.y));
      // Other buttons are taken as well, though they move no finger.
      return true;
    case SDL_MOUSEMOTION:
      touches_.mouseMove(view_->windowToFramePixels(event.motion.x, event.motion.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT)
        touches_.mouseUp(view_->windowToFramePixels(event.button.x, event.button.y));
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = event.type == SDL_KEYDOWN;
      switch (event.key.keysym.sym) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
          touches_.setMirrorKey(down, mousePosition());
          return true;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
          touches_.setFixedKey(down, mousePosition());
          return true;
        case SDLK_F12:
          // Key repeat is ignored, so holding F12 takes one screenshot.
          if (down && event.key.repeat == 0 && hooks_.screenshot) hooks_.screenshot();
          return true;
        default:
          return false;
      }
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Fingers are cancelled before the background hook runs. This also forgets held keys,
        // whose release may go to another window.
        touches_.cancel();
        if (focused_) {
          focused_ = false;
          if (hooks_.enterBackground) hooks_.enterBackground();
        }
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (!focused_) {
          focused_ = true;
          if (hooks_.enterForeground) hooks_.enterForeground();
        }
      }
      // Left to the view, which does its own focus-loss handling too.
      return false;
    default:
      return false;
  }
}

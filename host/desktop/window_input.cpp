// SDL events to fingers, keys and focus changes.
#include "host/desktop/window_input.h"

#include <SDL.h>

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

bool WindowInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        touches_.mouseDown(view_->windowToFramePixels(event.button.x, event.button.y));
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
          if (down && event.key.repeat == 0 && hooks_.screenshot) hooks_.screenshot();
          return true;
        default:
          return false;
      }
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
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
      return false;
    default:
      return false;
  }
}

// The SDL2 window, its GL ES context and its input.
#include "host/desktop/sdl_gl_view.h"

#include <SDL.h>

#include "engine/base/log.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace engine {

// Opens an SDL window with a GL ES 2 context and turns SDL's event queue into touches and keys for
// the base view. `open` acquires video, window and context in that order, and `end` gives them
// back in reverse, testing its own handle or flag before each step so that a half-opened view can
// be closed too. The base class works in frame pixels while SDL reports the mouse in window
// coordinates, so positions are scaled before they are passed on. An installed filter sees an
// event first and can keep it from the handling here.
SdlGLView* SdlGLView::create(const std::string& name, Size frameSize) {
  auto* view = new SdlGLView(name, frameSize);
  if (!view->open()) {
    view->release();
    return nullptr;
  }
  view->autorelease();
  return view;
}

SdlGLView::~SdlGLView() {
  end();
}

bool SdlGLView::open() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logWarning("SdlGLView %s: no video: %s", getName().c_str(), SDL_GetError());
    return false;
  }
  // Set before the later steps can fail, so that `end` balances this successful init exactly once.
  videoStarted_ = true;
  // The attributes must be set before the window is created, since SDL chooses the window's pixel
  // format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Size size = getFrameSize();
  window_ = SDL_CreateWindow(getName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(size.width), static_cast<int>(size.height),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    logWarning("SdlGLView %s: no window: %s", getName().c_str(), SDL_GetError());
    end();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    logWarning("SdlGLView %s: no GL ES 2 context: %s", getName().c_str(), SDL_GetError());
    end();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(1);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // On a high-density screen a 960x640 window can have a 1920x1280 drawable; the frame size then
  // becomes the larger one. An empty answer keeps the requested size.
  if (w > 0 && h > 0) View::setFrameSize({static_cast<float>(w), static_cast<float>(h)});
  return true;
}

void SdlGLView::makeCurrent() {
  if (context_ == nullptr) return;
  if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  // Bound even when the context was already current, because drawing may have left another
  // framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SdlGLView::swapBuffers() {
  if (window_ != nullptr && context_ != nullptr) SDL_GL_SwapWindow(window_);
}

// Scales by frame size over window size: with a 960-wide window and a 1920-wide frame, x = 100
// gives 200. A window side of zero leaves the coordinate as it is instead of dividing by zero.
void SdlGLView::toFramePixels(int x, int y, float* fx, float* fy) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  Size frame = getFrameSize();
  *fx =
      ww > 0 ? static_cast<float>(x) * frame.width / static_cast<float>(ww) : static_cast<float>(x);
  *fy = wh > 0 ? static_cast<float>(y) * frame.height / static_cast<float>(wh)
               : static_cast<float>(y);
}

Vec2 SdlGLView::framePixelsToWindow(Vec2 frame) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  Size size = getFrameSize();
  return {size.width > 0 ? frame.x * static_cast<float>(ww) / size.width : frame.x,
          size.height > 0 ? frame.y * static_cast<float>(wh) / size.height : frame.y};
}

Vec2 SdlGLView::windowToFramePixels(int x, int y) const {
  Vec2 frame;
  toFramePixels(x, y, &frame.x, &frame.y);
  return frame;
}

void SdlGLView::pollEvents() {
  if (!videoStarted_) return;
  SDL_Event event;
  const intptr_t id = 0;
  while (SDL_PollEvent(&event) != 0) {
    // A taken event changes nothing here, `mouseDown_` included.
    if (filter_ && filter_(event)) continue;
    float x = 0.0f, y = 0.0f;
    switch (event.type) {
      case SDL_QUIT:
        shouldClose_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
        mouseDown_ = true;
        toFramePixels(event.button.x, event.button.y, &x, &y);
        handleTouchesBegin(1, &id, &x, &y);
        break;
      case SDL_MOUSEMOTION:
        // Motion without a press is only hovering, and no touch exists to move.
        if (!mouseDown_) break;
        toFramePixels(event.motion.x, event.motion.y, &x, &y);
        handleTouchesMove(1, &id, &x, &y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        toFramePixels(event.button.x, event.button.y, &x, &y);
        handleTouchesEnd(1, &id, &x, &y);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
          handleKey(KeyCode::Back, event.type == SDL_KEYDOWN);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Cleared along with the cancelled touches, so a release arriving later does not end a
          // touch that is already gone.
          mouseDown_ = false;
          cancelAllTouches();
        }
        break;
      default:
        break;
    }
  }
}

void SdlGLView::end() {
  if (context_ != nullptr) {
    // Runs before the context is deleted, while there is still one to release things from.
    // Clearing each handle afterwards makes a second `end` harmless, as when the destructor
    // follows an explicit call.
    Renderer::shared().releaseGL();
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
  }
}

}  // namespace engine

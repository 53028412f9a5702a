// The moving sprites drawn in a 1363 x 768 SDL window with vsync off, where a display exists
// (under Xvfb, for one); without one every case skips.
#include <SDL.h>

#include "bench/moving_sprites.h"
#include "engine/platform/director.h"
#include "engine/render/render_setup.h"
#include "host/desktop/gl_view_chooser.h"
#include "host/desktop/sdl_gl_view.h"

namespace {

bool setUpWindow() {
  static bool ok = [] {
    using namespace engine;
    if (!hasDisplay()) return false;
    SdlGLView* view = SdlGLView::create("moving sprites", {1363, 768});
    if (view == nullptr) return false;
    view->retain();             // kept for the whole run
    SDL_GL_SetSwapInterval(0);  // the frame rate is the engine's, not the display's
    view->setDesignResolutionSize(1363, 768, ResolutionPolicy::NoBorder);
    Director* director = Director::getInstance();
    director->reset();
    director->setView(view);
    return setUpRendering(director);
  }();
  return ok;
}

const bool registered = [] {
  whelpwise::bench::registerMovingSpritesBenchmarks("window", &setUpWindow,
                                                    "no display for a window (try xvfb-run)");
  return true;
}();

}  // namespace

// The EGL set-up of the drawing benchmarks.
#include "bench/bench_setup.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/render_setup.h"

namespace whelpwise::bench {

bool setUpHeadlessGL() {
  static bool ok = [] {
    using namespace engine;
    if (!HeadlessGLView::isAvailable()) return false;
    Director* director = Director::getInstance();
    director->reset();
    HeadlessGLView* view = HeadlessGLView::create("bench", {1363, 768});
    if (view == nullptr) return false;
    view->retain();  // kept for the whole run
    view->setDesignResolutionSize(1363, 768, ResolutionPolicy::NoBorder);
    director->setView(view);
    return setUpRendering(director);
  }();
  return ok;
}

}  // namespace whelpwise::bench

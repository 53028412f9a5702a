// The player's views: the SDL window (through SDL's offscreen video driver, so
// no display is needed) and the choice between window and headless view.
#include "host/desktop/sdl_gl_view.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/layer_color.h"
#include "host/desktop/gl_view_chooser.h"
#include "tests/harness/headless_test.h"

namespace engine::testing {
namespace {

class SdlGLViewTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The process-wide EGL context keeps Mesa's driver loaded after SDL lets go of it.
    (void)HeadlessGLView::isAvailable();
  }
  void TearDown() override {
    tearDownRendering(director());
    HeadlessTest::TearDown();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WHELPWISE_HEADLESS");
  }
};

TEST_F(SdlGLViewTest, DrawsAFrameAndTurnsTheMouseIntoTouches) {
  RefPtr<SdlGLView> view = SdlGLView::create("whelpwise test", {320, 200});
  if (!view) GTEST_SKIP() << "SDL's offscreen driver gives no GL ES context here";
  view->setDesignResolutionSize(320, 200, ResolutionPolicy::NoBorder);
  director()->setView(view.get());
  ASSERT_TRUE(setUpRendering(director()));
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create({0, 0, 255, 255}, 320, 200));
  Color4B seen{};
  Renderer::shared().captureNextFrame([&](Image* frame) {
    if (frame != nullptr) seen = frame->getPixel(10, 10);
  });
  runScene(scene);
  EXPECT_EQ(seen, (Color4B{0, 0, 255, 255}));

  // A left press, move and release reach the dispatcher as touch 0 in design points.
  std::vector<Vec2> began, ended;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch* t, Event*) {
    began.push_back(t->getLocation());
    return true;
  };
  listener->onTouchEnded = [&](Touch* t, Event*) { ended.push_back(t->getLocation()); };
  EventDispatcher::shared().addEventListenerWithFixedPriority(listener, 1);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 20;
  e.button.y = 50;  // 50 from the top = 150 from the bottom
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  SDL_Event key{};
  key.type = SDL_QUIT;
  SDL_PushEvent(&key);
  view->pollEvents();
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0], (Vec2{20, 150}));
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_TRUE(view->windowShouldClose());
  EventDispatcher::shared().removeEventListener(listener);
  tearDownRendering(director());
  director()->setView(nullptr);
  view->end();
  EXPECT_FALSE(view->isOpenGLReady());
}

TEST_F(SdlGLViewTest, WithoutADisplayTheViewIsHeadless) {
  setenv("WHELPWISE_HEADLESS", "1", 1);
  EXPECT_FALSE(hasDisplay());
  if (!HeadlessGLView::isAvailable()) GTEST_SKIP() << HeadlessGLView::unavailableReason();
  bool headless = false;
  RefPtr<View> view = createGLView("chooser", {64, 64}, &headless);
  ASSERT_TRUE(view);
  EXPECT_TRUE(headless);
  EXPECT_NE(dynamic_cast<HeadlessGLView*>(view.get()), nullptr);
}

}  // namespace
}  // namespace engine::testing

// The player's window events (through SDL's offscreen video driver, so no display is needed):
// the mouse and Ctrl make two fingers, F12 asks for a screenshot, and losing and regaining
// the focus send the game to the background and back once each.
#include "host/desktop/window_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/render/headless_gl_view.h"
#include "tests/harness/headless_test.h"

namespace engine::testing {
namespace {

class WindowInputTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The process-wide EGL context keeps Mesa's driver loaded after SDL lets go of it.
    (void)HeadlessGLView::isAvailable();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    unsetenv("SDL_VIDEODRIVER");
  }

  static SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
  }
  static SDL_Event keyEvent(SDL_Keycode key, bool down, int repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
  }
  static SDL_Event mouseEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
};

TEST_F(WindowInputTest, MouseKeysAndFocus) {
  RefPtr<SdlGLView> view = SdlGLView::create("whelpwise test", {320, 200});
  if (!view) GTEST_SKIP() << "SDL's offscreen driver gives no GL ES context here";
  view->setDesignResolutionSize(320, 200, ResolutionPolicy::NoBorder);
  director()->setView(view.get());

  int screenshots = 0;
  std::vector<std::string> lifecycle;
  WindowInput input(view.get(), {[&] { ++screenshots; }, [&] { lifecycle.push_back("background"); },
                                 [&] { lifecycle.push_back("foreground"); }});
  std::vector<int> fingersAtBegin;
  auto* listener = EventListenerTouchAllAtOnce::create();
  listener->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
    fingersAtBegin.push_back(static_cast<int>(touches.size()));
  };
  EventDispatcher::shared().addEventListenerWithFixedPriority(listener, 1);

  // Ctrl held, then a press: two fingers at once; the view's own mouse handling is skipped.
  EXPECT_TRUE(input.handle(keyEvent(SDLK_LCTRL, true)));
  EXPECT_TRUE(input.handle(mouseEvent(SDL_MOUSEBUTTONDOWN, 40, 50)));
  EXPECT_EQ(fingersAtBegin, std::vector<int>{2});
  EXPECT_TRUE(input.touches().isSecondFingerDown());
  EXPECT_EQ(input.touches().secondFingerPosition(), (Vec2{280, 150}));
  EXPECT_EQ(view->activeTouchCount(), 2);

  // F12 once per press, not for its repeats; Escape goes on to the view.
  EXPECT_TRUE(input.handle(keyEvent(SDLK_F12, true)));
  EXPECT_TRUE(input.handle(keyEvent(SDLK_F12, true, 1)));
  EXPECT_EQ(screenshots, 1);
  EXPECT_FALSE(input.handle(keyEvent(SDLK_ESCAPE, true)));

  // Losing the focus lifts the fingers and sends the game away once; coming back, once.
  EXPECT_FALSE(input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_FALSE(input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_EQ(view->activeTouchCount(), 0);
  EXPECT_FALSE(input.touches().isMouseDown());
  EXPECT_FALSE(input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
  EXPECT_FALSE(input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
  EXPECT_EQ(lifecycle, (std::vector<std::string>{"background", "foreground"}));

  // Through the view's event loop: the filter takes the mouse before the view does.
  input.attach();
  SDL_Event down = mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10);
  SDL_PushEvent(&down);
  view->pollEvents();
  EXPECT_EQ(fingersAtBegin, (std::vector<int>{2, 1}));
  EXPECT_TRUE(input.touches().isMouseDown());
  input.detach();

  EventDispatcher::shared().removeEventListener(listener);
  director()->setView(nullptr);
  view->end();
}

}  // namespace
}  // namespace engine::testing

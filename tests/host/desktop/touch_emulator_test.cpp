// The emulated second finger: mirrored about the frame's centre with Ctrl, fixed where the
// mouse was with Shift, coming and going with its key, as the dispatcher sees them.
#include "host/desktop/touch_emulator.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "tests/harness/headless_test.h"

namespace engine::testing {
namespace {

class TouchEmulatorTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    auto* listener = EventListenerTouchAllAtOnce::create();
    auto recorder = [this](const char* phase) {
      return [this, phase](const std::vector<Touch*>& touches, Event*) {
        std::string line = phase;
        for (Touch* t : touches) {
          char text[64];
          std::snprintf(text, sizeof text, " %d@%g,%g", t->getId(),
                        static_cast<double>(t->getLocation().x),
                        static_cast<double>(t->getLocation().y));
          line += text;
        }
        events.push_back(line);
      };
    };
    listener->onTouchesBegan = recorder("began");
    listener->onTouchesMoved = recorder("moved");
    listener->onTouchesEnded = recorder("ended");
    listener->onTouchesCancelled = recorder("cancelled");
    EventDispatcher::shared().addEventListenerWithFixedPriority(listener, 1);
  }

  std::vector<std::string> events;
};

// The frame is 1363 x 768 pixels with y down; the game sees design points with y up.
TEST_F(TouchEmulatorTest, CtrlMirrorsTheSecondFingerAboutTheCentre) {
  TouchEmulator touches(director()->getView());
  touches.setMirrorKey(true, {100, 100});
  touches.mouseDown({100, 100});
  touches.mouseMove({200, 300});
  touches.mouseUp({200, 300});
  const std::vector<std::string> expected = {
      "began 0@100,668 1@1263,100",
      "moved 0@200,468 1@1163,300",
      "ended 0@200,468 1@1163,300",
  };
  EXPECT_EQ(events, expected);
  EXPECT_FALSE(touches.isMouseDown());
  EXPECT_EQ(director()->getView()->activeTouchCount(), 0);
}

TEST_F(TouchEmulatorTest, ShiftLeavesTheSecondFingerWhereTheMouseWas) {
  TouchEmulator touches(director()->getView());
  touches.setFixedKey(true, {600, 400});
  touches.mouseDown({700, 400});
  touches.mouseMove({800, 400});
  touches.setFixedKey(false, {800, 400});  // the finger lifts with its key
  touches.mouseMove({850, 400});
  touches.mouseUp({850, 400});
  const std::vector<std::string> expected = {
      "began 0@700,368 1@600,368", "moved 0@800,368", "ended 1@600,368",
      "moved 0@850,368",           "ended 0@850,368",
  };
  EXPECT_EQ(events, expected);
}

TEST_F(TouchEmulatorTest, KeyPressedInMidDragAddsTheFingerAndFocusLossCancelsBoth) {
  TouchEmulator touches(director()->getView());
  touches.mouseDown({100, 68});
  touches.setMirrorKey(true, {100, 68});
  EXPECT_TRUE(touches.isSecondFingerDown());
  touches.cancel();
  touches.mouseMove({120, 68});  // nothing is down any more
  const std::vector<std::string> expected = {
      "began 0@100,700",
      "began 1@1263,68",
      "cancelled 0@100,700 1@1263,68",
  };
  EXPECT_EQ(events, expected);
  EXPECT_EQ(director()->getView()->activeTouchCount(), 0);
  // After a cancel the keys count as released: a new press has one finger.
  events.clear();
  touches.mouseDown({10, 10});
  touches.mouseUp({10, 10});
  EXPECT_EQ(events, (std::vector<std::string>{"began 0@10,758", "ended 0@10,758"}));
}

}  // namespace
}  // namespace engine::testing

// TouchEmulator: turns the mouse and two held keys into fingers on a view, so that pinch and
// rotate can be tried without a touch screen. The mouse is the first finger. While the mirror
// key (Ctrl) is held, a second finger sits at the mouse's mirror image about the frame's
// centre; while the fixed key (Shift) is held, a second finger stays where the mouse was when
// the key went down. The second finger comes and goes with its key, also in mid-drag.
#pragma once

#include <cstdint>

#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "engine/platform/view.h"

class TouchEmulator {
 public:
  /// The platform ids of the mouse's finger and the second finger.
  static constexpr intptr_t kMouseFingerId = 0;
  static constexpr intptr_t kSecondFingerId = 1;

  /// Sends the fingers to `view` (retained).
  explicit TouchEmulator(engine::View* view);

  // all positions are frame pixels, y down, as the window reports them

  void mouseDown(engine::Vec2 at);
  void mouseMove(engine::Vec2 at);
  void mouseUp(engine::Vec2 at);
  /// The mirror key went down (true) or up; `mouseAt` is where the mouse is now.
  void setMirrorKey(bool held, engine::Vec2 mouseAt);
  /// The fixed key went down (true) or up; `mouseAt` is where the mouse is now.
  void setFixedKey(bool held, engine::Vec2 mouseAt);
  /// Lifts every finger without a release (the window lost the focus).
  void cancel();

  bool isMouseDown() const { return mouseDown_; }
  bool isSecondFingerDown() const { return secondDown_; }
  /// Where the second finger is (or would be), frame pixels.
  engine::Vec2 secondFingerPosition() const;

 private:
  bool wantsSecondFinger() const { return mirrorHeld_ || fixedHeld_; }
  /// Starts or ends the second finger when the keys say so while the mouse is down.
  void updateSecondFinger();
  void send(void (engine::View::*handler)(int, const intptr_t[], const float[], const float[]),
            bool withMouse, bool withSecond);

  engine::RefPtr<engine::View> view_;
  engine::Vec2 mouse_;
  engine::Vec2 anchor_;
  bool mouseDown_ = false;
  bool secondDown_ = false;
  bool mirrorHeld_ = false;
  bool fixedHeld_ = false;
};

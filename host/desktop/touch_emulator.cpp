// The emulated fingers: both are sent in one event when they start or end together, as a
// touch screen reports two fingers put down at once.
#include "host/desktop/touch_emulator.h"

TouchEmulator::TouchEmulator(engine::View* view) : view_(view) {}

engine::Vec2 TouchEmulator::secondFingerPosition() const {
  if (mirrorHeld_) {
    engine::Size frame = view_->getFrameSize();
    return {frame.width - mouse_.x, frame.height - mouse_.y};
  }
  return anchor_;
}

void TouchEmulator::send(void (engine::View::*handler)(int, const intptr_t[], const float[],
                                                       const float[]),
                         bool withMouse, bool withSecond) {
  intptr_t ids[2];
  float xs[2];
  float ys[2];
  int n = 0;
  if (withMouse) {
    ids[n] = kMouseFingerId;
    xs[n] = mouse_.x;
    ys[n] = mouse_.y;
    ++n;
  }
  if (withSecond) {
    engine::Vec2 second = secondFingerPosition();
    ids[n] = kSecondFingerId;
    xs[n] = second.x;
    ys[n] = second.y;
    ++n;
  }
  if (n > 0) ((*view_).*handler)(n, ids, xs, ys);
}

void TouchEmulator::mouseDown(engine::Vec2 at) {
  if (mouseDown_) return;
  mouse_ = at;
  mouseDown_ = true;
  secondDown_ = wantsSecondFinger();
  send(&engine::View::handleTouchesBegin, true, secondDown_);
}

void TouchEmulator::mouseMove(engine::Vec2 at) {
  mouse_ = at;
  if (!mouseDown_) return;
  // Every finger down is passed on, as touch screens report them; the view leaves out the
  // ones that did not move.
  send(&engine::View::handleTouchesMove, true, secondDown_);
}

void TouchEmulator::mouseUp(engine::Vec2 at) {
  mouse_ = at;
  if (!mouseDown_) return;
  send(&engine::View::handleTouchesEnd, true, secondDown_);
  mouseDown_ = false;
  secondDown_ = false;
}

void TouchEmulator::setMirrorKey(bool held, engine::Vec2 mouseAt) {
  if (held == mirrorHeld_) return;
  mouse_ = mouseAt;
  mirrorHeld_ = held;
  updateSecondFinger();
}

void TouchEmulator::setFixedKey(bool held, engine::Vec2 mouseAt) {
  if (held == fixedHeld_) return;
  mouse_ = mouseAt;
  if (held) anchor_ = mouseAt;
  fixedHeld_ = held;
  updateSecondFinger();
}

void TouchEmulator::updateSecondFinger() {
  if (!mouseDown_) return;
  bool wanted = wantsSecondFinger();
  if (wanted && !secondDown_) {
    secondDown_ = true;
    send(&engine::View::handleTouchesBegin, false, true);
  } else if (!wanted && secondDown_) {
    send(&engine::View::handleTouchesEnd, false, true);
    secondDown_ = false;
  }
}

void TouchEmulator::cancel() {
  if (mouseDown_) send(&engine::View::handleTouchesCancel, true, secondDown_);
  mouseDown_ = false;
  secondDown_ = false;
  mirrorHeld_ = false;
  fixedHeld_ = false;
}

// ZRTouchEvent: the click flag of the producing node and the swipe tests.
#include "framework/zr_touch_event.h"

#include <cmath>

#include "framework/zr_base.h"

namespace {

// |along| / |across| > ratio / maxDrift, written without dividing: a drag straight along the
// axis (across = 0) passes, no movement at all does not. maxDrift is positive whenever the
// drift test before it can hold.
bool steepEnough(float along, float across, float ratio, float maxDrift) {
  return std::fabs(along) * maxDrift > ratio * std::fabs(across);
}

}  // namespace

bool ZRTouchEvent::isClick() const {
  return base != nullptr && base->isClick();
}

void ZRTouchEvent::setIsClick(bool isClick) {
  if (base != nullptr) base->setIsClick(isClick);
}

bool ZRTouchEvent::isDragOutLeft(float ratio, float maxDrift, float minDistance) const {
  float dx = worldOffset.x, dy = worldOffset.y;
  return dx < -minDistance && maxWorldOffset.y < maxDrift && steepEnough(dx, dy, ratio, maxDrift);
}

bool ZRTouchEvent::isDragOutRight(float ratio, float maxDrift, float minDistance) const {
  float dx = worldOffset.x, dy = worldOffset.y;
  return dx > minDistance && maxWorldOffset.y < maxDrift && steepEnough(dx, dy, ratio, maxDrift);
}

bool ZRTouchEvent::isDragOutLeftRight(float ratio, float maxDrift, float minDistance) const {
  float dx = worldOffset.x, dy = worldOffset.y;
  return std::fabs(dx) > minDistance && maxWorldOffset.y < maxDrift &&
         steepEnough(dx, dy, ratio, maxDrift);
}

bool ZRTouchEvent::isDragOutUp(float ratio, float maxDrift, float minDistance) const {
  float dx = worldOffset.x, dy = worldOffset.y;
  return dy > minDistance && maxWorldOffset.x < maxDrift && steepEnough(dy, dx, ratio, maxDrift);
}

bool ZRTouchEvent::isDragOutDown(float ratio, float maxDrift, float minDistance) const {
  float dx = worldOffset.x, dy = worldOffset.y;
  return dy < -minDistance && maxWorldOffset.x < maxDrift && steepEnough(dy, dx, ratio, maxDrift);
}

bool ZRTouchEvent::isDragOutUpDown(float ratio, float maxDrift, float minDistance) const {
  float dx = worldOffset.x, dy = worldOffset.y;
  return std::fabs(dy) > minDistance && maxWorldOffset.x < maxDrift &&
         steepEnough(dy, dx, ratio, maxDrift);
}

bool ZRTouchEvent::isDragOut(float ratio, float maxDrift, float minDistance) const {
  return isDragOutLeftRight(ratio, maxDrift, minDistance) ||
         isDragOutUpDown(ratio, maxDrift, minDistance);
}

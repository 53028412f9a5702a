// ZRBase: the single-touch state machine (press, click, double click, drag with axis locks and
// clamping, one claimed touch at a time), the two-finger pinch and rotation, and the touch ends
// that game code asks for (endThisTouch, cancelThisTouch). The node is held alive across every
// hook, since a hook may remove the node (a click that closes its dialog).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/events/touch.h"
#include "engine/platform/director.h"
#include "engine/scene/node.h"
#include "engine/scheduler/scheduler.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_base.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

// World units a finger may travel before a press stops being a click.
constexpr float kClickSlop = 15.0f;
// World units per move that set the drag direction.
constexpr float kDirectionThreshold = 20.0f;

// Names the calls of endThisTouch in the scheduler; one counter for the whole process.
uint64_t g_endTouchCounter = 0;

int directionOf(float delta, int current) {
  if (delta > kDirectionThreshold) return 1;
  if (delta < -kDirectionThreshold) return -1;
  return current;
}

// Clamps the magnitude of a scale into [minScale, maxScale], keeping its sign.
float clampScaleMagnitude(float scale, float minScale, float maxScale) {
  float sign = scale < 0.0f ? -1.0f : 1.0f;
  float magnitude = std::fabs(scale);
  if (magnitude < minScale) return sign * minScale;
  if (magnitude > maxScale) return sign * maxScale;
  return scale;
}

}  // namespace

// ---------------------------------------------------------------- helpers

bool ZRBase::hasEffectCondition() const {
  bool hasSuffix = selectedSuffix_ != nullptr;
  return (clickAble_ && (clickEffect_ || hasSuffix)) || (moveAble_ && (moveEffect_ || hasSuffix));
}

ZRBase::TouchPoint ZRBase::locate(Touch* touch) {
  TouchPoint point;
  point.world = touch != nullptr ? touch->getLocation() : previousWorldLocation_;
  Node* parent = nodeInstance()->getParent();
  point.parent = parent != nullptr ? parent->convertToNodeSpace(point.world)
                                   : (touch != nullptr ? point.world : previousParentLocation_);
  return point;
}

ZRTouchEvent ZRBase::makeEvent(Touch* touch, const TouchPoint& point) {
  ZRTouchEvent event;
  event.location = point.parent;
  event.parentOffset = point.parent - beginParentLocation_;
  event.worldOffset = point.world - beginWorldLocation_;
  maxWorldOffset_.x = std::max(maxWorldOffset_.x, std::fabs(event.worldOffset.x));
  maxWorldOffset_.y = std::max(maxWorldOffset_.y, std::fabs(event.worldOffset.y));
  event.maxWorldOffset = maxWorldOffset_;
  event.worldDelta = point.world - previousWorldLocation_;
  event.turnOffset = point.world - turnPoint_;
  event.elapsed = ZRUtils::millisecond() - beginTime_;
  event.touch = touch;
  event.base = this;
  return event;
}

void ZRBase::releaseClaim() {
  if (claimedTouchId_ != -1 && globalMovingTouchId == claimedTouchId_) globalMovingTouchId = -1;
  claimedTouchId_ = -1;
  touchActive_ = false;
  multiTouchHappened_ = false;
}

void ZRBase::resetPinch() {
  previousPinchDistance_ = 0.0;
  hasPreviousPinchDistance_ = false;
  previousPinchAngle_ = 0.0;
  hasPreviousPinchAngle_ = false;
}

void ZRBase::resetVariable() {
  releaseClaim();
  multiTouchActive_ = false;
  resetPinch();
}

// ---------------------------------------------------------------- single touch

bool ZRBase::onTouchBegan(Touch* touch, engine::Event*) {
  Node* node = nodeInstance();
  if (touch == nullptr || node == nullptr) return false;
  engine::RefPtr<Node> keep(node);
  // A finger refused because another one is down here must not revive the ignored rest of a
  // touch that game code ended.
  if (!touchActive_) endedByCode_ = false;

  if (!clickAble_ && !moveAble_) return false;
  if (!enabled_) return false;
  if (!invisibleTouchAble_ && !ZRUtils::isVisibleInParent(node)) return false;
  const int id = touch->getId();
  if (globalMovingTouchId != -1 && globalMovingTouchId != id && touchOneNodeOnce_) return false;
  if (touchActive_) return false;
  if (multiTouchHappened_) return false;
  if (!containsTouchLocation(touch)) return false;

  previousGlobalTouchId_ = globalMovingTouchId;
  claimedTouchId_ = id;
  firstTouchId_ = id;
  globalMovingTouchId = id;
  touchActive_ = true;

  TouchPoint point = locate(touch);
  beginNodePosition_ = node->getPosition();
  beginParentLocation_ = point.parent;
  previousParentLocation_ = point.parent;
  beginWorldLocation_ = point.world;
  previousWorldLocation_ = point.world;
  turnPoint_ = point.world;
  maxWorldOffset_ = {};
  resetPinch();
  beginTime_ = ZRUtils::millisecond();
  firstMove_ = true;
  horizontalDirection_ = 0;
  verticalDirection_ = 0;
  isClick_ = true;

  ZRTouchEvent event = makeEvent(touch, point);
  bool accepted = doEventTouchAble(node, &event);
  if (!accepted) {
    // Refused: give back the claim this node took, and only that one.
    if (globalMovingTouchId == id) globalMovingTouchId = previousGlobalTouchId_;
    claimedTouchId_ = -1;
    touchActive_ = false;
    multiTouchHappened_ = false;
    return false;
  }
  // The hook may have left the scene (and so dropped the touch).
  if (!touchActive_ || claimedTouchId_ != id) return false;
  if (hasEffectCondition()) setEffect(true);
  return true;
}

void ZRBase::onTouchMoved(Touch* touch, engine::Event*) {
  Node* node = nodeInstance();
  if (touch == nullptr || node == nullptr) return;
  if (!touchActive_ || touch->getId() != claimedTouchId_) return;
  engine::RefPtr<Node> keep(node);
  TouchPoint point = locate(touch);

  if (!multiTouchActive_ && !endedByCode_) {
    if (isClick_ &&
        (multiTouchHappened_ || std::fabs(point.world.x - beginWorldLocation_.x) >= kClickSlop ||
         std::fabs(point.world.y - beginWorldLocation_.y) >= kClickSlop)) {
      isClick_ = false;
    }

    bool skipEffect = false;
    if (moveAble_) {
      ZRTouchEvent event = makeEvent(touch, point);
      Vec2 step = point.world - previousWorldLocation_;
      int horizontal = directionOf(step.x, horizontalDirection_);
      int vertical = directionOf(step.y, verticalDirection_);
      if (!firstMove_ && (horizontal != horizontalDirection_ || vertical != verticalDirection_)) {
        turnPoint_ = previousWorldLocation_;
      }
      horizontalDirection_ = horizontal;
      verticalDirection_ = vertical;
      firstMove_ = false;

      if (horizontalMove_ || verticalMove_) {
        Vec2 start = relativeMove_ ? node->getPosition() : beginNodePosition_;
        Vec2 delta =
            point.parent - (relativeMove_ ? previousParentLocation_ : beginParentLocation_);
        Vec2 target = start;
        if (horizontalMove_) target.x += delta.x;
        if (verticalMove_) target.y += delta.y;
        const engine::Rect& rect = moveAbleRect_;
        if (rect.size.width != 0.0f || rect.size.height != 0.0f) {
          target.x = std::clamp(target.x, rect.getMinX(), rect.getMaxX());
          target.y = std::clamp(target.y, rect.getMinY(), rect.getMaxY());
        }
        event.location = target;
        bool allowed = doEventWillMoveTo(node, &event);
        if (!allowed || !moveAble_ || endedByCode_) {
          skipEffect = true;
        } else {
          node->setPosition(event.location);
          doEventMoving(node, &event);
        }
      } else {
        event.location = point.parent;
        doEventMoving(node, &event);
      }
    }
    // Sliding off a click-only node drops its press effect (a selected node keeps it).
    if (!skipEffect && clickAble_ && !isClick_ && !moveAble_ &&
        (clickEffect_ || selectedSuffix_ != nullptr)) {
      setEffect(selected_);
    }
  }
  previousParentLocation_ = point.parent;
  previousWorldLocation_ = point.world;
}

void ZRBase::onTouchEnded(Touch* touch, engine::Event*) {
  if (touch != nullptr && touch->getId() != claimedTouchId_) return;
  processTouchEnded(touch);
}

void ZRBase::processTouchEnded(Touch* touch) {
  Node* node = nodeInstance();
  if (node == nullptr || endedByCode_ || !touchActive_) return;
  engine::RefPtr<Node> keep(node);
  TouchPoint point = locate(touch);

  if (hasEffectCondition()) setEffect(selected_);
  ZRTouchEvent event = makeEvent(touch, point);
  if (clickAble_ && isClick_ && !multiTouchHappened_ && enabled_) {
    int64_t now = ZRUtils::millisecond();
    int64_t sinceLast = now - lastClickTime_;
    // The double-click hook only when its callback slot is filled, even in subclasses.
    if (sinceLast <= doubleClickSpeed_ && onDoubleClick_) {
      doEventDblClick(node, &event);
    } else {
      doEventClick(node, &event);
    }
    lastClickTime_ = now;
  }
  if (moveAble_ && (!isClick_ || !clickAble_)) doEventMoveEnded(node, &event);
  releaseClaim();
  doEventTouchEnded(node, &event);
}

void ZRBase::onTouchCancelled(Touch* touch, engine::Event*) {
  if (touch != nullptr && touch->getId() != claimedTouchId_) return;
  Node* node = nodeInstance();
  if (node == nullptr) return;
  engine::logDebug("%s: %s", "touchCancelled", "touch cancelled");
  // After endThisTouch or cancelThisTouch the rest of the touch is ignored, its cancel too.
  if (endedByCode_ || !touchActive_) return;
  engine::RefPtr<Node> keep(node);
  ZRTouchEvent event = makeEvent(touch, locate(touch));
  doEventTouchCancelled(node, &event);
  // A cancelled tap still ends like a release (and can still click).
  processTouchEnded(touch);
}

// ---------------------------------------------------------------- ends asked for by game code

void ZRBase::endThisTouch(Touch* touch) {
  endedByCode_ = true;
  std::string key = "EndTouchId" + std::to_string(++g_endTouchCounter);
  pendingEndTouchKeys_.push_back(key);
  // The touch is retained: its finger may lift and the view drop it before the call runs.
  engine::RefPtr<Touch> heldTouch(touch);
  // Safe to capture this: this mixin is the target; its destructor unschedules it.
  engine::Scheduler::shared().schedule(
      [this, heldTouch, key](float) {
        std::erase(pendingEndTouchKeys_, key);
        engine::RefPtr<Node> keep(nodeInstance());
        endedByCode_ = false;
        processTouchEnded(heldTouch.get());
        endedByCode_ = true;
      },
      this, 0.0f, 0, 0.0f, false, key);
}

void ZRBase::cancelThisTouch(Touch*) {
  if (hasEffectCondition()) setEffect(selected_);
  endedByCode_ = true;
  resetVariable();
}

// ---------------------------------------------------------------- two fingers

void ZRBase::onTouchesBegan(const std::vector<Touch*>& touches, engine::Event*) {
  if (!touchActive_ || !(zoomAble_ || rotateAble_)) return;
  for (Touch* touch : touches) {
    if (touch != nullptr && touch->getId() != firstTouchId_) {
      multiTouchActive_ = true;
      multiTouchHappened_ = true;
      isClick_ = false;
      return;
    }
  }
}

void ZRBase::onTouchesMoved(const std::vector<Touch*>& touches, engine::Event*) {
  if (!touchActive_ || !multiTouchActive_ || endedByCode_) return;
  Touch* second = nullptr;
  for (Touch* touch : touches) {
    if (touch != nullptr && touch->getId() != firstTouchId_) {
      second = touch;
      break;
    }
  }
  if (second == nullptr) return;
  Node* node = nodeInstance();
  engine::RefPtr<Node> keep(node);
  // From the first finger (its last known place) to the second one.
  Vec2 v = second->getLocation() - previousWorldLocation_;
  double dx = static_cast<double>(v.x);
  double dy = static_cast<double>(v.y);
  double distance = std::sqrt(dx * dx + dy * dy);

  if (hasPreviousPinchDistance_) {
    if (zoomAble_) {
      double width = static_cast<double>(engine::Director::getInstance()->getWinSize().width);
      if (width > 0.0) {
        double factor = 1.0 + 2.0 * (distance - previousPinchDistance_) / width;
        float scaleX = node->getScaleX();
        float scaleY = node->getScaleY();
        float newX = clampScaleMagnitude(static_cast<float>(static_cast<double>(scaleX) * factor),
                                         zoomMinScale_, zoomMaxScale_);
        if (scaleX == scaleY) {
          node->setScale(newX);
        } else {
          float newY = clampScaleMagnitude(static_cast<float>(static_cast<double>(scaleY) * factor),
                                           zoomMinScale_, zoomMaxScale_);
          node->setScale(newX, newY);
        }
      }
    }
    // Two fingers on one spot have no direction: the angle is left as it was.
    if (rotateAble_ && distance > 0.0) {
      // Counter-clockwise from the x axis in [0, 360): continuous across the axes.
      double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
      if (angle < 0.0) angle += 360.0;
      if (hasPreviousPinchAngle_) {
        double rotation = static_cast<double>(node->getRotation()) - (angle - previousPinchAngle_);
        if (std::isfinite(rotation)) {
          rotation = std::fmod(rotation, 360.0);
          if (rotation < 0.0) rotation += 360.0;
          node->setRotation(static_cast<float>(rotation));
        }
      }
      previousPinchAngle_ = angle;
      hasPreviousPinchAngle_ = true;
    }
  }
  previousPinchDistance_ = distance;
  hasPreviousPinchDistance_ = true;
}

void ZRBase::onTouchesEnded(const std::vector<Touch*>&, engine::Event*) {
  // The first finger keeps its touch; it can no longer click.
  multiTouchActive_ = false;
  resetPinch();
}

void ZRBase::onTouchesCancelled(const std::vector<Touch*>& touches, engine::Event* event) {
  engine::logDebug("%s: %s", "touchesCancelled", "touches cancelled");
  onTouchesEnded(touches, event);
}

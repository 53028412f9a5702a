// The monkey's gestures and how often each comes: mostly taps and drags on what shows, some
// pinches and pauses, a back key press now and then, seldom a trip to the background (some long
// enough to count as a new session), and after a long while in one level a way back to the hub.
#include "host/desktop/monkey.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "host/desktop/node_query.h"

namespace {

/// Fingers the monkey uses: a script's first two.
constexpr int kFirstFinger = 0;
constexpr int kSecondFinger = 1;
/// A box larger than this share of the visible area is a background, not a target.
constexpr float kLargestTargetShare = 0.5f;
/// After this long in one care level a child wants back to the hub, seconds of game time.
constexpr long kRestlessSeconds = 45;

}  // namespace

Monkey::Monkey(ScriptActions* actions, TargetsFunction targets, double seconds, uint32_t seed)
    : actions_(actions),
      targets_(std::move(targets)),
      framesTotal_(std::max(1L, std::lround(seconds * kFramesPerSecond))),
      random_(seed) {}

int Monkey::uniform(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random_);
}

engine::Vec2 Monkey::insideVisibleArea(engine::Vec2 point) {
  const engine::Rect area = actions_->visibleArea();
  return {std::clamp(point.x, area.getMinX() + 1, area.getMaxX() - 1),
          std::clamp(point.y, area.getMinY() + 1, area.getMaxY() - 1)};
}

engine::Vec2 Monkey::pickPoint() {
  const engine::Rect area = actions_->visibleArea();
  const float largest = kLargestTargetShare * area.size.width * area.size.height;
  std::vector<engine::Rect> boxes;
  for (const engine::Rect& box : targets_()) {
    const float size = box.size.width * box.size.height;
    if (size <= 0 || size > largest || !area.containsPoint(box.center())) continue;
    boxes.push_back(box);
  }
  // Now and then anywhere, as a child misses.
  if (boxes.empty() || uniform(0, 9) == 0) {
    return {area.getMinX() + static_cast<float>(uniform(0, 1000)) / 1000.0f * area.size.width,
            area.getMinY() + static_cast<float>(uniform(0, 1000)) / 1000.0f * area.size.height};
  }
  const engine::Rect& box =
      boxes[static_cast<size_t>(uniform(0, static_cast<int>(boxes.size()) - 1))];
  // Somewhere in its middle half.
  const float dx = (static_cast<float>(uniform(0, 1000)) / 1000.0f - 0.5f) * box.size.width * 0.5f;
  const float dy = (static_cast<float>(uniform(0, 1000)) / 1000.0f - 0.5f) * box.size.height * 0.5f;
  return insideVisibleArea(box.center() + engine::Vec2(dx, dy));
}

void Monkey::noteScene() {
  const std::string scene = actions_->runningScene();
  if (scene.empty() || scene == lastScene_) return;
  lastScene_ = scene;
  framesInScene_ = 0;
  ++scenesEntered_[scene];
  if (scene != "Splash" && scene != "Loading") sceneTrail_.push_back(scene);
}

bool Monkey::startLeaving() {
  const bool inLevel = lastScene_ != "P010" && lastScene_ != "Mainscene" &&
                       lastScene_ != "Splash" && lastScene_ != "Loading" && !lastScene_.empty();
  if (!inLevel || framesInScene_ < kRestlessSeconds * kFramesPerSecond || uniform(0, 2) != 0)
    return false;
  NodeQuery home;
  home.path = {"menu_home"};
  const std::optional<NodeSighting> button = actions_->findNode(home);
  if (button && button->shown) {
    gesture_ = Gesture::Tap;
    gestureFrames_ = uniform(1, 8);
    from_ = insideVisibleArea(button->centre);
    actions_->touchDown(kFirstFinger, from_);
    ++taps_;
  } else {
    gesture_ = Gesture::None;
    actions_->key("back");
    ++backs_;
  }
  return true;
}

void Monkey::startGesture() {
  gestureFrame_ = 0;
  if (startLeaving()) return;
  const int roll = uniform(0, 99);
  if (roll < 45) {
    gesture_ = Gesture::Tap;
    gestureFrames_ = uniform(1, 8);
    from_ = pickPoint();
    actions_->touchDown(kFirstFinger, from_);
    ++taps_;
  } else if (roll < 68) {
    gesture_ = Gesture::Drag;
    gestureFrames_ = uniform(6, 60);
    from_ = pickPoint();
    to_ = pickPoint();
    actions_->touchDown(kFirstFinger, from_);
    ++drags_;
  } else if (roll < 75) {
    gesture_ = Gesture::Pinch;
    gestureFrames_ = uniform(10, 40);
    from_ = pickPoint();
    spreadFrom_ = static_cast<float>(uniform(10, 150));
    spreadTo_ = static_cast<float>(uniform(10, 150));
    actions_->touchDown(kFirstFinger, insideVisibleArea(from_ + engine::Vec2(spreadFrom_, 0)));
    actions_->touchDown(kSecondFinger, insideVisibleArea(from_ - engine::Vec2(spreadFrom_, 0)));
    ++pinches_;
  } else if (roll < 96) {
    // A pause: a level's animations play out, a loading scene finishes.
    gesture_ = Gesture::Wait;
    gestureFrames_ = uniform(5, 180);
  } else if (roll < 99) {
    gesture_ = Gesture::None;
    actions_->key("back");
    ++backs_;
  } else {
    // Away for a moment, or long enough for a new session (30 s and more).
    gesture_ = Gesture::Away;
    gestureFrames_ = uniform(0, 3) == 0 ? uniform(31, 40) * kFramesPerSecond : uniform(1, 120);
    actions_->enterBackground();
    ++trips_;
  }
}

void Monkey::continueGesture() {
  ++gestureFrame_;
  const bool last = gestureFrame_ >= gestureFrames_;
  const float t =
      static_cast<float>(gestureFrame_) / static_cast<float>(std::max(1L, gestureFrames_));
  switch (gesture_) {
    case Gesture::Tap:
      if (last) actions_->touchUp(kFirstFinger, from_);
      break;
    case Gesture::Drag: {
      const engine::Vec2 at = from_ + (to_ - from_) * t;
      if (last)
        actions_->touchUp(kFirstFinger, to_);
      else
        actions_->touchMove(kFirstFinger, at);
      break;
    }
    case Gesture::Pinch: {
      const float spread = spreadFrom_ + (spreadTo_ - spreadFrom_) * t;
      const engine::Vec2 a = insideVisibleArea(from_ + engine::Vec2(spread, spread * 0.3f));
      const engine::Vec2 b = insideVisibleArea(from_ - engine::Vec2(spread, spread * 0.3f));
      if (last) {
        actions_->touchUp(kFirstFinger, a);
        actions_->touchUp(kSecondFinger, b);
      } else {
        actions_->touchMove(kFirstFinger, a);
        actions_->touchMove(kSecondFinger, b);
      }
      break;
    }
    case Gesture::Away:
      if (last) actions_->enterForeground();
      break;
    case Gesture::Wait:
    case Gesture::None:
      break;
  }
  if (last) gesture_ = Gesture::None;
}

bool Monkey::advance() {
  noteScene();
  ++framesInScene_;
  if (frames_ >= framesTotal_) {
    // Time is up: the gesture under way ends at once, so no finger stays down.
    if (gesture_ != Gesture::None && gesture_ != Gesture::Wait) {
      gestureFrame_ = gestureFrames_ - 1;
      continueGesture();
    }
    return false;
  }
  ++frames_;
  if (gesture_ == Gesture::None)
    startGesture();
  else
    continueGesture();
  return true;
}

std::string Monkey::describe() const {
  return std::to_string(taps_) + " taps, " + std::to_string(drags_) + " drags, " +
         std::to_string(pinches_) + " pinches, " + std::to_string(backs_) + " back, " +
         std::to_string(trips_) + (trips_ == 1 ? " trip away" : " trips away");
}

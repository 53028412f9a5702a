// Resolution policies and the mapping of platform touches to engine touches.
#include "engine/platform/view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/touch.h"
#include "engine/scene/window_metrics.h"

namespace engine {

// Maps a design area onto a pixel frame and turns platform touches and keys into dispatched
// events. Each change of frame size, design size or policy goes through updateDesignResolution(),
// which derives the scales and viewport that both coordinate conversions and the visible area
// depend on. A touch takes a slot on begin, is looked up there by platform id on move, and gives
// the slot up on end or cancel. The slot index serves as the engine's touch id.
View* View::create(const std::string& name, Size frameSize) {
  auto* view = new View(name, frameSize);
  view->autorelease();
  return view;
}

View::View(std::string name, Size frameSize)
    : name_(std::move(name)), frameSize_(frameSize), designSize_(frameSize) {
  // The design size starts equal to the frame, so the scale is 1 until a design resolution is set.
  updateDesignResolution();
}

void View::setFrameSize(Size pixels) {
  frameSize_ = pixels;
  updateDesignResolution();
}

// A refused size leaves the earlier design size and policy in force.
void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0.0f || height <= 0.0f) {
    logWarning("View: design resolution %gx%g refused", static_cast<double>(width),
               static_cast<double>(height));
    return;
  }
  designSize_ = {width, height};
  policy_ = policy;
  updateDesignResolution();
}

// Starts from the two separate axis scales, then lets the policy combine them. For a 1280x720
// frame and a 960x640 design these are 1.333 and 1.125: NoBorder takes 1.333 for both and ShowAll
// 1.125.
void View::updateDesignResolution() {
  if (designSize_.width <= 0.0f || designSize_.height <= 0.0f || frameSize_.width <= 0.0f ||
      frameSize_.height <= 0.0f) {
    // Scales of 1 keep the conversions from dividing by zero while either size is empty.
    scaleX_ = scaleY_ = 1.0f;
    viewPortRect_ = {0, 0, frameSize_.width, frameSize_.height};
    return;
  }
  scaleX_ = frameSize_.width / designSize_.width;
  scaleY_ = frameSize_.height / designSize_.height;
  switch (policy_) {
    case ResolutionPolicy::NoBorder:
      scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
      break;
    case ResolutionPolicy::ShowAll:
      scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
      break;
    case ResolutionPolicy::FixedHeight:
      scaleX_ = scaleY_;
      // Overwrites the requested width; the height stays fixed, so a later resize works the width
      // out afresh. A 1280x720 frame with design height 640 gives 1280 / 1.125, rounded up to
      // 1138.
      designSize_.width = std::ceil(frameSize_.width / scaleX_);
      break;
    case ResolutionPolicy::FixedWidth:
      scaleY_ = scaleX_;
      designSize_.height = std::ceil(frameSize_.height / scaleY_);
      break;
    case ResolutionPolicy::ExactFit:
      break;
  }
  float w = designSize_.width * scaleX_, h = designSize_.height * scaleY_;
  // Centres the design area. The origin is positive where bars remain (ShowAll above: 1080 wide, x
  // = 100) and negative where the design is cropped (NoBorder: about 853 high, y = -67).
  viewPortRect_ = {(frameSize_.width - w) / 2.0f, (frameSize_.height - h) / 2.0f, w, h};
  publishMetrics();
}

void View::publishMetrics() const {
  WindowMetrics& m = windowMetrics();
  m.winSize = designSize_;
  m.visibleSize = getVisibleSize();
  m.visibleOrigin = getVisibleOrigin();
}

Size View::getVisibleSize() const {
  if (policy_ == ResolutionPolicy::NoBorder)
    return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
  return designSize_;
}

// Cropping is equal on both sides, so the origin is half the hidden part: with 960x540 visible of
// 960x640 it is (0, 50).
Vec2 View::getVisibleOrigin() const {
  if (policy_ == ResolutionPolicy::NoBorder) {
    Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) / 2.0f,
            (designSize_.height - visible.height) / 2.0f};
  }
  return {};
}

// Removes the viewport offset, scales to points, then flips y. The viewport is centred, so the
// same y offset holds from the top as from the bottom. With ShowAll above, pixel (100, 0) becomes
// (0, 640).
Vec2 View::frameToDesign(Vec2 p) const {
  float x = (p.x - viewPortRect_.origin.x) / scaleX_;
  float yDown = (p.y - viewPortRect_.origin.y) / scaleY_;
  return {x, designSize_.height - yDown};
}

Vec2 View::designToFrame(Vec2 d) const {
  return {d.x * scaleX_ + viewPortRect_.origin.x,
          (designSize_.height - d.y) * scaleY_ + viewPortRect_.origin.y};
}

int View::activeTouchCount() const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const auto& t) { return t != nullptr; }));
}

void View::handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[]) {
  std::vector<Touch*> began;
  for (int i = 0; i < count; ++i) {
    bool inUse = false;
    for (int s = 0; s < kMaxTouches; ++s)
      if (slots_[s] && slotIds_[s] == ids[i]) inUse = true;
    if (inUse) continue;  // a platform repeating a begin for a finger already down
    int free = -1;
    for (int s = 0; s < kMaxTouches && free < 0; ++s)
      if (!slots_[s]) free = s;
    if (free < 0) {
      logWarningOnce("View: too many touches", "View: more than %d fingers; extra ignored",
                     kMaxTouches);
      continue;
    }
    auto touch = makeRef<Touch>();
    touch->begin(free, frameToDesign({xs[i], ys[i]}));
    // Filled inside the loop, so an id repeated within the same call is also seen as in use.
    slots_[free] = touch;
    slotIds_[free] = ids[i];
    began.push_back(touch.get());
  }
  if (began.empty()) return;
  EventTouch event(EventTouch::EventCode::Began, began);
  EventDispatcher::shared().dispatchEvent(&event);
}

void View::handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[]) {
  handleTouchesOther(Phase::Move, count, ids, xs, ys);
}

void View::handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[]) {
  handleTouchesOther(Phase::End, count, ids, xs, ys);
}

void View::handleTouchesCancel(int count, const intptr_t ids[], const float xs[],
                               const float ys[]) {
  handleTouchesOther(Phase::Cancel, count, ids, xs, ys);
}

// Shared path for move, end and cancel. Ids without a slot, such as fingers refused at begin, are
// skipped, and no event is sent if nothing is left.
void View::handleTouchesOther(Phase phase, int count, const intptr_t ids[], const float xs[],
                              const float ys[]) {
  std::vector<RefPtr<Touch>> touches;
  std::vector<Touch*> raw;
  for (int i = 0; i < count; ++i) {
    for (int s = 0; s < kMaxTouches; ++s) {
      if (!slots_[s] || slotIds_[s] != ids[i]) continue;
      Vec2 location = frameToDesign({xs[i], ys[i]});
      // A move to the same place is not a move.
      if (phase == Phase::Move && slots_[s]->getLocation() == location) break;
      slots_[s]->moveTo(location);
      touches.push_back(slots_[s]);
      raw.push_back(slots_[s].get());
      // The slot is freed before the event goes out, so listeners already see the finger as gone;
      // the reference in touches keeps the Touch alive until dispatch is over.
      if (phase != Phase::Move) slots_[s] = nullptr;
      break;
    }
  }
  if (raw.empty()) return;
  EventTouch::EventCode code = phase == Phase::Move  ? EventTouch::EventCode::Moved
                               : phase == Phase::End ? EventTouch::EventCode::Ended
                                                     : EventTouch::EventCode::Cancelled;
  EventTouch event(code, raw);
  EventDispatcher::shared().dispatchEvent(&event);
}

// Collects ids and positions first because the cancel path empties the slots. Locations go back to
// frame pixels, since that path converts them to design points again.
void View::cancelAllTouches() {
  std::vector<intptr_t> ids;
  std::vector<float> xs, ys;
  for (int s = 0; s < kMaxTouches; ++s) {
    if (!slots_[s]) continue;
    Vec2 f = designToFrame(slots_[s]->getLocation());
    ids.push_back(slotIds_[s]);
    xs.push_back(f.x);
    ys.push_back(f.y);
  }
  if (!ids.empty())
    handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

void View::handleKey(KeyCode key, bool isPressed) {
  EventKeyboard event(key, isPressed);
  EventDispatcher::shared().dispatchEvent(&event);
}

}  // namespace engine

// The headless fixture.
#include "tests/harness/headless_test.h"

#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/view.h"
#include "engine/scene/action_manager.h"

namespace engine::testing {

// Puts process-wide engine services under a test's control and drives the engine by hand. SetUp
// installs a virtual clock, a log sink, an in-memory store and a reset director with a view;
// TearDown takes them away again. Between the two, a test runs a scene and steps frames itself.
// Touches and keys enter through the view's handlers, while custom events go straight to the
// dispatcher.
void HeadlessTest::SetUp() {
  clock_ = std::make_unique<VirtualClock>();
  Clock::setCurrent(clock_.get());
  // The sink holds `this`, so TearDown must take it out before the fixture is destroyed.
  setLogSink([this](LogLevel, std::string_view tag, std::string_view message) {
    logLines_.push_back(std::string(tag) + ": " + std::string(message));
  });
  resetLogOnce();
  // Fixtures are named by their full paths: the test data is one of the asset folders.
  FileUtils::shared().addSearchPath(WHELPWISE_TEST_DATA_ROOT);
  auto store = std::make_unique<MemoryKeyValueStore>();
  // The raw pointer is taken before the move empties `store`; it serves store() until TearDown
  // uninstalls the object.
  store_ = store.get();
  KeyValueStore::install(std::move(store));
  director()->reset();
  View* view = View::create("headless", {1363, 768});
  view->setDesignResolutionSize(1363, 768, ResolutionPolicy::NoBorder);
  director()->setView(view);
  pool_ = std::make_unique<AutoreleasePool>();
}

void HeadlessTest::TearDown() {
  // The pool was made last and goes first, while the director, view and clock are still in place.
  // The log sink goes last, so lines logged during teardown still have a live fixture to land in.
  pool_.reset();
  director()->reset();
  director()->setView(nullptr);
  KeyValueStore::install(nullptr);
  store_ = nullptr;
  Clock::setCurrent(nullptr);
  clock_.reset();
  setLogSink(nullptr);
}

void HeadlessTest::runScene(Scene* scene) {
  director()->runWithScene(scene);
  step();
}

void HeadlessTest::stepFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) step(dt);
}

void HeadlessTest::stepSeconds(double seconds, float dt) {
  // One microsecond is taken off so that a clock rounded just short of the target does not cost an
  // extra frame: 1.0 second ends at now + 999999. With 0 seconds the end is already past and no
  // frame is stepped.
  int64_t end = clock_->nowMicroseconds() + static_cast<int64_t>(seconds * 1e6) - 1;
  while (clock_->nowMicroseconds() < end) step(dt);
}

void HeadlessTest::injectTouches(Phase phase, const std::vector<std::pair<int, Vec2>>& touches) {
  View* view = director()->getView();
  std::vector<intptr_t> ids;
  std::vector<float> xs, ys;
  for (const auto& [id, location] : touches) {
    // Tests speak in design points but the view's handlers take frame coordinates.
    Vec2 frame = view->designToFrame(location);
    ids.push_back(id);
    xs.push_back(frame.x);
    ys.push_back(frame.y);
  }
  int n = static_cast<int>(ids.size());
  switch (phase) {
    case Phase::Began: view->handleTouchesBegin(n, ids.data(), xs.data(), ys.data()); break;
    case Phase::Moved: view->handleTouchesMove(n, ids.data(), xs.data(), ys.data()); break;
    case Phase::Ended: view->handleTouchesEnd(n, ids.data(), xs.data(), ys.data()); break;
    case Phase::Cancelled: view->handleTouchesCancel(n, ids.data(), xs.data(), ys.data()); break;
  }
}

void HeadlessTest::touchBegan(int id, Vec2 location) { injectTouches(Phase::Began, {{id, location}}); }
void HeadlessTest::touchMoved(int id, Vec2 location) { injectTouches(Phase::Moved, {{id, location}}); }
void HeadlessTest::touchEnded(int id, Vec2 location) { injectTouches(Phase::Ended, {{id, location}}); }
void HeadlessTest::touchCancelled(int id, Vec2 location) {
  injectTouches(Phase::Cancelled, {{id, location}});
}
void HeadlessTest::touchesBegan(const std::vector<std::pair<int, Vec2>>& t) {
  injectTouches(Phase::Began, t);
}
void HeadlessTest::touchesMoved(const std::vector<std::pair<int, Vec2>>& t) {
  injectTouches(Phase::Moved, t);
}
void HeadlessTest::touchesEnded(const std::vector<std::pair<int, Vec2>>& t) {
  injectTouches(Phase::Ended, t);
}

void HeadlessTest::tap(Vec2 location, int id) {
  touchBegan(id, location);
  touchEnded(id, location);
}

void HeadlessTest::drag(Vec2 from, Vec2 to, int moves, int id) {
  touchBegan(id, from);
  for (int i = 1; i <= moves; ++i) {
    step();
    // With 10 moves the first lands a tenth of the way and the last exactly on `to`. With 0 moves
    // the loop, and so the division, is skipped, leaving a press and a release.
    touchMoved(id, Vec2::lerp(from, to, static_cast<float>(i) / static_cast<float>(moves)));
  }
  touchEnded(id, to);
}

void HeadlessTest::pressKey(KeyCode key) { director()->getView()->handleKey(key, true); }
void HeadlessTest::releaseKey(KeyCode key) { director()->getView()->handleKey(key, false); }
void HeadlessTest::keyPress(KeyCode key) {
  pressKey(key);
  releaseKey(key);
}

void HeadlessTest::postCustomEvent(const std::string& name, void* userData) {
  EventDispatcher::shared().dispatchCustomEvent(name, userData);
}

bool HeadlessTest::logContains(const std::string& text) const {
  // The text must lie within one line, but it may match the tag as well as the message.
  for (const auto& line : logLines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine::testing

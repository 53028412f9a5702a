// HeadlessTest: the fixture every behaviour test builds on. It owns a
// director on a virtual clock with a 1363 x 768 frame, steps frames by a
// chosen dt, injects touches, keys and custom events through the real
// dispatcher, installs an in-memory key-value store and captures log lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/clock.h"
#include "engine/events/event.h"
#include "engine/platform/director.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/scene/scene.h"

namespace engine::testing {

/// One frame at 60 frames per second.
inline constexpr float kFrame = 1.0f / 60.0f;

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Director* director() const { return Director::getInstance(); }
  VirtualClock& clock() { return *clock_; }
  MemoryKeyValueStore& store() { return *store_; }

  /// Runs the scene and steps one frame so that it has entered.
  void runScene(Scene* scene);
  /// Steps frames of `dt` seconds.
  void step(float dt = kFrame) { director()->stepFrame(dt); }
  void stepFrames(int frames, float dt = kFrame);
  /// Steps whole frames until at least `seconds` have passed.
  void stepSeconds(double seconds, float dt = kFrame);

  // touches in design points (y up); `id` is the finger

  void touchBegan(int id, Vec2 location);
  void touchMoved(int id, Vec2 location);
  void touchEnded(int id, Vec2 location);
  void touchCancelled(int id, Vec2 location);
  /// Several fingers in one event.
  void touchesBegan(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesMoved(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesEnded(const std::vector<std::pair<int, Vec2>>& touches);
  /// A press and release at one place, with no frame between.
  void tap(Vec2 location, int id = 0);
  /// Press at `from`, `moves` moves to `to` one frame apart, release there.
  void drag(Vec2 from, Vec2 to, int moves = 10, int id = 0);

  void pressKey(KeyCode key);
  void releaseKey(KeyCode key);
  /// Press and release.
  void keyPress(KeyCode key);
  void postCustomEvent(const std::string& name, void* userData = nullptr);

  // log lines written since SetUp, as "tag: message"
  const std::vector<std::string>& logLines() const { return logLines_; }
  bool logContains(const std::string& text) const;
  void clearLog() { logLines_.clear(); }

 private:
  enum class Phase { Began, Moved, Ended, Cancelled };
  void injectTouches(Phase phase, const std::vector<std::pair<int, Vec2>>& touches);

  std::unique_ptr<VirtualClock> clock_;
  MemoryKeyValueStore* store_ = nullptr;
  std::unique_ptr<AutoreleasePool> pool_;
  std::vector<std::string> logLines_;
};

}  // namespace engine::testing

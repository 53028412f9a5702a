// Shared test set-up for the action tests: a running scene, frame stepping
// through the shared action manager, a probe action that records its calls and
// a capture of log lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/action_interval.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/action_manager.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

/// Records "name:start", "name:update" (progress below 1), "name:end" (update(1)) and
/// "name:stop" into a shared list.
class Probe : public ActionInterval {
 public:
  static Probe* create(float duration, std::string name, std::vector<std::string>* log) {
    auto* p = new Probe();
    p->name_ = std::move(name);
    p->log_ = log;
    return autoreleaseIfInitialised(p, p->initWithDuration(duration));
  }
  Probe* clone() const override { return create(duration_, name_, log_); }
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    log_->push_back(name_ + ":start");
  }
  void stop() override {
    log_->push_back(name_ + ":stop");
    ActionInterval::stop();
  }
  void update(float t) override {
    lastProgress = t;
    log_->push_back(name_ + (t >= 1.0f ? ":end" : ":update"));
  }

  float lastProgress = -1.0f;

 private:
  Probe() = default;
  std::string name_;
  std::vector<std::string>* log_ = nullptr;
};

/// How many times `event` is in a probe log.
inline size_t countOf(const std::vector<std::string>& log, const std::string& event) {
  return static_cast<size_t>(std::count(log.begin(), log.end(), event));
}

/// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    previous_ = setLogSink([this](LogLevel, std::string_view, std::string_view message) {
      lines.emplace_back(message);
    });
  }
  ~LogCapture() { setLogSink(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> lines;

 private:
  LogSink previous_;
};

/// A running scene; every test leaves the shared action manager empty.
class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = Scene::create();
    scene_->onEnter();
    scene_->onEnterTransitionDidFinish();
  }
  void TearDown() override {
    ActionManager::shared().removeAllActions();
    EXPECT_EQ(ActionManager::shared().getNumberOfRunningActions(), 0u);
    scene_->onExit();
    scene_ = nullptr;
  }

  /// A node added to the running scene (so its actions are not paused).
  Node* addNode() {
    Node* node = Node::create();
    scene_->addChild(node);
    return node;
  }
  static void stepFrames(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i)
      ActionManager::shared().update(dt);
  }
  /// Frames until the node has no running action (at most `limit`).
  static int framesUntilIdle(const Node* node, int limit = 10000) {
    int frames = 0;
    while (node->getNumberOfRunningActions() > 0 && frames < limit) {
      ActionManager::shared().update(kFrame);
      ++frames;
    }
    return frames;
  }

  AutoreleasePool pool_;  // declared first: drained after the scene is gone
  RefPtr<Scene> scene_;
};

}  // namespace engine::testing

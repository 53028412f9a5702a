// Shared by the timeline tests: a running scene on the headless harness and short ways to
// build keys and tracks.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/timeline/action_timeline.h"
#include "engine/timeline/position_frame.h"
#include "engine/timeline/timeline.h"
#include "tests/harness/headless_test.h"

namespace engine::timeline::testing {

class TimelineTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    scene_ = Scene::create();
    runScene(scene_.get());
  }
  void TearDown() override {
    scene_ = nullptr;
    HeadlessTest::TearDown();
  }

  /// A node with `tag` added to `parent` (the scene by default).
  Node* addNode(int tag, Node* parent = nullptr) {
    Node* node = Node::create();
    node->setTag(tag);
    (parent != nullptr ? parent : scene_.get())->addChild(node);
    return node;
  }

  /// A position key at `frame`.
  static PositionFrame* positionKey(int frame, Vec2 position, bool tween = true, int easing = 0,
                                    std::vector<float> points = {}) {
    PositionFrame* key = PositionFrame::create();
    key->setFrameIndex(frame);
    key->setPosition(position);
    key->setTween(tween);
    key->setEasing(easing, std::move(points));
    return key;
  }

  /// A track of `tag` holding `keys`.
  static Timeline* track(int tag, std::initializer_list<Frame*> keys) {
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(tag);
    for (Frame* key : keys)
      timeline->addFrame(key);
    return timeline;
  }

  /// A timeline of `frames` frames with `tracks`.
  static ActionTimeline* timelineOf(int frames, std::initializer_list<Timeline*> tracks) {
    ActionTimeline* action = ActionTimeline::create();
    action->setDurationInFrames(frames);
    for (Timeline* t : tracks)
      action->addTimeline(t);
    return action;
  }

  RefPtr<Scene> scene_;
};

}  // namespace engine::timeline::testing

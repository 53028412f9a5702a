// Inner action keys: a key of an outer timeline plays the timeline of the nested node it
// belongs to, cut to what is left of the outer timeline.
#include "engine/timeline/inner_action_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/timeline/timeline_test_support.h"

namespace engine::timeline {
namespace {

using Type = InnerActionFrame::InnerActionType;

class InnerActionFrameTest : public testing::TimelineTest {
 protected:
  // An outer timeline of 60 frames on a root, whose child of tag 5 runs an inner timeline of
  // 40 frames (range "run" 0-30) under the same tag, moving its own child.
  void build(InnerActionFrame* key) {
    Node* root = addNode(Node::kInvalidTag);
    nested_ = addNode(5, root);
    Node* legs = addNode(1, nested_);
    inner_ = timelineOf(40, {track(1, {positionKey(0, {0, 0}), positionKey(40, {400, 0})})});
    inner_->addAnimationInfo({"run", 0, 30});
    inner_->setTag(5);
    nested_->runAction(inner_);
    legsNode_ = legs;
    outer_ = timelineOf(60, {track(5, {key})});
    root->runAction(outer_);
  }

  static InnerActionFrame* innerKey(int frame, Type type, const std::string& name) {
    InnerActionFrame* key = InnerActionFrame::create();
    key->setFrameIndex(frame);
    key->setInnerActionType(type);
    key->setEnterWithName(true);
    key->setAnimationName(name);
    return key;
  }

  Node* nested_ = nullptr;
  Node* legsNode_ = nullptr;
  ActionTimeline* inner_ = nullptr;
  ActionTimeline* outer_ = nullptr;
};

TEST_F(InnerActionFrameTest, PlaysTheNamedRangeCutAtTheOuterEnd) {
  struct Case {
    int keyFrame;
    Type type;
    const char* name;
    int start, end;
    bool loop;
  };
  const Case cases[] = {
      {50, Type::LoopAction, "run", 0, 10, true},  // only 10 outer frames are left
      {10, Type::NoLoopAction, "run", 0, 30, false},
      {10, Type::LoopAction, InnerActionFrame::kAllAnimationName, 0, 40, true},
      {30, Type::NoLoopAction, InnerActionFrame::kAllAnimationName, 0, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.keyFrame));
    build(innerKey(c.keyFrame, c.type, c.name));
    outer_->gotoFrameAndPlay(0, false);
    EXPECT_FALSE(inner_->isPlaying());
    stepFrames(c.keyFrame);
    EXPECT_TRUE(inner_->isPlaying());
    EXPECT_EQ(inner_->getStartFrame(), c.start);
    EXPECT_EQ(inner_->getEndFrame(), c.end);
    EXPECT_EQ(inner_->isLoop(), c.loop);
  }
}

TEST_F(InnerActionFrameTest, RangeFromItsOwnIndexesWithoutAName) {
  InnerActionFrame* key = innerKey(0, Type::NoLoopAction, "");
  key->setEnterWithName(false);
  key->setStartFrameIndex(10);
  key->setEndFrameIndex(20);
  build(key);
  outer_->gotoFrameAndPlay(0, false);  // the key on the start frame is entered at once
  EXPECT_EQ(inner_->getStartFrame(), 10);
  EXPECT_EQ(inner_->getEndFrame(), 20);
  stepSeconds(0.5);
  EXPECT_FLOAT_EQ(legsNode_->getPositionX(), 200.0f);
}

TEST_F(InnerActionFrameTest, SingleFrameShowsThatFrameAndHolds) {
  InnerActionFrame* key = innerKey(5, Type::SingleFrame, "");
  key->setSingleFrameIndex(20);
  build(key);
  outer_->gotoFrameAndPlay(0, false);
  stepFrames(5);
  EXPECT_FALSE(inner_->isPlaying());
  EXPECT_EQ(inner_->getCurrentFrame(), 20);
  EXPECT_FLOAT_EQ(legsNode_->getPositionX(), 200.0f);
  stepFrames(10);
  EXPECT_FLOAT_EQ(legsNode_->getPositionX(), 200.0f);
}

TEST_F(InnerActionFrameTest, PausedSeeksAndUnknownNamesStartNothingWrong) {
  build(innerKey(10, Type::LoopAction, "fly"));
  outer_->gotoFrameAndPause(10);
  EXPECT_FALSE(inner_->isPlaying());
  outer_->gotoFrameAndPlay(0, false);
  stepFrames(10);
  // An unknown name keeps the key's own indexes (0-0 here).
  EXPECT_TRUE(logContains("no animation \"fly\""));
  EXPECT_EQ(inner_->getEndFrame(), 0);
}

// A key that finds the timeline it belongs to as its inner timeline.
class SelfKey : public InnerActionFrame {
 public:
  static SelfKey* create() {
    auto* key = new SelfKey();
    key->autorelease();
    return key;
  }

 protected:
  ActionTimeline* innerTimelineFor(Node*) override { return getActionTimeline(); }
};

TEST_F(InnerActionFrameTest, AKeyThatWouldRestartItsOwnTimelineIsRefused) {
  Node* root = addNode(Node::kInvalidTag);
  addNode(5, root);
  SelfKey* key = SelfKey::create();
  key->setEnterWithName(true);
  key->setAnimationName(InnerActionFrame::kAllAnimationName);
  ActionTimeline* outer = timelineOf(60, {track(5, {key})});
  root->runAction(outer);
  outer->gotoFrameAndPlay(0, false);
  stepFrames(3);
  EXPECT_TRUE(logContains("would restart its own timeline"));
  EXPECT_EQ(outer->getCurrentFrame(), 3);
  EXPECT_TRUE(outer->isPlaying());
}

}  // namespace
}  // namespace engine::timeline

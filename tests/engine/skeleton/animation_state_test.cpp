// The animation state: queueing with delays, cross-fades, time scales, completions per loop,
// events across loop ends, and listeners that change the state while it reports.
#include "engine/skeleton/animation_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

class AnimationStateTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    data_ = testing::loadRig();
    ASSERT_TRUE(data_);
    skeleton_ = std::make_unique<Skeleton>(data_);
    stateData_ = std::make_shared<AnimationStateData>(data_);
    state_ = std::make_unique<AnimationState>(stateData_);
    state_->setListener([this](TrackEntry* entry, EventType type, const Event* event, int loops) {
      std::string name = entry->getAnimation()->getName();
      switch (type) {
        case EventType::Start:
          heard_.push_back("start:" + name);
          break;
        case EventType::Interrupt:
          heard_.push_back("interrupt:" + name);
          break;
        case EventType::End:
          heard_.push_back("end:" + name);
          break;
        case EventType::Complete:
          heard_.push_back("complete:" + name + ":" + std::to_string(loops));
          break;
        case EventType::Event:
          heard_.push_back("event:" + event->getName() + ":" + event->stringValue);
          break;
      }
    });
  }
  // One frame: advance, pose, world transforms.
  void frame(float dt) {
    state_->update(dt);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
  }
  Bone& bone(const char* name) { return *skeleton_->findBone(name); }
  std::vector<std::string> take() { return std::exchange(heard_, {}); }

  std::shared_ptr<SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::shared_ptr<AnimationStateData> stateData_;
  std::unique_ptr<AnimationState> state_;
  std::vector<std::string> heard_;
};

TEST_F(AnimationStateTest, QueuedAnimationStartsAtItsDelay) {
  state_->setAnimation(0, "rotate", false);
  TrackEntry* queued = state_->addAnimation(0, "wave", false, 0.5f);
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(state_->getCurrent(0)->getNext(), queued);
  for (int i = 0; i < 3; ++i)
    frame(0.125f);
  EXPECT_EQ(state_->getCurrent(0)->getAnimation()->getName(), "rotate");
  frame(0.125f + 0.0625f);  // reaches 0.5625: wave starts with the 0.0625 beyond its delay
  ASSERT_EQ(state_->getCurrent(0), queued);
  EXPECT_FLOAT_EQ(queued->getTrackTime(), 0.0625f);
  EXPECT_EQ(take(), (std::vector<std::string>{"start:rotate", "interrupt:rotate", "start:wave"}));
}

TEST_F(AnimationStateTest, DelayOfZeroOrLessStartsWhenThePreviousEntryCompletes) {
  struct Case {
    bool loop;
    float playedBefore;  // seconds of the first entry before queueing
    float delay;
    float startsAt;  // track time of the first entry when the second starts
  } cases[] = {
      {false, 0.0f, 0.0f, 1.0f},
      {false, 0.0f, -0.25f, 0.75f},
      {false, 1.5f, 0.0f, 1.5f},  // already complete: starts at the next update
      {true, 1.25f, 0.0f, 2.0f},  // looping: at the end of the loop it is in
  };
  for (const Case& c : cases) {
    state_->clearTracks();
    TrackEntry* first = state_->setAnimation(0, "rotate", c.loop);
    frame(c.playedBefore);
    TrackEntry* second = state_->addAnimation(0, "wave", false, c.delay);
    EXPECT_FLOAT_EQ(second->getDelay(), c.startsAt);
    ASSERT_NE(first, nullptr);
    float t = c.playedBefore;
    while (state_->getCurrent(0) != second && t < 5.0f) {
      frame(0.0625f);
      t += 0.0625f;
    }
    EXPECT_NEAR(t, std::max(c.startsAt, c.playedBefore + 0.0625f), 1e-4)
        << "loop " << c.loop << " delay " << c.delay;
  }
  // On an empty track the delay counts from now.
  state_->clearTracks();
  skeleton_->setToSetupPose();
  TrackEntry* later = state_->addAnimation(1, "rotate", false, 0.25f);
  frame(0.125f);
  EXPECT_FLOAT_EQ(later->getTrackTime(), 0.0f);
  EXPECT_FLOAT_EQ(bone("arm").getRotation(), 45.0f);  // not posed yet
  frame(0.25f);
  EXPECT_FLOAT_EQ(later->getTrackTime(), 0.125f);
  EXPECT_NEAR(bone("arm").getRotation(), 45.0f + 90.0f * 0.125f, 1e-4);
}

TEST_F(AnimationStateTest, HalfwayThroughAMixEveryPropertyIsHalfwayBetween) {
  ASSERT_TRUE(stateData_->setMix("pose-a", "pose-b", 0.5f));
  state_->setAnimation(0, "pose-a", true);
  frame(0.1f);
  EXPECT_FLOAT_EQ(bone("hip").getX(), 20.0f);  // pose-a moves the hip by 10
  TrackEntry* b = state_->setAnimation(0, "pose-b", true);
  EXPECT_FLOAT_EQ(b->getMixDuration(), 0.5f);
  ASSERT_NE(b->getMixingFrom(), nullptr);
  frame(0.25f);
  // Both key the arm (0 and 90 over a setup of 45); only pose-a moves the hip, only pose-b
  // scales the hand (setup 1.5 x 1, keyed x 2).
  EXPECT_NEAR(bone("arm").getRotation(), 45.0f + 45.0f, 1e-4);
  EXPECT_NEAR(bone("hip").getX(), 15.0f, 1e-4);
  EXPECT_NEAR(bone("hand").getScaleX(), 1.5f + (3.0f - 1.5f) * 0.5f, 1e-4);
  EXPECT_NEAR(bone("hand").getScaleY(), 1.5f, 1e-4);
  frame(0.25f);  // the mix is complete: pose-a's hip goes back to where it started
  EXPECT_NEAR(bone("arm").getRotation(), 135.0f, 1e-4);
  EXPECT_FLOAT_EQ(bone("hip").getX(), 10.0f);
  EXPECT_FLOAT_EQ(bone("hand").getScaleX(), 3.0f);
  take();
  frame(0.1f);
  EXPECT_EQ(b->getMixingFrom(), nullptr);
  EXPECT_EQ(take(), (std::vector<std::string>{"end:pose-a"}));
  // Pairs without a time of their own take the default.
  stateData_->setDefaultMix(0.2f);
  EXPECT_FLOAT_EQ(state_->setAnimation(0, "rotate", false)->getMixDuration(), 0.2f);
  EXPECT_FALSE(stateData_->setMix("pose-a", "pose-z", 1.0f));
  EXPECT_TRUE(logContains("no animation \"pose-z\""));
}

TEST_F(AnimationStateTest, InterruptedMixKeepsEveryEntrysShare) {
  ASSERT_TRUE(stateData_->setMix("pose-a", "pose-b", 1.0f));
  ASSERT_TRUE(stateData_->setMix("pose-b", "rotate", 1.0f));
  state_->setAnimation(0, "pose-a", true);
  frame(0.1f);
  state_->setAnimation(0, "pose-b", true);
  frame(0.5f);
  TrackEntry* rotate = state_->setAnimation(0, "rotate", false);
  frame(0.25f);
  ASSERT_NE(rotate->getMixingFrom(), nullptr);
  ASSERT_NE(rotate->getMixingFrom()->getMixingFrom(), nullptr);
  // pose-b is 0.75 of the way over pose-a, rotate 0.25 of the way over both: the shares are
  // rotate 0.25, pose-b 0.75 x 0.75, pose-a 0.25 x 0.75.
  float a = 0.25f * 0.75f, b = 0.75f * 0.75f, r = 0.25f;
  EXPECT_NEAR(bone("arm").getRotation(), 45.0f * a + 135.0f * b + (45.0f + 22.5f) * r, 1e-3);
  EXPECT_NEAR(bone("hip").getX(), 10.0f + 10.0f * a, 1e-4);
  EXPECT_NEAR(bone("hand").getScaleX(), 1.5f + 1.5f * b, 1e-4);
  frame(1.0f);  // both mixes done
  frame(0.1f);
  EXPECT_EQ(rotate->getMixingFrom(), nullptr);
  EXPECT_FLOAT_EQ(bone("hip").getX(), 10.0f);
  EXPECT_FLOAT_EQ(bone("hand").getScaleX(), 1.5f);
}

TEST_F(AnimationStateTest, MixOnAHigherTrackBlendsOverTheLowerTrack) {
  ASSERT_TRUE(stateData_->setMix("pose-a", "rotate", 1.0f));
  state_->setAnimation(0, "pose-b", true);  // arm at 90 over the setup
  state_->setAnimation(1, "pose-a", true);  // arm at 0: the higher track wins
  frame(0.1f);
  EXPECT_NEAR(bone("arm").getRotation(), 45.0f, 1e-4);
  state_->setAnimation(1, "rotate", false);  // arm 0 -> 90 over 1 s
  frame(0.5f);
  EXPECT_NEAR(bone("arm").getRotation(), 45.0f + 45.0f * 0.5f, 1e-3);
  EXPECT_NEAR(bone("hand").getScaleX(), 3.0f, 1e-4);  // track 0 alone keys the hand
}

TEST_F(AnimationStateTest, CompleteFiresOncePerLoopWithTheLoopCount) {
  state_->setAnimation(0, "rotate", true);
  for (int i = 0; i < 12; ++i)
    frame(0.25f);  // 3 s
  EXPECT_EQ(take(), (std::vector<std::string>{"start:rotate", "complete:rotate:1",
                                              "complete:rotate:2", "complete:rotate:3"}));
  frame(2.5f);  // one step over two loop ends
  EXPECT_EQ(take(), (std::vector<std::string>{"complete:rotate:4", "complete:rotate:5"}));

  state_->setAnimation(1, "wave", false);
  for (int i = 0; i < 10; ++i)
    frame(0.25f);
  std::vector<std::string> heard = take();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete:wave:1"), 1);
  EXPECT_TRUE(state_->getCurrent(1)->isComplete());
  EXPECT_FLOAT_EQ(state_->getCurrent(1)->getAnimationTime(), 1.0f);  // holds the end
}

TEST_F(AnimationStateTest, EventsFireOnceEachEvenAcrossAFrameThatSpansTheLoopEnd) {
  // "bark": step at 0, bark at 0.25, bark "end" at 1 (the end of the animation).
  state_->setAnimation(0, "bark", true);
  frame(0.3f);
  EXPECT_EQ(take(), (std::vector<std::string>{"start:bark", "event:step:", "event:bark:woof"}));
  frame(0.3f);
  frame(0.3f);
  EXPECT_TRUE(take().empty());
  frame(0.3f);  // 0.9 -> 1.2
  EXPECT_EQ(take(), (std::vector<std::string>{"event:bark:end", "complete:bark:1", "event:step:"}));
  frame(0.3f);  // 1.2 -> 1.5
  EXPECT_EQ(take(), (std::vector<std::string>{"event:bark:woof"}));
  frame(0.0f);
  EXPECT_TRUE(take().empty());
  // A single play fires each event once and none past its end.
  state_->setAnimation(1, "bark", false);
  for (int i = 0; i < 8; ++i)
    frame(0.5f);
  std::vector<std::string> heard = take();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "event:step:"), 4 + 1);  // track 0 loops on
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete:bark:1"), 1);
}

TEST_F(AnimationStateTest, InterruptStartAndEndArriveInOrderAndTimeScalesApply) {
  state_->setAnimation(0, "rotate", true);
  frame(0.1f);
  state_->setAnimation(0, "wave", true);
  EXPECT_EQ(take(), (std::vector<std::string>{"start:rotate", "interrupt:rotate", "start:wave"}));
  frame(0.1f);  // no mix time: the old entry is posed once more, then it ends
  frame(0.1f);
  EXPECT_EQ(take(), (std::vector<std::string>{"end:rotate"}));

  // An entry that was never posed is not faded from.
  TrackEntry* unseen = state_->setAnimation(2, "rotate", false);
  RefPtr<TrackEntry> keep(unseen);
  TrackEntry* replacing = state_->setAnimation(2, "wave", false);
  EXPECT_EQ(replacing->getMixingFrom(), nullptr);
  EXPECT_EQ(take(), (std::vector<std::string>{"start:rotate", "interrupt:rotate", "end:rotate",
                                              "start:wave"}));

  state_->clearTracks();
  TrackEntry* entry = state_->setAnimation(0, "rotate", true);
  state_->setTimeScale(2.0f);
  entry->setTimeScale(0.5f);
  frame(0.25f);
  EXPECT_FLOAT_EQ(entry->getTrackTime(), 0.25f);
  // A frozen entry holds its queue.
  entry->setTimeScale(0.0f);
  TrackEntry* next = state_->addAnimation(0, "wave", false, 0.0f);
  for (int i = 0; i < 10; ++i)
    frame(0.25f);
  EXPECT_EQ(state_->getCurrent(0), entry);
  entry->setTimeScale(1.0f);
  frame(0.5f);  // 0.25 + 1.0 of track time passes the end of the first loop
  EXPECT_EQ(state_->getCurrent(0), next);
  state_->setTimeScale(0.0f);
  frame(1.0f);
  EXPECT_FLOAT_EQ(next->getTrackTime(), 0.25f);
}

TEST_F(AnimationStateTest, ListenersMaySetAndClearAnimations) {
  int completions = 0;
  state_->setListener([&](TrackEntry* entry, EventType type, const Event*, int) {
    const std::string& name = entry->getAnimation()->getName();
    if (type == EventType::Complete && name == "rotate") {
      ++completions;
      state_->setAnimation(0, "wave", false);  // replace what just completed
      state_->addAnimation(0, "rotate", false, 0.0f);
    }
    if (type == EventType::Start && name == "wave") state_->clearTrack(1);
    if (type == EventType::End && name == "blink") state_->setAnimation(1, "blink", true);
    if (type == EventType::Event) state_->clearTracks();
  });
  state_->setAnimation(1, "blink", true);
  state_->setAnimation(0, "rotate", false);
  for (int i = 0; i < 40; ++i)
    frame(0.1f);
  EXPECT_GE(completions, 2);
  ASSERT_NE(state_->getCurrent(1), nullptr);  // cleared by the start of wave, then set again
  EXPECT_EQ(state_->getCurrent(1)->getAnimation()->getName(), "blink");

  state_->setAnimation(2, "bark", true);
  frame(0.1f);  // its first event clears every track from inside the listener
  EXPECT_EQ(state_->getCurrent(0), nullptr);
  EXPECT_EQ(state_->getCurrent(2), nullptr);
}

TEST_F(AnimationStateTest, BadRequestsGiveNullAndALogLine) {
  EXPECT_EQ(state_->setAnimation(0, "fly", true), nullptr);
  EXPECT_TRUE(logContains("no animation \"fly\""));
  EXPECT_EQ(state_->setAnimation(-1, "rotate", true), nullptr);
  EXPECT_EQ(state_->addAnimation(100000, "rotate", true, 0.0f), nullptr);
  EXPECT_TRUE(logContains("track 100000 is out of range"));
  EXPECT_EQ(state_->getCurrent(7), nullptr);
  state_->clearTrack(9);
  EXPECT_EQ(state_->getTrackCount(), 0);
}

}  // namespace
}  // namespace engine::skeleton

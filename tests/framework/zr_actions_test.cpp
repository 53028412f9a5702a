// The framework's instant actions inside engine sequences: showing and hiding another node
// (held weakly), z-order, enabled and user tag on the running node, the random delay on a
// seeded generator and the run-once callback.
#include <gtest/gtest.h>

#include <set>

#include "engine/actions/actions.h"
#include "framework/gv_call_back_block.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_action_delay_time_random.h"
#include "framework/zr_action_hide.h"
#include "framework/zr_action_set_enabled.h"
#include "framework/zr_action_set_user_tag.h"
#include "framework/zr_action_set_z_order.h"
#include "framework/zr_action_show.h"
#include "framework/zr_action_stop_effect.h"
#include "framework/zr_layer.h"
#include "tests/framework/framework_fixture.h"

namespace framework_testing {
namespace {

using engine::Node;

using ZRInstantActions = FrameworkTest;

// The sequence runs on a but acts on b. The hide falls at 0.5 s and the show at 1.0 s, so b is
// checked at about 0.4, 0.6 and 1.1 s, clear of the borders between frames.
TEST_F(ZRInstantActions, HideOfAnotherNodeBetweenTwoFades) {
  ZRSprite* a = addBox({100, 100});
  ZRSprite* b = addBox({300, 100});
  a->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), ZRActionHide::create(b),
                                        engine::FadeIn::create(0.5f), ZRActionShow::create(b)));
  stepSeconds(0.4);
  EXPECT_TRUE(b->isVisible());
  stepSeconds(0.2);
  EXPECT_FALSE(b->isVisible());
  EXPECT_TRUE(a->isVisible()) << "the running node is not the one hidden";
  stepSeconds(0.5);
  EXPECT_TRUE(b->isVisible());
}

// The actions must not keep their node alive, nor touch it once it is gone. No action left running
// at the end shows that the sequence went past both steps and did not stall.
TEST_F(ZRInstantActions, AStoredNodeThatIsGoneIsLeftAlone) {
  ZRSprite* a = addBox({100, 100});
  engine::RefPtr<Node> b = Node::create();
  a->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                        ZRActionShow::create(b.get()),
                                        ZRActionHide::create(b.get())));
  // Drops the test's own reference. The node lives on until the pool is emptied by the next step,
  // which still comes before the show at 0.2 s.
  b = nullptr;
  step();  // the pool lets b go
  stepSeconds(0.3);
  EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

// Instant actions take no time, so all three finish in one step. The second argument of
// ZRActionSetEnabled passes the state on to the children, which is why the child is disabled too.
TEST_F(ZRInstantActions, ZOrderEnabledAndTagChangeTheRunningNode) {
  ZRLayer* parent = ZRLayer::create();
  scene_->addChild(parent);
  ZRSprite* child = addBox({0, 0}, {10, 10}, parent);
  parent->runAction(engine::Sequence::create(ZRActionSetZOrder::create(5),
                                             ZRActionSetEnabled::create(false, true),
                                             ZRActionSetUserTag::create(2.5f)));
  step();
  EXPECT_EQ(parent->getLocalZOrder(), 5);
  EXPECT_FALSE(parent->isEnabled());
  EXPECT_FALSE(child->isEnabled());
  EXPECT_EQ(parent->getUserTag(), 2.5f);

  // An engine node has no enabled state or user tag of the framework's kind. The actions log that
  // and go on.
  Node* plain = Node::create();
  scene_->addChild(plain);
  plain->runAction(ZRActionSetEnabled::create(true, false));
  plain->runAction(ZRActionSetUserTag::create(1.0f));
  plain->runAction(ZRActionStopEffect::create(12345));  // no such sound: nothing happens
  step();
  EXPECT_TRUE(logContains("ZRActionSetEnabled: the node running it is not a framework node"));
  EXPECT_TRUE(logContains("ZRActionSetUserTag: the node running it is not a framework node"));
}

// The wait is the minimum plus a draw in steps of 1/10000 s. For [1, 3) the bound is (3 - 1) *
// 10000 = 20000, so the longest wait is 2.9999 s. The expected values are drawn first and the seed
// is then set again, so both sides see the same sequence.
TEST_F(ZRInstantActions, RandomDelayDrawsFromTheSeededGenerator) {
  ZRUtils::randomize(42);
  std::vector<float> expected;
  expected.push_back(1.0f + static_cast<float>(ZRUtils::randomInt(20000)) / 10000.0f);
  expected.push_back(1.0f + static_cast<float>(ZRUtils::randomInt(20000)) / 10000.0f);
  ZRUtils::randomize(42);
  ZRActionDelayTimeRandom* delay = ZRActionDelayTimeRandom::create(1.0f, 3.0f);
  ASSERT_NE(delay, nullptr);
  EXPECT_FLOAT_EQ(delay->getDuration(), expected[0]) << "drawn at creation";
  // Draws again: creation used up the first number and this call takes the second. Another draw in
  // between would shift both expectations.
  EXPECT_FLOAT_EQ(delay->getNewDuration(), expected[1]);

  // Repeated for ever, it waits a different time each round, within [1, 3).
  ZRSprite* box = addBox({100, 100});
  // Held by the test, because the loop below reads the current length from this very object while
  // it repeats.
  engine::RefPtr<ZRActionDelayTimeRandom> wait = ZRActionDelayTimeRandom::create(1.0f, 3.0f);
  box->runAction(engine::RepeatForever::create(wait.get()));
  std::set<float> lengths;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    step();
    lengths.insert(wait->getDuration());
  }
  // Twenty seconds hold at least six waits shorter than 3 s. Asking for five different lengths
  // leaves room for a chance repeat.
  EXPECT_GE(lengths.size(), 5u);
  EXPECT_GE(*lengths.begin(), 1.0f);
  EXPECT_LT(*lengths.rbegin(), 3.0f);

  // An empty or reversed range gives the minimum, and a range below zero gives 0.
  EXPECT_FLOAT_EQ(ZRActionDelayTimeRandom::create(2.0f, 2.0f)->getNewDuration(), 2.0f);
  EXPECT_FLOAT_EQ(ZRActionDelayTimeRandom::create(2.0f, 1.0f)->getNewDuration(), 2.0f);
  EXPECT_FLOAT_EQ(ZRActionDelayTimeRandom::create(-1.0f, 0.0f)->getNewDuration(), 0.0f);
}

// Here the delay is one step of a sequence that is itself repeated, so a length fixed when the
// sequence was built would make every round equal. The times of the callback show the waits from
// outside.
TEST_F(ZRInstantActions, RandomDelayInsideARepeatedSequenceWaitsDifferentlyEachRound) {
  ZRUtils::randomize(7);
  ZRSprite* box = addBox({100, 100});
  std::vector<double> callTimes;
  box->runAction(engine::RepeatForever::create(engine::Sequence::create(
      ZRActionDelayTimeRandom::create(1.0f, 3.0f),
      engine::CallFunc::create([&] { callTimes.push_back(clock().nowSeconds()); }))));
  stepSeconds(20.0);
  ASSERT_GE(callTimes.size(), 6u);
  std::set<long> gaps;  // in frames, so that float noise does not count as a difference
  for (size_t i = 1; i < callTimes.size(); ++i) {
    double gap = callTimes[i] - callTimes[i - 1];
    // A callback can only fall on a frame, so a gap may differ from the drawn wait by up to one
    // frame, 1/60 s.
    EXPECT_GE(gap, 1.0 - 1.0 / 60);
    EXPECT_LT(gap, 3.0 + 1.0 / 60);
    gaps.insert(std::lround(gap * 60));
  }
  EXPECT_GE(gaps.size(), 3u) << "each round draws its own wait";
}

// The callable owns a reference to the node. Once the test gives up its own, the node's life shows
// whether the callable has been destroyed.
TEST_F(ZRInstantActions, CallBackBlockRunsOnceAndReleasesWhatItCaptured) {
  engine::RefPtr<Node> captured = Node::create();
  step();  // only the test and the callable hold it now
  engine::WeakRef<Node> watch(captured.get());
  int calls = 0;
  // Keeping the block itself alive matters: the node must go because the block ran, not because
  // the block was deleted.
  engine::RefPtr<GVCallBackBlock> block =
      GVCallBackBlock::create([&calls, held = captured] { ++calls; });
  captured = nullptr;
  // Without this check, a node lost too early would make the later release test pass for the wrong
  // reason.
  ASSERT_TRUE(watch);
  ZRSprite* box = addBox({100, 100});
  box->runAction(block.get());
  step();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(watch) << "released as soon as it ran";
  EXPECT_FALSE(block->hasCallable());
  // A second run by an action and a direct execute must both be harmless once the callable is
  // gone.
  box->runAction(block.get());
  step();
  block->execute();
  EXPECT_EQ(calls, 1) << "the same object does nothing a second time";
}

// Checks that a copy carries what the original needs to run: the target node for the hide, the
// callable for the block. Asking the hide for its reverse gives null, so callers have to test for
// it.
TEST_F(ZRInstantActions, CopiesAreIndependentAndReversesDoNotExist) {
  ZRSprite* a = addBox({100, 100});
  engine::RefPtr<engine::FiniteTimeAction> hide = ZRActionHide::create(a);
  // One object given twice to a spawn runs a copy: it must be a real one.
  a->runAction(engine::Spawn::create(hide.get(), hide.get()));
  step();
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(hide->reverse(), nullptr);
  int calls = 0;
  engine::RefPtr<GVCallBackBlock> block = GVCallBackBlock::create([&] { ++calls; });
  // Cloned before either has run. Both then count, giving 2, so running one does not use up the
  // callable of the other.
  engine::RefPtr<GVCallBackBlock> copy = block->clone();
  block->execute();
  copy->execute();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace framework_testing

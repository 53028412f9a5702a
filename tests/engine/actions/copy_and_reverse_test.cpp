// Copies (fresh, unstarted, independent) and reverses of actions.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "tests/engine/actions/action_test_support.h"

namespace engine {
namespace {

using testing::ActionTest;

TEST_F(ActionTest, CloneIsFreshAndIndependentOfARunningOriginal) {
  Node* a = addNode();
  Node* b = addNode();
  auto* move = MoveBy::create(1.0f, {60, 0});
  move->setTag(5);
  a->runAction(move);
  // At 60 frames a second this is half of the move, so a copy that took over elapsed time or a
  // start position would give itself away below.
  stepFrames(30);
  MoveBy* copy = move->clone();
  EXPECT_NE(copy, move);
  EXPECT_EQ(copy->getTarget(), nullptr);
  EXPECT_EQ(copy->getDuration(), 1.0f);
  b->runAction(copy);
  stepFrames(30);
  EXPECT_EQ(a->getPositionX(), 60.0f);
  EXPECT_NEAR(b->getPositionX(), 30.0f, 1e-3) << "the copy starts from its own beginning";

  // A composite's copy copies its children.
  int calls = 0;
  auto* seq = Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++calls; }));
  a->runAction(seq);
  b->runAction(seq->clone());
  stepFrames(30);
  EXPECT_EQ(calls, 2);
  // The first copy still had 30 to go on b, and the cloned sequence adds 10 beside it: 30 + 30 +
  // 10 = 70. The call count of 2 comes from both sequences, since the cloned callback refers to
  // the same counter.
  EXPECT_EQ(a->getPositionX(), 70.0f);
  EXPECT_FLOAT_EQ(b->getPositionX(), 70.0f);
}

TEST_F(ActionTest, MoveByReverseReturnsToTheStart) {
  Node* node = addNode();
  node->setPosition(5, 5);
  auto* move = MoveBy::create(0.5f, {20, -10});
  // The reverse is made before the move has run, so it must negate the delta and cannot rely on a
  // recorded start: (5, 5) to (25, -5) and back.
  node->runAction(Sequence::create(move, move->reverse()));
  stepFrames(30);
  EXPECT_EQ(node->getPosition(), (Vec2{25, -5}));
  stepFrames(30);
  EXPECT_EQ(node->getPosition(), (Vec2{5, 5}));
}

TEST_F(ActionTest, SequenceReverseRunsReversedChildrenBackToFront) {
  std::vector<std::string> log;
  Node* node = addNode();
  node->setPosition(10, 10);
  auto* forward = Sequence::create(MoveBy::create(0.5f, {10, 0}),
                                   CallFunc::create([&] { log.push_back("call"); }),
                                   MoveBy::create(0.5f, {0, 10}));
  auto* back = forward->reverse();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getActionCount(), 3u);
  EXPECT_EQ(back->getDuration(), 1.0f);
  // The reverse runs without the forward sequence having run. From (10, 10) it applies (0, -10),
  // then the callback, then (-10, 0). The callback takes no time, so it is already logged in the
  // frame that ends the first move.
  node->runAction(back);
  stepFrames(30);
  EXPECT_EQ(node->getPosition(), (Vec2{10, 0})) << "the y move comes first, reversed";
  EXPECT_EQ(log.size(), 1u);
  stepFrames(30);
  EXPECT_EQ(node->getPosition(), (Vec2{0, 0}));
}

TEST_F(ActionTest, FadeInAndFadeOutAreEachOthersReverse) {
  auto* in = FadeIn::create(0.5f);
  FadeTo* out = in->reverse();
  // The static type is just FadeTo, so the casts check which concrete class was made.
  ASSERT_NE(dynamic_cast<FadeOut*>(out), nullptr);
  EXPECT_EQ(out->getDuration(), 0.5f);
  ASSERT_NE(dynamic_cast<FadeIn*>(out->reverse()), nullptr);
  Node* node = addNode();
  node->runAction(Sequence::create(out, out->reverse()));
  stepFrames(30);
  EXPECT_EQ(node->getOpacity(), 0);
  stepFrames(30);
  EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, SpawnReverseEndsEveryChildTogether) {
  Node* node = addNode();
  node->setPosition(100, 50);
  auto* forward = Spawn::create(MoveBy::create(1.0f, {100, 0}), MoveBy::create(0.5f, {0, 50}));
  // Played forward, the y move would finish at 0.5 s and idle. Reversed, the idle half comes
  // first: y stays at 50 while x falls to 50, then both reach 0 together.
  node->runAction(forward->reverse());
  stepFrames(30);
  EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3);
  EXPECT_EQ(node->getPositionY(), 50.0f) << "the shorter child waits for its turn";
  stepFrames(30);
  EXPECT_TRUE(node->getPosition().fuzzyEquals({0, 0}, 1e-4));
}

TEST_F(ActionTest, WrappersReverseTheirInnerAction) {
  Node* node = addNode();
  // The checks build on one another, because the node keeps what earlier actions did: two loops of
  // -10 give -20 here, and the jump at the end brings x to -30.
  node->runAction(Repeat::create(MoveBy::create(0.25f, {10, 0}), 2)->reverse());
  stepFrames(30);
  EXPECT_EQ(node->getPositionX(), -20.0f);
  node->runAction(Speed::create(RotateBy::create(1.0f, 90.0f), 2.0f)->reverse());
  stepFrames(30);
  EXPECT_FLOAT_EQ(node->getRotation(), -90.0f);
  // Reversing a reversal gives the plain move again, so y rises by 10.
  node->runAction(ReverseTime::create(MoveBy::create(0.5f, {0, 10}))->reverse());
  stepFrames(30);
  EXPECT_EQ(node->getPositionY(), 10.0f);
  // The reverses are show, then hide. Both run in one frame and the last one decides.
  node->runAction(Sequence::create(Hide::create()->reverse(), Show::create()->reverse()));
  stepFrames(1);
  EXPECT_FALSE(node->isVisible());
  node->runAction(JumpBy::create(0.5f, {10, 10}, 30.0f, 2)->reverse());
  node->runAction(SkewBy::create(0.5f, 10, 0)->reverse());
  stepFrames(30);
  EXPECT_EQ(node->getPosition(), (Vec2{-30, 0}));
  EXPECT_FLOAT_EQ(node->getSkewX(), -10.0f);
}

}  // namespace
}  // namespace engine

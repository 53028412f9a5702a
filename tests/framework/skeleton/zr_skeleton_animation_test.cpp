// ZRSkeletonAnimation on the headless harness: slot fades, nodes bound to bones under rotated
// and scaled parents, event-time search, started and playing names, touch areas, geometry,
// slot pictures and clones that keep their data.
#include "framework/skeleton/zr_skeleton_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/base/mat4.h"
#include "engine/base/weak_ref.h"
#include "engine/render/texture2d.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/skeleton_data.h"
#include "framework/zr_sprite.h"
#include "tests/framework/skeleton/skeleton_fixture.h"

namespace skeleton_testing {
namespace {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;
using engine::testing::kFrame;

using ZRSkeletonAnimationTest = SkeletonTest;

// Bone transforms go through sines and cosines: positions match to a few ulps.
#define EXPECT_VEC2_NEAR(actual, expected)     \
  do {                                         \
    Vec2 a_ = (actual), e_ = (expected);       \
    EXPECT_NEAR(a_.x, e_.x, 1e-3f) << #actual; \
    EXPECT_NEAR(a_.y, e_.y, 1e-3f) << #actual; \
  } while (0)

// ---------------------------------------------------------------- slot fades

TEST_F(ZRSkeletonAnimationTest, SlotFadeOutReachesZeroInItsTimeThenStops) {
  // The fixture's dog sits in a scene, so the stepped frames below drive its fades. The pointer is
  // borrowed: the scene keeps the node alive.
  ZRSkeletonAnimation* dog = addDog();
  ASSERT_NE(dog, nullptr);
  ASSERT_EQ(dog->getSlotOpacity("eye"), 255);
  // Half a second is 30 frames at the harness's 60 per second. After 15 the opacity is near 255 x
  // 0.5 = 127.5, and the tolerance of 2 covers rounding and the exact frame the fade starts on.
  dog->slotFadeOut("eye", 0.5f);
  stepFrames(15);
  EXPECT_NEAR(dog->getSlotOpacity("eye"), 127, 2);
  stepFrames(15);
  // Exact, unlike the halfway check: the last step must land on the target itself, not on a
  // rounded value close to it.
  EXPECT_EQ(dog->getSlotOpacity("eye"), 0);
  // The fade has ended: the slot keeps what it is given afterwards.
  dog->setSlotOpacity("eye", 100);
  // A fade that was still alive would write its own value over the 100 during these frames.
  stepFrames(5);
  EXPECT_EQ(dog->getSlotOpacity("eye"), 100);
}

// One dog serves all the cases, so a fade that wrongly started in one of them would also show up
// in the ones after it.
TEST_F(ZRSkeletonAnimationTest, SlotFadesThatCannotRunChangeNothing) {
  ZRSkeletonAnimation* dog = addDog();
  ASSERT_NE(dog, nullptr);
  struct Case {
    const char* slot;
    float duration;
    int opacity;
  };
  // Durations of zero, below zero and NaN, then a target the slot already has, then an unknown
  // slot. NaN needs its own case because every ordered comparison with it is false, so a plain
  // "duration <= 0" test would let it through.
  const Case cases[] = {
      {"eye", 0.0f, 0}, {"eye", -1.0f, 0}, {"eye", NAN, 0}, {"eye", 1.0f, 255}, {"nope", 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slot) + " " + std::to_string(c.duration));
    dog->slotFadeTo(c.slot, c.duration, c.opacity);
    stepFrames(10);
    // The eye is checked for the unknown slot too, which shows that a wrong name does not fall
    // through to another slot.
    EXPECT_EQ(dog->getSlotOpacity("eye"), 255);
  }
  // An unknown slot reads as fully opaque, so a caller cannot tell it from a visible slot by
  // opacity alone.
  EXPECT_EQ(dog->getSlotOpacity("nope"), 255);
}

// Each slot has at most one running fade. Starting another takes over from the opacity reached so
// far, and stopping leaves the slot at that opacity rather than jumping to either end.
TEST_F(ZRSkeletonAnimationTest, ANewFadeReplacesTheOldAndStopsWhereTold) {
  ZRSkeletonAnimation* dog = addDog();
  ASSERT_NE(dog, nullptr);
  dog->slotFadeOut("eye", 1.0f);
  stepFrames(15);  // a quarter: about 191
  EXPECT_NEAR(dog->getSlotOpacity("eye"), 191, 2);
  // A quarter second is 15 frames, and the 16 stepped go just past its end. Were the one-second
  // fade out still running, it would keep pulling the eye below 255.
  dog->slotFadeIn("eye", 0.25f);
  stepFrames(16);
  EXPECT_EQ(dog->getSlotOpacity("eye"), 255);
  // Halfway from 255 to 55 is 255 - 200 x 0.5 = 155, the value expected after 30 of the 60 frames.
  dog->slotFadeTo("eye", 1.0f, 55);
  dog->slotFadeOut("head", 1.0f);
  stepFrames(30);
  // Stops the eye's fade only. The head's fade goes on until clearSlotFadeTo() ends whatever is
  // left.
  dog->stopSlotFadeTo("eye");
  int eye = dog->getSlotOpacity("eye");
  EXPECT_NEAR(eye, 155, 2);
  dog->clearSlotFadeTo();
  // Both opacities are read back once stopped and later compared exactly, so the check does not
  // depend on how the halfway values were rounded.
  int head = dog->getSlotOpacity("head");
  stepFrames(30);
  EXPECT_EQ(dog->getSlotOpacity("eye"), eye);
  EXPECT_EQ(dog->getSlotOpacity("head"), head);
}

// ---------------------------------------------------------------- bone bindings

// Degrees of a vector, counter-clockwise from +x.
float angleOf(Vec2 v) {
  // The factor is 180 / pi. The result lies between -180 and 180, so a direction just past 180
  // comes back as a negative angle.
  return std::atan2(v.y, v.x) * 57.29578f;
}

float lengthOf(Vec2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// The skeleton and the bound node hang under different parents, each with its own position, turn
// and scale. The binding therefore has to go from skeleton space to the world and back into the
// bound node's parent space; leaving out either step moves the node visibly.
TEST_F(ZRSkeletonAnimationTest, BoundNodeFollowsTheBoneUnderRotatedAndScaledParents) {
  Node* skeletonParent = Node::create();
  skeletonParent->setPosition(300, 200);
  skeletonParent->setRotation(30);
  skeletonParent->setScale(2);
  scene_->addChild(skeletonParent);
  ZRSkeletonAnimation* dog = addDog({50, 20}, skeletonParent);
  ASSERT_NE(dog, nullptr);
  dog->setRotation(15);
  dog->setScale(1.5f);
  Node* boundParent = Node::create();
  boundParent->setPosition(100, 100);
  boundParent->setRotation(-20);
  boundParent->setScale(0.5f);
  scene_->addChild(boundParent);
  Node* bound = Node::create();
  boundParent->addChild(bound);
  // The offset is {5, 0}. The first flag makes the node turn with the bone, the second makes it
  // scale with it; the mirror test below tries them one at a time.
  ASSERT_TRUE(dog->bindNodeToBone(bound, "head", {5, 0}, true, 0.0f, true, 1.0f));

  dog->playAnimation("turn", false);
  // Checked one frame in and again 30 frames later, so the node has to keep following while the
  // animation plays, not just be placed once.
  for (int frames : {1, 30}) {
    SCOPED_TRACE(frames);
    stepFrames(frames);
    const engine::skeleton::Bone* head = dog->findBone("head");
    Vec2 origin{head->getWorldX(), head->getWorldY()};
    // The offset is added to the bone's origin along the skeleton's axes, before the node's
    // transform. It does not turn with the bone, which is why this is not localToWorld({5, 0}).
    Vec2 boneAt = dog->convertToWorldSpace(origin + Vec2{5, 0});
    Vec2 nodeAt = bound->convertToWorldSpace({0, 0});
    EXPECT_NEAR(nodeAt.x, boneAt.x, 0.01f);
    EXPECT_NEAR(nodeAt.y, boneAt.y, 0.01f);
    // The bound node's x axis looks as the bone's does on the screen, angle and length.
    Vec2 boneAxis =
        dog->convertToWorldSpace(head->localToWorld({1, 0})) - dog->convertToWorldSpace(origin);
    // Subtracting the transformed origin takes out the translation, leaving a vector whose angle
    // is the turn and whose length is the scale.
    Vec2 nodeAxis = bound->convertToWorldSpace({1, 0}) - nodeAt;
    EXPECT_NEAR(angleOf(nodeAxis), angleOf(boneAxis), 0.05f);
    EXPECT_NEAR(lengthOf(nodeAxis), lengthOf(boneAxis), 0.001f);
  }
}

// A mirror cannot be written as a rotation with positive scales, so following one angle is not
// enough. Both axes of the bound node are compared with both axes of the bone, for mirrors made by
// the node's scale and by the skeleton's own flip.
TEST_F(ZRSkeletonAnimationTest, BoundNodesTakeTheBonesOwnAxesUnderMirrors) {
  // The tail bone points at 30 degrees; mirrored left-right on screen it points at 150.
  struct Case {
    const char* what;
    float nodeScaleX, nodeScaleY;
    bool flipSkeleton;
  } cases[] = {
      {"node scale x -1", -1.0f, 1.0f, false},
      {"node scale y -1", 1.0f, -1.0f, false},
      {"node scale -1 both ways", -1.0f, -1.0f, false},
      {"skeleton flipped, node stretched", 1.0f, 2.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new dog and new bound nodes, removed at the end of the loop, so no scale,
    // flip or binding carries over to the next.
    ZRSkeletonAnimation* dog = addDog({400, 300});
    ASSERT_NE(dog, nullptr);
    dog->setScaleX(c.nodeScaleX);
    dog->setScaleY(c.nodeScaleY);
    dog->getSkeleton().setFlipX(c.flipSkeleton);
    Node* boundParent = Node::create();
    boundParent->setRotation(25);
    boundParent->setScale(0.5f);
    scene_->addChild(boundParent);
    Node* both = Node::create();
    Node* turning = Node::create();
    Node* scaling = Node::create();
    for (Node* n : {both, turning, scaling})
      boundParent->addChild(n);
    ASSERT_TRUE(dog->bindNodeToBone(both, "tail", {}, true, 0.0f, true, 1.0f));
    ASSERT_TRUE(dog->bindNodeToBone(turning, "tail", {}, true, 0.0f, false, 1.0f));
    ASSERT_TRUE(dog->bindNodeToBone(scaling, "tail", {}, false, 0.0f, true, 1.0f));
    // Everything below is read after this frame, when the pose has been worked out with the flip
    // and the bindings have moved their nodes.
    stepFrames(1);
    const engine::skeleton::Bone* tail = dog->findBone("tail");
    Vec2 origin = dog->convertToWorldSpace({tail->getWorldX(), tail->getWorldY()});
    Vec2 boneX = dog->convertToWorldSpace(tail->localToWorld({1, 0})) - origin;
    Vec2 boneY = dog->convertToWorldSpace(tail->localToWorld({0, 1})) - origin;
    // Only the first case is a plain left-right mirror, 180 - 30 = 150. The flipped, stretched one
    // differs: the direction (0.866, 0.5) becomes (-0.866, 1), about 131 degrees.
    if (c.nodeScaleX < 0 && c.nodeScaleY > 0) {
      EXPECT_NEAR(angleOf(boneX), 150.0f, 1e-3);
    }
    // Returns the node's x and y axes as world vectors. Two are needed because a mirror swaps
    // their handedness, which the x axis alone does not show.
    auto axes = [](Node* n) {
      Vec2 at = n->convertToWorldSpace({0, 0});
      return std::pair{n->convertToWorldSpace({1, 0}) - at, n->convertToWorldSpace({0, 1}) - at};
    };
    // Turning and scaling: the node's axes are the bone's.
    auto [bothX, bothY] = axes(both);
    EXPECT_VEC2_NEAR(bothX, boneX);
    EXPECT_VEC2_NEAR(bothY, boneY);
    // Turning only: the same directions, the node's own lengths (its parent's half).
    auto [turnX, turnY] = axes(turning);
    EXPECT_NEAR(angleOf(turnX), angleOf(boneX), 0.05f);
    EXPECT_NEAR(angleOf(turnY), angleOf(boneY), 0.05f);
    // The node's own scale is 1 and its parent's is 0.5. The bone's mirror may change the sign of
    // an axis here, but not its length.
    EXPECT_NEAR(lengthOf(turnX), 0.5f, 1e-4);
    EXPECT_NEAR(lengthOf(turnY), 0.5f, 1e-4);
    // Scaling only: the bone's lengths, the node's own (unturned, unmirrored) directions.
    auto [scaleX, scaleY] = axes(scaling);
    EXPECT_NEAR(lengthOf(scaleX), lengthOf(boneX), 1e-4);
    EXPECT_NEAR(lengthOf(scaleY), lengthOf(boneY), 1e-4);
    // Rotations are set clockwise while angleOf() measures counter-clockwise, so the parent's 25
    // reads as -25.
    EXPECT_NEAR(angleOf(scaleX), -25.0f, 0.05f);
    dog->removeFromParent();
    boundParent->removeFromParent();
  }
}

// A binding does not keep its node alive, a node has at most one binding, and binds that are
// refused leave no entry behind.
TEST_F(ZRSkeletonAnimationTest, BindingsNeverOutliveTheirNodes) {
  ZRSkeletonAnimation* dog = addDog();
  ASSERT_NE(dog, nullptr);
  // This reference keeps a node that has no parent alive, while the other node depends on the
  // scene to hold it.
  RefPtr<Node> kept = Node::create();
  Node* gone = Node::create();
  scene_->addChild(gone);
  EXPECT_TRUE(dog->bindNodeToBone(kept.get(), "head"));
  EXPECT_TRUE(dog->bindNodeToBone(gone, "tail"));
  EXPECT_TRUE(dog->bindNodeToBone(gone, "body"));  // replaces its binding to the tail
  EXPECT_EQ(dog->getBindNodeCount(), 2u);
  // This drops the scene's hold on the node. The count is read only after frames have run, and its
  // binding must be gone by then.
  gone->removeFromParent();
  stepFrames(2);
  EXPECT_EQ(dog->getBindNodeCount(), 1u);
  // A node without a parent is left where it is.
  EXPECT_EQ(kept->getPosition(), (Vec2{0, 0}));
  dog->removeBindNode(kept.get());
  EXPECT_EQ(dog->getBindNodeCount(), 0u);

  EXPECT_FALSE(dog->bindNodeToBone(nullptr, "head"));
  EXPECT_FALSE(dog->bindNodeToBone(kept.get(), "nope"));
  EXPECT_FALSE(dog->bindNodeToBone(scene_.get(), "head"));  // it holds the skeleton
  // The skeleton itself and any node above it are refused: moving one would move the bone that
  // places it, so every frame would shift the result again.
  EXPECT_FALSE(dog->bindNodeToBone(dog, "head"));
  EXPECT_EQ(dog->getBindNodeCount(), 0u);
}

// ---------------------------------------------------------------- animations

TEST_F(ZRSkeletonAnimationTest, EventTimeIsTheFirstMatchingKey) {
  ZRSkeletonAnimation* dog = addDog();
  ASSERT_NE(dog, nullptr);
  const engine::skeleton::Animation* eat = dog->getAnimation("eat");
  ASSERT_NE(eat, nullptr);
  // The index is looked up rather than written down, because the order of the timelines depends on
  // how the data was read.
  int eventTimeline = -1;
  for (size_t i = 0; i < eat->getTimelines().size(); ++i) {
    if (eat->getTimelines()[i]->getKind() == engine::skeleton::TimelineKind::Event)
      eventTimeline = static_cast<int>(i);
  }
  ASSERT_GE(eventTimeline, 0);
  // Any valid index that is not the event timeline: 1 when that one is first, otherwise 0.
  int otherTimeline = eventTimeline == 0 ? 1 : 0;
  struct Case {
    const char* animation;
    const char* event;
    // Null accepts any text. Otherwise the key's text must match, so "hard" skips the bite at 0.5
    // and finds the one at 0.8.
    const char* text;
    // -1 searches all timelines, while another value names one by index. An index out of range,
    // such as 99 or -2, finds nothing instead of reading past the list.
    int timeline;
    float expected;
  };
  // The not-found answer is -1 and not 0, because an event may sit at the very start of an
  // animation.
  const Case cases[] = {
      {"eat", "bite", nullptr, -1, 0.5f},
      {"eat", "bite", "hard", -1, 0.8f},
      {"eat", "bite", "crunchy", -1, -1.0f},
      {"eat", "chew", nullptr, eventTimeline, 0.2f},
      {"eat", "chew", nullptr, otherTimeline, -1.0f},
      {"eat", "chew", nullptr, 99, -1.0f},
      {"eat", "chew", nullptr, -2, -1.0f},
      {"eat", "bark", nullptr, -1, -1.0f},
      {"walk", "bite", nullptr, -1, -1.0f},
      {"sleep", "bite", nullptr, -1, -1.0f},
  };
  for (const Case& c : cases) {
    // Null text is shown as "-", since adding a null pointer to a std::string is undefined
    // behaviour.
    SCOPED_TRACE(std::string(c.animation) + "/" + c.event + "/" + (c.text ? c.text : "-") + "/" +
                 std::to_string(c.timeline));
    EXPECT_FLOAT_EQ(dog->getAnimationEventTime(c.animation, c.event, c.text, c.timeline),
                    c.expected);
  }
  EXPECT_NE(dog->getEvent("bite"), nullptr);
  EXPECT_EQ(dog->getEvent("howl"), nullptr);
  EXPECT_EQ(dog->getAnimation("sleep"), nullptr);
}

// getAnimationName() remembers the last animation that started on a track, even after it is
// stopped. getPlayingAnimationName() reads the track itself and goes back to "" once that is
// cleared.
TEST_F(ZRSkeletonAnimationTest, StartedNamesOutliveTheTrackPlayingNamesDoNot) {
  ZRSkeletonAnimation* dog = addDog();
  ASSERT_NE(dog, nullptr);
  // A track that never played counts as completed, so waiting on it ends at once.
  EXPECT_TRUE(dog->isSkeletonAniCompleted(0));
  EXPECT_EQ(dog->getAnimationName(0), "");
  ASSERT_NE(dog->playAnimation("walk", false), nullptr);
  // Queued behind the walk on track 0, so the started name stays "walk" until the walk ends.
  ASSERT_NE(dog->addAnimation("eat", false, 0, 0.0f), nullptr);
  ASSERT_NE(dog->playAnimation("turn", true, 1), nullptr);
  // An unknown name returns null and leaves the track alone: the walk is still playing in the
  // checks below.
  EXPECT_EQ(dog->playAnimation("sleep", true), nullptr);
  step();
  EXPECT_EQ(dog->getAnimationName(0), "walk");
  EXPECT_EQ(dog->getPlayingAnimationName(0), "walk");
  EXPECT_FALSE(dog->isAnimationLoop(0));
  EXPECT_TRUE(dog->isAnimationLoop(1));
  // A track that was never used and a negative index both answer false.
  EXPECT_FALSE(dog->isAnimationLoop(2));
  EXPECT_FALSE(dog->isAnimationLoop(-1));
  EXPECT_FALSE(dog->isSkeletonAniCompleted(0));
  stepSeconds(1.1);
  EXPECT_EQ(dog->getAnimationName(0), "eat");  // the queued one has started
  EXPECT_EQ(dog->getAnimationName(1), "turn");
  stepSeconds(1.0);
  // Completed with nothing queued behind it. The later stop is what clears the playing name.
  EXPECT_TRUE(dog->isSkeletonAniCompleted(0));
  dog->stopAnimation(0);
  EXPECT_EQ(dog->getPlayingAnimationName(0), "");
  EXPECT_EQ(dog->getAnimationName(0), "eat");
  dog->stopAllAnimation();
  EXPECT_EQ(dog->getPlayingAnimationName(1), "");
  EXPECT_EQ(dog->getAnimationName(1), "turn");
}

// There are two levels of pausing, the whole skeleton and a single entry, each with its own speed.
// An entry advances only when both are running, at the product of the two speeds.
TEST_F(ZRSkeletonAnimationTest, PauseResumeAndSeek) {
  ZRSkeletonAnimation* dog = addDog();
  ASSERT_NE(dog, nullptr);
  engine::skeleton::TrackEntry* entry = dog->playAnimation("walk", false);
  ASSERT_NE(entry, nullptr);
  dog->pauseAllAnimation();
  stepFrames(10);
  EXPECT_FLOAT_EQ(entry->getTrackTime(), 0.0f);
  dog->resumeAllAnimation(2.0f);
  // The skeleton now runs at double speed, yet the entry's own pause still holds its time at 0.
  dog->pauseAnimation(entry);
  stepFrames(10);
  EXPECT_FLOAT_EQ(entry->getTrackTime(), 0.0f);
  dog->resumeAnimation(entry, 1.0f);
  stepFrames(15);
  // 15 frames are 0.25 s, times 2 for the skeleton and 1 for the entry, which gives 0.5.
  EXPECT_NEAR(entry->getTrackTime(), 0.5f, 0.001f);
  // Seeking sets the track time at once; no frame is stepped before it is read.
  dog->seekAnimation(entry, 0.9f);
  EXPECT_FLOAT_EQ(entry->getTrackTime(), 0.9f);
  dog->pauseAnimation(nullptr);  // ignored
}

// ---------------------------------------------------------------- touch and geometry

TEST_F(ZRSkeletonAnimationTest, TouchAbleSizeIsPlacedByTheAnchor) {
  ZRSkeletonAnimation* dog = addDog({400, 300});
  ASSERT_NE(dog, nullptr);
  dog->setAnchorPoint({0.5f, 0.0f});
  dog->setTouchAbleSize({200, 300});
  ASSERT_TRUE(dog->hasCustomizeTouchRect());
  EXPECT_TRUE(dog->isCustomizeTouchRectInNodeSpace());
  // The origin is minus the anchor times the size: -0.5 x 200 = -100 across and 0 x 300 = 0 up.
  EXPECT_EQ(dog->getCustomizeTouchRect(), (engine::Rect{-100, 0, 200, 300}));
  int clicks = 0;
  dog->setOnClick([&clicks](Node*, ZRTouchEvent*) { ++clicks; });
  // In node space this is (90, 290), just inside the right and top edges at 100 and 300.
  tap({490, 590});
  stepFrames(2);
  EXPECT_EQ(clicks, 1);
  // In node space this is (110, 10), 10 past the right edge, so the count must not change.
  tap({510, 310});
  stepFrames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ZRSkeletonAnimationTest, WithoutATouchAreaTheDrawnSkeletonIsHit) {
  ZRSkeletonAnimation* dog = addDog({400, 300});
  ASSERT_NE(dog, nullptr);
  int clicks = 0;
  dog->setOnClick([&clicks](Node*, ZRTouchEvent*) { ++clicks; });
  tap({420, 350});  // the body
  stepFrames(2);
  tap({400, 600});  // above the dog
  stepFrames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ZRSkeletonAnimationTest, ContentRectanglesInNodeParentAndWorldSpace) {
  Node* parent = Node::create();
  parent->setPosition(100, 100);
  parent->setScale(2);
  scene_->addChild(parent);
  ZRSkeletonAnimation* dog = addDog({50, 0}, parent);
  ASSERT_NE(dog, nullptr);
  engine::Rect bounds = dog->getSkeletonBounds();
  ASSERT_GT(bounds.size.width, 0.0f);
  EXPECT_EQ(dog->getContentRectInNode(), bounds);
  engine::Rect world = dog->getContentRectInWorld();
  // World x is the parent's 100 plus its scale of 2 times the dog's 50 and the left edge of the
  // bounds. The y line has no such term because the dog's own y is 0.
  EXPECT_NEAR(world.origin.x, 100 + 2 * (50 + bounds.origin.x), 0.01f);
  EXPECT_NEAR(world.origin.y, 100 + 2 * bounds.origin.y, 0.01f);
  EXPECT_NEAR(world.size.width, 2 * bounds.size.width, 0.01f);
  // Scaled and turned, the node-space rectangle stays the skeleton's own.
  dog->setScale(-1.5f, 0.5f);
  dog->setRotation(30);
  EXPECT_EQ(dog->getContentRectInNode(), bounds);
  EXPECT_EQ(dog->getContentScaleSize(), dog->getBoundingBox().size);
  // The box is the upright rectangle around the turned and mirrored bounds, in the parent's space,
  // so a negative scale still gives a positive size.
  EXPECT_EQ(dog->getBoundingBox(), engine::transformRect(bounds, dog->getNodeToParentTransform()));
}

TEST_F(ZRSkeletonAnimationTest, BoneAndSlotPositionsAndSlotInfo) {
  ZRSkeletonAnimation* dog = addDog({400, 300});
  ASSERT_NE(dog, nullptr);
  EXPECT_VEC2_NEAR(dog->getBonePosition("head"), (Vec2{60, 70}));
  EXPECT_VEC2_NEAR(dog->getSlotPosition("eye"), (Vec2{60, 70}));
  EXPECT_VEC2_NEAR(dog->getBoneWorldPosition("head"), (Vec2{460, 370}));
  EXPECT_VEC2_NEAR(dog->getSlotWorldPosition("eye"), (Vec2{460, 370}));
  // Unknown names give (0, 0), which a real bone may also have, so the answer does not prove that
  // the bone exists.
  EXPECT_EQ(dog->getBonePosition("nope"), (Vec2{0, 0}));
  EXPECT_EQ(dog->getSlotPosition("nope"), (Vec2{0, 0}));

  // The tail: offset (-10, 4), turned 30 degrees, scale x 2, 20 x 10.
  Vec2 tail = dog->getSlotAnchorPoint("tail");
  // The anchor is the bone's origin as a fraction of the picture. From the picture's centre the
  // bone lies at (10, -4); turned back by 30 degrees that is about (6.66, -8.46). Divided by the
  // drawn size, 40 x 10, and added to 0.5, it gives about (0.67, -0.35), so the bone lies below
  // the picture.
  EXPECT_NEAR(tail.x, (10 * 0.8660254f - 4 * 0.5f) / 40 + 0.5f, 1e-5f);
  EXPECT_NEAR(tail.y, (-4 * 0.8660254f - 10 * 0.5f) / 10 + 0.5f, 1e-5f);
  EXPECT_EQ(dog->getSlotAnchorPoint("collar"), (Vec2{0.5f, 0.5f}));  // shows nothing

  dog->setScale(2);
  Vec2 anchor, position;
  engine::Size size;
  // Starts at a value the head cannot have, so the 0 expected below must really have been written.
  float rotation = -1;
  ASSERT_TRUE(dog->getSlotInfo("head", &anchor, &position, &size, &rotation));
  // The head's picture is 40 wide and centred 10 to the right of its bone: -10 / 40 + 0.5 = 0.25.
  EXPECT_VEC2_NEAR(anchor, (Vec2{0.25f, 0.5f}));
  EXPECT_VEC2_NEAR(position, (Vec2{520, 440}));  // the bone's origin in the parent's space
  // The size stays unscaled although the dog is drawn at 2, while the position above includes the
  // scale: 400 + 2 x 60 = 520.
  EXPECT_EQ(size, (engine::Size{40, 40}));
  EXPECT_EQ(rotation, 0.0f);
  // Outputs passed as null are skipped, so a caller may ask for just one value.
  EXPECT_TRUE(dog->getSlotInfo("tail", nullptr, nullptr, nullptr, &rotation));
  EXPECT_EQ(rotation, 30.0f);
  EXPECT_FALSE(dog->getSlotInfo("collar", &anchor, &position, &size, &rotation));
  EXPECT_FALSE(dog->getSlotInfo("nope", &anchor, &position, &size, &rotation));
}

// ---------------------------------------------------------------- slot pictures

const engine::skeleton::RegionAttachment* shownRegion(ZRSkeletonAnimation* dog, const char* slot) {
  // Null when the slot shows nothing or something other than a region; the type check is what
  // makes the cast below valid. The slot must exist, because the result of findSlot() is used
  // without a check.
  const engine::skeleton::Attachment* a = dog->findSlot(slot)->getAttachment();
  if (a == nullptr || a->getType() != engine::skeleton::AttachmentType::Region) return nullptr;
  return static_cast<const engine::skeleton::RegionAttachment*>(a);
}

TEST_F(ZRSkeletonAnimationTest, SlotPictureTakesTheSetupPlacement) {
  writePng(folder_ + "bone.png", 30, 20, {255, 255, 255, 255});
  ZRSkeletonAnimation* dog = addDog();
  ASSERT_NE(dog, nullptr);
  ASSERT_TRUE(dog->setSlotTexture("head", "bone.png"));
  const engine::skeleton::RegionAttachment* region = shownRegion(dog, "head");
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->getName(), "zrattachment");
  EXPECT_EQ(region->getX(), 10.0f);
  // The setup picture's 40, not the file's 30: the new picture is stretched into the old one's
  // place.
  EXPECT_EQ(region->getWidth(), 40.0f);
  ASSERT_NE(region->getRegion(), nullptr);
  EXPECT_EQ(region->getRegion()->page->texture.get(),
            engine::TextureCache::shared().getTextureForKey(folder_ + "bone.png"));
  // The region covers the whole file: its width is counted in the file's own pixels, and u2
  // reaches the right edge at 1.
  EXPECT_EQ(region->getRegion()->width, 30);
  EXPECT_FLOAT_EQ(region->getRegion()->u2, 1.0f);

  // Replaced again, then the picture that cannot be had leaves the last one in place.
  ASSERT_TRUE(dog->setSlotTexture("head", "bone.png"));
  const engine::skeleton::RegionAttachment* second = shownRegion(dog, "head");
  EXPECT_FALSE(dog->setSlotTexture("head", "missing.png"));
  // Comparing the pointers shows that the failed call did not even rebuild the attachment.
  EXPECT_EQ(shownRegion(dog, "head"), second);
  EXPECT_FALSE(dog->setSlotTexture("nope", "bone.png"));
  EXPECT_FALSE(dog->setSlotTexture("head", "bad\nname.png"));

  // A slot without a setup picture gets the picture's own size.
  ASSERT_TRUE(dog->setSlotTexture("collar", "bone.png"));
  EXPECT_EQ(shownRegion(dog, "collar")->getWidth(), 30.0f);
  EXPECT_EQ(shownRegion(dog, "collar")->getHeight(), 20.0f);

  dog->clearSlotTexture("head");
  // Clearing leaves the slot empty; it does not bring the setup picture back.
  EXPECT_EQ(dog->findSlot("head")->getAttachment(), nullptr);
  stepFrames(2);  // drawn and posed without it
}

TEST_F(ZRSkeletonAnimationTest, SlotPictureFromATextureUsesTheRegistryKeyOnlyMeanwhile) {
  ZRSkeletonAnimation* dog = addDog();
  ASSERT_NE(dog, nullptr);
  RefPtr<engine::Texture2D> texture = engine::Texture2D::create();
  const uint8_t pixels[8 * 4 * 4] = {};
  // 8 x 4 pixels of 4 bytes each, which is the 128 bytes of the array.
  ASSERT_TRUE(texture->initWithData(pixels, sizeof pixels, engine::PixelFormat::RGBA8888, 8, 4));
  ASSERT_TRUE(dog->setSlotTexture("eye", texture.get()));
  EXPECT_EQ(shownRegion(dog, "eye")->getRegion()->page->texture.get(), texture.get());
  // The shared key holds a texture only during the call. An entry left behind would keep the
  // texture alive and could be picked up by a later call for another slot.
  EXPECT_EQ(
      ZRSkeletonDataCache::getInstance()->getSlotTexture(ZRSkeletonAnimation::kSlotTextureKey),
      nullptr);
  // The cast selects the texture overload; a bare nullptr could also match the one that takes a
  // file name.
  EXPECT_FALSE(dog->setSlotTexture("eye", static_cast<engine::Texture2D*>(nullptr)));
}

// ---------------------------------------------------------------- clones

TEST_F(ZRSkeletonAnimationTest, CloneSharesTheDataAndCopiesTheLook) {
  ZRSkeletonAnimation* dog = addDog({100, 200});
  ASSERT_NE(dog, nullptr);
  dog->setName("dog");
  dog->setScale(1.5f);
  dog->setOpacity(120);
  dog->setColor({10, 20, 30});
  dog->setUserTag(4);
  ZRSprite* collar = ZRSprite::create();
  collar->setContentSize({10, 10});
  dog->addChild(collar, 3, 77);
  dog->playAnimation("walk", true);
  RefPtr<ZRSkeletonAnimation> copy(static_cast<ZRSkeletonAnimation*>(dog->clone(true, true)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getSkeletonDataHolder(), dog->getSkeletonDataHolder());
  EXPECT_EQ(copy->getSkeletonDataFile(), dog->getSkeletonDataFile());
  EXPECT_EQ(copy->getAtlasFile(), dog->getAtlasFile());
  EXPECT_EQ(copy->getName(), "dog");
  EXPECT_EQ(copy->getScale(), 1.5f);
  EXPECT_EQ(copy->getOpacity(), 120);
  EXPECT_EQ(copy->getColor(), (engine::Color3B{10, 20, 30}));
  EXPECT_EQ(copy->getUserTag(), 4.0f);
  EXPECT_EQ(copy->getPosition(), (Vec2{100, 200}));
  ASSERT_NE(copy->getChildByTag(77), nullptr);
  // Children are cloned, not shared: the copy has its own node under the same tag.
  EXPECT_NE(copy->getChildByTag(77), collar);
  EXPECT_EQ(copy->getPlayingAnimationName(0), "");  // animation state is not copied
  EXPECT_TRUE(copy->isCascadeOpacityEnabled());
  EXPECT_TRUE(copy->isCascadeColorEnabled());

  // The first flag copies the look and the second the children. With both off, the clone shares
  // the parsed data but has no holder, opacity 255 and no children.
  RefPtr<ZRSkeletonAnimation> bare(dog->cloneWithSkeletonData(false, false));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->getSkeletonData(), dog->getSkeletonData());
  EXPECT_EQ(bare->getSkeletonDataHolder(), nullptr);
  EXPECT_EQ(bare->getSkeletonDataFile(), dog->getSkeletonDataFile());
  EXPECT_EQ(bare->getOpacity(), 255);
  EXPECT_EQ(bare->getChildrenCount(), 0u);
  RefPtr<ZRSkeletonAnimation> dressed(dog->cloneWithSkeletonData(true, false));
  EXPECT_EQ(dressed->getOpacity(), 120);
  EXPECT_EQ(dressed->getChildrenCount(), 0u);
}

TEST_F(ZRSkeletonAnimationTest, ClonesKeepTheirDataAfterTheOriginalAndTheCacheLetGo) {
  RefPtr<ZRSkeletonAnimation> dog = addDog();
  ASSERT_TRUE(dog);
  RefPtr<ZRSkeletonAnimation> copy(static_cast<ZRSkeletonAnimation*>(dog->clone(false, false)));
  RefPtr<ZRSkeletonAnimation> bare(dog->cloneWithSkeletonData(false, false));
  // Watches the holder without keeping it alive, so the test can tell when the last owner has let
  // go.
  engine::WeakRef<ZRSkeletonData> holder(dog->getSkeletonDataHolder());
  dog->removeFromParent();
  dog = nullptr;
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
  // A frame is run so that releases put off until its end have happened before the holder is
  // checked.
  step();
  EXPECT_TRUE(holder);  // the copy holds it
  scene_->addChild(copy.get());
  scene_->addChild(bare.get());
  copy->playAnimation("eat", true);
  bare->playAnimation("eat", true);
  stepSeconds(0.5);
  EXPECT_EQ(copy->getAnimationName(0), "eat");
  copy->removeFromParent();
  copy = nullptr;
  step();
  // With the original, the cache and the copy gone, nothing holds it any more; the data-only clone
  // never did.
  EXPECT_FALSE(holder);
  stepFrames(3);  // the data-only clone still poses from the parsed data
  EXPECT_EQ(bare->getPlayingAnimationName(0), "eat");
}

TEST_F(ZRSkeletonAnimationTest, NodeFromALoadedAtlasClones) {
  std::shared_ptr<engine::skeleton::Atlas> atlas =
      engine::skeleton::Atlas::readFile(dataPath("dog.atlas"));
  ASSERT_TRUE(atlas);
  RefPtr<ZRSkeletonAnimation> dog =
      ZRSkeletonAnimation::createWithFile(dataPath("dog.json"), atlas);
  ASSERT_TRUE(dog);
  // A node made from a ready atlas owns its data and bypasses the cache, which is why the cache's
  // count is still 0 after cloning.
  EXPECT_TRUE(dog->isOwnsSkeletonData());
  EXPECT_EQ(dog->getAtlasFile(), "");
  // Atlas::readFile() was given no textures here; the page has its texture once the node has been
  // created.
  EXPECT_TRUE(atlas->getPages()[0]->texture);
  RefPtr<ZRSkeletonAnimation> copy(static_cast<ZRSkeletonAnimation*>(dog->clone(true, true)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getSkeletonData(), dog->getSkeletonData());
  EXPECT_EQ(ZRSkeletonDataCache::getInstance()->getSkeletonDataCount(), 0u);
  // The copy must go on working alone, so the data is shared between the two nodes and not tied to
  // the original.
  dog = nullptr;
  step();
  EXPECT_NE(copy->playAnimation("turn", false), nullptr);
  EXPECT_EQ(ZRSkeletonAnimation::createWithFile(dataPath("dog.json"),
                                                std::shared_ptr<engine::skeleton::Atlas>()),
            nullptr);
}

TEST_F(ZRSkeletonAnimationTest, CreatedFromBaseNameAndScaled) {
  engine::FileUtils::shared().addSearchPath(std::string(WHELPWISE_TEST_DATA_DIR) + "/skeleton");
  // The base name is completed with .json and .atlas, and both are found through the search path
  // added above.
  RefPtr<ZRSkeletonAnimation> dog = ZRSkeletonAnimation::createWithFile("dog", 2.0f);
  ASSERT_TRUE(dog);
  EXPECT_EQ(dog->getSkeletonDataFile(), "dog.json");
  EXPECT_EQ(dog->getAtlasFile(), "dog.atlas");
  // The scale of 2 applies to the skeleton's data, so the head's (60, 70) becomes (120, 140) in
  // skeleton space.
  EXPECT_VEC2_NEAR(dog->getBonePosition("head"), (Vec2{120, 140}));
  EXPECT_EQ(dog->getZRInstanceType(), ZRBase::kInstanceSkeleton);
  EXPECT_EQ(ZRBase::nodeZRInstanceType(dog.get()), ZRBase::kInstanceSkeleton);
  EXPECT_EQ(ZRSkeletonAnimation::createWithData(static_cast<ZRSkeletonData*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace skeleton_testing

// Skeletons: skins, attachments, the setup pose, slot timelines, draw order, bounds and the
// order constraints run in.
#include "engine/skeleton/skeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/mat4.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/region_attachment.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

// Poses skeletons and reads back what their slots show, the draw order, region corners, bounds and
// bone rotations. The fixture reads the shared rig and builds a fresh skeleton over it for each
// test, so a pose or skin left by one test cannot reach the next. Animations are applied straight
// to the skeleton at a chosen time, with no node or scene to drive them. The constraint order test
// stands outside the fixture and builds its own small skeletons from JSON text.
class SkeletonTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    data_ = testing::loadRig();
    // A fatal failure here keeps the test body from running, so the tests use data_ and skeleton_
    // without null checks.
    ASSERT_TRUE(data_);
    skeleton_ = std::make_unique<Skeleton>(data_);
  }
  // Gives an empty slot a printable name, so tests can compare text in every case. kNone is static
  // because the result is a reference that must outlive the call. The slot must exist in the rig:
  // the result of findSlot is used unchecked.
  const std::string& shown(const char* slot) {
    static const std::string kNone = "(none)";
    const Attachment* a = skeleton_->findSlot(slot)->getAttachment();
    return a != nullptr ? a->getName() : kNone;
  }

  std::shared_ptr<SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
};

TEST_F(SkeletonTest, SkinsSwitchByNameAndFallBackToTheDefaultSkin) {
  // No skin is set on a new skeleton, yet its slots already show the setup attachments.
  EXPECT_EQ(skeleton_->getSkin(), nullptr);
  EXPECT_EQ(shown("body"), "body");
  ASSERT_TRUE(skeleton_->setSkin("02"));
  EXPECT_EQ(shown("body"), "body02");  // the skin's attachment for the setup name
  EXPECT_EQ(shown("arm"), "arm");      // not in "02": unchanged
  EXPECT_EQ(skeleton_->getAttachment("arm", "arm")->getName(), "arm");  // from the default
  // Back to the default skin: slots showing the old skin's attachment take the new one's.
  ASSERT_TRUE(skeleton_->setSkin("default"));
  EXPECT_EQ(shown("body"), "body");
  // A refused name leaves the current skin in place, as the check of getSkin below shows.
  EXPECT_FALSE(skeleton_->setSkin("03"));
  EXPECT_TRUE(logContains("no skin \"03\""));
  EXPECT_EQ(skeleton_->getSkin()->getName(), "default");
  // The setup pose looks in the current skin first.
  ASSERT_TRUE(skeleton_->setSkin("02"));
  // Emptying the slot first forces the setup pose to find the attachment again, so "body02" cannot
  // simply be left over from the skin switch.
  skeleton_->findSlot("body")->setAttachment(nullptr);
  skeleton_->setSlotsToSetupPose();
  EXPECT_EQ(shown("body"), "body02");
}

TEST_F(SkeletonTest, AttachmentsAreSetByNameAndBadNamesAreRefused) {
  EXPECT_TRUE(skeleton_->setAttachment("eye", "eye-closed"));
  EXPECT_EQ(shown("eye"), "eye-closed");
  EXPECT_TRUE(skeleton_->setAttachment("eye", ""));
  EXPECT_EQ(shown("eye"), "(none)");
  EXPECT_FALSE(skeleton_->setAttachment("eye", "eye-wide"));
  EXPECT_FALSE(skeleton_->setAttachment("ear", "eye-open"));
  EXPECT_TRUE(logContains("no slot \"ear\""));
  EXPECT_TRUE(logContains("slot \"eye\" has no attachment \"eye-wide\""));
  EXPECT_EQ(skeleton_->findBone("nose"), nullptr);
  // Indices past either end give null, so callers may probe without a range check.
  EXPECT_EQ(skeleton_->getBone(99), nullptr);
  EXPECT_EQ(skeleton_->getSlot(-1), nullptr);
}

TEST_F(SkeletonTest, SlotAttachmentAndColourTimelines) {
  const Animation* blink = data_->findAnimation("blink");
  ASSERT_NE(blink, nullptr);
  struct Case {
    float time;
    const char* attachment;
    // Only green and alpha are compared below. Both run in a straight line: green from 1 towards 0
    // and alpha from 1 towards 128/255, so at 0.8 green is 0.2 and alpha about 0.602.
    Color4F color;
  } cases[] = {
      {0.0f, "eye-open", {1, 1, 1, 1}},
      {0.5f, "eye-closed", {1, 0.5f, 0.5f, (1 + 128 / 255.0f) / 2}},
      {0.8f, "(none)", {1, 0.2f, 0.2f, 1 - 0.8f * (1 - 128 / 255.0f)}},
  };
  for (const Case& c : cases) {
    blink->apply(*skeleton_, c.time, false);
    EXPECT_EQ(shown("eye"), c.attachment) << c.time;
    const Color4F& color = skeleton_->findSlot("eye")->getColor();
    EXPECT_NEAR(color.g, c.color.g, 1e-5) << c.time;
    EXPECT_NEAR(color.a, c.color.a, 1e-5) << c.time;
  }
  // The setup alpha is 128/255 while the animation starts from alpha 1, so the check below tells a
  // real reset from a return to time 0.
  skeleton_->setToSetupPose();
  EXPECT_EQ(shown("eye"), "eye-open");
  EXPECT_NEAR(skeleton_->findSlot("eye")->getColor().a, 128 / 255.0f, 1e-6);
}

TEST_F(SkeletonTest, DrawOrderTimelineMovesSlotsAndReturnsToSetup) {
  const Animation* shuffle = data_->findAnimation("shuffle");
  // Reads the draw order back as slot names, so a failure prints the names and not pointers.
  auto order = [&] {
    std::vector<std::string> names;
    for (const Slot* slot : skeleton_->getDrawOrder())
      names.push_back(slot->getData().name);
    return names;
  };
  std::vector<std::string> setup{"body", "arm", "eye", "box"};
  shuffle->apply(*skeleton_, 0.25f, false);
  EXPECT_EQ(order(), setup);
  // At 0.6 "body" has moved two places later, past "arm" and "eye", while "box" keeps its place.
  shuffle->apply(*skeleton_, 0.6f, false);
  EXPECT_EQ(order(), (std::vector<std::string>{"arm", "eye", "body", "box"}));
  shuffle->apply(*skeleton_, 1.0f, false);
  EXPECT_EQ(order(), setup);
}

TEST_F(SkeletonTest, RegionCornersFollowTrimmedRegionsAndTurnedPages) {
  // The cast is unchecked and relies on the rig making "eye-closed" a region. Its corners are x, y
  // pairs from the lower left, by way of the upper left: x runs from 3 - 2 to 3 + 2, and y from 2
  // - 1 to 2 + 1.
  const auto* closed =
      static_cast<const RegionAttachment*>(skeleton_->getAttachment("eye", "eye-closed"));
  ASSERT_NE(closed, nullptr);
  // 4 x 4 picture at (3, 2) whose packed part is its middle 4 x 2, one pixel up.
  EXPECT_EQ(closed->getOffsets(), (std::array<float, 8>{1, 1, 1, 3, 5, 3, 5, 1}));

  const auto* arm = static_cast<const RegionAttachment*>(skeleton_->getAttachment("arm", "arm"));
  ASSERT_NE(arm, nullptr);
  const AtlasRegion& r = *arm->getRegion();
  float uv[8];
  arm->computeTextureCoordinates(uv);
  // For this turned region the pairs start at (u2, v2) and go round by (u, v2) and (u, v) to (u2,
  // v).
  EXPECT_EQ((std::vector<float>(uv, uv + 8)),
            (std::vector<float>{r.u2, r.v2, r.u, r.v2, r.u, r.v, r.u2, r.v}));
}

TEST_F(SkeletonTest, BoundsHoldEveryDrawnAttachment) {
  skeleton_->updateWorldTransform();
  auto world = [](const Mat4& bone, float x, float y) { return bone.transformPoint(Vec2{x, y}); };
  auto radians = [](float d) { return d * 3.14159265f / 180.0f; };
  // The expected transforms are built apart from the skeleton. The rightmost factor acts first: a
  // point is scaled, then turned, then moved.
  Mat4 hip = Mat4::translation(10, 20) * Mat4::rotationZ(radians(30)) * Mat4::scaling(2, 0.5f);
  // The arm inherits the hip's uneven scale after its own turn, which skews its picture. That is
  // why corners are transformed one by one instead of sizes being scaled.
  Mat4 arm = hip * Mat4::translation(5, 0) * Mat4::rotationZ(radians(45));
  std::vector<Vec2> corners;
  for (float x : {-10.0f, 10.0f})
    for (float y : {-5.0f, 5.0f})
      corners.push_back(world(hip, x, y));  // body
  for (float x : {0.0f, 16.0f})
    for (float y : {-4.0f, 4.0f})
      corners.push_back(world(arm, x, y));  // arm, centred at x 8
  for (float x : {1.0f, 5.0f})
    for (float y : {0.0f, 4.0f})
      corners.push_back(world(hip, x, y));  // eye
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  // The fourth slot, "box", adds no corners to the expected bounds.
  for (Vec2 c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  Rect bounds = skeleton_->getBounds();
  EXPECT_NEAR(bounds.getMinX(), minX, 1e-3);
  EXPECT_NEAR(bounds.getMaxX(), maxX, 1e-3);
  EXPECT_NEAR(bounds.getMinY(), minY, 1e-3);
  EXPECT_NEAR(bounds.getMaxY(), maxY, 1e-3);

  for (Slot& slot : skeleton_->getSlots())
    slot.setAttachment(nullptr);
  // With nothing attached the bounds are a default Rect, not the box of a bone's position.
  EXPECT_EQ(skeleton_->getBounds(), Rect());
}

TEST(SkeletonUpdateOrder, ConstraintsRunInTheOrderTheFileGives) {
  // "aim" turns bone a to point at (0, 100); "copy" gives bone b a's world rotation. With aim
  // first b copies the aimed a; with copy first it copies a as posed, unturned.
  auto build = [](int aimOrder, int copyOrder) {
    // The two orders are spliced between pieces of raw JSON. The zero mixes leave "copy" only the
    // rotation to pass on.
    return testing::readJson(R"({"bones": [ {"name": "root"},
        {"name": "a", "parent": "root", "length": 10}, {"name": "b", "parent": "root"},
        {"name": "t", "parent": "root", "y": 100} ],
      "ik": [ {"name": "aim", "order": )" +
                             std::to_string(aimOrder) +
                             R"(, "bones": ["a"], "target": "t"} ],
      "transform": [ {"name": "copy", "order": )" +
                             std::to_string(copyOrder) +
                             R"(, "bones": ["b"], "target": "a", "translateMix": 0, "scaleMix": 0,
        "shearMix": 0} ] })");
  };
  struct Case {
    int aim, copy;
    float bRotation;
  } cases[] = {{0, 1, 90.0f}, {1, 0, 0.0f}, {0, 0, 90.0f}};  // ties: IK first
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.aim) + " " + std::to_string(c.copy));
    std::shared_ptr<SkeletonData> data = build(c.aim, c.copy);
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    // Bone a ends at 90 degrees in either order, so only b can show which constraint ran first.
    EXPECT_NEAR(skeleton.findBone("a")->getWorldRotationX(), 90.0f, 1e-3);
    EXPECT_NEAR(skeleton.findBone("b")->getWorldRotationX(), c.bRotation, 1e-3);
  }
}

}  // namespace
}  // namespace engine::skeleton

// Bone world transforms: a rotated, scaled parent chain at chosen animation times, the ways a
// bone can take its parent's transform, and the skeleton's own placement and flip.
#include "engine/skeleton/bone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/mat4.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

using BoneTest = engine::testing::HeadlessTest;

constexpr float kPi = 3.14159265358979f;
// Bones and the JSON use degrees, while the matrix rotation is given radians.
float radians(float degrees) {
  return degrees * kPi / 180.0f;
}

// The local transform of an unsheared bone as a matrix: translate, rotate, scale.
Mat4 local(float x, float y, float rotation, float sx = 1.0f, float sy = 1.0f) {
  // The rightmost factor acts first, so a point is scaled, then rotated, then moved. In the
  // opposite order the offset would be scaled as well: x = 5 with scale 2 would land at 10.
  return Mat4::translation(x, y) * Mat4::rotationZ(radians(rotation)) * Mat4::scaling(sx, sy);
}

// Compares a bone with a matrix indexed by row and column: the upper left 2 x 2 part against getA
// to getD, row by row, and the last column against the world position. The tolerance absorbs float
// rounding that builds up along a chain.
void expectWorld(const Bone& bone, const Mat4& m, const char* what) {
  // Failures are reported at the lines below, which are shared by every caller, so the trace adds
  // which bone or moment was being checked.
  SCOPED_TRACE(what);
  EXPECT_NEAR(bone.getA(), m.at(0, 0), 1e-4);
  EXPECT_NEAR(bone.getB(), m.at(0, 1), 1e-4);
  EXPECT_NEAR(bone.getC(), m.at(1, 0), 1e-4);
  EXPECT_NEAR(bone.getD(), m.at(1, 1), 1e-4);
  EXPECT_NEAR(bone.getWorldX(), m.at(0, 3), 1e-4);
  EXPECT_NEAR(bone.getWorldY(), m.at(1, 3), 1e-4);
}

TEST_F(BoneTest, ChainOfRotatedScaledParentsAtChosenTimes) {
  std::shared_ptr<SkeletonData> data = testing::loadRig();
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  const Animation* rotate = data->findAnimation("rotate");  // arm: 0 -> 90 degrees over 1 s
  ASSERT_NE(rotate, nullptr);
  // The animation's angle is added to the arm's setup rotation of 45 degrees: at 0.5 s the key
  // value is halfway, 45, which gives 90.
  struct Moment {
    float time;
    float armRotation;
  } moments[] = {{0.0f, 45.0f}, {0.5f, 90.0f}, {1.0f, 135.0f}};
  for (const Moment& m : moments) {
    rotate->apply(skeleton, m.time, false);
    // Applying an animation changes the local pose; the world values compared below are computed
    // here. Without this call they would not follow the new rotation.
    skeleton.updateWorldTransform();
    Mat4 hip = local(10, 20, 30, 2, 0.5f);
    // A child's world matrix is the parent's world matrix times the child's local one. The hip is
    // scaled unevenly, 2 by 0.5, so the arm comes out skewed, and adding up angles and scales
    // separately would give a wrong answer.
    Mat4 arm = hip * local(5, 0, m.armRotation);
    Mat4 hand = arm * local(10, 0, -30, 1.5f);
    std::string at = "t = " + std::to_string(m.time);
    expectWorld(*skeleton.findBone("hip"), hip, at.c_str());
    expectWorld(*skeleton.findBone("arm"), arm, at.c_str());
    expectWorld(*skeleton.findBone("hand"), hand, at.c_str());
  }
  // Local and world points convert both ways.
  const Bone& hand = *skeleton.findBone("hand");
  // A round trip shows that the two conversions are inverses of each other; the world values they
  // rest on were checked in the loop, and the pose is still that of the last moment, t = 1.
  Vec2 world = hand.localToWorld({3, 4});
  EXPECT_TRUE(hand.worldToLocal(world).fuzzyEquals({3, 4}, 1e-4f));
}

TEST_F(BoneTest, ParentTransformIsTakenAsTheModeSays) {
  // Parent "p": rotated 90 and scaled 2 (or mirrored); each child is rotated 10 locally.
  auto build = [&](const char* parentPose) {
    // The children have the same local pose and differ in how they inherit, so any difference in
    // the result comes from the mode. The last one uses the older inheritScale flag instead of a
    // named transform.
    std::string json =
        std::string(R"({"bones": [ { "name": "root" }, { "name": "p", "parent": "root", )") +
        parentPose + R"( },
      { "name": "normal", "parent": "p", "x": 1, "rotation": 10 },
      { "name": "only", "parent": "p", "x": 1, "rotation": 10, "transform": "onlyTranslation" },
      { "name": "norot", "parent": "p", "x": 1, "rotation": 10,
        "transform": "noRotationOrReflection" },
      { "name": "noscale", "parent": "p", "x": 1, "rotation": 10, "transform": "noScale" },
      { "name": "noscaleref", "parent": "p", "x": 1, "rotation": 10,
        "transform": "noScaleOrReflection" },
      { "name": "oldscale", "parent": "p", "x": 1, "rotation": 10, "inheritScale": false } ]})";
    // No atlas is needed, because the JSON has no skins and so no pictures to look up.
    SkeletonJson reader(nullptr);
    return reader.readSkeletonData(json, "modes.json");
  };

  std::shared_ptr<SkeletonData> turned =
      build(R"("x": 5, "rotation": 90, "scaleX": 2, "scaleY": 2)");
  ASSERT_TRUE(turned);
  Skeleton s(turned);
  s.updateWorldTransform();
  Mat4 p = local(5, 0, 90, 2, 2);
  // The modes affect the axes of a child, not where it sits, so one position computed through the
  // full parent matrix serves each case that does not multiply by p.
  Vec2 at = p.transformPoint(Vec2{1, 0});  // every child sits at (1, 0) of the parent
  // Worked from a parent at 90 degrees and scale 2 with a child at 10: without the parent's
  // rotation the child keeps 10 and gets scale 2; without its scale it turns to 90 + 10 = 100 at
  // scale 1; with translation alone it keeps 10 and scale 1.
  struct Case {
    const char* bone;
    Mat4 expected;
  } cases[] = {
      {"normal", p * local(1, 0, 10)},        {"only", local(at.x, at.y, 10)},
      {"norot", local(at.x, at.y, 10, 2, 2)}, {"noscale", local(at.x, at.y, 100)},
      {"noscaleref", local(at.x, at.y, 100)}, {"oldscale", local(at.x, at.y, 100)},
  };
  for (const Case& c : cases)
    expectWorld(*s.findBone(c.bone), c.expected, c.bone);

  // A mirrored parent: noScale keeps the mirror, the other modes without scale drop it.
  std::shared_ptr<SkeletonData> mirrored = build(R"("scaleX": -1)");
  ASSERT_TRUE(mirrored);
  Skeleton m(mirrored);
  m.updateWorldTransform();
  Mat4 mirror = Mat4::scaling(-1, 1);
  expectWorld(*m.findBone("normal"), mirror * local(1, 0, 10), "normal mirrored");
  // Mirroring in x sends a direction of 10 degrees to 180 - 10 = 170. The extra flip of the second
  // axis keeps the mirrored handedness, which a rotation alone cannot express.
  expectWorld(*m.findBone("noscale"), local(-1, 0, 170) * Mat4::scaling(1, -1), "noscale mirrored");
  // The first axis points to 170 as above, but the second follows by plain rotation, so the
  // picture is no longer mirrored.
  expectWorld(*m.findBone("noscaleref"), local(-1, 0, 170), "noscaleref mirrored");
  // The child keeps its own 10 degrees, while its position is still mirrored from x = 1 to x = -1.
  expectWorld(*m.findBone("norot"), local(-1, 0, 10), "norot mirrored");
}

TEST_F(BoneTest, SkeletonPositionScaleAndFlipApplyToTheWholeChain) {
  std::shared_ptr<SkeletonData> data = testing::loadRig();
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  skeleton.setPosition(100, 50);
  skeleton.setFlipX(true);
  EXPECT_TRUE(skeleton.getFlipX());
  skeleton.updateWorldTransform();
  // The flip is applied before the move, so it mirrors about the skeleton's own origin: the hip at
  // x = 10 ends at 100 - 10 = 90. Reversing the factors would mirror the position too.
  Mat4 placed = Mat4::translation(100, 50) * Mat4::scaling(-1, 1);
  expectWorld(*skeleton.findBone("hip"), placed * local(10, 20, 30, 2, 0.5f), "hip");
  expectWorld(*skeleton.findBone("arm"), placed * local(10, 20, 30, 2, 0.5f) * local(5, 0, 45),
              "arm");
  // The bones without the parent's rotation still turn with the skeleton's mirror.
  const Bone& tag = *skeleton.findBone("tag");
  EXPECT_NEAR(tag.getA(), -1.0f, 1e-5);
  EXPECT_NEAR(tag.getD(), 1.0f, 1e-5);
  // The flip is undone first so the next check sees the vertical scale alone. The position stays
  // set, which puts the hip at y = 50 + 2 * 20 = 90.
  skeleton.setFlipX(false);
  skeleton.setScaleY(2.0f);
  skeleton.updateWorldTransform();
  expectWorld(*skeleton.findBone("hip"),
              Mat4::translation(100, 50) * Mat4::scaling(1, 2) * local(10, 20, 30, 2, 0.5f),
              "hip scaled");
}

TEST_F(BoneTest, AppliedPoseWorkedOutFromAWorldTransformGivesThatTransformBack) {
  // Constraints set world transforms; what reads the bone's pose afterwards must get one that
  // makes the same world transform again, under every mode and under turned, sheared,
  // mirrored parents and skeletons.
  const char* modes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                         "noScaleOrReflection"};
  struct Parent {
    const char* pose;
    float skeletonScaleX, skeletonScaleY;
  } parents[] = {
      {R"("rotation": 25, "scaleX": 1.5, "scaleY": 0.5, "shearY": 10)", 1.0f, 1.0f},
      {R"("rotation": -40, "scaleX": -1, "scaleY": 2)", 1.0f, 1.0f},
      {R"("rotation": 60, "scaleX": 2)", -1.0f, 1.0f},
      {R"("scaleY": -1.5)", -1.0f, -2.0f},
  };
  for (const char* mode : modes) {
    for (const Parent& parent : parents) {
      SCOPED_TRACE(std::string(mode) + " under " + parent.pose);
      std::string json = std::string(R"({"bones": [ {"name": "root", "x": 3},
          {"name": "p", "parent": "root", "x": 5, )") +
                         parent.pose + R"(},
          {"name": "b", "parent": "p", "x": 7, "y": -2, "rotation": 15, "scaleX": 1.2,
           "scaleY": 0.7, "shearY": 20, "transform": ")" +
                         mode + R"("} ]})";
      std::shared_ptr<SkeletonData> data = testing::readJson(json);
      ASSERT_TRUE(data);
      Skeleton skeleton(data);
      skeleton.setScaleX(parent.skeletonScaleX);
      skeleton.setScaleY(parent.skeletonScaleY);
      skeleton.updateWorldTransform();
      Bone& b = *skeleton.findBone("b");
      // A world transform some constraint might leave: the bone's own, turned and moved.
      Linear2 world = turned(b.getWorldLinear(), 33.0f);
      float x = b.getWorldX() + 4.0f, y = b.getWorldY() - 6.0f;
      b.setWorldTransform(world, x, y);
      BonePose applied = b.getAppliedPose();
      b.updateWorldTransform(applied);
      EXPECT_NEAR(b.getA(), world.a, 1e-4);
      EXPECT_NEAR(b.getB(), world.b, 1e-4);
      EXPECT_NEAR(b.getC(), world.c, 1e-4);
      EXPECT_NEAR(b.getD(), world.d, 1e-4);
      EXPECT_NEAR(b.getWorldX(), x, 1e-4);
      EXPECT_NEAR(b.getWorldY(), y, 1e-4);
    }
  }
}

}  // namespace
}  // namespace engine::skeleton

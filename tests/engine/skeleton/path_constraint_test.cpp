// Path constraints placing three bones along a straight path against values worked out by
// hand, in each position, spacing and rotate mode; a closed path; and the constraint's keys.
#include "engine/skeleton/path_constraint.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

using PathConstraintTest = engine::testing::HeadlessTest;
using testing::readJson;

// Three 100-long bones in a chain along x, and a straight path from (0, 0) to (300, 400)
// (500 long, handles a third of the way along, so distance runs evenly) in the slot "rail".
std::string rig(const std::string& constraint, const std::string& animations = "{}") {
  return R"({"bones": [ {"name": "root"},
      {"name": "b1", "parent": "root", "length": 100},
      {"name": "b2", "parent": "b1", "length": 100, "x": 100},
      {"name": "b3", "parent": "b2", "length": 100, "x": 100} ],
    "slots": [ {"name": "rail", "bone": "root", "attachment": "rail"} ],
    "skins": { "default": { "rail": { "rail": { "type": "path", "vertexCount": 6,
      "lengths": [500, 1000],
      "vertices": [-100, -133.333, 0, 0, 100, 133.333, 200, 266.667, 300, 400, 400, 533.333]
    } } } },
    "path": [ {"name": "along", "bones": ["b1", "b2", "b3"], "target": "rail")" +
         constraint + R"(} ],
    "animations": )" +
         animations + "}";
}

TEST_F(PathConstraintTest, ThreeBonesAlongAStraightPath) {
  // Points at distance d along the path are (0.6 d, 0.8 d); the path runs at atan2(4, 3).
  struct Case {
    const char* members;
    float d1, d2, d3;
    float rotation, scaleX;
  } cases[] = {
      {R"(, "position": 0.2)", 100, 200, 300, 53.1301f, 1.0f},
      {R"(, "positionMode": "fixed", "position": 100, "spacing": 20)", 100, 220, 340, 53.1301f,
       1.0f},
      {R"(, "position": 0.2, "spacingMode": "fixed", "spacing": 120)", 100, 220, 340, 53.1301f,
       1.0f},
      {R"(, "position": 0.2, "spacingMode": "percent", "spacing": 0.24)", 100, 220, 340, 53.1301f,
       1.0f},
      // Proportional: 0.4 of the path shared by three bones of equal length.
      {R"(, "position": 0.2, "spacingMode": "proportional", "spacing": 0.4)", 100, 166.667f,
       233.333f, 53.1301f, 1.0f},
      // Chain scale: each bone stretched to reach the next, 120 away.
      {R"(, "position": 0.2, "spacing": 20, "rotateMode": "chainScale")", 100, 220, 340, 53.1301f,
       1.2f},
      // Half the turn (from the bones' own 0 degrees) and half the way.
      {R"(, "position": 0.2, "rotateMix": 0.5, "translateMix": 0.5)", 50, 150, 250, 26.5651f, 1.0f},
      // Beyond the end, straight on.
      {R"(, "position": 0.9, "rotation": 10)", 450, 550, 650, 63.1301f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    std::shared_ptr<SkeletonData> data = readJson(rig(c.members));
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    const char* names[] = {"b1", "b2", "b3"};
    const float distances[] = {c.d1, c.d2, c.d3};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(names[i]);
      const Bone& bone = *skeleton.findBone(names[i]);
      float expectedX = 0.6f * distances[i], expectedY = 0.8f * distances[i];
      if (std::string(c.members).find("translateMix") != std::string::npos) {
        // Half way from where the chain lies along x (0, 100, 200) to the points at 100, 200
        // and 300.
        expectedX =
            (100.0f * static_cast<float>(i) + 0.6f * (100.0f * static_cast<float>(i) + 100.0f)) *
            0.5f;
        expectedY = 0.8f * (100.0f * static_cast<float>(i) + 100.0f) * 0.5f;
      }
      EXPECT_NEAR(bone.getWorldX(), expectedX, 0.05f);
      EXPECT_NEAR(bone.getWorldY(), expectedY, 0.05f);
      EXPECT_NEAR(bone.getWorldRotationX(), c.rotation, 0.01f);
      EXPECT_NEAR(bone.getWorldScaleX(), c.scaleX, 1e-3);
    }
  }
}

TEST_F(PathConstraintTest, KeysMoveTheBonesAlongThePath) {
  std::shared_ptr<SkeletonData> data = readJson(
      rig(R"(, "positionMode": "fixed", "position": 0, "spacingMode": "fixed", "spacing": 0)",
          R"({"slide": { "path": { "along": { "position": [ { "time": 0, "position": 0 },
          { "time": 1, "position": 500 } ] } } } })"));
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  const Animation* slide = data->findAnimation("slide");
  ASSERT_NE(slide, nullptr);
  slide->apply(skeleton, 0.5f, false);
  skeleton.updateWorldTransform();
  const Bone& b3 = *skeleton.findBone("b3");
  EXPECT_NEAR(b3.getWorldX(), 150.0f, 0.05f);  // 250 along the path
  EXPECT_NEAR(b3.getWorldY(), 200.0f, 0.05f);
  EXPECT_FLOAT_EQ(skeleton.findPathConstraint("along")->getPosition(), 250.0f);
}

TEST_F(PathConstraintTest, AClosedPathWrapsAround) {
  // A 100 x 100 square run counter-clockwise from the origin, its handles a third of the way
  // along its sides (so its sides are straight and run evenly): 400 around.
  const char* square = R"({"bones": [ {"name": "root"}, {"name": "bead", "parent": "root"} ],
    "slots": [ {"name": "rail", "bone": "root", "attachment": "rail"} ],
    "skins": { "default": { "rail": { "rail": { "type": "path", "closed": true,
      "vertexCount": 12,
      "vertices": [0, 33.333, 0, 0, 33.333, 0,  66.667, 0, 100, 0, 100, 33.333,
                   100, 66.667, 100, 100, 66.667, 100,  33.333, 100, 0, 100, 0, 66.667] } } } },
    "path": [ {"name": "around", "bones": ["bead"], "target": "rail", "positionMode": "fixed",
               "position": 450} ] })";
  std::shared_ptr<SkeletonData> data = readJson(square);
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  struct Case {
    float position, x, y, rotation;
  } cases[] = {{450, 50, 0, 0}, {-50, 0, 50, -90}, {250, 50, 100, 180}, {150, 100, 50, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    skeleton.findPathConstraint("around")->setPosition(c.position);
    skeleton.updateWorldTransform();
    const Bone& bead = *skeleton.findBone("bead");
    EXPECT_NEAR(bead.getWorldX(), c.x, 0.05f);
    EXPECT_NEAR(bead.getWorldY(), c.y, 0.05f);
    EXPECT_NEAR(wrapDegrees(bead.getWorldRotationX() - c.rotation), 0.0f, 0.05f);
  }
}

}  // namespace
}  // namespace engine::skeleton

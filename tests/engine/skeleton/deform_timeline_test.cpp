// Deform keys: an unweighted and a weighted mesh half-way between two keys, a linked mesh
// moved by its parent's keys, a deform that goes with its attachment, and the two-colour keys
// beside them.
#include "engine/skeleton/deform_timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

using DeformTimelineTest = engine::testing::HeadlessTest;
using testing::readJson;

// Slot "s" on bone "b" (at (100, 0)) shows a triangle mesh "tri" of vertices (0, 0), (10, 0),
// (0, 10) in b's space; slot "w" shows "wtri", its first vertex weighted half to root (at
// (0, 0) of root) and half to b (at (0, 0) of b), the others all on b. The skin "other" has a
// linked mesh of "tri". "breathe" keys vertex 1 of "tri", and the weights of vertices 1 and 2
// of "wtri" (numbers 4 on: two per weight), by offsets at t = 1.
const char* kRig = R"({
  "bones": [ {"name": "root"}, {"name": "b", "parent": "root", "x": 100} ],
  "slots": [ {"name": "s", "bone": "b", "attachment": "tri", "color": "ffffffff",
              "dark": "000000"},
             {"name": "w", "bone": "b", "attachment": "wtri"} ],
  "skins": {
    "default": {
      "s": { "tri": { "type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                      "hull": 3, "vertices": [0, 0, 10, 0, 0, 10] },
             "plain": { "width": 10, "height": 10 } },
      "w": { "wtri": { "type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                       "hull": 3,
                       "vertices": [2, 0, 0, 0, 0.5, 1, 0, 0, 0.5,  1, 1, 10, 0, 1,
                                    1, 1, 0, 10, 1] } } },
    "other": {
      "s": { "tri": { "type": "linkedmesh", "parent": "tri", "skin": "default" } } }
  },
  "animations": { "breathe": {
    "deform": { "default": {
      "s": { "tri": [ { "time": 0 }, { "time": 1, "offset": 2, "vertices": [4, 6] } ] },
      "w": { "wtri": [ { "time": 0 }, { "time": 1, "offset": 4, "vertices": [-2, 0, 2, 4] } ] }
    } },
    "slots": { "s": { "twoColor": [ { "time": 0, "light": "ffffffff", "dark": "000000" },
                                    { "time": 1, "light": "00000080", "dark": "ff8000" } ] } }
  } }
})";

std::vector<float> worldVertices(const Skeleton& skeleton, const char* slotName) {
  const Slot& slot = *const_cast<Skeleton&>(skeleton).findSlot(slotName);
  const auto* mesh = static_cast<const MeshAttachment*>(slot.getAttachment());
  std::vector<float> out(static_cast<size_t>(mesh->getVertexCount()) * 2);
  mesh->computeWorldVertices(slot, out.data());
  return out;
}

void expectVertices(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-4) << "number " << i;
}

TEST_F(DeformTimelineTest, MeshesHalfWayBetweenTwoKeys) {
  std::shared_ptr<SkeletonData> data = readJson(kRig);
  ASSERT_TRUE(data);
  Skeleton skeleton(data);
  const Animation* breathe = data->findAnimation("breathe");
  ASSERT_NE(breathe, nullptr);
  breathe->apply(skeleton, 0.5f, false);
  skeleton.updateWorldTransform();
  // Unweighted: vertex 1 moved by half of (4, 6), then placed on b at (100, 0).
  expectVertices(worldVertices(skeleton, "s"), {100, 0, 112, 3, 100, 10});
  // Weighted: vertex 1's one weight moved by half of (-2, 0); vertex 2's by half of (2, 4).
  expectVertices(worldVertices(skeleton, "w"), {50, 0, 109, 0, 101, 12});
  // The two-colour keys are half way too.
  const Slot& s = *skeleton.findSlot("s");
  EXPECT_NEAR(s.getColor().r, 0.5f, 1e-3);
  EXPECT_NEAR(s.getColor().a, (1.0f + 128.0f / 255.0f) / 2.0f, 1e-3);
  EXPECT_NEAR(s.getDarkColor().r, 0.5f, 1e-3);
  EXPECT_NEAR(s.getDarkColor().g, 64.0f / 255.0f, 1e-3);
  EXPECT_TRUE(s.hasDarkColor());

  // Blended at half weight from the setup: a quarter of the way.
  breathe->apply(skeleton, 1.0f, false, 0.25f);
  expectVertices(worldVertices(skeleton, "s"), {100, 0, 111, 1.5f, 100, 10});

  // Another attachment in the slot drops the deform; the setup pose clears it.
  skeleton.setAttachment("s", "plain");
  EXPECT_TRUE(skeleton.findSlot("s")->getDeform().empty());
  breathe->apply(skeleton, 1.0f, false);
  EXPECT_TRUE(skeleton.findSlot("s")->getDeform().empty());  // it keys "tri" only
  skeleton.setToSetupPose();
  skeleton.updateWorldTransform();
  expectVertices(worldVertices(skeleton, "w"), {50, 0, 110, 0, 100, 10});
}

TEST_F(DeformTimelineTest, ALinkedMeshMovesWithItsParentsKeys) {
  std::shared_ptr<SkeletonData> data = readJson(kRig);
  ASSERT_TRUE(data);
  const Attachment* parent = data->getDefaultSkin()->getAttachment(0, "tri");
  const auto* linked =
      static_cast<const MeshAttachment*>(data->findSkin("other")->getAttachment(0, "tri"));
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->getDeformSource(), parent);
  Skeleton skeleton(data);
  ASSERT_TRUE(skeleton.setSkin("other"));
  skeleton.setSlotsToSetupPose();
  ASSERT_EQ(skeleton.findSlot("s")->getAttachment(), linked);
  data->findAnimation("breathe")->apply(skeleton, 1.0f, false);
  skeleton.updateWorldTransform();
  expectVertices(worldVertices(skeleton, "s"), {100, 0, 114, 6, 100, 10});
}

}  // namespace
}  // namespace engine::skeleton

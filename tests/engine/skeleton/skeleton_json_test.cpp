// The skeleton JSON reader: what it reads, the forms it accepts, what it refuses and what it
// skips.
#include "engine/skeleton/skeleton_json.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/attachment_timeline.h"
#include "engine/skeleton/bounding_box_attachment.h"
#include "engine/skeleton/curve_timeline.h"
#include "engine/skeleton/event_timeline.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/rotate_timeline.h"
#include "engine/skeleton/skeleton_data.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

using SkeletonJsonTest = engine::testing::HeadlessTest;

// Builds an atlas in memory from text: one 16 x 16 page whose single region, "skin", covers it.
// Attachments in the tests below therefore resolve with the path "skin", while a path such as
// "not-in-atlas" finds nothing. The page's texture is not loaded, because reading a skeleton needs
// the region and not its pixels.
std::shared_ptr<Atlas> smallAtlas() {
  return Atlas::parse("page.png\nsize: 16, 16\nskin\n  xy: 0, 0\n  size: 16, 16\n", "small.atlas",
                      "");
}

// The expected numbers mirror the shared rig file that loadRig reads, so a change to that file has
// to be matched here. The lookups go by name and then compare indices, which keeps most checks
// independent of the order of bones and slots in the file.
TEST_F(SkeletonJsonTest, ReadsTheRig) {
  std::shared_ptr<SkeletonData> data = testing::loadRig();
  ASSERT_TRUE(data);
  // The skeleton takes its name from the path it was read from, not from a member of the JSON.
  EXPECT_EQ(data->getName(), testing::dataPath("rig.json"));
  EXPECT_EQ(data->getHash(), "rig-hash");
  EXPECT_EQ(data->getVersion(), "3.6.53");
  EXPECT_FLOAT_EQ(data->getWidth(), 40.0f);

  ASSERT_EQ(data->getBones().size(), 6u);
  const BoneData* hip = data->findBone("hip");
  ASSERT_NE(hip, nullptr);
  // Links between bones are held as indices into the bone list, so the parent's name in the file
  // must already have been turned into a position. The slot's bone below is compared in the same
  // way.
  EXPECT_EQ(hip->parent, data->findBoneIndex("root"));
  EXPECT_FLOAT_EQ(hip->rotation, 30.0f);
  EXPECT_FLOAT_EQ(hip->scaleX, 2.0f);
  EXPECT_FLOAT_EQ(hip->scaleY, 0.5f);
  EXPECT_EQ(data->findBone("tail")->transformMode, TransformMode::NoScale);
  // The older booleans: neither rotation nor scale inherited.
  EXPECT_EQ(data->findBone("tag")->transformMode, TransformMode::OnlyTranslation);

  ASSERT_EQ(data->getSlots().size(), 4u);
  const SlotData* eye = data->findSlot("eye");
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(eye->bone, hip->index);
  // Colours are stored as fractions of one: an alpha byte of 128 becomes 128 / 255, about 0.502,
  // hence a tolerance rather than an exact match.
  EXPECT_NEAR(eye->color.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(eye->attachmentName, "eye-open");
  EXPECT_EQ(data->findSlot("arm")->blendMode, BlendMode::Additive);

  ASSERT_NE(data->getDefaultSkin(), nullptr);
  const Skin* dressed = data->findSkin("02");
  ASSERT_NE(dressed, nullptr);
  // A skin is searched by slot index and key together, so the slot's name has to be turned into
  // its index first.
  const Attachment* body02 = dressed->getAttachment(data->findSlotIndex("body"), "body");
  ASSERT_NE(body02, nullptr);
  EXPECT_EQ(body02->getName(), "body02");  // stored under the key, named by "name"
  // The type is asserted before the static_cast below, which checks nothing at run time; on
  // another attachment type the cast pointer must not be used.
  ASSERT_EQ(body02->getType(), AttachmentType::Region);
  EXPECT_EQ(static_cast<const RegionAttachment*>(body02)->getRegion(),
            data->getAtlas()->findRegion("body02"));
  const Attachment* hitbox =
      data->getDefaultSkin()->getAttachment(data->findSlotIndex("box"), "hitbox");
  ASSERT_NE(hitbox, nullptr);
  EXPECT_EQ(hitbox->getType(), AttachmentType::BoundingBox);
  EXPECT_FALSE(hitbox->isDrawable());
  EXPECT_EQ(static_cast<const BoundingBoxAttachment*>(hitbox)->getVertexCount(), 3);
  EXPECT_TRUE(logContains("is a boundingbox attachment: kept, not drawn"));

  const EventData* bark = data->findEvent("bark");
  ASSERT_NE(bark, nullptr);
  EXPECT_EQ(bark->intValue, 1);
  EXPECT_FLOAT_EQ(bark->floatValue, 0.5f);
  EXPECT_EQ(bark->stringValue, "woof");

  EXPECT_EQ(data->getAnimations().size(), 7u);
  EXPECT_FLOAT_EQ(data->findAnimation("pose-a")->getDuration(), 2.0f);
  const Animation* barkAnimation = data->findAnimation("bark");
  ASSERT_NE(barkAnimation, nullptr);
  EXPECT_FLOAT_EQ(barkAnimation->getDuration(), 1.0f);
  const EventTimeline* events = barkAnimation->getEventTimeline();
  ASSERT_NE(events, nullptr);
  // The count is asserted, not merely expected, because the lines after it index the events up to
  // 2.
  ASSERT_EQ(events->getFrameCount(), 3);
  EXPECT_EQ(events->getEvent(2).stringValue, "end");   // the key's own value
  EXPECT_EQ(events->getEvent(1).stringValue, "woof");  // the event's default
  // at(0) throws if the animation has no timeline, but the cast trusts the first one to turn
  // rotation. Putting another kind of timeline first in "wave" would break this test's assumption.
  const auto* wave =
      static_cast<const RotateTimeline*>(data->findAnimation("wave")->getTimelines().at(0).get());
  EXPECT_EQ(wave->getCurve(0).type, CurveType::Stepped);
  EXPECT_EQ(wave->getCurve(1).type, CurveType::Bezier);
  EXPECT_FLOAT_EQ(wave->getCurve(1).cx1, 0.25f);
}

// Covers the alternative spellings in one document: skins as an array with "attachments" inside,
// "inherit" beside "transform", a rotate key's "value" in place of "angle", and a curve spread
// over "curve", "c2", "c3" and "c4" instead of an array of four.
TEST_F(SkeletonJsonTest, ReadsArraySkinsMeshesAndTheNewerKeyForms) {
  const char* json = R"({
    "bones": [ { "name": "root" },
               { "name": "b1", "parent": "root", "transform": "noScaleOrReflection" },
               { "name": "b2", "parent": "root", "inherit": "noRotationOrReflection" } ],
    "slots": [ { "name": "s", "bone": "root", "attachment": "m" } ],
    "skins": [
      { "name": "default", "attachments": { "s": {
        "m": { "type": "mesh", "path": "skin", "uvs": [ 0, 0, 1, 0, 1, 1 ],
               "triangles": [ 0, 1, 2 ], "hull": 3,
               "vertices": [ 1, 1, 0, 0, 1,  2, 1, 10, 0, 0.5, 2, 10, 0, 0.5,  1, 2, 0, 10, 1 ] },
        "pt": { "type": "point", "x": 1, "y": 2, "rotation": 30 }
      } } },
      { "name": "other", "attachments": { "s": {
        "m": { "type": "linkedmesh", "path": "skin", "parent": "m", "skin": "default" } } } }
    ],
    "animations": { "a": { "bones": { "b1": {
      "rotate": [ { "value": 10, "curve": 0.1, "c2": 0.2, "c3": 0.3, "c4": 0.4 },
                  { "time": 1, "value": 20 } ] } } } }
  })";
  SkeletonJson reader(smallAtlas());
  // A scale other than 1 shows which numbers are lengths: positions double, while weights,
  // rotation values and curve numbers must come through unchanged.
  reader.setScale(2.0f);
  std::shared_ptr<SkeletonData> data = reader.readSkeletonData(json, "newer.json");
  ASSERT_TRUE(data) << reader.getError();
  EXPECT_EQ(data->findBone("b1")->transformMode, TransformMode::NoScaleOrReflection);
  EXPECT_EQ(data->findBone("b2")->transformMode, TransformMode::NoRotationOrReflection);

  const auto* mesh =
      static_cast<const MeshAttachment*>(data->getDefaultSkin()->getAttachment(0, "m"));
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->getType(), AttachmentType::Mesh);
  EXPECT_TRUE(mesh->isWeighted());
  EXPECT_EQ(mesh->getVertexCount(), 3);
  // In the file each vertex is a bone count followed by bone, x, y and weight for each of its
  // bones. The reader splits that into two lists. This one keeps counts and bone indices: 1 bone
  // (1), then 2 bones (1 and 2), then 1 bone (2). The other keeps x, y, weight triples, so the
  // second vertex's 10, 0, 0.5 becomes 20, 0, 0.5.
  EXPECT_EQ(mesh->getBones(), (std::vector<int>{1, 1, 2, 1, 2, 1, 2}));
  // x and y are scaled, weights are not.
  EXPECT_EQ(mesh->getVertices(), (std::vector<float>{0, 0, 1, 20, 0, 0.5f, 20, 0, 0.5f, 0, 20, 1}));
  EXPECT_EQ(mesh->getHullLength(), 3);

  const auto* linked =
      static_cast<const MeshAttachment*>(data->findSkin("other")->getAttachment(0, "m"));
  ASSERT_NE(linked, nullptr);
  // The linked mesh gives no geometry of its own; it names "m" in the skin "default" and must end
  // up with the same numbers. They are compared after scaling, so a second doubling, 20 to 40,
  // would show here.
  EXPECT_EQ(linked->getVertices(), mesh->getVertices());
  EXPECT_EQ(linked->getTriangles(), mesh->getTriangles());

  EXPECT_EQ(data->getDefaultSkin()->getAttachment(0, "pt")->getType(), AttachmentType::Point);

  const auto* rotate =
      static_cast<const RotateTimeline*>(data->findAnimation("a")->getTimelines().at(0).get());
  EXPECT_FLOAT_EQ(rotate->getValues(0)[0], 10.0f);
  EXPECT_FLOAT_EQ(rotate->getTimes()[0], 0.0f);  // no "time": 0
  // The fourth number, "c4", is the y of the second control point, and the curve belongs to the
  // key that carries it, here key 0.
  EXPECT_FLOAT_EQ(rotate->getCurve(0).cy2, 0.4f);
}

// A skeleton whose one slot shows a mesh with the given members.
std::string withMesh(const std::string& members) {
  // The members are pasted in directly after a comma, so they must not be empty or end in a comma.
  // The five braces at the end close the mesh, the slot, the skin, "skins" and the document.
  return R"({"bones": [ {"name": "r"} ], "slots": [ {"name": "s", "bone": "r"} ],
    "skins": { "default": { "s": { "m": { "type": "mesh", "path": "skin", )" +
         members + "} } } } }";
}

// A skeleton whose one animation keys the bone "r" with the given timelines.
std::string withBoneTimelines(const std::string& timelines) {
  // Here the argument is the whole value of "r", so it brings its own braces, unlike the members
  // given to withMesh. The four closing braces belong to "bones", the animation, "animations" and
  // the document.
  return R"({"bones": [ {"name": "r"} ], "animations": { "a": { "bones": { "r": )" + timelines +
         "} } } }";
}

// Faults of form make the whole read fail, in contrast to the missing references tested further
// down, which cost only the item concerned. Some cases turn on numbers: 1e300 is valid JSON but
// beyond a float, triangle index 5 exceeds the two vertices that four uv numbers give, and in the
// "ends early" case the second vertex stops after its x, without y and weight.
TEST_F(SkeletonJsonTest, MalformedOrTruncatedTextGivesNullAndNamesTheFault) {
  struct Case {
    // Held as a string rather than a pointer because withMesh and withBoneTimelines return
    // temporaries, whose text would be gone by the time the loop runs.
    std::string json;
    const char* logged;
  } cases[] = {
      {"", "skeleton bad.json: offset 0"},
      {R"({"bones": [ { "name": "root" }, )", "skeleton bad.json: offset"},
      {"[1, 2]", "the top level is not an object"},
      {R"({"bones": {}})", "\"bones\" is not an array"},
      {R"({"bones": [ { "name": "root", "x": "far" } ]})", "bones[0] \"x\" is not a number"},
      {R"({"bones": [ { "name": "root", "x": 1e300 } ]})", "bones[0] \"x\" is out of range"},
      {R"({"bones": [ { "x": 1 } ]})", "bones[0] has no name"},
      {R"({"bones": [ {"name": "r"} ],
           "slots": [ { "name": "s", "bone": "r", "color": "fffzffff" } ]})",
       "is not a colour"},
      {R"({"skins": 3})", "\"skins\" is neither an object nor an array"},
      {withMesh(R"("uvs": [0, 0, 1], "triangles": [])"), "\"uvs\" does not hold x, y pairs"},
      {withMesh(R"("uvs": [0, 0, 1, 1], "triangles": [0, 1, 5], "vertices": [0, 0, 1, 1])"),
       "\"triangles\" names a vertex that does not exist"},
      {withMesh(
           R"("uvs": [0, 0, 1, 1], "triangles": [], "vertices": [1, 7, 0, 0, 1, 1, 0, 0, 0, 1])"),
       "\"vertices\" names a bone that does not exist"},
      {withMesh(R"("uvs": [0, 0, 1, 1], "triangles": [], "vertices": [1, 0, 0, 0, 1, 1, 0, 0])"),
       "\"vertices\" ends early"},
      {withBoneTimelines(R"({ "rotate": [ { "curve": [1, 2] } ] })"),
       "\"curve\" does not hold four numbers"},
      {withBoneTimelines(R"({ "rotate": 5 })"), "\"rotate\" is not an array"},
  };
  for (const Case& c : cases) {
    // Without this, a line logged by an earlier case could satisfy a later one: the empty text's
    // "offset 0" message also contains the shorter text expected of the truncated document.
    clearLog();
    SkeletonJson reader(smallAtlas());
    EXPECT_EQ(reader.readSkeletonData(c.json, "bad.json"), nullptr) << c.json;
    EXPECT_FALSE(reader.getError().empty());
    // On failure the last logged line is printed as well; the test for an empty log comes first
    // because back() on an empty list is undefined.
    EXPECT_TRUE(logContains(c.logged))
        << c.json << "\nlogged: " << (logLines().empty() ? "" : logLines().back());
  }
  // A null atlas will do here, since a file that does not exist fails before any attachment is
  // looked up.
  SkeletonJson reader(nullptr);
  EXPECT_EQ(reader.readSkeletonDataFile(testing::dataPath("absent.json")), nullptr);
  EXPECT_TRUE(logContains("absent.json"));
}

// One missing name can cause several skips. "orphan" has no parent and is dropped, and with it go
// its child "leaf", the slot "lost" and the timelines keyed to either. The read as a whole still
// succeeds.
TEST_F(SkeletonJsonTest, MissingReferencesAreSkippedWithALogLineEach) {
  const char* json = R"({
    "bones": [ { "name": "root" }, { "name": "orphan", "parent": "nobody" },
               { "name": "leaf", "parent": "orphan" } ],
    "slots": [ { "name": "s", "bone": "root", "attachment": "gone" },
               { "name": "lost", "bone": "orphan" } ],
    "skins": { "default": {
      "s": { "ok": { "path": "skin" }, "nopic": { "path": "not-in-atlas" } },
      "nowhere": { "x": {} } } },
    "events": { "e": {} },
    "animations": { "a": {
      "bones": { "root": { "rotate": [ { "angle": 5 } ], "wiggle": [] },
                 "orphan": { "rotate": [] } },
      "slots": { "s": { "attachment": [ { "name": "ok" }, { "time": 1, "name": "unknown" } ] },
                 "lost": { "color": [] } },
      "events": [ { "name": "e" }, { "time": 0.5, "name": "undefined" } ],
      "deform": {}
    } }
  })";
  SkeletonJson reader(smallAtlas());
  std::shared_ptr<SkeletonData> data = reader.readSkeletonData(json, "loose.json");
  ASSERT_TRUE(data) << reader.getError();
  EXPECT_EQ(data->getBones().size(), 1u);
  // Since "lost" is gone, "s" is the one slot left and has index 0, which the attachment lookups
  // below rely on.
  EXPECT_EQ(data->getSlots().size(), 1u);
  EXPECT_NE(data->getDefaultSkin()->getAttachment(0, "ok"), nullptr);
  EXPECT_EQ(data->getDefaultSkin()->getAttachment(0, "nopic"), nullptr);
  // A setup attachment found in no skin is cleared to an empty name, so the slot does not keep a
  // name that leads nowhere.
  EXPECT_EQ(data->findSlot("s")->attachmentName, "");
  const Animation* a = data->findAnimation("a");
  ASSERT_NE(a, nullptr);
  // The unsupported "wiggle", the timelines of the dropped bone and slot, and the empty "deform"
  // add nothing to the count.
  EXPECT_EQ(a->getTimelines().size(), 3u);  // rotate, one attachment key, one event
  for (const char* expected : {
           "loose.json: bone \"orphan\": parent \"nobody\" not found; skipped",
           "bone \"leaf\": parent \"orphan\" not found; skipped",
           "slot \"lost\": bone \"orphan\" not found; skipped",
           "region \"not-in-atlas\" not in the atlas; skipped",
           "slot \"nowhere\" not found; its attachments are skipped",
           "slot \"s\": attachment \"gone\" not in any skin",
           "bone \"orphan\" not found; its timelines are skipped",
           "\"wiggle\": timeline kind not supported",
           "attachment \"unknown\" not in any skin; key skipped",
           "slot \"lost\" not found",
           "event \"undefined\" not defined; key skipped",
       }) {
    EXPECT_TRUE(logContains(expected)) << expected;
  }
}

// The bones form a chain a, a2, a3, with t apart from it. A constraint may not read a bone that it
// moves itself, directly or through a parent: "chasing" moves a and so carries its target a3
// along, and "circle" follows a path whose slot sits on a2. "apart" fails because a3 is the child
// of a2, not of a.
TEST_F(SkeletonJsonTest, ConstraintsAndKeysThatCannotWorkAreSkippedWithALogLineEach) {
  const char* json = R"({
    "bones": [ {"name": "root"}, {"name": "a", "parent": "root"}, {"name": "a2", "parent": "a"},
               {"name": "a3", "parent": "a2"}, {"name": "t", "parent": "root"} ],
    "slots": [ {"name": "rail", "bone": "root", "attachment": "rail"},
               {"name": "low", "bone": "a2"}, {"name": "pic", "bone": "root"} ],
    "skins": { "default": {
      "rail": { "rail": { "type": "path", "vertexCount": 6,
                          "vertices": [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4] },
                "empty": { "type": "path", "vertexCount": 0, "vertices": [] },
                "edge": { "type": "clipping", "vertexCount": 2, "vertices": [0, 0, 1, 1] },
                "clip": { "type": "clipping", "vertexCount": 3, "end": "nowhere",
                          "vertices": [0, 0, 1, 0, 0, 1] } },
      "low": { "rail2": { "type": "path", "vertexCount": 6,
                          "vertices": [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4] } },
      "pic": { "pic": { "width": 4, "height": 4 },
               "mesh": { "type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                         "vertices": [0, 0, 1, 0, 0, 1] } } } },
    "ik": [
      {"name": "good", "bones": ["a"], "target": "t"},
      {"name": "lost", "bones": ["nobody"], "target": "t"},
      {"name": "aimless", "bones": ["a"], "target": "nothing"},
      {"name": "three", "bones": ["a", "a2", "a3"], "target": "t"},
      {"name": "apart", "bones": ["a", "a3"], "target": "t"},
      {"name": "chasing", "bones": ["a"], "target": "a3"},
      {"name": "good", "bones": ["a2"], "target": "t"} ],
    "transform": [ {"name": "self", "bones": ["a2"], "target": "a2"} ],
    "path": [ {"name": "railless", "bones": ["a"], "target": "noslot"},
              {"name": "circle", "bones": ["a"], "target": "low"} ],
    "animations": { "a": {
      "ik": { "missing": [ { "mix": 0 } ], "good": [ { "mix": 0.5 } ] },
      "path": { "gone": { "position": [ {} ] } },
      "deform": { "default": {
        "pic": { "mesh": [ { "offset": 4, "vertices": [1, 1, 1] }, { "time": 1 } ],
                 "pic": [ { "vertices": [1] } ] },
        "ghost": { "mesh": [] } },
        "nobody": {} }
    } }
  })";
  // No atlas is given, yet the mesh is still read: its deform keys below are measured against its
  // vertices.
  SkeletonJson reader(nullptr);
  std::shared_ptr<SkeletonData> data = reader.readSkeletonData(json, "loose.json");
  ASSERT_TRUE(data) << reader.getError();
  ASSERT_EQ(data->getIkConstraints().size(), 1u);
  EXPECT_EQ(data->getIkConstraints()[0].name, "good");
  EXPECT_TRUE(data->getTransformConstraints().empty());
  EXPECT_TRUE(data->getPathConstraints().empty());
  EXPECT_EQ(data->getDefaultSkin()->getAttachment(0, "empty"), nullptr);
  EXPECT_EQ(data->getDefaultSkin()->getAttachment(0, "edge"), nullptr);
  // An unknown end slot is logged but does not cost the outline, whereas too few vertices do.
  EXPECT_NE(data->getDefaultSkin()->getAttachment(0, "clip"), nullptr);
  // The IK key and the deform key that fit are read; the rest is not.
  const Animation* a = data->findAnimation("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->getTimelines().size(), 2u);
  EXPECT_EQ(a->getTimelines()[1]->getKind(), TimelineKind::Deform);
  // The mesh has 3 vertices, 6 numbers. The first key starts at 4 and brings 3, reaching 7, so it
  // is dropped; the key at time 1 has no vertices to misfit and is the one that remains.
  EXPECT_EQ(a->getTimelines()[1]->getFrameCount(), 1);
  for (const char* expected : {
           "loose.json: constraint \"lost\": bone \"nobody\" not found; skipped",
           "constraint \"aimless\": target bone \"nothing\" not found; skipped",
           "IK constraint \"three\": moves 3 bones, not 1 or 2; skipped",
           "IK constraint \"apart\": its second bone is not the child of its first; skipped",
           "IK constraint \"chasing\": it reads bone \"a3\", which moves with bone \"a\"",
           "IK constraint \"good\": a second constraint of that name is skipped",
           "transform constraint \"self\": it reads bone \"a2\"",
           "constraint \"railless\": target slot \"noslot\" not found; skipped",
           "path constraint \"circle\": it reads bone \"a2\", which moves with bone \"a\"",
           "attachment \"empty\": a path needs 3 vertices a point and 2 points, it has 0",
           "attachment \"edge\": a clipping outline needs 3 vertices, it has 2; skipped",
           "attachment \"clip\": end slot \"nowhere\" not found",
           "IK constraint \"missing\" not found; its keys are skipped",
           "path constraint \"gone\" not found; its timelines are skipped",
           "attachment \"mesh\" deform[0]: 3 numbers from 4 do not fit the attachment's 6; key "
           "skipped",
           "attachment \"pic\": no attachment with vertices of that name",
           "slot \"ghost\" not found; its deform keys are skipped",
           "skin \"nobody\" not found; its deform keys are skipped",
       }) {
    EXPECT_TRUE(logContains(expected)) << expected;
  }

  // An outline of more corners than drawing cuts to every frame.
  std::string corners;
  // Writes 130 x, y pairs, two above the limit, as "0, 0, 1, 1, 2, 2" and so on. The separator is
  // left out before the first pair because a leading comma would make the JSON invalid and fail
  // the read for the wrong reason.
  for (int i = 0; i < 130; ++i)
    corners += (i > 0 ? ", " : "") + std::to_string(i % 7) + ", " + std::to_string(i);
  // The skeleton itself must still load; the oversized outline is dropped on its own. The separate
  // document name tells its log line apart from those of "loose.json", which are still in the log.
  EXPECT_TRUE(
      testing::readJson(R"({"bones": [ {"name": "r"} ], "slots": [ {"name": "s", "bone": "r"} ],
      "skins": { "default": { "s": { "big": { "type": "clipping", "vertexCount": 130,
      "vertices": [ )" + corners +
                            " ] } } } } }",
                        "big.json"));
  EXPECT_TRUE(
      logContains("big.json: skin \"default\" slot \"s\" attachment \"big\": a clipping "
                  "outline of 130 vertices is more than the 128 drawing cuts to; skipped"));
}

}  // namespace
}  // namespace engine::skeleton

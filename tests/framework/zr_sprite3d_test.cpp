// The 3D sprite: the model and clip reader, the ray test against the box oriented with the
// node, clips played a number of times or for ever, and depth-tested drawing with real GL.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "framework/zr_mesh_clip.h"
#include "framework/zr_mesh_reader.h"
#include "framework/zr_sprite3d.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/picture_fixture.h"

namespace framework_testing {
namespace {

// A unit cube about the origin with one normal per face.
const char* const kCube = R"(# a cube
o box
v -0.5 -0.5 -0.5
v 0.5 -0.5 -0.5
v 0.5 0.5 -0.5
v -0.5 0.5 -0.5
v -0.5 -0.5 0.5
v 0.5 -0.5 0.5
v 0.5 0.5 0.5
v -0.5 0.5 0.5
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
vn 0 0 -1
vn -1 0 0
vn 1 0 0
vn 0 1 0
vn 0 -1 0
f 5/1/1 6/2/1 7/3/1 8/4/1
f 2/1/2 1/2/2 4/3/2 3/4/2
f 1/1/3 5/2/3 8/3/3 4/4/3
f 6/1/4 2/2/4 3/3/4 7/4/4
f 8/1/5 7/2/5 3/3/5 4/4/5
f 1/1/6 2/2/6 6/3/6 5/4/6
)";

// The cube and a small arm beside it, with a clip that moves the arm.
const std::string kRobot = std::string(kCube) + R"(
o arm
v 0.5 -0.1 -0.1
v 0.9 -0.1 -0.1
v 0.9 0.1 0.1
f -3 -2 -1
clip wave 1.0
key arm 0 0 0 0 0 0 0 1 1 1
key arm 1 0.4 0 0 0 0 0 1 1 1
clip spin 2
key box 0 0 0 0 0 0 0 1 1 1
key box 2 0 0 0 0 0 90 1 1 1
)";

TEST(ZRMeshReaderText, ModelsAndClips) {
  std::vector<ZRMeshData> meshes;
  ASSERT_TRUE(ZRMeshReader::readModel(kRobot, "robot", &meshes));
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0].name, "box");
  EXPECT_EQ(meshes[0].indices.size(), 36u);   // six quads, two triangles each
  EXPECT_EQ(meshes[0].vertices.size(), 24u);  // four corners a face: normals differ
  EXPECT_EQ(meshes[1].name, "arm");
  EXPECT_EQ(meshes[1].indices.size(), 3u);
  EXPECT_FLOAT_EQ(meshes[0].vertices[0].texCoord.y, 1.0f);  // OBJ's v counts from the bottom
  // A face without normals gets its own.
  EXPECT_NEAR(meshes[1].vertices[0].normal.length(), 1.0f, 1e-5f);

  std::vector<ZRMeshClipData> clips;
  ASSERT_TRUE(ZRMeshReader::readClips(kRobot, "robot", &clips));
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].name, "wave");
  EXPECT_FLOAT_EQ(clips[1].duration, 2.0f);
  EXPECT_EQ(clips[0].tracks.at("arm").size(), 2u);
}

TEST(ZRMeshReaderText, MalformedStatementsAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    bool model;  // read as a model, else as clips
  };
  const Case cases[] = {
      {"v 0 0\n", true},
      {"v 0 0 x\n", true},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", true},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", true},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", true},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/5 2 3\n", true},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", true},
      {"vn 1 0 nan\n", true},
      {"key arm 0 0 0 0 0 0 0 1 1 1\n", false},
      {"clip wave\n", false},
      {"clip wave -1\n", false},
      {"clip wave 1\nkey arm 0 0 0 0 0 0 0 1 1\n", false},
  };
  for (const Case& c : cases) {
    std::vector<ZRMeshData> meshes;
    std::vector<ZRMeshClipData> clips;
    bool ok = c.model ? ZRMeshReader::readModel(c.text, "bad", &meshes)
                      : ZRMeshReader::readClips(c.text, "bad", &clips);
    EXPECT_FALSE(ok) << c.text;
  }
  // Unknown statements, comments, materials and empty lines are fine; so is a model with no
  // faces (it has no meshes).
  std::vector<ZRMeshData> meshes;
  EXPECT_TRUE(
      ZRMeshReader::readModel("mtllib a.mtl\n# x\n\nusemtl red\ns off\nv 1 2 3\n", "ok", &meshes));
  EXPECT_TRUE(meshes.empty());
}

TEST(ZRMeshClipSampling, KeysAreInterpolatedAndHeldAtTheEnds) {
  ZRMeshClipData data{"c", 2.0f, {}};
  ZRMeshKey a;
  ZRMeshKey b;
  b.time = 2.0f;
  b.translation = {4, 0, 0};
  b.rotation = {0, 0, 90};
  data.tracks["m"] = {a, b};
  engine::RefPtr<ZRMeshClip> clip = ZRMeshClip::create(data);
  ZRMeshKey pose;
  ASSERT_TRUE(clip->sample("m", 0.5f, &pose));
  EXPECT_FLOAT_EQ(pose.translation.x, 1.0f);
  EXPECT_FLOAT_EQ(pose.rotation.z, 22.5f);
  ASSERT_TRUE(clip->sample("m", 5.0f, &pose));
  EXPECT_FLOAT_EQ(pose.translation.x, 4.0f);
  EXPECT_FALSE(clip->sample("other", 0.5f, &pose));
}

class ZRSprite3DTest : public PictureTest {
 protected:
  void writePictures() override {
    std::ofstream(tempDir() + "robot.obj") << kRobot;
    std::ofstream(tempDir() + "dance.anim") << "clip hop 0.5\nkey box 0 0 0 0 0 0 0 1 1 1\n"
                                               "key box 0.5 0 1 0 0 0 0 1 1 1\n";
    writeSolidPng("skin.png", 4, 4, {255, 255, 255, 255});
  }
  /// The robot at (400, 300), 100 design points to a model unit, counting its clicks.
  ZRSprite3D* addRobot() {
    ZRSprite3D* robot = ZRSprite3D::create("robot.obj", "skin.png");
    robot->setPosition(400, 300);
    robot->setScale(100.0f);
    robot->setScaleZ(100.0f);
    robot->setOnClick([this](engine::Node*, ZRTouchEvent*) { ++clicks_; });
    scene_->addChild(robot);
    return robot;
  }
  int clicks_ = 0;
};

TEST_F(ZRSprite3DTest, CreationMeasuresTheModel) {
  ZRSprite3D* robot = ZRSprite3D::create("robot.obj");
  ASSERT_NE(robot, nullptr);
  EXPECT_EQ(robot->getModelFileName(), "robot.obj");
  EXPECT_EQ(robot->getZRInstanceType(), ZRBase::kInstanceSprite3D);
  ZRAABB box = robot->getAABBRelative();
  EXPECT_FLOAT_EQ(box.min.x, -0.5f);
  EXPECT_FLOAT_EQ(box.max.x, 0.9f);  // the arm reaches out
  EXPECT_NEAR(robot->getContentSize().width, 1.4f, 1e-5f);
  EXPECT_NEAR(robot->getContentSize().height, 1.0f, 1e-5f);
  EXPECT_EQ(ZRSprite3D::create("missing.obj"), nullptr);

  ZRSprite3D* textured = ZRSprite3D::create("robot.obj", "skin.png");
  EXPECT_EQ(textured->getModelTextureFileName(), "skin.png");
  ZRBase* copy = textured->clone(true, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(static_cast<ZRSprite3D*>(copy->nodeInstance())->getTexture(), nullptr);
}

TEST_F(ZRSprite3DTest, TouchesHitTheBoxOrientedWithTheNode) {
  ZRSprite3D* robot = addRobot();
  robot->getMeshByName("arm")->setVisible(false);
  EXPECT_EQ(robot->getContentScaleSize(), engine::Size(100, 100));
  struct Case {
    engine::Vec2 at;
    float rotation;  // degrees
    bool hit;
  };
  const Case cases[] = {
      {{400, 300}, 0, true},   {{445, 345}, 0, true},
      {{455, 300}, 0, false},  {{455, 300}, 45, true},  // the corner turned towards the touch
      {{445, 345}, 45, false},
  };
  for (const Case& c : cases) {
    robot->setRotation(c.rotation);
    int before = clicks_;
    tap(c.at);
    EXPECT_EQ(clicks_ - before, c.hit ? 1 : 0) << c.at.x << ", " << c.at.y << " at " << c.rotation;
  }
  // A flat box (1 point deep) turned about y by 60 degrees is half as wide on screen.
  robot->setRotation(0);
  robot->setScaleZ(1.0f);
  robot->setRotation3D({0, 60, 0});
  EXPECT_FALSE(robot->containsTouchLocation(nullptr));
  int before = clicks_;
  tap({440, 300});  // inside the unturned box, outside the turned one (half width ~25)
  tap({420, 300});
  EXPECT_EQ(clicks_ - before, 1);
  // With every mesh hidden there is nothing to hit.
  robot->setRotation3D({0, 0, 0});
  robot->getMeshByName("box")->setVisible(false);
  EXPECT_TRUE(robot->getAABBRelative().empty);
  before = clicks_;
  tap({400, 300});
  EXPECT_EQ(clicks_, before);
}

TEST_F(ZRSprite3DTest, ClipsPlayTheirCountOrForever) {
  ZRSprite3D* robot = addRobot();
  engine::Action* twice = robot->playAnimation(0.0f, 0.0f, 2, true);  // the first clip: wave
  ASSERT_NE(twice, nullptr);
  stepFrames(30);  // 0.5 s
  EXPECT_NEAR(robot->getMeshByName("arm")->getPose().translation.x, 0.2f, 0.01f);
  EXPECT_NEAR(robot->getAABBRelative().max.x, 1.1f, 0.01f);  // the moved arm counts
  stepFrames(60);
  EXPECT_NEAR(robot->getMeshByName("arm")->getPose().translation.x, 0.2f, 0.01f);  // loop two
  stepFrames(36);
  EXPECT_EQ(robot->getNumberOfRunningActions(), 0u);

  for (int repeat : {0, -1}) {
    ASSERT_NE(robot->playAnimation("", "spin", 1.0f, 1.0f, repeat, true), nullptr);
    stepFrames(30);
    EXPECT_NEAR(robot->getMeshByName("box")->getPose().rotation.z, 67.5f, 0.5f);
    stepSeconds(5.0);
    EXPECT_EQ(robot->getNumberOfRunningActions(), 1u) << "repeat " << repeat;
  }
  // A clip of another file; a missing one leaves what runs alone.
  ASSERT_NE(robot->playAnimation("dance.anim", "hop", 0.0f, 0.0f, 1, false), nullptr);
  EXPECT_EQ(robot->getNumberOfRunningActions(), 2u);
  EXPECT_EQ(robot->playAnimation("dance.anim", "none", 0.0f, 0.0f, 1, true), nullptr);
  EXPECT_EQ(robot->playAnimation("missing.anim", "", 0.0f, 0.0f, 1, true), nullptr);
  EXPECT_EQ(robot->getNumberOfRunningActions(), 2u);
}

TEST_F(ZRSprite3DTest, DrawsDepthTestedWhateverTheOrder) {
  ZRSprite3D* front = addRobot();
  front->setColor({0, 255, 0});
  front->setPositionZ(200.0f);  // nearer the viewer, drawn first
  ZRSprite3D* back = addRobot();
  back->setColor({255, 0, 0});
  back->setPosition(430, 300);
  step();
  EXPECT_PIXEL_NEAR(400, 300, (engine::Color4B{0, 255, 0, 255}), 3);
  EXPECT_PIXEL_NEAR(470, 340, (engine::Color4B{255, 0, 0, 255}), 3);
  EXPECT_PIXEL_NEAR(500, 340, (engine::Color4B{0, 0, 0, 255}), 3);
}

}  // namespace
}  // namespace framework_testing

// The skeleton node: a two-bone rig drawn through real GL and read back, a square clipped to a
// triangle and a slot tinted with two colours, and the node's per-frame animation, time
// scale, listeners and bounds in a running scene.
#include "engine/skeleton/skeleton_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/gl_test.h"
#include "tests/engine/skeleton/skeleton_test_support.h"

namespace engine::skeleton {
namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class SkeletonDrawTest : public engine::testing::GLTest {
 protected:
  // The page of two_bones.atlas: "stripes" (left 8 x 8: top half red, bottom half green)
  // and "blue" (right 8 x 8).
  std::shared_ptr<Atlas> twoBonesAtlas() {
    std::vector<uint8_t> px(16 * 8 * 4);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        uint8_t* p = &px[static_cast<size_t>((y * 16 + x) * 4)];
        Color4B c = x >= 8 ? kBlue : y < 4 ? kRed : kGreen;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
      }
    RefPtr<Image> image = Image::create();
    image->initWithRawData(px.data(), px.size(), 16, 8, PixelFormat::RGBA8888, false);
    image->saveToFile(tempDir() + "two_bones.png");
    std::string text = FileUtils::shared().getStringFromFile(testing::dataPath("two_bones.atlas"));
    return Atlas::parse(text, "two_bones.atlas", tempDir());
  }
  // The skeleton of a file of tests/data/skeleton/ over that page, at (400, 300) of a running
  // scene, drawn once; null when it cannot be read.
  SkeletonNode* show(const char* file) {
    SkeletonNode* node = SkeletonNode::createWithFile(testing::dataPath(file), twoBonesAtlas());
    if (node == nullptr) return nullptr;
    node->setPosition(400, 300);
    Scene* scene = Scene::create();
    scene->addChild(node);
    runAndDraw(scene);
    return node;
  }
};

TEST_F(SkeletonDrawTest, TwoBoneRigIsDrawnWhereItsBonesPutIt) {
  SkeletonNode* node = show("two_bones.json");
  ASSERT_NE(node, nullptr);
  // Setup pose: the upper bone points right, its picture red above green; the lower bone
  // stands up from the upper bone's end.
  EXPECT_PIXEL_NEAR(450, 310, kRed, 3);
  EXPECT_PIXEL_NEAR(450, 290, kGreen, 3);
  EXPECT_PIXEL_NEAR(500, 350, kBlue, 3);
  EXPECT_PIXEL_NEAR(450, 350, kBlack, 3);
  EXPECT_PIXEL_NEAR(600, 300, kBlack, 3);
  // Both pictures are on one page with one blend mode: one draw call.
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 1u);

  // "raise" turns the upper bone up by 90 degrees over a second; the chain follows.
  node->setAnimation(0, "raise", false);
  stepSeconds(1.1);
  EXPECT_PIXEL_NEAR(390, 350, kRed, 3);
  EXPECT_PIXEL_NEAR(410, 350, kGreen, 3);
  EXPECT_PIXEL_NEAR(350, 400, kBlue, 3);
  EXPECT_PIXEL_NEAR(450, 310, kBlack, 3);

  // The node's opacity and colour tint the skeleton.
  node->setOpacity(128);
  node->setColor({255, 255, 0});
  step();
  EXPECT_PIXEL_NEAR(390, 350, (Color4B{128, 0, 0, 255}), 3);
  EXPECT_PIXEL_NEAR(350, 400, kBlack, 3);  // blue times a yellow tint
}

TEST_F(SkeletonDrawTest, ClippingCutsTheSlotsUpToItsEndAndTwoColourTintFillsTheDark) {
  SkeletonNode* node = show("clip_tint.json");
  ASSERT_NE(node, nullptr);
  // The blue square at (400, 300) shows only in its lower left half, the triangle the
  // clipping outline draws.
  EXPECT_PIXEL_NEAR(380, 280, kBlue, 3);
  EXPECT_PIXEL_NEAR(355, 340, kBlue, 3);
  EXPECT_PIXEL_NEAR(440, 255, kBlue, 3);
  EXPECT_PIXEL_NEAR(420, 320, kBlack, 3);
  EXPECT_PIXEL_NEAR(445, 345, kBlack, 3);
  EXPECT_PIXEL_NEAR(435, 290, kBlack, 3);
  // The square after the clip's end slot is whole.
  EXPECT_PIXEL_NEAR(645, 345, kBlue, 3);
  EXPECT_PIXEL_NEAR(555, 255, kBlue, 3);
  // White stays white and black becomes the dark blue: red turns magenta, green cyan.
  EXPECT_PIXEL_NEAR(200, 325, (Color4B{255, 0, 255, 255}), 3);
  EXPECT_PIXEL_NEAR(200, 275, (Color4B{0, 255, 255, 255}), 3);
  // The clipped and the whole square share a draw; the tinted slot has one of its own, and
  // joins the others once its dark colour is black.
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 2u);
  node->findSlot("tinted")->setDarkColor({0, 0, 0, 1});
  step();
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 1u);
  EXPECT_PIXEL_NEAR(200, 325, kRed, 3);
}

using SkeletonNodeTest = engine::testing::HeadlessTest;

TEST_F(SkeletonNodeTest, UpdatesWithItsTimeScaleAndReportsItsListeners) {
  SkeletonNode* node = SkeletonNode::createWithData(testing::loadRig());
  ASSERT_NE(node, nullptr);
  Scene* scene = Scene::create();
  scene->addChild(node);
  runScene(scene);
  std::vector<std::string> heard;
  node->setStartListener(
      [&](TrackEntry* e) { heard.push_back("start " + e->getAnimation()->getName()); });
  node->setCompleteListener([&](TrackEntry* e, int loops) {
    heard.push_back("complete " + e->getAnimation()->getName() + " " + std::to_string(loops));
  });
  node->setEventListener(
      [&](TrackEntry*, const Event& e) { heard.push_back("event " + e.getName()); });
  TrackEntry* entry = node->setAnimation(0, "rotate", true);
  ASSERT_NE(entry, nullptr);
  std::vector<std::string> own;
  node->setTrackEntryListeners(
      entry, {nullptr, nullptr, [&](TrackEntry*) { own.push_back("end"); },
              [&](TrackEntry*, int loops) { own.push_back("complete " + std::to_string(loops)); },
              nullptr});
  node->setTimeScale(2.0f);
  stepFrames(30, 1.0f / 60.0f);  // half a second at double speed: one loop
  EXPECT_NEAR(entry->getTrackTime(), 1.0f, 1e-3);
  EXPECT_EQ(heard, (std::vector<std::string>{"start rotate", "complete rotate 1"}));
  EXPECT_EQ(own, (std::vector<std::string>{"complete 1"}));
  node->clearTracks();
  EXPECT_EQ(own, (std::vector<std::string>{"complete 1", "end"}));
  EXPECT_EQ(node->setAnimation(0, "missing", true), nullptr);
  EXPECT_TRUE(logContains("no animation \"missing\""));

  // Bounds: the skeleton's, through the node's transform.
  node->setPosition(100, 50);
  node->setScale(2.0f);
  Rect local = node->getSkeletonBounds();
  Rect box = node->getBoundingBox();
  EXPECT_NEAR(box.getMinX(), 100 + local.getMinX() * 2, 1e-3);
  EXPECT_NEAR(box.size.height, local.size.height * 2, 1e-3);
}

TEST_F(SkeletonNodeTest, ListenerMayRemoveAndReleaseItsOwnNode) {
  Scene* scene = Scene::create();
  runScene(scene);
  RefPtr<SkeletonNode> node = SkeletonNode::createWithData(testing::loadRig());
  ASSERT_TRUE(node);
  scene->addChild(node);
  bool removed = false;
  node->setCompleteListener([&](TrackEntry*, int) {
    node->removeFromParent();
    node = nullptr;  // the last reference outside goes while the node is reporting
    removed = true;
  });
  node->setAnimation(0, "rotate", false);
  node->addAnimation(0, "wave", false);
  stepSeconds(1.5);
  EXPECT_TRUE(removed);
  EXPECT_FALSE(node);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SkeletonNodeTest, FilesThatCannotBeLoadedGiveNoNode) {
  EXPECT_EQ(
      SkeletonNode::createWithFile(testing::dataPath("rig.json"), testing::dataPath("no.atlas")),
      nullptr);
  EXPECT_TRUE(logContains("no.atlas"));
  EXPECT_EQ(
      SkeletonNode::createWithFile(testing::dataPath("no.json"), testing::dataPath("rig.atlas")),
      nullptr);
  EXPECT_TRUE(logContains("no.json"));
  EXPECT_EQ(SkeletonNode::createWithData(nullptr), nullptr);
}

}  // namespace
}  // namespace engine::skeleton

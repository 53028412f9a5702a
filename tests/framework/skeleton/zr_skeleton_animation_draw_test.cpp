// ZRSkeletonAnimation drawn with real GL: a dog whose two atlas pages come from the cache, a
// slot showing a replacement picture, and a slot faded out.
#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/skeleton/skeleton_fixture.h"

namespace skeleton_testing {
namespace {

const engine::Color4B kBody{200, 120, 40, 255};
const engine::Color4B kHead{240, 200, 160, 255};
const engine::Color4B kGreen{0, 255, 0, 255};
const engine::Color4B kBlack{0, 0, 0, 255};

class ZRSkeletonDrawTest : public engine::testing::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    guard_.emplace();
    writeSolidPng("dog.png", 64, 32, kBody);
    writeSolidPng("dog_head.png", 32, 32, kHead);
    writeSolidPng("green.png", 16, 16, kGreen);
    engine::FileUtils::shared().addSearchPath(tempDir(), true);
  }
  void TearDown() override {
    GLTest::TearDown();
    guard_.reset();
  }

  std::optional<CacheGuard> guard_;
};

TEST_F(ZRSkeletonDrawTest, PagesSlotPicturesAndFadesAreDrawn) {
  engine::Scene* scene = engine::Scene::create();
  ZRSkeletonAnimation* dog =
      ZRSkeletonAnimation::createWithFile(dataPath("dog.json"), dataPath("dog.atlas"));
  ASSERT_NE(dog, nullptr);
  dog->setPosition(400, 300);
  scene->addChild(dog);
  runAndDraw(scene);
  // The body (first page) spans 350-450 x 325-375, the head (second page) 450-490 x 350-390.
  EXPECT_PIXEL_NEAR(420, 335, kBody, 3);
  EXPECT_PIXEL_NEAR(480, 385, kHead, 3);
  EXPECT_PIXEL_NEAR(420, 200, kBlack, 3);

  ASSERT_TRUE(dog->setSlotTexture("body", "green.png"));
  step();
  EXPECT_PIXEL_NEAR(420, 335, kGreen, 3);
  EXPECT_PIXEL_NEAR(355, 330, kGreen, 3);  // stretched over the setup picture's 100 x 50

  dog->clearSlotTexture("body");
  dog->slotFadeOut("head", 0.25f);
  stepFrames(16);
  EXPECT_PIXEL_NEAR(420, 335, kBlack, 3);
  EXPECT_PIXEL_NEAR(480, 385, kBlack, 3);
}

}  // namespace
}  // namespace skeleton_testing

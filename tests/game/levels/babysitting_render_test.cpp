// The babysitting level's cradle drawn with real GL: on the stage the level draws in the 3D
// projection, so a cradle tilted back and one tilted forward look different (the top that comes
// nearer is drawn larger than the one that goes away), and both shorter than the upright one.
#include <gtest/gtest.h>

#include <cmath>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "framework/utils/zr_utils.h"
#include "game/levels/babysitting/p007_babysitting.h"
#include "game/p122_prepare.h"
#include "tests/engine/render/gl_test.h"
#include "tests/harness/process_reset.h"

namespace {

class BabysittingRender : public engine::testing::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    whelpwise_testing::resetProcessState();
    engine::AudioEngine::useSilentBackend();
    engine::FileUtils::shared().addSearchPath(WHELPWISE_GENERATED_ASSETS_DIR "/");
    engine::FileUtils::shared().addSearchPath(WHELPWISE_ASSETS_DIR "/");
    GameDataManager::getInstance()->setCurrentDogName("Bruce");
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
    ZRUtils::start();
  }
  void TearDown() override {
    director()->reset();
    whelpwise_testing::resetProcessState();
    engine::AudioEngine::end();
    GLTest::TearDown();
  }

  /// The highest row (frame pixels) of column `x`, from `from` down to `to`, whose colour is not
  /// the wall's: the top of what stands in front of it; -1 for none.
  float topAt(int x, int from, int to) {
    const engine::Color4B wall{0xE3, 0xE6, 0xF5, 255};
    for (int y = from; y >= to; --y)
      if (!engine::testing::colorNear(pixelAt(x, y), wall, 12)) return static_cast<float>(y);
    return -1.0f;
  }
};

TEST_F(BabysittingRender, TheTiltedCradleIsDrawnInPerspective) {
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  P007_Babysitting* level = PBase::createLayer<P007_Babysitting>();
  ASSERT_NE(level, nullptr);
  scene->addChild(level);
  runAndDraw(scene.get());
  ASSERT_EQ(director()->getProjection(), engine::Projection::ThreeD);
  engine::Node* bed = level->layoutNode(P007_Babysitting::kBedLayer);
  ASSERT_NE(bed, nullptr);
  // Left of the cradle's middle, clear of its label and of the puppy: the back's top edge.
  const int column = 400;
  step();
  const float upright = topAt(column, 420, 300);
  ASSERT_GT(upright, 340.0f);
  bed->setRotation3D({-P007_Babysitting::kPushTilt, 0.0f, 0.0f});
  step();
  const float back = topAt(column, 420, 300);
  bed->setRotation3D({P007_Babysitting::kPushTilt, 0.0f, 0.0f});
  step();
  const float forward = topAt(column, 420, 300);
  EXPECT_LT(back, upright - 1.0f);
  EXPECT_LT(forward, upright - 1.0f);
  EXPECT_GT(std::abs(back - forward), 2.0f) << "the same both ways: drawn without perspective";
}

}  // namespace

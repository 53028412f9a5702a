// The ornament bar drawn with real GL from its layout and the placeholder pack: an item the
// medals do not buy is drawn through the grey program of shader/gray.vsh and shader/gray.fsh,
// an affordable one in its own colours.
#include <gtest/gtest.h>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "game/main_scene_ornamental_bar.h"
#include "tests/engine/render/gl_test.h"

namespace {

class OrnamentalBarRender : public engine::testing::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    engine::AudioEngine::useSilentBackend();
    engine::FileUtils::shared().addSearchPath(WHELPWISE_GENERATED_ASSETS_DIR "/");
    engine::FileUtils::shared().addSearchPath(WHELPWISE_ASSETS_DIR "/");
    Common::sound.reset();
    GameDataManager::getInstance()->reset();
    GameDataManager::getInstance()->initMainSceneData();
  }
  void TearDown() override {
    director()->reset();
    Common::sound.reset();
    GameDataManager::getInstance()->reset();
    engine::AudioEngine::end();
    GLTest::TearDown();
    engine::FileUtils::resetShared();
  }

  /// The picture of an item, 30 points up and left of its centre (clear of its label), in
  /// frame pixels.
  static engine::Vec2 pictureCorner(MainScene_OrnamentalBar* bar, int number) {
    engine::Node* item = bar->getItem("layer_ornamental_" + std::to_string(number));
    for (const auto& child : item->getChildren()) {
      if (child->getName().find(".png") == std::string::npos) continue;
      return item->convertToWorldSpace(child->getPosition() + engine::Vec2(-30.0f, 30.0f));
    }
    return {};
  }
};

TEST_F(OrnamentalBarRender, UnaffordableItemsAreDrawnGrey) {
  GameDataManager::getInstance()->setMedalCount(1);
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  MainScene_OrnamentalBar* bar = MainScene_OrnamentalBar::create();
  ASSERT_NE(bar, nullptr);
  scene->addChild(bar);
  runAndDraw(scene.get());
  bar->moveOutOrn(0.0f);
  step();

  // "bone" (1 medal, #F0E6D2) keeps its colour; "bowl" (2 medals, #3CAEA3) turns grey.
  engine::Vec2 bone = pictureCorner(bar, 0);
  EXPECT_PIXEL_NEAR(static_cast<int>(bone.x), static_cast<int>(bone.y),
                    (engine::Color4B{240, 230, 210, 255}), 4);
  engine::Vec2 bowl = pictureCorner(bar, 2);
  // 0.299 r + 0.587 g + 0.114 b of (60, 174, 163)
  EXPECT_PIXEL_NEAR(static_cast<int>(bowl.x), static_cast<int>(bowl.y),
                    (engine::Color4B{139, 139, 139, 255}), 4);
}

}  // namespace

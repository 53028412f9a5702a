// The operation level drawn with real GL: the microscope of the blood check shows the cells
// under its round view, and nowhere else on the field.
#include <gtest/gtest.h>

#include <memory>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/levels/operation/p004_operation_blood_check.h"
#include "game/p122_prepare.h"
#include "game/p_base.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/utils/scripted_bridge_host.h"

namespace {

class OperationRender : public engine::testing::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ZRUtils::resetState();
    host_ = std::make_shared<ScriptedBridgeHost>();
    host_->answers[ZRActionBannerSize] = "{1363,90}";
    ZRUtils::setBridgeHost(host_);
    ZRUtils::start();
    engine::AudioEngine::useSilentBackend();
    engine::FileUtils::shared().addSearchPath(WHELPWISE_GENERATED_ASSETS_DIR "/");
    engine::FileUtils::shared().addSearchPath(WHELPWISE_ASSETS_DIR "/");
    Common::sound.reset();
    GameDataManager::getInstance()->reset();
    GameDataManager::getInstance()->setCurrentDogName("Bruce");
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
  }
  void TearDown() override {
    director()->reset();
    P122_Prepare::m_messages.clear();
    ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
    Common::sound.reset();
    GameDataManager::getInstance()->reset();
    ZRUtils::setBridgeHost(nullptr);
    ZRUtils::resetState();
    engine::AudioEngine::end();
    GLTest::TearDown();
    engine::FileUtils::resetShared();
  }
  std::shared_ptr<ScriptedBridgeHost> host_;
};

TEST_F(OperationRender, TheMicroscopeShowsTheCellsUnderItsRoundViewOnly) {
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  runAndDraw(scene.get());
  P004_Operation_bloodCheck* check = P004_Operation_bloodCheck::showBloodCheck();
  ASSERT_NE(check, nullptr);
  for (int i = 0; i < 60; ++i)
    step();

  // Two red cells: one under the view, which starts in the middle of the field, one beside it.
  auto cell = [check](int number) {
    return check->getRedCells()[static_cast<size_t>(number - 1)].get();
  };
  ZRSprite* under = cell(10);
  ZRSprite* beside = cell(7);
  const engine::Vec2 view = PBase::getWorldPosition(check->getView());
  const float radius = check->getView()->getBoundingBox().size.width * 0.5f;
  ASSERT_LT((PBase::getWorldPosition(under) - view).length(), radius - 30.0f);
  ASSERT_GT((PBase::getWorldPosition(beside) - view).length(), radius + 30.0f);
  const engine::Color4B red{0xE5, 0x39, 0x35, 255};
  const engine::Color4B field{0xF6, 0xD5, 0xD5, 255};
  auto expectAt = [this](ZRSprite* sprite, engine::Color4B colour) {
    const engine::Vec2 at = PBase::getWorldPosition(sprite);
    EXPECT_PIXEL_NEAR(static_cast<int>(at.x), static_cast<int>(at.y), colour, 40);
  };
  expectAt(under, red);
  expectAt(beside, field);

  // The view steered over the second cell shows it, and no longer the first.
  const engine::Vec2 towards = PBase::getWorldPosition(beside) - view;
  check->joyStickControl(towards / towards.length());
  for (int i = 0;
       i < 200 &&
       (PBase::getWorldPosition(check->getView()) - PBase::getWorldPosition(beside)).length() >
           10.0f;
       ++i)
    step();
  check->joyStickControlEnd({});
  step();
  expectAt(beside, red);
  expectAt(under, field);
}

}  // namespace

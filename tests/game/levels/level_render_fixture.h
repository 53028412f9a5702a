// LevelRenderTest: a care level drawn with real GL: the GL fixture with the placeholder pack on
// the search path, a started bridge with a scripted host, silent audio, the game data and the
// skeleton cache fresh, the first dog chosen and the introduction left out.
#pragma once

#include <memory>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/p122_prepare.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/utils/scripted_bridge_host.h"

namespace game_testing {

class LevelRenderTest : public engine::testing::GLTest {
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

}  // namespace game_testing

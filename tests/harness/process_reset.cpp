// The process reset of the test fixtures, top layer first.
#include "tests/harness/process_reset.h"

#include "app/common.h"
#include "app/config_data_template.h"
#include "app/config_language_setting.h"
#include "app/game_data_manager.h"
#include "app/loading.h"
#include "app/sound_template.h"
#include "components/gv_toolbar.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/build_settings.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_base.h"
#include "game/app/scene_table.h"
#include "game/app/splash.h"
#include "game/p122_prepare.h"

namespace whelpwise_testing {

void resetProcessState() {
  // the game
  unregisterScenes();
  Splash::setWelcomeSceneBuilder(nullptr);
  P122_Prepare::m_messages.clear();
  // the application shell
  Common::sound.reset();
  GameDataManager::getInstance()->reset();
  ConfigLanguageSetting::release();
  ConfigDataTemplate<SoundTemplate>::invalidate();
  ConfigDataTemplate<SoundTemplate>::mapdata.clear();
  Loading::setLayoutFactory(nullptr);
  Loading::dropKeptChange();
  // the components
  GVToolbar::resetKeyState();
  // the framework
  ZRUtils::resetState();
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
  ZRSkeletonDataCache::getInstance()->setAsyncLoader(nullptr);
  ZRBase::globalMovingTouchId = -1;
  BuildSettings::shared().clear();
  // the engine
  engine::TextureCache::shared().removeAllTextures();
  engine::SpriteFrameCache::shared().removeSpriteFrames();
  engine::FileUtils::resetShared();
  // Fixtures name test files by their full paths: the test data stays one of the asset folders.
  engine::FileUtils::shared().addSearchPath(WHELPWISE_TEST_DATA_ROOT);
}

}  // namespace whelpwise_testing

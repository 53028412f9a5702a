// The launch and the background / foreground handling.
#include "game/app/game_application.h"

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/session_timer.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/view.h"
#include "framework/utils/zr_utils.h"
#include "game/app/scene_table.h"
#include "game/app/splash.h"

GameApplication::GameApplication()
    : sessionTimer_(SessionTimer::shared()), backgroundTime_(ZRUtils::millisecond()) {
  // Every scene number is known from the moment the game exists: before the launch's first
  // frame, and for a host that asks about scenes before it launches.
  registerScenes();
}

GameApplication::~GameApplication() {
  // The timer outlives the application; its pending requests belong to this one.
  engine::Scheduler::shared().unscheduleAllForTarget(sessionTimer_);
  // What the game data holds in memory belongs to this launch; a later one in the same process
  // reads the store afresh.
  GameDataManager::getInstance()->reset();
}

void GameApplication::initGLContextAttrs() {
  engine::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  if (director->getView() == nullptr)
    director->setView(engine::View::create(kViewName, {kDesignWidth, kDesignHeight}));
  director->setProjection(engine::Projection::TwoD);
  director->getView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                               engine::ResolutionPolicy::NoBorder);
  engine::Size visible = director->getVisibleSize();
  TO_SCALE_WIDTH = visible.width / kDesignWidth;
  TO_SCALE_HEIGHT = visible.height / kDesignHeight;
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60.0);
  director->runWithScene(Splash::createScene());
  ZRUtils::start();
  sessionTimer_->sessionStart();
  Common::loadCommonEffect();
  backgroundTime_ = ZRUtils::millisecond();
  engine::logDebug("-- APP TARGET Google --");
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  ZRUtils::pauseSound3x();
  backgroundTime_ = ZRUtils::millisecond();
  // Progress that could not be written yet (a busy or read-only store) gets another try before
  // the system may end the process.
  engine::KeyValueStore::shared().flush();
}

void GameApplication::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  ZRUtils::resumeSound();
  int64_t elapsed = ZRUtils::millisecond() - backgroundTime_;
  // A clock that ran backwards gives a negative time: the same session.
  if (elapsed >= kNewSessionMilliseconds) {
    ZRUtils::showChartboostOnAppResume(true, false, 1);
    sessionTimer_->sessionResume();
    ZRUtils::onAppResume(true);
  } else {
    engine::logDebug("%s: %s %d", "GameApplication",
                     "session resume less than:", static_cast<int>(kNewSessionMilliseconds));
    ZRUtils::onAppResume(false);
  }
}

// The level base: creation by the scene's row, the scene layout and guide arrows, sound groups
// and music, and the work done when the scene enters and leaves the stage.
#include "game/p_base.h"

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "app/loading.h"
#include "app/p_loader.h"
#include "components/gv_popup_menu.h"
#include "components/gv_snapshot_layer.h"
#include "components/gv_toolbar.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/platform/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "game/game_ads.h"
#include "game/p122_prepare.h"

namespace {

constexpr const char* kMovePrepareInKey = "PBase::movePrepareIn";
constexpr const char* kReleaseResourcesKey = "PBase::releaseUnusedResources";
constexpr const char* kBackToHubKey = "PBase::backToHub";

}  // namespace

// Defined here because the header only forward-declares classes its RefPtr members hold; the
// includes above complete them, which releasing those members needs.
PBase::PBase() = default;
PBase::~PBase() = default;

engine::Scene* PBase::wrapInScene(PBase* layer) {
  if (layer == nullptr) return nullptr;
  engine::Scene* scene = engine::Scene::create();
  if (scene == nullptr) return nullptr;
  scene->addChild(layer);
  return scene;
}

bool PBase::init() {
  if (!ZRLayer::init()) return false;
  const int number = getGameNumber();
  if (PLoader::getLoader(number) == nullptr)
    engine::logWarning("%s: %s %d", "PBase", "nothing is registered under scene", number);
  sceneRow_ = PLoader::getSceneRow(number);

  engine::Director* director = engine::Director::getInstance();
  windowSize_ = director->getWinSize();
  visibleSize_ = director->getVisibleSize();
  visibleOrigin_ = director->getVisibleOrigin();
  const float w = visibleSize_.width;
  const float h = visibleSize_.height;
  visibleRect_ = engine::Rect(visibleOrigin_.x, visibleOrigin_.y, w, h);
  visibleCenter_ = {visibleOrigin_.x + w / 2.0f, visibleOrigin_.y + h / 2.0f};
  bottomCenter_ = {visibleOrigin_.x + w / 2.0f, visibleOrigin_.y};
  topCenter_ = {visibleOrigin_.x + w / 2.0f, visibleOrigin_.y + h};
  offScreenPoint_ = {-w, -h};

  // The layer takes every touch that reaches it only to see its end: it must not keep the
  // touch from the listeners below it.
  setTouchSwallowsTouches(false);

  overlayLayer_ = ZRLayer::create();
  if (overlayLayer_ == nullptr) return false;
  overlayLayer_->saveCurrentPosition();
  addChild(overlayLayer_.get(), kZOrderOverlay);

  if (P122_Prepare* prepare = P122_Prepare::create()) {
    prepare->setOnCallBack(engine::weakly(this, &PBase::gameStart));
    addChild(prepare, kZOrderPrepare);
    prepareLayer_ = prepare;
  }

  preloadMusicAndSound();

  if (sceneRow_.hasLevelMenu) {
    initPopupMenu();
    initSnapshot();
    initAdsBanner();
  } else if (GVToolbar* backKey =
                 GVToolbar::createBackKey([] { ZRUtils::callaction_void(ZRActionMenuKey, ""); })) {
    addChild(backKey);
  }

  if (!sceneRow_.isHub) {
    creditPendingHearts();
    GameDataManager::getInstance()->setIsShowMedalAni(false);
  } else {
    setEnabled(true, true);
  }
  return true;
}

void PBase::creditPendingHearts() {
  // Hearts are waiting for the hub while the medal animation flag is up. A scene other than
  // the hub clears that flag; hearts still waiting then (the result card left with the back
  // key, or the menu's home button) become medals here instead of being lost.
  GameDataManager* data = GameDataManager::getInstance();
  const int hearts = data->getHeartNum();
  if (!data->getIsShowMedalAni() || hearts <= 0) return;
  data->creditHearts(hearts);
}

void PBase::initSceneJson(const std::string& file) {
  if (sceneJson_ != nullptr) return;
  ZRLayerJson* layout = ZRLayerJson::create(file);
  if (layout == nullptr) {
    engine::logError("%s: %s %s", "PBase", "no scene layout", file.c_str());
    return;
  }
  sceneJson_ = layout;
  layout->setIgnoreAnchorPointForPosition(false);
  layout->setAnchorPoint({0.5f, 0.5f});
  layout->setPosition({windowSize_.width / 2.0f, windowSize_.height / 2.0f});
  addChild(layout, 0);
  if (sceneRow_.hasGuideArrows) initHealGuideSprite();
}

void PBase::initHealGuideSprite() {
  healGuideArrow_ = ZRSprite::create(kArrowFile);
  firstToolHand_ = ZRSprite::create(kArrowFile);
  if (healGuideArrow_ == nullptr || firstToolHand_ == nullptr) {
    engine::logWarning("%s: %s %s", "PBase", "no guide arrow picture", kArrowFile);
    healGuideArrow_ = nullptr;
    firstToolHand_ = nullptr;
    return;
  }
  for (ZRSprite* arrow : {healGuideArrow_.get(), firstToolHand_.get()}) {
    arrow->setPosition(offScreenPoint_);
    arrow->setVisible(false);
    addChild(arrow, kZOrderGuideArrow);
  }
  healGuideArrow_->setAnchorPoint({0.5f, 1.0f});
  firstToolHand_->setRotation(90.0f);
  healGuideArrow_->setName(kNameHealGuideArrow);
  firstToolHand_->setName(kNameFirstToolHand);
}

P122_Prepare* PBase::getPrepareLayer() const {
  P122_Prepare* prepare = prepareLayer_.get();
  // The weak reference can outlast the dismissal while something else still holds the layer, so
  // the parent is what decides whether it is still in place.
  return prepare != nullptr && prepare->getParent() == this ? prepare : nullptr;
}

GVPopupMenu* PBase::getPopupMenu() const {
  return popupMenu_.get();
}

GVSnapshotLayer* PBase::getSnapshotLayer() const {
  return snapshotLayer_.get();
}

std::string PBase::getGameName() const {
  return Common::getGameName(getGameNumber());
}

// ---------------------------------------------------------------- sounds and music

void PBase::preloadMusicAndSound() {
  Common::sound.preload("General");
  for (const std::string& group : sceneRow_.soundGroups)
    Common::sound.preload(group);
}

void PBase::autoPlayMusic() {
  if (!sceneRow_.musicKey.empty()) Common::sound.playBackgroundMusic(sceneRow_.musicKey);
  if (!sceneRow_.musicEffectKey.empty()) Common::sound.play(sceneRow_.musicEffectKey);
}

// ---------------------------------------------------------------- lifecycle

void PBase::onEnter() {
  ZRLayer::onEnter();
  addTouchEventListener(true, false);
}

void PBase::onEnterTransitionDidFinish() {
  ZRLayer::onEnterTransitionDidFinish();
  // The introduction and the resource release belong to the first entrance only.
  const bool first = !hasEnteredTransition_;
  hasEnteredTransition_ = true;

  showGameAds();
  beginGuideListening();
  autoPlayMusic();
  if (!first) return;
  if (sceneRow_.introductionDelay > 0.0f) {
    // Safe to capture this: scheduled on this node, which unschedules it when it goes.
    scheduleOnce([this](float) { movePrepareIn(); }, sceneRow_.introductionDelay,
                 kMovePrepareInKey);
  } else {
    movePrepareIn();
  }
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float) { releaseUnusedResources(); }, kReleaseResourcesDelay,
               kReleaseResourcesKey);
  if (isUnplayable_) {
    // Nothing to play: back to the hub, with nothing stored changed.
    engine::logError("%s: %s %s", "PBase", getGameName().c_str(), "goes back to the hub");
    scheduleOnce([](float) { Loading::gotoScene(kGameMainScene); }, 0.0f, kBackToHubKey);
  }
}

void PBase::movePrepareIn() {
  // Moving the introduction in or starting the game runs code that may drop this layer from its
  // scene; the reference keeps it alive until the method returns.
  engine::RefPtr<PBase> keep(this);
  if (P122_Prepare* prepare = prepareLayer_.get()) {
    prepare->moveIn(this);
  } else {
    // Without an introduction the game starts at once.
    gameStart();
  }
}

void PBase::releaseUnusedResources() {
  engine::logDebug("------------- PBase: release unused resource.------------- ");
  // The skeleton data goes first, so that whatever it alone was holding is already free when the
  // director purges its caches.
  ZRSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
  engine::Director::getInstance()->purgeCachedData();
}

void PBase::onExit() {
  engine::logDebug("%s: %s %s", "PBase", "leaving", getGameName().c_str());
  ZRUtils::hideAds();
  if (sceneRow_.showsFullScreenAdOnLeave) GameAds::showChartBoost(false, false);
  ZRLayer::onExit();
}

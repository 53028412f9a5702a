// The title scene: building, the logo's sequence, the start press, the toolbar.
#include "game/welecome.h"

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "app/loading.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/fade_to.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/render/particle_system_quad.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/build_settings.h"
#include "framework/utils/zr_utils.h"
#include "game/info_dialog.h"

namespace {

// Builds the title scene and takes it from a frozen logo through entrance, idle loop and exit to
// the main scene. init() adds the sky, stars, logo, start area and toolbar in that order, and the
// logo's completion listener or an early press then shows the toolbar. The toolbar's visibility
// doubles as state: while it is hidden a press only reveals it, and afterwards a press starts the
// game if the logo is idling or else flashes white and jumps to the idle loop. Once isStarting_ is
// set it stays set, so the delayed startGame() is scheduled once.
constexpr const char* kStartGameKey = "Welecome::startGame";
constexpr const char* kStartClickKey = "startButton";

}  // namespace

Welecome::~Welecome() = default;

engine::Scene* Welecome::createScene(void* data) {
  return createSceneWithLayer<Welecome>(data);
}

bool Welecome::asyncLoadSceneResource() {
  // The preloader installs the cache's background loader and posts the notifications the
  // loading scene counts.
  ZRLayerJsonPreload::getInstance();
  // The two files must be the pair initSkeleton() passes to createWithFile(), or the background
  // load would prepare a skeleton this scene does not show.
  ZRSkeletonDataCache::getInstance()->addSkeletonDataAsync(kLogoSkeletonFile, kLogoAtlasFile,
                                                           nullptr, nullptr);
  return true;
}

// Only a failure of the base makes the creation fail. A picture, logo or toolbar that cannot be
// made is left out by its builder, and the scene still comes up without it.
bool Welecome::init() {
  if (!PBase::init()) return false;
  initSkeleton();
  initButton();
  initToolbar();
  GameDataManager::getInstance()->initMainSceneData();
  return true;
}

// ---------------------------------------------------------------- building

void Welecome::initSkeleton() {
  const engine::Vec2 centre(windowSize_.width / 2.0f, windowSize_.height / 2.0f);

  sky_ = ZRSprite::create(kSkyFile);
  if (sky_ != nullptr) {
    sky_->setScale(kSkyScaleX, kSkyScaleY);
    sky_->setPosition(centre);
    addChild(sky_.get());
  }

  // Made before the logo because it is added beneath it and must already exist when the logo binds
  // it to kStarsBone below. If the particle file cannot be loaded, the layer stays, empty.
  starLayer_ = engine::Layer::create();
  if (starLayer_ != nullptr) {
    starLayer_->setPosition({0.0f, 0.0f});
    addChild(starLayer_.get());
    if (engine::ParticleSystemQuad* stars = engine::ParticleSystemQuad::create(kStarsFile)) {
      stars->setScale(kStarsScale);
      stars->setPosition({0.0f, 0.0f});
      starLayer_->addChild(stars);
    }
  }

  logo_ = ZRSkeletonAnimation::createWithFile(kLogoSkeletonFile, kLogoAtlasFile);
  if (logo_ == nullptr) {
    engine::logError("%s: %s", "Welecome", "the logo cannot be shown");
    return;
  }
  logo_->setPosition(centre);
  logo_->setName(kLogoName);
  logo_->setSlotOpacity(kFrameSlot, 0);
  // The entrance waits, frozen on its first frame, for kEntranceDelay.
  logo_->playAnimation(kLogoEntrance, false, 0);
  logo_->pauseAllAnimation();
  // Queued behind the entrance on the same track 0, so the idle loop follows without the
  // listener's help. onStartPress() depends on this, as it compares the animation playing on track
  // 0 with kLogoIdle.
  logo_->addAnimation(kLogoIdle, true, 0, 0.0f);
  logo_->setCompleteListener(
      engine::weakly(this, [](Welecome* scene, engine::skeleton::TrackEntry* entry, int loopCount) {
        if (entry == nullptr || entry->getAnimation() == nullptr) return;
        scene->onAniCompleted(entry->getTrackIndex(), loopCount, entry->getAnimation()->getName());
      }));
  // The action runs on the logo itself, so the logo outlives it.
  ZRSkeletonAnimation* logo = logo_.get();
  logo_->runAction(engine::Sequence::create(
      engine::DelayTime::create(kEntranceDelay),
      engine::CallFunc::create([logo] { logo->resumeAllAnimation(1.0f); })));
  if (starLayer_ != nullptr) logo_->bindNodeToBone(starLayer_.get(), kStarsBone);
  addChild(logo_.get());
}

void Welecome::initButton() {
  startButton_ = ZRButton::create(kStartButtonFile);
  if (startButton_ == nullptr) {
    engine::logError("%s: %s", "Welecome", "the start area cannot be made");
    return;
  }
  startButton_->setName(kStartName);
  // Enlarged so that a touch anywhere counts as an early press. onAniCompleted() or flashToIdle(),
  // whichever comes first, brings it back to kStartButtonScale.
  startButton_->setScale(kStartButtonScaleFrozen);
  startButton_->setPosition({windowSize_.width / 2.0f, windowSize_.height / 2.0f});
  // Hidden by opacity and not by setVisible(false), since the area still has to take presses.
  startButton_->setOpacityAndChildren(0);
  startButton_->noClickMoveEffect();
  startButton_->setOnClick(engine::weakly(this, &Welecome::onStartPress));
  addChild(startButton_.get());
}

void Welecome::initToolbar() {
  toolbar_ = GVToolbar::create(engine::weakly(this, &Welecome::onToolbarClick));
  if (toolbar_ == nullptr) return;
  // More than looks: showToolbar() and onStartPress() both read this flag to tell whether the
  // toolbar has been brought in yet.
  toolbar_->setVisible(false);
  toolbar_->setName(kToolbarName);
  // Places are measured from the visible rectangle, not the window, so the buttons keep their
  // distance from the edges the player sees. With an origin of (0, 40) and a size of 960 x 560,
  // the parents' button lands at (90, 570), information at (50, 90) and music at x 825, or 780 on
  // a small screen.
  const float left = visibleOrigin_.x;
  const float bottom = visibleOrigin_.y;
  const float right = visibleOrigin_.x + visibleSize_.width;
  const float top = visibleOrigin_.y + visibleSize_.height;
  struct ButtonPlace {
    const char* file;
    float x;
    float y;
    int tag;
    const char* name;
  };
  const ButtonPlace buttons[] = {
      {"button/forParents.png", left + 90.0f, top - 30.0f, kTagForParents, kForParentsName},
      {"button/uiButton014.png", left + 50.0f, bottom + 50.0f, kTagInfo, kInfoName},
      {"base/none.png", right - (ZRUtils::isSmallScreen() ? 180.0f : 135.0f), bottom + 50.0f,
       kGVTagMusic, kMusicName},
  };
  for (const ButtonPlace& place : buttons) {
    ZRButton* button =
        toolbar_->addButton(place.file, place.x, place.y, place.tag, 1.0f, nullptr, "", 0, 0);
    if (button == nullptr) continue;
    button->setName(place.name);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setClickAniType(ZRButton::kClickAniSquash);
    button->noClickMoveEffect();
  }
  toolbar_->setMusicButtonFile("button/uiButton015.png", "button/uiButton016.png");
  // The switch starts from an empty picture: it takes the size of the on and off pictures.
  if (ZRButton* music = toolbar_->getButtonByTag(kGVTagMusic)) {
    music->keepContentSize(false);
    // Comes after setMusicButtonFile(), which supplies the pictures it chooses between.
    toolbar_->musicButtonStatus();
  }
  addChild(toolbar_.get());
}

// ---------------------------------------------------------------- the logo's sequence

void Welecome::onAniCompleted(int trackIndex, int loopCount, const std::string& animation) {
  // The looping idle animation reports completions to the same listener, so anything but the
  // entrance on track 0 is dropped here. Without this test the greeting would play again with each
  // loop.
  if (trackIndex != 0 || animation != kLogoEntrance) return;
  showToolbar();
  if (startButton_ != nullptr) startButton_->setScale(kStartButtonScale);
  Common::sound.play("Start:start_nurse");
  Common::sound.play("Start:LOGO");
}

void Welecome::showToolbar() {
  // Stands before both returns, so the more-games button is shown even when the toolbar is missing
  // or already visible.
  showMoreGameButton();
  if (toolbar_ == nullptr) return;
  // Shown once: a second call (the entrance ending after an early press) changes nothing.
  if (toolbar_->isVisible()) return;
  toolbar_->setVisible(true);
  toolbar_->runActionFadeIn(kToolbarFadeSeconds);
}

void Welecome::showMoreGameButton() {
  const BuildSettings& settings = BuildSettings::shared();
  ZRUtils::showMoreGameButton(-1, -1, 74, 74, settings.moreGamesKey(), settings.storeSearchLink(),
                              ZRAlignmentDefault, static_cast<char>(49));
}

// ---------------------------------------------------------------- the start press

void Welecome::onStartPress() {
  Common::sound.play("Common:button");
  // Before the entrance has ended the first press only brings the toolbar.
  if (toolbar_ == nullptr || !toolbar_->isVisible()) {
    showToolbar();
    return;
  }
  // isStarting_ is tested first, so an accepted start ends the matter without asking canClick().
  // The press that revealed the toolbar returned above and is not measured by this interval.
  if (isStarting_ || !ZRUtils::canClick(kStartClickKey, kStartPressIntervalMs)) return;
  if (logo_ != nullptr && logo_->getPlayingAnimationName(0) == kLogoIdle) {
    // The flag and the disabled button both go in before the exit plays, so no further press can
    // schedule a second startGame() during the kStartGameDelay wait.
    isStarting_ = true;
    startButton_->setClickAble(false);
    startButton_->setEnabled(false);
    startButton_->stopAllActions();
    // Clears what is playing or queued, so that the exit begins at once and the idle loop does not
    // come back after it.
    logo_->stopAllAnimation();
    logo_->playAnimation(kLogoExit, false, 0);
    // Safe to capture this: scheduled on this node, which unschedules it when it goes.
    scheduleOnce([this](float) { startGame(); }, kStartGameDelay, kStartGameKey);
    return;
  }
  // The logo is on something other than its idle loop, for instance still in its entrance after an
  // early press had already brought the toolbar.
  flashToIdle();
}

void Welecome::startGame() {
  ZRUtils::showChartboostOnPlayButton(true, true, true, 1);
  Loading::gotoScene(kGameMainScene);
  // onExit() leaves the ambience alone, so it has to be stopped here on the way to the main scene.
  Common::sound.stop("Start:Ambience");
}

void Welecome::flashToIdle() {
  engine::LayerColor* flash =
      engine::LayerColor::create({255, 255, 255, 255}, windowSize_.width, windowSize_.height);
  if (flash != nullptr) {
    // Starts clear so that the fade in has somewhere to come from. The flash lasts 0.5 + 0.2 + 0.5
    // = 1.2 seconds, and the more-games button is hidden for that time.
    flash->setOpacity(0);
    addChild(flash, kZOrderFlash);
    // The flash goes once it has faded: repeated presses do not pile up white layers.
    flash->runAction(engine::Sequence::create(
        engine::CallFunc::create([] { ZRUtils::hideMoreGameButton(); }),
        engine::FadeIn::create(kFlashFadeSeconds), engine::DelayTime::create(kFlashHoldSeconds),
        engine::FadeOut::create(kFlashFadeSeconds),
        engine::CallFunc::create(engine::weakly(this, &Welecome::showMoreGameButton)),
        engine::RemoveSelf::create()));
  }
  // Happens at once, while the flash is still clear, and also when no flash could be made. It
  // replaces the entrance, whose end onAniCompleted() would otherwise wait for, so the start
  // area's scale is set here as well.
  if (logo_ != nullptr) logo_->playAnimation(kLogoIdle, true, 0);
  if (startButton_ != nullptr) startButton_->setScale(kStartButtonScale);
}

// ---------------------------------------------------------------- the toolbar

void Welecome::onToolbarClick(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr) return;
  switch (node->getTag()) {
    case kTagInfo:
      showInfoDialog();
      break;
    case kTagForParents: {
      Common::sound.play("Common:button");
      const BuildSettings& settings = BuildSettings::shared();
      ZRUtils::showForParentDialog(settings.moreGamesKey(), settings.parentsPageLink());
      break;
    }
    // The music switch, tagged kGVTagMusic, has no case of its own: this scene adds nothing to its
    // click.
    default:
      break;
  }
}

GVModalDialog* Welecome::showInfoDialog() {
  return InfoDialog::show(this);
}

// ---------------------------------------------------------------- stage

void Welecome::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  Common::sound.play("Start:Ambience");
}

void Welecome::onExit() {
  PBase::onExit();
  // The button is shown through ZRUtils and is not a child of this scene, so it would stay on
  // screen if it were not hidden here.
  ZRUtils::hideMoreGameButton();
}

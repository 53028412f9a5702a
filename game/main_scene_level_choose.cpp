// The level choice dialog: building it for the current dog, the banner while it is up, and the
// presses of its level buttons.
#include "game/main_scene_level_choose.h"

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/loading.h"
#include "components/gv_toolbar.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weak_ref.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"
#include "engine/platform/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"
#include "game/game_ads.h"
#include "game/p_base.h"

// Builds a modal dialog around a layout, using the dog that GameDataManager holds at that moment,
// so she must be chosen before creation. Her level list decides which level sprites are open, and
// that answer is stored in each sprite's user tag, where the touch callbacks look it up. A press
// passes through begin, moving and end, which share pressInside_; a release on an open level that
// never slid off goes to the loading scene. onEnter and close work as a pair that hides the banner
// and asks for it again.
MainScene_LevelChoose::~MainScene_LevelChoose() = default;

// ---------------------------------------------------------------- creation

MainScene_LevelChoose* MainScene_LevelChoose::create() {
  auto* dialog = new MainScene_LevelChoose();
  return engine::autoreleaseIfInitialised(dialog, dialog->initLevelChoose());
}

MainScene_LevelChoose* MainScene_LevelChoose::showMainScene_LevelChoose() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) {
    engine::logWarning("%s: %s", "MainScene_LevelChoose", "there is no running scene to show on");
    return nullptr;
  }
  MainScene_LevelChoose* dialog = create();
  if (dialog == nullptr) return nullptr;
  // Played only once the dialog exists, so a failed creation makes no sound.
  Common::sound.play("Common:popup");
  // This tag is what the hub searches the running scene for before it opens a level choice, so it
  // prevents a second one.
  scene->addChild(dialog, 0, kDialogTag);
  dialog->setClickOutsideClose(true);
  dialog->setKeyEscapeClose(true);
  dialog->show(kGVDialogAnimationEaseBack);
  return dialog;
}

bool MainScene_LevelChoose::initLevelChoose() {
  engine::Director* director = engine::Director::getInstance();
  visibleSize_ = director->getVisibleSize();
  visibleOrigin_ = director->getVisibleOrigin();
  // The visible area need not start at zero, so its origin is added: origin (0, 60) with size 960
  // x 520 gives the centre (480, 320).
  center_ = visibleOrigin_ + engine::Vec2(visibleSize_.width / 2, visibleSize_.height / 2);

  layout_ = ZRLayerJson::create(kLayoutFile);
  if (!layout_) {
    engine::logError("%s: %s %s", "MainScene_LevelChoose",
                     "the layout cannot be built:", kLayoutFile);
    return false;
  }
  // The position refers to the anchor point only when the anchor is not ignored. With the anchor
  // at 0.5, 0.5 the middle of the layout lands on center_.
  layout_->setIgnoreAnchorPointForPosition(false);
  layout_->setAnchorPoint({0.5f, 0.5f});
  layout_->setPosition(center_);
  // Without the layout or the modal base there is no dialog at all, so both failures end creation.
  // Parts missing inside the layout are merely logged by the two steps below.
  if (!GVModalDialog::init(layout_.get(), true)) return false;
  initPanel();
  initLevelData();
  return true;
}

int MainScene_LevelChoose::gameNumberForLevelTag(int tag) {
  // Tags count up from kFirstLevelTag, so kFirstLevelTag + 2 gives 2. A tag outside the range
  // gives 0, the same number as the first level's tag.
  const int number = tag - kFirstLevelTag;
  return number >= 0 && number < kLevelCount ? number : 0;
}

// ---------------------------------------------------------------- building

void MainScene_LevelChoose::initPanel() {
  const std::string dog = GameDataManager::getInstance()->getCurrentDogName();
  if (ZRSprite* bar = layout_->getSubSprite("bar")) {
    if (dog.empty()) {
      engine::logWarning("%s: %s", "MainScene_LevelChoose", "no dog is chosen; the bar stays");
    } else {
      bar->loadSpriteTexture(kBarPictureFolder + dog + ".png", false, true);
    }
  } else {
    engine::logWarning("%s: %s", "MainScene_LevelChoose", "the layout has no sprite \"bar\"");
  }

  // A missing close button ends this method early, so panel work added after this point would be
  // skipped along with it.
  ZRButton* close = layout_->getSubButton("close");
  if (close == nullptr) {
    engine::logWarning("%s: %s", "MainScene_LevelChoose", "the layout has no button \"close\"");
    return;
  }
  close->setClickAniType(ZRButton::kClickAniSquash);
  close->noClickMoveEffect();
  close->setOnClick(engine::weakly(this, &MainScene_LevelChoose::close, -1));
  close->setTag(kGVTagClose);
}

void MainScene_LevelChoose::initLevelData() {
  GameDataManager* data = GameDataManager::getInstance();
  levelList_ = data->getCurrentDogLevelVec();
  if (static_cast<int>(levelList_.size()) < kLevelCount) {
    // A short (or missing) stored list: the levels it does not cover stay closed.
    engine::logWarning("%s: %s %s %d", "MainScene_LevelChoose", data->getCurrentDogName().c_str(),
                       "has a short level list; entries:", static_cast<int>(levelList_.size()));
  }

  // A level sprite missing from the layout is skipped together with its companion; the others are
  // still set up.
  for (int i = 0; i < kLevelCount; ++i) {
    ZRSprite* level = getLevelSprite(i);
    if (level == nullptr) {
      engine::logWarning("%s: %s %d", "MainScene_LevelChoose", "the layout lacks level sprite",
                         i + 1);
      continue;
    }
    level->noClickMoveEffect();
    level->setMoveAble(false);
    level->setTouchSwallowsTouches(true);
    // The will-move-to callback makes the sprite report moves; it refuses every one of them.
    level->bindTouchCallbacks(this, &MainScene_LevelChoose::onTouchToolBegin,
                              &MainScene_LevelChoose::onTouchToolMoving,
                              &MainScene_LevelChoose::onTouchToolEnd);

    // The companion is a second node belonging to the same level, found by tag: index 2 looks for
    // kFirstCompanionTag + 2. It may be missing, and otherwise gets the same open or closed
    // picture as the level.
    ZRBase* companion = ZRBase::convertToZRBase(layout_->getChildByTag(kFirstCompanionTag + i));
    if (isLevelOpen(i)) {
      level->loadSpriteTextureRemoveSuffix(kClosedSuffixMark, false);
      if (companion != nullptr) companion->loadSpriteTextureRemoveSuffix(kClosedSuffixMark, false);
      // The touch callbacks do not ask isLevelOpen again; they go by this value, so it must change
      // together with the picture.
      level->setUserTag(static_cast<float>(kUserTagOpen));
    } else {
      level->loadSpriteTextureAddSuffix(kClosedSuffixMark, kClosedSuffixExtra, false);
      if (companion != nullptr) {
        companion->loadSpriteTextureAddSuffix(kClosedSuffixMark, kClosedSuffixExtra, false);
      }
      level->setUserTag(static_cast<float>(kUserTagClosed));
    }
    if (engine::Node* mark = level->getChildByTag(kHiddenMarkTag)) mark->setVisible(false);
  }
}

ZRSprite* MainScene_LevelChoose::getLevelSprite(int index) const {
  if (!layout_ || index < 0 || index >= kLevelCount) return nullptr;
  // Names in the layout count from one: index 0 is "level1".
  return layout_->getSubSprite("level" + std::to_string(index + 1));
}

bool MainScene_LevelChoose::isLevelOpen(int index) const {
  if (index < 0 || index >= kLevelCount) return false;
  // The first level is open for every dog, whatever the store holds.
  if (index == 0) return true;
  // The size is tested first, so a level beyond a short list is closed rather than read. With the
  // list {0, 1, 0}, index 0 is open by the rule above, 1 is open, and 2 and everything after it
  // are closed.
  return index < static_cast<int>(levelList_.size()) && levelList_[static_cast<size_t>(index)] > 0;
}

// ---------------------------------------------------------------- closing and the banner

void MainScene_LevelChoose::onEnter() {
  GVModalDialog::onEnter();
  // Read before hiding: afterwards the banner would count as not visible, and close would not ask
  // for it again.
  bannerWasVisible_ = ZRUtils::isAdsVisible();
  if (bannerWasVisible_) ZRUtils::hideAds();
}

void MainScene_LevelChoose::close(int type) {
  // Only a close that starts the closing asks for the banner: a second one does nothing.
  const bool starts = isShowing() && !isClosing();
  GVModalDialog::close(type);
  if (!starts || !isClosing()) return;
  // A banner that was not showing when the dialog came up is not requested, nor is one that is
  // visible again already.
  if (bannerWasVisible_ && !ZRUtils::isAdsVisible()) GameAds::showAds();
}

// ---------------------------------------------------------------- pressing a level

void MainScene_LevelChoose::bounceSprite(engine::Node* node) {
  // Both scale actions are stopped first, or two of them would set the node's scale in the same
  // frames. Other actions on the node keep running.
  node->stopActionByTag(kSquashActionTag);
  node->stopActionByTag(kBounceActionTag);
  // The peaks shrink from 1.2 through 1.12 to 1.05, with a return to 1.0 after each, so the node
  // ends at scale 1.0 even when it starts from a squash. The whole bounce lasts six press steps.
  engine::Action* bounce =
      engine::Sequence::create(engine::ScaleTo::create(kPressStepSeconds, 1.2f),
                               engine::ScaleTo::create(kPressStepSeconds, 1.0f),
                               engine::ScaleTo::create(kPressStepSeconds, 1.12f),
                               engine::ScaleTo::create(kPressStepSeconds, 1.0f),
                               engine::ScaleTo::create(kPressStepSeconds, 1.05f),
                               engine::ScaleTo::create(kPressStepSeconds, 1.0f));
  bounce->setTag(kBounceActionTag);
  node->runAction(bounce);
}

bool MainScene_LevelChoose::onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  if (base == nullptr) return false;
  const int state = static_cast<int>(base->getUserTag());
  if (state == kUserTagClosed) {
    // Set anew by closed and open levels alike, so that an earlier press that slid off does not
    // affect this one.
    pressInside_ = true;
    PBase::shakeNodeWithRotateBy(node);
    return false;
  }
  // A sprite whose user tag is neither open nor closed refuses the press without any effect.
  if (state != kUserTagOpen) return false;
  pressInside_ = true;
  node->stopActionByTag(kBounceActionTag);
  node->stopActionByTag(kSquashActionTag);
  // Only the height shrinks, to 0.9; the width goes to 1.0. The squash holds until bounceSprite
  // brings the node back, on release or when the finger slides off.
  engine::Action* squash = engine::ScaleTo::create(kPressStepSeconds, 1.0f, 0.9f);
  squash->setTag(kSquashActionTag);
  node->runAction(squash);
  return true;
}

bool MainScene_LevelChoose::onTouchToolMoving(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr || event == nullptr || event->touch == nullptr) return false;
  // Once the finger has left the sprite the press stays lost: sliding back in does not revive it,
  // and the bounce is not started again with every move.
  if (!pressInside_) return false;
  engine::Node* parent = node->getParent();
  if (parent == nullptr) return false;
  // The bounding box is given in the parent's space, so the touch point is converted to the
  // parent's space and not to the node's own.
  const engine::Vec2 point = parent->convertToNodeSpace(event->touch->getLocation());
  if (!node->getBoundingBox().containsPoint(point)) {
    pressInside_ = false;
    bounceSprite(node);
  }
  return false;
}

void MainScene_LevelChoose::onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  if (base == nullptr) return;
  Common::sound.play("Common:button2");
  if (!pressInside_) {
    // The press slid off its button: it starts nothing, and the next press starts afresh.
    pressInside_ = true;
    return;
  }
  // Reached with the press still inside; a closed level gets the button sound but starts nothing.
  if (static_cast<int>(base->getUserTag()) != kUserTagOpen) return;
  // Comes before the scene change so that the button does not stay squashed if the dialog remains.
  bounceSprite(node);
  // An unregistered level is logged by the loading scene and the dialog stays.
  Loading::gotoScene(gameNumberForLevelTag(node->getTag()));
}

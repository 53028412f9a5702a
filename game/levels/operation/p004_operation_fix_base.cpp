// The equipment dialogs' shared part: the layout, the tool protocol inside the dialog and the
// blinking arrow.
#include "game/levels/operation/p004_operation_fix_base.h"

#include <string>
#include <utility>

#include "components/gv_toolbar.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/scene/layer_color.h"
#include "game/p_base.h"

// Gives the equipment dialogs a centred layout as their modal content, draggable tools and a
// blinking hint arrow. A derived dialog calls initWithLayout first, since look-ups by name read
// the layout it loads, and then registers its sprites with addListener, which routes their touches
// to three overridable callbacks. Putting a tool back turns the dialog's touches off until the
// return reports its end. The arrow is optional, so its methods do nothing when its picture could
// not be loaded.
P004_Operation_FixBase::P004_Operation_FixBase(std::string layoutFile)
    : layoutFile_(std::move(layoutFile)) {}

P004_Operation_FixBase::~P004_Operation_FixBase() = default;

bool P004_Operation_FixBase::initWithLayout() {
  engine::Director* director = engine::Director::getInstance();
  visibleSize_ = director->getVisibleSize();
  visibleOrigin_ = director->getVisibleOrigin();
  // Half the visible size is added to the origin, which need not be zero: an origin of (0, 96)
  // with a size of 1024 x 576 gives the centre (512, 384).
  visibleCenter_ = visibleOrigin_ + engine::Vec2(visibleSize_.width, visibleSize_.height) * 0.5f;

  layout_ = ZRLayerJson::create(layoutFile_);
  if (layout_ == nullptr) {
    engine::logError("%s: %s %s", "P004_Operation_FixBase", "cannot open without its layout",
                     layoutFile_.c_str());
    return false;
  }
  layout_->setIgnoreAnchorPointForPosition(false);
  layout_->setAnchorPoint({0.5f, 0.5f});
  layout_->setPosition(visibleCenter_);
  if (!GVModalDialog::init(layout_.get(), true)) return false;

  arrow_ = ZRSprite::create(kArrowFile);
  if (arrow_ != nullptr) {
    arrow_->setPosition(kArrowParking);
    arrow_->setVisible(false);
    addChild(arrow_.get(), kZOrderArrowWaiting);
  } else {
    engine::logWarning("%s: %s %s", "P004_Operation_FixBase", "no arrow picture", kArrowFile);
  }
  return true;
}

// A missing layout and an unknown name end the same way, in a log line and null, so callers must
// test what they get.
ZRSprite* P004_Operation_FixBase::layoutSprite(const std::string& name) const {
  ZRSprite* sprite = layout_ != nullptr ? layout_->getSubSprite(name) : nullptr;
  if (sprite == nullptr)
    engine::logError("%s: %s \"%s\" %s %s", "P004_Operation_FixBase", "no sprite", name.c_str(),
                     "in", layoutFile_.c_str());
  return sprite;
}

// ---------------------------------------------------------------- tools

void P004_Operation_FixBase::addListener(engine::Node* sprite) {
  PBase::makeTool(sprite, this, &P004_Operation_FixBase::onTouchToolBegin,
                  &P004_Operation_FixBase::onTouchToolMoveing,
                  &P004_Operation_FixBase::onTouchToolEnd);
}

void P004_Operation_FixBase::saveToolStatus(engine::Node* node) {
  PBase::saveToolStatus(node);
}

void P004_Operation_FixBase::restoreToolStatus(engine::Node* node, float duration,
                                               bool stopActions) {
  // This test has to come before the touches go off: they come back on through the callback handed
  // to returnTool.
  if (ZRBase::convertToZRBase(node) == nullptr) return;
  setEnabled(false, true);
  PBase::returnTool(this, node, duration, stopActions,
                    &P004_Operation_FixBase::onNotifyOverToolRestored);
}

void P004_Operation_FixBase::onNotifyOverToolRestored(engine::Node* node) {
  // A dialog already closing keeps its content off.
  if (!isClosing()) setEnabled(true, true);
  if (ZRBase* base = ZRBase::convertToZRBase(node)) base->restoreSavedZOrder();
}

// ---------------------------------------------------------------- the arrow

void P004_Operation_FixBase::beginHealGuideLisiteningWithPosition(const engine::Vec2& point) {
  if (arrow_ == nullptr) return;
  // A point at (400, 300) puts the arrow at (400, 245).
  arrow_->setPosition(point - engine::Vec2(0.0f, kArrowBelowPoint));
  shakePromptHeal(0.0f);
}

void P004_Operation_FixBase::shakePromptHeal(float dt) {
  if (arrow_ == nullptr) return;
  arrow_->setLocalZOrder(kZOrderArrowShown);
  arrow_->setVisible(true);
  // Each call starts the blink afresh; without the stop, a second call would leave two loops
  // changing the arrow's opacity at once. One blink takes 0.5 + 0.25 = 0.75 s.
  arrow_->stopAllActions();
  arrow_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::FadeIn::create(kArrowFadeInSeconds), engine::FadeOut::create(kArrowFadeOutSeconds))));
}

void P004_Operation_FixBase::stopHealSpriteGuide() {
  if (arrow_ == nullptr) return;
  arrow_->stopAllActions();
  if (arrow_->isRunning()) arrow_->setVisible(false);
}

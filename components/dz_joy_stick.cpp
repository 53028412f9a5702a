// DZJoyStick: set-up from files or sprites, the drag of the knob and the gear sound around it.
#include "components/dz_joy_stick.h"

#include "app/common.h"
#include "app/config_data_template.h"
#include "engine/actions/move_to.h"
#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/events/touch.h"

using engine::Vec2;

DZJoyStick* DZJoyStick::createWithFile(const std::string& baseFile, const std::string& knobFile) {
  auto* stick = new DZJoyStick();
  if (!stick->initWithFile(baseFile)) {
    engine::logWarning("DZJoyStick: %s: %s", baseFile.c_str(), "the base picture cannot be set up");
    stick->release();
    return nullptr;
  }
  engine::Sprite* knob = engine::Sprite::create(knobFile);
  if (knob == nullptr) {
    engine::logWarning("DZJoyStick: %s: %s", knobFile.c_str(), "the knob picture cannot be set up");
  }
  return engine::autoreleaseIfInitialised(stick, knob != nullptr && stick->initKnob(knob));
}

DZJoyStick* DZJoyStick::createWithSprite(engine::Sprite* baseSprite, engine::Sprite* knobSprite) {
  if (baseSprite == nullptr || baseSprite->getTexture() == nullptr || knobSprite == nullptr ||
      knobSprite->getTexture() == nullptr) {
    engine::logWarning("DZJoyStick: %s: %s", "createWithSprite",
                       "a sprite or its picture is missing");
    return nullptr;
  }
  auto* stick = new DZJoyStick();
  // The rectangles come along so that sprites cut from an atlas show the same picture here.
  bool ok = stick->initWithTexture(baseSprite->getTexture(), baseSprite->getTextureRect(),
                                   baseSprite->isTextureRectRotated());
  engine::Sprite* knob = nullptr;
  if (ok) {
    knob = engine::Sprite::createWithTexture(knobSprite->getTexture(), knobSprite->getTextureRect(),
                                             knobSprite->isTextureRectRotated());
  }
  return engine::autoreleaseIfInitialised(stick, ok && knob != nullptr && stick->initKnob(knob));
}

DZJoyStick::~DZJoyStick() {
  if (dragging_) stopGearSound();
  if (listener_ && listener_->isRegistered())
    engine::EventDispatcher::shared().removeEventListener(listener_.get());
}

bool DZJoyStick::initKnob(engine::Sprite* knob) {
  knob_ = knob;
  knob_->setPosition(getCentre());
  addChild(knob_.get());
  raduis_ = static_cast<int>(getContentSize().width * 0.25f);
  onlyAllowX_ = false;
  return true;
}

Vec2 DZJoyStick::getCentre() const {
  return {getContentSize().width * 0.5f, getContentSize().height * 0.5f};
}

// ---------------------------------------------------------------- binding

void DZJoyStick::bindingControl(engine::Ref* target, DirectionCallback onMove,
                                DirectionCallback onEnd) {
  target_ = target;
  savedTarget_ = target;
  onMove_ = onMove;
  savedOnMove_ = std::move(onMove);
  onEnd_ = onEnd;
  savedOnEnd_ = std::move(onEnd);
}

void DZJoyStick::unBindingControl() {
  target_.reset();
  onMove_ = nullptr;
  onEnd_ = nullptr;
}

void DZJoyStick::reBindingControl() {
  target_ = savedTarget_;
  onMove_ = savedOnMove_;
  onEnd_ = savedOnEnd_;
}

void DZJoyStick::rebackJoyStick() {
  if (!knob_) return;
  knob_->stopAllActions();
  knob_->runAction(engine::MoveTo::create(0.1f, getCentre()));
}

void DZJoyStick::setDisableJoyStick(bool disabled) {
  disabled_ = disabled;
  // A drag cut off by disabling must not leave the gear sound running or the knob out.
  if (disabled && dragging_) abandonDrag(true);
}

// ---------------------------------------------------------------- lifecycle

void DZJoyStick::onEnter() {
  engine::Sprite::onEnter();
  if (!listener_) {
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // Safe to capture this: the listener is bound to this node and removed with it.
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
      return onTouchBegan(t, e);
    };
    listener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
      onTouchCancelled(t, e);
    };
  }
  // The dispatcher drops a node's listeners when the node is cleaned up; register it again.
  if (!listener_->isRegistered())
    engine::EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void DZJoyStick::onExit() {
  // The finger's touch goes no further once the stick has left the scene; whoever bound it may
  // be leaving too, so it is not called.
  if (dragging_) abandonDrag(false);
  engine::Sprite::onExit();
}

// ---------------------------------------------------------------- touches

bool DZJoyStick::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (touch == nullptr || disabled_ || dragging_) return false;
  Vec2 point = convertToNodeSpace(touch->getLocation());
  const engine::Size& base = getContentSize();
  engine::Size knob = knob_ ? knob_->getBoundingBox().size : engine::Size{};
  engine::Rect knobArea{(base.width - knob.width) * 0.5f, (base.height - knob.height) * 0.5f,
                        knob.width, knob.height};
  if (!knobArea.containsPoint(point)) return false;
  engine::RefPtr<DZJoyStick> keep(this);  // the callback may remove the stick
  if (ConfigDataTemplate<SoundTemplate>::has(kGearSoundKey)) Common::sound.play(kGearSoundKey);
  // Dragging before the first report: a callback that removes the stick ends the drag (and the
  // sound) on the way out, and the touch is then not claimed.
  dragging_ = true;
  updateKnob(point);
  return dragging_;
}

void DZJoyStick::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (touch == nullptr || disabled_ || !dragging_) return;
  engine::RefPtr<DZJoyStick> keep(this);
  updateKnob(convertToNodeSpace(touch->getLocation()));
}

void DZJoyStick::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (disabled_ || !dragging_) return;
  engine::RefPtr<DZJoyStick> keep(this);
  Vec2 point = touch != nullptr ? convertToNodeSpace(touch->getLocation()) : lastPoint_;
  stopGearSound();
  dragging_ = false;
  rebackJoyStick();
  // The release reports its true direction: only allow x shapes the drag, not the release.
  if (onEnd_) {
    DirectionCallback onEnd = onEnd_;
    onEnd((point - getCentre()).normalized());
  }
}

void DZJoyStick::onTouchCancelled(engine::Touch*, engine::Event*) {
  if (!dragging_) return;
  engine::RefPtr<DZJoyStick> keep(this);
  abandonDrag(true);
}

void DZJoyStick::updateKnob(Vec2 point) {
  lastPoint_ = point;
  const Vec2 centre = getCentre();
  // A touch right at the centre has no direction: (0, 0), never a division by zero.
  Vec2 direction = (point - centre).normalized();
  float distance = centre.distance(point);
  if (onlyAllowX_) direction.y = 0.0f;
  float reach = distance > static_cast<float>(raduis_) ? static_cast<float>(raduis_) : distance;
  if (knob_) knob_->setPosition(centre + direction * reach);
  if (onMove_) {
    DirectionCallback onMove = onMove_;  // the callback may rebind the stick
    onMove(direction);
  }
}

void DZJoyStick::abandonDrag(bool notify) {
  stopGearSound();
  dragging_ = false;
  rebackJoyStick();
  // Whoever steers with the stick must learn that the drag is over, or it keeps going.
  if (notify && onEnd_) {
    DirectionCallback onEnd = onEnd_;
    onEnd(Vec2{});
  }
}

void DZJoyStick::stopGearSound() {
  // stop() only acts on a key that has a playback record.
  Common::sound.stop(kGearSoundKey);
}

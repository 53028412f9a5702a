// The hub's medal counter and the hearts-to-medals animation: the hearts a level won fly one by
// one into the counter, and each becomes a medal as it leaves.
#include <algorithm>
#include <string>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_strings.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/fade_to.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move_to.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/notification_center.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer_color.h"
#include "framework/layout/zr_layer_json.h"
#include "game/main_scene.h"
#include "game/main_scene_ornamental_bar.h"

namespace {

constexpr const char* kUpdateHeartKey = "MainScene::updateHeart";
constexpr const char* kHeartFlySound = "General:heart_fly";

void setFontSize(engine::Label* label, float size) {
  if (label->getLabelType() == engine::Label::Type::TTF) {
    engine::TTFConfig config = label->getTTFConfig();
    config.fontSize = size;
    label->setTTFConfig(config);
  } else {
    label->setSystemFontSize(size);
  }
}

}  // namespace

void MainScene::initMedalCounter() {
  ZRLayerJson* layout = sceneJson_.get();
  medalLabel_ = layout != nullptr ? layout->getSubLabel(kMedalLabelName) : nullptr;
  if (medalLabel_ != nullptr) {
    setFontSize(medalLabel_.get(), kMedalLabelFontSize);
    medalLabel_->setTextColor({0, 0, 0, 255});
  } else {
    engine::logWarning("%s: %s %s", "MainScene", "the layout has no", kMedalLabelName);
  }

  engine::Sprite* icon =
      layout != nullptr ? layout->getSubNodeAs<engine::Sprite>(kMedalIconName) : nullptr;
  if (icon != nullptr && overlayLayer_ != nullptr) {
    // The counter moves to the overlay, above the dimming of the medal animation.
    medalIcon_ = icon;
    icon->setLocalZOrder(kMedalIconLocalZOrder);
    engine::Vec2 world = icon->getParent() != nullptr
                             ? icon->getParent()->convertToWorldSpace(icon->getPosition())
                             : icon->getPosition();
    icon->removeFromParentAndCleanup(false);
    overlayLayer_->addChild(icon, kZOrderMedalIcon);
    const engine::Vec2 local = overlayLayer_->convertToNodeSpace(world);
    icon->setPosition({visibleOrigin_.x + visibleSize_.width - kMedalIconRightInset, local.y});
    if (ZRBase* base = ZRBase::convertToZRBase(icon)) {
      base->setUserString("type_zrsprite");
      base->saveCurrentPosition();
    }
  } else {
    engine::logWarning("%s: %s %s", "MainScene", "the layout has no", kMedalIconName);
  }

  updateMedalStarNum();
  // Safe to capture this: the hub is the observer's target and removes it in its destructor.
  engine::NotificationCenter::shared().addObserver(
      this, [this](engine::Ref* sender) { updateMedalStarNum(sender); },
      kNotificationUpdateMedalCount);
}

void MainScene::updateMedalStarNum(engine::Ref*) {
  if (medalLabel_ != nullptr)
    medalLabel_->setString(std::to_string(GameDataManager::getInstance()->getMedalCount()));
}

engine::LayerColor* MainScene::getDimLayer() const {
  engine::LayerColor* dim = dimLayer_.get();
  return dim != nullptr && dim->getParent() != nullptr ? dim : nullptr;
}

void MainScene::showGetHeartAnimation() {
  GameDataManager* data = GameDataManager::getInstance();
  const int hearts = data->getHeartNum();
  if (hearts <= 0) {
    // Nothing is waiting (the hearts became medals on an earlier visit): show the count.
    data->setIsShowMedalAni(false);
    updateMedalStarNum();
    return;
  }
  // One animation at a time; a second request while hearts fly would count them twice.
  if (heartsLeft_ > 0 || isScheduled(kUpdateHeartKey)) return;
  updateMedalStarNum();

  for (const auto& old : flyingHearts_)
    old->removeFromParentAndCleanup(true);
  flyingHearts_.clear();
  const engine::Vec2 centre(windowSize_.width / 2.0f, windowSize_.height / 2.0f);
  for (int i = 0; i < hearts; ++i) {
    ZRSprite* heart = ZRSprite::create(kHeartFile);
    if (heart == nullptr) heart = ZRSprite::create();  // still a medal without its picture
    if (heart == nullptr) continue;
    heart->setPosition(centre);
    heart->setOpacity(0);
    if (overlayLayer_ != nullptr) overlayLayer_->addChild(heart, kZOrderFlyingHeart);
    flyingHearts_.emplace_back(heart);
  }
  heartsLeft_ = static_cast<int>(flyingHearts_.size());
  if (heartsLeft_ == 0) return;
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  schedule([this](float dt) { updateHeart(dt); }, kHeartInterval,
           static_cast<unsigned>(heartsLeft_ - 1), kHeartInterval, kUpdateHeartKey);

  if (engine::LayerColor* dim = engine::LayerColor::create({0, 0, 0, 255}, kDimSize, kDimSize)) {
    dim->setIgnoreAnchorPointForPosition(false);
    dim->setAnchorPoint({0.5f, 0.5f});
    dim->setPosition(centre);
    dim->setOpacity(0);
    if (overlayLayer_ != nullptr) overlayLayer_->addChild(dim, kZOrderDim);
    const float hold =
        static_cast<float>(heartsLeft_ - 1) * kHeartInterval + kDimHoldAfterLastHeart;
    dim->runAction(engine::Sequence::create(
        engine::FadeTo::create(kDimFadeInSeconds, static_cast<uint8_t>(kDimOpacity)),
        engine::DelayTime::create(hold), engine::FadeTo::create(kDimFadeOutSeconds, 0),
        engine::RemoveSelf::create(true)));
    dimLayer_ = dim;
  }
}

void MainScene::updateHeart(float) {
  if (heartsLeft_ <= 0) return;
  engine::RefPtr<MainScene> keep(this);
  ZRSprite* heart = flyingHearts_[static_cast<size_t>(heartsLeft_ - 1)].get();
  --heartsLeft_;
  const bool isLast = heartsLeft_ == 0;

  // The heart becomes a medal now, in the store at once; the hearts still waiting are the ones
  // not yet flown, so a later visit or another scene never counts this one again.
  GameDataManager* data = GameDataManager::getInstance();
  data->creditHearts(1);
  const int medals = data->getMedalCount();

  const engine::Vec2 target =
      medalIcon_ != nullptr ? medalIcon_->getPosition() : heart->getPosition();
  heart->runAction(engine::Sequence::create(engine::FadeTo::create(kHeartFadeSeconds, 255),
                                            engine::MoveTo::create(kHeartMoveSeconds, target),
                                            engine::FadeTo::create(kHeartFadeSeconds, 0)));

  auto arrived = engine::CallFunc::create(engine::weakly(this, [medals, isLast](MainScene* hub) {
    if (hub->medalLabel_ != nullptr) hub->medalLabel_->setString(std::to_string(medals));
    if (isLast) hub->onLastHeartArrived();
  }));
  engine::Node* pulse = medalIcon_ != nullptr ? static_cast<engine::Node*>(medalIcon_.get()) : this;
  if (medalIcon_ != nullptr) {
    pulse->runAction(
        engine::Sequence::create(engine::DelayTime::create(kMedalPulseDelay),
                                 engine::ScaleTo::create(kMedalPulseStepSeconds, kMedalPulseScale),
                                 engine::ScaleTo::create(kMedalPulseStepSeconds, 1.0f), arrived));
  } else {
    pulse->runAction(engine::Sequence::create(
        engine::DelayTime::create(kMedalPulseDelay + 2.0f * kMedalPulseStepSeconds), arrived));
  }
  Common::sound.play(kHeartFlySound);
}

void MainScene::onLastHeartArrived() {
  // The bar shows what the new medals buy (and slides out for an affordable item while the
  // medal flag is up); then nothing waits for the hub any more.
  if (ornamentBar_ != nullptr) ornamentBar_->updateScrollLayer();
  GameDataManager* data = GameDataManager::getInstance();
  if (data->getHeartNum() <= 0) data->setIsShowMedalAni(false);
}

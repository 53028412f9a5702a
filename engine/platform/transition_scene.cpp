// Transitions step themselves with a per-frame update rather than actions,
// so they work whatever else runs on the scene.
#include "engine/platform/transition_scene.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/director.h"

namespace engine {

// Keeps the outgoing and incoming scenes drawn together for a set time, then hands over to the
// incoming one. onEnter() disables event dispatch, enters the incoming scene and schedules
// update(), which turns elapsed time into progress from 0 to 1 for updateProgress() and calls
// finish() at 1. finish() asks the director to replace the transition, whose onExit() enables
// dispatch again and completes both scenes' exit and enter. TransitionFade adds a colour veil and
// swaps the visible scene halfway.
TransitionScene* TransitionScene::create(float duration, Scene* scene) {
  auto* t = new TransitionScene();
  return autoreleaseIfInitialised(t, t->initWithDuration(duration, scene));
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
  if (scene == nullptr) {
    logWarning("TransitionScene: the incoming scene is null");
    return false;
  }
  if (!Scene::init()) return false;
  // A negative duration becomes 0, and update() then finishes on its first call.
  duration_ = std::max(0.0f, duration);
  inScene_ = scene;
  outScene_ = Director::getInstance()->getRunningScene();
  // With nothing running, an empty scene stands in, so later code can use outScene_ without null
  // checks.
  if (!outScene_) outScene_ = Scene::create();
  if (inScene_ == outScene_) {
    logWarning("TransitionScene: the incoming scene is the running scene");
    return false;
  }
  return true;
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  EventDispatcher::shared().setEnabled(false);
  outScene_->onExitTransitionDidStart();
  inScene_->onEnter();
  scheduleUpdateWithPriority(0);
}

void TransitionScene::onExit() {
  Scene::onExit();
  EventDispatcher::shared().setEnabled(true);
  outScene_->onExit();
  inScene_->onEnterTransitionDidFinish();
}

// The flag is set only in finish(), so a transition that leaves earlier does not clean up the
// outgoing scene.
void TransitionScene::cleanup() {
  Scene::cleanup();
  if (isSendCleanupToScene_) outScene_->cleanup();
}

void TransitionScene::hideOutShowIn() {
  inScene_->setVisible(true);
  outScene_->setVisible(false);
}

void TransitionScene::finish() {
  if (isFinished_) return;
  isFinished_ = true;
  unscheduleUpdate();
  // Undoes whatever position, scale, rotation or visibility an effect left on the incoming scene.
  inScene_->setVisible(true);
  inScene_->setPosition(0, 0);
  inScene_->setScale(1.0f);
  inScene_->setRotation(0.0f);
  outScene_->setVisible(false);
  isSendCleanupToScene_ = Director::getInstance()->isSendCleanupToScene();
  Director::getInstance()->replaceScene(inScene_);
  outScene_->setVisible(true);  // ready to be shown again if anyone keeps it
}

void TransitionScene::update(float dt) {
  if (isFinished_) return;
  elapsed_ += dt;
  float progress = duration_ > 0.0f ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
  updateProgress(progress);
  if (progress >= 1.0f) finish();
}

// The later visit draws on top; Scene::visit() comes last so that children such as the fade's veil
// cover both scenes.
void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (isInSceneOnTop_) {
    outScene_->visit(renderer, parentTransform, parentFlags);
    inScene_->visit(renderer, parentTransform, parentFlags);
  } else {
    inScene_->visit(renderer, parentTransform, parentFlags);
    outScene_->visit(renderer, parentTransform, parentFlags);
  }
  Scene::visit(renderer, parentTransform, parentFlags);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
  auto* t = new TransitionFade();
  t->color_ = color;
  return autoreleaseIfInitialised(t, t->initWithDuration(duration, scene));
}

void TransitionFade::onEnter() {
  TransitionScene::onEnter();
  inScene_->setVisible(false);
  veil_ = LayerColor::create(Color4B{color_, 0});
  addChild(veil_, 2);
}

uint8_t TransitionFade::getVeilOpacity() const {
  return veil_ ? veil_->getOpacity() : 0;
}

void TransitionFade::updateProgress(float progress) {
  if (!veil_) return;
  // First half: the veil comes up over the old scene; second half: it lifts off the new one.
  float opacity = progress < 0.5f ? progress * 2.0f : (1.0f - progress) * 2.0f;
  // Progress 0.25 and 0.75 both give opacity 0.5, stored as 128 after rounding.
  veil_->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f));
  // Frames may jump past 0.5, so the first update at or beyond it swaps, once.
  if (progress >= 0.5f && !isSwapped_) {
    isSwapped_ = true;
    hideOutShowIn();
  }
}

}  // namespace engine

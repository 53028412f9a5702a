// The dress-up level's buttons (back to the hub, the camera), its framed photographs, the
// nurse's hint when nothing has been touched for a while, and its sounds.
#include "app/common.h"
#include "app/loading.h"
#include "components/gv_toolbar.h"
#include "components/t_snapshot_layer.h"
#include "engine/base/weakly.h"
#include "game/levels/cosplay/p008_cosplay.h"

namespace {

// Handles the level's two buttons and the back key, and switches the scene between its playing and
// its photograph look. The snapshot hooks work as a sequence: before the picture the controls
// disappear and the dogs freeze, after it the frame and logo go, and only on closing do controls
// and movement return. A scheduled timer adds up idle time in idleTime_, which the tab and item
// touch handlers also set, and plays the tip sound once it is long enough.
constexpr const char* kHintKey = "P008_Cosplay::updateTime";

}  // namespace

// ---------------------------------------------------------------- buttons

void P008_Cosplay::doButtonClick(engine::Node* node, ZRTouchEvent* event) {
  if (!isPlayEnabled() || node == nullptr) return;
  // Leaving the scene can release the level, so a reference is held until the handler has
  // returned.
  engine::RefPtr<P008_Cosplay> keep(this);
  switch (node->getTag()) {
    case kTagBack:
      playButtonSound();
      // The dress-up level ends here: no hearts, but the dog's next level opens.
      gameFinish(0.0f);
      Loading::gotoScene(kGameMainScene);
      break;
    case kTagCamera:
      playCameraSound();
      photo_.takePhoto();
      break;
    default:
      break;
  }
}

void P008_Cosplay::onBackKey() {
  // An unplayable level leaves directly, without the sound or gameFinish of the normal way out.
  if (isUnplayable()) {
    Loading::gotoScene(kGameMainScene);
    return;
  }
  // While a photograph is showing the key does nothing; otherwise it takes the same path as a tap
  // on the back button.
  if (!isPlayEnabled() || photo_.isShowing() || sceneJson_ == nullptr) return;
  if (engine::Node* back = sceneJson_->getSubNode(kNodeBack)) doButtonClick(back, nullptr);
}

// ---------------------------------------------------------------- photographs

void P008_Cosplay::onSnapshotBefore() {
  for (ZRLayer* layer : {buttons_.get(), items_.get(), bar_.get()})
    if (layer != nullptr) layer->setVisible(false);
  for (ZRSprite* sprite : {frame_.get(), logo_.get()})
    if (sprite != nullptr) sprite->setVisible(true);
  // Both models stay paused until onSnapshotClosed, not just for the moment of the picture.
  for (DogModel* model : {dog_.get(), puppy_.get()})
    if (model != nullptr && model->getSkeleton() != nullptr)
      model->getSkeleton()->pauseAllAnimation();
  PBase::onSnapshotBefore();
}

void P008_Cosplay::onSnapshotAfter() {
  for (ZRSprite* sprite : {frame_.get(), logo_.get()})
    if (sprite != nullptr) sprite->setVisible(false);
  PBase::onSnapshotAfter();
}

void P008_Cosplay::onSnapshotClosed() {
  PBase::onSnapshotClosed();
  for (ZRLayer* layer : {buttons_.get(), items_.get(), bar_.get()})
    if (layer != nullptr) layer->setVisible(true);
  for (DogModel* model : {dog_.get(), puppy_.get()})
    if (model != nullptr && model->getSkeleton() != nullptr)
      model->getSkeleton()->resumeAllAnimation(1.0f);
}

void P008_Cosplay::doSnapshotClick(engine::Node* node, ZRTouchEvent* event) {
  engine::RefPtr<P008_Cosplay> keep(this);
  photo_.handleLayerClick(node, event);
}

// ---------------------------------------------------------------- the hint

void P008_Cosplay::gameStart() {
  idleTime_ = 0.0f;
  schedule([this](float dt) { updateTime(dt); }, kHintInterval, kHintKey);
}

void P008_Cosplay::updateTime(float dt) {
  // Time spent looking at a photograph does not count as idle.
  if (photo_.isShowing()) return;
  idleTime_ += dt;
  if (idleTime_ >= kHintIdleSeconds) {
    // Restarting from kIdleAfterHint makes the next hint due after kHintIdleSeconds minus that
    // value, if nothing is touched.
    idleTime_ = kIdleAfterHint;
    playTipSound();
  }
}

// ---------------------------------------------------------------- sounds

void P008_Cosplay::playButtonSound() {
  Common::sound.play(kSoundButton);
}

void P008_Cosplay::playButton2Sound() {
  Common::sound.play(kSoundItemTouched);
}

void P008_Cosplay::playCameraSound() {
  Common::sound.play(kSoundCamera);
}

void P008_Cosplay::playTipSound() {
  Common::sound.play(kSoundTip);
}

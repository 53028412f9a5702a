// ZRJsonAnimation: playing, stopping and querying the sequences of one version-1 animation.
#include "framework/layout/zr_json_animation.h"

void ZRJsonAnimation::addTrack(engine::Node* node, engine::Action* action) {
  if (node == nullptr || action == nullptr) return;
  tracks_.push_back(Track{node, action});
}

void ZRJsonAnimation::playAnimation(bool stopAll) {
  // A node's action callbacks may free other nodes of the animation: each is looked up, and
  // held, as its turn comes.
  for (size_t i = 0; i < tracks_.size(); ++i) {
    engine::RefPtr<engine::Node> node = tracks_[i].node.get();
    if (!node) continue;
    engine::RefPtr<engine::Action> action = tracks_[i].action;
    if (stopAll) {
      node->stopAllActions();
    } else {
      node->stopActionByTag(action->getTag());
      // The same object must not run twice: another action with its tag may have been stopped
      // in its place.
      node->stopAction(action.get());
    }
    node->runAction(action.get());
  }
}

void ZRJsonAnimation::stopAnimation() {
  for (size_t i = 0; i < tracks_.size(); ++i) {
    engine::RefPtr<engine::Node> node = tracks_[i].node.get();
    if (!node) continue;
    node->stopActionByTag(tracks_[i].action->getTag());
  }
}

bool ZRJsonAnimation::isAnimationPlaying() const {
  for (const Track& track : tracks_) {
    engine::Node* node = track.node.get();
    if (node != nullptr && node->getActionByTag(track.action->getTag()) != nullptr) return true;
  }
  return false;
}

engine::Node* ZRJsonAnimation::getTrackNode(size_t index) const {
  return index < tracks_.size() ? tracks_[index].node.get() : nullptr;
}

engine::Action* ZRJsonAnimation::getTrackAction(size_t index) const {
  return index < tracks_.size() ? tracks_[index].action.get() : nullptr;
}

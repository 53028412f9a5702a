// Finding the motion left in a scene.
#include "host/desktop/scene_motion.h"

#include "engine/scene/action_manager.h"
#include "engine/scene/node.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/skeleton/track_entry.h"
#include "host/desktop/scene_names.h"

namespace {

bool playsAnimationThatEnds(engine::skeleton::SkeletonNode* skeleton) {
  engine::skeleton::AnimationState& state = skeleton->getState();
  for (int track = 0; track < state.getTrackCount(); ++track) {
    // Only the current entry of each track is looked at; an empty track has none and is passed
    // over.
    const engine::skeleton::TrackEntry* entry = state.getCurrent(track);
    if (entry == nullptr) continue;
    // A queued entry counts even when the current one loops, since the track still has a change
    // ahead of it.
    if (entry->getNext() != nullptr) return true;
    // With a time scale of 0 or less the animation never plays forward to its end, so waiting for
    // it would be pointless.
    if (!entry->getLoop() && !entry->isComplete() && entry->getTimeScale() > 0.0f) return true;
  }
  return false;
}

std::string counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string SceneMotion::describe() const {
  if (isAtRest()) return "nothing is moving";
  std::string text;
  if (endingActions > 0) text = counted(endingActions, "action", "actions");
  if (endingAnimations > 0) {
    if (!text.empty()) text += " and ";
    text += counted(endingAnimations, "skeleton animation", "skeleton animations");
  }
  bool one = endingActions + endingAnimations == 1;
  return text + (one ? " is" : " are") + " still running (" + (one ? "on " : "first on ") +
         firstMover + ")";
}

SceneMotion findSceneMotion(const SceneNames& names) {
  SceneMotion motion;
  engine::ActionManager& actions = engine::ActionManager::shared();
  for (engine::Node* node : names.nodes()) {
    if (node->isPaused()) continue;
    size_t before = motion.endingActions + motion.endingAnimations;
    // The action manager keeps a pause state of its own for each target. It only rules out the
    // node's actions; a skeleton on the same node is still examined below.
    if (!actions.isTargetPaused(node))
      motion.endingActions += actions.getNumberOfEndingActionsInTarget(node);
    auto* skeleton = dynamic_cast<engine::skeleton::SkeletonNode*>(node);
    if (skeleton != nullptr && playsAnimationThatEnds(skeleton)) ++motion.endingAnimations;
    // True only for the node that lifts the total from zero, so firstMover is set once and follows
    // walk order.
    if (before == 0 && motion.endingActions + motion.endingAnimations > 0)
      motion.firstMover = describeNode(node, names);
  }
  return motion;
}

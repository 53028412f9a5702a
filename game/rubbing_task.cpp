// RubbingTask: one move of a rubbing tool over its anchors.
#include "game/rubbing_task.h"

#include <cmath>

#include "game/bone_anchors.h"
#include "game/p_base.h"

// Tests the tool's working point against each anchor, adds progress to those it meets and returns
// them as hits. Progress lives in the anchor's user tag, so it carries over between moves while
// the task itself keeps no state.
std::vector<RubbingTask::Hit> RubbingTask::rub(engine::Node* tool, BoneAnchors& anchors) const {
  std::vector<Hit> hits;
  if (tool == nullptr) return hits;
  const engine::Vec2 point = PBase::getWorldPosition(tool) + options_.workingPointOffset;
  // A copy: an anchor that is done leaves the list during the walk.
  const std::vector<engine::RefPtr<ZRSprite>> candidates = anchors.anchors();
  for (const engine::RefPtr<ZRSprite>& anchor : candidates) {
    if (!PBase::isOneCollideWithOne(point, anchor.get(), true, options_.halfSize.width,
                                    options_.halfSize.height))
      continue;
    Hit hit;
    hit.anchor = anchor;
    const float progress = anchor->getUserTag();
    // With steps of 2 and an interval of 10, the effect shows at 0, 10, 20, so on every fifth
    // move; an interval of 0 turns it off.
    hit.showsEffect =
        options_.effectEvery > 0.0f && std::fmod(progress, options_.effectEvery) == 0.0f;
    anchor->setUserTag(progress + options_.stepPerMove);
    hit.isDone = anchor->getUserTag() >= options_.full;
    if (hit.isDone) anchors.remove(anchor.get());
    hits.push_back(hit);
    if (hit.isDone) break;
  }
  return hits;
}

float RubbingTask::progressOf(ZRSprite* anchor) {
  return anchor != nullptr ? anchor->getUserTag() : 0.0f;
}

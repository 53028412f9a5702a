// Mix times by pair of animations.
#include "engine/skeleton/animation_state_data.h"

#include <string>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine::skeleton {

// Mix times are kept per ordered pair of animation pointers: names are resolved once when a mix is
// set, and lookups then compare pointers only.
AnimationStateData::AnimationStateData(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)) {}

bool AnimationStateData::setMix(std::string_view from, std::string_view to, float seconds) {
  const Animation* a = data_->findAnimation(from);
  const Animation* b = data_->findAnimation(to);
  // When both names are unknown, the log line names only `from`.
  if (a == nullptr || b == nullptr) {
    logWarning("skeleton %s: mix %s -> %s: no animation \"%s\"", data_->getName().c_str(),
               std::string(from).c_str(), std::string(to).c_str(),
               std::string(a == nullptr ? from : to).c_str());
    return false;
  }
  setMix(a, b, seconds);
  return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float seconds) {
  if (from == nullptr || to == nullptr) return;
  // Setting a pair again overwrites its time, and the reverse direction is a separate entry.
  mixes_[{from, to}] = seconds;
}

float AnimationStateData::getMix(const Animation* from, const Animation* to) const {
  // A find, not operator[], so that asking for an unset pair adds no entry.
  auto it = mixes_.find({from, to});
  return it == mixes_.end() ? defaultMix_ : it->second;
}

}  // namespace engine::skeleton

// ZRActionSetEnabled.
#include "framework/zr_action_set_enabled.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "framework/zr_base.h"

// Carries two flags from create to update, which looks up the target's ZRBase side and passes them
// to setEnabled.
ZRActionSetEnabled* ZRActionSetEnabled::create(bool enabled, bool recursive) {
  auto* action = new ZRActionSetEnabled();
  action->enabled_ = enabled;
  action->recursive_ = recursive;
  return engine::autoreleaseIfInitialised(action, true);
}

ZRActionSetEnabled* ZRActionSetEnabled::clone() const {
  return create(enabled_, recursive_);
}

void ZRActionSetEnabled::update(float) {
  // Looked up at each run, since a clone carries only the flags and may run on another node.
  ZRBase* base = ZRBase::convertToZRBase(target_);
  if (base == nullptr) {
    engine::logWarningOnce("ZRActionSetEnabled", "ZRActionSetEnabled: %s",
                           "the node running it is not a framework node");
    return;
  }
  base->setEnabled(enabled_, recursive_);
}

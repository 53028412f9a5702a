// ZRActionSetUserTag.
#include "framework/zr_action_set_user_tag.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "framework/zr_base.h"

// Keeps a tag value until update, which writes it to the ZRBase side of the node running the
// action.
ZRActionSetUserTag* ZRActionSetUserTag::create(float tag) {
  auto* action = new ZRActionSetUserTag();
  action->tag_ = tag;
  return engine::autoreleaseIfInitialised(action, true);
}

ZRActionSetUserTag* ZRActionSetUserTag::clone() const {
  // Only the tag is handed on, so the copy can be run by a different node.
  return create(tag_);
}

void ZRActionSetUserTag::update(float) {
  ZRBase* base = ZRBase::convertToZRBase(target_);
  if (base == nullptr) {
    engine::logWarningOnce("ZRActionSetUserTag", "ZRActionSetUserTag: %s",
                           "the node running it is not a framework node");
    return;
  }
  base->setUserTag(tag_);
}

// ZRInnerActionFrame: each entry into the key plays a fresh copy of the nested layout's
// timeline, so the nested layout's master stays untouched.
#include "framework/layout/zr_inner_action_frame.h"

#include "framework/layout/zr_action_timeline.h"
#include "framework/layout/zr_layer_json.h"

ZRInnerActionFrame* ZRInnerActionFrame::create() {
  auto* frame = new ZRInnerActionFrame();
  frame->autorelease();
  return frame;
}

ZRInnerActionFrame* ZRInnerActionFrame::clone() const {
  ZRInnerActionFrame* copy = create();
  copyInnerActionProperties(copy);
  return copy;
}

engine::timeline::ActionTimeline* ZRInnerActionFrame::innerTimelineFor(engine::Node* node) {
  auto* layout = dynamic_cast<ZRLayerJson*>(node);
  if (layout == nullptr) return nullptr;
  ZRActionTimeline* master = layout->getActionTimeline();
  if (master == nullptr) return nullptr;
  ZRActionTimeline* copy = master->clone();
  copy->setTag(ZRLayerJson::kTimelineActionTag);
  // One copy at a time: entering the key again replaces the copy that plays.
  layout->stopAllActionsByTag(ZRLayerJson::kTimelineActionTag);
  layout->runAction(copy);
  return copy;
}

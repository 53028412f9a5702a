// GVCallBackBlock.
#include "framework/gv_call_back_block.h"

#include <utility>

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

GVCallBackBlock* GVCallBackBlock::create(std::function<void()> callable) {
  auto* action = new GVCallBackBlock();
  action->callable_ = std::move(callable);
  return engine::autoreleaseIfInitialised(action, true);
}

void GVCallBackBlock::execute() {
  if (!callable_) return;
  // The function is taken out first: it may stop this action or run it again, and whatever
  // it captured goes when this call ends.
  std::function<void()> callable = std::move(callable_);
  callable_ = nullptr;
  engine::RefPtr<GVCallBackBlock> self(this);
  engine::RefPtr<engine::Node> node(target_);
  callable();
}

GVCallBackBlock* GVCallBackBlock::clone() const {
  return create(callable_);
}

void GVCallBackBlock::update(float) {
  execute();
}

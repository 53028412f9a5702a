// ZRHScrollLayer.
#include "framework/scroll/zr_h_scroll_layer.h"

#include <algorithm>

ZRHScrollLayer::~ZRHScrollLayer() = default;

ZRHScrollLayer* ZRHScrollLayer::create() {
  auto* layer = new ZRHScrollLayer();
  return engine::autoreleaseIfInitialised(layer, layer->init());
}

float ZRHScrollLayer::getItemScrollPosition(int index) const {
  float sum = 0.0f;
  // Cells of 100 with a gap of 10 at scale 1 give -220 for index 1; a negative index sums nothing,
  // one past the end the whole row.
  for (int i = 0; i <= index && i < getItemCount(); ++i)
    sum += items_[static_cast<size_t>(i)]->getWidth() + itemGap_;
  return std::max(getMinPosition(), -sum * getScaleX());
}

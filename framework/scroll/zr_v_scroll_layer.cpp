// ZRVScrollLayer.
#include "framework/scroll/zr_v_scroll_layer.h"

#include <algorithm>

ZRVScrollLayer::ZRVScrollLayer() {
  setHorizontalMove(false);
  setVerticalMove(true);
}

ZRVScrollLayer::~ZRVScrollLayer() = default;

ZRVScrollLayer* ZRVScrollLayer::create() {
  auto* layer = new ZRVScrollLayer();
  return engine::autoreleaseIfInitialised(layer, layer->init());
}

// An index past the end gives the full sum, a negative one a sum of 0. With heights 100 and 80,
// gap 10 and scale 1, index 1 gives 200 before the cap.
float ZRVScrollLayer::getItemScrollPosition(int index) const {
  float sum = 0.0f;
  for (int i = 0; i <= index && i < getItemCount(); ++i)
    sum += items_[static_cast<size_t>(i)]->getHeight() + itemGap_;
  return std::min(getMaxPosition(), sum * getScaleY());
}

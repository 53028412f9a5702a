// ZRHScrollLayer: the scroll layer of a row of items, dragged along x.
#pragma once

#include "framework/scroll/zr_scroll_layer.h"

class ZRHScrollLayer : public ZRScrollLayer {
 public:
  /// A window-sized layer (autoreleased), null on failure.
  static ZRHScrollLayer* create();
  bool isHScrollbox() const override { return true; }
  /// max(min position, -(the scaled cells and gaps up to and including the item)).
  float getItemScrollPosition(int index) const override;

 protected:
  ZRHScrollLayer() = default;
  ~ZRHScrollLayer() override;
};

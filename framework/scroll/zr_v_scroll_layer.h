// ZRVScrollLayer: the scroll layer of a column of items running from the top down, dragged
// along y.
#pragma once

#include "framework/scroll/zr_scroll_layer.h"

class ZRVScrollLayer : public ZRScrollLayer {
 public:
  /// A window-sized layer (autoreleased), null on failure.
  static ZRVScrollLayer* create();
  bool isHScrollbox() const override { return false; }
  /// min(max position, the scaled cells and gaps up to and including the item).
  float getItemScrollPosition(int index) const override;

 protected:
  ZRVScrollLayer();
  ~ZRVScrollLayer() override;
};

// ZRPremultiplyScope: switches the picture decoder's alpha premultiplication off for one load
// and back to what it was afterwards (the framework's pictures may ask for straight alpha).
#pragma once

#include "engine/render/image.h"

class ZRPremultiplyScope {
 public:
  /// With `premultiply` false, pictures decoded while the scope lives keep straight alpha.
  explicit ZRPremultiplyScope(bool premultiply)
      : previous_(engine::Image::isPremultipliedAlphaEnabled()) {
    if (!premultiply) engine::Image::setPremultipliedAlphaEnabled(false);
  }
  ~ZRPremultiplyScope() { engine::Image::setPremultipliedAlphaEnabled(previous_); }
  ZRPremultiplyScope(const ZRPremultiplyScope&) = delete;
  ZRPremultiplyScope& operator=(const ZRPremultiplyScope&) = delete;

 private:
  bool previous_;
};

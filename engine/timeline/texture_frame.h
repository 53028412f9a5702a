// TextureFrame: a key that changes a sprite's picture: a frame of the sprite-frame cache of that
// name, otherwise the picture file (it switches on reaching the key; other nodes are left alone).
#pragma once

#include <string>

#include "engine/timeline/frame.h"

namespace engine::timeline {

class TextureFrame : public Frame {
 public:
  /// Autoreleased.
  static TextureFrame* create();
  TextureFrame* clone() const override;

  /// A sprite-frame name or a picture file; empty leaves the picture as it is.
  const std::string& getTextureName() const { return textureName_; }
  void setTextureName(const std::string& name) { textureName_ = name; }

 protected:
  TextureFrame() = default;
  void applyValue(Node* node) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const TextureFrame*>(&next) != nullptr;
  }

 private:
  std::string textureName_;
};

}  // namespace engine::timeline

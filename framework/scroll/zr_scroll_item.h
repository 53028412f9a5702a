// ZRScrollItem: one cell of a scroll layer: the framework node it shows and the size of its
// cell along both axes (unscaled design points).
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"
#include "framework/zr_base.h"

class ZRScrollItem : public engine::Ref {
 public:
  /// An item (autoreleased) for the content's node, which it retains: a list of items stays
  /// usable until it is laid out, and an item never points at a node that is gone.
  static ZRScrollItem* create(ZRBase* content, float width, float height);
  /// One item per file: a ZRSprite of the file (premultiplied) tagged with its index, at (x, y)
  /// with `scale`, its cell the sprite's scaled size. Files that cannot be loaded are left
  /// out (logged).
  static std::vector<engine::RefPtr<ZRScrollItem>> create(const std::vector<std::string>& files,
                                                          float x, float y, float scale);

  /// The content's mixin (null for an item made without content).
  ZRBase* getContentBase() const { return content_; }
  /// The content's node (null for an item made without content).
  engine::Node* getContentNode() const { return node_.get(); }
  /// Design points.
  float getWidth() const { return width_; }
  float getHeight() const { return height_; }
  void setWidth(float width) { width_ = width; }
  void setHeight(float height) { height_ = height; }

 protected:
  ZRScrollItem() = default;

 private:
  engine::RefPtr<engine::Node> node_;
  ZRBase* content_ = nullptr;
  float width_ = 0.0f;
  float height_ = 0.0f;
};

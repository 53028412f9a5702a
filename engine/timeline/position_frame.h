// PositionFrame: a key of a node's position (parent space, design points), tweened to the next.
#pragma once

#include "engine/base/vec2.h"
#include "engine/timeline/frame.h"

namespace engine::timeline {

class PositionFrame : public Frame {
 public:
  /// Autoreleased.
  static PositionFrame* create();
  PositionFrame* clone() const override;

  /// Parent space, design points.
  const Vec2& getPosition() const { return position_; }
  void setPosition(const Vec2& position) { position_ = position; }
  float getX() const { return position_.x; }
  float getY() const { return position_.y; }
  void setX(float x) { position_.x = x; }
  void setY(float y) { position_.y = y; }

 protected:
  PositionFrame() = default;
  void applyValue(Node* node) override;
  void tweenValue(Node* node, const Frame& next, float percent) override;
  bool isSameKind(const Frame& next) const override {
    return dynamic_cast<const PositionFrame*>(&next) != nullptr;
  }

 private:
  Vec2 position_;
};

}  // namespace engine::timeline

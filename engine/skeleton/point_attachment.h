// PointAttachment: a point with a direction in its bone's space (for spawning effects); it is
// not drawn.
#pragma once

#include <string>
#include <utility>

#include "engine/skeleton/attachment.h"

namespace engine::skeleton {

class PointAttachment : public Attachment {
 public:
  explicit PointAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Point) {}

  /// Position in the bone's space, skeleton units.
  float getX() const { return x_; }
  float getY() const { return y_; }
  /// Direction, degrees counter-clockwise.
  float getRotation() const { return rotation_; }
  void set(float x, float y, float rotation) {
    x_ = x;
    y_ = y;
    rotation_ = rotation;
  }

 private:
  float x_ = 0.0f;
  float y_ = 0.0f;
  float rotation_ = 0.0f;
};

}  // namespace engine::skeleton

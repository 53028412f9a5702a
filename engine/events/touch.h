// Touch: one finger on the screen, from the moment it lands until it lifts.
#pragma once

#include "engine/base/ref.h"
#include "engine/base/vec2.h"

namespace engine {

class Touch : public Ref {
 public:
  Touch() = default;

  /// Small integer naming the finger while it is down (0 for the first finger).
  int getId() const { return id_; }
  /// Where the finger is now, design points with y up.
  Vec2 getLocation() const { return location_; }
  /// Where it was at the previous move, design points.
  Vec2 getPreviousLocation() const { return previousLocation_; }
  /// Where it landed, design points.
  Vec2 getStartLocation() const { return startLocation_; }
  Vec2 getDelta() const { return location_ - previousLocation_; }

  /// Starts the touch at a location (design points).
  void begin(int id, Vec2 location);
  /// Moves the touch; the previous location is kept for getDelta.
  void moveTo(Vec2 location);

 private:
  int id_ = -1;
  Vec2 location_;
  Vec2 previousLocation_;
  Vec2 startLocation_;
};

}  // namespace engine

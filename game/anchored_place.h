// AnchoredPlace: the layouts place a panel by its lower-left corner; a level that drags an area,
// tests a finger against its middle or stands a bar on its edge wants it placed by its anchor.
#pragma once

namespace engine {
class Node;
}

class AnchoredPlace {
 public:
  AnchoredPlace() = delete;

  /// Makes the node placed by its anchor point without moving it on screen (nothing for a
  /// node placed so already, or null); a framework node saves that place as its rest.
  static void keep(engine::Node* node);
};

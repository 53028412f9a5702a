// One key of an animation's event timeline: the event with the values of that key.
#pragma once

#include <string>

#include "engine/skeleton/event_data.h"

namespace engine::skeleton {

struct Event {
  /// The event's definition (owned by the skeleton data).
  const EventData* data = nullptr;
  /// Time of the key in the animation, seconds.
  float time = 0.0f;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;

  const std::string& getName() const {
    static const std::string kEmpty;
    return data != nullptr ? data->name : kEmpty;
  }
};

}  // namespace engine::skeleton

// Storage of the window metrics.
#include "engine/scene/window_metrics.h"

namespace engine {

WindowMetrics& windowMetrics() {
  static WindowMetrics metrics;
  return metrics;
}

}  // namespace engine

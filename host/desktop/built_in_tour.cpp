// The tour: the first moments of the game, past the splash, a few taps and a drag, with a
// screenshot at each stop.
#include "host/desktop/built_in_tour.h"

std::string_view builtInTourScript() {
  return R"(# the built-in tour (design points, y up)
wait 0.5
screenshot tour-1-start
wait 3.5
screenshot tour-2-first-scene
tap 681 384
wait 1
screenshot tour-3-tap
drag 400 300 960 300 0.5
wait 0.5
tap 300 200
wait 1.5
screenshot tour-4-later
)";
}

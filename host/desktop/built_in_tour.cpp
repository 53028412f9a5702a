// The tour: the first minute of the game, past the splash and the welcome scene into the hub,
// a dog's level choice and back, with a screenshot at each stop.
#include "host/desktop/built_in_tour.h"

std::string_view builtInTourScript() {
  return R"(# the built-in tour (design points, y up)
wait 7
screenshot tour-1-welcome
# the start area over the logo; the loading scene, then the hub
tap 681 384
wait 8
screenshot tour-2-hub
# the first dog: her happy jump, then her level choice
tap 260 468
wait 3
screenshot tour-3-level-choice
# the close button of the level choice
tap 1090 668
wait 1.5
screenshot tour-4-hub-again
# the shop's box slides the strip of decorations out
tap 60 82
wait 1.5
screenshot tour-5-shop
)";
}

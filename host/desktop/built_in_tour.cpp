// The tour: the first minute of the game, past the splash and the welcome scene into the hub,
// a dog's level choice and back, and the decoration shop, with a screenshot at each stop. It
// taps named nodes and waits for the game, so it plays at any window size and speed.
#include "host/desktop/built_in_tour.h"

std::string_view builtInTourScript() {
  return R"(# the built-in tour (see the README's scripts)
wait-for scene P010 15
wait-for idle
screenshot tour-1-welcome
# the start area over the logo; the loading scene, then the hub
tap @start
wait-for scene Mainscene 20
wait-for idle
screenshot tour-2-hub
# the first dog: her happy jump, then her level choice
tap @Bruce
wait-for @level1 visible
wait-for idle
screenshot tour-3-level-choice
# the close button of the level choice
tap @close
wait-for @close gone
wait-for idle
screenshot tour-4-hub-again
# the shop's box (the button inside the ornament bar, which the hub registers under the same
# name) slides the strip of decorations out
tap @Button_box/Button_box
wait-for idle
screenshot tour-5-shop
)";
}

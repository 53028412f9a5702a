// whelpwise: the desktop player (see player.h; `whelpwise --help` for the options).
#include "host/desktop/player.h"

int main(int argc, char** argv) {
  return playerMain(argc, argv);
}

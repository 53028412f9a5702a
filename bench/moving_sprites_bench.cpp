// The moving sprites drawn off-screen: EGL surfaceless on the machine's GL, 1363 x 768.
#include "bench/bench_setup.h"
#include "bench/moving_sprites.h"

namespace {

const bool registered = [] {
  whelpwise::bench::registerMovingSpritesBenchmarks("offscreen", &whelpwise::bench::setUpHeadlessGL,
                                                    "EGL surfaceless is not available");
  return true;
}();

}  // namespace

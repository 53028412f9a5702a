// The moving-sprites benchmarks, written as the engine's users write a scene: N sprites
// of one 32 x 32 texture as nodes under a layer, moved every frame by the layer's update
// or by repeat-forever move actions; and beside them the bare GLES2 program that draws
// the same N quads in one call, so that the engine's rate is compared with what the
// hardware allows in the same run. Each reports frames per second, game-thread CPU per
// frame and draw calls, on the director's current view (off-screen EGL or a window).
#pragma once

#include <string>

namespace whelpwise::bench {

/// Registers, for N = 1,000, 5,000 and 20,000, "BM_MovingSprites/<surface>/update/N",
/// ".../actions/N" and "BM_BareGLES2Quads/<surface>/N", and one benchmark that prints the
/// ratios of the engine's frame rate to the bare one (medians over repetitions). Off-screen
/// also "BM_MovingSpritesQueuedOnly/update/N": the frame without the driver (update, visit
/// and queueing, the queue dropped instead of drawn). `setUp`
/// runs before each case and says whether the surface can be drawn on (the cases skip
/// when it cannot, naming `unavailable`).
void registerMovingSpritesBenchmarks(const std::string& surface, bool (*setUp)(),
                                     const std::string& unavailable);

}  // namespace whelpwise::bench

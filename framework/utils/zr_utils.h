// ZRUtils: the framework's functions, called as ZRUtils::f(). Each concern has its own header
// under framework/utils/; this one gathers those of the whelpwise_framework_utils library (the
// host bridge, scenes and time, files, strings, geometry, node trees, sound, Bezier paths) and
// says how the whole library's process state is reset. Particles (zr_utils_particles.h) live
// in whelpwise_framework and screen capture (zr_utils_snapshot.h) in
// whelpwise_framework_snapshot: a caller includes their headers and links those libraries.
#pragma once

#include "framework/utils/zr_utils_bezier.h"
#include "framework/utils/zr_utils_bridge.h"
#include "framework/utils/zr_utils_capture_state.h"
#include "framework/utils/zr_utils_files.h"
#include "framework/utils/zr_utils_geometry.h"
#include "framework/utils/zr_utils_nodes.h"
#include "framework/utils/zr_utils_sound.h"
#include "framework/utils/zr_utils_strings.h"
#include "framework/utils/zr_utils_time.h"

/// Every function runs on the game thread unless its comment says otherwise.
namespace ZRUtils {

// ---- process state ----

/// Forgets the process-wide state of the bridge and the helpers (the registered callback,
/// the pending answer, the flags, kept answers and counters, the sound registry, the click
/// times), as a new process would start. For tests and simulated restarts.
void resetState();

}  // namespace ZRUtils

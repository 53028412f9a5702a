// The application the hosts run. The game library defines the factory; a host (the desktop
// player, the phone library, a test with an application of its own) calls it once per run,
// before anything else of the game.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/application.h"

/// A new application object.
std::unique_ptr<engine::Application> createWhelpwiseApplication();

/// Hands the host's seed to the application's own random sources (the desktop player seeds
/// ZRUtils' generator and the C library's itself). The factory may set it; when a seed is
/// given, the host calls it right after the factory, before the launch.
using WhelpwiseSeedHandler = void (*)(uint32_t seed);
inline WhelpwiseSeedHandler whelpwiseSeedHandler = nullptr;

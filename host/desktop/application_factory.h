// Where the desktop player gets the application it runs. Exactly one library linked into the
// player defines the factory (CMake: WHELPWISE_APPLICATION_LIBRARY): the game's own, or the
// small stand-in application until the game's exists.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/application.h"

/// A new application object; the player calls it once per run, before anything else of the
/// game.
std::unique_ptr<engine::Application> createWhelpwiseApplication();

/// Hands the player's --seed to the application's own random sources (the player seeds
/// ZRUtils' generator and the C library's itself). The application's library may set it in
/// createWhelpwiseApplication; when a seed is given, the player calls it right after that,
/// before the launch.
using WhelpwiseSeedHandler = void (*)(uint32_t seed);
inline WhelpwiseSeedHandler whelpwiseSeedHandler = nullptr;

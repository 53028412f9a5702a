// The set-up benchmarks of the game's scenes share: the placeholder pack, a bridge host that
// reaches nothing, silent sound, a store in memory; a finger through the view; cold caches.
#pragma once

#include "engine/base/vec2.h"

namespace whelpwise::bench {

/// Once per process: the placeholder pack on the search path (the generated pictures and sounds,
/// then the text sources), a bridge host that answers nothing but the banner's size, silent
/// sound, an in-memory store, the log quiet but for errors, the first dog chosen, and the levels
/// started without their introduction.
void setUpGame();

/// The phases of a finger on the screen.
enum class TouchPhase { Down, Move, Up };

/// Finger 0 at `at` (design points) through the view, as the device sends it.
void touchView(TouchPhase phase, engine::Vec2 at);

/// Empties the texture and skeleton-data caches and the file lookups: a cold start for a
/// preload.
void clearLoadedResources();

}  // namespace whelpwise::bench

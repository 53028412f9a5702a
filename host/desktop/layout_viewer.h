// The player's layout viewer mode (--layout FILE [--animation NAME]): shows one layout file
// instead of running the game; the whelpwise_layout_viewer library implements it.
#pragma once

#include "host/desktop/player_options.h"

/// Shows `options.layoutPath` (and plays `options.animationName` when set) with the player's
/// view, size, assets and screenshot options; returns the process's exit code.
int runLayoutViewer(const PlayerOptions& options);

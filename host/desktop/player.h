// The desktop player: starts the application as a phone's runtime does (context attributes,
// launch, frames, background and foreground), in a window or headless on a virtual clock,
// with the desktop bridge host, the SQLite store in the data folder and the asset pack; runs
// scripts (touches, waits on the game, checks) and writes screenshots and scene trees.
#pragma once

#include <string>

#include "host/desktop/player_options.h"

/// Runs the game with `options` and cleans up after itself, so that a test can run it again
/// in the same process. Returns the exit code: 0 done, 1 the launch, a screenshot or a scene
/// tree failed, 2 a script, folder or start (--scene, --dog) that cannot be used, 3 a script's
/// check failed or its wait timed out.
int runPlayer(const PlayerOptions& options);

/// main's work: reads the arguments, prints --help or the error (exit 2), runs the layout
/// viewer for --layout, the player otherwise.
int playerMain(int argc, char** argv);

/// The built-in asset pack: the folder of generated images, tones and fonts, and the folder
/// of text assets kept as sources (compiled in).
std::string builtInGeneratedAssetsDir();
std::string builtInSourceAssetsDir();
/// The font the player writes the names of a contact sheet with: a file of the generated pack
/// (builtInGeneratedAssetsDir()), named as the file utilities find it there.
std::string contactSheetFont();

// The game's side of the desktop player's link (game/app/player_game_link.h): the scene
// table's names, the running scene's name, scene changes, the dogs and the start of a run at a
// scene. The player's application factory fills it.
#pragma once

#include <string>

/// Fills the player's link for the game and resets where the next run starts (the welcome
/// scene, no current dog chosen).
void linkGameToPlayer();

/// The scene table's number of a name ("Mainscene" 13, "P010" 10), or -1 for a name the table
/// does not give.
int sceneNumberOfName(const std::string& name);

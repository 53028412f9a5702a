// The scene table: one row for every scene number (0 to 13), with its name, its create and
// background-load functions and what the level base does for it. registerScenes() puts the
// rows into the scene registry; the game's application calls it at launch, tests call it
// themselves. Adding a level is filling in its row here and its folder under game/levels/.
#pragma once

#include <span>

#include "app/scene_row.h"

/// Every row, in number order, one per scene number 0 ... 13.
std::span<const SceneRow> sceneTable();
/// The row of `number`, or null for a number the table does not have.
const SceneRow* findSceneRow(int number);
/// Registers each row whose number has no registry entry yet (a number already taken, by a
/// test's stand-in say, keeps its entry). Once registered the rows stay until
/// unregisterScenes(); calling it again registers only what has been taken out since.
void registerScenes();
/// Takes the table's entries out of the registry (tests: the registry as in a new process).
void unregisterScenes();

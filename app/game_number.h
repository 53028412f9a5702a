// GameNumber: the number of every scene of the game; the scene registry and the loading scene
// are keyed by it.
#pragma once

enum GameNumber : int {
  kGameLookAfter = 0,
  kGameExamine = 1,
  kGameRoom = 2,
  kGameOperation = 3,
  kGamePreBearing = 4,
  kGameBathRoom = 5,
  kGameBabysitting = 6,
  kGameCosplay = 7,
  kGameOutdoor = 8,
  /// Reserved; no scene.
  kGameWelcomeReserved = 9,
  /// The title scene (`Welecome`).
  kGameWelcome = 10,
  /// Reserved; no scene.
  kGameReserved11 = 11,
  /// Reserved; no scene.
  kGameBox2d = 12,
  /// The hub (`MainScene`).
  kGameMainScene = 13,
};

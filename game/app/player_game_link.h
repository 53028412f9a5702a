// PlayerGameLink: what the desktop player may ask of the game it runs beyond the engine: the
// scene table's names and numbers, the running scene's name, whether a scene change is under
// way, the dogs, and where a run starts. The library that provides the application fills it in
// createWhelpwiseApplication (the player empties it just before); an application that leaves
// it empty, like the stand-in, has no scenes to start at or to wait for by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct PlayerGameLink {
  /// The number of a scene name of the scene table, or -1 when no scene has that name.
  std::function<int(const std::string& name)> sceneNumberOf;
  /// The scene table's name of a number.
  std::function<std::string(int number)> sceneNameOf;
  /// The numbers that have a scene to create, ascending.
  std::function<std::vector<int>()> registeredScenes;
  /// The running scene's name: the scene table's name of a game scene, "Splash" or "Loading"
  /// for those two, "" during a change between scenes.
  std::function<std::string()> runningSceneName;
  /// Whether a change between scenes is under way (the splash's wait included).
  std::function<bool()> isChangingScene;
  /// The dogs a run may start with, in the game's order.
  std::function<std::vector<std::string>()> dogNames;
  /// Called before the launch: after the splash the run goes to `scene` through the loading
  /// scene (-1: to the welcome scene as usual), with `dog` ("" for none) as the current dog.
  std::function<void(int scene, const std::string& dog)> startAt;

  bool hasScenes() const { return sceneNumberOf && sceneNameOf && registeredScenes; }
};

/// The link of the running player.
inline PlayerGameLink& playerGameLink() {
  static PlayerGameLink link;
  return link;
}

// PLoader: the scene registry. One entry per scene number, each holding the number's row
// (how to create the scene, how to start loading its resources in the background, and what
// the level base does for it). The game library registers its scene table before the game
// starts (registerScenes()); nothing registers itself.
#pragma once

#include <map>
#include <utility>

#include "app/game_number.h"
#include "app/scene_row.h"

class PLoader {
 public:
  using CreateSceneFunction = SceneRow::CreateSceneFunction;
  using AsyncLoadFunction = SceneRow::AsyncLoadFunction;

  /// Registers the row; a number already registered keeps its first entry (logged).
  explicit PLoader(SceneRow row);
  /// Registers a row of `number` with these functions and the defaults for the rest (tests'
  /// stand-in scenes).
  PLoader(GameNumber number, CreateSceneFunction createScene,
          AsyncLoadFunction asyncLoadSceneResource = nullptr)
      : PLoader(SceneRow{.number = number,
                         .createScene = std::move(createScene),
                         .asyncLoadSceneResource = std::move(asyncLoadSceneResource)}) {}
  /// Takes the entry out of the registry if it is the registered one.
  ~PLoader();
  PLoader(const PLoader&) = delete;
  PLoader& operator=(const PLoader&) = delete;

  /// The entry of a number, or null.
  static PLoader* getLoader(int number);
  /// The registry, by number; created by the first registration.
  static std::map<int, PLoader*>& loaderMap();
  /// The row registered under `number`, or the defaults for a number nothing is registered
  /// under (no name, no sounds, no hearts, the level menu and the advert on leaving).
  static SceneRow getSceneRow(int number);

  GameNumber getGameNumber() const { return row_.number; }
  const SceneRow& getRow() const { return row_; }
  /// Empty while the scene is not built.
  const CreateSceneFunction& getCreateSceneSelector() const { return row_.createScene; }
  /// May be empty.
  const AsyncLoadFunction& getAsyncLoadSceneSelector() const { return row_.asyncLoadSceneResource; }
  /// Whether this entry is the one registered under its number.
  bool isRegistered() const;

 private:
  SceneRow row_;
};

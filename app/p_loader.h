// PLoader: the scene registry. Each scene class registers one entry, before the game starts,
// telling how to create the scene and how to start loading its resources in the background.
#pragma once

#include <functional>
#include <map>

#include "app/game_number.h"

namespace engine {
class Scene;
}

class PLoader {
 public:
  /// Builds the scene with its layer inside, initialised (autoreleased), or null; `data` is
  /// handed over unchanged from Loading::gotoScene.
  using CreateSceneFunction = std::function<engine::Scene*(void* data)>;
  /// Starts the scene's background loading: true when loads have started and the caller must
  /// wait for their notifications, false when there is nothing to wait for.
  using AsyncLoadFunction = std::function<bool()>;

  /// Registers the entry; a number already registered keeps its first entry (logged).
  /// Usually a static object of the scene's file.
  PLoader(GameNumber number, CreateSceneFunction createScene,
          AsyncLoadFunction asyncLoadSceneResource = nullptr);
  /// Takes the entry out of the registry if it is the registered one.
  ~PLoader();
  PLoader(const PLoader&) = delete;
  PLoader& operator=(const PLoader&) = delete;

  /// The entry of a number, or null.
  static PLoader* getLoader(int number);
  /// The registry, by number; created by the first registration.
  static std::map<int, PLoader*>& loaderMap();

  GameNumber getGameNumber() const { return number_; }
  const CreateSceneFunction& getCreateSceneSelector() const { return createScene_; }
  /// May be empty.
  const AsyncLoadFunction& getAsyncLoadSceneSelector() const { return asyncLoad_; }
  /// Whether this entry is the one registered under its number.
  bool isRegistered() const;

 private:
  GameNumber number_;
  CreateSceneFunction createScene_;
  AsyncLoadFunction asyncLoad_;
};

// SceneRow: everything the game knows about one scene number: its name, how its scene is
// created and its resources loaded in the background, and what the level base does for it
// (sound groups and music, hearts, the menu, the advert on leaving, the introduction's delay).
// The scene table of the game library holds one row per number; the registry keeps the rows
// it was given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/game_number.h"

namespace engine {
class Scene;
}

struct SceneRow {
  /// Builds the scene with its layer inside, initialised (autoreleased), or null; `data` is
  /// handed over unchanged from Loading::gotoScene.
  using CreateSceneFunction = std::function<engine::Scene*(void* data)>;
  /// Starts the scene's background loading: true when loads have started and the caller must
  /// wait for their notifications, false when there is nothing to wait for.
  using AsyncLoadFunction = std::function<bool()>;

  // ---- identity and creation ----

  /// The row's key; every row names it.
  GameNumber number;
  /// The name Common::getGameName gives; null: "P" and the number (10 gives "P010").
  const char* name = nullptr;
  /// The number is kept free for good: it never has a scene.
  bool isReserved = false;
  /// Empty while the scene is not built yet (a scene change to it is refused, logged).
  CreateSceneFunction createScene{};
  /// Empty when the scene has nothing to load before it is created.
  AsyncLoadFunction asyncLoadSceneResource{};

  // ---- sounds ----

  /// The sound groups preloaded besides "General", in order.
  std::vector<std::string> soundGroups{};
  /// The background music's sound key; empty: none.
  std::string musicKey{};
  /// A sound key played with the music each time it is started; empty: none.
  std::string musicEffectKey{};

  // ---- what the level base does ----

  /// The hearts a finished level wins (0: no result card, no medals).
  int hearts = 0;
  /// From the end of the entering transition to the introduction, seconds.
  float introductionDelay = 0.0f;
  /// Leaving the scene asks for a counted full-screen advert.
  bool showsFullScreenAdOnLeave = true;
  /// The popup menu, the photo layer and the top banner; without them the back key only tells
  /// the host.
  bool hasLevelMenu = true;
  /// The popup menu's button back to the hub.
  bool hasBackButton = true;
  /// The two guide arrows, made with the scene layout.
  bool hasGuideArrows = true;
  /// The hub: hearts won wait for it (its medal animation), and its own touches are on from
  /// the start. Every other scene turns hearts still waiting into medals.
  bool isHub = false;

  /// Whether a scene can be created under the number.
  bool isBuilt() const { return static_cast<bool>(createScene); }
};

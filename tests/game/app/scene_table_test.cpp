// The scene table: a row for every scene number with the names the game uses, the registry
// after registerScenes() holding exactly the table (a number already taken keeps its entry),
// and every built row's create function making its scene headless; the care levels not built
// yet are listed.
#include "game/app/scene_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/common.h"
#include "app/loading.h"
#include "app/p_loader.h"
#include "engine/scene/scene.h"
#include "framework/utils/zr_utils.h"
#include "game/p_base.h"
#include "tests/game/game_assets_fixture.h"

namespace game_testing {
namespace {

// The process reset of the fixture takes the table's entries out after each test.
class SceneTableTest : public GameAssetsTest {};

TEST_F(SceneTableTest, EveryNumberHasOneRowInOrderWithTheGamesNames) {
  ASSERT_EQ(sceneTable().size(), 14u);
  for (int number = 0; number <= kGameMainScene; ++number) {
    EXPECT_EQ(sceneTable()[static_cast<size_t>(number)].number, number);
    ASSERT_NE(findSceneRow(number), nullptr) << number;
    EXPECT_EQ(findSceneRow(number)->number, number);
  }
  EXPECT_EQ(findSceneRow(14), nullptr);
  EXPECT_EQ(findSceneRow(-1), nullptr);
  for (const SceneRow& row : sceneTable()) {
    const bool reserved = row.number == kGameWelcomeReserved || row.number == kGameReserved11 ||
                          row.number == kGameBox2d;
    EXPECT_EQ(row.isReserved, reserved) << row.number;
    EXPECT_FALSE(row.isReserved && row.isBuilt()) << row.number;
  }

  registerScenes();
  const std::pair<int, const char*> names[] = {
      {0, "LookAfter"},  {1, "Examine"},    {2, "Room"},        {3, "Operation"},
      {4, "PreBearing"}, {5, "BathRoom"},   {6, "Babysitting"}, {7, "Cosplay"},
      {8, "Outdoor"},    {9, "Welcome"},    {10, "P010"},       {11, "P011"},
      {12, "Box2d"},     {13, "Mainscene"}, {14, "P014"},       {1234, "P1234"},
  };
  for (const auto& [number, name] : names) {
    EXPECT_EQ(Common::getGameName(number), name) << number;
    EXPECT_EQ(Common::getGameNumber(name), number) << name;
  }
  EXPECT_EQ(Common::getGameNumber("mainscene"), -1);
}

TEST_F(SceneTableTest, TheRegistryAfterRegisterScenesMatchesTheTable) {
  // A number already taken keeps its entry: a test's stand-in for the hub.
  auto standIn = std::make_unique<PLoader>(kGameMainScene, [](void*) { return nullptr; });
  registerScenes();
  EXPECT_FALSE(logContains("PLoader: keeps the first registration"));
  EXPECT_EQ(PLoader::getLoader(kGameMainScene), standIn.get());
  standIn.reset();
  EXPECT_EQ(PLoader::getLoader(kGameMainScene), nullptr);
  registerScenes();  // fills the number that became free, and nothing else

  EXPECT_EQ(PLoader::loaderMap().size(), sceneTable().size());
  for (const SceneRow& row : sceneTable()) {
    SCOPED_TRACE(row.number);
    const PLoader* loader = PLoader::getLoader(row.number);
    ASSERT_NE(loader, nullptr);
    const SceneRow& registered = loader->getRow();
    EXPECT_EQ(registered.name, row.name);
    EXPECT_EQ(registered.isReserved, row.isReserved);
    EXPECT_EQ(registered.isBuilt(), row.isBuilt());
    EXPECT_EQ(static_cast<bool>(loader->getAsyncLoadSceneSelector()),
              static_cast<bool>(row.asyncLoadSceneResource));
    EXPECT_EQ(registered.soundGroups, row.soundGroups);
    EXPECT_EQ(registered.musicKey, row.musicKey);
    EXPECT_EQ(registered.musicEffectKey, row.musicEffectKey);
    EXPECT_EQ(registered.hearts, row.hearts);
    EXPECT_EQ(registered.introductionDelay, row.introductionDelay);
    EXPECT_EQ(registered.showsFullScreenAdOnLeave, row.showsFullScreenAdOnLeave);
    EXPECT_EQ(registered.hasLevelMenu, row.hasLevelMenu);
    EXPECT_EQ(registered.hasBackButton, row.hasBackButton);
    EXPECT_EQ(registered.hasGuideArrows, row.hasGuideArrows);
    EXPECT_EQ(registered.isHub, row.isHub);
  }

  const PLoader* welcome = PLoader::getLoader(kGameWelcome);
  registerScenes();  // once registered, again changes nothing
  EXPECT_EQ(PLoader::getLoader(kGameWelcome), welcome);
  unregisterScenes();
  EXPECT_TRUE(PLoader::loaderMap().empty());
}

TEST_F(SceneTableTest, EveryBuiltRowMakesItsSceneHeadlessAndTheRestAreListed) {
  registerScenes();
  ZRUtils::start();
  std::string notBuilt;
  for (const SceneRow& row : sceneTable()) {
    SCOPED_TRACE(row.number);
    if (!row.isBuilt()) {
      if (row.isReserved) continue;
      // Only care levels wait for their folder; a scene change to one is refused.
      EXPECT_LE(row.number, kGameOutdoor);
      notBuilt += (notBuilt.empty() ? "" : ", ") + std::to_string(row.number) + " " + row.name;
      EXPECT_EQ(Loading::gotoScene(row.number), nullptr);
      EXPECT_TRUE(
          logContains("Loading: no scene is registered under " + std::to_string(row.number)));
      continue;
    }
    engine::Scene* scene = row.createScene(nullptr);
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->getChildren().empty());
    auto* layer = dynamic_cast<PBase*>(scene->getChildren().front().get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getGameNumber(), row.number);
    EXPECT_EQ(layer->getSceneRow().name, row.name);
    director()->replaceScene(scene);
    stepSeconds(1.0);
    EXPECT_EQ(director()->getRunningScene(), scene);
  }
  EXPECT_FALSE(logContains("PBase: nothing is registered under scene"));
  RecordProperty("not_built", notBuilt);
  std::printf("scene table: not built yet: %s\n", notBuilt.empty() ? "none" : notBuilt.c_str());
}

}  // namespace
}  // namespace game_testing

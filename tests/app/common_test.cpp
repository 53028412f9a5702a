// Scene numbers and their names, and the scene registry.
#include <gtest/gtest.h>

#include "app/common.h"
#include "app/game_number.h"
#include "app/p_loader.h"
#include "engine/scene/scene.h"
#include "tests/app/app_fixture.h"

namespace {

using app_testing::AppTest;

// Checks the translation between scene numbers and names, and how long a loader stays in the scene
// registry. Loaders are made as locals, so what a test registers is gone when its scope closes and
// cannot reach the next test.
class SceneNumbers : public AppTest {};

TEST_F(SceneNumbers, NamesComeFromTheRegisteredRowsOrTheNumber) {
  // The game's names are its scene table's (tested with the table); here two rows of a test.
  PLoader named(SceneRow{.number = kGameRoom, .name = "Room"});
  PLoader unnamed(SceneRow{.number = kGameWelcome});
  // A number without a named row becomes P and at least three digits: 10 gives "P010", while 1234
  // keeps all four as "P1234".
  const std::pair<int, const char*> names[] = {
      {2, "Room"}, {10, "P010"}, {11, "P011"}, {14, "P014"}, {1234, "P1234"},
  };
  for (const auto& [number, name] : names) {
    EXPECT_EQ(Common::getGameName(number), name) << number;
    EXPECT_EQ(Common::getGameNumber(name), number) << name;
  }
  // The letter before the digits need not be P, as "X7" shows, but digits must follow it and fit
  // an int; otherwise the answer is -1.
  const std::pair<const char*, int> numbers[] = {
      {"P010", 10}, {"X7", 7},    {"room", -1},         {"", -1},
      {"P", -1},    {"Pabc", -1}, {"P99999999999", -1},
  };
  for (const auto& [name, number] : numbers)
    EXPECT_EQ(Common::getGameNumber(name), number) << name;
  EXPECT_TRUE(logContains("getGameNumber: no scene number in \"\""));
}

engine::Scene* makeScene(void*) {
  return engine::Scene::create();
}

TEST_F(SceneNumbers, TheFirstRegistrationStaysAndEntriesLeaveWithTheirObject) {
  EXPECT_EQ(PLoader::getLoader(kGameRoom), nullptr);
  {
    PLoader first(kGameRoom, makeScene, [] { return true; });
    // Locals are destroyed in reverse order, so the refused loader goes while the registered one
    // is still there.
    PLoader second(kGameRoom, makeScene);
    EXPECT_EQ(PLoader::getLoader(kGameRoom), &first);
    EXPECT_TRUE(first.isRegistered());
    EXPECT_FALSE(second.isRegistered());
    EXPECT_TRUE(logContains("PLoader: keeps the first registration of scene 2"));
    EXPECT_EQ(first.getGameNumber(), kGameRoom);
    EXPECT_TRUE(first.getAsyncLoadSceneSelector()());
    EXPECT_FALSE(second.getAsyncLoadSceneSelector());
    EXPECT_NE(first.getCreateSceneSelector()(nullptr), nullptr);
  }
  EXPECT_EQ(PLoader::getLoader(kGameRoom), nullptr);
}

}  // namespace

// The game in the desktop player, headless and in-process, through the hub: from the welcome
// scene to a dog's level choice and back (tests/data/scripts/welcome_to_level_choice.txt); and a
// level won (a stand-in level that finishes as soon as it starts) whose hearts become medals
// that buy a decoration, which is still in the room after the player starts again on the same
// data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "app/p_loader.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/sqlite_key_value_store.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "engine/scene/layer_color.h"
#include "framework/layout/zr_json.h"
#include "game/app/scene_table.h"
#include "game/main_scene_level_choose.h"
#include "game/p_base.h"
#include "host/desktop/player.h"
#include "tests/game/player_run.h"
#include "tests/game/player_shots.h"
#include "tests/harness/captured_log.h"
#include "tests/harness/process_reset.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game_testing::describe;
using game_testing::near;
using game_testing::pixelAt;
using game_testing::PlayerRun;

/// The frame width of the player runs (game_testing::PlayerRun).
constexpr int kWidth = 682;

/// The first level, standing in for the real one: a plain green room that finishes (hearts,
/// result card) as soon as its introduction is dismissed.
class StandInLevel : public PBase {
 public:
  /// The current dog when the last stand-in level was made.
  static std::string& dogAtCreation() {
    static std::string dog;
    return dog;
  }
  static engine::Scene* createScene(void* data) {
    return PBase::createSceneWithLayer<StandInLevel>(data);
  }
  int getGameNumber() const override { return kGameLookAfter; }
  void gameStart() override { gameFinish(0.0f); }

 protected:
  friend class PBase;
  StandInLevel() = default;
  bool init() override {
    dogAtCreation() = GameDataManager::getInstance()->getCurrentDogName();
    if (!PBase::init()) return false;
    if (engine::LayerColor* room = engine::LayerColor::create({0x40, 0xA0, 0x60, 255}))
      addChild(room, -1);
    return true;
  }
};

/// The first level's row of the scene table, the stand-in's scene in place of the real one.
SceneRow standInLevelRow() {
  SceneRow row = *findSceneRow(kGameLookAfter);
  row.createScene = &StandInLevel::createScene;
  row.asyncLoadSceneResource = nullptr;
  return row;
}

/// What the data folder's store says, read as the game reads it.
struct StoredProgress {
  int medals = -1;
  bool firstItemOwned = false;
  int firstSlotVisible = -1;
};

StoredProgress readStore(const fs::path& dataDir) {
  StoredProgress progress;
  std::unique_ptr<engine::SqliteKeyValueStore> store =
      engine::SqliteKeyValueStore::open((dataDir / "UserData.sqlite").string());
  if (store == nullptr) return progress;
  engine::KeyValueStore::install(std::move(store));
  GameDataManager* data = GameDataManager::getInstance();
  data->reset();
  progress.medals = data->getMedalCount();
  for (const auto& [name, value] : data->getOrnamentalItemPurchaseStatus())
    if (name == "layer_ornamental_0") progress.firstItemOwned = value > 0;
  progress.firstSlotVisible = data->getOrnamentalVisibleStatus()[5001];
  data->reset();
  engine::KeyValueStore::install(nullptr);
  return progress;
}

class HubFlow : public game_testing::PlayerRunTest {
 protected:
  HubFlow() : PlayerRunTest("hub_flow") {}

  static std::string script(const char* name) {
    return std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/" + name;
  }

  /// A script of the test's own, written to its folder.
  std::string writeScript(const std::string& text) const {
    const fs::path path = dir_ / "script.txt";
    std::ofstream(path) << text;
    return path.string();
  }
};

const engine::Color4B kCard{0xFF, 0xF3, 0xD6, 255};

TEST_F(HubFlow, FromTheWelcomeSceneToADogsLevelChoiceAndBack) {
  PlayerRun run(dir_, "shots");
  ASSERT_EQ(run.run(script("welcome_to_level_choice.txt")), 0);
  EXPECT_FALSE(run.logged("MainScene:")) << "the hub builds without a fault";
  EXPECT_FALSE(run.logged("MainScene_LevelChoose:"));
  EXPECT_FALSE(run.logged("Loading: no scene is registered under 0"));

  engine::RefPtr<engine::Image> hub = run.shot("2_hub");
  engine::RefPtr<engine::Image> choice = run.shot("3_level_choice");
  engine::RefPtr<engine::Image> again = run.shot("5_hub_again");
  engine::RefPtr<engine::Image> level = run.shot("6_first_level");
  ASSERT_EQ(hub->getWidth(), kWidth);
  // The card of the level choice over the room, gone after the close button.
  const engine::Vec2 cardPoint{280, 368};
  EXPECT_FALSE(near(pixelAt(hub.get(), cardPoint.x, cardPoint.y), kCard));
  EXPECT_TRUE(near(pixelAt(choice.get(), cardPoint.x, cardPoint.y), kCard))
      << describe(pixelAt(choice.get(), cardPoint.x, cardPoint.y));
  EXPECT_FALSE(near(pixelAt(again.get(), cardPoint.x, cardPoint.y), kCard));
  EXPECT_TRUE(near(pixelAt(again.get(), cardPoint.x, cardPoint.y),
                   pixelAt(hub.get(), cardPoint.x, cardPoint.y)))
      << describe(pixelAt(again.get(), cardPoint.x, cardPoint.y));
  // The first level opened: its dog food (#C98B3A) at the left, dimmed under the
  // introduction.
  EXPECT_TRUE(run.logged("PBase: leaving Mainscene"));
  const engine::Color4B food = pixelAt(level.get(), 231, 600);
  EXPECT_TRUE(near(food, {125, 87, 36, 255})) << describe(food);
}

TEST_F(HubFlow, ALevelWonBuysADecorationThatStaysAfterARestart) {
  PLoader level(standInLevelRow());
  ASSERT_TRUE(level.isRegistered());

  PlayerRun first(dir_, "first");
  ASSERT_EQ(first.run(script("hub_level_won.txt")), 0);
  EXPECT_FALSE(first.logged("MainScene:"));
  EXPECT_FALSE(first.logged("MainScene_OrnamentalBar:"));
  // The one heart of the first level became one medal, which bought the first decoration.
  StoredProgress stored = readStore(dir_ / "data");
  EXPECT_EQ(stored.medals, 0);
  EXPECT_TRUE(stored.firstItemOwned);
  EXPECT_EQ(stored.firstSlotVisible, 1);

  PlayerRun second(dir_, "second");
  ASSERT_EQ(second.run(script("hub_after_restart.txt")), 0);
  stored = readStore(dir_ / "data");
  EXPECT_EQ(stored.medals, 0);
  EXPECT_TRUE(stored.firstItemOwned);
  EXPECT_EQ(stored.firstSlotVisible, 1);

  // The hub before the purchase, and after the restart: the decoration is in its place.
  engine::RefPtr<engine::Image> before = first.shot("2_hub");
  engine::RefPtr<engine::Image> after = second.shot("1_hub");
  engine::RefPtr<engine::Image> room = first.shot("4_level");
  // The stand-in level's green room, dimmed under its introduction.
  const engine::Color4B inLevel = pixelAt(room.get(), 200, 700);
  EXPECT_TRUE(inLevel.g > inLevel.r + 30 && inLevel.g > inLevel.b + 10) << describe(inLevel);
  const engine::Color4B decoration{0xF0, 0xE6, 0xD2, 255};
  // The bone of slot 5001, on the floor right of the first dog.
  const engine::Vec2 slot{404, 322};
  EXPECT_FALSE(near(pixelAt(before.get(), slot.x, slot.y), decoration, 8));
  EXPECT_TRUE(near(pixelAt(after.get(), slot.x, slot.y), decoration, 8))
      << describe(pixelAt(after.get(), slot.x, slot.y));
}

TEST_F(HubFlow, StartsAtTheHubWithStoredProgressAndOpensTheThirdDogsThreeLevels) {
  PlayerRun run(dir_, "shots");
  run.options.startScene = "Mainscene";
  run.options.startDog = "Cara";
  // Cara has finished the first two levels: the first three are open.
  run.options.storeValues = {{"Cara", "1,1,1,0,0,0,0,0,0"}, {"medalCount", "2"}};
  ASSERT_EQ(run.run(writeScript(R"(wait-for scene Mainscene 15
wait-for idle
expect store Cara 1,1,1,0,0,0,0,0,0
expect store Bruce 1,0,0,0,0,0,0,0,0
tap @Cara
wait-for @level1 visible
wait-for idle
# the fourth level is closed; the third is open and leads to the room
tap @level4
wait-for idle
expect no-log "no scene is registered under 3"
expect @level1 visible
dump choice
tap @level3
wait-for scene Room 20
)")),
            0);
  EXPECT_FALSE(run.logged("leaving P010")) << "the welcome scene was never built";
  // The level choice's sprites carry their state in their user tag.
  std::ifstream in(dir_ / "shots" / "choice.json");
  std::stringstream text;
  text << in.rdbuf();
  std::unique_ptr<ZRJson> tree = ZRJson::parse(text.str(), "choice.json");
  ASSERT_NE(tree, nullptr);
  std::vector<int> states;
  std::function<void(const ZRJson*)> walk = [&](const ZRJson* node) {
    const std::string name = node->getString("name", "");
    if (name.size() == 6 && name.rfind("level", 0) == 0)
      states.push_back(static_cast<int>(node->getFloat("userTag", 0)));
    for (const ZRJson& child : node->get("children")->children())
      walk(&child);
  };
  walk(tree->get("root"));
  const int open = MainScene_LevelChoose::kUserTagOpen;
  const int closed = MainScene_LevelChoose::kUserTagClosed;
  EXPECT_EQ(states,
            (std::vector<int>{open, open, open, closed, closed, closed, closed, closed, closed}));
}

TEST_F(HubFlow, StartsAtALevelWithTheChosenDog) {
  PLoader level(standInLevelRow());
  ASSERT_TRUE(level.isRegistered());
  StandInLevel::dogAtCreation().clear();
  PlayerRun run(dir_, "shots");
  run.options.startScene = "0";
  run.options.startDog = "Yomi";
  ASSERT_EQ(run.run(writeScript("wait-for scene LookAfter 15\nexpect scene LookAfter\n")), 0);
  EXPECT_EQ(StandInLevel::dogAtCreation(), "Yomi") << "the dog is chosen before the level";
  EXPECT_FALSE(run.logged("leaving P010"));
}

TEST_F(HubFlow, AStartThatDoesNotFitTheGameIsABadOption) {
  struct Case {
    std::string scene;
    const char* dog;
    std::string message;
  };
  std::vector<Case> cases = {
      {"Kennel", "", "--scene Kennel: no scene is named 'Kennel' (the scene table: LookAfter 0"},
      {"13", "Rex",
       "--dog Rex: no dog of that name (the dogs: Bruce, Buck, Cara, Kuby, Molly "
       "and Yomi)"},
  };
  // A level of the table not built yet, while there is one (the scenes the game has follow).
  for (const SceneRow& row : sceneTable()) {
    if (row.isReserved || row.name == nullptr || row.createScene) continue;
    const std::string name = row.name;
    cases.push_back({name, "",
                     "--scene " + name + ": scene " + std::to_string(static_cast<int>(row.number)) +
                         " (" + name + ") is not built yet; the game has LookAfter 0, "});
    break;
  }
  for (const Case& c : cases) {
    PlayerRun run(dir_, "shots");
    run.options.startScene = c.scene;
    run.options.startDog = c.dog;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run.run(writeScript("wait 1\n")), 2) << c.scene;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

}  // namespace

// LevelTest: the level base's fixture. A test level (a PBase with a chosen scene number, built
// on the fixture layout tests/data/game/test_level.json) runs on the headless harness with the
// placeholder pack, a started bridge with a scripted host, and every row of the scene table
// registered, the hub's and the welcome scene's creating plain stand-in scenes, so that the
// menu's scene changes can be watched.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_number.h"
#include "app/loading.h"
#include "app/p_loader.h"
#include "components/gv_popup_menu.h"
#include "components/gv_toolbar.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"
#include "game/app/scene_table.h"
#include "game/p122_prepare.h"
#include "game/p_base.h"
#include "tests/game/game_assets_fixture.h"

namespace game_testing {

/// A level with a chosen number on the fixture layout. It counts its starts and finishes.
class TestLevel : public PBase {
 public:
  static constexpr const char* kLayoutFile = WHELPWISE_TEST_DATA_DIR "game/test_level.json";

  /// A new level (autoreleased); `withLayout` false leaves the scene layout out.
  static TestLevel* make(int number, bool withLayout = true) {
    return PBase::createLayer<TestLevel>(number, withLayout);
  }

  int getGameNumber() const override { return number_; }
  void gameStart() override { ++starts; }
  void gameFinish(float dt) override {
    ++finishes;
    PBase::gameFinish(dt);
  }

  /// A framework node of the fixture layout.
  ZRSprite* sprite(const std::string& name) const {
    return getSceneJson() != nullptr ? getSceneJson()->getSubSprite(name) : nullptr;
  }

  int starts = 0;
  int finishes = 0;

 protected:
  friend class PBase;
  TestLevel(int number, bool withLayout) : number_(number), withLayout_(withLayout) {}
  bool init() override {
    if (!PBase::init()) return false;
    if (withLayout_) initSceneJson(kLayoutFile);
    return true;
  }

 private:
  int number_;
  bool withLayout_;
};

class LevelTest : public GameAssetsTest {
 protected:
  void SetUp() override {
    GameAssetsTest::SetUp();
    ZRUtils::start();
    host().answers[ZRActionBannerSize] = "{1363,90}";
    for (SceneRow row : sceneTable()) {
      if (row.number == kGameMainScene || row.number == kGameWelcome) {
        row.createScene = [](void*) { return engine::Scene::create(); };
        row.asyncLoadSceneResource = nullptr;
      }
      scenes_.push_back(std::make_unique<PLoader>(std::move(row)));
    }
  }
  void TearDown() override {
    GameAssetsTest::TearDown();
    scenes_.clear();
  }

  /// Puts the level into a new scene in place of the running one and steps into it: it has
  /// entered and its entering transition has finished.
  TestLevel* runLevel(TestLevel* level) {
    engine::Scene* scene = PBase::wrapInScene(level);
    director()->replaceScene(scene);
    step();
    return level;
  }
  TestLevel* runLevel(int number, bool withLayout = true) {
    return runLevel(TestLevel::make(number, withLayout));
  }

  /// The number of requests of a bridge action so far.
  int requestCount(int action) { return static_cast<int>(host().withAction(action).size()); }

  /// Whether the running scene holds `level`.
  bool isLevelRunning(const PBase* level) const {
    engine::Scene* running = director()->getRunningScene();
    if (running == nullptr || level == nullptr) return false;
    for (const engine::RefPtr<engine::Node>& child : running->getChildren())
      if (child.get() == level) return true;
    return false;
  }
  /// Taps a button of the level's popup menu, opening the menu first.
  void tapMenu(PBase* level, int tag) {
    GVPopupMenu* menu = level->getPopupMenu();
    tap(PBase::getWorldPosition(menu->getButtonByTag(menu->getMainButtonTag())));
    stepSeconds(0.4);
    tap(PBase::getWorldPosition(menu->getButtonByTag(tag)));
    step();
  }
  /// Puts `text` in place of the pack's `file` (the test's own folder is searched first).
  void shadowAsset(const std::string& file, const std::string& text) {
    const std::filesystem::path path = root() / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    engine::FileUtils::shared().purgeCachedEntries();
  }
  /// Takes a shadowing file away again.
  void unshadowAsset(const std::string& file) {
    std::filesystem::remove(root() / file);
    engine::FileUtils::shared().purgeCachedEntries();
  }
  /// A text asset of the pack as it is kept in the sources.
  static std::string packText(const std::string& file) {
    std::ifstream in(std::string(WHELPWISE_ASSETS_DIR) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::vector<std::unique_ptr<PLoader>> scenes_;
};

}  // namespace game_testing

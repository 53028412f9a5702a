// GameAssetsTest: the application shell's headless fixture (the process as new, scripted
// host, silent audio, in-memory store, every sound of the table present) with the placeholder
// asset pack on the search path (the text sources and the generated pictures), a running
// scene and a chosen dog.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/zr_base.h"
#include "tests/app/app_fixture.h"

namespace game_testing {

class GameAssetsTest : public app_testing::AppTest {
 protected:
  /// The dog chosen unless a test chooses another.
  static constexpr const char* kDogName = "Bruce";

  void SetUp() override {
    AppTest::SetUp();
    // The test's own folder (sounds) first, then the generated pictures, then the sources.
    engine::FileUtils::shared().addSearchPath(std::string(WHELPWISE_GENERATED_ASSETS_DIR) + "/");
    engine::FileUtils::shared().addSearchPath(std::string(WHELPWISE_ASSETS_DIR) + "/");
    GameDataManager::getInstance()->setCurrentDogName(kDogName);
    scene_ = engine::Scene::create();
    runScene(scene_.get());
  }

  void TearDown() override {
    scene_ = nullptr;
    AppTest::TearDown();  // ends the scenes first, then resets the process
  }

  engine::Scene* scene() const { return scene_.get(); }

  /// How many times a sound file of the table was started since SetUp.
  int timesPlayed(const std::string& file) {
    int count = 0;
    for (const auto& record : audio().history())
      count += record.file == file ? 1 : 0;
    return count;
  }

 private:
  engine::RefPtr<engine::Scene> scene_;
};

}  // namespace game_testing

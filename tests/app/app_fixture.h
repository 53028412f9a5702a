// AppTest: the headless fixture of the application shell: the process as new (from the ZRUtils
// fixture) with a scripted host and the silent audio backend, every sound file of the sound
// table present (two seconds long unless a test says otherwise), known build settings and
// English.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/common.h"
#include "app/config_data_template.h"
#include "app/config_language_setting.h"
#include "app/game_data_manager.h"
#include "app/gv_audio_controller.h"
#include "app/loading.h"
#include "app/sound_template.h"
#include "app/stand_in_loading_layout.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/language.h"
#include "framework/utils/build_settings.h"
#include "tests/framework/utils/zr_utils_fixture.h"

namespace app_testing {

/// The build settings the tests read back from the requests.
inline constexpr const char* kTestSettings =
    "more_games_key=TESTKEY0000001\n"
    "store_page_link=https://store.example/whelpwise\n"
    "full_screen_ad_unit=unit-full-1\n";

class AppTest : public ZRUtilsTest {
 protected:
  /// How long every sound of the table lasts unless setSoundLength changes it, seconds.
  static constexpr float kSoundSeconds = 2.0f;

  void SetUp() override {
    ZRUtilsTest::SetUp();
    engine::setLanguageOverride(engine::LanguageType::English);
    // The sound table as the language reads it, so that its files can be written below.
    SoundTemplate::InitData();
    BuildSettings::shared().loadFromText(kTestSettings, "test settings");
    root_ = std::filesystem::temp_directory_path() /
            ("appshell_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "sound");
    engine::FileUtils::shared().addSearchPath(root_.string() + "/", true);
    for (const auto& [key, tmpl] : ConfigDataTemplate<SoundTemplate>::mapdata) {
      std::vector<std::string> pieces;
      GVAudioControllerT<SoundTemplate>::split(tmpl.files, ":", pieces);
      for (const std::string& file : pieces) {
        if (file.empty()) continue;
        std::ofstream(root_ / file) << "tone";
        audio().setDuration(file, kSoundSeconds);
      }
    }
    // Short, known logo animations unless a test builds its own.
    Loading::setLayoutFactory([] { return StandInLoadingLayout::create(0.2f, 0.2f); });
  }

  void TearDown() override {
    // Scenes hold layers whose destructors reach the singletons: end them first.
    director()->reset();
    engine::setLanguageOverride(std::nullopt);
    ZRUtilsTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  /// Makes the sound file (as the table names it) last `seconds`.
  void setSoundLength(const std::string& file, float seconds) {
    audio().setDuration(file, seconds);
  }

  /// The actions of the host requests so far, in order.
  std::vector<int> requestedActions() {
    std::vector<int> actions;
    for (const auto& r : host().requests)
      actions.push_back(r.action);
    return actions;
  }

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace app_testing

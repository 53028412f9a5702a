// LevelFlowTest: a care level played in the desktop player from its script, once per screen size
// (the visible area of the design size, of a 4:3 tablet and of a tall phone, drawn at half their
// pixels, which shows the same), in a scratch folder kept only when the run failed; and the check
// of the photograph a script kept in the album.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/base/color.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "tests/game/player_run.h"
#include "tests/game/player_shots.h"
#include "tests/harness/image_file.h"
#include "tests/harness/temp_folder.h"

namespace game_testing {

struct ScreenSize {
  const char* name;
  int width;
  int height;
};
inline void PrintTo(const ScreenSize& size, std::ostream* out) {
  *out << size.name << " " << size.width << "x" << size.height;
}
/// The three sizes every level's script is played at.
inline auto screenSizes() {
  return ::testing::Values(ScreenSize{"design", 682, 384}, ScreenSize{"tablet", 512, 384},
                           ScreenSize{"phone", 1218, 562});
}
inline std::string screenSizeName(const ::testing::TestParamInfo<ScreenSize>& param) {
  return param.param.name;
}

class LevelFlowTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  /// `folder` names the scratch folder (one per level) in the process's temporary folder.
  explicit LevelFlowTest(std::string folder) : folder_(std::move(folder)) {}

  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder(folder_ + "_" + GetParam().name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // A failed run keeps its screenshots, log and store for a look.
  void TearDown() override {
    if (HasFailure()) {
      std::printf("%s: screenshots kept in %s\n", folder_.c_str(), dir_.c_str());
    } else {
      std::filesystem::remove_all(dir_);
    }
  }

  /// Runs a script of tests/data/scripts/ at the size of the case, starting at `scene` with Bruce;
  /// no error may be logged.
  void play(PlayerRun& run, const char* scene, const char* script) {
    run.options.width = GetParam().width;
    run.options.height = GetParam().height;
    run.options.startScene = scene;
    run.options.startDog = "Bruce";
    ASSERT_EQ(run.run(std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/" + script), 0);
    for (const std::string& line : run.errors())
      ADD_FAILURE() << "logged an error: " << line;
  }

  /// The album of the run holds one photograph: the 4:3 middle of the screen at its pixel size,
  /// `frame` at its left edge and `scene` at the point (x, y) of a 1024 x 768 photograph.
  static void expectOneFramedPhoto(const PlayerRun& run, engine::Color4B frame, int x, int y,
                                   engine::Color4B scene) {
    const std::filesystem::path album = run.dataDir() / "Album";
    ASSERT_TRUE(std::filesystem::is_directory(album));
    int pictures = 0;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(album)) {
      ++pictures;
      engine::RefPtr<engine::Image> photo = engine::Image::create();
      ASSERT_TRUE(engine::testing::readImageFile(photo.get(), entry.path().string()))
          << entry.path();
      const int width = photo->getWidth();
      const int height = photo->getHeight();
      EXPECT_NEAR(width * 3, height * 4, 4) << width << " x " << height;
      auto at = [&](int px, int py) {
        return photo->getPixel(px * width / 1024, py * height / 768);
      };
      EXPECT_TRUE(near(at(20, 384), frame, 40)) << "the frame: " << describe(at(20, 384));
      EXPECT_TRUE(near(at(x, y), scene, 40)) << "the scene: " << describe(at(x, y));
    }
    EXPECT_EQ(pictures, 1);
  }

  std::string folder_;
  std::filesystem::path dir_;
};

}  // namespace game_testing

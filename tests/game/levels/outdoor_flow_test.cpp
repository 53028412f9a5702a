// The outdoor level in the desktop player, headless and in-process, played by touch from its
// script (tests/data/scripts/outdoor_play.txt) with the visible area of the design size, of a 4:3
// tablet and of a tall phone (drawn at half their pixels, which shows the same): every scene
// visited (the script probes each one's sky), every animal and toy poked, the ball thrown, a
// photograph kept in the album as a real picture with its frame round the beach, the hub reached
// by the menu with the stored progress unchanged, and a log without errors.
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

namespace {

namespace fs = std::filesystem;
using engine::Color4B;
using game_testing::describe;
using game_testing::near;
using game_testing::PlayerRun;

// The frame the script chooses (the second) and the beach's sky.
const Color4B kFrame{0x1E, 0x88, 0xE5, 255};
const Color4B kBeach{0xF6, 0xB2, 0x6B, 255};

struct Size {
  const char* name;
  int width;
  int height;
};
void PrintTo(const Size& size, std::ostream* out) {
  *out << size.name << " " << size.width << "x" << size.height;
}

class OutdoorFlow : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder(std::string("outdoor_flow_") + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // A failed run keeps its screenshots, log and store for a look.
  void TearDown() override {
    if (HasFailure()) {
      std::printf("outdoor flow: screenshots kept in %s\n", dir_.c_str());
    } else {
      fs::remove_all(dir_);
    }
  }

  fs::path dir_;
};

TEST_P(OutdoorFlow, EveryScenePokedAPhotoKeptAndBackToTheHub) {
  PlayerRun run(dir_, "outdoor");
  run.options.width = GetParam().width;
  run.options.height = GetParam().height;
  run.options.startScene = "Outdoor";
  run.options.startDog = "Bruce";
  run.options.storeValues = {{"Bruce", "1,1,1,1,1,1,1,1,1"}};
  ASSERT_EQ(run.run(std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/outdoor_play.txt"), 0);
  for (const std::string& line : run.errors())
    ADD_FAILURE() << "logged an error: " << line;

  // The album holds the photograph: the 4:3 middle of the screen at its pixel size, the blue
  // frame at its left edge, the beach's sky inside it.
  const fs::path album = run.dataDir() / "Album";
  ASSERT_TRUE(fs::is_directory(album));
  int pictures = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(album)) {
    ++pictures;
    engine::RefPtr<engine::Image> photo = engine::Image::create();
    ASSERT_TRUE(engine::testing::readImageFile(photo.get(), entry.path().string())) << entry.path();
    const int width = photo->getWidth();
    const int height = photo->getHeight();
    EXPECT_NEAR(width * 3, height * 4, 4) << width << " x " << height;
    // Points of a 1024 x 768 photograph, at the picture's size.
    auto at = [&](int x, int y) { return photo->getPixel(x * width / 1024, y * height / 768); };
    EXPECT_TRUE(near(at(20, 384), kFrame, 40)) << "the frame: " << describe(at(20, 384));
    EXPECT_TRUE(near(at(600, 384), kBeach, 40)) << "the scene: " << describe(at(600, 384));
  }
  EXPECT_EQ(pictures, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OutdoorFlow,
                         ::testing::Values(Size{"design", 682, 384}, Size{"tablet", 512, 384},
                                           Size{"phone", 1218, 562}),
                         [](const ::testing::TestParamInfo<Size>& param) {
                           return param.param.name;
                         });

}  // namespace

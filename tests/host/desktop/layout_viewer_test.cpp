// The layout viewer in-process, headless: a layout of either version from --assets, its
// animation played for --frames frames, the last frame written to --screenshot; bad files
// and animations.
#include "host/desktop/layout_viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/ref_ptr.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "tests/harness/image_file.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A 400 x 300 layout centred on the design area (1363 x 768), with a red 100 x 100 layer whose
// lower-left corner the timeline moves from (0, 0) to (300, 200) over the range "move".
constexpr const char* kVersion2 = R"({"Content": {"Content": {
  "ObjectData": {"Name": "root", "ctype": "GameNodeObjectData", "Size": {"X": 400, "Y": 300},
    "Children": [{"ctype": "PanelObjectData", "Name": "layer_red", "ActionTag": 5,
      "Size": {"X": 100, "Y": 100}, "ComboBoxIndex": 1,
      "SingleColor": {"R": 255, "G": 0, "B": 0}}]},
  "Animation": {"Duration": 60, "Timelines": [{"ActionTag": 5, "Property": "Position", "Frames": [
    {"FrameIndex": 0, "X": 0, "Y": 0}, {"FrameIndex": 60, "X": 300, "Y": 200}]}]},
  "AnimationList": [{"Name": "move", "StartIndex": 0, "EndIndex": 60}]}}})";

// The same square in a version-1 file: panels are placed from the parent's anchor (the middle).
constexpr const char* kVersion1 = R"({"widgetTree": {"classname": "Panel",
  "options": {"width": 400, "height": 300}, "children": [
    {"classname": "ImageView", "options": {"name": "img_green", "fileNameData":
      {"path": "viewer/green.png"}, "x": -150, "y": -100}, "children": []}]},
  "animation": {"actionlist": [{"name": "slide", "unittime": 0.1, "actionnodelist": [
    {"name": "img_green", "ActionTag": 1, "actionframelist": [{"frameid": 0, "positionx": -150,
     "positiony": -100}, {"frameid": 10, "positionx": 150, "positiony": 100}]}]}]}})";

class LayoutViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = whelpwise_testing::processTempFolder(std::string("layout_viewer_") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "viewer");
    std::ofstream(dir_ / "viewer" / "v2.json") << kVersion2;
    std::ofstream(dir_ / "viewer" / "v1.json") << kVersion1;
    writeGreenPicture();
    options_.headless = true;
    options_.assetsDir = dir_.string();
    options_.screenshotPath = (dir_ / "shot.png").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void writeGreenPicture() {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    std::vector<uint8_t> pixels(100 * 100 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i + 1] = 255;
      pixels[i + 3] = 255;
    }
    image->initWithRawData(pixels.data(), pixels.size(), 100, 100, engine::PixelFormat::RGBA8888,
                           false);
    image->saveToFile((dir_ / "viewer" / "green.png").string());
  }

  /// The screenshot's pixel at design point (x, y), y up (the frame is the design size).
  engine::Color4B shotPixel(int x, int y) {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    EXPECT_TRUE(engine::testing::readImageFile(image.get(), options_.screenshotPath));
    EXPECT_EQ(image->getWidth(), 1363);
    return image->getPixel(x, image->getHeight() - 1 - y);
  }

  fs::path dir_;
  PlayerOptions options_;
};

TEST_F(LayoutViewerTest, AVersion2LayoutIsShownCentredWithItsAnimationPlayed) {
  // The layout's lower-left corner is at (481.5, 234).
  options_.layoutPath = "viewer/v2.json";
  options_.animationName = "move";
  options_.frames = 1;
  ASSERT_EQ(runLayoutViewer(options_), 0);
  EXPECT_EQ(shotPixel(531, 284).r, 255);  // the square at its first key
  EXPECT_NE(shotPixel(831, 484).r, 255);

  options_.frames = 60;
  ASSERT_EQ(runLayoutViewer(options_), 0);
  EXPECT_NE(shotPixel(531, 284).r, 255);
  EXPECT_EQ(shotPixel(831, 484).r, 255);  // moved by (300, 200)
}

TEST_F(LayoutViewerTest, AVersion1LayoutPlaysItsAnimation) {
  options_.layoutPath = "viewer/v1.json";
  options_.animationName = "slide";
  options_.frames = 61;
  ASSERT_EQ(runLayoutViewer(options_), 0);
  EXPECT_EQ(shotPixel(831, 484).g, 255);
  EXPECT_NE(shotPixel(531, 284).g, 255);
}

TEST_F(LayoutViewerTest, ALayoutOutsideTheAssetFoldersIsShownByItsPath) {
  // The file the viewer is asked to open is opened, wherever it is.
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "mine.json") << kVersion2;
  options_.assetsDir = (dir_ / "viewer").string();
  options_.layoutPath = (elsewhere / "mine.json").string();
  options_.frames = 1;
  ASSERT_EQ(runLayoutViewer(options_), 0);
  EXPECT_EQ(shotPixel(531, 284).r, 255);
}

TEST_F(LayoutViewerTest, FailuresGiveTheirExitCodes) {
  // A file that is not there is a bad option, like a missing script; one that cannot be read
  // as a layout is a failure of the run.
  options_.layoutPath = "viewer/missing.json";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runLayoutViewer(options_), kPlayerUsageExitCode);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("viewer/missing.json: no such file"),
            std::string::npos);
  std::ofstream(dir_ / "viewer" / "broken.json") << "{\"widgetTree\": ";
  options_.layoutPath = "viewer/broken.json";
  EXPECT_EQ(runLayoutViewer(options_), 1);
  // An unknown animation is said, and the layout still shown.
  options_.layoutPath = "viewer/v2.json";
  options_.animationName = "nothing";
  EXPECT_EQ(runLayoutViewer(options_), 0);
  EXPECT_TRUE(fs::exists(options_.screenshotPath));
  options_.assetsDir = (dir_ / "no_such_folder").string();
  EXPECT_EQ(runLayoutViewer(options_), kPlayerUsageExitCode);
}

TEST(LayoutViewerOptions, ScreenshotGoesWithLayout) {
  PlayerOptions options;
  std::string error;
  EXPECT_EQ(parsePlayerOptions({"--layout", "a.json", "--screenshot", "out.png", "--frames", "5"},
                               &options, &error),
            PlayerParse::Run);
  EXPECT_EQ(options.screenshotPath, "out.png");
  EXPECT_EQ(parsePlayerOptions({"--screenshot", "out.png"}, &options, &error), PlayerParse::Error);
  EXPECT_NE(error.find("--layout"), std::string::npos);
}

}  // namespace

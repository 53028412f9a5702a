// The player running the game's own application headless: a script waits past the splash and
// the first scene after it is on screen; the built-in tour shows each of its scenes at three
// window sizes; a script's checks hold in the hub, or fail each with its line, a screenshot
// and exit code 3; the hub's scene tree names the dogs with their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "framework/layout/zr_json.h"
#include "host/desktop/player.h"
#include "tests/harness/captured_log.h"
#include "tests/harness/image_file.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The first node of the tree named `name` (depth first), or null.
const ZRJson* findNamed(const ZRJson* node, const std::string& name) {
  if (node == nullptr) return nullptr;
  if (node->getString("name", "") == name) return node;
  if (const ZRJson* children = node->get("children")) {
    for (const ZRJson& child : children->children())
      if (const ZRJson* found = findNamed(&child, name)) return found;
  }
  return nullptr;
}

/// A box of the scene tree (design points).
struct Box {
  float x = 0, y = 0, width = 0, height = 0;
  float midX() const { return x + width / 2; }
  float midY() const { return y + height / 2; }
};

Box boxOf(const ZRJson* node) {
  const ZRJson* box = node != nullptr ? node->get("box") : nullptr;
  if (box == nullptr) return {};
  return {box->getFloat("x", 0), box->getFloat("y", 0), box->getFloat("width", 0),
          box->getFloat("height", 0)};
}

bool near(engine::Color4B a, engine::Color4B b, int tolerance = 24) {
  auto close = [tolerance](int p, int q) { return std::abs(p - q) <= tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

class PlayerGameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder(
        std::string("player_game_run_") +
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    options_.headless = true;
    options_.dataDir = (dir_ / "data").string();
    options_.screenshotDir = (dir_ / "shots").string();
    options_.width = 480;
    options_.height = 270;
    options_.seed = 1;
    options_.language = engine::LanguageType::English;
  }
  // A failed run keeps its screenshots for a look.
  void TearDown() override {
    if (HasFailure()) {
      std::printf("player game run: files kept in %s\n", dir_.c_str());
    } else {
      fs::remove_all(dir_);
    }
  }

  std::string writeScript(const std::string& text) {
    fs::path path = dir_ / "script.txt";
    std::ofstream(path) << text;
    return path.string();
  }

  /// Runs the player with the log's lines kept; the exit code.
  int run() {
    log_.reset();  // the earlier run's sink goes first, so that the new one stays installed
    log_ = std::make_unique<whelpwise_testing::CapturedLog>();
    return runPlayer(options_);
  }

  bool logged(const std::string& text) const { return log_ && log_->contains(text); }

  engine::RefPtr<engine::Image> shot(const fs::path& path) const {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    EXPECT_TRUE(engine::testing::readImageFile(image.get(), path.string())) << path;
    return image;
  }

  fs::path dir_;
  PlayerOptions options_;
  // the last run's log (the sink stays until the next run or the end of the test)
  std::unique_ptr<whelpwise_testing::CapturedLog> log_;
};

TEST_F(PlayerGameRun, AScriptReachesTheFirstSceneAfterTheSplash) {
  options_.scriptPath = writeScript("wait 0.5\nscreenshot splash\nwait 4\nscreenshot first\n");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(logged("splash finished (action 14)"))
      << "the first scene replaces the splash within 4.5 s";

  engine::RefPtr<engine::Image> splash = shot(dir_ / "shots/splash.png");
  engine::RefPtr<engine::Image> first = shot(dir_ / "shots/first.png");
  EXPECT_EQ(first->getWidth(), 480);
  EXPECT_EQ(first->getHeight(), 270);
  // The splash shows nothing; the scene after it does.
  int differing = 0;
  for (int y = 0; y < 270; y += 10) {
    for (int x = 0; x < 480; x += 10)
      differing += splash->getPixel(x, y) == first->getPixel(x, y) ? 0 : 1;
  }
  EXPECT_GT(differing, 100);
  EXPECT_TRUE(fs::exists(dir_ / "data" / "UserData.sqlite"));
}

/// A window size the tour plays at. The layout follows the shape of the window only, so the
/// shapes of the sizes the tour is made for (1363 x 768, 1024 x 768 and a tall phone's
/// 2436 x 1125) are tested at half or a third of their pixels, which draw much faster.
struct TourSize {
  int width;
  int height;
};

void PrintTo(const TourSize& size, std::ostream* out) {
  *out << size.width << "x" << size.height;
}

class TourAtASize : public PlayerGameRun, public ::testing::WithParamInterface<TourSize> {};

TEST_P(TourAtASize, EachScreenshotShowsItsScene) {
  const TourSize size = GetParam();
  const engine::Color4B sky{0x16, 0x24, 0x4F, 255};
  const engine::Color4B card{0xFF, 0xF3, 0xD6, 255};
  options_.width = size.width;
  options_.height = size.height;
  options_.screenshotDir.clear();  // the tour's pictures go to the data folder
  options_.dumpTreePath = (dir_ / "shop.json").string();
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(run(), 0);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("tour done: 5 screenshots"), std::string::npos) << out;

  std::unique_ptr<ZRJson> tree = ZRJson::parse(readFile(options_.dumpTreePath), "shop.json");
  ASSERT_NE(tree, nullptr);
  const ZRJson* area = tree->get("visibleArea");
  const Box visible{area->getFloat("x", 0), area->getFloat("y", 0), area->getFloat("width", 0),
                    area->getFloat("height", 0)};
  const fs::path shots = dir_ / "data" / "screenshots";
  // A design point of the screenshots: the visible area fills the frame.
  const float scale = static_cast<float>(size.width) / visible.width;
  auto pixel = [&](const engine::Image* image, float x, float y) {
    int px = static_cast<int>((x - visible.x) * scale);
    int py = image->getHeight() - 1 - static_cast<int>((y - visible.y) * scale);
    return image->getPixel(std::clamp(px, 0, image->getWidth() - 1),
                           std::clamp(py, 0, image->getHeight() - 1));
  };
  engine::RefPtr<engine::Image> welcome = shot(shots / "tour-1-welcome.png");
  engine::RefPtr<engine::Image> hub = shot(shots / "tour-2-hub.png");
  engine::RefPtr<engine::Image> choice = shot(shots / "tour-3-level-choice.png");
  engine::RefPtr<engine::Image> again = shot(shots / "tour-4-hub-again.png");
  engine::RefPtr<engine::Image> shop = shot(shots / "tour-5-shop.png");
  ASSERT_EQ(shop->getWidth(), size.width);
  // The welcome scene's night sky at the top left of what is visible.
  EXPECT_TRUE(near(pixel(welcome.get(), visible.x + 30, visible.y + visible.height - 120), sky));
  // The card of the level choice over the room, gone again after the close button.
  EXPECT_FALSE(near(pixel(hub.get(), 280, 368), card));
  EXPECT_TRUE(near(pixel(choice.get(), 280, 368), card));
  EXPECT_FALSE(near(pixel(again.get(), 280, 368), card));
  // The first dog in the room, and the shop's strip out on screen with its first decoration
  // where the hub was before.
  const Box bruce = boxOf(findNamed(tree->get("root"), "Bruce"));
  EXPECT_GT(bruce.width, 0.0f);
  EXPECT_EQ(pixel(hub.get(), bruce.midX(), bruce.midY()),
            pixel(again.get(), bruce.midX(), bruce.midY()));
  const Box bone = boxOf(findNamed(tree->get("root"), "layer_ornamental_0"));
  EXPECT_GE(bone.x, visible.x) << "the first decoration is on screen";
  EXPECT_LE(bone.x + bone.width, visible.x + visible.width);
  EXPECT_NE(pixel(shop.get(), bone.midX(), bone.midY()),
            pixel(again.get(), bone.midX(), bone.midY()));
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, TourAtASize,
                         ::testing::Values(TourSize{682, 384}, TourSize{512, 384},
                                           TourSize{812, 375}),
                         [](const ::testing::TestParamInfo<TourSize>& param) {
                           return std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height);
                         });

// The hub reached with --scene, with a medal count set before the launch.
constexpr const char* kHubStart = "wait-for scene Mainscene 15\nwait-for idle\n";

TEST_F(PlayerGameRun, EveryKindOfCheckHoldsInTheHub) {
  options_.startScene = "13";
  options_.storeValues = {{"medalCount", "5"}};
  options_.scriptPath = writeScript(std::string(kHubStart) + R"(expect scene Mainscene
expect scene 13
expect @Bruce visible
expect @img_ornament_bone hidden
expect @no_such_node gone
expect @Bruce near 246 500 2
expect pixel @img_room+-210,40 #f6e2b4 8
expect store medalCount 5
expect log "release unused resources"
expect no-log "no scene is registered"
tap @Bruce
wait-for @level1 visible
wait-for @level1 still
wait-for idle
expect @level1 near 421.5 524 1
tap @close
wait-for @close gone 3
)");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(logged("leaving P010")) << "the welcome scene was never built";
  EXPECT_TRUE(fs::is_empty(dir_ / "shots")) << "no failure screenshots";
}

TEST_F(PlayerGameRun, EveryKindOfCheckCanFailNamingItsLineWithAScreenshot) {
  options_.startScene = "Mainscene";
  const char* checks[] = {
      "expect scene P010",
      "expect @Bruce hidden",
      "expect @img_ornament_bone visible",
      "expect @Bruce gone",
      "expect @Bruse visible",
      "expect @Bruce near 600 100",
      "expect pixel @img_room+-210,40 #000000",
      "expect store medalCount 5",
      "expect log \"no scene is registered\"",
      "expect no-log \"release unused resources\"",
  };
  std::string script = kHubStart;
  for (const char* check : checks)
    script += std::string(check) + "\n";
  script += "wait-for @level1 0.5\nscreenshot never\n";
  options_.scriptPath = writeScript(script);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(), kPlayerScriptFailedExitCode);
  const std::string err = ::testing::internal::GetCapturedStderr();
  for (size_t i = 0; i < std::size(checks); ++i) {
    const int line = static_cast<int>(i) + 3;
    EXPECT_NE(
        err.find("script.txt: line " + std::to_string(line) + ": " + checks[i] + ": expected "),
        std::string::npos)
        << checks[i] << "\n"
        << err;
    EXPECT_TRUE(fs::exists(dir_ / "shots" / ("failed-line-" + std::to_string(line) + ".png")))
        << checks[i];
  }
  EXPECT_NE(err.find("expect @Bruse visible: expected @Bruse visible; found no node answers to "
                     "@Bruse in scene 'Mainscene' (closest names: Bruce"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("line 13: wait-for @level1 0.5: gave up after 0.5 s waiting for @level1 "
                     "visible; found no node answers to @level1"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("11 checks failed; the script stopped early"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir_ / "shots" / "never.png")) << "a timeout ends the script";
}

TEST_F(PlayerGameRun, TheHubsSceneTreeNamesTheDogsWithTheirBoxes) {
  options_.startScene = "Mainscene";
  options_.scriptPath = writeScript(kHubStart);
  options_.dumpTreePath = (dir_ / "hub.json").string();
  ASSERT_EQ(run(), 0);
  const std::string text = readFile(options_.dumpTreePath);
  std::unique_ptr<ZRJson> tree = ZRJson::parse(text, "hub.json");
  ASSERT_NE(tree, nullptr) << text;
  EXPECT_STREQ(tree->getString("scene", ""), "Mainscene");
  std::vector<std::pair<float, float>> centres;
  for (const char* dog : {"Bruce", "Buck", "Cara", "Kuby", "Molly", "Yomi"}) {
    const ZRJson* node = findNamed(tree->get("root"), dog);
    ASSERT_NE(node, nullptr) << dog;
    EXPECT_STREQ(node->getString("type", ""), "ZRSkeletonAnimation");
    ASSERT_NE(node->get("layoutNames"), nullptr);
    EXPECT_EQ(node->get("layoutNames")->at(0)->text(), dog) << "registered under her name";
    EXPECT_TRUE(node->getBool("shown", false)) << dog;
    const Box box = boxOf(node);
    EXPECT_GT(box.width, 50.0f) << dog;
    EXPECT_GT(box.height, 50.0f) << dog;
    EXPECT_GE(box.x, 0.0f) << dog;
    EXPECT_LE(box.x + box.width, 1363.0f) << dog;
    centres.emplace_back(box.midX(), box.midY());
  }
  std::sort(centres.begin(), centres.end());
  EXPECT_EQ(std::unique(centres.begin(), centres.end()), centres.end()) << "each in her place";
}

}  // namespace

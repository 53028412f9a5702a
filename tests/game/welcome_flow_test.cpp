// The game in the desktop player, headless and in-process, running the welcome flow script
// (tests/data/scripts/welcome_to_loading.txt): the splash, the logo's sequence, the toolbar,
// the information dialog and its mail, the start press and the loading scene. The log, the
// outbox and the screenshots show each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "host/desktop/player.h"
#include "tests/game/player_shots.h"
#include "tests/harness/captured_log.h"
#include "tests/harness/image_file.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game_testing::describe;
using game_testing::near;
using game_testing::pixelAt;

constexpr int kWidth = 682;
constexpr int kHeight = 384;

TEST(WelcomeFlow, TheScriptGoesFromTheSplashThroughTheWelcomeSceneToTheLoadingScene) {
  if (!engine::HeadlessGLView::isAvailable())
    GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
  const fs::path dir = whelpwise_testing::processTempFolder("welcome_flow");
  fs::remove_all(dir);
  fs::create_directories(dir);

  auto log = std::make_unique<whelpwise_testing::CapturedLog>();
  PlayerOptions options;
  options.headless = true;
  options.scriptPath = std::string(WHELPWISE_TEST_DATA_DIR) + "scripts/welcome_to_loading.txt";
  options.dataDir = (dir / "data").string();
  options.screenshotDir = (dir / "shots").string();
  options.width = kWidth;
  options.height = kHeight;
  options.seed = 1;
  options.language = engine::LanguageType::English;
  int code = runPlayer(options);
  ASSERT_EQ(code, 0);
  auto logged = [&log](const std::string& text) { return log->contains(text); };
  EXPECT_TRUE(logged("splash finished (action 14)"));
  EXPECT_TRUE(logged("LOADING: release unused resources"));
  EXPECT_FALSE(logged("Welecome:")) << "the welcome scene builds without a fault";
  EXPECT_FALSE(logged("InfoDialog:"));

  // The information dialog's mail, with the address and the subject in their own fields.
  std::ifstream outbox(dir / "data" / "outbox.log");
  std::stringstream mail;
  mail << outbox.rdbuf();
  EXPECT_NE(mail.str().find("mail: feedback@example.com|Feedback about Whelpwise!(Android) V"),
            std::string::npos)
      << mail.str();

  auto shot = [&](const char* name) {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    const std::string path = (dir / "shots" / (std::string(name) + ".png")).string();
    EXPECT_TRUE(engine::testing::readImageFile(image.get(), path)) << name;
    return image;
  };
  engine::RefPtr<engine::Image> frozen = shot("1_welcome_logo_frozen");
  engine::RefPtr<engine::Image> toolbar = shot("2_welcome_toolbar");
  engine::RefPtr<engine::Image> dialog = shot("3_info_dialog");
  engine::RefPtr<engine::Image> again = shot("4_welcome_again");
  engine::RefPtr<engine::Image> loading = shot("6_loading");
  engine::RefPtr<engine::Image> after = shot("7_after_loading");
  ASSERT_EQ(frozen->getWidth(), kWidth);

  const engine::Color4B sky{0x16, 0x24, 0x4F, 255};
  const engine::Color4B infoButton{0xF5, 0xAA, 0x3C, 255};
  // The night sky behind everything; the toolbar's information button only after the entrance.
  EXPECT_TRUE(near(pixelAt(frozen.get(), 30, 700), sky))
      << describe(pixelAt(frozen.get(), 30, 700));
  EXPECT_TRUE(near(pixelAt(frozen.get(), 50, 50), sky)) << describe(pixelAt(frozen.get(), 50, 50));
  EXPECT_TRUE(near(pixelAt(toolbar.get(), 50, 36), infoButton))
      << describe(pixelAt(toolbar.get(), 50, 36));
  // The logo's title has grown in (the frozen first frame shows it tiny).
  const engine::Color4B title{0xF5, 0xAA, 0x3C, 255};
  EXPECT_FALSE(near(pixelAt(frozen.get(), 980, 424), title));
  EXPECT_TRUE(near(pixelAt(toolbar.get(), 980, 424), title))
      << describe(pixelAt(toolbar.get(), 980, 424));
  // The dialog's card over the darkened scene, gone again after the back key.
  const engine::Color4B card{0xFF, 0xF3, 0xD6, 255};
  EXPECT_TRUE(near(pixelAt(dialog.get(), 380, 520), card))
      << describe(pixelAt(dialog.get(), 380, 520));
  EXPECT_FALSE(near(pixelAt(again.get(), 380, 520), card));
  EXPECT_TRUE(near(pixelAt(again.get(), 50, 36), infoButton));
  // The loading scene's white page, then the scene the hub's number shows.
  EXPECT_TRUE(near(pixelAt(loading.get(), 120, 120), {255, 255, 255, 255}))
      << describe(pixelAt(loading.get(), 120, 120));
  EXPECT_FALSE(near(pixelAt(after.get(), 120, 120), {255, 255, 255, 255}));
  EXPECT_FALSE(near(pixelAt(after.get(), 120, 120), sky));
  fs::remove_all(dir);
}

}  // namespace

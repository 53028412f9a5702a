// The journey in a real window: the player (the real executable) opens an SDL window on a
// virtual X display (Xvfb), the scripts' first finger goes in as mouse events through SDL's
// event queue, and every day's screenshots match the same day played headless within a small
// tolerance. Skipped where there is no Xvfb (tools/install-deps installs it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "tests/game/journey.h"
#include "tests/harness/child_process.h"
#include "tests/harness/image_file.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game_testing::JourneyDay;
using whelpwise_testing::ChildProcess;

/// A channel differing by more than this counts the pixel as different.
constexpr int kChannelTolerance = 40;
/// The share of a screenshot's pixels that may differ: what runs in real time (an idling dog,
/// drifting clouds, a sparkle) may stand a little elsewhere than on the virtual clock.
constexpr double kDifferentShare = 0.04;

std::optional<std::string> findXvfb() {
  for (const char* path : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (access(path, X_OK) == 0) return std::string(path);
  return std::nullopt;
}

/// A virtual X display of its own: a number no other server holds, up once its socket is there.
class VirtualDisplay {
 public:
  bool start(const std::string& xvfb, const fs::path& log) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      const int number = 200 + (getpid() + attempt * 37) % 700;
      const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      if (!server_.start(
              xvfb,
              {":" + std::to_string(number), "-nolisten", "tcp", "-screen", "0", "1600x900x24"},
              log.string()))
        return false;
      for (int wait = 0; wait < 100; ++wait) {
        if (fs::exists(socket)) {
          name_ = ":" + std::to_string(number);
          return true;
        }
        if (server_.waitFor(0.1)) break;  // it ended: the number was taken after all
      }
      server_.kill();
    }
    return false;
  }
  const std::string& name() const { return name_; }

 private:
  ChildProcess server_;
  std::string name_;
};

class JourneyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = findXvfb();
    if (!xvfb_) GTEST_SKIP() << "no Xvfb here (tools/install-deps installs the xvfb package)";
    if (!engine::HeadlessGLView::isAvailable())
      GTEST_SKIP() << engine::HeadlessGLView::unavailableReason();
    dir_ = whelpwise_testing::processTempFolder("journey_window");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (HasFailure())
      std::printf("journey window: runs kept in %s\n", dir_.c_str());
    else if (!dir_.empty())
      fs::remove_all(dir_);
  }

  /// Plays the day in `mode` ("headless" or "window") on that mode's data folder; the exit code.
  /// At the design size a design point is a pixel: the mouse's whole-pixel positions lose
  /// nothing of the scripts' small moves (the shaver's rubbing).
  int play(const JourneyDay& day, const std::string& mode, const std::string& display) {
    // One frame after the script: a window otherwise stays open until it is closed. The window
    // steps game time as headless does, so that a busy machine changes nothing but the pace.
    std::vector<std::string> args = {"--size",           "1363x768",
                                     "--seed",           "1",
                                     "--language",       "en",
                                     "--frames",         "1",
                                     "--data-dir",       (dir_ / mode / "data").string(),
                                     "--screenshot-dir", (dir_ / mode / day.name).string(),
                                     "--script",         day.script};
    std::vector<std::string> environment = {"SDL_AUDIODRIVER=dummy"};
    if (mode == "headless") {
      args.insert(args.begin(), "--headless");
    } else {
      args.insert(args.begin(), "--fixed-step");
      environment.push_back("DISPLAY=" + display);
    }
    ChildProcess player;
    const fs::path log = dir_ / mode / (day.name + ".log");
    fs::create_directories(log.parent_path());
    if (!player.start(WHELPWISE_PLAYER_PATH, args, log.string(), environment)) return -1;
    // A day plays in real time in the window: minutes, not seconds.
    return player.waitFor(900.0).value_or(-2);
  }

  std::optional<std::string> xvfb_;
  fs::path dir_;
};

/// The share of pixels of two pictures of one size that differ by more than the tolerance.
double differentShare(const engine::Image* a, const engine::Image* b) {
  long different = 0;
  for (int y = 0; y < a->getHeight(); ++y) {
    for (int x = 0; x < a->getWidth(); ++x) {
      const engine::Color4B p = a->getPixel(x, y);
      const engine::Color4B q = b->getPixel(x, y);
      const int most = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      different += most > kChannelTolerance ? 1 : 0;
    }
  }
  return static_cast<double>(different) / (static_cast<double>(a->getWidth()) * a->getHeight());
}

TEST_F(JourneyWindow, EveryDayInAWindowLooksAsItDoesHeadless) {
  VirtualDisplay display;
  ASSERT_TRUE(display.start(*xvfb_, dir_ / "xvfb.log")) << "no virtual display could be started";
  const game_testing::Journey journey = game_testing::plannedJourney();
  ASSERT_FALSE(journey.days.empty());
  for (const JourneyDay& day : journey.days) {
    SCOPED_TRACE(day.name);
    ASSERT_EQ(play(day, "headless", ""), 0) << (dir_ / "headless" / (day.name + ".log"));
    ASSERT_EQ(play(day, "window", display.name()), 0) << (dir_ / "window" / (day.name + ".log"));
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "headless" / day.name)) {
      const fs::path name = entry.path().filename();
      engine::RefPtr<engine::Image> headless = engine::Image::create();
      engine::RefPtr<engine::Image> window = engine::Image::create();
      ASSERT_TRUE(engine::testing::readImageFile(headless.get(), entry.path().string()));
      ASSERT_TRUE(engine::testing::readImageFile(window.get(),
                                                 (dir_ / "window" / day.name / name).string()))
          << "the window run has no " << name;
      ASSERT_EQ(window->getWidth(), headless->getWidth()) << name;
      ASSERT_EQ(window->getHeight(), headless->getHeight()) << name;
      const double share = differentShare(headless.get(), window.get());
      std::printf("journey window: %s/%s: %.2f %% of the pixels differ\n", day.name.c_str(),
                  name.c_str(), share * 100.0);
      EXPECT_LT(share, kDifferentShare) << name;
      ++compared;
    }
    EXPECT_GT(compared, 0);
  }
}

}  // namespace

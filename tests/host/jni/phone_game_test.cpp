// The phone's lifecycle on a host's own GL surface, as a phone's view gives it: the game (the
// player tests' stand-in application) draws into the framebuffer the host has bound, on the
// real clock, takes touches and keys, pauses and resumes, and a new game after destroy reads
// the store the first one wrote; what a run handed to the game thread is delivered before it
// ends, and none of its pictures is left for the next one. A surface without a current context
// is refused.
#include "host/jni/phone_game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/base/background_work.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "tests/harness/captured_log.h"
#include "tests/harness/temp_folder.h"
#include "tests/host/desktop/stand_in_application.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

class PhoneGameOnAHostSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real clock's sound would open the machine's audio device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    folder_ = whelpwise_testing::processTempFolder("phone_game");
    std::filesystem::create_directories(folder_);
    settings_.dataFolder = folder_.string();
    settings_.locale = "en";
  }
  void TearDown() override {
    game().destroy();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  static PhoneGame& game() { return PhoneGame::shared(); }

  /// The host's surface: a context current on this thread with its framebuffer bound.
  void makeHostSurface() {
    surface_ = engine::HeadlessGLView::create("host surface", {kWidth, kHeight});
    ASSERT_NE(surface_, nullptr) << engine::HeadlessGLView::unavailableReason();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(game().drawFrame());
  }
  void touch(PhoneGame::TouchPhase phase, float x, float y) {
    const intptr_t id = 42;
    ASSERT_TRUE(game().touches(phase, 1, &id, &x, &y));
  }

  std::filesystem::path folder_;
  PhoneGame::Settings settings_;
  engine::RefPtr<engine::HeadlessGLView> surface_;
};

TEST_F(PhoneGameOnAHostSurface, TheGameDrawsIntoTheHostsFramebufferAndKeepsItsStore) {
  makeHostSurface();
  ASSERT_TRUE(game().create(settings_).has_value());
  ASSERT_TRUE(game().surfaceCreated(kWidth, kHeight));
  frames(3);
  // The host's framebuffer holds the frame: the sky fills its top row.
  engine::Color4B sky = surface_->readPixel(kWidth / 2, kHeight - 1);
  EXPECT_EQ(sky, (engine::Color4B{StandInApplication::kSkyRed, StandInApplication::kSkyGreen,
                                  StandInApplication::kSkyBlue, 255}));

  touch(PhoneGame::TouchPhase::Began, kWidth / 2.0f, kHeight / 2.0f);
  frames(1);
  touch(PhoneGame::TouchPhase::Ended, kWidth / 2.0f, kHeight / 2.0f);
  frames(1);
  EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey(StandInApplication::kTapCountKey, 0),
            1);
  EXPECT_TRUE(game().key(PhoneGame::kBackKeyCode, true));
  EXPECT_TRUE(game().key(PhoneGame::kBackKeyCode, false));
  EXPECT_FALSE(game().key(24, true)) << "the volume key is the host's";
  EXPECT_TRUE(game().pause());
  EXPECT_TRUE(game().resume());
  frames(1);
  ASSERT_TRUE(game().destroy());

  // A new game in the same process, from the same folder.
  ASSERT_TRUE(game().create(settings_).has_value());
  ASSERT_TRUE(game().surfaceCreated(kWidth, kHeight));
  frames(1);
  EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey(StandInApplication::kTapCountKey, 0),
            1);
  EXPECT_TRUE(game().destroy());
}

TEST_F(PhoneGameOnAHostSurface, ARunsLastLoadIsDeliveredBeforeItEndsAndNoPictureOutlivesIt) {
  const std::string picture = (folder_ / "loaded_at_the_end.png").string();
  {
    const std::vector<uint8_t> red(16 * 16 * 4, 200);
    engine::Image* image = engine::Image::create();
    ASSERT_TRUE(image->initWithRawData(red.data(), red.size(), 16, 16,
                                       engine::PixelFormat::RGBA8888, false));
    ASSERT_TRUE(image->saveToFile(picture));
  }
  makeHostSurface();
  ASSERT_TRUE(game().create(settings_).has_value());
  ASSERT_TRUE(game().surfaceCreated(kWidth, kHeight));
  frames(1);
  int delivered = 0;
  engine::TextureCache::shared().addImageAsync(picture,
                                               [&delivered](engine::Texture2D*) { ++delivered; });
  // The worker has read the picture and handed it to the game thread; no frame takes it.
  ASSERT_TRUE(engine::BackgroundWork::waitUntilIdle(std::chrono::seconds(10)));
  ASSERT_TRUE(game().destroy());
  EXPECT_EQ(delivered, 1) << "the load the run asked for is answered within the run";
  EXPECT_EQ(engine::TextureCache::shared().getTextureCount(), 0u)
      << "the pictures belong to the run's GL context, which goes with it";
  EXPECT_EQ(engine::TextureCache::shared().getPendingAsyncCount(), 0u);

  // The next run gets nothing of the last one's.
  ASSERT_TRUE(game().create(settings_).has_value());
  ASSERT_TRUE(game().surfaceCreated(kWidth, kHeight));
  frames(2);
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(game().destroy());
}

TEST_F(PhoneGameOnAHostSurface, ASurfaceWithoutAContextOnTheCallingThreadIsRefused) {
  whelpwise_testing::CapturedLog log;
  ASSERT_TRUE(game().create(settings_).has_value());
  bool taken = true;
  std::thread withoutContext([&taken] { taken = game().surfaceCreated(kWidth, kHeight); });
  withoutContext.join();
  EXPECT_FALSE(taken);
  EXPECT_TRUE(log.contains("surfaceCreated: no GL context is current on the calling thread"));
  EXPECT_FALSE(game().drawFrame()) << "the game still has no surface";
  EXPECT_TRUE(game().destroy()) << "a game without a surface ends from any thread";
}

}  // namespace

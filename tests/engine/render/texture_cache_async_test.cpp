// Background loads without GL, many at once from worker threads: every request
// is called back exactly once on the game thread (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "engine/base/background_work.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/render/picture_folder_test.h"
#include "tests/harness/thread_names.h"

namespace engine::testing {
namespace {

// Sends asynchronous loads through the shared texture cache, using small PNG files written into
// the fixture's folder, and counts the callbacks that come back. The callbacks change plain locals
// without a lock, so they must run on the thread that calls step(). The cache outlives a single
// test, so it is emptied both before and after each one.
class TextureCacheAsyncTest : public PictureFolderTest {
 protected:
  TextureCacheAsyncTest() : PictureFolderTest("whelpwise_async") {}
  void SetUp() override {
    PictureFolderTest::SetUp();
    TextureCache::shared().removeAllTextures();
  }
  void TearDown() override {
    // A test that ends early at a failed ASSERT may leave requests whose callbacks refer to locals
    // of its finished body, so requests are unbound before the cache is emptied.
    TextureCache::shared().unbindAllImageAsync();
    TextureCache::shared().removeAllTextures();
    PictureFolderTest::TearDown();
  }
  std::string writePng(int i) {
    // 16 x 16 pixels of 4 bytes make 1024 bytes, all set to i, so each file has different content.
    std::vector<uint8_t> px(16 * 16 * 4, static_cast<uint8_t>(i));
    RefPtr<Image> image = Image::create();
    image->initWithRawData(px.data(), px.size(), 16, 16, PixelFormat::RGBA8888, false);
    std::string path = dir_ + "p" + std::to_string(i) + ".png";
    image->saveToFile(path);
    return path;
  }
};

TEST_F(TextureCacheAsyncTest, EveryRequestIsCalledBackOnceOnTheGameThread) {
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i)
    files.push_back(writePng(i));
  files.push_back(dir_ + "missing.png");
  std::thread::id gameThread = std::this_thread::get_id();
  std::map<std::string, int> calls;
  int failures = 0;
  bool onGameThread = true;
  for (const auto& f : files) {
    // The second request may come while the first is still loading. Both need their own callback,
    // yet the 40 files must give 40 textures, not 80.
    for (int twice = 0; twice < 2; ++twice) {
      TextureCache::shared().addImageAsync(
          f,
          [&, f](Texture2D* t) {
            onGameThread = onGameThread && std::this_thread::get_id() == gameThread;
            if (t != nullptr) ++calls[f];
          },
          [&](const std::string&) { ++failures; });
    }
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The map's size counts files, not callbacks, so this loop can end while a file's second
  // callback is outstanding. The extra frames below let late or surplus callbacks arrive before
  // the exact counts are checked.
  while (calls.size() < 40 || failures < 2) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "background loads did not finish";
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stepFrames(3);
  EXPECT_TRUE(onGameThread);
  for (const auto& [file, n] : calls)
    EXPECT_EQ(n, 2) << file;
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(TextureCache::shared().getTextureCount(), 40u);
  // Without GL the textures keep their pixels for later.
  Texture2D* t = TextureCache::shared().getTextureForKey(files[0]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 16);
}

TEST_F(TextureCacheAsyncTest, OnceTheWorkersAreIdleTheNextFrameDeliversEveryPicture) {
  int loaded = 0;
  for (int i = 0; i < 24; ++i)
    TextureCache::shared().addImageAsync(writePng(i), [&](Texture2D* t) { loaded += t ? 1 : 0; });
  ASSERT_TRUE(BackgroundWork::waitUntilIdle(std::chrono::seconds(20)));
  EXPECT_EQ(BackgroundWork::inFlight(), 0);
  step();
  EXPECT_EQ(loaded, 24);
}

TEST_F(TextureCacheAsyncTest, StoppedWorkersLeaveNoThreadAndStartAgainWithTheNextLoad) {
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i)
    files.push_back(writePng(i));
  int loaded = 0;
  auto load = [&] {
    for (const auto& f : files)
      TextureCache::shared().addImageAsync(f, [&](Texture2D* t) { loaded += t ? 1 : 0; });
  };
  load();
  // Some loads are finished by their workers, the rest are dropped: none is left waiting.
  TextureCache::shared().stopWorkers();
  EXPECT_EQ(whelpwise_testing::threadsNamed("whelpwise-image"), 0);
  EXPECT_EQ(BackgroundWork::inFlight(), 0);
  step();
  EXPECT_EQ(TextureCache::shared().getPendingAsyncCount(), 0u);
  // How many loads finished before the stop depends on timing, so the second round is measured
  // from this count.
  const int loadedBeforeTheStop = loaded;

  // With the cache emptied, the second round cannot be answered from textures of the first and
  // needs the workers again.
  TextureCache::shared().removeAllTextures();
  load();
  ASSERT_TRUE(BackgroundWork::waitUntilIdle(std::chrono::seconds(20)));
  step();
  EXPECT_EQ(loaded, loadedBeforeTheStop + 20);
  EXPECT_GT(whelpwise_testing::threadsNamed("whelpwise-image"), 0);
}

}  // namespace
}  // namespace engine::testing

// The texture cache with GL: one texture per file, background loads called back
// on the game thread, failures, removal and the director's purge.
#include "engine/render/texture_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame_cache.h"
#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

// Exercises the shared texture cache with real GL textures: lookup by path, name or key,
// background loads, and removal. Background tests queue requests and then step frames through a
// helper with a time limit, because callbacks arrive only while frames are stepped. Removal tests
// depend on ownership: the cache, the sprites and the autorelease pool can each hold a texture,
// and purging spares those held outside the cache. The cache and the file search paths are shared
// state, so a test that adds a path resets it at its end.
class TextureCacheTest : public GLTest {
 protected:
  TextureCache& cache() { return TextureCache::shared(); }
  // Steps frames until `done` holds (the workers run in real time).
  template <class Done>
  bool stepUntil(Done done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the clock, so one that already holds costs no frame. A
    // timeout returns false and leaves it to the caller's ASSERT to stop the test.
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

TEST_F(TextureCacheTest, OneTexturePerFile) {
  std::string file = writeSolidPng("a.png", 4, 4, {255, 0, 0, 255});
  FileUtils::shared().addSearchPath(tempDir());
  Texture2D* byPath = cache().addImage(file);
  Texture2D* byName = cache().addImage("a.png");  // the same file through the search path
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(byPath, byName);
  EXPECT_EQ(cache().getTextureCount(), 1u);
  EXPECT_EQ(cache().getTextureForKey("a.png"), byPath);
  // The key is the full path, although the second request used the short name.
  EXPECT_EQ(cache().getKeyForTexture(byPath), file);
  FileUtils::shared().setSearchPaths({});
}

TEST_F(TextureCacheTest, BackgroundLoadsCallBackOnTheGameThread) {
  std::string a = writeSolidPng("a.png", 8, 8, {255, 0, 0, 255});
  std::string b = writeSolidPng("b.png", 8, 8, {0, 255, 0, 255});
  std::thread::id gameThread = std::this_thread::get_id();
  int calls = 0;
  bool allOnGameThread = true;
  Texture2D* first = nullptr;
  Texture2D* second = nullptr;
  auto record = [&](Texture2D** out) {
    // The out pointer is captured by value because it is a parameter that is gone once record
    // returns; the counters outlive the callbacks and are taken by reference.
    return [&, out](Texture2D* t) {
      ++calls;
      allOnGameThread = allOnGameThread && std::this_thread::get_id() == gameThread;
      *out = t;
    };
  };
  cache().addImageAsync(a, record(&first));
  cache().addImageAsync(a, record(&second));  // joins the same load
  Texture2D* third = nullptr;
  cache().addImageAsync(b, record(&third));
  EXPECT_EQ(calls, 0) << "never called back from inside the request";
  // Three requests for two files: the joined load still answers each of its callers.
  ASSERT_TRUE(stepUntil([&] { return calls == 3; }));
  EXPECT_TRUE(allOnGameThread);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(cache().getTextureCount(), 2u);
  EXPECT_EQ(first->getPixelsWide(), 8);
  // A nonzero GL name shows that the texture was created in GL, not just decoded.
  EXPECT_NE(first->getName(), 0u);
  EXPECT_EQ(cache().getPendingAsyncCount(), 0u);
  // A cached file is still called back later, on the game thread.
  Texture2D* again = nullptr;
  cache().addImageAsync(a, record(&again));
  EXPECT_EQ(again, nullptr);
  step();
  EXPECT_EQ(again, first);
}

TEST_F(TextureCacheTest, FailureCallbacks) {
  std::string corrupt = tempDir() + "bad.png";
  FileUtils::shared().writeStringToFile("\x89PNG\r\n\x1a\n broken", corrupt);
  struct Case {
    std::string file;
    const char* logged;
  };
  const Case cases[] = {{tempDir() + "missing.png", "missing.png: file not found"},
                        {corrupt, "bad.png: cannot be decoded"}};
  for (const Case& c : cases) {
    clearLog();
    int successes = 0;
    std::string failedPath;
    // A non-null marker that is never dereferenced. Only a callback that delivers null can change
    // it to null, so the wait below can tell a reported failure from no call at all.
    Texture2D* single = reinterpret_cast<Texture2D*>(1);
    cache().addImageAsync(
        c.file, [&](Texture2D*) { ++successes; }, [&](const std::string& p) { failedPath = p; });
    // Without a failure callback the single callback gets null. The request above has one, so its
    // success callback must stay silent.
    cache().addImageAsync(c.file, [&](Texture2D* t) { single = t; });
    ASSERT_TRUE(stepUntil([&] { return !failedPath.empty() && single == nullptr; })) << c.file;
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failedPath, c.file);
    EXPECT_TRUE(logContains(c.logged)) << c.file;
    EXPECT_EQ(cache().getTextureCount(), 0u);
  }
}

TEST_F(TextureCacheTest, UnboundCallbacksAreNotCalled) {
  std::string a = writeSolidPng("a.png", 8, 8, {255, 0, 0, 255});
  bool called = false;
  cache().addImageAsync(a, [&](Texture2D*) { called = true; });
  cache().unbindImageAsync(a);
  // Unbinding drops the callback but not the load: the texture still ends up in the cache.
  ASSERT_TRUE(stepUntil([&] { return cache().getTextureCount() == 1; }));
  // Gives a callback that was merely late the chance to show itself.
  stepFrames(2);
  EXPECT_FALSE(called);
}

TEST_F(TextureCacheTest, RemovalAndThePurgeHook) {
  std::string a = writeSolidPng("a.png", 4, 4, {255, 0, 0, 255});
  std::string b = writeSolidPng("b.png", 4, 4, {0, 255, 0, 255});
  RefPtr<Sprite> holder = Sprite::create(a);
  cache().addImage(b);
  EXPECT_EQ(cache().getTextureCount(), 2u);
  // Otherwise the pool's reference to b would count as a use, and the purge would keep both
  // textures.
  step();                         // new textures leave the autorelease pool
  director()->purgeCachedData();  // drops what only the cache holds
  EXPECT_EQ(cache().getTextureCount(), 1u);
  EXPECT_NE(cache().getTextureForKey(a), nullptr);
  EXPECT_EQ(cache().getTextureForKey(b), nullptr);
  // Removal drops the cache's own reference even while a sprite uses the texture; the purge above
  // left this one alone.
  cache().removeTexture(holder->getTexture());
  EXPECT_EQ(cache().getTextureCount(), 0u);
  EXPECT_NE(holder->getTexture(), nullptr) << "the sprite keeps its texture";
  cache().addImage(b);
  cache().removeTextureForKey(b);
  EXPECT_EQ(cache().getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, ImagesUnderAKeyReplaceTheOlderEntry) {
  RefPtr<Image> red = Image::create();
  RefPtr<Image> blue = Image::create();
  const uint8_t r[4] = {255, 0, 0, 255}, b[4] = {0, 0, 255, 255};
  red->initWithRawData(r, 4, 1, 1, PixelFormat::RGBA8888, true);
  blue->initWithRawData(b, 4, 1, 1, PixelFormat::RGBA8888, true);
  Texture2D* first = cache().addImage(red.get(), "_K_ZR_SC");
  // Keeps the first texture alive after it is replaced. If it were freed, the second could be
  // given the same address, and comparing the pointers would prove nothing.
  RefPtr<Texture2D> keep = first;
  Texture2D* second = cache().addImage(blue.get(), "_K_ZR_SC");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(cache().getTextureForKey("_K_ZR_SC"), second);
  EXPECT_EQ(cache().addImage("_K_ZR_SC"), second) << "a key works as a name";
  // A null image or an empty key is refused with null.
  EXPECT_EQ(cache().addImage(nullptr, "x"), nullptr);
  EXPECT_EQ(cache().addImage(red.get(), ""), nullptr);
  EXPECT_NE(cache().getCachedTextureInfo().find("_K_ZR_SC"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing

// The skeleton-data cache filled from several threads at once, as the preloader's workers do,
// while the game thread reads, removes and makes nodes. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/skeleton/atlas.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "tests/framework/skeleton/skeleton_fixture.h"

namespace skeleton_testing {
namespace {

using ZRSkeletonDataCacheThreadsTest = SkeletonTest;

TEST_F(ZRSkeletonDataCacheThreadsTest, WorkersParseEachFileOnceWhileTheGameThreadRemoves) {
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  const std::vector<std::string> names = {"dog", "rig", "two_bones"};
  std::atomic<int> failures{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int w = 0; w < 6; ++w) {
    workers.emplace_back([&, w] {
      while (!go.load())
        std::this_thread::yield();
      for (int i = 0; i < 15; ++i) {
        const std::string& name = names[static_cast<size_t>(w + i) % names.size()];
        // Workers only ask for entries: they never keep or use what they get back.
        if (cache->addSkeletonData(dataPath(name + ".json"), dataPath(name + ".atlas")) == nullptr)
          ++failures;
        if (cache->getSkeletonData(dataPath(name + ".json")) == nullptr)
          cache->getSkeletonDataCount();
      }
    });
  }
  go = true;
  // Meanwhile the game thread keeps dropping unused entries, so some files are read again.
  for (int i = 0; i < 50; ++i) {
    cache->removeUnusedSkeletonData();
    std::this_thread::yield();
  }
  for (auto& worker : workers)
    worker.join();
  EXPECT_EQ(failures.load(), 0);
  // The last removal may have come after the workers' last additions: asking again
  // on the game thread gives one entry per file, never a duplicate.
  EXPECT_LE(cache->getSkeletonDataCount(), names.size());
  for (const std::string& name : names)
    ASSERT_NE(cache->addSkeletonData(dataPath(name + ".json"), dataPath(name + ".atlas")), nullptr);
  ASSERT_EQ(cache->getSkeletonDataCount(), names.size());

  // Back on the game thread, nodes share the entries and give them their page textures.
  engine::RefPtr<ZRSkeletonAnimation> a =
      ZRSkeletonAnimation::createWithFile(dataPath("dog.json"), dataPath("dog.atlas"));
  engine::RefPtr<ZRSkeletonAnimation> b =
      ZRSkeletonAnimation::createWithFile(dataPath("dog.json"), dataPath("dog.atlas"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getSkeletonDataHolder(), b->getSkeletonDataHolder());
  ZRSkeletonData* entry = cache->getSkeletonData(dataPath("dog.json"));
  ASSERT_EQ(entry, a->getSkeletonDataHolder());
  for (const auto& page : entry->getAtlas()->getPages())
    EXPECT_TRUE(page->texture);
  cache->removeUnusedSkeletonData();
  EXPECT_EQ(cache->getSkeletonDataCount(), 1u);  // only the dog is in use
}

}  // namespace
}  // namespace skeleton_testing

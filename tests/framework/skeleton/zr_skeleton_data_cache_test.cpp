// The skeleton-data cache: sharing one entry per skeleton file, removing unused entries,
// failures named in the log, data added from elsewhere, the asynchronous path and the
// slot-texture registry in front of the texture cache.
#include "framework/skeleton/zr_skeleton_data_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/weak_ref.h"
#include "engine/render/texture2d.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_json.h"
#include "tests/framework/skeleton/skeleton_fixture.h"

namespace skeleton_testing {
namespace {

using engine::RefPtr;
using engine::WeakRef;

using ZRSkeletonDataCacheTest = SkeletonTest;

TEST_F(ZRSkeletonDataCacheTest, NodesFromTheSameFilesShareOneEntryUntilUnused) {
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  RefPtr<ZRSkeletonAnimation> a = addDog();
  RefPtr<ZRSkeletonAnimation> b = addDog({600, 300});
  RefPtr<ZRSkeletonAnimation> rig =
      ZRSkeletonAnimation::createWithFile(dataPath("rig.json"), dataPath("rig.atlas"));
  ASSERT_TRUE(a && b && rig);
  ASSERT_NE(a->getSkeletonDataHolder(), nullptr);
  EXPECT_EQ(a->getSkeletonDataHolder(), b->getSkeletonDataHolder());
  EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
  EXPECT_FALSE(a->isOwnsSkeletonData());
  EXPECT_EQ(a->getSkeletonDataFile(), dataPath("dog.json"));
  // Three nodes make two entries, one for each skeleton file.
  EXPECT_EQ(cache->getSkeletonDataCount(), 2u);
  EXPECT_EQ(cache->getSkeletonData(dataPath("dog.json")), a->getSkeletonDataHolder());

  // Both dogs go; the rig stays in use.
  WeakRef<ZRSkeletonData> dogData(a->getSkeletonDataHolder());
  // Weak references let the test see when an entry dies without counting as a user of it.
  WeakRef<ZRSkeletonData> rigData(rig->getSkeletonDataHolder());
  a->removeFromParent();
  b->removeFromParent();
  a = nullptr;
  b = nullptr;
  step();  // the autorelease pool lets go of what it held
  // With both nodes gone the cache alone still holds the entry. Checking this first proves that
  // the next call is what frees it.
  ASSERT_TRUE(dogData);
  cache->removeUnusedSkeletonData();
  EXPECT_FALSE(dogData);
  EXPECT_TRUE(rigData);
  EXPECT_EQ(cache->getSkeletonData(dataPath("dog.json")), nullptr);
  EXPECT_EQ(cache->getSkeletonDataCount(), 1u);

  // Removing an entry in use only forgets it: the node keeps its data.
  cache->removeSkeletonData(dataPath("rig.json"));
  EXPECT_EQ(cache->getSkeletonDataCount(), 0u);
  ASSERT_TRUE(rigData);
  // Playing an animation shows that the data is still usable although the cache no longer knows
  // it. The node is now its last owner, so releasing the node frees it.
  EXPECT_NE(rig->playAnimation("wave", true), nullptr);
  rig = nullptr;
  step();
  EXPECT_FALSE(rigData);
}

TEST_F(ZRSkeletonDataCacheTest, FilesThatCannotBeReadNameBothFilesInTheLog) {
  std::string broken = folder_ + "broken.json";
  // The JSON is cut off, so the file opens but cannot be parsed, which reaches the third kind of
  // failure. The temporary stream closes at the end of this statement, so the text is on disk
  // before anything reads it.
  std::ofstream(broken) << "{ \"bones\": [ {";
  struct Case {
    std::string skeleton, atlas, line;
  };
  const Case cases[] = {
      {dataPath("dog.json"), folder_ + "missing.atlas", "create ossa atlas failed: "},
      {folder_ + "missing.json", dataPath("dog.atlas"), "create ossa json failed: "},
      {broken, dataPath("dog.atlas"), "create ossa data failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this, a line logged for an earlier row could satisfy the check for a later one.
    clearLog();
    EXPECT_EQ(ZRSkeletonDataCache::getInstance()->addSkeletonData(c.skeleton, c.atlas), nullptr);
    EXPECT_TRUE(logContains(c.line + c.skeleton + ", " + c.atlas));
    EXPECT_EQ(ZRSkeletonAnimation::createWithFile(c.skeleton, c.atlas), nullptr);
  }
  // Failed loads leave nothing behind, not even an entry without data.
  EXPECT_EQ(ZRSkeletonDataCache::getInstance()->getSkeletonDataCount(), 0u);
}

TEST_F(ZRSkeletonDataCacheTest, DataParsedElsewhereIsAddedOnlyOnce) {
  std::shared_ptr<engine::skeleton::Atlas> atlas =
      engine::skeleton::Atlas::readFile(dataPath("dog.atlas"));
  // The reader is given the atlas because attachments are matched to its regions during parsing.
  engine::skeleton::SkeletonJson reader(atlas);
  std::shared_ptr<engine::skeleton::SkeletonData> data =
      reader.readSkeletonDataFile(dataPath("dog.json"));
  ASSERT_TRUE(data);
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  // The key is free text and need not be a path. A second add under it is refused and the first
  // entry stays; null data is refused as well.
  EXPECT_TRUE(cache->addSkeletonData("dog", data, atlas));
  EXPECT_FALSE(cache->addSkeletonData("dog", data, atlas));
  EXPECT_FALSE(cache->addSkeletonData("empty", nullptr, atlas));
  ZRSkeletonData* entry = cache->getSkeletonData("dog");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->getSkeletonData(), data);
  // Pages get their textures when a node is made from the entry.
  EXPECT_FALSE(atlas->getPages()[0]->texture);
  RefPtr<ZRSkeletonAnimation> dog = ZRSkeletonAnimation::createWithData(entry);
  ASSERT_TRUE(dog);
  // Making the node loads every page, not only the first. Until then the entry is just parsed
  // data, which is why it can be prepared without touching textures.
  EXPECT_TRUE(entry->hasLoadedPages());
  EXPECT_TRUE(atlas->getPages()[0]->texture);
  EXPECT_TRUE(atlas->getPages()[1]->texture);
}

TEST_F(ZRSkeletonDataCacheTest, AsynchronousLoadCallsBackOnTheGameThread) {
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  int token = 7;
  int calls = 0;
  bool cachedInCallback = false;
  // The callback captures locals by reference, so it has to run before the test returns; the step
  // below sees to that. The token is passed through as a bare pointer and only its address is
  // compared.
  cache->addSkeletonDataAsync(
      dataPath("dog.json"), dataPath("dog.atlas"), &token,
      [&](const std::string& skeleton, const std::string& atlas, void* userData) {
        ++calls;
        EXPECT_EQ(skeleton, dataPath("dog.json"));
        EXPECT_EQ(atlas, dataPath("dog.atlas"));
        EXPECT_EQ(userData, &token);
        // The entry must already be in the cache when the callback runs, so that a caller can make
        // its node right there.
        cachedInCallback = cache->getSkeletonData(skeleton) != nullptr;
      });
  EXPECT_EQ(calls, 0);  // not within the call
  step();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(cachedInCallback);
  // A second step shows that the request was dropped once it was answered.
  step();
  EXPECT_EQ(calls, 1);

  // An installed loader (the layout preloader) takes the request over.
  std::string asked;
  cache->setAsyncLoader([&](const std::string& skeleton, const std::string&, void*,
                            ZRSkeletonDataCache::AsyncCallback callback) {
    asked = skeleton;
    // This loader answers inside the request, so the count reaches 2 without a step. The names
    // need not be real files, as the cache leaves the reading to the loader.
    callback(skeleton, "", nullptr);
  });
  cache->addSkeletonDataAsync("a.json", "a.atlas", nullptr,
                              [&](const std::string&, const std::string&, void*) { ++calls; });
  EXPECT_EQ(asked, "a.json");
  EXPECT_EQ(calls, 2);
}

TEST_F(ZRSkeletonDataCacheTest, PageLoaderLooksInTheSlotTextureRegistryFirst) {
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  RefPtr<engine::Texture2D> registered = engine::Texture2D::create();
  const uint8_t pixels[4 * 4 * 4] = {};
  ASSERT_TRUE(registered->initWithData(pixels, sizeof pixels, engine::PixelFormat::RGBA8888, 4, 4));
  cache->addSlotTexture("dog.png", registered.get());
  EXPECT_EQ(cache->getSlotTexture("dog.png"), registered.get());
  // The registry is searched by the page's name, the first argument. The path leads nowhere, so it
  // plays no part in this result, and a width of 4 instead of 64 tells the registered texture from
  // the file.
  engine::skeleton::PageTexture page = cache->getPageLoader()("dog.png", "nowhere/dog.png");
  EXPECT_EQ(page.texture.get(), registered.get());
  EXPECT_EQ(page.width, 4);
  cache->removeSlotTexture("dog.png");
  // The same request now falls through to the file, so the registry's answer was not remembered.
  page = cache->getPageLoader()("dog.png", "nowhere/dog.png");
  ASSERT_TRUE(page.texture);
  EXPECT_NE(page.texture.get(), registered.get());
  EXPECT_EQ(page.width, 64);  // the file found through the search paths
  cache->addSlotTexture("x", registered.get());
  // Registering null under a key removes what was there.
  cache->addSlotTexture("x", nullptr);
  EXPECT_EQ(cache->getSlotTexture("x"), nullptr);
}

}  // namespace
}  // namespace skeleton_testing

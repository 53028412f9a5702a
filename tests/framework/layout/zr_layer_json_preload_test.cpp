// ZRLayerJsonPreload: every request ends with one callback and one complete event after its
// start event; pictures, skeletons and nested layouts are loaded on the way; layouts that
// include themselves end; fifty mixed requests at once all finish. Run under ThreadSanitizer.
#include "framework/layout/zr_layer_json_preload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/events/event_dispatcher.h"
#include "engine/render/texture_cache.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "tests/framework/layout/layout_test_support.h"
#include "tests/harness/thread_names.h"

namespace {

// Fixture that turns the preloader's work into an ordered log. The start listener, the recorder()
// callback and the complete listener each append one tagged string to events_, so a test can
// compare the whole sequence or count a prefix. Requests move on only while waitUntilIdle() steps
// frames, so a test issues its requests, waits, and then reads the log.
class ZRLayerJsonPreloadTest : public layout_testing::LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    preload_ = ZRLayerJsonPreload::getInstance();
    auto& dispatcher = engine::EventDispatcher::shared();
    // The listeners write to events_ without a lock, so they rely on the events being dispatched
    // on the thread that steps the frames.
    dispatcher.addCustomEventListener(ZRLayerJsonPreload::kStartEvent,
                                      [this](engine::EventCustom* event) {
                                        events_.push_back("start:" + tagOf(event->getUserData()));
                                      });
    dispatcher.addCustomEventListener(ZRLayerJsonPreload::kCompleteEvent,
                                      [this](engine::EventCustom* event) {
                                        events_.push_back("end:" + tagOf(event->getUserData()));
                                      });
  }
  void TearDown() override {
    // A request left pending here would still hold a callback that captures this fixture and a
    // pointer to a tag local to the test body.
    EXPECT_EQ(preload_->getTaskCount(), 0);
    LayoutTest::TearDown();
  }

  /// The user data of these tests point at tag strings; null is "-".
  static std::string tagOf(void* userData) {
    // The cast is unchecked: non-null user data must point to a std::string that lives until the
    // complete event. Nested requests carry null and therefore appear as "start:-" and "end:-".
    return userData != nullptr ? *static_cast<std::string*>(userData) : "-";
  }

  /// A callback that records "done:<tag>" (and runs `check` first when given).
  PreloadCallback recorder(std::function<void(const std::string&)> check = nullptr) {
    // An ASSERT that fails inside `check` returns from that lambda only, so "done:" is still
    // recorded and the log stays complete.
    return [this, check](const std::string& file, void* userData) {
      if (check) check(file);
      events_.push_back("done:" + tagOf(userData));
    };
  }

  /// Steps frames (letting the workers run) until every request is done; false on a hang.
  bool waitUntilIdle() {
    // The deadline turns a lost request into a failed assertion instead of a test run that never
    // ends.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (preload_->getTaskCount() > 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Two more frames let anything queued for a following frame arrive before the test looks at
    // its results.
    stepFrames(2);
    return true;
  }

  // rfind() from position 0 can match only at the start, which makes this a prefix test: "start:"
  // counts all starts, while "start:r1" would also count "start:r10".
  size_t count(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& e : events_)
      n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // Matches the whole string. An absent event yields events_.size(), so in `indexOf(a) <
  // indexOf(b)` a missing a fails but a missing b passes; the tests therefore check the counts as
  // well.
  size_t indexOf(const std::string& event) const {
    for (size_t i = 0; i < events_.size(); ++i) {
      if (events_[i] == event) return i;
    }
    return events_.size();
  }

  /// The two-page skeleton of tests/data/skeleton, copied with its page pictures into `folder`.
  void writeSkeleton(const std::string& folder) {
    for (const char* name : {"dog.json", "dog.atlas"}) {
      std::ifstream in(std::string(WHELPWISE_TEST_DATA_DIR) + "skeleton/" + name);
      std::stringstream text;
      text << in.rdbuf();
      writeFile(folder + name, text.str());
    }
    // The pages are generated here rather than read from the test data. `folder` must end in a
    // slash, because names are simply appended to it.
    writePng(folder + "dog.png", 64, 32);
    writePng(folder + "dog_head.png", 32, 32);
  }

  // Builds a layout with one ImageView per picture, or an empty children array for an empty list.
  // Paths go in unescaped, so they must not contain quotes or backslashes.
  std::string v1With(const std::vector<std::string>& pictures) {
    std::string children;
    for (const std::string& picture : pictures) {
      if (!children.empty()) children += ",";
      children += R"({"classname": "ImageView", "options": {"fileNameData": {"path": ")" + picture +
                  R"("}}, "children": []})";
    }
    return R"({"widgetTree": {"classname": "Panel", "options": {}, "children": [)" + children +
           "]}}";
  }

  ZRLayerJsonPreload* preload_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(ZRLayerJsonPreloadTest, ALayoutLoadsItsExistingPicturesAndCompletesOnce) {
  for (const char* picture : {"p/a.png", "p/b.png", "p/c.png"})
    writePng(picture, 8, 8);
  // missing.png is never written and stands before c.png, so the test also shows that a missing
  // picture does not stop the ones after it.
  std::string file =
      writeFile("p/scene.json", v1With({"p/a.png", "p/b.png", "p/missing.png", "p/c.png"}));
  std::string tag = "scene";
  preload_->asyncPreload(file, &tag, recorder([](const std::string& done) {
                           EXPECT_EQ(done, "p/scene.json");
                           // The pictures are in the texture cache when the callback runs.
                           EXPECT_NE(
                               engine::TextureCache::shared().getTextureForKey(
                                   engine::FileUtils::shared().fullPathForFilename("p/a.png")),
                               nullptr);
                         }));
  // The request is counted before asyncPreload() returns, and it stays open until frames are
  // stepped.
  EXPECT_EQ(preload_->getTaskCount(), 1);
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(events_, (std::vector<std::string>{"start:scene", "done:scene", "end:scene"}));
  // Four pictures are named and three exist, so three textures are cached.
  EXPECT_EQ(engine::TextureCache::shared().getTextureCount(), 3u);
}

TEST_F(ZRLayerJsonPreloadTest, StoppedWorkersLeaveNoThreadAndStartAgainWithTheNextRequest) {
  writePng("p/a.png", 8, 8);
  std::string file = writeFile("p/scene.json", v1With({"p/a.png"}));
  std::string tag = "scene";
  preload_->asyncPreload(file, &tag, recorder());
  ASSERT_TRUE(waitUntilIdle());
  // The workers outlive the request: the preloader is idle here, yet all its threads are still
  // present.
  EXPECT_EQ(whelpwise_testing::threadsNamed("whelpwise-load"), ZRLayerJsonPreload::kWorkerCount);
  // The threads are counted right after this call, so it may return only once they have ended.
  preload_->stopWorkers();
  EXPECT_EQ(whelpwise_testing::threadsNamed("whelpwise-load"), 0);

  // Without this the exact comparison below would also see the three events of the first run.
  events_.clear();
  preload_->asyncPreload(file, &tag, recorder());
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(events_, (std::vector<std::string>{"start:scene", "done:scene", "end:scene"}));
}

TEST_F(ZRLayerJsonPreloadTest, ASkeletonIsCachedBeforeItsCallback) {
  writeSkeleton("sk/");
  std::string tag = "dog";
  preload_->asyncPreloadOssa(
      "sk/dog.json", "sk/dog.atlas", &tag, recorder([](const std::string& file) {
        ZRSkeletonData* data = ZRSkeletonDataCache::getInstance()->getSkeletonData(file);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->hasLoadedPages());
      }));
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(events_, (std::vector<std::string>{"start:dog", "done:dog", "end:dog"}));
  // Both atlas pages were loaded as pictures first.
  EXPECT_EQ(engine::TextureCache::shared().getTextureCount(), 2u);

  // The cache's background path goes through the preloader.
  bool cached = false;
  // Empties the cache so that the second load cannot be answered with the data of the first.
  ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
  ZRSkeletonDataCache::getInstance()->addSkeletonDataAsync(
      "sk/dog.json", "sk/dog.atlas", &tag,
      [&cached](const std::string& skeleton, const std::string& atlas, void*) {
        cached = ZRSkeletonDataCache::getInstance()->getSkeletonData(skeleton) != nullptr &&
                 atlas == "sk/dog.atlas";
      });
  // This waits on the preloader's task count, so it covers the cache's request only because that
  // request passes through the preloader.
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_TRUE(cached);
}

TEST_F(ZRLayerJsonPreloadTest, ANestedLayoutIsARequestOfItsOwn) {
  writeSkeleton("sk/");
  writePng("n/inner.png", 4, 4);
  writeFile("n/inner.json", v2File(R"([{"ctype": "SpriteObjectData",
      "FileData": {"Path": "n/inner.png"}}, {"ctype": "GVOssaObjectData",
      "JsonFile": {"Path": "sk/dog.json"}}])"));
  std::string outer = writeFile("n/outer.json", v2File(R"([{"ctype": "ProjectNodeObjectData",
      "FileData": {"Path": "n/inner.json"}}])"));
  std::string tag = "outer";
  preload_->asyncPreload(outer, &tag, recorder());
  ASSERT_TRUE(waitUntilIdle());
  // Two starts are the outer and the inner layout; the skeleton named by inner.json adds no
  // request events of its own.
  EXPECT_EQ(count("start:"), 2u);
  EXPECT_EQ(count("end:"), 2u);
  EXPECT_EQ(count("done:"), 1u);  // the nested request has no callback
  EXPECT_LT(indexOf("start:-"), indexOf("end:outer"));
  EXPECT_LT(indexOf("start:outer"), indexOf("start:-"));
  // The layout names only the skeleton's JSON file, so its atlas was found without being listed.
  EXPECT_NE(ZRSkeletonDataCache::getInstance()->getSkeletonData("sk/dog.json"), nullptr);
}

TEST_F(ZRLayerJsonPreloadTest, LayoutsThatIncludeThemselvesEnd) {
  std::string tag = "self";
  preload_->asyncPreload("layout/v2_self.json", &tag, recorder());
  std::string cycle = "cycle";
  preload_->asyncPreload("layout/v2_cycle_a.json", &cycle, recorder());
  ASSERT_TRUE(waitUntilIdle());
  // self: refused at once; a -> b, then b's a is refused.
  EXPECT_EQ(count("start:"), 3u);
  // A refused layout gets neither a start nor a complete event; otherwise both counts would be
  // higher than 3.
  EXPECT_EQ(count("end:"), 3u);
  EXPECT_TRUE(logContains("includes itself"));
}

TEST_F(ZRLayerJsonPreloadTest, AChainOfDistinctNestedLayoutsEndsAtItsDepthLimit) {
  std::string tag = "chain";
  // The chain has to be longer than the limit, so that the limit and not the last file ends it.
  preload_->asyncPreload(writeNestedChain("pchain/c", 40), &tag, recorder());
  ASSERT_TRUE(waitUntilIdle());
  // The first file and the 32 nested below it; the 33rd nested one is refused.
  EXPECT_EQ(count("start:"), 33u);
  EXPECT_EQ(count("end:"), 33u);
  EXPECT_TRUE(logContains("nests deeper than 32 layouts"));
}

TEST_F(ZRLayerJsonPreloadTest, MissingFilesStillComplete) {
  std::string layout = "layout";
  std::string skeleton = "skeleton";
  preload_->asyncPreload("nothing/here.json", &layout, recorder());
  preload_->asyncPreloadOssa("nothing/dog.json", "nothing/dog.atlas", &skeleton, recorder());
  ASSERT_TRUE(waitUntilIdle());
  // The callback reports that a request has ended, not that it succeeded; whether the data exists
  // has to be asked of the cache, as below.
  EXPECT_EQ(count("done:"), 2u);
  EXPECT_EQ(count("end:"), 2u);
  EXPECT_EQ(ZRSkeletonDataCache::getInstance()->getSkeletonData("nothing/dog.json"), nullptr);
}

TEST_F(ZRLayerJsonPreloadTest, FiftyMixedRequestsAllFinish) {
  writeSkeleton("sk/");
  for (int i = 0; i < 6; ++i)
    writePng("m/p" + std::to_string(i) + ".png", 8, 8);
  writeFile("m/v1.json", v1With({"m/p0.png", "m/p1.png", "m/gone.png"}));
  writeFile("m/inner.json", v2File(R"([{"ctype": "SpriteObjectData",
      "FileData": {"Path": "m/p2.png"}}])"));
  writeFile("m/v2.json", v2File(R"([{"ctype": "ProjectNodeObjectData",
      "FileData": {"Path": "m/inner.json"}}, {"ctype": "SpriteObjectData",
      "FileData": {"Path": "m/p3.png"}}, {"ctype": "GVOssaObjectData",
      "JsonFile": {"Path": "sk/dog.json"}}])"));
  // The array is never closed, so this file exists but cannot be parsed, unlike the missing files
  // of the test above.
  writeFile("m/broken.json", "{\"widgetTree\": [");
  std::vector<std::string> tags;
  tags.reserve(50);
  for (int i = 0; i < 50; ++i)
    tags.push_back("r" + std::to_string(i));
  int callbacks = 0;
  // A plain int is enough only while callbacks run on the thread that steps frames.
  auto counted = [&callbacks](const std::string&, void*) { ++callbacks; };
  // Requests hold &tags[i] from here on, so `tags` must not grow or be changed until they are
  // done.
  for (int i = 0; i < 50; ++i) {
    // Fifty requests over five kinds give ten of each, which the totals below depend on.
    switch (i % 5) {
      case 0:
        preload_->asyncPreload("m/v1.json", &tags[i], counted);
        break;
      case 1:
        preload_->asyncPreload("m/v2.json", &tags[i], counted);
        break;
      case 2:
        preload_->asyncPreloadOssa("sk/dog.json", "sk/dog.atlas", &tags[i], counted);
        break;
      case 3:
        preload_->asyncPreload("m/broken.json", &tags[i], counted);
        break;
      default:
        preload_->asyncPreload("layout/v2_cycle_a.json", &tags[i], counted);
        break;
    }
    // Steps at i = 0, 7, 14 and so on up to 49, eight frames in all.
    if (i % 7 == 0) step();  // some results come back while others are still queued
  }
  ASSERT_TRUE(waitUntilIdle()) << "the preloader hung with " << preload_->getTaskCount()
                               << " requests left";
  EXPECT_EQ(callbacks, 50);
  // Every start has its complete: 50 requests, 10 nested inner.json, 10 nested cycle_b.
  EXPECT_EQ(count("start:"), 70u);
  EXPECT_EQ(count("end:"), 70u);
  for (const std::string& tag : tags) {
    // Tags are unique and compared whole, so each request is matched with its own complete event
    // even when requests overlap.
    EXPECT_EQ(indexOf("start:" + tag) < indexOf("end:" + tag), true) << tag;
  }
  EXPECT_NE(ZRSkeletonDataCache::getInstance()->getSkeletonData("sk/dog.json"), nullptr);
}

}  // namespace

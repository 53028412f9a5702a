// Shared by the skeleton-node tests: the dog rig of tests/data/skeleton/ (two atlas pages,
// whose pictures are written into a folder of the test's own), a running headless scene, and
// a clean skeleton-data cache around every test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "tests/harness/headless_test.h"
#include "tests/harness/process_reset.h"

namespace skeleton_testing {

/// A file of tests/data/skeleton/.
inline std::string dataPath(const std::string& name) {
  return std::string(WHELPWISE_TEST_DATA_DIR) + "/skeleton/" + name;
}

/// Writes a PNG of one colour (straight alpha).
inline void writePng(const std::string& path, int width, int height, engine::Color4B color) {
  engine::RefPtr<engine::Image> image = engine::Image::create();
  image->initWithColor(width, height, color);
  image->saveToFile(path);
}

/// The page pictures of dog.atlas, written into `folder`.
inline void writeDogPages(const std::string& folder) {
  writePng(folder + "dog.png", 64, 32, {200, 120, 40, 255});
  writePng(folder + "dog_head.png", 32, 32, {240, 200, 160, 255});
}

/// Puts the cache, the texture cache and the search paths back as they were.
class CacheGuard {
 public:
  CacheGuard() : searchPaths_(engine::FileUtils::shared().getSearchPaths()) {
    ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
    ZRSkeletonDataCache::getInstance()->setAsyncLoader(nullptr);
  }
  ~CacheGuard() {
    ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
    ZRSkeletonDataCache::getInstance()->setAsyncLoader(nullptr);
    engine::TextureCache::shared().removeAllTextures();
    engine::FileUtils::shared().setSearchPaths(searchPaths_);
  }

 private:
  std::vector<std::string> searchPaths_;
};

class SkeletonTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    whelpwise_testing::resetProcessState();
    static std::atomic<int> counter{0};
    folder_ =
        (std::filesystem::temp_directory_path() /
         ("whelpwise_skeleton_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
            .string() +
        "/";
    std::filesystem::create_directories(folder_);
    writeDogPages(folder_);
    engine::FileUtils::shared().addSearchPath(folder_, true);
    scene_ = engine::Scene::create();
    runScene(scene_.get());
  }
  void TearDown() override {
    scene_ = nullptr;
    HeadlessTest::TearDown();
    whelpwise_testing::resetProcessState();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  /// The dog rig from the cache, added to `parent` (the scene by default) at `position`.
  ZRSkeletonAnimation* addDog(engine::Vec2 position = {400, 300}, engine::Node* parent = nullptr) {
    ZRSkeletonAnimation* dog =
        ZRSkeletonAnimation::createWithFile(dataPath("dog.json"), dataPath("dog.atlas"));
    if (dog == nullptr) return nullptr;
    dog->setPosition(position);
    (parent != nullptr ? parent : scene_.get())->addChild(dog);
    return dog;
  }

  std::string folder_;
  engine::RefPtr<engine::Scene> scene_;
};

}  // namespace skeleton_testing

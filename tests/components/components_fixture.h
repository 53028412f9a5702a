// ComponentsTest: the headless fixture of the component kit's tests. A running scene and the
// process as new (from the framework fixture), a scripted host and silent audio, and a folder
// of pictures written by the test (searched first).
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "components/gv_toolbar.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/base/color.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "framework/utils/zr_utils.h"
#include "tests/framework/framework_fixture.h"
#include "tests/framework/utils/scripted_bridge_host.h"

namespace components_testing {

class ComponentsTest : public framework_testing::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    host_ = std::make_shared<ScriptedBridgeHost>();
    ZRUtils::setBridgeHost(host_);
    audio_ = engine::AudioEngine::useSilentBackend();
    static std::atomic<int> counter{0};
    pictures_ =
        (std::filesystem::temp_directory_path() /
         ("whelpwise_components_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
            .string() +
        "/";
    std::filesystem::create_directories(pictures_);
    engine::FileUtils::shared().addSearchPath(pictures_, true);
    writePicture("base/none.png", 4, 4);
  }
  void TearDown() override {
    ZRUtils::setBridgeHost(nullptr);
    engine::AudioEngine::end();
    FrameworkTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(pictures_, ignored);
  }

  /// Writes a PNG of `width` x `height` pixels of one colour under the pictures folder (`name`
  /// may hold sub-folders) and returns `name`, the path the game uses.
  std::string writePicture(const std::string& name, int width, int height,
                           engine::Color4B color = {200, 100, 50, 255}) {
    std::filesystem::path path = pictures_ + name;
    std::filesystem::create_directories(path.parent_path());
    engine::RefPtr<engine::Image> image = engine::Image::create();
    image->initWithColor(width, height, color);
    EXPECT_TRUE(image->saveToFile(path.string())) << name;
    engine::FileUtils::shared().purgeCachedEntries();
    return name;
  }

  /// A texture of `width` x `height` pixels made in memory (uploaded only if GL ever draws it).
  static engine::RefPtr<engine::Texture2D> makeTexture(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::create();
    texture->initWithData(pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888, width,
                          height, true);
    return texture;
  }

  ScriptedBridgeHost& host() { return *host_; }
  const std::string& picturesDir() const { return pictures_; }

 private:
  std::shared_ptr<ScriptedBridgeHost> host_;
  engine::SilentAudioBackend* audio_ = nullptr;
  std::string pictures_;
};

}  // namespace components_testing

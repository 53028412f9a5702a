// The fixture of the layout tests: a running scene on the headless harness, the layout fixtures
// of tests/data on the search path, and a folder of its own for files a test writes (layouts
// given inline, pictures).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/zr_base.h"
#include "tests/harness/headless_test.h"
#include "tests/harness/process_reset.h"

namespace layout_testing {

class LayoutTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    whelpwise_testing::resetProcessState();
    static int counter = 0;
    tempDir_ =
        (std::filesystem::temp_directory_path() /
         ("whelpwise_layout_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
            .string() +
        "/";
    std::filesystem::create_directories(tempDir_);
    engine::FileUtils::shared().setSearchPaths({tempDir_, WHELPWISE_TEST_DATA_DIR});
    scene_ = engine::Scene::create();
    runScene(scene_.get());
  }
  void TearDown() override {
    scene_ = nullptr;
    HeadlessTest::TearDown();
    whelpwise_testing::resetProcessState();
    std::error_code ignored;
    std::filesystem::remove_all(tempDir_, ignored);
  }

  /// Writes `text` as tempDir()/name (folders made as needed) and returns `name`, which the
  /// search path finds.
  std::string writeFile(const std::string& name, const std::string& text) {
    std::filesystem::path path = tempDir_ + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    engine::FileUtils::shared().purgeCachedEntries();
    return name;
  }

  /// Writes a PNG of one colour as tempDir()/name and returns `name`.
  std::string writePng(const std::string& name, int width, int height,
                       engine::Color4B color = {255, 255, 255, 255}) {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    image->initWithColor(width, height, color);
    std::filesystem::path path = tempDir_ + name;
    std::filesystem::create_directories(path.parent_path());
    image->saveToFile(path.string());
    engine::FileUtils::shared().purgeCachedEntries();
    return name;
  }

  /// A version-2 file whose root holds `children` (a JSON array text) and, when given, the
  /// "Animation" object and "AnimationList" array texts.
  static std::string v2File(const std::string& children, const std::string& animation = "",
                            const std::string& ranges = "") {
    std::string content =
        "{\"ObjectData\": {\"Name\": \"root\", \"ctype\": \"GameNodeObjectData\", "
        "\"Size\": {\"X\": 400, \"Y\": 300}, \"Children\": " +
        children + "}";
    if (!animation.empty()) content += ", \"Animation\": " + animation;
    if (!ranges.empty()) content += ", \"AnimationList\": " + ranges;
    return "{\"Content\": {\"Content\": " + content + "}}}";
  }

  /// Writes `count` distinct layouts "<prefix>N.json", each holding a sprite "img_N" inside
  /// `panels` nested panels and a nested layout of the next file; returns the first file.
  std::string writeNestedChain(const std::string& prefix, int count, int panels = 0) {
    for (int i = 0; i < count; ++i) {
      std::string inner = R"([{"ctype": "SpriteObjectData", "Name": "img_)" + std::to_string(i) +
                          R"("}, {"ctype": "ProjectNodeObjectData", "Name": "next", "FileData":
                          {"Path": ")" +
                          prefix + std::to_string(i + 1) + R"(.json"}}])";
      for (int p = 0; p < panels; ++p)
        inner = R"([{"ctype": "PanelObjectData", "Name": "panel", "Children": )" + inner + "}]";
      writeFile(prefix + std::to_string(i) + ".json", v2File(inner));
    }
    return prefix + "0.json";
  }

  /// Adds a layout to the running scene (it enters, so its nodes run actions).
  template <class T>
  T* show(T* layer) {
    if (layer != nullptr) scene_->addChild(layer);
    return layer;
  }

  const std::string& tempDir() const { return tempDir_; }

  engine::RefPtr<engine::Scene> scene_;
  std::string tempDir_;
};

}  // namespace layout_testing

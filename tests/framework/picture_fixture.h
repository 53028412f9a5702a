// The fixture of the framework's picture tests with real GL: the test's picture files written
// into the temporary folder, that folder as a search path, and a running scene.
#pragma once

#include <filesystem>

#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/gl_test.h"

namespace framework_testing {

class PictureTest : public engine::testing::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    writePictures();
    engine::FileUtils::shared().addSearchPath(tempDir(), true);
    scene_ = engine::Scene::create();
    runScene(scene_.get());
  }
  void TearDown() override {
    scene_ = nullptr;
    engine::FileUtils::shared().setSearchPaths({});
    GLTest::TearDown();
  }

  /// Writes the test's pictures into tempDir(), before it becomes a search path.
  virtual void writePictures() = 0;
  /// Writes the gray 8 x 8 placeholder that lazy sprites show ("base/none.png").
  void writePlaceholder() {
    std::filesystem::create_directories(tempDir() + "base");
    writeSolidPng("base/none.png", 8, 8, {128, 128, 128, 255});
  }

  engine::RefPtr<engine::Scene> scene_;
};

}  // namespace framework_testing

// The GL fixture: the EGL view, the renderer and clean caches for every test.
#include "tests/engine/render/gl_test.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/render_setup.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"

// Mesa's driver keeps allocations for the process; they are not the engine's leaks.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer calls this hook itself; each "leak:" line hides leaks whose stack names a
  // matching module or function.
  return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:swrast_dri\nleak:libgallium\n"
         "leak:libLLVM\nleak:libglapi\nleak:libdrm\n";
}

namespace engine::testing {

void GLTest::SetUp() {
  HeadlessTest::SetUp();
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, and the counter separates the
  // tests of one process. File names are joined straight onto this path, hence the closing slash.
  tempDir_ = (std::filesystem::temp_directory_path() /
              ("whelpwise_render_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                 .string() +
             "/";
  std::filesystem::create_directories(tempDir_);
  // The pictures a test writes there are read back by their full paths.
  FileUtils::shared().addSearchPath(tempDir_);
  // Google Test still runs TearDown after a skip here, so TearDown also meets a null view_.
  if (!HeadlessGLView::isAvailable())
    GTEST_SKIP() << "EGL surfaceless is not available: " << HeadlessGLView::unavailableReason();
  view_ = HeadlessGLView::create("gl-test", {1363, 768});
  ASSERT_TRUE(view_) << "the headless GL view could not be made";
  view_->setDesignResolutionSize(1363, 768, ResolutionPolicy::NoBorder);
  director()->setView(view_.get());
  ASSERT_TRUE(setUpRendering(director()));
  // The caches and the premultiply switch belong to the whole process, so whatever an earlier test
  // left there is reset first.
  TextureCache::shared().removeAllTextures();
  SpriteFrameCache::shared().removeSpriteFrames();
  Image::setPremultipliedAlphaEnabled(true);
  renderer().setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
}

void GLTest::TearDown() {
  tearDownRendering(director());
  TextureCache::shared().unbindAllImageAsync();
  TextureCache::shared().removeAllTextures();
  SpriteFrameCache::shared().removeSpriteFrames();
  Image::setPremultipliedAlphaEnabled(true);
  HeadlessTest::TearDown();
  // The fixture's reference goes only after the caches are emptied and the base has torn down.
  view_ = nullptr;
  FileUtils::shared().purgeCachedEntries();
  std::error_code ignored;
  // The error_code overload does not throw, so a folder that cannot be removed does not fail the
  // test.
  if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ignored);
}

std::string GLTest::writeSolidPng(const std::string& name, int width, int height, Color4B color) {
  RefPtr<Image> image = Image::create();
  image->initWithColor(width, height, color);
  std::string path = tempDir_ + name;
  image->saveToFile(path);
  return path;
}

// With a tolerance of 3, a channel of 252 matches 255 and 251 does not.
bool colorNear(const Color4B& actual, const Color4B& expected, int tolerance) {
  auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
  return near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
         near(actual.a, expected.a);
}

std::string describe(const Color4B& c) {
  // std::to_string prints each channel as a number, where streaming a uint8_t would print a
  // character.
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ", " + std::to_string(c.a) + ")";
}

}  // namespace engine::testing

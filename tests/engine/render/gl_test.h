// GLTest: the headless fixture with real GL. It puts a HeadlessGLView (EGL
// surfaceless, 1363 x 768 frame and design size) into the director, installs the
// shared renderer and reads the drawn pixels back. Every test skips, with the
// reason, when EGL cannot give a context on this machine.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "tests/harness/headless_test.h"

namespace engine::testing {

class GLTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  HeadlessGLView* view() const { return view_.get(); }
  Renderer& renderer() const { return Renderer::shared(); }

  /// Runs `scene` and draws one frame.
  void runAndDraw(Scene* scene) { runScene(scene); }
  /// A pixel of the last frame; frame pixels (= design points here), y up from the bottom.
  Color4B pixelAt(int x, int y) { return view_->readPixel(x, y); }
  /// The whole last frame, upright.
  RefPtr<Image> frameImage() { return view_->readPixels(); }
  /// A folder of its own for files the test writes (removed in TearDown), ending in "/".
  const std::string& tempDir() const { return tempDir_; }
  /// Writes a PNG of `width` x `height` pixels filled with `color` (straight alpha) into
  /// tempDir() and returns its path.
  std::string writeSolidPng(const std::string& name, int width, int height, Color4B color);

 private:
  RefPtr<HeadlessGLView> view_;
  std::string tempDir_;
};

/// Whether two colours differ by at most `tolerance` on every channel.
bool colorNear(const Color4B& actual, const Color4B& expected, int tolerance = 3);
/// "(r, g, b, a)" for failure messages.
std::string describe(const Color4B& color);

}  // namespace engine::testing

/// Expects the pixel at (x, y) of the last frame to be `expected` within the tolerance.
#define EXPECT_PIXEL_NEAR(x, y, expected, tolerance)                                          \
  do {                                                                                        \
    ::engine::Color4B actual_ = pixelAt((x), (y));                                            \
    EXPECT_TRUE(::engine::testing::colorNear(actual_, (expected), (tolerance)))               \
        << "pixel (" << (x) << ", " << (y) << ") is " << ::engine::testing::describe(actual_) \
        << ", expected " << ::engine::testing::describe(expected);                            \
  } while (0)

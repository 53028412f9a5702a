// Framebuffer read-back and screenshots.
#include "engine/render/screenshot.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace engine {

// Copies pixels of the bound framebuffer into an upright Image and writes such images to disk.
// saveScreenshot makes the view's context current before reading its whole frame, because the read
// takes whatever framebuffer is bound. saveScreenshotOfNextFrame leaves the reading to the
// renderer and only saves the image its callback receives.
RefPtr<Image> readFramebufferPixels(int x, int y, int width, int height) {
  if (!Renderer::isGLReady() || width <= 0 || height <= 0 || width > Image::kMaxDimension ||
      height > Image::kMaxDimension)
    return nullptr;
  // Four bytes per RGBA pixel; the factors are widened to size_t first so that the product is not
  // computed in int.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows are packed without padding, so each takes exactly width * 4 bytes of the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  RefPtr<Image> image = Image::create();
  // Framebuffers hold premultiplied colours when pictures are drawn premultiplied.
  if (!image->initWithRawData(pixels.data(), pixels.size(), width, height, PixelFormat::RGBA8888,
                              true))
    return nullptr;
  image->flipVertically();  // GL reads the bottom row first
  return image;
}

bool saveScreenshot(const std::string& path) {
  View* view = Director::getInstance()->getView();
  if (view == nullptr || !view->isOpenGLReady() || !Renderer::isGLReady()) {
    logWarning("Screenshot %s: there is no GL view", path.c_str());
    return false;
  }
  view->makeCurrent();
  Size frame = view->getFrameSize();
  RefPtr<Image> image =
      readFramebufferPixels(0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height));
  if (!image) {
    logWarning("Screenshot %s: the frame cannot be read", path.c_str());
    return false;
  }
  return image->saveToFile(path, true);
}

void saveScreenshotOfNextFrame(const std::string& path,
                               std::function<void(bool ok, const std::string& path)> done) {
  // Path and callback are captured by value because the lambda can run after the caller's
  // arguments are gone. `done` is told about failure too, and an empty one is skipped.
  Renderer::shared().captureNextFrame([path, done](Image* frame) {
    bool ok = frame != nullptr && frame->saveToFile(path, true);
    if (frame == nullptr) logWarning("Screenshot %s: the frame cannot be read", path.c_str());
    if (done) done(ok, path);
  });
}

}  // namespace engine

// Framebuffer read-back and screenshots.
#include "engine/render/screenshot.h"

#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/gl.h"
#include "engine/render/image_file_writer.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

/// The whole frame of the director's view, read now; false (logged) when there is none.
bool readViewFrame(const std::string& path, ImageData* out) {
  View* view = Director::getInstance()->getView();
  if (view == nullptr || !view->isOpenGLReady() || !Renderer::isGLReady()) {
    logWarning("Screenshot %s: there is no GL view", path.c_str());
    return false;
  }
  view->makeCurrent();
  Size frame = view->getFrameSize();
  if (!readFramebufferPixels(0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height),
                             out)) {
    logWarning("Screenshot %s: the frame cannot be read", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool readFramebufferPixels(int x, int y, int width, int height, ImageData* out) {
  if (!Renderer::isGLReady() || width <= 0 || height <= 0 || width > Image::kMaxDimension ||
      height > Image::kMaxDimension)
    return false;
  out->width = width;
  out->height = height;
  out->format = PixelFormat::RGBA8888;
  // Framebuffers hold premultiplied colours when pictures are drawn premultiplied.
  out->premultiplied = true;
  out->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out->pixels.data());
  Image::flipVertically(*out);  // GL reads the bottom row first
  return true;
}

RefPtr<Image> readFramebufferPixels(int x, int y, int width, int height) {
  ImageData data;
  if (!readFramebufferPixels(x, y, width, height, &data)) return nullptr;
  RefPtr<Image> image = Image::create();
  if (!image->initWithDecodedData(std::move(data))) return nullptr;
  return image;
}

bool saveScreenshot(const std::string& path) {
  ImageData frame;
  return readViewFrame(path, &frame) && Image::saveDataToFile(frame, path, true);
}

void saveScreenshotAsync(const std::string& path, ScreenshotDone done) {
  ImageData frame;
  if (!readViewFrame(path, &frame)) {
    if (done) done(false, path);
    return;
  }
  ImageFileWriter::shared().write(std::move(frame), path, true, std::move(done));
}

void saveScreenshotOfNextFrame(const std::string& path, ScreenshotDone done) {
  Renderer::shared().captureNextFrame([path, done](Image* frame) {
    if (frame == nullptr) {
      logWarning("Screenshot %s: the frame cannot be read", path.c_str());
      if (done) done(false, path);
      return;
    }
    // Other captures of the frame share its image: the writer gets pixels of its own.
    ImageFileWriter::shared().write(frame->imageData(), path, true, done);
  });
}

}  // namespace engine

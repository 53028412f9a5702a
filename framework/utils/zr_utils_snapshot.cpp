// ZRUtils screen capture: rendering a node into the last screenshot, holding it (an image or a
// picture file), and writing it to files, the temporary folder and the host's photo album.
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/view.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/node.h"
#include "framework/draw/zr_graphics.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"
#include "framework/utils/zr_utils_snapshot.h"

namespace {

/// The last screenshot: a captured image, or a picture file (full path). Game thread only.
struct LastScreenShot {
  // At most one of the two fields is set: the capture functions call releaseLastScreenShot()
  // before they store a new picture.
  engine::RefPtr<engine::Image> image;
  std::string file;
};

LastScreenShot& lastScreenShot() {
  static LastScreenShot shot;
  return shot;
}

/// Makes the held image the last screenshot and caches its texture.
engine::Texture2D* holdImage(engine::RefPtr<engine::Image> image) {
  // A null or empty image is not stored. The callers have released the earlier shot by then, so
  // nothing is held after this return.
  if (!image || image->isEmpty()) return nullptr;
  lastScreenShot().image = image;
  // The callers' release has already removed an earlier capture's texture from this key, so the
  // entry made here belongs to the new pixels.
  return engine::TextureCache::shared().addImage(image.get(), ZRUtils::kLastScreenShotKey);
}

/// An independent copy of the image's pixels, so that changing them leaves the held picture
/// (and the texture made from it) as it was.
engine::RefPtr<engine::Image> copyOf(const engine::Image& image) {
  engine::RefPtr<engine::Image> copy = engine::Image::create();
  // Size, pixel format and the premultiplied flag travel with the bytes, so the copy is read
  // exactly as the source is. The caller must handle a null result.
  if (!copy->initWithRawData(image.getData(), image.getDataLen(), image.getWidth(),
                             image.getHeight(), image.getPixelFormat(),
                             image.hasPremultipliedAlpha())) {
    return nullptr;
  }
  return copy;
}

}  // namespace

// ---------------------------------------------------------------- capture

engine::Texture2D* ZRUtils::captureScreen(engine::Node* node, bool frameSize) {
  // The zero rectangle has width 0, which makes the other overload take the visible area.
  return captureScreen(node, engine::Rect::zero(), frameSize);
}

engine::Texture2D* ZRUtils::captureScreen(engine::Node* node, const engine::Rect& rect,
                                          bool frameSize) {
  if (node == nullptr) {
    engine::logWarning("captureScreen: %s", "there is no node to capture");
    return nullptr;
  }
  // Holds a reference until the function returns, so the node still exists when its transform is
  // put back after the drawing.
  engine::RefPtr<engine::Node> keep(node);
  engine::Director* director = engine::Director::getInstance();
  engine::Rect area = rect;
  // Only the width decides: exactly 0 selects the visible area, whatever the height or origin of
  // the rectangle.
  if (area.size.width == 0.0f) area = {director->getVisibleOrigin(), director->getVisibleSize()};

  // The node itself is moved and scaled for the capture rather than a copy of it. Whatever is
  // changed below must be saved here and restored after the drawing.
  const float scaleX = node->getScaleX();
  const float scaleY = node->getScaleY();
  const engine::Vec2 position = node->getPosition();
  const engine::Vec2 anchor = node->getAnchorPoint();

  engine::View* view = director->getView();
  // Both factors stay 1 without a view or without frameSize, which gives one pixel per design
  // point. With a view scale of 2, an area of 100x50 becomes a 200x100 picture and the node is
  // drawn twice as large to fill it.
  const float viewScaleX = frameSize && view != nullptr ? view->getScaleX() : 1.0f;
  const float viewScaleY = frameSize && view != nullptr ? view->getScaleY() : 1.0f;
  area.size.width *= viewScaleX;
  area.size.height *= viewScaleY;
  node->setScale(scaleX * viewScaleX, scaleY * viewScaleY);
  node->setAnchorPoint({0.0f, 0.0f});
  // Shifts the area's lower left corner to the target's origin. With origin (10,20), view scale 2
  // and an unrotated node of scale 1, the position is (-20,-40), so the node's point (10,20) lands
  // at 10*2-20=0 and 20*2-40=0. The zero anchor keeps the node's content size out of this sum.
  node->setPosition(-area.origin.x * viewScaleX, -area.origin.y * viewScaleY);

  // The casts cut fractions off: a width of 100.7 gives 100 pixels.
  const int width = static_cast<int>(area.size.width);
  const int height = static_cast<int>(area.size.height);
  engine::RefPtr<engine::RenderTexture> target =
      engine::RenderTexture::create(width, height, engine::PixelFormat::RGBA8888, true);
  engine::RefPtr<engine::Image> image;
  if (target) {
    // Both flags are set before the node is visited and stay set until the picture has been read
    // back. They are cleared ahead of the check for a missing image, so a failed capture does not
    // leave them on.
    s_isCaptureScreenFrameSize = frameSize;
    s_isCaptureScreen = true;
    target->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    target->visitNode(node);
    target->end();
    // The renderer has to run before the node gets its own transform back and before newImage()
    // reads the target.
    engine::Renderer::shared().render();
  }

  // Runs even when no target could be made, since the node was already changed before the target
  // was requested.
  node->setAnchorPoint(anchor);
  node->setPosition(position);
  node->setScale(scaleX, scaleY);

  // The previous shot is dropped only after the drawing, so its texture is still cached while a
  // node that shows it is drawn. From here on a failure leaves nothing held, whereas the early
  // return for a null node keeps the old shot.
  releaseLastScreenShot();
  if (target) image = target->newImage(true);
  target = nullptr;
  s_isCaptureScreen = false;
  s_isCaptureScreenFrameSize = false;
  if (!image) {
    engine::logWarning("captureScreen: %s %dx%d", "nothing could be drawn for a capture of", width,
                       height);
    return nullptr;
  }
  return holdImage(image);
}

engine::Texture2D* ZRUtils::captureScreenFromRender(engine::RenderTexture* renderTexture) {
  if (renderTexture == nullptr) {
    engine::logWarning("captureScreenFromRender: %s", "there is no render texture");
    return nullptr;
  }
  // The caller's render texture is referenced for the whole call, so releasing the old shot cannot
  // destroy it before it is read.
  engine::RefPtr<engine::RenderTexture> keep(renderTexture);
  releaseLastScreenShot();
  engine::RefPtr<engine::Image> image = renderTexture->newImage(true);
  if (!image) {
    engine::logWarning("captureScreenFromRender: %s", "the picture cannot be read back");
    return nullptr;
  }
  return holdImage(image);
}

engine::Texture2D* ZRUtils::captureScreenFromFile(const std::string& file) {
  // Released before loading, so a file that fails to load does not leave the older picture in
  // place.
  releaseLastScreenShot();
  engine::Texture2D* texture = engine::TextureCache::shared().addImage(file);
  if (texture == nullptr) return nullptr;  // the cache names the file and the reason
  // Stored only after a successful load and as a full path, because saving, reloading and removing
  // the texture later all use this string.
  lastScreenShot().file = engine::FileUtils::shared().fullPathForFilename(file);
  return texture;
}

// ---------------------------------------------------------------- the held picture

engine::Texture2D* ZRUtils::getLastScreenShotTexture() {
  LastScreenShot& shot = lastScreenShot();
  engine::TextureCache& cache = engine::TextureCache::shared();
  if (shot.image) {
    // The cache may have been purged since the capture: the held pixels make it again.
    engine::Texture2D* texture = cache.getTextureForKey(kLastScreenShotKey);
    return texture != nullptr ? texture : cache.addImage(shot.image.get(), kLastScreenShotKey);
  }
  // The cache is asked by path each time, so no texture pointer has to be kept in the shot.
  if (!shot.file.empty()) return cache.addImage(shot.file);
  return nullptr;
}

engine::Image* ZRUtils::getLastScreenShotImage() {
  // The pointer is borrowed: the shot keeps its own reference and gives it up on the next release
  // or successful capture. A caller that needs the image longer must hold a reference.
  return lastScreenShot().image.get();
}

void ZRUtils::releaseLastScreenShot() {
  LastScreenShot& shot = lastScreenShot();
  engine::TextureCache& cache = engine::TextureCache::shared();
  // Each part is handled only when set, so a call with nothing held changes nothing.
  if (shot.image) {
    shot.image = nullptr;
    cache.removeTextureForKey(kLastScreenShotKey);
  }
  if (!shot.file.empty()) {
    // The path is the cache key, so the texture must be removed before the string is cleared.
    cache.removeTextureForKey(shot.file);
    shot.file.clear();
  }
}

// ---------------------------------------------------------------- saving

bool ZRUtils::saveLastScreenShot(const std::string& path, bool asJpeg, bool unpremultiply) {
  LastScreenShot& shot = lastScreenShot();
  if (path.empty()) {
    engine::logWarning("saveLastScreenShot: %s", "the path is empty");
    return false;
  }
  if (shot.image) {
    // Without unpremultiply this is just a second reference to the held image, which is written as
    // it is.
    engine::RefPtr<engine::Image> picture = shot.image;
    if (unpremultiply) {
      // Divided in a copy: the held image keeps feeding the cached texture and later saves.
      picture = copyOf(*shot.image);
      if (!picture) {
        engine::logWarning("saveLastScreenShot %s: %s", path.c_str(),
                           "the picture cannot be copied");
        return false;
      }
      ZRGraphics::unblendAlpha(picture.get());
    }
    return picture->saveToFile(path, asJpeg);  // a failure is logged with the path
  }
  if (!shot.file.empty()) {
    // Failures are logged by the image reader and writer, or by copyFile.
    if (asJpeg && shot.file.ends_with(".png")) {
      engine::RefPtr<engine::Image> picture = engine::Image::create();
      return picture->initWithImageFile(shot.file) && picture->saveToFile(path, true);
    }
    return copyFile(shot.file, path);
  }
  engine::logWarning("saveLastScreenShot %s: %s", path.c_str(), "there is no screenshot");
  return false;
}

std::string ZRUtils::saveLastScreenShot(bool asJpeg, bool unpremultiply) {
  std::string folder = getTemporaryFolderPath();
  if (folder.empty()) {
    engine::logWarning("saveLastScreenShot: %s", "the host gave no temporary folder");
    return {};
  }
  // The host's answer is checked before anything is created under it. The empty answer was handled
  // above, which also makes the back() call below valid.
  if (std::string problem = zr_utils_detail::hostFolderProblem(folder); !problem.empty()) {
    engine::logWarning("saveLastScreenShot %s: the host's temporary folder %s; refused",
                       folder.c_str(), problem.c_str());
    return {};
  }
  if (folder.back() != '/') folder += '/';
  engine::FileUtils& files = engine::FileUtils::shared();
  if (!files.isDirectoryExist(folder) && !files.createDirectory(folder)) {
    engine::logWarning("saveLastScreenShot %s: %s", folder.c_str(), "the folder cannot be made");
    return {};
  }
  // The name is fixed, so calls with the same asJpeg value write to the same path in a given
  // folder.
  std::string path = folder + "screenshot" + (asJpeg ? ".jpg" : ".png");
  return saveLastScreenShot(path, asJpeg, unpremultiply) ? path : std::string();
}

bool ZRUtils::saveLastScreenShotToSystemAlbum(const std::string& prefix, bool asJpeg,
                                              bool unpremultiply) {
  std::string folder = getAlbumFolderPath(prefix);
  // "/a//" becomes "/a", so the stem below gets a single slash. A lone "/" is kept and then
  // refused by hostFolderProblem() as the root.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  if (folder.empty()) {
    engine::logWarning("saveLastScreenShotToSystemAlbum %s: %s", prefix.c_str(),
                       "the host gave no album folder");
    return false;
  }
  if (std::string problem = zr_utils_detail::hostFolderProblem(folder); !problem.empty()) {
    engine::logWarning("saveLastScreenShotToSystemAlbum %s: the host's album folder %s %s; refused",
                       prefix.c_str(), folder.c_str(), problem.c_str());
    return false;
  }
  const std::string extension = asJpeg ? ".jpg" : ".png";
  const std::string stem = folder + "/" + prefix + getSystemYMDHMS();
  // Two photos within one second get their own files: the second one is numbered.
  std::string path = stem + extension;
  std::error_code error;
  // If the plain name is taken, "_2" is tried, then "_3", up to "_9999". The error code overload
  // returns false instead of throwing, so a failed probe ends the loop and the write itself
  // decides.
  for (int n = 2; std::filesystem::exists(path, error) && n < 10000; ++n)
    path = stem + "_" + std::to_string(n) + extension;
  // The loop also ends when the numbers run out, so the last candidate is tested again; without
  // this an existing photo's path would go to the save.
  if (std::filesystem::exists(path, error)) {
    engine::logWarning("saveLastScreenShotToSystemAlbum %s: %s", stem.c_str(),
                       "every file name is taken");
    return false;
  }
  // The host gets the path, and the user the message, only once the file has been written.
  if (!saveLastScreenShot(path, asJpeg, unpremultiply)) return false;
  callaction_void(ZRActionAddToAlbum, path);
  showMessage("Success!|The picture that created has been added into your Photos Album!");
  return true;
}

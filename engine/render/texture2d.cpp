// Textures: upload (at once, or when GL becomes ready), parameters, updates.
#include "engine/render/texture2d.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
// The result serves as both internal format and data format in upload, and as the data format in
// updateWithData; OpenGL ES 2 requires the two to be equal. A value without a case here is sent as
// RGBA.
GLenum glFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::RGBA8888:
      return GL_RGBA;
    case PixelFormat::RGB888:
      return GL_RGB;
    case PixelFormat::A8:
      return GL_ALPHA;
    case PixelFormat::I8:
      return GL_LUMINANCE;
    case PixelFormat::AI88:
      return GL_LUMINANCE_ALPHA;
  }
  return GL_RGBA;
}

bool isPowerOfTwo(int n) {
  // A power of two has a single bit set, so clearing the lowest set bit leaves zero: 8 & 7 is 0,
  // while 6 & 5 is 4. Zero would pass that test as well, hence n > 0.
  return n > 0 && (n & (n - 1)) == 0;
}

// Whether GL can repeat textures whose sides are not powers of two.
bool canRepeatAnySize() {
  // Asked once and kept for the process, so the first call must come while a GL context is
  // current; setTexParameters tests isGLReady before it calls this.
  static const bool supported = [] {
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_OES_texture_npot") != nullptr;
  }();
  return supported;
}
}  // namespace

Texture2D* Texture2D::create() {
  auto* texture = new Texture2D();
  texture->autorelease();
  return texture;
}

Texture2D* Texture2D::getWhiteTexture() {
  // Shared by every draw without a picture; lives for the process.
  static Texture2D* white = [] {
    // Not autoreleased: the static pointer keeps the first reference, so balanced retains and
    // releases elsewhere cannot free it.
    auto* t = new Texture2D();
    const uint8_t pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255};
    t->initWithData(pixels, sizeof pixels, PixelFormat::RGBA8888, 2, 2, true);
    return t;
  }();
  return white;
}

Texture2D::~Texture2D() {
  deleteGLObject();
}

void Texture2D::deleteGLObject() {
  // While GL is not ready the name is only forgotten, as there is no context to delete it in.
  if (name_ != 0 && Renderer::isGLReady()) glDeleteTextures(1, &name_);
  name_ = 0;
}

Size Texture2D::getContentSize() const {
  return {static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)};
}

size_t Texture2D::getMemoryBytes() const {
  return static_cast<size_t>(pixelsWide_) * static_cast<size_t>(pixelsHigh_) *
         bytesPerPixel(format_);
}

bool Texture2D::initWithImage(Image* image) {
  if (image == nullptr || image->isEmpty()) {
    logWarning("Texture2D: initWithImage: the image is empty");
    return false;
  }
  return initWithData(image->getData(), image->getDataLen(), image->getPixelFormat(),
                      image->getWidth(), image->getHeight(), image->hasPremultipliedAlpha());
}

bool Texture2D::initWithData(const void* data, size_t size, PixelFormat format, int pixelsWide,
                             int pixelsHigh, bool premultiplied) {
  if (data == nullptr || pixelsWide <= 0 || pixelsHigh <= 0) {
    logWarning("Texture2D: initWithData: %dx%d pixels refused", pixelsWide, pixelsHigh);
    return false;
  }
  size_t needed =
      static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh) * bytesPerPixel(format);
  // A 2x2 RGBA8888 picture needs 2 * 2 * 4 = 16 bytes. A longer buffer is accepted and its tail
  // ignored. Refusals up to here leave the texture as it was.
  if (size < needed) {
    logWarning("Texture2D: initWithData: %zu bytes for %dx%d pixels, %zu needed", size, pixelsWide,
               pixelsHigh, needed);
    return false;
  }
  // Set before upload, which takes the size and format from these fields.
  pixelsWide_ = pixelsWide;
  pixelsHigh_ = pixelsHigh;
  format_ = format;
  premultiplied_ = premultiplied;
  if (!Renderer::isGLReady()) {
    auto* bytes = static_cast<const uint8_t*>(data);
    // Copied because the caller's buffer need not outlive this call; getName uploads the copy once
    // GL is ready.
    pending_.assign(bytes, bytes + needed);
    return true;
  }
  // Older waiting pixels must go, or the next getName would upload them over the new ones.
  pending_.clear();
  return upload(data);
}

bool Texture2D::upload(const void* data) {
  // A texture that is filled again keeps its GL name.
  if (name_ == 0) glGenTextures(1, &name_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name_);
  // Rows are tightly packed. With GL's default alignment of 4, a row of three RGB888 pixels (9
  // bytes) would be read as 12, skewing the picture and running past the buffer.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum f = glFormat(format_);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f), pixelsWide_, pixelsHigh_, 0, f,
               GL_UNSIGNED_BYTE, data);
  // Needed even for default parameters: GL's own default minification filter uses mipmaps, and
  // with level 0 alone the texture would be incomplete.
  applyParams();
  // Unit 0's binding changed behind the renderer.
  Renderer::shared().invalidateStateCache();
  return true;
}

// Works on whatever texture is bound to the active unit, so callers bind name_ first.
void Texture2D::applyParams() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params_.minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params_.magFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params_.wrapS));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params_.wrapT));
}

uint32_t Texture2D::getName() {
  // The deferred half of initWithData: the first call after GL becomes ready uploads the kept
  // pixels, then gives their memory back. It must run on the thread that owns the GL context.
  if (!pending_.empty() && Renderer::isGLReady()) {
    upload(pending_.data());
    pending_.clear();
    pending_.shrink_to_fit();
  }
  return name_;
}

bool Texture2D::updateWithData(const void* data, int x, int y, int width, int height) {
  if (data == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > pixelsWide_ ||
      y + height > pixelsHigh_) {
    logWarning("Texture2D: updateWithData: %dx%d at (%d, %d) is outside %dx%d", width, height, x, y,
               pixelsWide_, pixelsHigh_);
    return false;
  }
  size_t bpp = bytesPerPixel(format_);
  if (!pending_.empty()) {
    auto* src = static_cast<const uint8_t*>(data);
    size_t rowBytes = static_cast<size_t>(width) * bpp;
    for (int row = 0; row < height; ++row) {
      // Byte offset of the row's first pixel in the full picture. In an RGBA8888 texture 4 pixels
      // wide, the first row of a rectangle at (1, 2) starts at (2 * 4 + 1) * 4 = 36. The source
      // holds just the rectangle, so its rows advance by rowBytes.
      size_t at = (static_cast<size_t>(y + row) * static_cast<size_t>(pixelsWide_) +
                   static_cast<size_t>(x)) *
                  bpp;
      std::memcpy(pending_.data() + at, src + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    return true;
  }
  // Neither waiting pixels nor a GL object exist, so there is nothing to write into.
  if (name_ == 0) return false;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum f = glFormat(format_);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, f, GL_UNSIGNED_BYTE, data);
  Renderer::shared().invalidateStateCache();
  return true;
}

bool Texture2D::zr_replaceTextureFromImage(Image* image) {
  if (image == nullptr || image->isEmpty()) {
    logWarning("Texture2D: zr_replaceTextureFromImage: the image is empty");
    return false;
  }
  std::vector<uint8_t> rgba;
  const uint8_t* pixels = image->getData();
  if (image->getPixelFormat() == PixelFormat::RGB888) {
    size_t count = static_cast<size_t>(image->getWidth()) * static_cast<size_t>(image->getHeight());
    // RGB888 is widened to four bytes per pixel with opaque alpha: pixel 2 is read from bytes 6 to
    // 8 and written to bytes 8 to 11. The vector must live until initWithData returns, as pixels
    // points into it.
    rgba.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
      rgba[i * 4] = pixels[i * 3];
      rgba[i * 4 + 1] = pixels[i * 3 + 1];
      rgba[i * 4 + 2] = pixels[i * 3 + 2];
      rgba[i * 4 + 3] = 255;
    }
    pixels = rgba.data();
  }
  // Dropping the old object makes upload generate a fresh one. The parameters are reset before
  // initWithData because upload applies them.
  deleteGLObject();
  params_ = TexParams{};
  size_t size =
      static_cast<size_t>(image->getWidth()) * static_cast<size_t>(image->getHeight()) * 4;
  return initWithData(pixels, size, PixelFormat::RGBA8888, image->getWidth(), image->getHeight(),
                      image->hasPremultipliedAlpha());
}

void Texture2D::setTexParameters(const TexParams& params) {
  bool repeats = params.wrapS != texparam::kClampToEdge || params.wrapT != texparam::kClampToEdge;
  // Only warns; the parameters are still stored and applied. isGLReady comes before
  // canRepeatAnySize so that the extension query never runs without a context.
  if (repeats && (!isPowerOfTwo(pixelsWide_) || !isPowerOfTwo(pixelsHigh_)) &&
      Renderer::isGLReady() && !canRepeatAnySize()) {
    logWarningOnce("texture-npot-repeat:" + path_,
                   "Texture2D %s: %dx%d is not a power of two and GL cannot repeat it",
                   path_.empty() ? "(unnamed)" : path_.c_str(), pixelsWide_, pixelsHigh_);
  }
  params_ = params;
  if (name_ == 0 || !Renderer::isGLReady()) return;  // applied at upload
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name_);
  applyParams();
  Renderer::shared().invalidateStateCache();
}

void Texture2D::setAntiAliasTexParameters() {
  // Starts from the current parameters, so the wrap modes carry over and only the two filters
  // change.
  TexParams p = params_;
  p.minFilter = p.magFilter = texparam::kLinear;
  setTexParameters(p);
}

void Texture2D::setAliasTexParameters() {
  TexParams p = params_;
  p.minFilter = p.magFilter = texparam::kNearest;
  setTexParameters(p);
}

void Texture2D::adoptGLTexture(uint32_t name, int pixelsWide, int pixelsHigh, PixelFormat format,
                               bool premultiplied) {
  // Adopting the name already held must not delete it, so only a different old object is freed.
  if (name != name_) deleteGLObject();
  name_ = name;
  pixelsWide_ = pixelsWide;
  pixelsHigh_ = pixelsHigh;
  format_ = format;
  premultiplied_ = premultiplied;
  // Leftover pixels would otherwise be uploaded into the adopted object by the next getName.
  pending_.clear();
}

}  // namespace engine

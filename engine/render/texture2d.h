// Texture2D: a picture in GL memory. Made while GL is not ready (headless game
// logic), it keeps its pixels and uploads them on first use. Sizes are pixels;
// one design point is one texture pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/size.h"
#include "engine/render/pixel_format.h"

namespace engine {

class Image;

/// The GL filter and wrap values by name (the values of the GL enums).
namespace texparam {
inline constexpr uint32_t kNearest = 0x2600;
inline constexpr uint32_t kLinear = 0x2601;
inline constexpr uint32_t kRepeat = 0x2901;
inline constexpr uint32_t kClampToEdge = 0x812F;
inline constexpr uint32_t kMirroredRepeat = 0x8370;
}  // namespace texparam

/// Filters and wrap modes (GL enum values).
struct TexParams {
  uint32_t minFilter = texparam::kLinear;
  uint32_t magFilter = texparam::kLinear;
  uint32_t wrapS = texparam::kClampToEdge;
  uint32_t wrapT = texparam::kClampToEdge;
  constexpr bool operator==(const TexParams&) const = default;
};

class Texture2D : public Ref {
 public:
  /// An empty texture, autoreleased; fill it with one of the init functions.
  static Texture2D* create();
  /// A shared 2x2 opaque white texture (drawing without a picture).
  static Texture2D* getWhiteTexture();

  /// Takes an image's pixels and premultiplication; false for an empty image.
  bool initWithImage(Image* image);
  /// Pixels of the format, rows top to bottom; false when `size` is too small.
  bool initWithData(const void* data, size_t size, PixelFormat format, int pixelsWide,
                    int pixelsHigh, bool premultiplied = false);
  /// Replaces a rectangle of the pixels (glyph atlases); false when outside the texture.
  bool updateWithData(const void* data, int x, int y, int width, int height);
  /// Replaces the pixels with an image's in a new GL texture object: linear
  /// filtering, clamped, RGBA 8 bits (undo of the painting canvas).
  bool zr_replaceTextureFromImage(Image* image);

  /// The GL texture object; uploads pending pixels first. 0 while GL is not ready.
  uint32_t getName();
  /// The GL object without uploading (0 when not uploaded yet).
  uint32_t getNameIfUploaded() const { return name_; }
  int getPixelsWide() const { return pixelsWide_; }
  int getPixelsHigh() const { return pixelsHigh_; }
  /// Size in design points (equal to the pixel size).
  Size getContentSize() const;
  Size getContentSizeInPixels() const { return getContentSize(); }
  PixelFormat getPixelFormat() const { return format_; }
  bool hasPremultipliedAlpha() const { return premultiplied_; }
  bool hasPendingUpload() const { return !pending_.empty(); }
  /// Approximate GPU bytes.
  size_t getMemoryBytes() const;
  /// The key the texture cache holds it under ("" when not cached).
  const std::string& getPath() const { return path_; }
  void setPath(const std::string& path) { path_ = path; }

  void setTexParameters(const TexParams& params);
  const TexParams& getTexParameters() const { return params_; }
  /// Linear filtering, clamped.
  void setAntiAliasTexParameters();
  /// Nearest filtering, clamped.
  void setAliasTexParameters();

  /// Adopts a GL texture made elsewhere (render textures); owned from now on.
  void adoptGLTexture(uint32_t name, int pixelsWide, int pixelsHigh, PixelFormat format,
                      bool premultiplied);
  /// Forgets the GL object without deleting it (the context went away).
  void resetGLObject() { name_ = 0; }

 protected:
  Texture2D() = default;
  ~Texture2D() override;

 private:
  bool upload(const void* data);
  void applyParams();
  void deleteGLObject();

  uint32_t name_ = 0;
  int pixelsWide_ = 0;
  int pixelsHigh_ = 0;
  PixelFormat format_ = PixelFormat::RGBA8888;
  bool premultiplied_ = false;
  TexParams params_;
  std::vector<uint8_t> pending_;  // pixels waiting for GL
  std::string path_;
};

}  // namespace engine

// Image: pixels in memory, decoded from PNG or JPEG, made from raw data or read
// back from a framebuffer, and encoded to PNG or JPEG. Rows run top to bottom.
// PNG pixels with alpha are premultiplied on decode unless the global switch
// is off (the game turns it off around single loads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref.h"
#include "engine/render/pixel_format.h"

namespace engine {

/// Decoded pixels, independent of any engine object so that worker threads can
/// produce them (Image::decode) and the game thread adopt them.
struct ImageData {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  /// RGBA8888 for pictures with alpha, RGB888 without.
  PixelFormat format = PixelFormat::RGBA8888;
  bool premultiplied = false;
};

class Image : public Ref {
 public:
  enum class FileType { Png, Jpeg, Raw, Unknown };
  /// Largest width or height accepted from a file, pixels.
  static constexpr int kMaxDimension = 8192;
  /// Most pixels a decoded file may have (4096 x 4096, 64 MB as RGBA): a small compressed file
  /// can claim far more.
  static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

  /// An empty image, autoreleased; fill it with one of the init functions.
  static Image* create();

  /// Reads and decodes a file found through the file utilities. False, with one log
  /// line naming the file and the reason, when it is missing or not a valid PNG/JPEG.
  bool initWithImageFile(const std::string& path);
  /// Decodes PNG or JPEG bytes; false (logged) when they are not one.
  bool initWithImageData(const uint8_t* data, size_t size);
  /// Copies raw pixels (RGBA8888 or RGB888); false when the size does not match.
  bool initWithRawData(const uint8_t* data, size_t size, int width, int height, PixelFormat format,
                       bool premultiplied);
  /// `width` x `height` RGBA8888 pixels of one colour (straight alpha); false (logged) for a size
  /// outside 1 to kMaxDimension a side.
  bool initWithColor(int width, int height, Color4B color);
  /// Takes decoded pixels over.
  bool initWithDecodedData(ImageData&& data);

  /// Decodes PNG or JPEG bytes; premultiplies PNG alpha when asked. The size the header gives
  /// is checked against kMaxDimension and kMaxPixels, and every PNG chunk against the data,
  /// before anything is allocated. On failure returns false and puts the reason in `error`.
  /// Safe from any thread.
  static bool decode(const uint8_t* data, size_t size, bool premultiply, ImageData* out,
                     std::string* error);
  /// Recognises a PNG or JPEG by its first bytes. Safe from any thread.
  static FileType detectFileType(const uint8_t* data, size_t size);

  // pixels

  uint8_t* getData() { return data_.pixels.data(); }
  const uint8_t* getData() const { return data_.pixels.data(); }
  size_t getDataLen() const { return data_.pixels.size(); }
  /// Pixels.
  int getWidth() const { return data_.width; }
  int getHeight() const { return data_.height; }
  PixelFormat getPixelFormat() const { return data_.format; }
  bool hasAlpha() const { return data_.format == PixelFormat::RGBA8888; }
  bool hasPremultipliedAlpha() const { return data_.premultiplied; }
  bool isEmpty() const { return data_.pixels.empty(); }
  FileType getFileType() const { return fileType_; }
  /// The file it was read from ("" otherwise).
  const std::string& getFilePath() const { return filePath_; }
  /// The pixel at (x, y), y counted from the top row; transparent black outside.
  Color4B getPixel(int x, int y) const;
  void setPixel(int x, int y, const Color4B& color);
  /// Multiplies / divides colours by alpha (no effect without alpha).
  void premultiplyAlpha();
  void reversePremultipliedAlpha();
  /// Mirrors the rows (framebuffers are read bottom row first).
  void flipVertically();
  /// The same for pixels held outside an image. Safe from any thread.
  static void flipVertically(ImageData& data);
  const ImageData& imageData() const { return data_; }

  // encoding

  /// Writes PNG (".png") or JPEG (".jpg", ".jpeg") by the extension. `isToRGB`
  /// drops alpha (JPEG never has it). False (logged) on failure.
  bool saveToFile(const std::string& path, bool isToRGB = false) const;
  /// PNG bytes, with or without alpha; false when the image is empty.
  bool encodePng(std::vector<uint8_t>* out, bool withAlpha = true) const;
  /// JPEG bytes, quality 1-100.
  bool encodeJpeg(std::vector<uint8_t>* out, int quality = 90) const;
  /// What saveToFile writes, for pixels held outside an image (a worker writing a copy).
  /// Safe from any thread.
  static bool saveDataToFile(const ImageData& data, const std::string& path, bool isToRGB);

  // the global premultiplication switch (game thread)

  /// Whether PNG alpha is premultiplied when decoding (default true).
  static bool isPremultipliedAlphaEnabled();
  static void setPremultipliedAlphaEnabled(bool enabled);

 protected:
  Image() = default;

 private:
  ImageData data_;
  FileType fileType_ = FileType::Unknown;
  std::string filePath_;
};

}  // namespace engine

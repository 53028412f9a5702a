// Decoding, encoding and pixel helpers of images.
#include "engine/render/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "engine/base/byte_order.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/png_encoder.h"

namespace engine {

namespace {
// initWithImageFile and initWithImageData read the switch when called and pass its value to
// decode, which takes it as an argument and never looks here. A change therefore affects later
// loads only, not a decode already running.
std::atomic<bool> g_premultiply{true};

// Write callback for the JPEG writer, which hands over its output in pieces. `context` is the
// output vector, and each piece goes after the previous one.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

bool encodePngData(const ImageData& data, std::vector<uint8_t>* out, bool withAlpha) {
  if (data.pixels.empty() || out == nullptr) return false;
  return encodePng(data.pixels.data(), data.width, data.height,
                   static_cast<int>(bytesPerPixel(data.format)), !withAlpha, out);
}

bool encodeJpegData(const ImageData& data, std::vector<uint8_t>* out, int quality) {
  if (data.pixels.empty() || out == nullptr) return false;
  // appendBytes only adds to the end, so bytes left from an earlier use would end up in front of
  // the JPEG.
  out->clear();
  // The JPEG writer ignores a fourth channel.
  return stbi_write_jpg_to_func(appendBytes, out, data.width, data.height,
                                static_cast<int>(bytesPerPixel(data.format)), data.pixels.data(),
                                std::clamp(quality, 1, 100)) != 0;
}

// Returns the extension with its dot in lower case, so "shots/A.PNG" gives ".png". A dot before
// the last slash belongs to a directory: "v1.2/shot" gives "".
std::string lowerExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  // The characters go through unsigned char because std::tolower is undefined for negative values,
  // which plain char can hold for non-ASCII bytes.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// The JPEG decoder trusts the symbol counts of a Huffman table: more than 256
// symbols would write past its tables. Every table is checked before decoding,
// wherever it stands (progressive pictures define tables between scans).
bool jpegHuffmanTablesFit(const uint8_t* d, size_t n) {
  // Needs at least the two marker bytes in front; decode calls this only after detectFileType has
  // matched three.
  size_t i = 2;  // after the start-of-image marker
  while (i + 1 < n) {
    if (d[i] != 0xFF) {
      ++i;  // entropy-coded data
      continue;
    }
    uint8_t marker = d[i + 1];
    if (marker == 0xFF) {
      ++i;  // fill byte
      continue;
    }
    // Markers without a length: stuffed zero, restarts, TEM, start of image.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      // Inside entropy-coded data a real 0xFF is written as FF 00, so this skips it as data.
      // Reading a length after it would jump to an arbitrary place and could miss a later table.
      i += 2;
      continue;
    }
    if (marker == 0xD9 || i + 3 >= n) return true;  // end of image, or truncated
    // The big-endian length counts its own two bytes but not the marker, so the segment ends at i
    // + 2 + length. It is cut to the data size for the loop below.
    size_t length = (static_cast<size_t>(d[i + 2]) << 8) | d[i + 3];
    size_t end = std::min(n, i + 2 + length);
    if (marker == 0xC4) {
      // One segment can hold several tables, each with one class/id byte, 16 counts and then the
      // symbols. With 12 symbols in a single table the length is 2 + 17 + 12 = 31; p starts at i +
      // 4, moves by 29 to i + 33, and that equals `end`.
      for (size_t p = i + 4; p < end;) {
        unsigned symbols = 0;
        // Counts past the end of the data read as 0, as the decoder reads them.
        for (size_t k = 0; k < 16; ++k)
          if (p + 1 + k < n) symbols += d[p + 1 + k];
        // Sixteen one-byte counts can add up to 4080, so the sum has to be tested; no single count
        // can exceed the limit by itself.
        if (symbols > 256) return false;
        p += 17 + symbols;
      }
    }
    i += 2 + length;
  }
  return true;
}

// The decoder allocates what a PNG chunk's length claims before it reads the chunk: every
// chunk must lie within the data ("" when they do, else why not).
std::string pngChunkProblem(const uint8_t* d, size_t n) {
  // Starts after the 8-byte signature. The loop condition guarantees a whole length and type
  // field, which also keeps the subtraction for `left` from wrapping below zero.
  for (size_t i = 8; i + 8 <= n;) {
    size_t length = readBe32(d + i);
    std::string type(reinterpret_cast<const char*>(d + i + 4), 4);
    size_t left = n - (i + 8);
    // Compares against what is left instead of adding to i, so a huge claimed length cannot
    // overflow the sum. With n = 100 and i = 33, 59 bytes are left and a claim of 60 is refused.
    // The CRC is not counted.
    if (length > left) {
      // The type comes straight from the file, so unprintable bytes become '?' before they reach
      // the log line.
      for (char& c : type)
        if (c < 0x20 || c > 0x7e) c = '?';
      return "its chunk \"" + type + "\" claims " + std::to_string(length) + " bytes, only " +
             std::to_string(left) + " follow";
    }
    // IEND closes the picture; bytes after it are not examined.
    if (type == "IEND") break;
    // An IHDR at 8 with its 13 data bytes puts the next chunk at 8 + 12 + 13 = 33.
    i += 12 + length;  // length, type, data, CRC
  }
  return "";
}

// The width and height a picture's header gives, read without decoding; false when the header
// does not tell (the decoder then gives the reason).
bool headerSize(const uint8_t* d, size_t n, Image::FileType type, uint64_t* width,
                uint64_t* height) {
  if (type == Image::FileType::Png) {
    // IHDR must be the first chunk: its type stands at 12, the width at 16 and the height at 20,
    // hence the 24 bytes.
    if (n < 24 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    *width = readBe32(d + 16);
    *height = readBe32(d + 20);
    return true;
  }
  // JPEG: the first start-of-frame segment.
  for (size_t i = 2; i + 9 < n;) {
    // Before the first frame header there are only marker segments, so any other byte means the
    // structure is not understood and the question is left to the decoder.
    if (d[i] != 0xFF) return false;
    uint8_t marker = d[i + 1];
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditions). Taking one of those for a frame would read table bytes as a size.
    bool isFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    // After the marker and the length comes one precision byte at i + 4, then height before width,
    // two bytes each.
    if (isFrame) {
      *height = static_cast<uint64_t>(d[i + 5]) << 8 | d[i + 6];
      *width = static_cast<uint64_t>(d[i + 7]) << 8 | d[i + 8];
      return true;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += 2;
      continue;
    }
    i += 2 + (static_cast<size_t>(d[i + 2]) << 8 | d[i + 3]);
  }
  return false;
}

// Adding 127 before dividing by 255 rounds to nearest: colour 200 at alpha 128 gives (25600 + 127)
// / 255 = 100. Alpha 255 leaves colours unchanged and alpha 0 makes them black. Expects four bytes
// a pixel, so callers check for alpha first.
void premultiplyPixels(std::vector<uint8_t>& pixels) {
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
    unsigned a = pixels[i + 3];
    for (size_t c = 0; c < 3; ++c)
      pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * a + 127) / 255);
  }
}
}  // namespace

bool Image::isPremultipliedAlphaEnabled() {
  return g_premultiply.load();
}
void Image::setPremultipliedAlphaEnabled(bool enabled) {
  g_premultiply.store(enabled);
}

Image* Image::create() {
  auto* image = new Image();
  image->autorelease();
  return image;
}

Image::FileType Image::detectFileType(const uint8_t* data, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data == nullptr) return FileType::Unknown;
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return FileType::Png;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return FileType::Jpeg;
  return FileType::Unknown;
}

// Checks run from cheap to costly: signature, structure, claimed size, then the decoder's own view
// of the header, and only then the pixels. `out` is written after the last check, so a failure
// leaves it as it was. `error` may be null, `out` may not.
bool Image::decode(const uint8_t* data, size_t size, bool premultiply, ImageData* out,
                   std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (data == nullptr || size == 0) return fail("the data is empty");
  FileType type = detectFileType(data, size);
  if (type == FileType::Unknown) return fail("not a PNG or JPEG picture");
  // The decoder takes the length as an int, so a larger size would not survive the cast.
  if (size > static_cast<size_t>(INT32_MAX)) return fail("the data is too large");
  int length = static_cast<int>(size);
  if (type == FileType::Jpeg && !jpegHuffmanTablesFit(data, size))
    return fail("cannot be decoded: a Huffman table has more than 256 symbols");
  if (type == FileType::Png) {
    std::string chunkProblem = pngChunkProblem(data, size);
    if (!chunkProblem.empty()) return fail("cannot be decoded: " + chunkProblem);
  }
  // The decoder would allocate what the header claims, or refuse a very large size as an
  // "unknown image type": the size is checked here, and named.
  uint64_t claimedWidth = 0;
  uint64_t claimedHeight = 0;
  if (headerSize(data, size, type, &claimedWidth, &claimedHeight)) {
    std::string claimed = std::to_string(claimedWidth) + "x" + std::to_string(claimedHeight);
    if (claimedWidth > kMaxDimension || claimedHeight > kMaxDimension)
      return fail("its size " + claimed + " is more than " + std::to_string(kMaxDimension) +
                  " pixels a side");
    // Both limits apply: 8192x2048 is exactly 16777216 pixels and passes, while 8192x4096 is
    // within the side limit but has twice the pixels allowed.
    if (claimedWidth * claimedHeight > static_cast<uint64_t>(kMaxPixels))
      return fail("its size " + claimed + " is more than the limit of " +
                  std::to_string(kMaxPixels) + " pixels (4096x4096)");
  }
  int width = 0, height = 0, channels = 0;
  // headerSize may have been unable to tell the size, so the limits are tested again on what the
  // decoder itself reads.
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0)
    return fail(std::string("cannot be decoded: ") + stbi_failure_reason());
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
      static_cast<int64_t>(width) * height > kMaxPixels)
    return fail("its size " + std::to_string(width) + "x" + std::to_string(height) +
                " is out of range");
  // Two channels are grey with alpha, four are RGBA. Everything else, every JPEG included, is
  // expanded or reduced to RGB, so the result has just two possible formats.
  bool alpha = type == FileType::Png && (channels == 2 || channels == 4);
  int wanted = alpha ? 4 : 3;
  int w = 0, h = 0, n = 0;
  // `n` receives the channel count of the file, not of the returned buffer; the buffer has
  // `wanted` channels, which is why the copy below uses that.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &n, wanted);
  if (pixels == nullptr) return fail(std::string("cannot be decoded: ") + stbi_failure_reason());
  if (w != width || h != height) {
    stbi_image_free(pixels);
    return fail("cannot be decoded: inconsistent size");
  }
  out->width = w;
  out->height = h;
  out->format = alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
  out->pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) *
                                          static_cast<size_t>(wanted));
  // The pixels have been copied into the vector, so the decoder's buffer is released here, as on
  // the mismatch path above.
  stbi_image_free(pixels);
  out->premultiplied = false;
  if (alpha && premultiply) {
    premultiplyPixels(out->pixels);
    out->premultiplied = true;
  }
  return true;
}

bool Image::initWithImageFile(const std::string& path) {
  std::string bytes;
  // readFile names the file and the reason when it cannot be read.
  if (!FileUtils::shared().readFile(path, &bytes, FileUtils::FileKind::Picture)) return false;
  std::string error;
  // Decoding goes into a local, so when it fails the image keeps its earlier pixels, type and
  // path.
  ImageData data;
  if (!decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
              isPremultipliedAlphaEnabled(), &data, &error)) {
    logWarning("Image %s: %s", path.c_str(), error.c_str());
    return false;
  }
  // decode does not report the type, so it is detected again from the same bytes.
  fileType_ = detectFileType(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  filePath_ = path;
  data_ = std::move(data);
  return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t size) {
  std::string error;
  ImageData decoded;
  if (!decode(data, size, isPremultipliedAlphaEnabled(), &decoded, &error)) {
    logWarning("Image: picture data: %s", error.c_str());
    return false;
  }
  fileType_ = detectFileType(data, size);
  data_ = std::move(decoded);
  return true;
}

bool Image::initWithRawData(const uint8_t* data, size_t size, int width, int height,
                            PixelFormat format, bool premultiplied) {
  if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888) {
    logWarning("Image: raw data: only RGBA8888 and RGB888 are kept in images");
    return false;
  }
  if (data == nullptr || width <= 0 || height <= 0 || width > kMaxDimension ||
      height > kMaxDimension) {
    logWarning("Image: raw data: size %dx%d refused", width, height);
    return false;
  }
  // With both sides at most 8192 this is at most 268435456 bytes, so the product fits size_t even
  // with 32 bits. kMaxPixels is not applied to raw data.
  size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel(format);
  if (size < needed) {
    logWarning("Image: raw data: %zu bytes for %dx%d pixels, %zu needed", size, width, height,
               needed);
    return false;
  }
  // Bytes beyond `needed` are accepted and ignored.
  data_.pixels.assign(data, data + needed);
  data_.width = width;
  data_.height = height;
  data_.format = format;
  // Without an alpha channel the flag stays false whatever the caller says, as it has no meaning
  // there.
  data_.premultiplied = premultiplied && format == PixelFormat::RGBA8888;
  fileType_ = FileType::Raw;
  return true;
}

bool Image::initWithColor(int width, int height, Color4B color) {
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) {
    logWarning("Image: one colour: size %dx%d refused", width, height);
    return false;
  }
  data_.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < data_.pixels.size(); i += 4) {
    data_.pixels[i] = color.r;
    data_.pixels[i + 1] = color.g;
    data_.pixels[i + 2] = color.b;
    data_.pixels[i + 3] = color.a;
  }
  data_.width = width;
  data_.height = height;
  data_.format = PixelFormat::RGBA8888;
  data_.premultiplied = false;
  fileType_ = FileType::Raw;
  return true;
}

bool Image::initWithDecodedData(ImageData&& data) {
  // Negative sides are raised to 0 first, because cast to size_t they would become enormous.
  size_t needed = static_cast<size_t>(std::max(data.width, 0)) *
                  static_cast<size_t>(std::max(data.height, 0)) * bytesPerPixel(data.format);
  if (data.width <= 0 || data.height <= 0 || data.pixels.size() < needed) return false;
  // The move comes after the check, so on false the caller still owns its pixels.
  data_ = std::move(data);
  fileType_ = FileType::Raw;
  return true;
}

Color4B Image::getPixel(int x, int y) const {
  // An empty image has width and height 0, so this test also covers it and the pointer below is
  // never formed.
  if (x < 0 || y < 0 || x >= data_.width || y >= data_.height) return {0, 0, 0, 0};
  // In an RGB888 image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 3 = 69; rows have no
  // padding.
  size_t bpp = bytesPerPixel(data_.format);
  const uint8_t* p =
      data_.pixels.data() +
      (static_cast<size_t>(y) * static_cast<size_t>(data_.width) + static_cast<size_t>(x)) * bpp;
  return {p[0], p[1], p[2], bpp == 4 ? p[3] : static_cast<uint8_t>(255)};
}

// Stores the colour as given: in a premultiplied image the caller passes premultiplied components.
// Alpha is dropped for RGB888, and a position outside is ignored.
void Image::setPixel(int x, int y, const Color4B& color) {
  if (x < 0 || y < 0 || x >= data_.width || y >= data_.height) return;
  size_t bpp = bytesPerPixel(data_.format);
  uint8_t* p =
      data_.pixels.data() +
      (static_cast<size_t>(y) * static_cast<size_t>(data_.width) + static_cast<size_t>(x)) * bpp;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  if (bpp == 4) p[3] = color.a;
}

void Image::premultiplyAlpha() {
  // The flag keeps a second call from multiplying again, which would darken the colours.
  if (!hasAlpha() || data_.premultiplied) return;
  premultiplyPixels(data_.pixels);
  data_.premultiplied = true;
}

// Undoes premultiplyAlpha only approximately, since rounding loses detail: 200 at alpha 128 was
// stored as 100 and comes back as (25500 + 64) / 128 = 199.
void Image::reversePremultipliedAlpha() {
  if (!hasAlpha() || !data_.premultiplied) return;
  auto& px = data_.pixels;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    unsigned a = px[i + 3];
    // Dividing by zero alpha is impossible and the original colour is gone, so the pixel stays as
    // it is.
    if (a == 0) continue;
    // The cap matters when a colour is larger than its alpha: 200 at alpha 100 would give 510,
    // which would wrap in a byte.
    for (size_t c = 0; c < 3; ++c)
      px[i + c] = static_cast<uint8_t>(std::min(255u, (px[i + c] * 255u + a / 2) / a));
  }
  data_.premultiplied = false;
}

void Image::flipVertically() {
  flipVertically(data_);
}

void Image::flipVertically(ImageData& data) {
  if (data.pixels.empty()) return;
  size_t row = static_cast<size_t>(data.width) * bytesPerPixel(data.format);
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in through one spare row. With 5 rows, 0 and 4 then 1 and 3 change
  // places, and row 2 stays.
  for (int top = 0, bottom = data.height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = data.pixels.data() + static_cast<size_t>(top) * row;
    uint8_t* b = data.pixels.data() + static_cast<size_t>(bottom) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

bool Image::encodePng(std::vector<uint8_t>* out, bool withAlpha) const {
  return encodePngData(data_, out, withAlpha);
}

bool Image::encodeJpeg(std::vector<uint8_t>* out, int quality) const {
  return encodeJpegData(data_, out, quality);
}

bool Image::saveToFile(const std::string& path, bool isToRGB) const {
  return saveDataToFile(data_, path, isToRGB);
}

// Encodes the whole picture in memory first, so an unsupported extension or a failed encoding
// never touches the file.
bool Image::saveDataToFile(const ImageData& data, const std::string& path, bool isToRGB) {
  if (data.pixels.empty()) {
    logWarning("Image: save %s: the image is empty", path.c_str());
    return false;
  }
  std::string ext = lowerExtension(path);
  std::vector<uint8_t> bytes;
  bool ok = false;
  if (ext == ".png") {
    // encodePngData takes "with alpha", the opposite of isToRGB, hence the negation.
    ok = encodePngData(data, &bytes, !isToRGB);
  } else if (ext == ".jpg" || ext == ".jpeg") {
    ok = encodeJpegData(data, &bytes, 90);
  } else {
    logWarning("Image: save %s: only .png, .jpg and .jpeg can be written", path.c_str());
    return false;
  }
  if (!ok) {
    logWarning("Image: save %s: encoding failed", path.c_str());
    return false;
  }
  // writeDataToFile logs its own failures.
  return FileUtils::shared().writeDataToFile(bytes, path);
}

}  // namespace engine

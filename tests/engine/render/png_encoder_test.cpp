// PNG encoding of every channel layout, read back by the decoder the engine loads pictures
// with, and by zlib, which checks the stream's check value (large pictures are deflated in
// bands joined into one stream).
#include "engine/render/png_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/render/image.h"

namespace engine {
namespace {

/// The data of the PNG's IDAT chunks inflated by zlib; false when zlib refuses it.
bool inflateImageData(const std::vector<uint8_t>& png, size_t expected) {
  std::vector<uint8_t> stream;
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) |
                          (size_t{png[at + 2]} << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
      stream.insert(stream.end(), png.begin() + static_cast<long>(at + 8),
                    png.begin() + static_cast<long>(at + 8 + length));
    at += length + 12;
  }
  std::vector<uint8_t> raw(expected + 1);
  uLongf size = raw.size();
  return uncompress(raw.data(), &size, stream.data(), stream.size()) == Z_OK && size == expected;
}

TEST(PngEncoder, EveryLayoutDecodesToTheSamePixels) {
  struct Case {
    int width, height, channels;
    bool dropAlpha;
    PixelFormat decodedAs;
  };
  const Case cases[] = {
      {61, 47, 1, false, PixelFormat::RGB888},    // grey
      {61, 47, 2, false, PixelFormat::RGBA8888},  // grey and alpha
      {61, 47, 3, false, PixelFormat::RGB888},
      {61, 47, 4, false, PixelFormat::RGBA8888},
      {61, 47, 4, true, PixelFormat::RGB888},
      {700, 500, 4, false, PixelFormat::RGBA8888},  // bands deflated side by side
      {1363, 768, 4, true, PixelFormat::RGB888},    // a frame, as screenshots write it
  };
  AutoreleasePool pool;
  std::mt19937 random(3);
  for (const Case& c : cases) {
    // Noise (which does not compress) over gradients (which do).
    std::vector<uint8_t> pixels(static_cast<size_t>(c.width * c.height * c.channels));
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>(i / 7 % 251 + (random() % 4 == 0 ? random() : 0));
    std::vector<uint8_t> png;
    ASSERT_TRUE(encodePng(pixels.data(), c.width, c.height, c.channels, c.dropAlpha, &png))
        << c.width;
    const int written = c.dropAlpha ? 3 : c.channels;
    EXPECT_TRUE(inflateImageData(png, static_cast<size_t>((c.width * written + 1) * c.height)))
        << c.width << "x" << c.height;
    ImageData decoded;
    std::string error;
    ASSERT_TRUE(Image::decode(png.data(), png.size(), false, &decoded, &error)) << error;
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    ASSERT_EQ(decoded.format, c.decodedAs) << c.channels;
    const size_t out = bytesPerPixel(decoded.format);
    for (size_t p = 0; p < static_cast<size_t>(c.width * c.height); ++p) {
      const uint8_t* in = &pixels[p * static_cast<size_t>(c.channels)];
      const uint8_t* got = &decoded.pixels[p * out];
      const bool grey = c.channels <= 2;
      for (size_t k = 0; k < 3; ++k)
        ASSERT_EQ(got[k], grey ? in[0] : in[k])
            << c.width << " layout " << c.channels << " pixel " << p;
      if (out == 4) {
        ASSERT_EQ(got[3], in[c.channels - 1]) << c.width << " layout " << c.channels;
      }
    }
  }
}

TEST(PngEncoder, RefusesWhatItCannotWrite) {
  const uint8_t pixel[4] = {1, 2, 3, 4};
  std::vector<uint8_t> png{9};
  EXPECT_FALSE(encodePng(nullptr, 1, 1, 4, false, &png));
  EXPECT_TRUE(png.empty());
  EXPECT_FALSE(encodePng(pixel, 0, 1, 4, false, &png));
  EXPECT_FALSE(encodePng(pixel, 1, -1, 4, false, &png));
  EXPECT_FALSE(encodePng(pixel, 1, 1, 5, false, &png));
  EXPECT_FALSE(encodePng(pixel, 1, 1, 4, false, nullptr));
  EXPECT_TRUE(encodePng(pixel, 1, 1, 4, false, &png));
}

}  // namespace
}  // namespace engine

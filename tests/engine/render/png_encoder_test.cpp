// PNG encoding of every channel layout, read back by the decoder the engine loads pictures with.
#include "engine/render/png_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/render/image.h"

namespace engine {
namespace {

TEST(PngEncoder, EveryLayoutDecodesToTheSamePixels) {
  struct Case {
    int channels;
    bool dropAlpha;
    PixelFormat decodedAs;
  };
  const Case cases[] = {
      {1, false, PixelFormat::RGB888},    // grey
      {2, false, PixelFormat::RGBA8888},  // grey and alpha
      {3, false, PixelFormat::RGB888},   {4, false, PixelFormat::RGBA8888},
      {4, true, PixelFormat::RGB888},
  };
  AutoreleasePool pool;
  // Noise does not compress: the output must still fit what zlib was given room for.
  const int width = 61, height = 47;
  std::mt19937 random(3);
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * c.channels));
    for (uint8_t& b : pixels)
      b = static_cast<uint8_t>(random());
    std::vector<uint8_t> png;
    ASSERT_TRUE(encodePng(pixels.data(), width, height, c.channels, c.dropAlpha, &png))
        << c.channels;
    ImageData decoded;
    std::string error;
    ASSERT_TRUE(Image::decode(png.data(), png.size(), false, &decoded, &error)) << error;
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    ASSERT_EQ(decoded.format, c.decodedAs) << c.channels;
    const size_t out = bytesPerPixel(decoded.format);
    for (size_t p = 0; p < static_cast<size_t>(width * height); ++p) {
      const uint8_t* in = &pixels[p * static_cast<size_t>(c.channels)];
      const uint8_t* got = &decoded.pixels[p * out];
      const bool grey = c.channels <= 2;
      for (size_t k = 0; k < 3; ++k)
        ASSERT_EQ(got[k], grey ? in[0] : in[k]) << "layout " << c.channels << " pixel " << p;
      if (out == 4) {
        ASSERT_EQ(got[3], in[c.channels - 1]) << "layout " << c.channels;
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

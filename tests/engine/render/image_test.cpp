// Images: PNG and JPEG in and out, premultiplication, bad data. No GL needed.
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

// Red rises from 0 in the left column to 255 in the right one, and green from 0 in the top row to
// 255 in the bottom one, so at these small sizes a moved or flipped pixel shows in its colour.
// Both sides must be at least 2, since the steps divide by w - 1 and h - 1. The alpha is straight:
// the colours are not scaled by it.
RefPtr<Image> gradientImage(int w, int h, uint8_t alpha) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
      p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
      p[2] = 40;
      p[3] = alpha;
    }
  RefPtr<Image> image = Image::create();
  EXPECT_TRUE(image->initWithRawData(px.data(), px.size(), w, h, PixelFormat::RGBA8888, false));
  return image;
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink keeps only the message text, one line each, for the tests that look for a reason in
    // log_.
    setLogSink(
        [this](LogLevel, std::string_view, std::string_view m) { log_ += std::string(m) + "\n"; });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and must be gone before the fixture is. The switch
    // is shared by all images, so it is restored here even when a failed assertion ends a test
    // early.
    setLogSink(nullptr);
    Image::setPremultipliedAlphaEnabled(true);
  }
  AutoreleasePool pool_;
  std::string log_;
};

// PNG loses nothing, and at alpha 255 premultiplying changes no colour, so the pixels can be
// compared exactly although decoding premultiplies.
TEST_F(ImageTest, PngRoundTripKeepsEveryPixel) {
  RefPtr<Image> source = gradientImage(17, 9, 255);
  std::vector<uint8_t> png;
  ASSERT_TRUE(source->encodePng(&png));
  EXPECT_EQ(Image::detectFileType(png.data(), png.size()), Image::FileType::Png);
  RefPtr<Image> decoded = Image::create();
  ASSERT_TRUE(decoded->initWithImageData(png.data(), png.size()));
  ASSERT_EQ(decoded->getWidth(), 17);
  ASSERT_EQ(decoded->getHeight(), 9);
  EXPECT_EQ(decoded->getFileType(), Image::FileType::Png);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x)
      ASSERT_EQ(decoded->getPixel(x, y), source->getPixel(x, y));
  // Without alpha the PNG decodes as RGB.
  ASSERT_TRUE(source->encodePng(&png, false));
  // The byte vector and the decoded image are both used a second time, so each call has to replace
  // the old contents.
  ASSERT_TRUE(decoded->initWithImageData(png.data(), png.size()));
  EXPECT_EQ(decoded->getPixelFormat(), PixelFormat::RGB888);
  EXPECT_FALSE(decoded->hasAlpha());
}

// JPEG is lossy and stores no alpha, so only the colour channels are compared, with room for 8
// steps, at one pixel in the middle: about (131, 136, 40).
TEST_F(ImageTest, JpegRoundTripIsClose) {
  RefPtr<Image> source = gradientImage(32, 16, 255);
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(source->encodeJpeg(&jpeg, 95));
  RefPtr<Image> decoded = Image::create();
  ASSERT_TRUE(decoded->initWithImageData(jpeg.data(), jpeg.size()));
  EXPECT_EQ(decoded->getFileType(), Image::FileType::Jpeg);
  EXPECT_EQ(decoded->getPixelFormat(), PixelFormat::RGB888);
  Color4B a = decoded->getPixel(16, 8), b = source->getPixel(16, 8);
  EXPECT_NEAR(a.r, b.r, 8);
  EXPECT_NEAR(a.g, b.g, 8);
  EXPECT_NEAR(a.b, b.b, 8);
}

TEST_F(ImageTest, PremultiplicationFollowsTheSwitch) {
  RefPtr<Image> source = gradientImage(4, 4, 128);
  std::vector<uint8_t> png;
  ASSERT_TRUE(source->encodePng(&png));
  Color4B straight = source->getPixel(3, 0);  // (255, 0, 40, 128)
  RefPtr<Image> on = Image::create();
  ASSERT_TRUE(on->initWithImageData(png.data(), png.size()));
  EXPECT_TRUE(on->hasPremultipliedAlpha());
  // Each colour channel is scaled by alpha / 255: 255 becomes 128, and 40 * 128 / 255 = 20.08
  // becomes 20.
  EXPECT_EQ(on->getPixel(3, 0), (Color4B{128, 0, 20, 128}));
  // The switch acts when a picture is decoded; the image made before keeps its premultiplied
  // pixels, which the last step turns back.
  Image::setPremultipliedAlphaEnabled(false);
  RefPtr<Image> off = Image::create();
  ASSERT_TRUE(off->initWithImageData(png.data(), png.size()));
  EXPECT_FALSE(off->hasPremultipliedAlpha());
  EXPECT_EQ(off->getPixel(3, 0), straight);
  on->reversePremultipliedAlpha();
  // Scaling to 8 bits and back rounds twice, so one step of difference is allowed.
  EXPECT_NEAR(on->getPixel(3, 0).r, 255, 1);
}

TEST_F(ImageTest, SaveByExtension) {
  // An alpha of 200 shows which format was written: PNG keeps it and JPEG cannot. The upper-case
  // .JPG shows that the case of the extension does not matter.
  RefPtr<Image> source = gradientImage(8, 8, 200);
  std::string dir = ::testing::TempDir();
  FileUtils::shared().addSearchPath(dir);  // read back by their full paths
  std::string png = dir + "whelpwise_image_test.png", jpg = dir + "whelpwise_image_test.JPG";
  ASSERT_TRUE(source->saveToFile(png));
  ASSERT_TRUE(source->saveToFile(jpg));
  RefPtr<Image> a = Image::create();
  ASSERT_TRUE(a->initWithImageFile(png));
  EXPECT_TRUE(a->hasAlpha());
  EXPECT_EQ(a->getFilePath(), png);
  RefPtr<Image> b = Image::create();
  ASSERT_TRUE(b->initWithImageFile(jpg));
  EXPECT_FALSE(b->hasAlpha());
  EXPECT_FALSE(source->saveToFile(dir + "whelpwise_image_test.bmp"));
  EXPECT_NE(log_.find("only .png, .jpg and .jpeg"), std::string::npos);
  std::remove(png.c_str());
  std::remove(jpg.c_str());
}

// Most cases change a few bytes of a valid 8x8 picture, so that one thing is wrong with it. The
// reason is compared as well as the refusal, so a picture turned away for another cause fails the
// test.
TEST_F(ImageTest, BadDataIsRefusedWithAReason) {
  std::vector<uint8_t> png;
  gradientImage(8, 8, 255)->encodePng(&png);
  // Half the file still starts with the PNG signature, so it is taken for a PNG and fails only in
  // decoding.
  std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<uint8_t> wrongMagic = png;
  // Byte 1 is the 'P' of the signature.
  wrongMagic[1] = 'X';
  // A header claiming 100000 x 100000 pixels.
  std::vector<uint8_t> huge = png;
  // After the 8-byte signature and the length and type of the header chunk, the width is at bytes
  // 16 to 19 and the height at 20 to 23, highest byte first; 0x000186A0 is 100000. The chunk's
  // checksum is left as it was, so the expected reason also needs the size to be judged before the
  // checksum.
  huge[16] = 0x00;
  huge[17] = 0x01;
  huge[18] = 0x86;
  huge[19] = 0xA0;
  huge[20] = 0x00;
  huge[21] = 0x01;
  huge[22] = 0x86;
  huge[23] = 0xA0;
  // 8000 x 8000: within the side limit, far past the pixel limit (a 250 KB file of one
  // colour would decode to 256 MB).
  std::vector<uint8_t> manyPixels = png;
  // 0x1F40 is 8000, below 8192 a side, but 8000 * 8000 is 64000000 pixels against a limit of
  // 16777216.
  const uint8_t side8000[4] = {0x00, 0x00, 0x1F, 0x40};
  std::copy(side8000, side8000 + 4, manyPixels.begin() + 16);
  std::copy(side8000, side8000 + 4, manyPixels.begin() + 20);
  // A second picture-data chunk whose length claims 1.16 GB, inserted after the first one: the
  // decoder would grow its buffer to that before reading a byte of it.
  std::vector<uint8_t> claimingChunk = png;
  const uint8_t idat[4] = {'I', 'D', 'A', 'T'};
  // The search finds the chunk's type; its length is the four bytes before that, highest byte
  // first.
  auto first = std::search(claimingChunk.begin(), claimingChunk.end(), idat, idat + 4);
  ASSERT_NE(first, claimingChunk.end());
  size_t firstLength = static_cast<size_t>(first[-4]) << 24 | static_cast<size_t>(first[-3]) << 16 |
                       static_cast<size_t>(first[-2]) << 8 | first[-1];
  // The length 0x45000000 is 1157627904, the number the expected message names, yet only two bytes
  // of data follow the type.
  const uint8_t bigChunk[] = {0x45, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x9C};
  // Skipping the type (4), the data and the checksum (4) lands exactly on the start of the next
  // chunk, so the chunks before the inserted one stay whole.
  claimingChunk.insert(first + 4 + static_cast<long>(firstLength) + 4, bigChunk, bigChunk + 10);
  // A JPEG whose frame claims 20000 x 20000.
  std::vector<uint8_t> jpeg;
  gradientImage(8, 8, 255)->encodeJpeg(&jpeg);
  // FF C0 marks a baseline frame. Two length bytes and one of precision follow it, then the height
  // at offsets 5 and 6 and the width at 7 and 8; 0x4E20 is 20000.
  const uint8_t sof[2] = {0xFF, 0xC0};
  auto frame = std::search(jpeg.begin(), jpeg.end(), sof, sof + 2);
  ASSERT_NE(frame, jpeg.end());
  frame[5] = 0x4E, frame[6] = 0x20, frame[7] = 0x4E, frame[8] = 0x20;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // The last case begins like a JPEG, so it gets past the type check and fails in the decoder.
  const std::vector<Case> cases = {
      {"empty", {}, "empty"},
      {"truncated", truncated, "cannot be decoded"},
      {"not a picture", wrongMagic, "not a PNG or JPEG"},
      {"too large a side", huge, "100000x100000 is more than 8192 pixels a side"},
      {"too many pixels", manyPixels, "8000x8000 is more than the limit of 16777216 pixels"},
      {"a chunk longer than the file", claimingChunk, "\"IDAT\" claims 1157627904 bytes"},
      {"a jpeg frame too large", jpeg, "20000x20000 is more than 8192 pixels a side"},
      {"jpeg header only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, "cannot be decoded"},
  };
  for (const Case& c : cases) {
    ImageData data;
    std::string error;
    EXPECT_FALSE(Image::decode(c.bytes.data(), c.bytes.size(), true, &data, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  RefPtr<Image> image = Image::create();
  EXPECT_FALSE(image->initWithImageFile("/nonexistent/whelpwise.png"));
  EXPECT_NE(log_.find("whelpwise.png"), std::string::npos);
  uint8_t few[4] = {};
  // 2x2 pixels of RGBA8888 need 16 bytes and 4 are given. The A8 picture needs only one, so its
  // refusal has nothing to do with missing bytes.
  EXPECT_FALSE(image->initWithRawData(few, 4, 2, 2, PixelFormat::RGBA8888, false));
  EXPECT_FALSE(image->initWithRawData(few, 4, 1, 1, PixelFormat::A8, false));
  // After three refused loads the image still holds nothing, and an empty image refuses to be
  // saved.
  EXPECT_TRUE(image->isEmpty());
  EXPECT_FALSE(image->saveToFile(::testing::TempDir() + "empty.png"));
}

TEST_F(ImageTest, PixelsAndFlips) {
  RefPtr<Image> image = gradientImage(4, 3, 255);
  // Rows 0 and 2 differ in green (0 and 255), so the flip can be seen; with three rows the middle
  // one stays in place.
  Color4B top = image->getPixel(1, 0), bottom = image->getPixel(1, 2);
  image->flipVertically();
  EXPECT_EQ(image->getPixel(1, 0), bottom);
  EXPECT_EQ(image->getPixel(1, 2), top);
  // Reading outside the picture gives transparent black. Column 4 is the first one past the right
  // edge.
  EXPECT_EQ(image->getPixel(-1, 0), (Color4B{0, 0, 0, 0}));
  EXPECT_EQ(image->getPixel(4, 0), (Color4B{0, 0, 0, 0}));
  image->setPixel(0, 0, {1, 2, 3, 4});
  image->setPixel(9, 9, {1, 2, 3, 4});  // outside: ignored
  EXPECT_EQ(image->getPixel(0, 0), (Color4B{1, 2, 3, 4}));
}

TEST_F(ImageTest, OneColourFillsEveryPixelAndRefusesSizesOutOfRange) {
  RefPtr<Image> image = Image::create();
  ASSERT_TRUE(image->initWithColor(3, 2, {10, 20, 30, 128}));
  EXPECT_EQ(image->getPixelFormat(), PixelFormat::RGBA8888);
  EXPECT_FALSE(image->hasPremultipliedAlpha());
  EXPECT_EQ(image->getDataLen(), 3u * 2u * 4u);
  EXPECT_EQ(image->getPixel(0, 0), (Color4B{10, 20, 30, 128}));
  // (2, 1) is the last pixel of the 3x2 picture, so a fill that stops early is noticed.
  EXPECT_EQ(image->getPixel(2, 1), (Color4B{10, 20, 30, 128}));
  // A zero side, a negative side and a side one past the limit.
  for (auto [width, height] : {std::pair{0, 2}, {2, -1}, {Image::kMaxDimension + 1, 1}})
    EXPECT_FALSE(image->initWithColor(width, height, {1, 2, 3, 4})) << width << "x" << height;
  EXPECT_EQ(image->getWidth(), 3) << "a refused size leaves the image as it was";
}

}  // namespace
}  // namespace engine

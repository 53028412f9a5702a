// ZRGraphics on images built in the test: the flood fill inside outlines (tolerance, several
// border colours, the image's edges) and the alpha multiplications.
#include "framework/draw/zr_graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "tests/harness/headless_test.h"

namespace {

using engine::Color4B;
using engine::RefPtr;

// All three are opaque, so multiplying or dividing by alpha leaves them unchanged, and pixels can
// be compared with them exactly.
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

// Adds nothing of its own; the base fixture supplies the log that logContains searches.
class GraphicsTest : public engine::testing::HeadlessTest {};

/// An image drawn from rows of characters: '.' white, '#' black, 'g' dark grey (20, 20, 20),
/// 'r' red; the first string is the top row.
RefPtr<engine::Image> picture(const std::vector<std::string>& rows) {
  // The first row sets the width for all of them, so there must be at least one row and none may
  // be shorter than the first.
  int h = static_cast<int>(rows.size());
  int w = static_cast<int>(rows[0].size());
  // The zeroed buffer only gives the image its size and format; the loop below then overwrites
  // every pixel.
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  RefPtr<engine::Image> image = engine::Image::create();
  image->initWithRawData(px.data(), px.size(), w, h, engine::PixelFormat::RGBA8888, false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      // Any character not listed here becomes white, so a typo in a table silently turns into open
      // ground.
      Color4B color = c == '#'   ? kBlack
                      : c == 'g' ? Color4B{20, 20, 20, 255}
                      : c == 'r' ? Color4B{255, 0, 0, 255}
                                 : kWhite;
      image->setPixel(x, y, color);
    }
  }
  return image;
}

/// The image as rows of characters: 'F' for the fill colour, '#' black, '.' anything else.
std::vector<std::string> rowsOf(engine::Image* image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image->getHeight(); ++y) {
    std::string row;
    for (int x = 0; x < image->getWidth(); ++x) {
      Color4B c = image->getPixel(x, y);
      // Grey and red border pixels also come out as '.', so an expected row cannot tell them from
      // unpainted white.
      row += c == kGreen ? 'F' : c == kBlack ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(GraphicsTest, FloodFillTable) {
  // Seeds are (column, row) counted from the top left: {3, 2} in the ring is the second inner
  // pixel of its upper inner row.
  struct Case {
    const char* name;
    std::vector<std::string> image;
    engine::Vec2 seed;
    std::vector<Color4B> borders;
    int tolerance;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> ring = {
      "..........", ".######...", ".#....#...", ".#....#...", ".######...", "..........",
  };
  // The grey pixel differs from black by 20 + 20 + 20 = 60, so a tolerance of exactly 60 makes it
  // a border, while 0 lets the fill run through it to the outside. In the last case the 10 by 6
  // image brings the seed to column 0, row 5, which lies outside the ring, so the result equals
  // that of the second case.
  const Case cases[] = {
      {"inside a closed outline",
       ring,
       {3, 2},
       {kBlack},
       0,
       {"..........", ".######...", ".#FFFF#...", ".#FFFF#...", ".######...", ".........."}},
      {"outside: around the outline along the image's edges, which are painted",
       ring,
       {8, 1},
       {kBlack},
       0,
       {"FFFFFFFFFF", "F######FFF", "F#....#FFF", "F#....#FFF", "F######FFF", "FFFFFFFFFF"}},
      {"a pocket reached only through the first column",
       {".#...", ".####", ".#...", "##...", "....."},
       {0, 0},
       {kBlack},
       0,
       {"F#...", "F####", "F#...", "##...", "....."}},
      {"a near-black gap leaks without tolerance",
       {"........", ".####...", ".#..g...", ".####...", "........"},
       {2, 2},
       {kBlack},
       0,
       {"FFFFFFFF", "F####FFF", "F#FFFFFF", "F####FFF", "FFFFFFFF"}},
      {"and holds within the tolerance",
       {"........", ".####...", ".#..g...", ".####...", "........"},
       {2, 2},
       {kBlack},
       60,
       {"........", ".####...", ".#FF....", ".####...", "........"}},
      {"several border colours",
       {"........", ".####...", ".#..r...", ".####...", "........"},
       {2, 2},
       {kBlack, Color4B{255, 0, 0, 255}},
       0,
       {"........", ".####...", ".#FF....", ".####...", "........"}},
      {"a seed outside the image is clamped in",
       ring,
       {-50, 5.9f},
       {kBlack},
       0,
       {"FFFFFFFFFF", "F######FFF", "F#....#FFF", "F#....#FFF", "F######FFF", "FFFFFFFFFF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fill paints in place, so each case needs a fresh image.
    RefPtr<engine::Image> image = picture(c.image);
    // A refused fill ends the whole test here, skipping the remaining cases, while a wrong picture
    // below only marks its own case as failed.
    ASSERT_TRUE(ZRGraphics::fillColor(image.get(), c.seed, kGreen, c.borders, c.tolerance));
    EXPECT_EQ(rowsOf(image.get()), c.expected);
  }
}

TEST_F(GraphicsTest, FloodFillOfALargeOpenImageEnds) {
  // The image is 400 wide and 300 high. The bar covers columns 50 to 349 of row 150, so the lower
  // half can be reached from the seed only through the 50 free columns at either end.
  std::vector<std::string> rows(300, std::string(400, '.'));
  for (int x = 50; x < 350; ++x)
    rows[150][static_cast<size_t>(x)] = '#';
  RefPtr<engine::Image> image = picture(rows);
  // The border is given as a single colour here, not as a list as in the table.
  ASSERT_TRUE(ZRGraphics::fillColor(image.get(), {200, 100}, kGreen, kBlack, 0));
  EXPECT_EQ(image->getPixel(200, 200), kGreen);  // around the bar
  // Only the first element needs to name std::pair; the list's type is deduced from it and the
  // other braces convert to it.
  for (auto [x, y] : {std::pair{0, 0}, {0, 100}, {399, 100}, {200, 0}, {200, 299}, {399, 299}})
    EXPECT_EQ(image->getPixel(x, y), kGreen) << x << "," << y;
  EXPECT_EQ(image->getPixel(200, 150), kBlack);
  // Filling again with the same colour changes nothing and ends.
  ASSERT_TRUE(ZRGraphics::fillColor(image.get(), {200, 100}, kGreen, kBlack, 0));
}

TEST_F(GraphicsTest, FillRefusesImagesItCannotPaint) {
  // Created but never given pixel data, so there is nothing to paint.
  RefPtr<engine::Image> empty = engine::Image::create();
  EXPECT_FALSE(ZRGraphics::fillColor(empty.get(), {0, 0}, kGreen, kBlack, 0));
  EXPECT_FALSE(ZRGraphics::fillColor(nullptr, {0, 0}, kGreen, kBlack, 0));
  // 4 by 4 pixels of three bytes each, 48 in all: a valid image whose format has no alpha channel.
  std::vector<uint8_t> rgb(4 * 4 * 3, 255);
  RefPtr<engine::Image> noAlpha = engine::Image::create();
  noAlpha->initWithRawData(rgb.data(), rgb.size(), 4, 4, engine::PixelFormat::RGB888, false);
  EXPECT_FALSE(ZRGraphics::fillColor(noAlpha.get(), {1, 1}, kGreen, kBlack, 0));
  // One matching message is enough, so this does not prove that each of the three refusals was
  // logged.
  EXPECT_TRUE(logContains("fillColor"));
  EXPECT_EQ(ZRGraphics::fillLine(nullptr, 0, 0, 1, kGreen, {kBlack}, 0), 0);
}

TEST_F(GraphicsTest, PixelsAndAlpha) {
  // Valid coordinates are 0 and 1 on both axes.
  RefPtr<engine::Image> image = picture({"..", ".."});
  ZRGraphics::setPointColor(image.get(), 1, 0, {200, 100, 50, 128});
  ZRGraphics::setImagePointColor(image.get(), 0, 1, {90, 60, 30, 0});
  ZRGraphics::setPointColor(image.get(), 5, 5, kBlack);  // outside: ignored
  EXPECT_EQ(ZRGraphics::getPointColor(image.get(), 1, 0), (Color4B{200, 100, 50, 128}));
  // Reading outside the image gives transparent black.
  EXPECT_EQ(ZRGraphics::getImagePointColor(image.get(), -1, 0), (Color4B{0, 0, 0, 0}));
  ZRGraphics::blendAlpha(image.get());
  // Each channel is multiplied by 128 / 255 and cut to a whole number: 200 gives 100.4, stored as
  // 100.
  EXPECT_EQ(image->getPixel(1, 0), (Color4B{100, 50, 25, 128}));
  EXPECT_EQ(image->getPixel(0, 1), (Color4B{0, 0, 0, 0}));
  EXPECT_EQ(image->getPixel(0, 0), kWhite);
  ZRGraphics::unblendAlpha(image.get());
  // The round trip loses a little because both steps cut fractions: 100 * 255 / 128 is 199.2, so
  // 199 comes back instead of 200.
  EXPECT_EQ(image->getPixel(1, 0), (Color4B{199, 99, 49, 128}));
  EXPECT_EQ(image->getPixel(0, 1), (Color4B{0, 0, 0, 0}));  // alpha 0: left as it is
  EXPECT_EQ(image->getPixel(0, 0), kWhite);
  // The channel differences are added up and the limit is inclusive: 10 + 10 + 10 = 30 matches,
  // and 31 on the next line does not.
  EXPECT_TRUE(ZRGraphics::ccc4BEqual({10, 10, 10, 255}, {kBlack}, 30));
  EXPECT_FALSE(ZRGraphics::ccc4BEqual({10, 10, 11, 255}, {kBlack}, 30));
  // With no colours to compare against nothing matches, however large the tolerance.
  EXPECT_FALSE(ZRGraphics::ccc4BEqual(kBlack, {}, 1000));
}

}  // namespace

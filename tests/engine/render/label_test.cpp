// Labels drawn through real GL: where the ink lands against the content box, the
// alignments, outline, shadow, colour, line breaks and wrapping, the DejaVu fallback,
// bitmap fonts from a hand-written .fnt, shared atlases, and fonts that cannot be read.
#include "engine/render/label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/bm_font_configuration.h"
#include "engine/render/font_atlas_cache.h"
#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

// Draws one label at a time on a black frame, reads the frame back and reduces it to the rectangle
// of its ink, which is then held against the label's own boxes. No reference pictures are stored,
// so the checks are relations between rectangles with small tolerances for antialiasing and side
// bearings. Drawing a label runs a new scene, so earlier labels do not show in the later frame.
// The atlas cache is shared by the whole process and is emptied around each test. Bitmap fonts add
// a page painted by the fixture, which allows exact pixel positions, and the parser tests use no
// GL at all.
const std::string kDejaVu = Label::kFallbackFontFile;

// The smallest rectangle (frame pixels, y up) holding every pixel that `is` accepts;
// zero size when there is none.
Rect inkBox(Image* frame, const std::function<bool(Color4B)>& is) {
  // The limits start inside out, so the first accepted pixel sets all four, and maxX stays at -1
  // when none is accepted.
  int minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
  for (int y = 0; y < frame->getHeight(); ++y)
    for (int x = 0; x < frame->getWidth(); ++x) {
      if (!is(frame->getPixel(x, y))) continue;
      // Image rows count from the top but labels are placed from the bottom: in a frame 768 high,
      // row 0 becomes 767 and row 767 becomes 0.
      int up = frame->getHeight() - 1 - y;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, up);
      maxY = std::max(maxY, up);
    }
  if (maxX < 0) return {};
  // Both edge pixels belong to the box, hence the + 1: ink in columns 101 to 110 is 10 wide.
  return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX + 1),
          static_cast<float>(maxY - minY + 1)};
}

// The threshold leaves out the faintest antialiased edge pixels, which would otherwise make the
// box a little larger than the visible shape.
bool bright(Color4B c) {
  return c.r > 64 || c.g > 64 || c.b > 64;
}

// Fixture for labels that starts each test with an empty atlas cache, so atlas and letter counts
// do not depend on the tests that ran before.
class LabelTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    FontAtlasCache::shared().removeAllAtlases();
  }
  void TearDown() override {
    // The atlases go first, while the view that GLTest set up is still there.
    FontAtlasCache::shared().removeAllAtlases();
    GLTest::TearDown();
  }

  // Draws one label alone and returns the box of its ink.
  Rect drawAndMeasure(Label* label, const std::function<bool(Color4B)>& is = bright) {
    // A fresh scene holds nothing but this label, so every pixel that passes the filter comes from
    // it.
    Scene* scene = Scene::create();
    scene->addChild(label);
    runAndDraw(scene);
    RefPtr<Image> frame = frameImage();
    return inkBox(frame.get(), is);
  }

  // Edges may touch: a rectangle contains itself.
  static bool contains(const Rect& outer, const Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
  }
};

// Letters with descenders and capitals use the line's full height, so a wrong baseline would push
// ink out of the box.
TEST_F(LabelTest, InkLiesInsideTheContentBox) {
  Label* label = Label::createWithTTF("Whelp gy", kDejaVu, 40);
  ASSERT_NE(label->getFontAtlas(), nullptr);
  label->setPosition(400, 300);
  Size size = label->getContentSize();
  EXPECT_GT(size.width, 100.0f);
  // A single line is as tall as the font's line height, whichever letters it holds.
  EXPECT_EQ(size.height, label->getFontAtlas()->getLineHeight());
  Rect ink = drawAndMeasure(label);
  Rect box = label->getBoundingBox();
  ASSERT_GT(ink.size.width, 0.0f) << "nothing was drawn";
  EXPECT_TRUE(contains(box, ink)) << "ink " << ink.getMinX() << "," << ink.getMinY() << " "
                                  << ink.size.width << "x" << ink.size.height << " box "
                                  << box.getMinX() << "," << box.getMinY() << " " << box.size.width
                                  << "x" << box.size.height;
  // The descender of "g" and "y" reaches well below the middle of the line, the cap top
  // well above it.
  EXPECT_GT(ink.size.height, 30.0f);
  // Ink over at least 80 percent of the width shows that the whole text was drawn and not just a
  // few letters.
  EXPECT_GT(ink.size.width, size.width * 0.8f);
}

// Three pairs cover each horizontal and each vertical alignment once. The text is much smaller
// than the box, so each alignment leaves the ink in a clearly different place.
TEST_F(LabelTest, AlignmentsMoveTheInkInsideTheDimensions) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
  };
  const Case cases[] = {
      {TextHAlignment::Left, TextVAlignment::Top},
      {TextHAlignment::Center, TextVAlignment::Center},
      {TextHAlignment::Right, TextVAlignment::Bottom},
  };
  // The box spans x 200 to 600 and y 200 to 400, so its middle is (400, 300).
  const Rect box{200.0f, 200.0f, 400.0f, 200.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h));
    Label* label = Label::createWithTTF("Mid", kDejaVu, 32, box.size, c.h, c.v);
    // With the anchor in the bottom left corner, the label's position is the corner of the box and
    // the two rectangles can be compared directly.
    label->setAnchorPoint({0.0f, 0.0f});
    label->setPosition(box.origin);
    // Given dimensions fix the content size, however little of it the text fills.
    EXPECT_EQ(label->getContentSize(), box.size);
    Rect ink = drawAndMeasure(label);
    ASSERT_GT(ink.size.width, 0.0f);
    ASSERT_TRUE(contains(box, ink));
    switch (c.h) {
      case TextHAlignment::Left:
        // A few points are allowed because a glyph's ink starts slightly after its pen position.
        EXPECT_LT(ink.getMinX() - box.getMinX(), 6.0f);
        break;
      case TextHAlignment::Center:
        EXPECT_NEAR(ink.getMidX(), box.getMidX(), 4.0f);
        break;
      case TextHAlignment::Right:
        EXPECT_LT(box.getMaxX() - ink.getMaxX(), 6.0f);
        break;
    }
    // The vertical limits scale with the line height, because alignment places whole lines and the
    // ink fills only part of a line.
    float lineHeight = label->getFontAtlas()->getLineHeight();
    switch (c.v) {
      case TextVAlignment::Top:
        EXPECT_LT(box.getMaxY() - ink.getMaxY(), lineHeight * 0.5f);
        break;
      case TextVAlignment::Center:
        // "Mid" has no descender, so its ink sits a little above the middle of its line; a quarter
        // of a line covers that.
        EXPECT_NEAR(ink.getMidY(), box.getMidY(), lineHeight * 0.25f);
        break;
      case TextVAlignment::Bottom:
        EXPECT_LT(ink.getMinY() - box.getMinY(), lineHeight * 0.5f);
        break;
    }
  }
}

// Measures the same text with and without an outline, then splits the outlined frame by colour to
// see the rim and the fill separately.
TEST_F(LabelTest, OutlineWidensTheInkInItsColour) {
  Label* plain = Label::createWithTTF("Ok", kDejaVu, 40);
  plain->setPosition(300, 300);
  Rect plainInk = drawAndMeasure(plain);

  Label* outlined = Label::createWithTTF("Ok", kDejaVu, 40);
  outlined->enableOutline(Color4B{255, 0, 0, 255}, 3);
  outlined->setPosition(300, 300);
  EXPECT_EQ(outlined->getOutlineSize(), 3);
  // An outline of 3 adds 3 on the left and 3 on the right, so 6 in all.
  EXPECT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6.0f);
  // The two filters leave a gap between them, so pixels where red blends into white count for
  // neither.
  auto red = [](Color4B c) { return c.r > 128 && c.g < 64 && c.b < 64; };
  auto white = [](Color4B c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  Rect outlineInk = drawAndMeasure(outlined, red);
  // Reads the frame already drawn a second time with another filter; nothing is redrawn.
  Rect fillInk = inkBox(frameImage().get(), white);
  EXPECT_NEAR(outlineInk.size.width, plainInk.size.width + 6.0f, 2.0f);
  EXPECT_NEAR(outlineInk.size.height, plainInk.size.height + 6.0f, 2.0f);
  // The white fill is still there, inside the red.
  EXPECT_TRUE(contains(outlineInk, fillInk));
  // The fill may measure slightly narrower than the plain text, since its edge pixels mix with red
  // and the white filter is stricter than bright.
  EXPECT_GT(fillInk.size.width, plainInk.size.width - 4.0f);
  EXPECT_TRUE(contains(outlined->getBoundingBox(), outlineInk));
}

// Text and shadow get pure, different colours so that one frame gives a box for each.
TEST_F(LabelTest, TextColourAndSharpShadow) {
  Label* label = Label::createWithTTF("H", kDejaVu, 48);
  label->setTextColor(Color4B{0, 255, 0, 255});
  // With y up, an offset of (6, -6) moves the shadow right and down.
  label->enableShadow(Color4B{0, 0, 255, 255}, Size(6.0f, -6.0f), 4);
  label->setPosition(300, 300);
  auto green = [](Color4B c) { return c.g > 200 && c.r < 40 && c.b < 40; };
  auto blue = [](Color4B c) { return c.b > 200 && c.r < 40 && c.g < 40; };
  Rect text = drawAndMeasure(label, green);
  Rect shadow = inkBox(frameImage().get(), blue);
  ASSERT_GT(text.size.width, 0.0f);
  ASSERT_GT(shadow.size.width, 0.0f);
  // Only the right and bottom edges are compared, because the text covers parts of the shadow's
  // other side.
  EXPECT_NEAR(shadow.getMaxX(), text.getMaxX() + 6.0f, 1.0f);
  EXPECT_NEAR(shadow.getMinY(), text.getMinY() - 6.0f, 1.0f);

  // Opacity fades text and shadow alike.
  label->setOpacity(0);
  // The label is still in the running scene, so one more frame is enough to show the change.
  step();
  EXPECT_EQ(inkBox(frameImage().get(), bright).size.width, 0.0f);
}

// Draws one line and then two from the same top left corner and compares the ink.
TEST_F(LabelTest, SecondLineGoesBelowTheFirst) {
  Label* one = Label::createWithTTF("AB", kDejaVu, 30);
  // Anchored at the top, a taller label grows downwards and its first line stays where the single
  // line was.
  one->setAnchorPoint({0.0f, 1.0f});
  one->setPosition(100, 600);
  Rect first = drawAndMeasure(one);

  Label* two = Label::createWithTTF("AB\nAB", kDejaVu, 30);
  two->setAnchorPoint({0.0f, 1.0f});
  two->setPosition(100, 600);
  EXPECT_EQ(two->getStringNumLines(), 2);
  float lineHeight = two->getFontAtlas()->getLineHeight();
  EXPECT_EQ(two->getContentSize().height, 2.0f * lineHeight);
  Rect both = drawAndMeasure(two);
  // The first lines use the same glyphs at the same place, so top and left edges must agree
  // exactly, while the bottom lies one line height lower.
  EXPECT_EQ(both.getMaxY(), first.getMaxY());
  EXPECT_NEAR(both.getMinY(), first.getMinY() - lineHeight, 1.0f);
  EXPECT_EQ(both.getMinX(), first.getMinX());
}

// Covers the ways a width limits the text: given dimensions, a word with no spaces, no limit at
// all, and a maximum line width.
TEST_F(LabelTest, WordsWrapWithinTheWidth) {
  // A height of 0 leaves the height open, so it follows the number of lines.
  Label* label = Label::createWithTTF("one two three four", kDejaVu, 24, Size(90.0f, 0.0f));
  label->setAnchorPoint({0.0f, 0.0f});
  label->setPosition(100, 100);
  EXPECT_GE(label->getStringNumLines(), 3);
  EXPECT_EQ(label->getContentSize().width, 90.0f);
  EXPECT_EQ(label->getContentSize().height, static_cast<float>(label->getStringNumLines()) *
                                                label->getFontAtlas()->getLineHeight());
  Rect ink = drawAndMeasure(label);
  // The box starts at x = 100 and is 90 wide, so ink must end by 190.
  EXPECT_LE(ink.getMaxX(), 190.0f);
  EXPECT_GE(ink.getMinX(), 100.0f);

  // A word longer than the width breaks between letters; CJK text breaks anywhere.
  label->setString("abcdefghijklmnopqrstuvwxyz");
  EXPECT_GE(label->getStringNumLines(), 3);
  // Zero dimensions turn wrapping off, and the 26 letters return to one line.
  label->setDimensions(0, 0);
  EXPECT_EQ(label->getStringNumLines(), 1);
  // A maximum line width wraps without fixed dimensions. At 60 it is tighter than the 90 used
  // before, so more lines are expected.
  label->setMaxLineWidth(60);
  EXPECT_GE(label->getStringNumLines(), 4);
}

// Asks for a font by system name and expects the fallback file behind it, while the label still
// reports itself as a system-font label.
TEST_F(LabelTest, SystemFontFallsBackToDejaVu) {
  // Held by a RefPtr because it is used again after the second label's scene has replaced its own.
  RefPtr<Label> label = Label::createWithSystemFont("Hi", "Arial", 30);
  ASSERT_NE(label->getFontAtlas(), nullptr);
  EXPECT_EQ(label->getLabelType(), Label::Type::SystemFont);
  EXPECT_EQ(label->getFontAtlas()->getName(), kDejaVu);
  label->setPosition(200, 200);
  Rect ink = drawAndMeasure(label.get());
  EXPECT_GT(ink.size.width, 10.0f);

  // The same text in the DejaVu file draws the same pixels.
  RefPtr<Image> systemFrame = frameImage();
  Label* ttf = Label::createWithTTF("Hi", kDejaVu, 30);
  ttf->setPosition(200, 200);
  drawAndMeasure(ttf);
  RefPtr<Image> ttfFrame = frameImage();
  // Same text, size and position, so whole frames can be compared byte for byte.
  EXPECT_EQ(systemFrame->imageData().pixels, ttfFrame->imageData().pixels);

  // Changing the size keeps the fallback; an empty label is a system-font label too.
  label->setSystemFontSize(20);
  // Going from 30 to 20 must lower the line, which shows that the label was laid out again with a
  // new size.
  EXPECT_LT(label->getContentSize().height, ttf->getContentSize().height);
  Label* empty = Label::create();
  // With no text there is no line, so both width and height are zero until a string is set.
  EXPECT_EQ(empty->getContentSize(), Size());
  empty->setString("x");
  EXPECT_GT(empty->getContentSize().width, 0.0f);
}

// Compares atlas pointers: same file, size and outline must give the same object, and a difference
// in size or outline another one.
TEST_F(LabelTest, AtlasesAreSharedPerFontSizeAndOutline) {
  Label* a = Label::createWithTTF("a", kDejaVu, 20);
  Label* b = Label::createWithTTF("b", kDejaVu, 20);
  Label* bigger = Label::createWithTTF("a", kDejaVu, 21);
  Label* outlined = Label::createWithTTF("a", kDejaVu, 20);
  outlined->enableOutline(Color4B{0, 0, 0, 255}, 2);
  EXPECT_EQ(a->getFontAtlas(), b->getFontAtlas());
  EXPECT_NE(a->getFontAtlas(), bigger->getFontAtlas());
  EXPECT_NE(a->getFontAtlas(), outlined->getFontAtlas());
  // Plain text needs one channel per pixel, outlined text two, so the two kinds cannot share an
  // atlas.
  EXPECT_EQ(a->getFontAtlas()->getPixelFormat(), PixelFormat::A8);
  EXPECT_EQ(outlined->getFontAtlas()->getPixelFormat(), PixelFormat::AI88);
  // The three are size 20, size 21, and size 20 with an outline of 2.
  EXPECT_EQ(FontAtlasCache::shared().getAtlasCount(), 3u);
  // Glyphs are added to the shared atlas as text asks for them.
  EXPECT_EQ(a->getFontAtlas()->getLetterCount(), 2u);
  // Switching the outline off goes back to the plain atlas.
  outlined->disableEffect();
  EXPECT_EQ(outlined->getFontAtlas(), a->getFontAtlas());
}

// Adds a bitmap font whose glyphs are solid rectangles, so a test can name the exact pixel where a
// glyph starts or ends.
class BMFontLabelTest : public LabelTest {
 protected:
  // The hand-written blocks.fnt next to a page of two blocks: "A" red, "B" blue.
  std::string writeBlocksFont() {
    // The description and its page must lie in the same folder, since the .fnt names the page by
    // file name only.
    std::filesystem::copy_file(std::string(WHELPWISE_TEST_DATA_DIR) + "/render/blocks.fnt",
                               tempDir() + "blocks.fnt");
    // The page starts fully transparent; only the two blocks are painted.
    std::vector<uint8_t> px(32 * 16 * 4, 0);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 22; ++x) {
        // Columns 0 to 9 are "A" and 12 to 21 are "B". The two empty columns between them keep one
        // block's colour out of the other's edge.
        if (x == 10 || x == 11) continue;
        uint8_t* p = &px[static_cast<size_t>(y * 32 + x) * 4];
        p[0] = x < 10 ? 255 : 0;
        p[2] = x < 10 ? 0 : 255;
        p[3] = 255;
      }
    RefPtr<Image> page = Image::create();
    page->initWithRawData(px.data(), px.size(), 32, 16, PixelFormat::RGBA8888, false);
    page->saveToFile(tempDir() + "blocks.png");
    return tempDir() + "blocks.fnt";
  }
};

// Checks opposite corners of each block and the first pixel outside on each side, so a shift of
// one pixel in any direction fails.
TEST_F(BMFontLabelTest, GlyphsSitWhereTheFntPutsThem) {
  std::string fnt = writeBlocksFont();
  Label* label = Label::createWithBMFont(fnt, "AB");
  ASSERT_NE(label->getFontAtlas(), nullptr);
  EXPECT_EQ(label->getLabelType(), Label::Type::BMFont);
  // 12 for "A", -2 kerning, 12 for "B"; one line of 16.
  EXPECT_EQ(label->getContentSize(), (Size{22.0f, 16.0f}));
  label->setAnchorPoint({0.0f, 0.0f});
  label->setPosition(100, 100);
  Scene* scene = Scene::create();
  scene->addChild(label);
  runAndDraw(scene);
  // "A" covers x 101..110, "B" 111..120; both y 102..113 (2 below the line's top).
  const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
  // "B" starts at 100 + 12 - 2 = 110, and its ink one pixel later at 111. The line covers y 100 to
  // 115, and 12 rows of ink from 102 leave two empty rows above and below.
  EXPECT_PIXEL_NEAR(101, 102, red, 2);
  EXPECT_PIXEL_NEAR(110, 113, red, 2);
  EXPECT_PIXEL_NEAR(111, 102, blue, 2);
  EXPECT_PIXEL_NEAR(120, 113, blue, 2);
  EXPECT_PIXEL_NEAR(100, 105, black, 2);
  EXPECT_PIXEL_NEAR(105, 114, black, 2);
  EXPECT_PIXEL_NEAR(105, 101, black, 2);
  EXPECT_PIXEL_NEAR(121, 105, black, 2);

  // The node's colour tints the glyphs; a second line goes 16 lower.
  label->setColor({0, 0, 0});
  // Colour and text both change before the next frame, so one step must show both.
  label->setString("A\nA");
  step();
  EXPECT_EQ(label->getContentSize().height, 32.0f);
  // This point lies inside the lower "A", whose red multiplied by black gives black.
  EXPECT_PIXEL_NEAR(105, 108, black, 2);
}

// "A" and "AB" need 12 + 22 = 34 before the space is counted, more than the limit of 30, so the
// text breaks at the space.
TEST_F(BMFontLabelTest, CentredLinesInAMaxWidth) {
  std::string fnt = writeBlocksFont();
  Label* label = Label::createWithBMFont(fnt, "A AB", TextHAlignment::Center, 30);
  // "A" alone on the first line, "AB" on the second: the first is centred over the second.
  EXPECT_EQ(label->getStringNumLines(), 2);
  // The content is as wide as the longest line, not as wide as the limit.
  EXPECT_EQ(label->getContentSize().width, 22.0f);
  label->setAnchorPoint({0.0f, 0.0f});
  label->setPosition(100, 100);
  Scene* scene = Scene::create();
  scene->addChild(label);
  runAndDraw(scene);
  // Top line: "A" (advance 12) starts at (22 - 12) / 2 = 5, ink from 6 to 15.
  EXPECT_PIXEL_NEAR(106, 125, (Color4B{255, 0, 0, 255}), 2);
  // The line starts at x 105, but the glyph's own offset leaves that column empty. The top line
  // covers y 116 to 131, so 125 is well inside its ink.
  EXPECT_PIXEL_NEAR(105, 125, (Color4B{0, 0, 0, 255}), 2);
}

TEST(BMFontConfigurationTest, ReadsTheHandWrittenFile) {
  std::ifstream in(std::string(WHELPWISE_TEST_DATA_DIR) + "/render/blocks.fnt");
  // The extra brackets around the first iterator stop the line from being read as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BMFontConfiguration config;
  ASSERT_TRUE(BMFontConfiguration::parse(text, "blocks.fnt", &config));
  EXPECT_EQ(config.face, "Blocks");
  EXPECT_EQ(config.lineHeight, 16);
  EXPECT_EQ(config.base, 12);
  ASSERT_EQ(config.pageFiles.size(), 1u);
  EXPECT_EQ(config.pageFiles[0], "blocks.png");
  EXPECT_EQ(config.chars.size(), 3u);
  ASSERT_NE(config.findChar('B'), nullptr);
  EXPECT_EQ(config.findChar('B')->x, 12);
  // Kerning depends on the order of the pair; a pair the file does not list gives 0.
  EXPECT_EQ(config.kerning('A', 'B'), -2);
  EXPECT_EQ(config.kerning('B', 'A'), 0);
}

// Most cases add one defect to the valid pieces above them. The last check parses those pieces
// unchanged, which shows that the refusals come from the defects.
TEST(BMFontConfigurationTest, RefusesCorruptFiles) {
  const std::string common = "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1\n";
  const std::string page = "page id=0 file=\"p.png\"\n";
  const std::string glyph =
      "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n";
  const std::string cases[] = {
      "",
      std::string("BMF\x03\x01\x00", 6),
      page + glyph,                                                    // no common line
      common + glyph,                                                  // page missing
      common + "page id=3 file=\"p.png\"\n" + glyph,                   // page id out of range
      common + page + "char id=65 x=0 y=0 width=4 height=4 page=7\n",  // glyph page
      common + page + "char id=65 x=1e9 y=0 width=4 height=4\n",       // malformed number
      common + page + "char id=9999999999 x=0 y=0 width=4 height=4\n",
      common + page + "char id=65 x=-4 y=0 width=4 height=4\n",
      "common lineHeight=0 pages=1\n" + page + glyph,  // no line height
      "common lineHeight=16 pages=100000\n" + page + glyph,
      common + page,  // no characters
      // a second "common" line with fewer pages than a glyph already read uses
      "common lineHeight=16 pages=2\n" + page + "page id=1 file=\"q.png\"\n" +
          "char id=65 x=0 y=0 width=4 height=4 page=1\n" + common + page,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    BMFontConfiguration config;
    EXPECT_FALSE(BMFontConfiguration::parse(text, "bad.fnt", &config));
    // A refused file leaves no characters behind, even when good char lines came before the bad
    // one.
    EXPECT_TRUE(config.chars.empty());
  }
  BMFontConfiguration config;
  EXPECT_TRUE(BMFontConfiguration::parse(common + page + glyph, "good.fnt", &config));
}

// Each way a font can fail must still give a label, with the file at fault named in the log.
TEST_F(BMFontLabelTest, BadFontsGiveEmptyLabelsNamingTheFile) {
  // Opening a stream does not create folders, so the folder is made before the first file is
  // written.
  std::filesystem::create_directories(tempDir());
  // The unnamed stream closes at the end of the statement, so the text is on disk before a label
  // reads it.
  std::ofstream(tempDir() + "garbage.ttf") << "this is not a font";
  std::ofstream(tempDir() + "garbage.fnt") << "info face=x\nchar id=65\n";
  // This description is well formed and fails only at its picture, so the log must name the
  // picture.
  std::ofstream(tempDir() + "nopage.fnt")
      << "common lineHeight=16 pages=1\npage id=0 file=\"absent.png\"\n"
         "char id=65 x=0 y=0 width=4 height=4 xadvance=5\n";
  struct Case {
    // Creation is wrapped in a function so that it happens inside the loop, after the log has been
    // cleared.
    std::function<Label*()> make;
    std::string named;
  };
  const Case cases[] = {
      {[] { return Label::createWithTTF("abc", "fonts/missing.ttf", 20); }, "fonts/missing.ttf"},
      {[this] { return Label::createWithTTF("abc", tempDir() + "garbage.ttf", 20); },
       "garbage.ttf"},
      {[] { return Label::createWithBMFont("fonts/missing.fnt", "abc"); }, "fonts/missing.fnt"},
      {[this] { return Label::createWithBMFont(tempDir() + "garbage.fnt", "abc"); }, "garbage.fnt"},
      {[this] { return Label::createWithBMFont(tempDir() + "nopage.fnt", "A"); }, "absent.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // Without this, a message from an earlier case could satisfy the check.
    clearLog();
    Label* label = c.make();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_EQ(label->getQuadCount(), 0u);
    EXPECT_TRUE(logContains(c.named));
    // Still a working node: text can change and it draws nothing.
    label->setString("other");
    label->enableOutline(Color4B{255, 0, 0, 255}, 2);
    label->setPosition(300, 300);
    Rect ink = drawAndMeasure(label);
    EXPECT_EQ(ink.size.width, 0.0f);
  }
}

// Feeds in empty lines, control characters, broken UTF-8 and missing glyphs. The narrow width
// makes the wrapping code run on them too.
TEST_F(LabelTest, OddTextNeverBreaksTheLayout) {
  // Strings with an explicit length matter here: without it "mid\0dle" would end at its zero byte
  // after three characters.
  const std::string texts[] = {
      "",
      "\n\n\n",
      "   ",
      std::string("\xff\xfe\xc3", 3),
      "a\r\nb",
      "tab\there",
      std::string("mid\0dle", 7),
      "\xe4\xbd\xa0\xe5\xa5\xbd",  // CJK, not in DejaVu
  };
  Label* label = Label::createWithTTF("", kDejaVu, 18, Size(50.0f, 0.0f));
  for (const std::string& text : texts) {
    label->setString(text);
    // This also catches NaN, which fails every comparison.
    EXPECT_GE(label->getContentSize().height, 0.0f);
  }
  label->setString("\n\n\n");
  // Three breaks separate four lines, all of them empty.
  EXPECT_EQ(label->getStringNumLines(), 4);
  // Negative and NaN dimensions both become 0, which means no limit.
  label->setDimensions(-5.0f, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(label->getDimensions(), Size());
  Label* huge = Label::createWithTTF("x", kDejaVu, 1.0e9f);
  ASSERT_NE(huge->getFontAtlas(), nullptr);
  // An absurd size is brought down to the largest one allowed, and the label still gets an atlas.
  EXPECT_EQ(huge->getFontAtlas()->getFont()->getPixelSize(), FontFreeType::kMaxSize);
}

}  // namespace
}  // namespace engine::testing

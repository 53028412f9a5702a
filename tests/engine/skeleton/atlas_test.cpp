// The text atlas reader: pages, regions, the tolerated variations and malformed input.
#include "engine/skeleton/atlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/texture2d.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

using AtlasTest = engine::testing::HeadlessTest;

// The expected coordinates are pixel positions divided by the page size of 64 x 32, so these
// checks cover both the numbers read from the file and the division done on them.
TEST_F(AtlasTest, ReadsPagesAndRegionsWithTextureCoordinates) {
  std::shared_ptr<Atlas> atlas = Atlas::readFile(testing::dataPath("rig.atlas"));
  // A fatal check, because the lines below dereference the atlas; an EXPECT would let the test run
  // on into a null pointer.
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->getPages().size(), 1u);
  const AtlasPage& page = *atlas->getPages()[0];
  EXPECT_EQ(page.name, "rig.png");
  EXPECT_EQ(page.path, testing::dataPath("rig.png"));
  EXPECT_EQ(page.width, 64);
  EXPECT_EQ(page.height, 32);
  EXPECT_EQ(page.minFilter, AtlasFilter::Linear);
  EXPECT_EQ(atlas->getRegions().size(), 5u);

  const AtlasRegion* body02 = atlas->findRegion("body02");
  ASSERT_NE(body02, nullptr);
  // Compares addresses: a region points at the page object the atlas holds, so a texture or size
  // later set on the page is seen through the region too.
  EXPECT_EQ(body02->page, &page);
  EXPECT_EQ(body02->x, 20);
  EXPECT_FLOAT_EQ(body02->u, 20.0f / 64.0f);
  EXPECT_FLOAT_EQ(body02->v, 0.0f);
  // The right edge is x plus the packed width: 20 + 20 = 40 of 64 pixels, or 0.625.
  EXPECT_FLOAT_EQ(body02->u2, 40.0f / 64.0f);
  EXPECT_FLOAT_EQ(body02->v2, 10.0f / 32.0f);

  // A turned region takes height x width pixels on the page.
  const AtlasRegion* arm = atlas->findRegion("arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_TRUE(arm->rotate);
  // The arm starts at x = 40 and covers 8 pixels across the page, its height rather than its
  // width, so u2 is 48 / 64 = 0.75. Using the unturned width here would sample neighbouring
  // pictures.
  EXPECT_FLOAT_EQ(arm->u2, (40.0f + 8.0f) / 64.0f);
  EXPECT_FLOAT_EQ(arm->v2, 16.0f / 32.0f);

  const AtlasRegion* closed = atlas->findRegion("eye-closed");
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->originalHeight, 4);
  EXPECT_FLOAT_EQ(closed->offsetY, 1.0f);
  EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST_F(AtlasTest, ToleratesCrLfAFirstPageWithoutBlankLineAndSeveralPages) {
  // The text opens directly with a page name, and a line holding just a carriage return and
  // newline separates the pages. The second page also leaves out the spaces in its size, gives
  // rotate as 90 instead of true, and carries a split line that must not stop the parse.
  std::string text =
      "one.png\r\nsize: 32, 32\r\nformat: RGBA8888\r\nfilter: Nearest,Nearest\r\nrepeat: xy\r\n"
      "a\r\n  xy: 0, 0\r\n  size: 8, 8\r\n"
      "\r\n"
      "two.png\r\nsize:16,16\r\n"
      "b\r\n  rotate: 90\r\n  xy: 2, 4\r\n  size: 4, 2\r\n  orig: 6, 4\r\n  offset: 1, 1\r\n"
      "  index: 3\r\n  split: 1, 1, 1, 1\r\n";
  std::shared_ptr<Atlas> atlas = Atlas::parse(text, "two-pages.atlas", "pics/");
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->getPages().size(), 2u);
  EXPECT_EQ(atlas->getPages()[0]->name, "one.png");
  // The third argument of parse is put in front of the page name as it is, so the caller supplies
  // the trailing slash.
  EXPECT_EQ(atlas->getPages()[0]->path, "pics/one.png");
  EXPECT_EQ(atlas->getPages()[0]->uWrap, AtlasWrap::Repeat);
  EXPECT_EQ(atlas->getPages()[1]->name, "two.png");
  const AtlasRegion* a = atlas->findRegion("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->originalWidth, 8);  // no "orig": the packed size
  const AtlasRegion* b = atlas->findRegion("b");
  ASSERT_NE(b, nullptr);
  // After the blank line, regions belong to the new page; without that switch b would still point
  // at one.png.
  EXPECT_EQ(b->page, atlas->getPages()[1].get());
  EXPECT_TRUE(b->rotate);
  EXPECT_EQ(b->index, 3);
  EXPECT_EQ(b->originalWidth, 6);
}

TEST_F(AtlasTest, PageWithoutSizeTakesTheLoadedTextureSize) {
  // The one-page description that slot pictures are given: no "size" line, float sizes.
  std::string text =
      "\nslot_key\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\nzrattachment\n"
      "  rotate: false\n  xy: 0, 0\n  size: 50.000000, 20.000000\n"
      "  orig: 50.000000, 20.000000\n  offset: 0, 0\n  index: -1\n";
  std::shared_ptr<Atlas> atlas = Atlas::parse(text, "slot atlas", "");
  ASSERT_TRUE(atlas);
  // This pointer is taken before any page is loaded and is used again at the end, so loading has
  // to update the regions in place rather than rebuild them.
  const AtlasRegion* region = atlas->findRegion("zrattachment");
  ASSERT_NE(region, nullptr);
  // The size is written as 50.000000 but kept as a whole number of pixels.
  EXPECT_EQ(region->width, 50);
  EXPECT_EQ(region->height, 20);
  std::string askedName, askedPath;
  // The first load reports a size but hands back no texture. That counts as a failure, yet the
  // atlas stays usable and the second load below asks again.
  bool loaded = atlas->loadPages([&](const std::string& name, const std::string& path) {
    askedName = name;
    askedPath = path;
    return PageTexture{nullptr, 100, 40};
  });
  EXPECT_FALSE(loaded);  // no texture came back
  EXPECT_EQ(askedName, "slot_key");
  EXPECT_EQ(askedPath, "slot_key");
  EXPECT_TRUE(logContains("slot atlas: page slot_key: no texture"));

  RefPtr<Texture2D> texture = Texture2D::create();
  // Four bytes for each pixel: 100 * 40 * 4 = 16000, which has to match the format and size passed
  // to initWithData.
  std::vector<uint8_t> pixels(100 * 40 * 4, 255);
  ASSERT_TRUE(texture->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, 100, 40));
  EXPECT_TRUE(atlas->loadPages([&](const std::string&, const std::string&) {
    return PageTexture{texture, texture->getPixelsWide(), texture->getPixelsHigh()};
  }));
  EXPECT_EQ(atlas->getPages()[0]->texture.get(), texture.get());
  EXPECT_EQ(atlas->getPages()[0]->width, 100);
  // The coordinates can't be known until the page has a size. With the texture's 100 x 40, the
  // region's 50 x 20 gives 50 / 100 and 20 / 40, both 0.5.
  EXPECT_FLOAT_EQ(region->u2, 0.5f);
  EXPECT_FLOAT_EQ(region->v2, 0.5f);
  // The page asked for nearest filtering.
  EXPECT_EQ(texture->getTexParameters().minFilter, texparam::kNearest);
}

TEST_F(AtlasTest, MalformedTextGivesNullAndNamesTheFileAndLine) {
  struct Case {
    const char* text;
    const char* logged;
  } cases[] = {
      {"", "bad.atlas: no page"},
      {"\n\n  \n", "bad.atlas: no page"},
      {"size: 4, 4\n", "bad.atlas: line 1: property \"size\" before any page"},
      {"p.png\nsize: 4\n", "bad.atlas: line 2: bad \"size\" value \"4\""},
      {"p.png\nsize: -4, 4\n", "line 2: bad \"size\""},
      {"p.png\nfilter: Fuzzy,Linear\n", "line 2: bad \"filter\""},
      {"p.png\nrepeat: sometimes\n", "line 2: bad \"repeat\""},
      {"p.png\nr\n  xy: 1, two\n", "line 3: bad \"xy\" value \"1, two\""},
      {"p.png\nr\n  rotate: 45\n", "line 3: bad \"rotate\""},
      {"p.png\nr\n  size: 1e9, 1\n", "line 3: bad \"size\""},
      {"p.png\nr\n  offset: nan, 1\n", "line 3: bad \"offset\""},
  };
  for (const Case& c : cases) {
    // Without clearing, an earlier message could satisfy a later case: the one logged for "size:
    // 4" also contains the text expected for "size: -4, 4".
    clearLog();
    EXPECT_EQ(Atlas::parse(c.text, "bad.atlas", ""), nullptr) << c.text;
    EXPECT_TRUE(logContains(c.logged))
        << c.text << " logged: " << (logLines().empty() ? "" : logLines().back());
  }
  // The length of 10 is passed explicitly because the text has a zero byte inside; built from the
  // bare literal, the string would end after "r" and the case would test nothing.
  std::string withNul("p.png\nr\0x\n", 10);
  EXPECT_EQ(Atlas::parse(withNul, "bad.atlas", ""), nullptr);
}

TEST_F(AtlasTest, MissingFileGivesNull) {
  EXPECT_EQ(Atlas::readFile(testing::dataPath("nothing.atlas")), nullptr);
  EXPECT_TRUE(logContains("nothing.atlas"));
}

}  // namespace
}  // namespace engine::skeleton

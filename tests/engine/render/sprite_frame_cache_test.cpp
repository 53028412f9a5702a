// Sprite frames from property-list atlases (formats 0 to 3), drawn through GL.
#include "engine/render/sprite_frame_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

// Loads property-list atlases into the shared frame cache and checks the frames by their geometry,
// by the pixels they draw and by how long they stay cached. An atlas reaches the cache in two
// ways: with a texture handed in by the test, or with the picture its metadata names, which then
// has to lie in the same folder. The fixture therefore writes a sheet and copies the property list
// beside it before loading. Frames are looked up by name afterwards, directly or through a sprite.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

class SpriteFrameCacheTest : public GLTest {
 protected:
  SpriteFrameCache& frames() { return SpriteFrameCache::shared(); }
  // Copies a fixture atlas into the temp folder, beside a picture named `picture`.
  std::string copyAtlas(const std::string& name) {
    std::string to = tempDir() + name;
    // Called without options, copy_file throws when the target exists, so a test can copy each
    // atlas name only once into the same folder.
    std::filesystem::copy_file(std::string(WHELPWISE_TEST_DATA_DIR) + "/render/" + name, to);
    return to;
  }
  // The 64x32 sheet of atlas_format2.plist: red square, a rotated blue/yellow bar,
  // a white trimmed square.
  void writeSheet(const std::string& name) {
    // Pixels outside the painted rectangles stay fully transparent.
    std::vector<uint8_t> px(64 * 32 * 4, 0);
    // Bounds are half-open: x1 and y1 are not painted, so (16, 0, 24, 12) fills 8 by 12 pixels.
    // Rows count down from the top of the picture.
    auto set = [&](int x0, int y0, int x1, int y1, Color4B c) {
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          uint8_t* p = &px[(y * 64 + x) * 4];
          p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    };
    set(0, 0, 16, 16, kRed);
    set(16, 0, 24, 12, kBlue);     // the bar's left half, turned clockwise to the top
    set(16, 12, 24, 24, kYellow);  // its right half
    set(32, 0, 40, 8, kWhite);
    RefPtr<Image> image = Image::create();
    image->initWithRawData(px.data(), px.size(), 64, 32, PixelFormat::RGBA8888, false);
    image->saveToFile(tempDir() + name);
  }
};

TEST_F(SpriteFrameCacheTest, FramesOfEachFormat) {
  // Passing the texture in means no atlas picture has to exist on disk. Its plain white content
  // does not matter, as only frame geometry is compared here.
  Texture2D* texture = TextureCache::shared().addImage(writeSolidPng("any.png", 64, 32, kWhite));
  struct Case {
    const char* file;
    const char* frame;
    Rect rect;
    Vec2 offset;
    Size original;
    bool rotated;
  };
  // A rotated frame's rectangle keeps the upright size: rotated.png is listed as 24x8 although it
  // takes up 8x24 pixels of the sheet.
  const Case cases[] = {
      {"atlas_format0.plist", "zero.png", {2, 4, 10, 12}, {1.5f, -2}, {14, 16}, false},
      {"atlas_format1.plist", "one.png", {3, 5, 20, 10}, {0, 1}, {22, 12}, false},
      {"atlas_format2.plist", "rotated.png", {16, 0, 24, 8}, {0, 0}, {24, 8}, true},
      {"atlas_format3.plist", "three.png", {40, 0, 8, 16}, {-1, 2}, {10, 20}, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(frames().addSpriteFramesWithFile(
        std::string(WHELPWISE_TEST_DATA_DIR) + "/render/" + c.file, texture))
        << c.file;
    SpriteFrame* f = frames().getSpriteFrameByName(c.frame);
    ASSERT_NE(f, nullptr) << c.frame;
    EXPECT_EQ(f->getRect(), c.rect) << c.frame;
    EXPECT_EQ(f->getOffset(), c.offset) << c.frame;
    EXPECT_EQ(f->getOriginalSize(), c.original) << c.frame;
    EXPECT_EQ(f->isRotated(), c.rotated) << c.frame;
    EXPECT_EQ(f->getTexture(), texture);
  }
  // An alias yields the very same frame object, not an equal copy.
  EXPECT_EQ(frames().getSpriteFrameByName("three_alias.png"),
            frames().getSpriteFrameByName("three.png"));
  // The loads above all succeeded, so one bad entry is logged and left out without failing its
  // whole atlas.
  EXPECT_EQ(frames().getSpriteFrameByName("broken.png"), nullptr);
  EXPECT_TRUE(logContains("frame broken.png has a bad rectangle"));
}

TEST_F(SpriteFrameCacheTest, RotatedAndTrimmedFramesDrawUpright) {
  // The sheet has to be on disk before the property list is loaded, because that load opens the
  // picture too.
  writeSheet("atlas2.png");
  std::string plist = copyAtlas("atlas_format2.plist");
  ASSERT_TRUE(frames().addSpriteFramesWithFile(plist));  // the metadata names atlas2.png
  EXPECT_TRUE(frames().isSpriteFramesWithFileLoaded(plist));
  Scene* scene = Scene::create();
  Sprite* red = Sprite::createWithSpriteFrameName("red.png");
  Sprite* bar = Sprite::createWithSpriteFrameName("rotated.png");
  Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
  ASSERT_TRUE(red && bar && trimmed);
  // Content size comes from the original size, not from the packed pixels: the trimmed frame has
  // 8x8 pixels but reports its full 16x16 box.
  EXPECT_EQ(bar->getContentSize(), (Size{24, 8}));
  EXPECT_EQ(trimmed->getContentSize(), (Size{16, 16}));
  red->setPosition(100, 100);
  bar->setPosition(200, 100);      // x 188..212
  trimmed->setPosition(300, 100);  // box 292..308; the picture in its lower-right quarter
  scene->addChild(red);
  scene->addChild(bar);
  scene->addChild(trimmed);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(100, 100, kRed, 2);
  // The bar's blue half covers x 188..200 and its yellow half 200..212. If the turn were not
  // undone, the bar would be 8 wide and both samples would miss it.
  EXPECT_PIXEL_NEAR(191, 100, kBlue, 2);
  EXPECT_PIXEL_NEAR(209, 100, kYellow, 2);
  // The box spans 292..308 by 92..108 and the picture fills 300..308 by 92..100, so (304, 96) is
  // its middle while (296, 104) falls in the trimmed-away part.
  EXPECT_PIXEL_NEAR(304, 96, kWhite, 2);
  EXPECT_PIXEL_NEAR(296, 104, kBlack, 2);
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 1u) << "one sheet, one draw call";
  // Flipping a rotated frame mirrors it like any other.
  bar->setFlippedX(true);
  step();
  EXPECT_PIXEL_NEAR(191, 100, kYellow, 2);
  EXPECT_PIXEL_NEAR(209, 100, kBlue, 2);
  // Switching frames on a sprite.
  red->setSpriteFrame("trimmed.png");
  EXPECT_TRUE(red->isFrameDisplayed(frames().getSpriteFrameByName("trimmed.png")));
}

TEST_F(SpriteFrameCacheTest, RemovalAndUnusedFrames) {
  writeSheet("atlas2.png");
  std::string plist = copyAtlas("atlas_format2.plist");
  ASSERT_TRUE(frames().addSpriteFramesWithFile(plist));
  EXPECT_EQ(frames().getSpriteFrameCount(), 3u);
  RefPtr<Sprite> holder = Sprite::createWithSpriteFrameName("red.png");
  // Two owners now keep red.png in use, the sprite and this reference; rotated.png and trimmed.png
  // have none outside the cache.
  RefPtr<SpriteFrame> held = frames().getSpriteFrameByName("red.png");
  // Until then the pool's references would make the other two frames look used, and the count
  // below would stay at 3.
  step();  // the frames made while loading leave the autorelease pool
  frames().removeUnusedSpriteFrames();
  EXPECT_EQ(frames().getSpriteFrameCount(), 1u);
  // Removal by file ignores outside owners: red.png leaves the cache although it is still held
  // here.
  frames().removeSpriteFramesFromFile(plist);
  EXPECT_EQ(frames().getSpriteFrameCount(), 0u);
  EXPECT_FALSE(frames().isSpriteFramesWithFileLoaded(plist));
  ASSERT_TRUE(frames().addSpriteFramesWithFile(plist));
  // The held frame dates from the first load, yet its texture matches the reloaded frames, because
  // the second load got the same picture back from the texture cache.
  frames().removeSpriteFramesFromTexture(held->getTexture());
  EXPECT_EQ(frames().getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, BadAtlases) {
  std::string notPlist = tempDir() + "junk.plist";
  FileUtils::shared().writeStringToFile("<html>no</html>", notPlist);
  std::string noFrames = tempDir() + "noframes.plist";
  FileUtils::shared().writeStringToFile("<plist><dict><key>a</key><true/></dict></plist>",
                                        noFrames);
  std::string badFormat = tempDir() + "format9.plist";
  // The frames dict is present, though empty, so the format number is what stops this load.
  FileUtils::shared().writeStringToFile(
      "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
      "<integer>9</integer></dict></dict></plist>",
      badFormat);
  std::string noTexture = copyAtlas("atlas_format2.plist");  // atlas2.png is not there
  // Handing over a valid texture makes sure the first four cases fail because of the property list
  // and not because of a picture.
  Texture2D* texture = TextureCache::shared().addImage(writeSolidPng("t.png", 4, 4, kWhite));
  struct Case {
    std::string file;
    bool withTexture;
    const char* logged;
  };
  const Case cases[] = {
      {tempDir() + "missing.plist", true, "missing.plist: file not found"},
      {notPlist, true, "unknown element <html>"},
      {noFrames, true, "no \"frames\" dict"},
      {badFormat, true, "format 9 is not supported"},
      {noTexture, false, "atlas2.png"},
  };
  for (const Case& c : cases) {
    // Clearing first keeps a message from an earlier case from satisfying this one.
    clearLog();
    bool ok = c.withTexture ? frames().addSpriteFramesWithFile(c.file, texture)
                            : frames().addSpriteFramesWithFile(c.file);
    EXPECT_FALSE(ok) << c.file;
    EXPECT_TRUE(logContains(c.logged)) << c.file;
  }
  // The last case has well-formed frames and lacks just its picture, so this also shows that a
  // failed load leaves no frames behind.
  EXPECT_EQ(frames().getSpriteFrameCount(), 0u);
  EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
  EXPECT_TRUE(logContains("no sprite frame named nothing.png"));
}

}  // namespace
}  // namespace engine::testing

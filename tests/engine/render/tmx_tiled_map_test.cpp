// Tile maps from a small hand-written TMX file (base64, base64 + zlib and CSV layers)
// drawn through real GL: the right tile colours in the right cells, a mirrored tile,
// layer lookup and properties, and files that cannot be read.
#include "engine/render/tmx_tiled_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
// Stands for a pixel that no tile covered: the tests expect it just outside the map and in a cell
// whose tileset has no picture.
constexpr Color4B kBlack{0, 0, 0, 255};

class TMXTest : public GLTest {
 protected:
  // tiles.tmx next to its tileset: 16-pixel tiles 1 red, 2 green, 3 blue, and 4 with a
  // yellow left half and a white right half.
  std::string writeTiles() {
    // Copying without options fails when the target already exists, so a test may call this helper
    // once per temporary directory.
    std::filesystem::copy_file(std::string(WHELPWISE_TEST_DATA_DIR) + "/render/tiles.tmx",
                               tempDir() + "tiles.tmx");
    std::vector<uint8_t> px(32 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Tile ids count along the rows from the top left, so the top half holds tiles 1 and 2 and
        // the bottom half 3 and 4. Tile 4 changes colour at x = 24, its middle, which lets a test
        // tell a mirrored copy from a plain one.
        Color4B c =
            y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : (x < 24 ? kYellow : kWhite));
        uint8_t* p = &px[static_cast<size_t>(y * 32 + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    RefPtr<Image> image = Image::create();
    image->initWithRawData(px.data(), px.size(), 32, 32, PixelFormat::RGBA8888, false);
    // The picture goes into the same directory as the map because the files name it by a relative
    // path.
    image->saveToFile(tempDir() + "tiles.png");
    return tempDir() + "tiles.tmx";
  }

  // The centre of a cell (column, row from the top) of a map at (100, 100), frame pixels.
  static std::pair<int, int> cell(int column, int row, int dx = 0) {
    // Frame pixels count upwards from the bottom while map rows count down from the top, so the
    // row is flipped. The 1 assumes a map of two rows: cell (0, 0) gives (108, 124) and cell (2,
    // 1) gives (140, 108). dx moves the sample sideways to reach one half of tile 4.
    return {100 + column * 16 + 8 + dx, 100 + (1 - row) * 16 + 8};
  }
};

TEST_F(TMXTest, TilesDrawInTheirCells) {
  TMXTiledMap* map = TMXTiledMap::create(writeTiles());
  ASSERT_TRUE(map->isLoaded());
  EXPECT_EQ(map->getMapSize(), (Size{3, 2}));
  EXPECT_EQ(map->getTileSize(), (Size{16, 16}));
  EXPECT_EQ(map->getContentSize(), (Size{48, 32}));
  // The hidden layer is a child too; it is merely not drawn.
  EXPECT_EQ(map->getChildrenCount(), 3u);
  map->setPosition(100, 100);
  Scene* scene = Scene::create();
  scene->addChild(map);
  runAndDraw(scene);

  struct Expect {
    int column, row, dx;
    Color4B color;
  };
  const Expect expected[] = {
      {0, 0, 0, kRed},     {1, 0, 0, kGreen},  {2, 0, 0, kBlue},  // ground, top row
      {0, 1, -4, kYellow}, {0, 1, 4, kWhite},                     // tile 4 as it is
      {1, 1, -4, kWhite},  {1, 1, 4, kYellow},                    // tile 4 mirrored (top layer)
      {2, 1, 0, kRed},
  };
  // Sampling at dx -4 and 4 hits both halves of tile 4. In cell (1, 1) the two colours must come
  // out swapped, which a lost flip flag would not give.
  for (const Expect& e : expected) {
    auto [x, y] = cell(e.column, e.row, e.dx);
    SCOPED_TRACE(std::to_string(e.column) + "," + std::to_string(e.row));
    EXPECT_PIXEL_NEAR(x, y, e.color, 2);
  }
  // Cell edges are sharp and nothing is drawn outside the map.
  EXPECT_PIXEL_NEAR(100, 124, kRed, 2);
  // Column 0 covers x 100 to 115, so 115 is its last pixel and 116 the first of column 1. Blending
  // between neighbouring tiles would show here.
  EXPECT_PIXEL_NEAR(115, 124, kRed, 2);
  EXPECT_PIXEL_NEAR(116, 124, kGreen, 2);
  // The map covers x 100 to 147 and y 100 to 131. These three points lie one pixel beyond its
  // left, top and right edges.
  EXPECT_PIXEL_NEAR(99, 124, kBlack, 2);
  EXPECT_PIXEL_NEAR(124, 132, kBlack, 2);
  EXPECT_PIXEL_NEAR(148, 108, kBlack, 2);
  // One tileset: the visible layers draw in one call.
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 1u);
}

TEST_F(TMXTest, LayersTilesAndProperties) {
  TMXTiledMap* map = TMXTiledMap::create(writeTiles());
  TMXLayer* ground = map->getLayer("ground");
  TMXLayer* top = map->getLayer("top");
  TMXLayer* hidden = map->getLayer("hidden");
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(map->getLayer("sky"), nullptr);
  EXPECT_EQ(ground->getLayerSize(), (Size{3, 2}));
  // Five of the six cells are filled; the empty one is (1, 1), where the top layer has its only
  // tile.
  EXPECT_EQ(ground->getTileCount(), 5u);
  EXPECT_EQ(top->getTileCount(), 1u);
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_EQ(hidden->getTileGIDAt({2, 1}), 3u);
  EXPECT_EQ(ground->getTileGIDAt({0, 0}), 1u);
  EXPECT_EQ(ground->getTileGIDAt({1, 1}), 0u);
  uint32_t flags = 0;
  // The flip bits are reported through the second argument and are not left in the returned id, so
  // a mirrored tile 4 still reads as 4.
  EXPECT_EQ(top->getTileGIDAt({1, 1}, &flags), 4u);
  EXPECT_EQ(flags, TMXMapInfo::kFlippedHorizontally);
  // Coordinates outside the layer give 0, the same answer as an empty cell.
  EXPECT_EQ(top->getTileGIDAt({3, 0}), 0u);
  EXPECT_EQ(top->getTileGIDAt({-1, 0}), 0u);
  // Positions are the lower left corners of cells. Row 0 is the upper of two rows, so its y is (2
  // - 1 - 0) * 16 = 16.
  EXPECT_EQ(ground->getPositionAt({1, 0}), (Vec2{16, 16}));
  EXPECT_EQ(map->getProperty("level").asInt(), 3);
  EXPECT_EQ(map->getProperty("title").asString(), "yard");
  EXPECT_TRUE(map->getProperty("none").isNull());
  EXPECT_EQ(ground->getProperty("kind").asString(), "floor");
  EXPECT_TRUE(map->getPropertiesForGID(2)["solid"].asBool());
  EXPECT_TRUE(map->getPropertiesForGID(1).empty());
}

TEST_F(TMXTest, UnreadableMapsGiveEmptyMapsNamingTheFile) {
  // A readable start for a map of two cells. The cases built on it differ only in their layer
  // data, so the failure comes from there: the csv case, for example, lists three ids for two
  // cells.
  const std::string ok =
      R"(<map orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" tilewidth="8" tileheight="8"><image source="t.png"/></tileset>)";
  struct Case {
    std::string name;
    std::string text;  // empty: the file is not written
  };
  const Case cases[] = {
      {"absent.tmx", ""},
      {"notxml.tmx", "<map width=\"2\""},
      {"iso.tmx",
       R"(<map orientation="isometric" width="2" height="1" tilewidth="8" tileheight="8"/>)"},
      {"huge.tmx", R"(<map width="100000" height="100000" tilewidth="8" tileheight="8"/>)"},
      {"short.tmx",
       ok + R"(<layer name="a"><data encoding="base64">AQAAAA==</data></layer></map>)"},
      {"badbase64.tmx",
       ok + R"(<layer name="a"><data encoding="base64">A$AA</data></layer></map>)"},
      {"badzlib.tmx", ok + R"(<layer name="a"><data encoding="base64" compression="zlib">)" +
                          "eJxjYEA=</data></layer></map>"},
      {"zstd.tmx", ok + R"(<layer name="a"><data encoding="base64" compression="zstd">)" +
                       "AAAA</data></layer></map>"},
      {"csv.tmx", ok + R"(<layer name="a"><data encoding="csv">1,2,3</data></layer></map>)"},
      {"tiles.tmx", ok + R"(<layer name="a"><data><tile gid="x"/></data></layer></map>)"},
      {"tsx.tmx", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" source="nowhere.tsx"/></map>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = tempDir() + c.name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // map is read.
    if (!c.text.empty()) std::ofstream(file) << c.text;
    clearLog();
    TMXTiledMap* map = TMXTiledMap::create(file);
    // A failed load still returns a map object. It is empty but must survive being added to a
    // scene and drawn, as the end of the loop checks.
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isLoaded());
    EXPECT_EQ(map->getChildrenCount(), 0u);
    EXPECT_EQ(map->getMapSize(), Size());
    EXPECT_TRUE(logContains(c.name));
    Scene* scene = Scene::create();
    scene->addChild(map);
    runAndDraw(scene);
  }
}

TEST_F(TMXTest, ExternalTilesetAndMissingPicture) {
  // Called for tiles.png, which set.tsx uses; the returned map path is not needed.
  writeTiles();
  std::ofstream(tempDir() + "set.tsx") << R"(<tileset name="ext" tilewidth="16" tileheight="16">)"
                                       << R"(<image source="tiles.png"/></tileset>)";
  // Id 3 is the third tile of set.tsx, the blue one. Id 5 is the first tile of the second tileset,
  // since the first one takes ids 1 to 4.
  std::ofstream(tempDir() + "ext.tmx")
      << R"(<map width="2" height="1" tilewidth="16" tileheight="16">
 <tileset firstgid="1" source="set.tsx"/>
 <tileset firstgid="5" name="gone" tilewidth="16" tileheight="16">
  <image source="gone.png"/>
 </tileset>
 <layer name="l"><data encoding="csv">3,5</data></layer></map>)";
  clearLog();
  TMXTiledMap* map = TMXTiledMap::create(tempDir() + "ext.tmx");
  // A missing picture costs only the tiles that use it; the map still counts as loaded and the log
  // names the file.
  ASSERT_TRUE(map->isLoaded());
  EXPECT_TRUE(logContains("gone.png"));
  map->setPosition(100, 100);
  Scene* scene = Scene::create();
  scene->addChild(map);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(108, 108, kBlue, 2);
  EXPECT_PIXEL_NEAR(124, 108, kBlack, 2);  // its tileset's picture is missing
}

}  // namespace
}  // namespace engine::testing

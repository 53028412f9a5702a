// The contact sheet: tiles in order, rows of the columns asked for, each picture scaled into its
// tile and its name written under it; an unreadable picture keeps an empty tile; no pictures or a
// place that cannot be written is refused.
#include "host/desktop/contact_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "host/desktop/player.h"
#include "tests/harness/image_file.h"
#include "tests/harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Color4B;

class ContactSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = whelpwise_testing::processTempFolder("contact_sheet");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The names' font, as the player finds it.
    engine::FileUtils::shared().setSearchPaths({builtInGeneratedAssetsDir()});
  }
  void TearDown() override {
    engine::FileUtils::resetShared();
    fs::remove_all(dir_);
  }

  /// A PNG of one colour, with a white left half-column so that scaling can be seen.
  std::string picture(const std::string& name, Color4B colour, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
        const Color4B c = x < width / 4 ? Color4B{255, 255, 255, 255} : colour;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
      }
    }
    engine::RefPtr<engine::Image> image = engine::Image::create();
    EXPECT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), width, height,
                                       engine::PixelFormat::RGBA8888, false));
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(image->saveToFile(path));
    return path;
  }

  fs::path dir_;
};

bool near(Color4B a, Color4B b) {
  return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

TEST_F(ContactSheet, TilesInOrderWithTheirNamesAndAnEmptyTileForAnUnreadablePicture) {
  const Color4B red{200, 30, 30, 255};
  const Color4B blue{30, 30, 200, 255};
  std::vector<std::string> pictures = {picture("1_red.png", red, 160, 90),
                                       picture("2_blue.png", blue, 320, 180),
                                       (dir_ / "3_broken.png").string()};
  std::ofstream(pictures[2]) << "not a picture";

  ContactSheetOptions options;
  options.tileWidth = 64;
  options.columns = 2;
  options.labelPixels = 12;
  options.fontFile = contactSheetFont();
  const std::string out = (dir_ / "sheet.png").string();
  ASSERT_TRUE(writeContactSheet(pictures, out, options));

  engine::RefPtr<engine::Image> sheet = engine::Image::create();
  ASSERT_TRUE(engine::testing::readImageFile(sheet.get(), out));
  // Two columns of 64 x 36 tiles (the first picture's shape) with 18 pixels of name under each,
  // 6 pixels apart and from the edges; two rows for three pictures.
  const int tileHeight = 36;
  const int rowHeight = tileHeight + 18 + 6;
  ASSERT_EQ(sheet->getWidth(), 6 + 2 * (64 + 6));
  ASSERT_EQ(sheet->getHeight(), 6 + 2 * rowHeight);

  const Color4B ground = sheet->getPixel(1, 1);
  struct Tile {
    int left, top;
    Color4B colour;
  };
  const Tile tiles[] = {{6, 6, red}, {6 + 70, 6, blue}, {6, 6 + rowHeight, ground}};
  for (const Tile& tile : tiles) {
    // The colour in the tile's right part, the white quarter at its left (scaled, not cut).
    EXPECT_TRUE(near(sheet->getPixel(tile.left + 48, tile.top + 18), tile.colour));
    const Color4B left = sheet->getPixel(tile.left + 4, tile.top + 18);
    if (&tile != &tiles[2]) {
      EXPECT_TRUE(near(left, {255, 255, 255, 255}));
    }
    // Light ink in the name's strip under it: the unreadable one has its name too.
    int inked = 0;
    for (int y = tile.top + tileHeight; y < tile.top + tileHeight + 18; ++y)
      for (int x = tile.left; x < tile.left + 64; ++x)
        inked += sheet->getPixel(x, y).r > 150 ? 1 : 0;
    EXPECT_GT(inked, 20) << "a name under the tile at " << tile.left << "," << tile.top;
  }
  // The fourth place of the grid stays empty.
  EXPECT_TRUE(near(sheet->getPixel(6 + 70 + 32, 6 + rowHeight + 18), ground));
}

TEST_F(ContactSheet, RefusesNoPicturesAndAPlaceThatCannotBeWritten) {
  EXPECT_FALSE(writeContactSheet({}, (dir_ / "sheet.png").string()));
  EXPECT_FALSE(fs::exists(dir_ / "sheet.png"));
  const std::string red = picture("red.png", {200, 30, 30, 255}, 16, 9);
  EXPECT_FALSE(writeContactSheet({red}, (dir_ / "no_such_folder" / "sheet.png").string()));
  // Without a font the sheet is written, without names.
  EXPECT_TRUE(writeContactSheet({red}, (dir_ / "plain.png").string()));
}

TEST(ContactSheetLabel, IsTheFileNameWithoutFolderAndExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/run/shots/3_lens_dialog.png", "3_lens_dialog"},
      {"fed.png", "fed"},
      {"a.b.png", "a.b"},
      {"/x/.hidden", ".hidden"},
      {"noextension", "noextension"},
  };
  for (const auto& [path, label] : cases)
    EXPECT_EQ(contactSheetLabel(path), label) << path;
}

}  // namespace

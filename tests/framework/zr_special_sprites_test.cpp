// The special sprites with real pictures: the track bar's geometry and marker, frame animations
// forwards, backwards and stopped, and a tiling sprite repeating its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "framework/zr_sprite_ani.h"
#include "framework/zr_sprite_tile.h"
#include "framework/zr_track_bar.h"
#include "tests/engine/render/gl_test.h"
#include "tests/framework/picture_fixture.h"

namespace framework_testing {
namespace {

using engine::Vec2;

const engine::Color4B kRed{255, 0, 0, 255};
const engine::Color4B kGreen{0, 255, 0, 255};
const engine::Color4B kBlue{0, 0, 255, 255};
const engine::Color4B kWhite{255, 255, 255, 255};

// Solid pictures of known size let the tests work out positions by hand and tell frames apart by
// colour or by texture. The 20-pixel dots and marker fix the row geometry, and the numbered walk
// pictures form the three animation frames.
class ZRSpecialSpritesTest : public PictureTest {
 protected:
  void writePictures() override {
    writePlaceholder();
    writeSolidPng("dot.png", 20, 20, kWhite);
    writeSolidPng("marker.png", 20, 20, kRed);
    writeSolidPng("own.png", 10, 10, kWhite);
    writeSolidPng("walk0001.png", 10, 10, kRed);
    writeSolidPng("walk0002.png", 10, 10, kGreen);
    writeSolidPng("walk0003.png", 10, 10, kBlue);
  }

  /// Which dots show ("1") or hide ("0"), and whether the marker shows.
  static std::string dots(ZRTrackBar* bar) {
    std::string out;
    for (int i = 0; i < bar->getCount(); ++i) {
      engine::Node* dot = bar->getChildByTag(i);
      // Dots are looked up by tag, which equals their index; a missing dot reads as "0" just like
      // a hidden one.
      out += dot != nullptr && dot->isVisible() ? '1' : '0';
    }
    out += bar->getMarker() != nullptr && bar->getMarker()->isVisible() ? "+marker" : "";
    return out;
  }
};

TEST_F(ZRSpecialSpritesTest, TrackBarLaysItsDotsOutInARow) {
  ZRTrackBar* bar = ZRTrackBar::create();
  bar->setSpriteFile("dot.png", "marker.png", 1.0f, 10.0f);
  bar->setCount(3);
  // Dots are 20 wide with gaps of 10, so three take 3 * 20 + 2 * 10 = 80 and start 30 apart. The
  // positions are the dots' lower-left corners.
  EXPECT_EQ(bar->getContentSize(), engine::Size(80, 20));
  EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_FALSE(bar->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(bar->getChildByTag(0)->getPosition(), Vec2(0, 0));
  EXPECT_EQ(bar->getChildByTag(1)->getPosition(), Vec2(30, 0));
  EXPECT_EQ(bar->getChildByTag(2)->getPosition(), Vec2(60, 0));
  EXPECT_EQ(bar->getMarker()->getLocalZOrder(), ZRTrackBar::kMarkerZOrder);

  bar->setSpriteFile("dot.png", "marker.png", 0.5f, 4.0f);  // scaled dots
  // The scale applies to the dots but not to the gap: 3 * 10 + 2 * 4 = 38, and dot 2 starts at 2 *
  // 14 = 28.
  EXPECT_EQ(bar->getContentSize(), engine::Size(38, 10));
  EXPECT_EQ(bar->getChildByTag(2)->getPosition(), Vec2(28, 0));
}

TEST_F(ZRSpecialSpritesTest, TrackBarMarkerStandsInForTheSelectedDot) {
  ZRTrackBar* bar = ZRTrackBar::create();
  bar->setSpriteFile("dot.png", "marker.png", 1.0f, 10.0f);
  bar->setCount(1);
  EXPECT_EQ(dots(bar), "1");  // selecting dot 1 of one selects nothing
  EXPECT_EQ(bar->getSelectedIndex(), -1);
  bar->setCount(4);
  // With four dots, index 1 exists and is selected by default; its dot is hidden and the marker
  // takes its place.
  EXPECT_EQ(dots(bar), "1011+marker");
  EXPECT_EQ(bar->getMarker()->getPosition(), Vec2(30, 0));
  bar->setSelectIndex(0);
  bar->setSelectIndex(2);
  // Dots 0 and 1 are visible again, so moving the selection restores the dots it leaves.
  EXPECT_EQ(dots(bar), "1101+marker");
  bar->setSelectIndex(4);  // outside: ignored
  bar->setSelectIndex(-1);
  EXPECT_EQ(bar->getSelectedIndex(), 2);
  // A count of zero is refused and the four dots stay.
  bar->setCount(0);
  EXPECT_EQ(bar->getCount(), 4);

  // The copy must carry over the count and the selection, not just the pictures.
  ZRBase* copy = bar->clone(false, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(dots(static_cast<ZRTrackBar*>(copy->nodeInstance())), "1101+marker");

  bar->setSpriteFile("dot.png", "marker.png", 1.0f, 10.0f);  // rebuilt: no marker until chosen
  // Rebuilding keeps the count of four but drops the selection.
  EXPECT_EQ(dots(bar), "1111");
  bar->setSelectIndex(3);
  EXPECT_EQ(dots(bar), "1110+marker");

  // Drawn: the marker over dot 3, red where the others are white.
  bar->setPosition(200, 200);  // centred
  scene_->addChild(bar);
  step();
  // The row is 4 * 20 + 3 * 10 = 110 wide, so centred on 200 it starts at 145. Dot 0 covers
  // 145..165 and dot 3 covers 235..255; the checks hit their centres.
  EXPECT_PIXEL_NEAR(155, 200, kWhite, 3);
  EXPECT_PIXEL_NEAR(245, 200, kRed, 3);
}

TEST_F(ZRSpecialSpritesTest, TrackBarWithoutPicturesOrDotsBuildsNothing) {
  ZRTrackBar* bar = ZRTrackBar::create();
  bar->setCount(3);
  EXPECT_EQ(bar->getChildrenCount(), 0u);
  // The count is remembered even though no dots could be built yet.
  EXPECT_EQ(bar->getCount(), 3);
  // A marker picture alone is not enough: without a dot picture no children appear.
  bar->setSpriteFile(nullptr, "marker.png");
  EXPECT_EQ(bar->getChildrenCount(), 0u);
}

TEST_F(ZRSpecialSpritesTest, FrameAnimationPlaysForwardsBackwardsAndStops) {
  ZRSpriteAni* sprite = ZRSpriteAni::create("own.png");
  ASSERT_NE(sprite, nullptr);
  sprite->setAnchorPoint({0, 0});
  scene_->addChild(sprite);
  sprite->playAni(true, false, false);  // nothing built yet: nothing plays
  EXPECT_FALSE(sprite->isAniPlaying());

  // Three frames of 0.1 s played twice last 0.6 s. Numbering starts at 1 with four digits, which
  // gives walk0001.png to walk0003.png.
  sprite->initAni("walk", 3, 0.1f, 2, false, 1, 4);
  ASSERT_NE(sprite->getAnimation(), nullptr);
  EXPECT_EQ(sprite->getAnimation()->getFrames().size(), 3u);
  // The check compares texture pointers, so it relies on the shared cache handing out the same
  // texture the animation uses for a file.
  auto& cache = engine::TextureCache::shared();
  engine::Texture2D* frames[] = {cache.addImage("walk0001.png"), cache.addImage("walk0002.png"),
                                 cache.addImage("walk0003.png")};
  // Reads the shown frame, then advances 0.1 s; -1 marks a texture outside the animation. For 0.6
  // s it samples at 0.05, 0.15 up to 0.55, mid-frame, away from the moments when pictures change.
  auto shownFrames = [&](double seconds) {
    std::vector<int> shown;
    for (double t = 0.05; t < seconds; t += 0.1) {
      int index = -1;
      for (int i = 0; i < 3; ++i) {
        if (sprite->getTexture() == frames[i]) index = i + 1;
      }
      shown.push_back(index);
      stepFrames(6);  // 0.1 s
    }
    return shown;
  };
  sprite->playAni(false, false, true);
  EXPECT_EQ(sprite->getActionByTag(ZRSpriteAni::kAniActionTag) != nullptr, true);
  stepFrames(3);  // half a frame of the animation in
  EXPECT_EQ(shownFrames(0.6), (std::vector<int>{3, 2, 1, 3, 2, 1}));
  // By now 3 + 36 steps have run, 0.65 s, just past the 0.6 s of two loops.
  EXPECT_FALSE(sprite->isAniPlaying());  // twice through, then over

  sprite->playAni(true, false, false);
  // Three seconds is five times the length of two loops, so still playing shows that the endless
  // mode overrides the loop count.
  stepSeconds(3.0);
  EXPECT_TRUE(sprite->isAniPlaying());
  sprite->stopAni(true);
  EXPECT_FALSE(sprite->isAniPlaying());
  // Stopping with true puts back the picture the sprite was created with.
  EXPECT_EQ(sprite->getTexture(), cache.addImage("own.png"));
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));  // the look stays

  sprite->initAni("missing", 2, 0.1f, 1, false, 1, 4);  // logged, nothing to play
  // The animation object exists even when no picture was found, so its frame list has to be
  // checked as well.
  EXPECT_TRUE(sprite->getAnimation()->getFrames().empty());
}

TEST_F(ZRSpecialSpritesTest, TileSpriteRepeatsItsPicture) {
  // A 4 x 4 picture, red on the left half and green on the right.
  std::vector<uint8_t> pixels(4 * 4 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Rows of four pixels, four bytes each: x = 3, y = 1 starts at byte 28.
      uint8_t* p = &pixels[static_cast<size_t>((y * 4 + x) * 4)];
      p[0] = x < 2 ? 255 : 0;
      p[1] = x < 2 ? 0 : 255;
      p[2] = 0;
      p[3] = 255;
    }
  }
  engine::RefPtr<engine::Image> image = engine::Image::create();
  image->initWithRawData(pixels.data(), pixels.size(), 4, 4, engine::PixelFormat::RGBA8888, false);
  ASSERT_TRUE(image->saveToFile(tempDir() + "stripes.png"));

  // A 16-wide area over a 4-wide picture holds four repeats, hence eight stripes of 2 pixels each.
  ZRSpriteTile* tile = ZRSpriteTile::create("stripes.png", {0, 0, 16, 4});
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->getContentSize(), engine::Size(16, 4));
  tile->setAnchorPoint({0, 0});
  tile->setPosition(100, 100);
  tile->setScale(10.0f);  // stripes 20 pixels wide
  scene_->addChild(tile);
  step();
  for (int stripe = 0; stripe < 8; ++stripe) {
    SCOPED_TRACE("stripe " + std::to_string(stripe));
    // Samples the middle of each stripe: stripe 3 is read at 100 + 60 + 10 = 170 and is green. The
    // tile is 40 high on screen, so 120 is its mid-height.
    EXPECT_PIXEL_NEAR(100 + stripe * 20 + 10, 120, stripe % 2 == 0 ? kRed : kGreen, 4);
  }
  EXPECT_EQ(ZRSpriteTile::create("missing.png", {0, 0, 16, 4}), nullptr);
}

}  // namespace
}  // namespace framework_testing

// GVSnapshotLayer on the headless harness: the frame fitted to the photograph in landscape and
// portrait windows, the close button and the share row, the flash, hiding, and photographs that
// are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "components/gv_snapshot_layer.h"
#include "components/gv_toolbar.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/view.h"
#include "engine/render/sprite.h"
#include "framework/zr_button.h"
#include "tests/components/components_fixture.h"

namespace components_testing {
namespace {

using engine::Rect;
using engine::Vec2;

// Each test builds a layer through addLayer, shows a photograph of a chosen size, and checks the
// layout or the clicks gathered in calls_. The layout checks follow a dependency chain: the frame
// is sized from the photograph, the close button and picture hang from the frame's edges, and the
// share row hangs from the picture. A window change has to come before addLayer so that the layer
// is built for it.
class GVSnapshotLayerTest : public ComponentsTest {
 protected:
  void SetUp() override {
    ComponentsTest::SetUp();
    // 1000 x 600 against the 1363 x 768 window gives the two scales the tests expect: 1363 / 1000
    // = 1.363 and 768 / 600 = 1.28.
    writePicture(GVSnapshotLayer::kBackgroundFile, 1000, 600);
    writePicture(GVSnapshotLayer::kFlashFile, 8, 8);
    writePicture("button/snapshot/close.png", 60, 60);
    // The three share pictures differ in width, so the row test fails if the layout assumes equal
    // buttons or measures only the first.
    writePicture("button/snapshot/facebook.png", 100, 100);
    writePicture("button/snapshot/email.png", 120, 100);
    writePicture("button/snapshot/photos.png", 80, 100);
  }

  /// A layer in the scene recording its clicks ("tag" or "tag:no event").
  GVSnapshotLayer* addLayer(int shareButtons) {
    // The event is null when the click did not come from a touch, as with hide(true) or the back
    // key, and the suffix keeps the two routes apart in the recorded calls.
    GVSnapshotLayer* layer = GVSnapshotLayer::create([this](engine::Node* n, ZRTouchEvent* e) {
      calls_.push_back(std::to_string(n->getTag()) + (e == nullptr ? ":no event" : ""));
    });
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_NE(layer, nullptr);
    // The close button is kept apart from the share row: getCloseButton() returns it, and
    // getButtons() holds just the share buttons, so index 0 is the first of those.
    layer->addButton("button/snapshot/close.png", kGVTagClose, 1.0f, 0, 0, nullptr, "", 0);
    const char* files[] = {"button/snapshot/facebook.png", "button/snapshot/email.png",
                           "button/snapshot/photos.png"};
    const int tags[] = {104, 102, 110};
    for (int i = 0; i < shareButtons; ++i)
      layer->addButton(files[i], tags[i], 1.0f, 0, 0, "_", "selected", 0);
    scene_->addChild(layer, 9000);
    return layer;
  }
  /// Makes the window portrait (768 x 1363), as a phone held upright.
  void usePortraitWindow() {
    engine::View* view = engine::View::create("portrait", {768, 1363});
    view->setDesignResolutionSize(768, 1363, engine::ResolutionPolicy::NoBorder);
    director()->setView(view);
  }
};

TEST_F(GVSnapshotLayerTest, LandscapeFrameTakesThePhotographsProportions) {
  GVSnapshotLayer* layer = addLayer(1);
  EXPECT_FLOAT_EQ(layer->getScaleToWidth(), 1.363f);
  EXPECT_FLOAT_EQ(layer->getScaleToHeight(), 1.28f);
  // Worked through: the frame is 768 high and 768 * 2 - 20 = 1516 wide, more than the 1363
  // visible. The bounding boxes below are in the layer's own coordinates, so the final shrinking
  // of the layer does not alter them.
  engine::RefPtr<engine::Texture2D> photo = makeTexture(1200, 600);  // 2:1
  layer->show(photo.get(), false);
  EXPECT_TRUE(layer->isVisible());

  engine::Sprite* frame = layer->getBackground();
  EXPECT_FLOAT_EQ(frame->getScaleY(), 1.28f);
  const Rect f = frame->getBoundingBox();
  EXPECT_NEAR(f.size.width, f.size.height * 2.0f - 20.0f, 0.01f);  // the photo's aspect, 20 less
  EXPECT_NEAR(f.getMidX(), 681.5f, 0.01f);
  EXPECT_NEAR(f.getMidY(), 384.0f, 0.01f);

  ZRButton* close = layer->getCloseButton();
  EXPECT_EQ(close->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
  // The inset is given in the frame picture's own pixels and stretches with it: scaleX is 1516 /
  // 1000 = 1.516, so the centre sits about 100 points from the right edge.
  EXPECT_NEAR(close->getPositionX(), f.getMaxX() - frame->getScaleX() * 66.0f, 0.01f);
  EXPECT_NEAR(close->getPositionY(), f.getMaxY() - 1.28f * 42.0f, 0.01f);

  engine::Sprite* picture = layer->getSnapshotSprite();
  EXPECT_EQ(picture->getTexture(), photo.get());
  // The photograph fills 77.5% of the window's height: the scale is 0.992, making it 1190.4 x
  // 595.2.
  EXPECT_FLOAT_EQ(picture->getScale(), 768.0f / 600.0f * 0.775f);
  const Rect p = picture->getBoundingBox();
  EXPECT_NEAR(p.getMidX(), 681.5f, 0.01f);
  // 40% of the spare height goes above the photograph: (768 - 595.2) * 0.4 = 69.12. The larger
  // part stays below, where the share row goes.
  EXPECT_NEAR(p.getMaxY(), f.getMaxY() - (f.size.height - p.size.height) * 0.4f, 0.01f);

  // One share button sits 20 points inside the photograph's right edge, below it.
  ZRButton* share = layer->getButtons().front().get();
  // 50 is half the width of the 100-pixel button, since its position is its centre.
  EXPECT_NEAR(share->getPositionX() + 50.0f, p.getMaxX() - 20.0f, 0.01f);
  EXPECT_NEAR(share->getPositionY(), (p.getMinY() + f.getMinY() + 1.28f * 34.0f) / 2.0f, 0.01f);
  // The frame is wider than the visible area: the layer shrinks to fit it.
  EXPECT_NEAR(layer->getScale(), 1363.0f / f.size.width, 1e-4f);
  EXPECT_TRUE(share->isVisible());
  EXPECT_TRUE(share->isEnabled());
  EXPECT_TRUE(close->isVisible());
}

TEST_F(GVSnapshotLayerTest, ShareButtonsShareTheWidthOfThePhotographEvenly) {
  GVSnapshotLayer* layer = addLayer(3);
  engine::RefPtr<engine::Texture2D> photo = makeTexture(1363, 768);
  layer->show(photo.get(), false);
  const Rect p = layer->getSnapshotSprite()->getBoundingBox();
  const auto& buttons = layer->getButtons();
  ASSERT_EQ(buttons.size(), 3u);
  const float widths[] = {100, 120, 80};
  // Three buttons leave four equal gaps, counting both ends. The photograph is 1363 * 0.775 =
  // 1056.3 wide, so each gap is (1056.3 - 300) / 4, about 189.
  const float gap = (p.size.width - 300.0f) / 4.0f;
  float left = p.getMinX();  // the frame is centred on the photograph
  for (size_t i = 0; i < 3; ++i) {
    left += gap;
    EXPECT_NEAR(buttons[i]->getPositionX(), left + widths[i] / 2.0f, 0.01f) << i;
    EXPECT_FLOAT_EQ(buttons[i]->getPositionY(), buttons[0]->getPositionY());
    left += widths[i];
  }
  EXPECT_NEAR(p.getMaxX() - left, gap, 0.01f);
  EXPECT_FLOAT_EQ(layer->getScale(), 1.0f) << "the frame fits";
}

TEST_F(GVSnapshotLayerTest, PortraitFrameFollowsThePhotographsHeight) {
  usePortraitWindow();
  GVSnapshotLayer* layer = addLayer(1);
  // In portrait the width is fixed and the height follows: 768 wide and 1363 - 15 = 1348 high,
  // which fits the window, so the layer keeps scale 1.
  engine::RefPtr<engine::Texture2D> photo = makeTexture(768, 1363);
  layer->show(photo.get(), false);
  engine::Sprite* frame = layer->getBackground();
  EXPECT_FLOAT_EQ(frame->getScaleX(), 768.0f / 1000.0f);
  const Rect f = frame->getBoundingBox();
  EXPECT_NEAR(f.size.width, 768.0f, 0.01f);
  EXPECT_NEAR(f.size.height, f.size.width * 1363.0f / 768.0f - 15.0f, 0.01f);
  EXPECT_NEAR(f.getMidY(), 1363.0f / 2.0f, 0.01f);

  ZRButton* close = layer->getCloseButton();
  // Here the button is anchored by its top right corner, not its centre as in landscape, so its
  // position is that corner.
  EXPECT_EQ(close->getAnchorPoint(), (Vec2{1.0f, 1.0f}));
  EXPECT_EQ(close->getPosition(), (Vec2{f.getMaxX() - 5.0f, f.getMaxY()}));

  engine::Sprite* picture = layer->getSnapshotSprite();
  EXPECT_FLOAT_EQ(picture->getScale(), 0.8f);
  const Rect p = picture->getBoundingBox();
  // The top margin comes from the side margins, not from the spare height: (768 - 12.288 - 614.4)
  // * 0.5 = 70.656.
  EXPECT_NEAR(p.getMaxY(),
              f.getMaxY() - (f.size.width - frame->getScaleX() * 16.0f - p.size.width) * 0.5f,
              0.01f);
  EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
}

TEST_F(GVSnapshotLayerTest, ControlsAppearWhenTheFlashHasFaded) {
  GVSnapshotLayer* layer = addLayer(2);
  engine::RefPtr<engine::Texture2D> photo = makeTexture(1363, 768);
  layer->show(photo.get(), true);
  engine::Sprite* flash = layer->getFlash();
  ASSERT_NE(flash, nullptr);
  EXPECT_TRUE(flash->isVisible());
  EXPECT_EQ(flash->getLocalZOrder(), GVSnapshotLayer::kZOrderFlash);
  EXPECT_FLOAT_EQ(flash->getScale(), 1000.0f);
  auto controlsShown = [&] {
    return layer->getCloseButton()->isVisible() && layer->getButtons()[0]->isVisible() &&
           layer->getBackground()->isVisible() && layer->getSnapshotSprite()->isVisible();
  };
  EXPECT_FALSE(controlsShown());
  EXPECT_FALSE(layer->getCloseButton()->isEnabled());
  // The checks fall at 0.3, 0.5 and 0.6 s, on either side of the end of the fade at 0.25 s and of
  // the reveal at 0.55 s.
  stepSeconds(0.3);
  EXPECT_FALSE(flash->isVisible());
  stepSeconds(0.2);
  EXPECT_FALSE(controlsShown()) << "0.25 s of fading and 0.3 s of waiting";
  stepSeconds(0.1);
  EXPECT_TRUE(controlsShown());
  EXPECT_TRUE(layer->getCloseButton()->isEnabled());
  EXPECT_TRUE(layer->isEnabled());

  // A share button hidden by the game when the layer entered stays hidden.
  layer->hide(false);
  layer->getButtons()[1]->setSavedVisible(false);
  layer->show(photo.get(), false);
  EXPECT_TRUE(layer->getButtons()[0]->isVisible());
  EXPECT_FALSE(layer->getButtons()[1]->isVisible());
}

TEST_F(GVSnapshotLayerTest, HidingTellsTheCallbackAsACloseTap) {
  GVSnapshotLayer* layer = addLayer(1);
  engine::RefPtr<engine::Texture2D> photo = makeTexture(1363, 768);
  layer->show(photo.get(), false);
  layer->hide(true);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_FALSE(layer->getCloseButton()->isEnabled());
  EXPECT_EQ(joinedCalls(), "3104:no event");

  calls_.clear();
  layer->show(photo.get(), false);
  keyPress(engine::KeyCode::Back);  // the layer's back-key receiver hides it, notifying
  EXPECT_FALSE(layer->isVisible());
  EXPECT_EQ(joinedCalls(), "3104:no event");
  keyPress(engine::KeyCode::Back);
  EXPECT_EQ(joinedCalls(), "3104:no event") << "hidden: the key is not its own any more";

  calls_.clear();
  layer->show(photo.get(), false);
  step();
  ZRButton* close = layer->getCloseButton();
  // The position is relative to the button's parent while a tap is given in world points. In
  // landscape the anchor is the centre, so this hits the middle of the button.
  tap(close->getParent()->convertToWorldSpace(close->getPosition()));
  EXPECT_FALSE(layer->isVisible());
  EXPECT_EQ(joinedCalls(), "3104");
  // A share button's click goes through the same callback, and is appended after the close tap
  // because calls_ is not cleared in between.
  layer->onButtonClick(layer->getButtons()[0].get(), nullptr);
  EXPECT_EQ(joinedCalls(), "3104,104:no event");
}

TEST_F(GVSnapshotLayerTest, WhileShownNothingBehindCanBeTouched) {
  ZRSprite* behind = addBox({100, 700});
  behind->setOnClick([this](engine::Node*, ZRTouchEvent*) { calls_.push_back("scene"); });
  GVSnapshotLayer* layer = addLayer(1);
  // The first tap shows that a layer which has been added but not shown lets touches through.
  tap({100, 700});
  EXPECT_EQ(joinedCalls(), "scene");
  engine::RefPtr<engine::Texture2D> photo = makeTexture(1363, 768);
  layer->show(photo.get(), false);
  // This point lies on the frame, left of the photograph, which starts near x = 153, so no button
  // takes the tap. The unchanged list means the layer itself stopped it.
  tap({100, 700});
  EXPECT_EQ(joinedCalls(), "scene");
}

TEST_F(GVSnapshotLayerTest, MissingPhotographsAndPicturesAreRefused) {
  GVSnapshotLayer* layer = addLayer(1);
  layer->show(nullptr, true);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_TRUE(logContains("there is no photograph to show"));
  engine::RefPtr<engine::Texture2D> empty = engine::Texture2D::create();
  layer->show(empty.get(), false);
  EXPECT_FALSE(layer->isVisible());
  layer->snapShow("missing/photo.png", false);
  EXPECT_FALSE(layer->isVisible());
  layer->snapShow(scene_.get(), true, true);  // no GL here: nothing can be captured
  EXPECT_FALSE(layer->isVisible());
  EXPECT_TRUE(logContains("captureScreen"));
  EXPECT_EQ(layer->addButton("button/none.png", 1, 1.0f, 0, 0, nullptr, "", 0), nullptr);

  // Without the frame picture there is no layer to divide by.
  engine::FileUtils::resetShared();
  // The frame picture was already loaded by addLayer, so the cached textures are dropped too and
  // create() has to look for the file again.
  engine::TextureCache::shared().removeAllTextures();
  EXPECT_EQ(GVSnapshotLayer::create(nullptr), nullptr);
  EXPECT_TRUE(logContains(GVSnapshotLayer::kBackgroundFile));
}

}  // namespace
}  // namespace components_testing

// TSnapshotLayer on the headless harness, built from a small camera layout
// (tests/data/components/game/json/p008_camera.json): the buttons' tags, the photograph fitted
// into "layer_image", the frame thumbnails, the 1000 ms frame throttle, the flash in the
// parent, and hiding.
#include <gtest/gtest.h>

#include <string>

#include "components/gv_toolbar.h"
#include "components/t_snapshot_layer.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/sprite.h"
#include "framework/zr_button.h"
#include "framework/zr_layer.h"
#include "tests/components/components_fixture.h"

namespace components_testing {
namespace {

using engine::Vec2;

const char* const kFrames[] = {"rahmen_01", "rahmen_02", "rahmen_03", "rahmen_04"};

// SetUp provides the search path and the pictures, and addLayer makes the layer. Clicks land in
// calls_ as "tag" or "tag:no event", and the tests compare them as one comma-joined string.
class TSnapshotLayerTest : public ComponentsTest {
 protected:
  void SetUp() override {
    ComponentsTest::SetUp();
    engine::FileUtils::shared().addSearchPath(std::string(WHELPWISE_TEST_DATA_DIR) + "components/");
    for (const char* name : {"close", "facebook", "email", "photos"})
      writePicture(std::string("camera/") + name + ".png", 80, 80);
    // The thumbnail test divides this 200 x 150 by the photograph's size, so its expected scales
    // must change along with it.
    for (const char* name : kFrames)
      writePicture(std::string("camera/") + name + ".png", 200, 150);
    writePicture(TSnapshotLayer::kFlashFile, 300, 160);
  }

  /// The layer in the scene at z-order 9000, recording its clicks.
  TSnapshotLayer* addLayer() {
    // The callback keeps a pointer to the fixture, so it may only run while the test is alive. It
    // also records whether the event was null, because direct calls to doButtonClick pass none.
    TSnapshotLayer* layer = TSnapshotLayer::create([this](engine::Node* n, ZRTouchEvent* e) {
      calls_.push_back(std::to_string(n->getTag()) + (e == nullptr ? ":no event" : ""));
    });
    // ASSERT_NE needs a function returning void, so a failure here is only recorded and each
    // caller checks the pointer again.
    EXPECT_NE(layer, nullptr);
    if (layer != nullptr) scene_->addChild(layer, 9000);
    return layer;
  }
};

TEST_F(TSnapshotLayerTest, LayoutButtonsGetTheirTags) {
  TSnapshotLayer* layer = addLayer();
  ASSERT_NE(layer, nullptr);
  struct Case {
    const char* name;
    int tag;
  } cases[] = {{"close", 3104},     {"facebook", 104},   {"email", 102},      {"photos", 110},
               {"rahmen_01", 1003}, {"rahmen_02", 1004}, {"rahmen_03", 1005}, {"rahmen_04", 1006}};
  for (const Case& c : cases) {
    ZRButton* button = layer->getSubButton(c.name);
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->getTag(), c.tag) << c.name;
  }
  EXPECT_EQ(layer->getSubButton("close")->getClickAniType(), ZRButton::kClickAniSquash);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_FALSE(layer->isShowing());
  EXPECT_FALSE(layer->getSubButton("photos")->isEnabled());
}

TEST_F(TSnapshotLayerTest, PhotographFitsIntoTheImageLayer) {
  TSnapshotLayer* layer = addLayer();
  ASSERT_NE(layer, nullptr);
  // Worked through: 1200 x 400 gives min(0.5, 1) = 0.5, 300 x 800 gives min(2, 0.5) = 0.5, and 150
  // x 100 gives min(4, 4) = 4, so a small photograph is enlarged as well.
  struct Case {
    int width, height;
    float scale;  // the smaller of 600 / width and 400 / height
  } cases[] = {{1200, 400, 0.5f}, {300, 800, 0.5f}, {150, 100, 4.0f}};
  for (const Case& c : cases) {
    engine::RefPtr<engine::Texture2D> photo = makeTexture(c.width, c.height);
    // The layer is shown again without being hidden in between, so each round after the first also
    // tests that the earlier sprite is replaced.
    layer->show(photo.get(), false);
    engine::Sprite* sprite = layer->getPhotoSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), layer->getSubLayer("layer_image"));
    EXPECT_EQ(sprite->getPosition(), (Vec2{300, 200}));
    EXPECT_FLOAT_EQ(sprite->getScale(), c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(layer->getSubLayer("layer_image")->getChildrenCount(), 1u) << "the old one went";
  }
  EXPECT_TRUE(layer->isShowing());
  EXPECT_TRUE(layer->isVisible());
  EXPECT_TRUE(layer->getSubButton("photos")->isEnabled());
}

TEST_F(TSnapshotLayerTest, FrameChoicesAreThrottledAndTheChosenOneGrows) {
  TSnapshotLayer* layer = addLayer();
  ASSERT_NE(layer, nullptr);
  engine::RefPtr<engine::Texture2D> photo = makeTexture(1024, 768);
  layer->show(photo.get(), false);
  // The clock has not moved since show(), yet the first choice goes through, so showing the layer
  // does not start the throttle.
  layer->doButtonClick(layer->getSubButton("rahmen_02"), nullptr);
  EXPECT_EQ(joinedCalls(), "1004:no event");
  for (const char* name : kFrames) {
    EXPECT_FLOAT_EQ(layer->getSubButton(name)->getScale(),
                    std::string(name) == "rahmen_02" ? 0.12f : 0.1f)
        << name;
  }
  // The limit is inclusive: a gap of exactly 1000 ms is still too short, and 1001 ms is enough.
  clock().advanceMilliseconds(1000);
  layer->doButtonClick(layer->getSubButton("rahmen_03"), nullptr);
  EXPECT_EQ(joinedCalls(), "1004:no event") << "within 1000 ms: ignored entirely";
  EXPECT_FLOAT_EQ(layer->getSubButton("rahmen_03")->getScale(), 0.1f);
  clock().advanceMilliseconds(1);
  // Had the ignored click restarted the wait, this one would come only 1 ms after it and be
  // dropped too. The time is measured from the last accepted choice.
  layer->doButtonClick(layer->getSubButton("rahmen_03"), nullptr);
  EXPECT_EQ(joinedCalls(), "1004:no event,1005:no event");
  EXPECT_FLOAT_EQ(layer->getSubButton("rahmen_03")->getScale(), 0.12f);
  EXPECT_FLOAT_EQ(layer->getSubButton("rahmen_02")->getScale(), 0.1f);
  // Share buttons are not throttled.
  layer->doButtonClick(layer->getSubButton("email"), nullptr);
  layer->doButtonClick(layer->getSubButton("email"), nullptr);
  EXPECT_EQ(joinedCalls(), "1004:no event,1005:no event,102:no event,102:no event");
}

TEST_F(TSnapshotLayerTest, FrameButtonsShowThePhotographBehindTheirFrames) {
  TSnapshotLayer* layer = addLayer();
  ASSERT_NE(layer, nullptr);
  engine::RefPtr<engine::Texture2D> first = makeTexture(500, 300);
  engine::RefPtr<engine::Texture2D> second = makeTexture(250, 150);
  layer->addCaptureTex(first.get());
  layer->addCaptureTex(second.get());  // replaces the thumbnails
  for (const char* name : kFrames) {
    ZRButton* button = layer->getSubButton(name);
    // One child after two addCaptureTex calls means the first thumbnail was removed, not merely
    // covered by the second.
    ASSERT_EQ(button->getChildrenCount(), 1u) << name;
    auto* thumbnail = dynamic_cast<engine::Sprite*>(button->getChildByTag(1));
    ASSERT_NE(thumbnail, nullptr) << name;
    EXPECT_EQ(thumbnail->getTexture(), second.get());
    // A negative z-order draws the child before its parent's own picture, which puts the
    // photograph behind the frame.
    EXPECT_EQ(thumbnail->getLocalZOrder(), -1);
    EXPECT_EQ(thumbnail->getAnchorPoint(), (Vec2{0, 0}));
    // Width and height are scaled separately to fill the frame: 200 / 250 = 0.8 across and 150 /
    // 150 = 1 down, so the proportions are not kept.
    EXPECT_FLOAT_EQ(thumbnail->getScaleX(), 200.0f / 250.0f);
    EXPECT_FLOAT_EQ(thumbnail->getScaleY(), 150.0f / 150.0f);
  }
  layer->addCaptureTex(nullptr);
  EXPECT_TRUE(logContains("there is no picture for the frame thumbnails"));
}

TEST_F(TSnapshotLayerTest, FlashPlaysInTheParentThenTheLayerAppears) {
  TSnapshotLayer* layer = addLayer();
  ASSERT_NE(layer, nullptr);
  // A y other than 0 shows that the layer's offset is taken off the flash position: 384 - 40 =
  // 344.
  layer->setPositionY(40);
  engine::RefPtr<engine::Texture2D> photo = makeTexture(1024, 768);
  layer->show(photo.get(), true);
  engine::Sprite* flash = layer->getFlash();
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->getParent(), scene_.get());
  // This is above the layer's own 9000, so the flash covers it within the same parent.
  EXPECT_EQ(flash->getLocalZOrder(), 10010);
  EXPECT_FLOAT_EQ(flash->getScale(), 5.0f);
  EXPECT_EQ(flash->getPosition(), (Vec2{681.5f, 384.0f - 40.0f}));
  EXPECT_FALSE(layer->isVisible());
  stepSeconds(0.5);
  EXPECT_FALSE(layer->isVisible());
  stepSeconds(0.1);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_TRUE(layer->getSubButton("close")->isEnabled());

  // Hidden during a flash, it stays hidden when the flash ends.
  layer->show(photo.get(), true);
  layer->hide(false);
  // The same 0.6 s was enough for the first flash to finish, so a leftover end-of-flash step would
  // have shown the layer by now.
  stepSeconds(0.6);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_FALSE(layer->isShowing());
}

TEST_F(TSnapshotLayerTest, HidingAndClosing) {
  TSnapshotLayer* layer = addLayer();
  ASSERT_NE(layer, nullptr);
  engine::RefPtr<engine::Texture2D> photo = makeTexture(1024, 768);
  layer->show(photo.get(), false);
  // With true, hide() reports the close button's tag through the callback although nothing was
  // clicked.
  layer->hide(true);
  EXPECT_FALSE(layer->isShowing());
  EXPECT_FALSE(layer->isVisible());
  EXPECT_EQ(joinedCalls(), "3104:no event");

  // Cleared so that the string covers this round alone; a double report would read "3104:no
  // event,3104:no event".
  calls_.clear();
  layer->show(photo.get(), false);
  layer->doButtonClick(layer->getSubButton("close"), nullptr);
  EXPECT_FALSE(layer->isShowing());
  EXPECT_EQ(joinedCalls(), "3104:no event") << "hidden without a second notification";

  calls_.clear();
  layer->show(photo.get(), false);
  keyPress(engine::KeyCode::Back);
  EXPECT_FALSE(layer->isShowing());
  EXPECT_EQ(joinedCalls(), "3104:no event");

  layer->show(nullptr, false);
  EXPECT_FALSE(layer->isShowing()) << "a missing photograph is refused";
}

TEST_F(TSnapshotLayerTest, TheShippedCameraLayoutHasEveryPart) {
  // Dropping the fixture's search paths before the layer is created makes the layout and pictures
  // come from the asset directories, not from the small test files.
  engine::FileUtils::resetShared();
  engine::FileUtils::shared().addSearchPath(WHELPWISE_GENERATED_ASSETS_DIR);
  engine::FileUtils::shared().addSearchPath(WHELPWISE_ASSETS_DIR);
  TSnapshotLayer* layer = addLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(logContains("there is no button"));
  for (const char* name : {"close", "facebook", "email", "photos", "rahmen_01", "rahmen_02",
                           "rahmen_03", "rahmen_04"}) {
    ZRButton* button = layer->getSubButton(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_GT(button->getContentSize().width, 0.0f) << name << ": its picture is in the pack";
  }
  ZRLayer* image = layer->getSubLayer("layer_image");
  ASSERT_NE(image, nullptr);
  EXPECT_GT(image->getContentSize().width, 0.0f);
  engine::RefPtr<engine::Texture2D> photo = makeTexture(1024, 768);
  layer->show(photo.get(), true);
  EXPECT_NE(layer->getFlash(), nullptr) << "snapshotEffect.png is in the pack";
}

TEST_F(TSnapshotLayerTest, MissingLayoutGivesNoLayer) {
  // With the search paths gone the layout cannot be found, and create() answers with null and a
  // log line naming the file.
  engine::FileUtils::resetShared();
  EXPECT_EQ(TSnapshotLayer::create(nullptr), nullptr);
  EXPECT_TRUE(logContains("p008_camera.json"));
}

}  // namespace
}  // namespace components_testing

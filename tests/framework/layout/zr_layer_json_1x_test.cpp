// ZRLayerJson1x: placement from the parent's anchor, options and their defaults, keyframe
// animations (timing, easing, looping, restarts), sprite-frame sheets and the resource scan.
#include "framework/layout/zr_layer_json_1x.h"

#include <gtest/gtest.h>

#include "engine/actions/rotate_by.h"
#include "engine/actions/tween_function.h"
#include "engine/base/autorelease_pool.h"
#include "engine/render/label.h"
#include "framework/layout/preload_json_resource_info.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"
#include "framework/zr_sprite_image_view.h"
#include "tests/framework/layout/layout_test_support.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// Checks how a first-generation layout file becomes a tree of nodes and tag-bound animations. The
// fixture loads one scene file and adds it to the running scene, since its actions advance only
// while the harness steps frames. Tests look nodes up by name, play an animation, step a known
// number of frames and compare the nodes with hand-computed values, at 60 steps to a second. Tests
// that need other content write files into the temporary folder and build a second layout. The
// last test skips node building and scans parsed JSON for the resources it names.
class ZRLayerJson1xTest : public layout_testing::LayoutTest {
 protected:
  // The base set-up must run first, because it makes the search paths that create() reads from and
  // the scene that show() adds to. show() passes a null layout through, and the fatal assertion
  // then keeps the test body from running, so the tests use layer_ unchecked.
  void SetUp() override {
    LayoutTest::SetUp();
    layer_ = show(ZRLayerJson1x::create("layout/v1_scene.json"));
    ASSERT_NE(layer_, nullptr);
  }
  // The fixture's reference goes before the base releases the scene and resets the process state,
  // so that the layout does not outlive what it was built on.
  void TearDown() override {
    layer_ = nullptr;
    LayoutTest::TearDown();
  }
  // Looks the node up on each call instead of keeping a pointer, which would dangle once a test
  // removes the node. Callers use the result unchecked, so the loaded scene has to contain "star".
  Node* star() const { return layer_->getSubNode("star"); }

  // A second owner beside the scene, which holds the layout as a child.
  RefPtr<ZRLayerJson1x> layer_;
};

TEST_F(ZRLayerJson1xTest, ChildrenArePlacedFromTheParentsAnchorPoint) {
  // The root panel is 200 x 100 with anchor (0.5, 0.5): "x": 0, "y": 0 is its middle.
  EXPECT_EQ(layer_->getContentSize(), (engine::Size{200, 100}));
  EXPECT_EQ(layer_->getPosition(), (Vec2{10, 20}));
  // An offset of (0, 0) from the anchor point gives (200 * 0.5, 100 * 0.5) = (100, 50) in the
  // parent's lower-left coordinates.
  EXPECT_EQ(star()->getPosition(), (Vec2{100, 50}));
  Node* box = layer_->getSubNode("layer_box");
  // Measured from the root's middle (100, 50), this is an offset of (-50, 20).
  EXPECT_EQ(box->getPosition(), (Vec2{50, 70}));
  // layer_box has anchor (0, 0): its children are measured from its lower-left corner.
  Node* inner = layer_->getSubNodeByIndex(2);
  EXPECT_EQ(inner->getParent(), box);
  // With the parent's anchor at (0, 0) nothing is added, so the offset and the position are the
  // same.
  EXPECT_EQ(inner->getPosition(), (Vec2{5, 6}));
  // The saved position is the placed one (restoring it goes back there).
  EXPECT_EQ(ZRBase::convertToZRBase(star())->getSavedPosition(), (Vec2{100, 50}));
}

// The first blocks read nodes that write their options, one block for each kind of node; the last
// block reads a node that leaves them out.
TEST_F(ZRLayerJson1xTest, OptionsAndTheirDefaults) {
  auto* sprite = layer_->getSubSprite("star");
  EXPECT_EQ(sprite->getTag(), 7);
  EXPECT_EQ(sprite->getLocalZOrder(), 3);
  EXPECT_EQ(sprite->getOpacity(), 128);
  EXPECT_EQ(sprite->getColor(), (engine::Color3B{255, 0, 0}));
  EXPECT_TRUE(sprite->isFlippedX());
  EXPECT_FALSE(sprite->isFlippedY());
  EXPECT_TRUE(sprite->isCascadeOpacityEnabled());
  EXPECT_TRUE(sprite->isCascadeColorEnabled());

  auto* box = layer_->getSubLayer("layer_box");
  EXPECT_FLOAT_EQ(box->getRotation(), 15.0f);
  EXPECT_EQ(box->getContentSize(), (engine::Size{60, 40}));
  EXPECT_TRUE(box->isClipAreaEnabled());
  // The clip rectangle starts at (0, 0) and has the node's own size, so it fits only when read in
  // node space. Taken in the parent's space it would cut at the root's corner instead of at the
  // box.
  EXPECT_EQ(box->getClipArea(), (engine::Rect{0, 0, 60, 40}));
  EXPECT_FALSE(box->isClipAreaInParentSpace());

  auto* button = layer_->getSubButton("btn_ok");
  EXPECT_FLOAT_EQ(button->getScaleX(), 0.8f);
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(button->getNormalFileName(), "layout/btn.png");
  // A pressed picture replaces the darkening.
  EXPECT_STREQ(button->getSelectedSpriteSuffix(), "|");
  EXPECT_EQ(button->getSelectedSpriteExtra(), "layout/btn_down.png");
  EXPECT_FALSE(button->getClickEffect());
  EXPECT_FALSE(button->getEffectColorEnabled());

  auto* label = layer_->getSubLabel("label_title");
  EXPECT_EQ(label->getString(), "Hello");
  EXPECT_EQ(label->getDimensions(), (engine::Size{80, 30}));  // truncated
  EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::Right);
  EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Top);
  EXPECT_FLOAT_EQ(label->getSystemFontSize(), 18.0f);  // truncated
  EXPECT_EQ(label->getTextColor(), (engine::Color4B{10, 20, 30, 255}));

  // Every default of a node that writes nothing but its name.
  Node* plain = layer_->getSubNode("layer_plain");
  EXPECT_EQ(plain->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(plain->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(plain->getScaleY(), 1.0f);
  // The default tag is 0 in this format, while the 2x tests expect -1 for a node with default
  // values.
  EXPECT_EQ(plain->getTag(), 0);
  EXPECT_EQ(plain->getLocalZOrder(), 0);
  EXPECT_TRUE(plain->isVisible());
  EXPECT_EQ(plain->getContentSize(), (engine::Size{0, 0}));
  // Left-out coordinates count as an offset of 0 from the parent's anchor point, so the node lands
  // in the middle of the root and not at its corner.
  EXPECT_EQ(plain->getPosition(), (Vec2{100, 50}));
}

TEST_F(ZRLayerJson1xTest, AnimationStepsFollowFrameIdsAndUnitTime) {
  // Ten frame ids take one second in this animation, so one id is worth 0.1 seconds and the last
  // id, 30, gives 3.0 seconds.
  EXPECT_FLOAT_EQ(layer_->getAnimationDuration("walk"), 3.0f);
  EXPECT_FLOAT_EQ(layer_->getAnimationDuration("blink"), 0.2f);
  // The names are compared in order. "empty", which a later test asks for, is missing here because
  // it gives no animation.
  EXPECT_EQ(layer_->getAnimationNames(), (std::vector<std::string>{"blink", "walk"}));
  // Tracks of unregistered nodes and tracks without frames are left out.
  ASSERT_EQ(layer_->getJsonAnimation("walk")->getTrackCount(), 1u);
  EXPECT_EQ(layer_->getJsonAnimation("walk")->getTrackAction(0)->getTag(), 41);

  layer_->playAnimation("walk", true);
  EXPECT_TRUE(layer_->isAnimationPlaying("walk"));
  stepFrames(60);  // frames 0 -> 10: one second
  // The star goes from x 100 to 150 in 60 steps, about 0.83 a step, so the tolerance of 0.5 still
  // notices a track that is one whole step off.
  EXPECT_NEAR(star()->getPositionX(), 150.0f, 0.5f);
  EXPECT_NEAR(star()->getOpacity(), 100, 1);
  stepFrames(60);  // half of the two seconds to frame 30, eased with back-out
  // The second key moves y from 50 to 90, so the eased progress at half time scales a distance of
  // 40.
  const float expectedY = 50.0f + 40.0f * engine::tween::backEaseOut(0.5f);
  EXPECT_NEAR(star()->getPositionY(), expectedY, 0.6f);
  // Linear movement would be at 50 + 40 * 0.5 = 70 here, just under the bound.
  EXPECT_GT(star()->getPositionY(), 70.5f);  // back-out is ahead of linear, elastic-in behind
  // The animation needs 3.0 * 60 = 180 steps; with this call 181 have run, so rounding in the
  // summed step times cannot leave it unfinished. The end values can then be compared exactly.
  stepFrames(61);
  EXPECT_EQ(star()->getPosition(), (Vec2{150, 90}));
  EXPECT_FLOAT_EQ(star()->getRotation(), 90.0f);
  EXPECT_FLOAT_EQ(star()->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(star()->getScaleY(), 0.5f);
  EXPECT_FALSE(layer_->isAnimationPlaying("walk"));
  EXPECT_FALSE(layer_->isAnimationLoop("walk"));
}

TEST_F(ZRLayerJson1xTest, LoopingAnimationsRepeatUntilStopped) {
  EXPECT_TRUE(layer_->isAnimationLoop("blink"));
  layer_->playAllAnimation();
  // Five seconds are 25 rounds of the 0.2 second "blink" and longer than the 3.0 seconds of
  // "walk", so only a looping animation can still be running.
  stepSeconds(5.0);
  EXPECT_TRUE(layer_->isAnimationPlaying("blink"));
  EXPECT_FALSE(layer_->isAnimationPlaying("walk"));
  layer_->stopAllAnimation();
  EXPECT_FALSE(layer_->isAnimationPlaying("blink"));
}

TEST_F(ZRLayerJson1xTest, PlayingAgainWithoutStopAllRestartsOnlyTheSameTag) {
  // A foreign action with a tag of its own, and long enough (100 seconds) that it cannot end by
  // itself during the test. If it disappears, the player removed it.
  auto* spin = engine::RotateBy::create(100.0f, 360.0f);
  spin->setTag(99);
  star()->runAction(spin);
  layer_->playAnimation("walk", false);
  stepFrames(30);
  layer_->playAnimation("walk", false);  // restarts: the star goes back towards frame 0
  stepFrames(30);
  // Thirty steps after the restart the star is halfway from 100 to 150, at 125. Without the
  // restart 60 steps would have brought it to 150, and a restart that kept the reached x of 125 as
  // its start would give 137.5.
  EXPECT_NEAR(star()->getPositionX(), 125.0f, 0.1f);
  EXPECT_NE(star()->getActionByTag(99), nullptr);
  // Passing true clears the node's other actions before playing, so the foreign spin goes as well.
  layer_->playAnimation("walk", true);
  EXPECT_EQ(star()->getActionByTag(99), nullptr);
}

TEST_F(ZRLayerJson1xTest, UnknownAnimationsDoNothing) {
  layer_->playAnimation("nothing");
  layer_->stopAnimation("nothing");
  EXPECT_FLOAT_EQ(layer_->getAnimationDuration("nothing"), 0.0f);
  // An empty name is unknown here and gives 0, unlike in the 2x format, where it stands for the
  // whole timeline.
  EXPECT_FLOAT_EQ(layer_->getAnimationDuration(""), 0.0f);
  EXPECT_FALSE(layer_->isAnimationLoop("empty"));  // an empty node list gives no animation
  EXPECT_FALSE(layer_->isAnimationPlaying("nothing"));
  EXPECT_EQ(layer_->getJsonAnimation("empty"), nullptr);
}

TEST_F(ZRLayerJson1xTest, AnimationsPassOverNodesThatAreGone) {
  star()->removeFromParent();
  // Removing the node only detaches it while the autorelease pool may still hold a reference.
  // Draining the pool lets it really be destroyed before the animation looks for it.
  engine::AutoreleasePool::current().drain();
  layer_->playAnimation("walk", true);
  stepFrames(3);
  EXPECT_FALSE(layer_->isAnimationPlaying("walk"));
  // Stopping has to pass over the missing node just as playing does.
  layer_->stopAllAnimation();
}

TEST_F(ZRLayerJson1xTest, SheetsSwitchPicturesToSpriteFrames) {
  // The two frames differ in both origin and size, dot at (8, 0) with 8 x 4 and ring at (0, 8)
  // with 6 x 6, so a texture rectangle tells which one is shown.
  writeFile("sheet/frames.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            "<key>frames</key><dict><key>dot.png</key><dict>"
            "<key>frame</key><string>{{8,0},{8,4}}</string><key>offset</key><string>{0,0}</string>"
            "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{8,4}}</string>"
            "<key>sourceSize</key><string>{8,4}</string></dict>"
            "<key>ring.png</key><dict>"
            "<key>frame</key><string>{{0,8},{6,6}}</string><key>offset</key><string>{0,0}</string>"
            "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{6,6}}</string>"
            "<key>sourceSize</key><string>{6,6}</string></dict></dict>"
            "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>");
  writePng("sheet/frames.png", 16, 16);
  // The two arrays are paired by index, a plist with its picture. Their names are given without a
  // folder, and the files lie beside the layout in "sheet/".
  std::string file =
      writeFile("sheet/frames.json",
                R"({"textures": ["frames.plist"], "texturesPng": ["frames.png"], "widgetTree": {
          "classname": "Panel", "options": {}, "children": [
            {"classname": "ImageView", "options": {"name": "dot",
             "fileNameData": {"path": "dot.png"}}, "children": []},
            {"classname": "Button", "options": {"name": "btn_dot",
             "normalData": {"path": "dot.png"}, "pressedData": {"path": "ring.png"}},
             "children": []}]}})");
  RefPtr<ZRLayerJson1x> sheet = ZRLayerJson1x::create(file);
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isSpriteFrameMode());
  ZRSprite* dot = sheet->getSubSprite("dot");
  ASSERT_NE(dot, nullptr);
  // The test writes no file called dot.png, so the name has to be resolved as a frame of the
  // sheet.
  EXPECT_TRUE(dot->isFromSpriteFrame());
  EXPECT_EQ(dot->getTextureRect(), (engine::Rect{8, 0, 8, 4}));

  // A button shows its frames too: the normal one, the pressed one while touched, then back.
  ZRButton* button = sheet->getSubButton("btn_dot");
  ASSERT_NE(button, nullptr);
  // The options give the button no size, so it takes that of its normal frame.
  EXPECT_EQ(button->getContentSize(), (engine::Size{8, 4}));
  EXPECT_EQ(button->getScale9Sprite()->getTextureRect(), (engine::Rect{8, 0, 8, 4}));
  EXPECT_EQ(button->getNormalFileName(), "dot.png");
  button->setIsSelected(true);
  EXPECT_EQ(button->getScale9Sprite()->getTextureRect(), (engine::Rect{0, 8, 6, 6}));
  button->setIsSelected(false);
  EXPECT_EQ(button->getScale9Sprite()->getTextureRect(), (engine::Rect{8, 0, 8, 4}));
  // A copy keeps taking its picture from the sheet.
  auto* copied = dynamic_cast<ZRSpriteImageView*>(button->clone(false, false));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getScale9Sprite()->getTextureRect(), (engine::Rect{8, 0, 8, 4}));

  // Arrays of different lengths are ignored.
  std::string uneven = writeFile(
      "sheet/uneven.json",
      R"({"textures": ["frames.plist"], "texturesPng": [], "widgetTree": {"children": []}})");
  // One plist against no pictures leaves nothing to pair. The layout is still made, but without
  // sprite-frame mode.
  RefPtr<ZRLayerJson1x> plain = ZRLayerJson1x::create(uneven);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->isSpriteFrameMode());
}

TEST_F(ZRLayerJson1xTest, VerticalListItemsStartAtTheTop) {
  // The list's corner lies at 150 - 150 = 0 on both axes, the root's lower-left corner. The items
  // have no picture, so their explicit height of 40 is what gives the half height of 20 used
  // below.
  std::string file = writeFile("list.json", R"({"widgetTree": {"classname": "Panel",
      "options": {"width": 300, "height": 300}, "children": [
        {"classname": "ListView", "options": {"name": "list", "direction": 1, "width": 100,
         "height": 100, "anchorPointX": 0, "anchorPointY": 0, "x": -150, "y": -150},
         "children": [
           {"classname": "ImageView", "options": {"name": "a", "x": 0, "y": 130,
            "ignoreSize": false, "width": 40, "height": 40}, "children": []},
           {"classname": "ImageView", "options": {"name": "b", "x": 0, "y": 80,
            "ignoreSize": false, "width": 40, "height": 40}, "children": []}]}]}})");
  RefPtr<ZRLayerJson1x> list = show(ZRLayerJson1x::create(file));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->getSubScrollLayer("list"), nullptr);
  // The first item's top (130 + 20) sticks out of the 100 high list by 50: all move down 50.
  EXPECT_FLOAT_EQ(list->getSubNode("a")->getPositionY(), 80.0f);
  // The shift is the same 50 for this item, 80 - 50 = 30, which keeps the items' spacing.
  EXPECT_FLOAT_EQ(list->getSubNode("b")->getPositionY(), 30.0f);
}

TEST_F(ZRLayerJson1xTest, ResourceScanListsExistingPicturesAndSkeletons) {
  // The scan lists pictures that exist, so the ones expected below are written first; both
  // "missing" names are left unwritten on purpose.
  writePng("res/a.png", 4, 4);
  writePng("res/normal.png", 4, 4);
  writePng("res/font.png", 4, 4);
  // The atlas names its page picture, dog.png, and the scan has to read the atlas to find it.
  writeFile("res/dog.atlas",
            "\ndog.png\nsize: 4,4\nformat: RGBA8888\nfilter: Nearest,Nearest\n"
            "repeat: none\nbody\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n"
            "  orig: 4, 4\n  offset: 0, 0\n  index: -1\n");
  writePng("res/dog.png", 4, 4);
  std::unique_ptr<ZRJson> json = ZRJson::parse(R"({"widgetTree": {"classname": "Panel",
      "options": {}, "children": [
        {"classname": "ImageView", "options": {"fileNameData": {"path": "res/a.png"}},
         "children": [{"classname": "ImageView",
                       "options": {"fileNameData": {"path": "res/missing.png"}},
                       "children": []}]},
        {"classname": "Button", "options": {"normalData": {"path": "res/normal.png"},
         "pressedData": {"path": "res/missing_down.png"}}, "children": []},
        {"classname": "LabelBMFont", "options": {"fileNameData": {"path": "res/font.fnt"}},
         "children": []},
        {"classname": "GVOssaView", "options": {"customProperty":
          "{\"JsonFile\": \"res/dog.json\", \"AtlasFile\": \"res/dog.atlas\"}"}, "children": []},
        {"classname": "GVOssaView", "options": {"customProperty":
          "{\"JsonFile\": \"res/cat.json\", \"AtlasFile\": \"res/cat.atlas\"}"}, "children": []}
      ]}})",
                                               "scan");
  ASSERT_NE(json, nullptr);
  PreloadJsonResourceInfo info;
  // The layout's path is passed along because sheet names are relative to its folder; no file is
  // written under that name.
  ZRLayerJson1x::collectResources(json.get(), "res/scene.json", &info);
  // The picture nested under another image view is visited too, but left out because it does not
  // exist. font.png is derived from the path of the .fnt file, which the test does not write.
  EXPECT_EQ(info.images,
            (std::set<std::string>{"res/a.png", "res/dog.png", "res/font.png", "res/normal.png"}));
  // Only the skeleton whose atlas could be read.
  EXPECT_EQ(info.skeletons,
            (std::map<std::string, std::string>{{"res/dog.json", "res/dog.atlas"}}));

  // With sheets, pictures are frame names: only the sheets' own pictures are loaded.
  std::unique_ptr<ZRJson> sheets = ZRJson::parse(
      R"({"textures": ["s.plist"], "texturesPng": ["a.png"], "widgetTree": {"children": [
          {"classname": "ImageView", "options": {"fileNameData": {"path": "res/normal.png"}},
           "children": []}]}})",
      "sheets");
  PreloadJsonResourceInfo sheetInfo;
  ZRLayerJson1x::collectResources(sheets.get(), "res/scene.json", &sheetInfo);
  // The sheet's "a.png" is joined with the folder of "res/scene.json". res/normal.png exists on
  // disk but is left out, because with sheets that text is a frame name.
  EXPECT_EQ(sheetInfo.images, (std::set<std::string>{"res/a.png"}));
}

}  // namespace

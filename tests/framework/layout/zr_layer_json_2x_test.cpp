// ZRLayerJson2x and ZRActionTimeline: the node tree (z-orders, defaults, two-decimal values,
// editor-only and layout-only nodes, backgrounds, every node kind), the timeline (binding rules,
// ranges and durations, relative playback, inner action frames, sequences, stopping from a
// frame event), nested layouts that include themselves, and the resource scan.
#include "framework/layout/zr_layer_json_2x.h"

#include <gtest/gtest.h>

#include "engine/actions/instant_actions.h"
#include "engine/actions/sequence.h"
#include "engine/render/label.h"
#include "engine/render/particle_system_quad.h"
#include "engine/render/tmx_tiled_map.h"
#include "engine/scene/layer_color.h"
#include "engine/timeline/alpha_frame.h"
#include "engine/timeline/anchor_point_frame.h"
#include "engine/timeline/color_frame.h"
#include "engine/timeline/event_frame.h"
#include "engine/timeline/position_frame.h"
#include "engine/timeline/rotation_skew_frame.h"
#include "engine/timeline/scale_frame.h"
#include "engine/timeline/texture_frame.h"
#include "engine/timeline/visible_frame.h"
#include "engine/timeline/z_order_frame.h"
#include "framework/layout/layout_include_chain.h"
#include "framework/layout/layout_read_utils.h"
#include "framework/layout/preload_json_resource_info.h"
#include "framework/layout/zr_inner_action_frame.h"
#include "framework/scroll/zr_scroll_layer.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"
#include "framework/zr_sprite_image_view.h"
#include "tests/framework/layout/layout_test_support.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;
using engine::timeline::Frame;

namespace {

// Checks how a second-generation layout file becomes a node tree with one master timeline, and how
// copies of that timeline play. The fixture loads a common scene file into the running scene;
// playing an animation runs a copy of the master on the layer, found by a fixed action tag, and
// the tests step frames and read the nodes back. The master must stay unchanged through this, so
// several tests compare its track count after playing. Other tests write small layouts of their
// own, for node kinds, speeds, shared action tags and deep nesting. Two tests need no scene: one
// checks the cutting of decimals and one the reading of timeline keys.
class ZRLayerJson2xTest : public layout_testing::LayoutTest {
 protected:
  // The base comes first, as it provides the search paths and the scene. A failed load is a fatal
  // failure, so test bodies do not run with a null layer_.
  void SetUp() override {
    LayoutTest::SetUp();
    layer_ = show(ZRLayerJson2x::create("layout/v2_scene.json"));
    ASSERT_NE(layer_, nullptr);
  }
  // Lets go of the layout before the base tears down the scene and the process state below it.
  void TearDown() override {
    layer_ = nullptr;
    LayoutTest::TearDown();
  }
  // Returns null for unknown names, which the tests on dropped nodes rely on. Names inside plain
  // layers are found as well; those of a nested layout are asked from that layout, as inner()
  // does.
  Node* node(const char* key) const { return layer_->getSubNode(key); }
  // Gives null when the nested layout itself is missing, so tests assert on the result before they
  // use it.
  Node* inner() const {
    ZRLayerJson* nested = layer_->getSubLayerJson("nested");
    return nested != nullptr ? nested->getSubNode("img_inner") : nullptr;
  }

  RefPtr<ZRLayerJson2x> layer_;
};

TEST(ZRLayerJson2xTwoDecimals, WrittenValuesStayAndFurtherDecimalsAreCut) {
  using layout_read::twoDecimals;
  // The first six values have two decimals and must come back as the same float. The float of 0.29
  // lies just below 0.29, so a hundredfold of it in double is 28.999999, and a plain cut would
  // give 0.28. Further decimals are cut towards zero: -12.345 becomes -12.34, where rounding down
  // would give -12.35. A value like 1e30 does not fit an integer when scaled, so it has to pass
  // through unchanged.
  const struct {
    float in, out;
  } cases[] = {
      {0.29f, 0.29f},       {0.57f, 0.57f},   {2.01f, 2.01f},      {655.35f, 655.35f},
      {1362.99f, 1362.99f}, {-0.29f, -0.29f}, {12.345f, 12.34f},   {-12.345f, -12.34f},
      {0.2999f, 0.29f},     {0.009f, 0.0f},   {100.559f, 100.55f}, {1e30f, 1e30f},
  };
  for (const auto& c : cases)
    EXPECT_EQ(twoDecimals(c.in), c.out) << c.in;
  // Every two-decimal value of the design space survives.
  for (int cents = -140000; cents <= 140000; ++cents) {
    // Dividing in double and then narrowing gives the float nearest to the decimal, as cents = 29
    // gives that of 0.29.
    float value = static_cast<float>(static_cast<double>(cents) / 100.0);
    // The loop covers 280001 values, so it stops at the first failure instead of reporting
    // thousands.
    ASSERT_EQ(twoDecimals(value), value) << cents;
  }
}

TEST_F(ZRLayerJson2xTest, ChildrenGetZOrdersByTenInFileOrder) {
  EXPECT_EQ(layer_->getContentSize(), (engine::Size{400, 300}));
  // The z-order is ten times the one-based place among these children: the third,
  // "img_layoutonly", gets 3 * 10 = 30.
  const struct {
    const char* key;
    int z;
  } expected[] = {{"img_a", 10},     {"layer_b", 20}, {"img_layoutonly", 30},
                  {"node_zero", 40}, {"label_t", 50}, {"nested", 60}};
  for (const auto& e : expected) {
    ASSERT_NE(node(e.key), nullptr) << e.key;
    EXPECT_EQ(node(e.key)->getParent(), layer_.get()) << e.key;
    EXPECT_EQ(node(e.key)->getLocalZOrder(), e.z) << e.key;
  }
  // img_c sits inside a layer and not directly under the root, and the numbering starts again at
  // 10 within each parent.
  EXPECT_EQ(node("img_c")->getLocalZOrder(), 10);
  // Unknown kinds and editor-only nodes go with their subtrees.
  for (const char* gone : {"odd", "under_odd", "img_editor", "img_hidden"}) {
    EXPECT_EQ(node(gone), nullptr) << gone;
  }
}

TEST_F(ZRLayerJson2xTest, ALayoutOnlySpriteBecomesAPlainNodeWithItsChildren) {
  Node* placeholder = node("img_layoutonly");
  ASSERT_NE(placeholder, nullptr);
  // The placeholder is a plain engine node without the framework's base, which is also why
  // timeline tracks cannot bind to it.
  EXPECT_EQ(ZRBase::convertToZRBase(placeholder), nullptr);
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(placeholder), nullptr);
  EXPECT_EQ(placeholder->getName(), "img_layoutonly");
  EXPECT_EQ(placeholder->getPosition(), (Vec2{7, 8}));
  ASSERT_NE(node("img_child"), nullptr);
  // Unlike an editor-only node, which goes with its subtree, a layout-only node keeps its
  // children.
  EXPECT_EQ(node("img_child")->getParent(), placeholder);
}

TEST_F(ZRLayerJson2xTest, GeneralOptionsTwoDecimalValuesAndDefaults) {
  auto* a = layer_->getSubSprite("img_a");
  ASSERT_NE(a, nullptr);
  // EXPECT_EQ is used because EXPECT_FLOAT_EQ tolerates a few neighbouring floats, which would
  // hide a slightly wrong conversion.
  EXPECT_EQ(a->getScaleX(), 0.29f);  // exactly the float of 0.29
  EXPECT_EQ(a->getScaleY(), 1.5f);
  EXPECT_EQ(a->getRotationSkewX(), 12.34f);
  EXPECT_EQ(a->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(a->getTag(), 9);
  EXPECT_EQ(a->getOpacity(), 200);
  EXPECT_EQ(a->getColor(), (engine::Color3B{10, 20, 30}));
  EXPECT_EQ(a->getUserString(), "tool");
  // This number is what timeline tracks are matched against; it is separate from the ordinary tag
  // 9 above.
  EXPECT_EQ(a->getAnimationActionTag(), 101);
  EXPECT_TRUE(a->isFlippedX());
  // Frame 0 of the timeline is shown at once: the position track put img_a at (0, 0).
  EXPECT_EQ(a->getPosition(), (Vec2{0, 0}));

  Node* zero = node("node_zero");
  // The defaults differ from the 1x format, whose plain node has tag 0 and anchor (0.5, 0.5).
  EXPECT_EQ(zero->getTag(), -1);
  EXPECT_EQ(zero->getAnchorPoint(), (Vec2{0, 0}));
  EXPECT_EQ(zero->getPosition(), (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(zero->getScaleX(), 1.0f);
  EXPECT_TRUE(zero->isVisible());
  EXPECT_EQ(zero->getOpacity(), 255);
  // An animation action tag of 0 means that no track binds to the node, which the binding test
  // below checks.
  EXPECT_EQ(ZRBase::convertToZRBase(zero)->getAnimationActionTag(), 0);

  auto* label = layer_->getSubLabel("label_t");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "Score");
  EXPECT_EQ(label->getTextColor(), (engine::Color4B{255, 0, 0, 255}));
  EXPECT_EQ(label->getColor(), engine::Color3B::white());  // CColor is the text colour here
  EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::Center);
  EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Top);
  EXPECT_FLOAT_EQ(label->getSystemFontSize(), 20.0f);
}

TEST_F(ZRLayerJson2xTest, TextAlignmentsAreReadByTheirNames) {
  using H = engine::TextHAlignment;
  using V = engine::TextVAlignment;
  const struct {
    const char* options;
    H horizontal;
    V vertical;
  } cases[] = {
      {"", H::Left, V::Top},
      {R"("HorizontalAlignmentType": "HT_Left", "VerticalAlignmentType": "VT_Top")", H::Left,
       V::Top},
      {R"("HorizontalAlignmentType": "HT_Center", "VerticalAlignmentType": "VT_Center")", H::Center,
       V::Center},
      {R"("HorizontalAlignmentType": "HT_Right", "VerticalAlignmentType": "VT_Bottom")", H::Right,
       V::Bottom},
  };
  for (const auto& c : cases) {
    // The separating comma is added only when there are options, since a trailing comma would make
    // the JSON invalid.
    std::string options = *c.options != '\0' ? std::string(", ") + c.options : "";
    // The same file is overwritten in each round. writeFile() purges the cached file entries after
    // writing.
    std::string file = writeFile(
        "align.json", v2File(R"([{"ctype": "TextObjectData", "Name": "label_a", "LabelText": "a")" +
                             options + "}]"));
    RefPtr<ZRLayerJson2x> layout = ZRLayerJson2x::create(file);
    ASSERT_NE(layout, nullptr);
    engine::Label* label = layout->getSubLabel("label_a");
    ASSERT_NE(label, nullptr) << c.options;
    EXPECT_EQ(label->getHorizontalAlignment(), c.horizontal) << c.options;
    EXPECT_EQ(label->getVerticalAlignment(), c.vertical) << c.options;
  }
}

TEST_F(ZRLayerJson2xTest, LayerBackgroundAndCallBackName) {
  auto* b = layer_->getSubLayer("layer_b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getPosition(), (Vec2{200, 150}));
  EXPECT_FALSE(b->isIgnoreAnchorPointForPosition());  // a layer with an anchor honours it
  // The background is a protected node, kept apart from the children that come from the file and
  // found by its own tag.
  ASSERT_TRUE(b->hasProtectedNode());
  auto* colour = dynamic_cast<engine::LayerColor*>(
      b->getProtectedNode()->getChildByTag(ZRLayerJson2x::kBackgroundTag));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->getContentSize(), (engine::Size{100, 80}));
  // With its anchor in the middle, half of 100 x 80 is the position at which the colour covers the
  // layer exactly.
  EXPECT_EQ(colour->getPosition(), (Vec2{50, 40}));
  EXPECT_EQ(colour->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(colour->getColor(), (engine::Color3B{0, 0, 255}));
  EXPECT_EQ(colour->getOpacity(), 128);

  // The callback name makes this node clickable. It also comes with a touch rectangle of its own,
  // which is measured in the node's space.
  ZRBase* c = layer_->getSubBase("img_c");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isClickAble());
  EXPECT_TRUE(c->isTouchSwallowsTouches());
  EXPECT_FALSE(c->getClickEffect());
  EXPECT_TRUE(c->hasCustomizeTouchRect());
  EXPECT_TRUE(c->isCustomizeTouchRectInNodeSpace());
}

TEST_F(ZRLayerJson2xTest, TracksBindOnlyToFrameworkNodesWithTheirActionTagOutsideNestedLayouts) {
  ZRActionTimeline* master = layer_->getActionTimeline();
  ASSERT_NE(master, nullptr);
  // The master carries the same tag as the copies made from it, so a running copy can be found on
  // the layer by this tag.
  EXPECT_EQ(master->getTag(), ZRLayerJson::kTimelineActionTag);
  EXPECT_EQ(master->getTimelines().size(), 9u);  // the unknown property's track has no keys
  layer_->playAnimation("walk");
  // "walk" spans 60 frames; the extra step makes sure that the last frame has been applied and the
  // finished timeline has left the layer.
  stepFrames(61);
  // Two-decimal keys: 60.289 -> 60.28, 0.29 stays.
  EXPECT_EQ(node("img_a")->getPosition(), (Vec2{60.28f, 0.29f}));
  EXPECT_FLOAT_EQ(node("layer_b")->getScaleX(), 2.0f);
  EXPECT_EQ(node("img_c")->getOpacity(), 55);                      // inside a plain layer: bound
  EXPECT_EQ(node("node_zero")->getPosition(), (Vec2{0, 0}));       // action tag 0
  EXPECT_EQ(node("img_layoutonly")->getPosition(), (Vec2{7, 8}));  // a plain engine node
  ASSERT_NE(inner(), nullptr);
  // The nested layout keeps the outer tracks out, so its nodes are moved by its own timeline
  // alone.
  EXPECT_NE(inner()->getPosition(), (Vec2{400, 400}));  // inside a nested layout
  // A finished timeline that does not loop leaves the layer.
  EXPECT_EQ(layer_->getActionByTag(ZRLayerJson::kTimelineActionTag), nullptr);
}

TEST_F(ZRLayerJson2xTest, EveryFrameworkNodeWithATracksActionTagTakesIt) {
  // Both sprites have action tag 7, one directly under the root and one inside a layer, while the
  // file holds a single track for that tag.
  std::string file = writeFile(
      "twins.json",
      v2File(R"([{"ctype": "SpriteObjectData", "Name": "img_a", "ActionTag": 7},
                 {"ctype": "LayerObjectData", "Name": "layer_box",
                  "Children": [{"ctype": "SpriteObjectData", "Name": "img_b", "ActionTag": 7}]}])",
             R"({"Duration": 60, "Timelines": [{"ActionTag": 7, "Property": "Position", "Frames": [
                 {"FrameIndex": 0, "X": 0, "Y": 0}, {"FrameIndex": 60, "X": 60, "Y": 0}]}]})"));
  RefPtr<ZRLayerJson2x> twins = show(ZRLayerJson2x::create(file));
  ASSERT_NE(twins, nullptr);
  // A second round shows that binding does not pile up: tracks added for the first play must not
  // return in the next.
  for (int play = 0; play < 2; ++play) {
    // Both nodes are moved off the track first, so that positions left over from the previous
    // round cannot pass as results.
    twins->getSubNode("img_a")->setPosition(5, 5);
    twins->getSubNode("img_b")->setPosition(5, 5);
    // An empty name plays the whole timeline.
    twins->playAnimation("");
    stepFrames(30);
    // Thirty of 60 frames on a track from 0 to 60 give x = 30. The tolerance of 0.6 is less than
    // the one unit moved in a frame.
    EXPECT_NEAR(twins->getSubNode("img_a")->getPositionX(), 30.0f, 0.6f) << play;
    EXPECT_NEAR(twins->getSubNode("img_b")->getPositionX(), 30.0f, 0.6f) << play;
    // The running copy holds one track per node; a copy of it holds the file's track only.
    auto* running =
        dynamic_cast<ZRActionTimeline*>(twins->getActionByTag(ZRLayerJson::kTimelineActionTag));
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getTimelines().size(), 2u);
    // The tracks made for the second node belong to the running copy only. If cloning took them
    // along, binding the clone would multiply them.
    EXPECT_EQ(RefPtr<ZRActionTimeline>(running->clone())->getTimelines().size(), 1u);
    stepFrames(31);
    EXPECT_EQ(twins->getSubNode("img_a")->getPosition(), (Vec2{60, 0})) << play;
    EXPECT_EQ(twins->getSubNode("img_b")->getPosition(), (Vec2{60, 0})) << play;
  }
  // After two plays the master still has the one track from the file.
  EXPECT_EQ(twins->getActionTimeline()->getTimelines().size(), 1u);
}

TEST_F(ZRLayerJson2xTest, RangeDurationsFollowSpeed) {
  EXPECT_FLOAT_EQ(layer_->getAnimationDuration("walk"), 1.0f);
  EXPECT_FLOAT_EQ(layer_->getAnimationDuration("half"), 0.5f);
  // The range runs from frame 40 to 60, so 20 frames at 60 a second.
  EXPECT_FLOAT_EQ(layer_->getAnimationDuration("late"), 20.0f / 60.0f);
  EXPECT_FLOAT_EQ(layer_->getAnimationDuration(""), 1.0f);
  EXPECT_FLOAT_EQ(layer_->getAnimationDuration("nothing"), 0.0f);

  // The duration is frames / (60 * speed): 60 / (60 * 2.0) = 0.5. For a speed of zero or below the
  // answer is 0 instead of an infinite or negative time.
  const struct {
    const char* speed;
    float seconds;
  } speeds[] = {{"2.0", 0.5f}, {"0", 0.0f}, {"-1", 0.0f}};
  for (const auto& s : speeds) {
    std::string file = writeFile(
        "speed.json",
        v2File("[]",
               std::string("{\"Duration\": 60, \"Speed\": ") + s.speed + ", \"Timelines\": []}",
               R"([{"Name": "walk", "StartIndex": 0, "EndIndex": 60}])"));
    RefPtr<ZRLayerJson2x> fast = show(ZRLayerJson2x::create(file));
    ASSERT_NE(fast, nullptr);
    EXPECT_FLOAT_EQ(fast->getAnimationDuration("walk"), s.seconds) << s.speed;
    fast->playAnimation("walk");  // at speed 0 it holds still; no division anywhere
    stepFrames(2);
  }

  // Without a timeline (or one shorter than a frame), playing does nothing.
  for (const char* animation : {"", R"({"Duration": 0, "Timelines": []})"}) {
    // The first round has no "Animation" object at all and the second one of zero frames; in both
    // the layout is made but has no timeline.
    RefPtr<ZRLayerJson2x> still =
        show(ZRLayerJson2x::create(writeFile("still.json", v2File("[]", animation))));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->getActionTimeline(), nullptr);
    still->playAnimation("walk");
    still->playAllAnimation();
    // Without a timeline there is no copy to return, so callers must expect null.
    EXPECT_EQ(still->playAnimationRelative(still.get(), ""), nullptr);
    EXPECT_FLOAT_EQ(still->getAnimationDuration(""), 0.0f);
    EXPECT_EQ(still->getActionByTag(ZRLayerJson::kTimelineActionTag), nullptr);
  }
}

TEST_F(ZRLayerJson2xTest, RelativePlaybackShiftsEveryPositionKeyByTheTargetsPosition) {
  // The target is a sprite outside the layout, placed away from the origin so that the shift of
  // the keys shows.
  RefPtr<ZRSprite> target = ZRSprite::create();
  target->setPosition(100, 50);
  scene_->addChild(target.get());
  ZRActionTimeline* copy = layer_->playAnimationRelative(target.get(), "walk");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getAnimationTarget(), target.get());
  stepFrames(1);
  // One frame of a 60-frame move over 60.28 adds about 1.005 to the starting 100.
  EXPECT_NEAR(target->getPositionX(), 101.0f, 0.1f);
  stepFrames(60);
  // The shift applies to the end key too: 100 + 60.28 and 50 + 0.29. Only the x and y of the
  // target's position are added; the keys keep their distances.
  EXPECT_EQ(target->getPosition(), (Vec2{100 + 60.28f, 50 + 0.29f}));
  // The master is untouched: a later plain play starts from (0, 0) again.
  layer_->playAnimation("walk");
  // No step is taken before this check, as playing applies the first frame at once. Had the shift
  // been written into the master, img_a would start at (100, 50).
  EXPECT_EQ(node("img_a")->getPosition(), (Vec2{0, 0}));
}

TEST_F(ZRLayerJson2xTest, PlayAnimationOnlyKeepsTheTracksOfTheRange) {
  // Works on a pruned copy and returns it, or null for an unknown range.
  ZRActionTimeline* copy = layer_->playAnimationOnly("late");
  ASSERT_NE(copy, nullptr);
  // Kept: the tracks that overlap 40-60 (position 0-60, alpha 40-60, the inner action at 50)
  // and the track without keys.
  EXPECT_EQ(copy->getTimelines().size(), 4u);
  // The pruning must not reach the master, or later plays would miss tracks.
  EXPECT_EQ(layer_->getActionTimeline()->getTimelines().size(), 9u);
  EXPECT_EQ(layer_->playAnimationOnly("nothing"), nullptr);
}

TEST_F(ZRLayerJson2xTest, AnInnerActionFramePlaysOnlyWhatIsLeftOfTheOuterTimeline) {
  ASSERT_NE(inner(), nullptr);
  layer_->playAnimation("walk");
  // One step is one frame, so this takes the outer timeline to the key that starts the inner one.
  stepFrames(50);
  // Frame 50 of 60 starts the nested "spin" (0-30), cut to the 10 frames that remain.
  stepFrames(40);
  // Forty steps would have been enough for all 30 frames of "spin", so a stop at 10 comes from the
  // cut and not from a lack of time.
  EXPECT_NEAR(inner()->getPositionX(), 10.0f, 0.01f);
  EXPECT_EQ(layer_->getSubLayerJson("nested")->getActionByTag(ZRLayerJson::kTimelineActionTag),
            nullptr);
}

TEST_F(ZRLayerJson2xTest, ATimelineInASequenceLetsTheNextActionStartAtItsLastFrame) {
  int frames = 0;
  bool done = false;
  // A clone is run and not the master, which has to stay unused as the source for later copies.
  RefPtr<ZRActionTimeline> copy = layer_->getActionTimeline()->clone();
  copy->gotoFrameAndPlay(0, 30, false);
  // The sequence starts its second action when the first reports that it is done, so the timeline
  // has to do so at its last frame.
  layer_->runAction(
      engine::Sequence::create(copy.get(), engine::CallFunc::create([&done] { done = true; })));
  // The cap of 200 steps ends the loop, and with it the test, if the timeline does not finish.
  while (!done && frames < 200) {
    step();
    ++frames;
  }
  EXPECT_TRUE(done);
  // The range 0-30 takes 30 steps; one step either way is allowed for the hand-over to the next
  // action.
  EXPECT_NEAR(frames, 30, 1);
}

TEST_F(ZRLayerJson2xTest, StopAllAnimationFromAFrameEventEndsThePlay) {
  layer_->playAnimation("walk");
  auto* copy =
      dynamic_cast<ZRActionTimeline*>(layer_->getActionByTag(ZRLayerJson::kTimelineActionTag));
  ASSERT_NE(copy, nullptr);
  std::vector<std::string> events;
  // The callback is set on the running copy and stops the animation while that copy is still being
  // stepped. The step has to survive the removal of its own timeline and must send no further
  // events.
  copy->setFrameEventCallFunc([this, &events](Frame* frame) {
    events.push_back(static_cast<engine::timeline::EventFrame*>(frame)->getEvent());
    layer_->stopAllAnimation();
  });
  stepFrames(40);
  // Forty steps go past the event's frame, and it is reported exactly once.
  EXPECT_EQ(events, (std::vector<std::string>{"hit"}));
  EXPECT_EQ(layer_->getActionByTag(ZRLayerJson::kTimelineActionTag), nullptr);
  const Vec2 stopped = node("img_a")->getPosition();
  // The event stops the move halfway: 60.28 / 2 = 30.14. The tolerance is below the movement of
  // one frame, about 1.0.
  EXPECT_NEAR(stopped.x, 30.14f, 0.6f);
  // Further steps must leave the node exactly where it was, which shows that nothing is still
  // driving it.
  stepFrames(20);
  EXPECT_EQ(node("img_a")->getPosition(), stopped);
}

TEST_F(ZRLayerJson2xTest, NestedLayoutsThatIncludeThemselvesAreRefused) {
  clearLog();
  RefPtr<ZRLayerJson2x> self = ZRLayerJson2x::create("layout/v2_self.json");
  ASSERT_NE(self, nullptr);
  ZRLayerJson* me = self->getSubLayerJson("me");
  ASSERT_NE(me, nullptr);
  // The refused inclusion still leaves its node in the tree, only without content, so looking it
  // up by name works.
  EXPECT_EQ(me->getSubNodeCount(), 0);
  EXPECT_TRUE(logContains("includes itself"));

  // The log is emptied again, because the message of the first case would otherwise satisfy the
  // check below.
  clearLog();
  // Here the loop takes two files, a including b and b including a, so comparing a file with its
  // direct parent would not find it.
  RefPtr<ZRLayerJson> a = ZRLayerJson::create("layout/v2_cycle_a.json");
  ASSERT_NE(a, nullptr);
  ZRLayerJson* b = a->getSubLayerJson("to_b");
  ASSERT_NE(b, nullptr);
  // The refusal hits the second appearance of a; b itself is loaded with its content.
  EXPECT_NE(b->getSubNode("img_b"), nullptr);
  ASSERT_NE(b->getSubLayerJson("to_a"), nullptr);
  EXPECT_EQ(b->getSubLayerJson("to_a")->getSubNodeCount(), 0);
  EXPECT_TRUE(logContains("includes itself"));
}

TEST_F(ZRLayerJson2xTest, AChainOfDistinctNestedLayoutsEndsAtItsDepthLimit) {
  // Every file also nests its nodes deep, so that the whole chain is as deep as the stack has
  // to take.
  const int depth = LayoutIncludeChain::kMaxDepth;
  // Eight files more than the limit are written, so the chain ends at the limit and not at a
  // missing file. With 90 panels in each, the 33 layouts that load nest 33 * 90 = 2970 panels.
  std::string first = writeNestedChain("chain/c", depth + 8, 90);
  clearLog();
  RefPtr<ZRLayerJson> layer = ZRLayerJson::create(first);
  ASSERT_NE(layer, nullptr);
  ZRLayerJson* nested = layer.get();
  int levels = 0;
  while (ZRLayerJson* next = nested->getSubLayerJson("next")) {
    nested = next;
    ++levels;
  }
  // At a limit of 32 the files c0 to c32 are loaded and c33 is the refused one, which is 33 steps
  // down from c0.
  EXPECT_EQ(levels, depth + 1);  // the refused one is there, left empty
  EXPECT_EQ(nested->getSubNodeCount(), 0);
  EXPECT_NE(layer->getSubLayerJson("next")->getSubNode("img_1"), nullptr);
  const std::string outer = tempDir() + first;
  const std::string refused = tempDir() + "chain/c" + std::to_string(depth + 1) + ".json";
  // The limit is written out as 32 in the expected text, so this line has to change along with
  // kMaxDepth.
  EXPECT_TRUE(logContains("nests deeper than 32 layouts, from " + outer + " to " + refused));
}

TEST_F(ZRLayerJson2xTest, EveryNodeKindIsMadeFromItsOptions) {
  writePng("kinds/pic.png", 20, 10);
  writePng("kinds/normal.png", 30, 20);
  // Several named files, such as kinds/down.png and kinds/none.plist, are not written. The nodes
  // are still expected, with the names kept; the last three entries name no file at all.
  std::string file = writeFile("kinds.json", v2File(R"([
    {"ctype": "ImageViewObjectData", "Name": "view", "FileData": {"Path": "kinds/pic.png"},
     "Size": {"X": 60, "Y": 40}, "Scale9Enable": true, "Scale9OriginX": 2, "Scale9OriginY": 3,
     "Scale9Width": 4, "Scale9Height": 5},
    {"ctype": "ButtonObjectData", "Name": "button", "Size": {"X": 50, "Y": 30},
     "NormalFileData": {"Path": "kinds/normal.png"}, "PressedFileData": {"Path": "kinds/down.png"},
     "DisabledFileData": {"Path": "kinds/off.png"}, "ButtonText": "Go", "FontSize": 12,
     "TextColor": {"R": 1, "G": 2, "B": 3}, "DisplayState": false},
    {"ctype": "ParticleObjectData", "Name": "sparks", "FileData": {"Path": "kinds/none.plist"}},
    {"ctype": "GameMapObjectData", "Name": "map", "FileData": {"Path": "render/tiles.tmx"}},
    {"ctype": "GVOssaObjectData", "Name": "dog", "JsonFile": {"Path": "skeleton/dog.json"},
     "Animation": "nothing_such", "AutoPlay": false},
    {"ctype": "PageViewObjectData", "Name": "pages", "DirectionType": "Vertical",
     "Size": {"X": 100, "Y": 100}, "ComboBoxIndex": 1,
     "Children": [{"ctype": "SpriteObjectData", "Name": "page_item"}]},
    {"ctype": "ScrollViewObjectData", "Name": "scroll", "ScrollDirectionType": "Horizontal"},
    {"ctype": "TextBMFontObjectData", "Name": "digits", "LabelText": "12",
     "LabelBMFontFile_CNB": {"Path": "render/blocks.fnt"}},
    {"ctype": "ProjectNodeObjectData", "Name": "empty_nested"},
    {"ctype": "GVOssaObjectData", "Name": "no_files"},
    {"ctype": "ParticleObjectData", "Name": "no_file"}
  ])"));
  RefPtr<ZRLayerJson2x> kinds = show(ZRLayerJson2x::create(file));
  ASSERT_NE(kinds, nullptr);

  ZRSpriteImageView* view = kinds->getSubImageView("view");
  ASSERT_NE(view, nullptr);
  // Lookups by kind give null when the name belongs to a node of another kind.
  EXPECT_EQ(kinds->getSubButton("view"), nullptr);
  EXPECT_EQ(view->getContentSize(), (engine::Size{60, 40}));
  EXPECT_TRUE(view->isScale9Enabled());
  EXPECT_EQ(view->getCapInsets(), (engine::Rect{2, 3, 4, 5}));
  EXPECT_EQ(view->getSpriteFileName(), "kinds/pic.png");

  ZRButton* button = kinds->getSubButton("button");
  ASSERT_NE(button, nullptr);
  // The written 50 x 30 wins over the 30 x 20 of the normal picture.
  EXPECT_EQ(button->getContentSize(), (engine::Size{50, 30}));  // buttons keep their size
  EXPECT_EQ(button->getNormalFileName(), "kinds/normal.png");
  EXPECT_EQ(button->getSelectedSpriteExtra(), "kinds/down.png");
  EXPECT_EQ(button->getDisabledSpriteExtra(), "kinds/off.png");
  EXPECT_FALSE(button->getClickEffect());  // a different pressed picture replaces darkening
  // A false "DisplayState" disables the button.
  EXPECT_FALSE(button->isEnabled());
  ASSERT_NE(button->getTitleControl(), nullptr);
  EXPECT_EQ(button->getTitleControl()->getString(), "Go");

  // A particle node is made even though its plist does not exist, while "no_file", which names
  // none, gives no node.
  EXPECT_NE(kinds->getSubParticle("sparks"), nullptr);
  ASSERT_NE(kinds->getSubTMXTiledMap("map"), nullptr);
  EXPECT_TRUE(kinds->getSubTMXTiledMap("map")->isLoaded());

  ZRSkeletonAnimation* dog = kinds->getSubSkeleton("dog");
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(dog->getSkeletonDataFile(), "skeleton/dog.json");
  // The options name only the skeleton file; the atlas path is the same with the extension
  // changed.
  EXPECT_EQ(dog->getAtlasFile(), "skeleton/dog.atlas");
  EXPECT_TRUE(dog->isCascadeOpacityEnabled());
  EXPECT_EQ(dog->getPlayingAnimationName(0), "");  // AutoPlay false

  ZRScrollLayer* pages = kinds->getSubScrollLayer("pages");
  ASSERT_NE(pages, nullptr);
  EXPECT_TRUE(pages->isPageMode());
  EXPECT_NE(dynamic_cast<ZRScrollLayer*>(kinds->getSubNode("scroll")), nullptr);
  EXPECT_EQ(kinds->getSubLabel("digits")->getBMFontFilePath(), "render/blocks.fnt");
  // A nested layout without a file becomes an empty layout node, whereas skeletons and particles
  // without a file are dropped.
  EXPECT_EQ(kinds->getSubLayerJson("empty_nested")->getSubNodeCount(), 0);
  EXPECT_EQ(kinds->getSubNode("no_files"), nullptr);
  EXPECT_EQ(kinds->getSubNode("no_file"), nullptr);
}

TEST(ZRActionTimelineRead, EveryKeyKindReadsItsValues) {
  // There is no harness here to provide a pool for autoreleased objects. It is declared first and
  // so destroyed last, after the references below have been released.
  engine::AutoreleasePool pool;
  std::unique_ptr<ZRJson> json = ZRJson::parse(R"({"Animation": {"Duration": 10, "Speed": 0.5,
    "Timelines": [
      {"ActionTag": 1, "Property": "VisibleForFrame", "Frames": [
        {"FrameIndex": 2, "Value": false}]},
      {"ActionTag": 1, "Property": "Scale", "Frames": [{"FrameIndex": 3, "X": 0.295, "Y": 2}]},
      {"ActionTag": 1, "Property": "RotationSkew", "Frames": [{"X": 10.5, "Y": -0.29}]},
      {"ActionTag": 1, "Property": "CColor", "Frames": [{"Color": {"R": 9, "G": 8}}]},
      {"ActionTag": 1, "Property": "Alpha", "Frames": [{"Value": 300}]},
      {"ActionTag": 1, "Property": "AnchorPoint", "Frames": [{"X": 0.5, "Y": 1}]},
      {"ActionTag": 1, "Property": "ZOrder", "Frames": [{"Value": -3}]},
      {"ActionTag": 1, "Property": "FileData", "Frames": [
        {"TextureFile": {"Type": "PlistSubImage", "Plist": "sheet.plist", "Path": "frame.png"}}]},
      {"ActionTag": 2, "Property": "ActionValue", "Frames": [
        {"FrameIndex": 4, "InnerActionType": "LoopAction"},
        {"FrameIndex": 6, "InnerActionType": "Other"}]},
      {"ActionTag": 3, "Property": "Position", "Frames": [
        {"FrameIndex": 1, "X": 1, "Tween": false},
        {"FrameIndex": 5, "X": 2, "EasingData": {"Type": -1,
          "Points": [{"X": 0, "Y": 0}, {"X": 0.3, "Y": 0.1}, {"X": 0.6, "Y": 0.9},
                     {"X": 1, "Y": 1}]}},
        {"FrameIndex": 9, "X": 3, "EasingData": {"Type": 26}}]}
    ]}, "AnimationList": [{"Name": "a", "StartIndex": 2, "EndIndex": 8}, {"StartIndex": 1},
      {"Name": "wild", "StartIndex": -2147483648, "EndIndex": 2147483647}]})",
                                               "keys");
  ASSERT_NE(json, nullptr);
  RefPtr<ZRActionTimeline> timeline = ZRActionTimeline::createActionTimeline(json.get());
  ASSERT_NE(timeline, nullptr);
  EXPECT_EQ(timeline->getDurationInFrames(), 10);
  EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), 0.5f);
  ASSERT_EQ(timeline->getAnimationInfos().size(), 3u);
  EXPECT_EQ(timeline->getAnimationInfo("a")->endIndex, 8);
  // A range without a name is kept under the empty name.
  EXPECT_EQ(timeline->getAnimationInfo("")->startIndex, 1);
  // Frames 2 to 8 are 6 frames, and at half speed 30 frames pass in a second, so the duration is
  // 0.2 seconds.
  EXPECT_FLOAT_EQ(timeline->getAnimationDuration("a"), 6.0f / 30.0f);  // speed 0.5
  // Frame numbers are kept to file limits, so that spans of them cannot overflow.
  EXPECT_EQ(timeline->getAnimationInfo("wild")->startIndex, 0);
  // The span of the written limits would be 4294967295, more than a 32-bit int holds; after
  // clamping it is 10000000.
  EXPECT_EQ(timeline->getAnimationInfo("wild")->endIndex, 10'000'000);
  const auto& tracks = timeline->getTimelines();
  ASSERT_EQ(tracks.size(), 10u);
  // Returns a borrowed pointer, valid while the timeline lives. The indexes are not checked, so
  // the track count is asserted first.
  auto key = [&tracks](size_t track, size_t index) {
    return tracks[track]->getFrames()[index].get();
  };
  using namespace engine::timeline;
  EXPECT_FALSE(dynamic_cast<VisibleFrame*>(key(0, 0))->isVisible());
  EXPECT_EQ(key(0, 0)->getFrameIndex(), 2);
  // Keys go through the same two-decimal cut as node options: 0.295 becomes 0.29.
  EXPECT_EQ(dynamic_cast<ScaleFrame*>(key(1, 0))->getScaleX(), 0.29f);
  EXPECT_EQ(dynamic_cast<RotationSkewFrame*>(key(2, 0))->getRotationSkewY(), -0.29f);
  // The file leaves out "B", and a missing colour channel counts as 255.
  EXPECT_EQ(dynamic_cast<ColorFrame*>(key(3, 0))->getColor(), (engine::Color3B{9, 8, 255}));
  // 300 is clamped to 255. Wrapping around in a byte would give 44.
  EXPECT_EQ(dynamic_cast<AlphaFrame*>(key(4, 0))->getAlpha(), 255);
  EXPECT_EQ(dynamic_cast<AnchorPointFrame*>(key(5, 0))->getAnchorPoint(), (Vec2{0.5f, 1.0f}));
  EXPECT_EQ(dynamic_cast<ZOrderFrame*>(key(6, 0))->getZOrder(), -3);
  // For a picture out of a sheet the key names the plist and not the path of the frame.
  EXPECT_EQ(dynamic_cast<TextureFrame*>(key(7, 0))->getTextureName(), "sheet.plist");
  auto* loop = dynamic_cast<ZRInnerActionFrame*>(key(8, 0));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->getInnerActionType(), InnerActionFrame::InnerActionType::LoopAction);
  EXPECT_TRUE(loop->isEnterWithName());
  // The key names no animation, so it stands for the whole inner timeline.
  EXPECT_EQ(loop->getAnimationName(), InnerActionFrame::kAllAnimationName);
  // An unknown inner action type falls back to a single frame.
  EXPECT_EQ(dynamic_cast<ZRInnerActionFrame*>(key(8, 1))->getInnerActionType(),
            InnerActionFrame::InnerActionType::SingleFrame);
  EXPECT_EQ(tracks[9]->getActionTag(), 3);
  EXPECT_FALSE(key(9, 0)->isTween());
  // This key says nothing about tweening, so the default is on.
  EXPECT_TRUE(key(9, 1)->isTween());
  EXPECT_EQ(key(9, 1)->getTweenType(), engine::TweenType::Custom);
  // Type -1 selects the custom curve, and its four points are laid out flat as x, y pairs, eight
  // numbers in all.
  EXPECT_EQ(key(9, 1)->getEasingParams(), (std::vector<float>{0, 0, 0.3f, 0.1f, 0.6f, 0.9f, 1, 1}));
  EXPECT_EQ(key(9, 2)->getTweenType(), engine::TweenType::BackOut);

  // Copies keep everything but the target, and inner action keys stay inner action keys.
  RefPtr<Node> target = Node::create();
  // The target is set before cloning, so that the null in the copy shows it was left out and not
  // merely unset.
  timeline->setAnimationTarget(target.get());
  RefPtr<ZRActionTimeline> copy = timeline->clone();
  EXPECT_EQ(copy->getAnimationTarget(), nullptr);
  EXPECT_EQ(copy->getTimelines().size(), 10u);
  // Track 8 holds the inner action keys. A clone made as the engine's base frame class would lose
  // the framework's behaviour, and the cast would give null.
  EXPECT_NE(dynamic_cast<ZRInnerActionFrame*>(copy->getTimelines()[8]->getFrames()[0].get()),
            nullptr);
  EXPECT_EQ(copy->getAnimationInfos().size(), 3u);
}

TEST_F(ZRLayerJson2xTest, ResourceScanListsPicturesSkeletonsAndNestedLayouts) {
  // These seven pictures are the ones the scan must list; res/missing.png is named in the layout
  // but not written.
  for (const char* picture : {"res/layer.png", "res/sprite.png", "res/view.png", "res/normal.png",
                              "res/font.png", "res/key.png", "res/dog.png"}) {
    writePng(picture, 4, 4);
  }
  // Only the dog skeleton gets an atlas here, and the scan learns the picture's name from its page
  // line.
  writeFile("res/dog.atlas",
            "\ndog.png\nsize: 4,4\nformat: RGBA8888\nfilter: Nearest,Nearest\n"
            "repeat: none\nbody\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n"
            "  orig: 4, 4\n  offset: 0, 0\n  index: -1\n");
  std::unique_ptr<ZRJson> json =
      ZRJson::parse(v2File(R"([
        {"ctype": "PanelObjectData", "FileData": {"Path": "res/layer.png"}, "Children": [
          {"ctype": "SpriteObjectData", "FileData": {"Path": "res/sprite.png"}},
          {"ctype": "ImageViewObjectData", "FileData": {"Path": "res/view.png"}}]},
        {"ctype": "ButtonObjectData", "NormalFileData": {"Path": "res/normal.png"},
         "PressedFileData": {"Path": "res/missing.png"}, "DisabledFileData": {"Path": ""}},
        {"ctype": "SpriteObjectData", "EditorOnly": true, "FileData": {"Path": "res/view.png"},
         "Children": [{"ctype": "SpriteObjectData", "FileData": {"Path": "res/font.png"}}]},
        {"ctype": "GVOssaObjectData", "JsonFile": {"Path": "res/dog.json"}},
        {"ctype": "GVOssaObjectData", "JsonFile": {"Path": "res/cat.json"}},
        {"ctype": "GVOssaObjectData", "LayoutOnly": true, "JsonFile": {"Path": "res/x.json"}},
        {"ctype": "TextBMFontObjectData", "LabelBMFontFile_CNB": {"Path": "res/font.fnt"}},
        {"ctype": "ProjectNodeObjectData", "FileData": {"Path": "res/inner.json"}}])",
                           R"({"Duration": 5, "Timelines": [{"Property": "FileData", "Frames": [
               {"TextureFile": {"Type": "Normal", "Path": "res/key.png"}}]}]})"),
                    "scan");
  ASSERT_NE(json, nullptr);
  PreloadJsonResourceInfo info;
  ZRLayerJson2x::collectResources(json.get(), &info);
  // Some names are not written as node pictures: key.png comes from a timeline key, dog.png from
  // the atlas page and font.png from the path of the .fnt file.
  EXPECT_EQ(info.images,
            (std::set<std::string>{"res/dog.png", "res/font.png", "res/key.png", "res/layer.png",
                                   "res/normal.png", "res/sprite.png", "res/view.png"}));
  // The atlas path is derived from "JsonFile". The cat has no atlas to read, and the layout-only
  // skeleton is not built as one, so neither is listed.
  EXPECT_EQ(info.skeletons,
            (std::map<std::string, std::string>{{"res/dog.json", "res/dog.atlas"}}));
  // The nested layout is listed by name and not opened; the test writes no res/inner.json.
  EXPECT_EQ(info.nestedLayouts, (std::set<std::string>{"res/inner.json"}));
}

}  // namespace

// ZRLayerJson: version detection, failed creation, the registry's look-ups and changes.
#include "framework/layout/zr_layer_json.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/render/label.h"
#include "framework/layout/zr_layer_json_1x.h"
#include "framework/layout/zr_layer_json_2x.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"
#include "tests/framework/layout/layout_test_support.h"

using engine::Node;
using engine::RefPtr;

namespace {

// These tests need no loaded scene: each writes its own layout file or parses its own JSON text.
// Tests of the node registry use the second fixture below, which starts from a complete layout.
class ZRLayerJsonTest : public layout_testing::LayoutTest {};

TEST_F(ZRLayerJsonTest, CreatePicksTheVersionAndRefusesWhatIsNotALayout) {
  // One row per input. `logged` is read only for kNull rows, so the rows that succeed may leave it
  // null.
  struct Case {
    const char* text;  // null: the file does not exist
    enum { kNull, kVersion1, kVersion2 } expected;
    const char* logged;  // part of the log line of a refusal
  };
  const Case cases[] = {
      {nullptr, Case::kNull, "missing.json"},
      {"{\"widgetTree\": {\"children\": [", Case::kNull, "line 1"},
      {"[1, 2]", Case::kNull, "not an object"},
      {"", Case::kNull, "line 1"},
      {"{\"widgetTree\": {\"children\": []}, \"Content\": {\"Content\": {}}}", Case::kVersion1,
       nullptr},
      {"{\"Content\": {\"Content\": {\"ObjectData\": {}}}}", Case::kVersion2, nullptr},
  };
  for (const Case& c : cases) {
    clearLog();
    std::string file = "missing.json";
    if (c.text != nullptr) file = writeFile("case.json", c.text);
    RefPtr<ZRLayerJson> layer = ZRLayerJson::create(file);
    // Adds the row's text to any failure below, as the loop alone would not show which case
    // failed.
    SCOPED_TRACE(c.text != nullptr ? c.text : "(missing)");
    switch (c.expected) {
      case Case::kNull:
        EXPECT_EQ(layer, nullptr);
        EXPECT_TRUE(logContains(c.logged));
        break;
      case Case::kVersion1:
        // The version is told by the concrete class. A null layer also casts to null, so a refused
        // layout fails here as well.
        EXPECT_NE(dynamic_cast<ZRLayerJson1x*>(layer.get()), nullptr);
        break;
      case Case::kVersion2:
        EXPECT_NE(dynamic_cast<ZRLayerJson2x*>(layer.get()), nullptr);
        break;
    }
  }
  // Forcing a version does not make a missing file into an empty layout either.
  EXPECT_EQ(ZRLayerJson1x::create("missing.json"), nullptr);
  EXPECT_EQ(ZRLayerJson2x::create("missing.json"), nullptr);
}

TEST_F(ZRLayerJsonTest, JsonGetBoolIsTrueOnlyForTheLiteralTrue) {
  std::unique_ptr<ZRJson> json =
      ZRJson::parse(R"({"t": true, "f": false, "one": 1, "text": "true", "null": null})", "bools");
  ASSERT_NE(json, nullptr);
  // In the first two checks the default is the opposite of the stored value, so returning the
  // default by mistake would fail.
  EXPECT_TRUE(ZRLayerJson::Json_getBool(json.get(), "t", false));
  EXPECT_FALSE(ZRLayerJson::Json_getBool(json.get(), "f", true));
  // The key exists but does not hold the literal true, so the answer is false even though the
  // default is true. The default counts only when the key is missing, as the two "missing" checks
  // show.
  EXPECT_FALSE(ZRLayerJson::Json_getBool(json.get(), "one", true));
  EXPECT_FALSE(ZRLayerJson::Json_getBool(json.get(), "text", true));
  EXPECT_FALSE(ZRLayerJson::Json_getBool(json.get(), "null", true));
  EXPECT_TRUE(ZRLayerJson::Json_getBool(json.get(), "missing", true));
  EXPECT_FALSE(ZRLayerJson::Json_getBool(json.get(), "missing", false));
  // Members are indexed from 0 in file order, so 4 is the last of five; 5 and -1 are out of range
  // and give null.
  EXPECT_EQ(ZRLayerJson::Json_getItemAt(json.get(), 4)->key(), "null");
  EXPECT_EQ(ZRLayerJson::Json_getItemAt(json.get(), 5), nullptr);
  EXPECT_EQ(ZRLayerJson::Json_getItemAt(json.get(), -1), nullptr);
}

TEST_F(ZRLayerJsonTest, MembersKeepFileOrderAndNestingIsBounded) {
  std::unique_ptr<ZRJson> json = ZRJson::parse(R"({"z": 1, "a": 2.5, "m": "x", "a": 3})", "order");
  ASSERT_NE(json, nullptr);
  // Both "a" members are kept and counted; only the look-up by key stops at the first.
  ASSERT_EQ(json->size(), 4u);
  EXPECT_EQ(json->at(0)->key(), "z");
  EXPECT_EQ(json->at(1)->key(), "a");
  EXPECT_EQ(json->getInt("a", 0), 2);  // the first of two equal keys; truncated
  EXPECT_FLOAT_EQ(json->getFloat("a", 0.0f), 2.5f);
  // Differs from Json_getBool, which answers false and ignores the default when the value has
  // another type.
  EXPECT_EQ(json->getInt("m", -1), -1);  // another type gives the default
  // A value beyond the int range is clamped to the limit; a plain cast of 1e300 to int would be
  // undefined.
  EXPECT_EQ(ZRJson::parse("{\"big\": 1e300}", "big")->getInt("big", 0), INT32_MAX);

  // One bracket more than the limit. The closing brackets balance the opening ones, so depth is
  // the only reason left to refuse the text.
  std::string deep(ZRJson::kMaxDepth + 1, '[');
  deep += std::string(ZRJson::kMaxDepth + 1, ']');
  EXPECT_EQ(ZRJson::parse(deep, "deep"), nullptr);
  EXPECT_TRUE(logContains("nested too deeply"));
}

// Every test starts from a fresh load of layout/v1_scene.json, which registers six nodes. The
// indexes and counts in the tests below are tied to that file, so adding or moving a node there
// changes them.
class ZRLayerJsonRegistryTest : public layout_testing::LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    layer_ = show(ZRLayerJson::create("layout/v1_scene.json"));
    // A fatal failure in SetUp() makes the framework skip the test body, so the tests can use
    // layer_ without a null check.
    ASSERT_NE(layer_, nullptr);
  }
  void TearDown() override {
    // Released before the base class tears down; as a member it would otherwise hold its reference
    // until the fixture itself is destroyed.
    layer_ = nullptr;
    LayoutTest::TearDown();
  }
  // Lists the keys in registry order, duplicates included. getSubKeyByIndex() gives null when out
  // of range, and a string cannot be built from null, so the loop must stay below
  // getSubNodeCount().
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (int i = 0; i < layer_->getSubNodeCount(); ++i)
      out.push_back(layer_->getSubKeyByIndex(i));
    return out;
  }

  RefPtr<ZRLayerJson> layer_;
};

TEST_F(ZRLayerJsonRegistryTest, NodesAreRegisteredDepthFirstAndTheFirstDuplicateWins) {
  // A node is registered before its children and these before its next sibling: the second "star"
  // and "label_title" belong to "layer_box" and so come ahead of "btn_ok".
  EXPECT_EQ(keys(), (std::vector<std::string>{"star", "layer_box", "star", "label_title", "btn_ok",
                                              "layer_plain"}));
  Node* first = layer_->getSubNode("star");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getParent(), layer_.get());
  EXPECT_EQ(first->getName(), "star");
  // A look-up by key stops at the first match, index 0. The other "star", at index 2, can be
  // reached only by index while the first is registered.
  EXPECT_EQ(layer_->getSubNodeIndexByKey("star"), 0);
  EXPECT_EQ(layer_->getSubNodeIndexByKey("Star"), -1);  // case-sensitive
  EXPECT_STREQ(layer_->getSubKeyByNode(layer_->getSubNodeByIndex(2)), "star");
  EXPECT_EQ(layer_->getSubKeyByNode(layer_.get()), nullptr);  // the root is not registered
  EXPECT_EQ(layer_->getSubNodeByIndex(-1), nullptr);
  EXPECT_EQ(layer_->getSubNodeByIndex(6), nullptr);
  EXPECT_EQ(layer_->getSubKeyByIndex(6), nullptr);
  // A skipped kind takes its subtree with it.
  EXPECT_EQ(layer_->getSubNode("unknown_kind"), nullptr);
  EXPECT_EQ(layer_->getSubNode("under_unknown"), nullptr);
}

// A typed look-up gives null both for an unknown key and for a node of another class, so null
// alone does not tell which it was. Derived classes answer to their bases: "btn_ok" is found as
// button, image view and sprite.
TEST_F(ZRLayerJsonRegistryTest, TypedLookUpsAnswerOnlyForTheirKind) {
  EXPECT_EQ(layer_->getSubSprite("layer_box"), nullptr);
  EXPECT_NE(layer_->getSubLayer("layer_box"), nullptr);
  EXPECT_NE(layer_->getSubSprite("star"), nullptr);
  EXPECT_EQ(layer_->getSubLayer("star"), nullptr);
  EXPECT_NE(layer_->getSubLabel("label_title"), nullptr);
  EXPECT_EQ(layer_->getSubBase("label_title"), nullptr);  // labels are plain engine nodes
  EXPECT_NE(layer_->getSubButton("btn_ok"), nullptr);
  EXPECT_NE(layer_->getSubSprite("btn_ok"), nullptr);  // a button is a sprite too
  EXPECT_NE(layer_->getSubImageView("btn_ok"), nullptr);
  EXPECT_EQ(layer_->getSubSkeleton("star"), nullptr);
  EXPECT_EQ(layer_->getSubScrollLayer("layer_box"), nullptr);
  EXPECT_EQ(layer_->getSubParticle("star"), nullptr);
  EXPECT_EQ(layer_->getSubLayerJson("layer_box"), nullptr);
  EXPECT_EQ(layer_->getSubTMXTiledMap("star"), nullptr);
  EXPECT_EQ(layer_->getSubSprite("nothing"), nullptr);
}

TEST_F(ZRLayerJsonRegistryTest, RemovingANodeDropsItsRegisteredDescendants) {
  layer_->removeSubNode("star", true);
  // The entries after the removed one move down by one: "layer_box" is now 0 and the "star" inside
  // it, formerly 2, is 1. Indexes must not be kept across a removal.
  EXPECT_EQ(layer_->getSubNodeIndexByKey("star"), 1);  // the later duplicate
  // Holds a reference so that the node can still be asked for its parent after it has been removed
  // and the pool drained.
  RefPtr<Node> box = layer_->getSubNode("layer_box");
  ASSERT_NE(box, nullptr);
  layer_->removeSubNode("layer_box", true);
  engine::AutoreleasePool::current().drain();
  EXPECT_EQ(box->getParent(), nullptr);
  // Of the five remaining entries three go at once: "layer_box" and the "star" and "label_title"
  // below it.
  EXPECT_EQ(keys(), (std::vector<std::string>{"btn_ok", "layer_plain"}));
  EXPECT_EQ(layer_->getSubNode("label_title"), nullptr);
  layer_->removeSubNode("nothing", true);  // nothing happens
  EXPECT_EQ(layer_->getSubNodeCount(), 2);
}

TEST_F(ZRLayerJsonRegistryTest, ANodeFreedBehindTheRegistrysBackReadsAsNull) {
  // Detaches the node directly, without telling the registry.
  layer_->getSubNode("label_title")->removeFromParent();
  // The drain lets go of references still waiting in the pool. The registry must not keep the node
  // alive by itself, and must answer null rather than a dangling pointer.
  engine::AutoreleasePool::current().drain();
  EXPECT_EQ(layer_->getSubNode("label_title"), nullptr);
  EXPECT_EQ(layer_->getSubLabel("label_title"), nullptr);
}

TEST_F(ZRLayerJsonRegistryTest, ReplaceSubNodeTakesThePlaceAndTheLookOfTheOldNode) {
  Node* old = layer_->getSubNode("star");
  old->setRotation(30.0f);
  old->setScale(1.5f, 0.5f);
  // Copied before the replacement, so the later comparison does not read the old node.
  const engine::Vec2 position = old->getPosition();
  RefPtr<ZRSprite> replacement = ZRSprite::create();
  layer_->replaceSubNode("star", replacement.get(), true);
  EXPECT_EQ(old->getParent(), nullptr);
  EXPECT_EQ(layer_->getSubNode("star"), replacement.get());
  EXPECT_EQ(replacement->getParent(), layer_.get());
  EXPECT_EQ(replacement->getName(), "star");
  // Z order 3, tag 7, opacity 128 and the red colour are not set in this test; they come with the
  // scene's "star". Only rotation and scale were changed above.
  EXPECT_EQ(replacement->getLocalZOrder(), 3);
  EXPECT_EQ(replacement->getTag(), 7);
  EXPECT_EQ(replacement->getPosition(), position);
  EXPECT_FLOAT_EQ(replacement->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(replacement->getScaleY(), 0.5f);
  EXPECT_FLOAT_EQ(replacement->getRotation(), 30.0f);
  EXPECT_EQ(replacement->getOpacity(), 128);
  EXPECT_EQ(replacement->getColor(), (engine::Color3B{255, 0, 0}));

  // Without copying, only the place; the replaced node's descendants leave the registry.
  RefPtr<ZRLayer> box = ZRLayer::create();
  layer_->replaceSubNode("layer_box", box.get(), false);
  EXPECT_EQ(layer_->getSubNode("layer_box"), box.get());
  EXPECT_FLOAT_EQ(box->getRotation(), 0.0f);
  EXPECT_EQ(layer_->getSubNode("label_title"), nullptr);
  // The replacement took over entry 0 instead of being appended, so the key keeps its index.
  EXPECT_EQ(layer_->getSubNodeIndexByKey("star"), 0);

  // The same node, or an unknown key: nothing happens.
  layer_->replaceSubNode("layer_box", box.get(), true);
  layer_->replaceSubNode("nothing", ZRSprite::create(), true);
  EXPECT_EQ(layer_->getSubNode("layer_box"), box.get());
  EXPECT_EQ(layer_->getSubNode("nothing"), nullptr);
}

TEST_F(ZRLayerJsonRegistryTest, SetSubNodeOnClickConfiguresFrameworkNodesOnly) {
  int clicks = 0;
  // The third argument controls the click effect: 1 turns it on, 0 turns it off and -1 leaves it
  // alone. The last one sets whether touches are swallowed.
  ZRBase* base = layer_->setSubNodeOnClick(
      "btn_ok", [&clicks](Node*, ZRTouchEvent*) { ++clicks; }, 1, 0, false);
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->isClickAble());
  EXPECT_TRUE(base->getClickEffect());
  EXPECT_FALSE(base->isTouchSwallowsTouches());
  // The label exists in the registry but is not a ZRBase, so there is nothing to configure and the
  // result is null, just as for an unknown key.
  EXPECT_EQ(layer_->setSubNodeOnClick("label_title", nullptr, 0, 0, true), nullptr);
  EXPECT_EQ(layer_->setSubNodeOnClick("nothing", nullptr, 0, 0, true), nullptr);
  ZRBase* layerBase = layer_->setSubNodeOnClick("layer_plain", nullptr, -1, 0, true);
  ASSERT_NE(layerBase, nullptr);
  EXPECT_TRUE(layerBase->getClickEffect());  // -1 leaves the effect as it was
  layer_->setSubNodeOnClick("layer_plain", nullptr, 0, 0, true);
  EXPECT_FALSE(layerBase->getClickEffect());
}

TEST_F(ZRLayerJsonRegistryTest, SetAndAddSubNode) {
  RefPtr<Node> extra = Node::create();
  layer_->setSubNode("extra", extra.get());  // a new key: appended
  // The scene fills indexes 0 to 5, so the first appended entry gets 6.
  EXPECT_EQ(layer_->getSubNodeIndexByKey("extra"), 6);
  RefPtr<Node> other = Node::create();
  layer_->setSubNode("star", other.get());  // the first entry now holds it
  EXPECT_EQ(layer_->getSubNode("star"), other.get());
  layer_->addSubNode("star", extra.get());  // no duplicate check
  // Six from the scene, one for "extra" and one for the second "star". Setting the existing "star"
  // replaced its node and added no entry.
  EXPECT_EQ(layer_->getSubNodeCount(), 8);
}

}  // namespace

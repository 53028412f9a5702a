// What a script sees in a scene: names looked up in layout registries before node names, with
// duplicates, paths, match numbers and the nodes on screen first; the closest names of a name
// that matches nothing; the motion left before the scene is at rest; the tree as JSON.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/scene/layer.h"
#include "framework/layout/zr_json.h"
#include "framework/layout/zr_layer_json_1x.h"
#include "host/desktop/node_query.h"
#include "host/desktop/scene_dump.h"
#include "host/desktop/scene_motion.h"
#include "host/desktop/scene_names.h"
#include "tests/framework/layout/layout_test_support.h"

namespace {

// Two "star"s, a "close" inside "dialog" and a hidden "close" outside it; nodes are placed
// from the root's lower-left corner (anchor 0, 0).
constexpr const char* kLayout = R"({"widgetTree": {"classname": "Panel", "options": {
    "name": "root", "width": 400, "height": 300, "anchorPointX": 0, "anchorPointY": 0},
  "children": [
    {"classname": "Panel", "options": {"name": "close", "x": 300, "y": 200, "width": 20,
      "height": 20, "anchorPointX": 0, "anchorPointY": 0, "visible": false}, "children": []},
    {"classname": "Panel", "options": {"name": "star", "x": 10, "y": 10, "width": 10,
      "height": 10, "anchorPointX": 0, "anchorPointY": 0}, "children": []},
    {"classname": "Panel", "options": {"name": "dialog", "x": 100, "y": 100, "width": 100,
      "height": 100, "anchorPointX": 0, "anchorPointY": 0}, "children": [
      {"classname": "Panel", "options": {"name": "close", "x": 50, "y": 50, "width": 20,
        "height": 20, "anchorPointX": 0, "anchorPointY": 0}, "children": []}]},
    {"classname": "Panel", "options": {"name": "star", "x": 30, "y": 10, "width": 10,
      "height": 10, "anchorPointX": 0, "anchorPointY": 0}, "children": []}]}})";

// A text that does not parse fails the test with the parser's error, but the helper still returns
// the query: it has a return value, so the fatal ASSERT form cannot be used here.
NodeQuery query(const char* text) {
  NodeQuery parsed;
  std::string error;
  EXPECT_TRUE(NodeQuery::parse(text, &parsed, &error)) << error;
  return parsed;
}

// The scene holds two children in a fixed order, the plain "star" at 0 and the layout at 1. The
// expected name order and the child positions in the JSON test both depend on that order.
class SceneInspection : public layout_testing::LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    // A plain node named "star" before the layout in the tree: layouts' names come first.
    plainStar_ = engine::Node::create();
    plainStar_->setName("star");
    scene_->addChild(plainStar_.get());
    // The file name matters: the dump test expects "names.json" back as the layout's layoutFile.
    layout_ = show(ZRLayerJson1x::create(writeFile("names.json", kLayout)));
    ASSERT_NE(layout_, nullptr);
  }
  void TearDown() override {
    // The fixture's own references go first, so they do not keep nodes alive while the base class
    // takes its state down.
    layout_ = nullptr;
    plainStar_ = nullptr;
    LayoutTest::TearDown();
  }

  engine::RefPtr<engine::Node> plainStar_;
  engine::RefPtr<ZRLayerJson1x> layout_;
};

TEST_F(SceneInspection, NamesAreLookedUpInLayoutsFirstThenOnNodesVisibleOnesFirst) {
  SceneNames names(scene_.get());
  // These indices run depth first through the whole layout without its root: hidden close 0, star
  // 1, dialog 2, the dialog's close 3, second star 4. A node added to kLayout shifts those after
  // it.
  engine::Node* firstStar = layout_->getSubNodeByIndex(1);
  engine::Node* secondStar = layout_->getSubNodeByIndex(4);
  engine::Node* hiddenClose = layout_->getSubNodeByIndex(0);
  engine::Node* dialogClose = layout_->getSubNodeByIndex(3);
  struct Case {
    const char* query;
    engine::Node* node;
  };
  // A query without a number takes the first match. "@star" has three in all, two from the layout
  // and then the plain node, so #3 is the plain one and #4 runs past the end and gives null.
  const Case cases[] = {
      {"@star", firstStar},
      {"@star#2", secondStar},
      {"@star#3", plainStar_.get()},
      {"@star#4", nullptr},
      // The hidden one was registered first, but the one on screen comes first.
      {"@close", dialogClose},
      {"@close#2", hiddenClose},
      {"@dialog/close", dialogClose},
      {"@dialog/close#2", nullptr},
      {"@root/dialog/close", nullptr},  // the layout's root is not registered
      {"@dialog/star", nullptr},
      {"@nothing", nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names.pick(query(c.query)), c.node) << c.query;
  // A hidden node is still a match: being on screen changes the order of the results, not their
  // number.
  EXPECT_EQ(names.find(query("@close")).size(), 2u);
  // Only names from a layout's registry are given here. The plain star has a node name of its own
  // and still yields an empty list.
  EXPECT_EQ(names.layoutNamesOf(dialogClose), std::vector<std::string>{"close"});
  EXPECT_TRUE(names.layoutNamesOf(plainStar_.get()).empty());
  // The box in the scene: the layout sits at the origin, the dialog at (100, 100).
  EXPECT_EQ(nodeBoxInScene(dialogClose), engine::Rect(150, 150, 20, 20));
  EXPECT_FALSE(isNodeShown(hiddenClose));
  EXPECT_TRUE(isNodeShown(dialogClose));

  // A dialog scaled to nothing or faded out is not on screen; its child neither.
  engine::Node* dialog = layout_->getSubNode("dialog");
  dialog->setScale(0.0f);
  EXPECT_FALSE(isNodeShown(dialogClose));
  // The scale is restored before the opacity is touched, so the second check can fail the node for
  // its opacity alone.
  dialog->setScale(1.0f);
  // The child's own opacity is never changed. Cascading is switched on so that the dialog's 0
  // reaches it.
  layout_->setCascadeOpacityEnabled(true);
  dialog->setCascadeOpacityEnabled(true);
  dialog->setOpacity(0);
  EXPECT_FALSE(isNodeShown(dialogClose));
}

TEST_F(SceneInspection, ANodeThatLeftTheTreeIsNotFoundThoughItsLayoutStillNamesIt) {
  // The local reference keeps the dialog alive after its parent lets go of it, so the lookup below
  // meets a living node that is merely outside the tree.
  engine::RefPtr<engine::Node> dialog = layout_->getSubNode("dialog");
  dialog->removeFromParentAndCleanup(false);
  SceneNames names(scene_.get());
  EXPECT_EQ(names.pick(query("@dialog")), nullptr);
  // The dialog took its own "close" along, so the unnumbered query now falls to the hidden one
  // instead of giving null.
  EXPECT_EQ(names.pick(query("@close")), layout_->getSubNodeByIndex(0)) << "the hidden one";
}

TEST_F(SceneInspection, AMissingNameListsTheClosestNamesOfTheScene) {
  SceneNames names(scene_.get());
  // Each name is listed once, though "star" occurs three times and "close" twice. "star" leads
  // because the plain node stands before the layout in the tree, and the unregistered "root" is
  // absent.
  EXPECT_EQ(names.allNames(), (std::vector<std::string>{"star", "close", "dialog"}));
  // Results are cut to the number asked for, best match first: "clsoe" is "close" with two letters
  // swapped, and the third name, "dialog", is dropped.
  EXPECT_EQ(names.closestNames("clsoe", 2), (std::vector<std::string>{"close", "star"}));
  EXPECT_EQ(names.closestNames("DIALOG", 1), std::vector<std::string>{"dialog"});
  EXPECT_EQ(names.closestNames("dia", 1), std::vector<std::string>{"dialog"}) << "a part counts";
  // Without a scene there are no names to compare, and the result is an empty list.
  EXPECT_TRUE(SceneNames(nullptr).closestNames("x", 3).empty());
}

TEST_F(SceneInspection, OnlyMotionThatEndsByItselfKeepsASceneFromRest) {
  engine::Node* star = layout_->getSubNode("star");
  // A rotation that repeats forever has no end to wait for; if it counted, this scene would never
  // be at rest.
  star->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));
  EXPECT_TRUE(findSceneMotion(SceneNames(scene_.get())).isAtRest()) << "endless motion";
  layout_->getSubNode("dialog")->runAction(engine::MoveBy::create(0.5f, {10, 0}));
  SceneMotion motion = findSceneMotion(SceneNames(scene_.get()));
  // The star is still rotating at this point, so a count of 1 shows that only the dialog's move
  // was taken.
  EXPECT_EQ(motion.endingActions, 1u);
  EXPECT_EQ(motion.describe(), "1 action is still running (on 'dialog')");
  // A paused node does not move towards rest.
  layout_->getSubNode("dialog")->pause();
  EXPECT_TRUE(findSceneMotion(SceneNames(scene_.get())).isAtRest());
  // Pausing did not remove the move. It has to be resumed here, or the frames below would not
  // bring it to its end.
  layout_->getSubNode("dialog")->resume();
  // The move lasts 0.5 s, which is 30 frames at 60 frames a second, and one more frame lets it
  // finish.
  stepFrames(31);
  EXPECT_TRUE(findSceneMotion(SceneNames(scene_.get())).isAtRest());
}

TEST_F(SceneInspection, TheTreeAsJsonHoldsEveryNodeWithItsNamesAndBox) {
  // The action gives the dialog an "actions" count of 1. No frame is stepped before the dump, so
  // the box is still expected at x = 100.
  layout_->getSubNode("dialog")->runAction(engine::MoveBy::create(1.0f, {10, 0}));
  SceneDumpHeader header;
  header.sceneName = "Mainscene";
  // The area is passed in, and the dump has to return it unchanged. The half point, (1363 - 1024)
  // / 2 = 169.5, would be lost if the value were written as an integer.
  header.visibleArea = {169.5f, 0, 1024, 768};
  const std::string text = dumpSceneTree(scene_.get(), header);
  // The indentation is checked on the raw text, since it is no longer visible once the text is
  // parsed.
  EXPECT_NE(text.find("\n  \"root\": {\n    \"name\": \"\","), std::string::npos)
      << "indented, two spaces a level:\n"
      << text;
  std::unique_ptr<ZRJson> json = ZRJson::parse(text, "dump");
  ASSERT_NE(json, nullptr) << text;
  EXPECT_STREQ(json->getString("scene", ""), "Mainscene");
  EXPECT_FLOAT_EQ(json->get("visibleArea")->getFloat("x", 0), 169.5f);
  const ZRJson* root = json->get("root");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->getString("type", ""), "engine::Scene");
  const ZRJson* children = root->get("children");
  ASSERT_EQ(children->size(), 2u);
  EXPECT_STREQ(children->at(0)->getString("name", ""), "star");
  const ZRJson* layout = children->at(1);
  EXPECT_STREQ(layout->getString("type", ""), "ZRLayerJson1x");
  EXPECT_STREQ(layout->getString("layoutFile", ""), "names.json");
  // Here at() counts direct children only. The dialog is 2 in both countings, but the second star
  // would be 3 here and 4 for getSubNodeByIndex.
  const ZRJson* dialog = layout->get("children")->at(2);
  EXPECT_STREQ(dialog->getString("name", ""), "dialog");
  EXPECT_STREQ(dialog->get("layoutNames")->at(0)->text().c_str(), "dialog");
  // The fallback values in these checks differ from the expected ones, so a key missing from the
  // dump fails the test instead of passing by default.
  EXPECT_EQ(dialog->getInt("actions", -1), 1);
  EXPECT_TRUE(dialog->getBool("shown", false));
  EXPECT_EQ(dialog->getInt("opacity", -1), 255);
  EXPECT_EQ(dialog->getFloat("userTag", 0), -1.0f) << "framework nodes show their user tag";
  const ZRJson* box = dialog->get("box");
  EXPECT_EQ(box->getInt("x", 0), 100);
  EXPECT_EQ(box->getInt("width", 0), 100);
  const ZRJson* hidden = layout->get("children")->at(0);
  EXPECT_FALSE(hidden->getBool("visible", true));
  EXPECT_FALSE(hidden->getBool("shown", true));
  // Names are JSON strings, whatever they hold.
  plainStar_->setName("a \"quoted\"\n\\name");
  std::unique_ptr<ZRJson> again = ZRJson::parse(dumpSceneTree(scene_.get(), header), "dump");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->get("root")->get("children")->at(0)->get("name")->text(),
            "a \"quoted\"\n\\name");
}

}  // namespace

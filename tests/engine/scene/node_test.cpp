// Node tree order, transforms, cascading colour and the lifecycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Records its name on draw and on each lifecycle hook.
class Recorder : public Node {
 public:
  // The log belongs to the test and is only borrowed here. Recorders of one test share it, which
  // is what makes their relative order visible.
  static Recorder* create(std::vector<std::string>* log, const std::string& name) {
    auto* n = new Recorder(log);
    n->setName(name);
    return autoreleaseIfInitialised(n, n->init());
  }
  // None of the arguments is used, so the tests can visit a tree with a null renderer.
  void draw(Renderer*, const Mat4&, uint32_t) override { log_->push_back(getName()); }
  void onEnter() override {
    // The entry is written before the base call because that call passes the hook on to the
    // children. Written after it, "enter:a1" would come before "enter:a".
    log_->push_back("enter:" + getName());
    Node::onEnter();
  }
  void onExit() override {
    log_->push_back("exit:" + getName());
    Node::onExit();
  }
  void cleanup() override {
    log_->push_back("cleanup:" + getName());
    Node::cleanup();
  }

 private:
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  std::vector<std::string>* log_;
};

TEST(Node, VisitDrawsNegativeChildrenThenSelfThenOthersWithStableTies) {
  AutoreleasePool pool;
  std::vector<std::string> log;
  RefPtr<Node> root = Recorder::create(&log, "root");
  root->addChild(Recorder::create(&log, "z1-first"), 1);
  root->addChild(Recorder::create(&log, "z-1"), -1);
  root->addChild(Recorder::create(&log, "z1-second"), 1);
  root->addChild(Recorder::create(&log, "z0"), 0);
  Node* moved = Recorder::create(&log, "moved-to-z1");
  // The high order puts this node last for now; lowering it to 1 later makes it join two peers
  // that are already there.
  root->addChild(moved, 5);
  root->visit(nullptr, Mat4::identity(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"z-1", "root", "z0", "z1-first", "z1-second",
                                           "moved-to-z1"}));
  log.clear();
  moved->setLocalZOrder(1);  // a reordered child goes behind its new peers
  // Setting the order a node already has still counts as a reorder: z1-first goes from the front
  // of its peers to behind moved-to-z1.
  root->getChildByName("z1-first")->setLocalZOrder(1);
  root->visit(nullptr, Mat4::identity(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"z-1", "root", "z0", "z1-second", "moved-to-z1",
                                           "z1-first"}));
}

TEST(Node, InvisibleNodeSkipsItsWholeSubtree) {
  AutoreleasePool pool;
  std::vector<std::string> log;
  RefPtr<Node> root = Recorder::create(&log, "root");
  Node* hidden = Recorder::create(&log, "hidden");
  hidden->addChild(Recorder::create(&log, "under-hidden"));
  root->addChild(hidden);
  // Only the parent's flag changes. The child under it stays visible itself, so its absence from
  // the log shows that the visit stops at the hidden node.
  hidden->setVisible(false);
  root->visit(nullptr, Mat4::identity(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"root"}));
}

TEST(Node, WorldTransformUnderRotatedAndScaledParents) {
  AutoreleasePool pool;
  RefPtr<Node> grand = Node::create();
  grand->setPosition(100, 50);
  grand->setScale(2.0f);
  Node* parent = Node::create();
  parent->setRotation(90);  // clockwise
  parent->setPosition(10, 0);
  grand->addChild(parent);
  Node* child = Node::create();
  child->setPosition(5, 0);
  parent->addChild(child);

  // child origin: (5,0) rotated 90 deg clockwise -> (0,-5); + (10,0) -> (10,-5); *2 + (100,50).
  Vec2 world = child->convertToWorldSpace({0, 0});
  EXPECT_NEAR(world.x, 120.0f, 1e-3);
  EXPECT_NEAR(world.y, 40.0f, 1e-3);
  Vec2 back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 0.0f, 1e-3);
  EXPECT_NEAR(back.y, 0.0f, 1e-3);
  // A point one unit right of the child in its own space moves down in world (rotation) and by 2.
  Vec2 right = child->convertToWorldSpace({1, 0});
  // The point is (6,0) in the parent's space. Rotated it is (0,-6), with the parent's position
  // (10,-6), doubled (20,-12), and with the grandparent's position (120,38).
  EXPECT_NEAR(right.x, 120.0f, 1e-3);
  EXPECT_NEAR(right.y, 38.0f, 1e-3);
}

TEST(Node, CachedWorldTransformsFollowEveryChangeAboveThem) {
  AutoreleasePool pool;
  // A tree whose transforms were all set before the ones below changed.
  RefPtr<Node> elsewhere = Node::create();
  elsewhere->setPosition(0, -20);
  RefPtr<Node> root = Node::create();
  Node* parent = Node::create();
  Node* child = Node::create();
  Node* sibling = Node::create();
  root->addChild(parent);
  root->addChild(sibling);
  parent->addChild(child);
  child->setPosition(10, 0);
  // Converting in both directions before each change gives any cached transform a chance to be
  // filled. Without these reads a stale one could not show up afterwards.
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(10, 0));
  EXPECT_EQ(child->convertToNodeSpace({10, 0}), Vec2(0, 0));
  sibling->setPosition(500, 500);  // a move beside it leaves it where it was
  EXPECT_EQ(child->convertToNodeSpace({10, 0}), Vec2(0, 0));
  root->setPosition(100, 0);  // a change two levels up
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(110, 0));
  EXPECT_EQ(child->convertToNodeSpace({110, 0}), Vec2(0, 0));
  // Removal drops the old tree's reference, so the test holds its own while the parent is between
  // trees.
  RefPtr<Node> keepParent = parent;
  parent->removeFromParent();  // the parent taken to the older tree
  elsewhere->addChild(parent);
  // The parent sits at its own origin, so only the child's (10,0) and the new root's (0,-20) add
  // up; the old root's 100 must be gone.
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(10, -20));
  // This reference has to last to the end of the test: the child must outlive both its last parent
  // and the draining of the pool.
  RefPtr<Node> keep = child;
  child->removeFromParent();  // no parent at all
  EXPECT_EQ(child->convertToNodeSpace({10, 0}), Vec2(0, 0));
  RefPtr<Node> other = Node::create();
  other->setPosition(0, 50);
  other->addChild(child);  // a new parent
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(10, 50));
  other = nullptr;  // a parent that goes away leaves its child on its own
  // Clearing the pointer is not enough, because the pool still holds a reference to the node from
  // its creation. Draining releases it, so the parent is really destroyed before the child is
  // asked again.
  pool.drain();
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(10, 0));
}

TEST(Node, AnchorPointAndIgnoreAnchor) {
  AutoreleasePool pool;
  RefPtr<Node> n = Node::create();
  n->setContentSize({100, 40});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 100);
  // The anchor lies at (50,20) in the content, half of 100 x 40, and is what sits at the position:
  // 200 - 50 = 150 and 100 - 20 = 80.
  EXPECT_EQ(n->getBoundingBox(), Rect(150, 80, 100, 40));
  n->setIgnoreAnchorPointForPosition(true);
  // With the anchor ignored, the position is that of the lower left corner.
  EXPECT_EQ(n->getBoundingBox(), Rect(200, 100, 100, 40));
  n->setIgnoreAnchorPointForPosition(false);
  n->setScale(2.0f);
  // Scaling works around the anchor: the size doubles to 200 x 80 and the corner moves to 200 -
  // 100 = 100 and 100 - 40 = 60.
  EXPECT_EQ(n->getBoundingBox(), Rect(100, 60, 200, 80));
  // (50,20) is the anchor in the node's own unscaled units, and the AR conversion measures from
  // the anchor, so the round trip ends at zero.
  EXPECT_EQ(n->convertToNodeSpaceAR(n->convertToWorldSpace({50, 20})), Vec2(0, 0));
}

TEST(Node, OpacityAndColourCascadeOnlyWhenEnabled) {
  AutoreleasePool pool;
  RefPtr<Node> parent = Node::create();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  parent->addChild(child);
  child->addChild(grandchild);
  parent->setOpacity(128);
  EXPECT_EQ(child->getDisplayedOpacity(), 255);
  parent->setCascadeOpacityEnabled(true);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child does not cascade";
  child->setCascadeOpacityEnabled(true);
  child->setOpacity(128);
  // Opacities multiply as fractions of 255: 128 x 128 / 255 is 64.25, stored as 64. The
  // grandchild, itself at 255, shows the same 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
  parent->setCascadeOpacityEnabled(false);
  // Switching the cascade off has to work the child out again at once, back to its own 128.
  EXPECT_EQ(child->getDisplayedOpacity(), 128);

  parent->setCascadeColorEnabled(true);
  parent->setColor({255, 0, 128});
  EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
  // The cascade changes only the displayed colour. The child's own colour stays white, and white
  // takes on the parent's colour unchanged.
  EXPECT_EQ(child->getColor(), Color3B::white());
}

// Counts how often its displayed colour or opacity is worked out.
class ColourCounter : public Node {
 public:
  static ColourCounter* create() {
    auto* node = new ColourCounter();
    node->init();
    node->autorelease();
    return node;
  }
  int updates = 0;

 protected:
  // The base version is not called, yet the test below reads correct displayed values from such a
  // node, so those values must not depend on this hook.
  void updateColor() override { ++updates; }
};

TEST(Node, AnAddedChildTakesTheCascadeWithoutTouchingItsSiblings) {
  AutoreleasePool pool;
  RefPtr<Node> parent = Node::create();
  parent->setCascadeColorEnabled(true);
  parent->setCascadeOpacityEnabled(true);
  parent->setColor({200, 100, 50});
  parent->setOpacity(128);
  ColourCounter* first = ColourCounter::create();
  parent->addChild(first);
  // Joining the parent may itself have worked the colour out, so counting starts again from here.
  first->updates = 0;

  ColourCounter* second = ColourCounter::create();
  second->setCascadeColorEnabled(true);
  Node* grandchild = Node::create();
  // The grandchild is attached before its parent joins the tree, so the cascade has to travel down
  // a ready-made subtree. Only colour is passed on by this node, which is why the grandchild's
  // opacity is not checked.
  second->addChild(grandchild);
  parent->addChild(second);
  EXPECT_EQ(first->updates, 0) << "a sibling was worked out again";
  EXPECT_EQ(second->getDisplayedColor(), Color3B(200, 100, 50));
  EXPECT_EQ(second->getDisplayedOpacity(), 128);
  EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(200, 100, 50));
}

TEST(Node, LifecycleOrderAndRemovalWithCleanup) {
  AutoreleasePool pool;
  std::vector<std::string> log;
  RefPtr<Scene> scene = Scene::create();
  Node* a = Recorder::create(&log, "a");
  a->addChild(Recorder::create(&log, "a1"));
  scene->addChild(a);
  EXPECT_TRUE(log.empty()) << "nothing enters before the scene runs";
  // The test plays the director's part and calls the scene's hooks by hand.
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
  EXPECT_EQ(log, (std::vector<std::string>{"enter:a", "enter:a1"}));
  EXPECT_TRUE(a->isRunning());
  log.clear();
  Node* late = Recorder::create(&log, "late");
  scene->addChild(late);
  // A child added to a running parent enters inside addChild, without waiting for a frame.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:late"}));
  log.clear();
  a->removeFromParent();
  // The whole subtree exits before any of it is cleaned up, parents first in both passes.
  EXPECT_EQ(log, (std::vector<std::string>{"exit:a", "exit:a1", "cleanup:a", "cleanup:a1"}));
}

TEST(Node, ChildRemovingItselfDuringEnterIsSafe) {
  AutoreleasePool pool;
  struct SelfRemover : Node {
    void onEnter() override {
      // The base call comes first, so the node is already running when it removes itself, and this
      // happens while addChild is still at work on it.
      Node::onEnter();
      removeFromParent();
    }
  };
  RefPtr<Scene> scene = Scene::create();
  scene->onEnter();
  auto* n = new SelfRemover;
  // The pool's reference keeps the node alive when removing itself drops the scene's reference in
  // the middle of its own onEnter.
  n->autorelease();
  scene->addChild(n);
  // An ordinary child added afterwards shows that the list of children still works: it is the one
  // counted below.
  scene->addChild(Node::create());
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST(Node, AddingANodeToItsOwnSubtreeIsRefused) {
  AutoreleasePool pool;
  RefPtr<Node> a = Node::create();
  Node* b = Node::create();
  a->addChild(b);
  Node* detached = Node::create();
  b->addChild(detached);
  detached->removeFromParent();
  detached = nullptr;
  RefPtr<Node> other = Node::create();
  b->addChild(other);
  // The chain is a, b, other. Accepting this would close it into a ring, and a walk down the tree
  // would never end.
  other->addChild(a);  // a is other's ancestor
  EXPECT_EQ(a->getParent(), nullptr);
}

TEST(Node, GradientCornersFollowTheVector) {
  AutoreleasePool pool;
  RefPtr<LayerGradient> g = LayerGradient::create({255, 0, 0, 255}, {0, 0, 255, 255}, {0, -1});
  // Top to bottom: the upper corners have the start colour, the lower ones the end colour.
  EXPECT_NEAR(g->getCornerColors()[2].r, 1.0f, 1e-4);
  // Components run from 0 to 1, so full blue and no red mean the unmixed end colour.
  EXPECT_NEAR(g->getCornerColors()[0].b, 1.0f, 1e-4);
  EXPECT_NEAR(g->getCornerColors()[0].r, 0.0f, 1e-4);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(Node, ProtectedNodeDrawsAfterItsOwnerAndFollowsItWithoutBeingAChild) {
  AutoreleasePool pool;
  std::vector<std::string> log;
  RefPtr<Node> owner = Recorder::create(&log, "owner");
  owner->setPosition(100, 50);
  owner->addChild(Recorder::create(&log, "back"), -1);
  owner->addChild(Recorder::create(&log, "front"), 0);
  // The protected node has the owner as its parent but is left out of the owner's count of
  // children, so code that goes through the children does not meet it.
  Node* guarded = owner->getProtectedNode();
  guarded->addChild(Recorder::create(&log, "guarded"));
  EXPECT_EQ(owner->getChildrenCount(), 2u);
  EXPECT_EQ(guarded->getParent(), owner.get());
  EXPECT_EQ(guarded->convertToWorldSpace({1, 2}), Vec2(101, 52));
  owner->visit(nullptr, Mat4::identity(), 0);
  // The protected subtree is drawn right after the owner itself and before its children of order 0
  // and above.
  EXPECT_EQ(log, (std::vector<std::string>{"back", "owner", "guarded", "front"}));

  RefPtr<Node> other = Node::create();
  other->addChild(guarded);  // refused: it already has a parent
  EXPECT_EQ(guarded->getParent(), owner.get());

  owner->setCascadeOpacityEnabled(true);
  owner->setOpacity(100);
  EXPECT_EQ(guarded->getDisplayedOpacity(), 100);
  RefPtr<Scene> scene = Scene::create();
  scene->onEnter();
  log.clear();
  scene->addChild(owner);
  EXPECT_TRUE(guarded->isRunning());
  // The search looks for this one entry because the log also holds those of the owner and its
  // ordinary children.
  EXPECT_NE(std::find(log.begin(), log.end(), "enter:guarded"), log.end());
  owner->removeFromParent();
  EXPECT_FALSE(guarded->isRunning());
  EXPECT_NE(std::find(log.begin(), log.end(), "cleanup:guarded"), log.end());
}

}  // namespace
}  // namespace engine

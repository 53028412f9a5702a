// PhysicsPlayground: the world steps at a fixed rate whatever the frames are, nodes are drawn
// where their bodies are (and bodies start where their nodes are drawn), and each drag joint
// belongs to the touch that made it and goes with its body.
#include "game/physics_playground.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/node.h"

namespace {

/// A ball of radius 0.5 m on a node inside a moved, turned parent, over a floor at y = 0.
class PhysicsPlaygroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room_ = engine::Node::create();
    room_->setPosition({100.0f, 50.0f});
    toy_ = engine::Node::create();
    toy_->setPosition({200.0f, 300.0f});
    room_->addChild(toy_.get());
  }
  b2Body* addBall(PhysicsPlayground& playground, engine::Node* node) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = playground.addNodeBody(node, def);
    if (body == nullptr) return nullptr;
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1.0f);
    return body;
  }
  static void floor(PhysicsPlayground& playground) {
    playground.addGroundEdges({{-1000.0f, 0.0f}, {3000.0f, 0.0f}}, false);
  }
  engine::RefPtr<engine::Node> room_;
  engine::RefPtr<engine::Node> toy_;
};

TEST_F(PhysicsPlaygroundTest, TheWorldStepsTheSameWhateverTheFrameRate) {
  // One second of falling and bouncing in frames of 1/30, 1/60, 1/144 s and uneven frames:
  // the same steps, so the same place to the bit.
  struct Case {
    const char* name;
    std::vector<float> frames;
  };
  std::vector<Case> cases = {{"30 fps", std::vector<float>(30, 1.0f / 30.0f)},
                             {"60 fps", std::vector<float>(60, 1.0f / 60.0f)},
                             {"144 fps", std::vector<float>(144, 1.0f / 144.0f)},
                             {"uneven", {}}};
  for (int i = 0; i < 40; ++i)
    cases.back().frames.push_back(i % 2 == 0 ? 0.01f : 1.0f / 25.0f);
  b2Vec2 first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toy_->setPosition({200.0f, 300.0f});
    PhysicsPlayground playground;
    floor(playground);
    b2Body* ball = addBall(playground, toy_.get());
    ASSERT_NE(ball, nullptr);
    int steps = 0;
    for (float frame : c.frames)
      steps += playground.update(frame);
    EXPECT_EQ(steps, 60);
    if (c.name == cases.front().name) first = ball->GetPosition();
    EXPECT_EQ(ball->GetPosition().x, first.x);
    EXPECT_EQ(ball->GetPosition().y, first.y);
    EXPECT_LT(ball->GetPosition().y, 350.0f / 32.0f) << "it fell";
  }
}

TEST_F(PhysicsPlaygroundTest, AStallIsNotCaughtUpAtOnce) {
  PhysicsPlayground playground;
  addBall(playground, toy_.get());
  EXPECT_EQ(playground.update(5.0f), playground.getOptions().maxStepsPerUpdate);
  EXPECT_EQ(playground.update(1.0f / 60.0f), 1) << "the rest of the stall is dropped";
  EXPECT_EQ(playground.update(0.0f), 0);
}

TEST_F(PhysicsPlaygroundTest, NodesAndBodiesShareOnePlace) {
  room_->setRotation(30.0f);
  toy_->setRotation(15.0f);
  PhysicsPlayground playground(
      PhysicsPlayground::Options{.gravity = {0.0f, 0.0f}, .pointsPerMetre = 40.0f});
  const engine::Vec2 drawnAt = room_->convertToWorldSpace(toy_->getPosition());
  b2Body* ball = addBall(playground, toy_.get());
  ASSERT_NE(ball, nullptr);
  // The body starts where the node is drawn, turned as it looks.
  EXPECT_TRUE(playground.toPoints(ball->GetPosition()).fuzzyEquals(drawnAt, 0.01f));
  EXPECT_NEAR(ball->GetAngle() * 57.29578f, -45.0f, 1e-3);
  EXPECT_EQ(playground.getNode(ball), toy_.get());
  EXPECT_EQ(playground.getBody(toy_.get()), ball);
  EXPECT_EQ(playground.addNodeBody(toy_.get(), b2BodyDef()), nullptr) << "one body per node";

  // Moved by the world, the node is drawn where the body is.
  ball->SetTransform(playground.toMetres({400.0f, 260.0f}), 1.0f);
  playground.syncNodes();
  EXPECT_TRUE(room_->convertToWorldSpace(toy_->getPosition()).fuzzyEquals({400.0f, 260.0f}, 0.01f));
  EXPECT_NEAR(toy_->getRotation() + room_->getRotation(), -57.29578f, 1e-3);

  // A filtered-out node stays where it is.
  playground.setFollowFilter([](const engine::Node* node) { return node->isVisible(); });
  toy_->setVisible(false);
  const engine::Vec2 before = toy_->getPosition();
  ball->SetTransform(playground.toMetres({10.0f, 10.0f}), 0.0f);
  playground.syncNodes();
  EXPECT_EQ(toy_->getPosition(), before);
}

TEST_F(PhysicsPlaygroundTest, AJointBelongsToTheTouchThatMadeIt) {
  PhysicsPlayground playground(PhysicsPlayground::Options{.gravity = {0.0f, 0.0f}});
  engine::RefPtr<engine::Node> other = engine::Node::create();
  other->setPosition({600.0f, 300.0f});
  room_->addChild(other.get());
  b2Body* ball = addBall(playground, toy_.get());
  b2Body* second = addBall(playground, other.get());
  const engine::Vec2 grip = room_->convertToWorldSpace(toy_->getPosition());

  ASSERT_TRUE(playground.grab(1, ball, grip));
  EXPECT_FALSE(playground.grab(1, second, grip)) << "one joint per touch";
  EXPECT_FALSE(playground.grab(2, playground.getGround(), grip)) << "the ground cannot be held";
  b2MouseJoint* joint = playground.getJoint(1);
  ASSERT_NE(joint, nullptr);
  EXPECT_FLOAT_EQ(joint->GetMaxForce(), 500.0f * ball->GetMass());
  EXPECT_TRUE(joint->GetCollideConnected());

  // A second finger neither moves nor frees the first finger's joint.
  EXPECT_FALSE(playground.drag(2, {0.0f, 0.0f}));
  EXPECT_FALSE(playground.release(2));
  EXPECT_TRUE(playground.isHolding(1));
  EXPECT_TRUE(playground.drag(1, grip + engine::Vec2{160.0f, 0.0f}));
  for (int i = 0; i < 60; ++i)
    playground.update(1.0f / 60.0f);
  EXPECT_GT(playground.toPoints(ball->GetPosition()).x, grip.x + 100.0f) << "pulled along";

  // With a joint of its own, the second finger lets go of only that one.
  ASSERT_TRUE(playground.grab(2, second, room_->convertToWorldSpace(other->getPosition())));
  EXPECT_EQ(playground.getHeldBody(2), second);
  EXPECT_TRUE(playground.release(2));
  EXPECT_EQ(playground.getJoint(1), joint);
  EXPECT_TRUE(playground.release(1));
  EXPECT_EQ(playground.getJointCount(), 0);
}

TEST_F(PhysicsPlaygroundTest, AJointGoesWithItsBody) {
  auto playground = std::make_unique<PhysicsPlayground>();
  const uint32_t references = toy_->referenceCount();
  b2Body* ball = addBall(*playground, toy_.get());
  ASSERT_TRUE(playground->grab(3, ball, {300.0f, 350.0f}));
  playground->removeBody(ball);
  EXPECT_FALSE(playground->isHolding(3));
  EXPECT_FALSE(playground->drag(3, {0.0f, 0.0f}));
  EXPECT_EQ(playground->getNode(ball), nullptr);
  EXPECT_EQ(toy_->referenceCount(), references) << "the node is let go";

  // A world destroyed while a finger holds a toy takes the joint with it.
  b2Body* again = addBall(*playground, toy_.get());
  ASSERT_TRUE(playground->grab(4, again, {300.0f, 350.0f}));
  playground.reset();
  EXPECT_EQ(toy_->referenceCount(), references);
}

TEST_F(PhysicsPlaygroundTest, AThrownToyFliesOn) {
  PhysicsPlayground playground(PhysicsPlayground::Options{.gravity = {0.0f, 0.0f}});
  b2Body* ball = addBall(playground, toy_.get());
  engine::Vec2 finger = room_->convertToWorldSpace(toy_->getPosition());
  ASSERT_TRUE(playground.grab(0, ball, finger));
  for (int i = 0; i < 10; ++i) {
    finger.x += 20.0f;
    playground.drag(0, finger);
    playground.update(1.0f / 60.0f);
  }
  playground.release(0);
  const float speed = ball->GetLinearVelocity().x;
  EXPECT_GT(speed, 5.0f) << "metres per second when let go";
  const float at = ball->GetPosition().x;
  playground.update(1.0f / 60.0f);
  EXPECT_GT(ball->GetPosition().x, at);
}

}  // namespace

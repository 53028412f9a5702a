// The ball's world: the walled box, the ball's body, the drag joint and the bounce sound.
#include "game/levels/outdoor/outdoor_ball.h"

#include <box2d/box2d.h>

#include <cmath>

#include "app/common.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "framework/zr_base.h"

namespace {

b2Vec2 toMetres(const engine::Vec2& point) {
  return {point.x / OutdoorBall::kPointsPerMetre, point.y / OutdoorBall::kPointsPerMetre};
}

}  // namespace

OutdoorBall::OutdoorBall() = default;

OutdoorBall::~OutdoorBall() = default;

bool OutdoorBall::init(engine::Node* ball, const engine::Rect& area) {
  if (ball == nullptr || ball->getParent() == nullptr || area.size.width <= 0.0f ||
      area.size.height <= 0.0f) {
    engine::logError("%s: %s", "OutdoorBall", "needs a ball in the scene and an area to roll in");
    return false;
  }
  world_ = std::make_unique<b2World>(b2Vec2(0.0f, kGravity));

  // The box: its walls stand one metre above the lowest point of the V floor.
  const float minX = area.getMinX() / kPointsPerMetre;
  const float maxX = area.getMaxX() / kPointsPerMetre;
  const float minY = area.getMinY() / kPointsPerMetre;
  const float maxY = area.getMaxY() / kPointsPerMetre;
  b2BodyDef groundDef;
  groundDef.position.Set(0.0f, 0.0f);
  ground_ = world_->CreateBody(&groundDef);
  const b2Vec2 edges[][2] = {
      {{minX, minY + 1.0f}, {minX, maxY}},                // left wall
      {{minX, minY + 1.0f}, {maxX / 2.0f, minY + 0.5f}},  // floor, left half
      {{maxX / 2.0f, minY + 0.5f}, {maxX, minY + 1.0f}},  // floor, right half
      {{maxX, minY + 1.0f}, {maxX, maxY}},                // right wall
      {{minX, maxY}, {maxX, maxY}},                       // ceiling
  };
  for (const auto& edge : edges) {
    b2EdgeShape shape;
    shape.SetTwoSided(edge[0], edge[1]);
    ground_->CreateFixture(&shape, 0.0f);
  }

  b2BodyDef ballDef;
  ballDef.type = b2_dynamicBody;
  ballDef.position = toMetres(ball->getParent()->convertToWorldSpace(ball->getPosition()));
  ballDef.allowSleep = true;
  ballDef.awake = true;
  ballDef.fixedRotation = false;
  ballDef.gravityScale = 1.0f;
  ballDef.userData.pointer = reinterpret_cast<uintptr_t>(ball);
  ball_ = world_->CreateBody(&ballDef);
  b2CircleShape circle;
  circle.m_radius = ball->getContentSize().width * ball->getScaleX() / 2.0f / kPointsPerMetre;
  b2FixtureDef fixture;
  fixture.shape = &circle;
  fixture.friction = kFriction;
  fixture.restitution = kRestitution;
  fixture.density = kDensity;
  ball_->CreateFixture(&fixture);
  ballNode_ = ball;
  return true;
}

bool OutdoorBall::keepBall() {
  if (ball_ == nullptr) return false;
  engine::Node* node = ballNode_.get();
  if (node != nullptr && node->getParent() != nullptr) return true;
  // The sprite has gone: its body (and a joint on it) goes too, so nothing pulls a ball that
  // is no longer there.
  world_->DestroyBody(ball_);
  ball_ = nullptr;
  joint_ = nullptr;
  return false;
}

bool OutdoorBall::beginDrag(const engine::Vec2& worldPoint) {
  if (world_ == nullptr || joint_ != nullptr || !keepBall()) return false;
  b2MouseJointDef def;
  def.bodyA = ground_;
  def.bodyB = ball_;
  def.collideConnected = true;
  def.target = toMetres(worldPoint);
  def.maxForce = kMaxForcePerKg * ball_->GetMass();
  b2LinearStiffness(def.stiffness, def.damping, kDragFrequency, kDragDamping, def.bodyA, def.bodyB);
  joint_ = static_cast<b2MouseJoint*>(world_->CreateJoint(&def));
  ball_->SetAwake(true);
  return true;
}

void OutdoorBall::dragTo(const engine::Vec2& worldPoint) {
  if (joint_ != nullptr && keepBall()) joint_->SetTarget(toMetres(worldPoint));
}

void OutdoorBall::endDrag() {
  if (joint_ == nullptr) return;
  world_->DestroyJoint(joint_);
  joint_ = nullptr;
}

void OutdoorBall::step(float dt) {
  if (world_ == nullptr) return;
  keepBall();
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  syncSprites();
  playBounceSound();
}

void OutdoorBall::syncSprites() {
  for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
    engine::Node* node = body == ball_ ? ballNode_.get() : nullptr;
    ZRBase* base = ZRBase::convertToZRBase(node);
    if (node == nullptr || node->getParent() == nullptr || base == nullptr || !base->isMoveAble())
      continue;
    const b2Vec2 position = body->GetPosition();
    node->setPosition(node->getParent()->convertToNodeSpace(
        {position.x * kPointsPerMetre, position.y * kPointsPerMetre}));
    node->setRotation(-body->GetAngle() * 180.0f / b2_pi);
  }
}

void OutdoorBall::playBounceSound() {
  if (ball_ == nullptr) return;
  const b2Vec2 velocity = ball_->GetLinearVelocity();
  if (std::fabs(velocity.x) <= kBounceSpeed || std::fabs(velocity.y) <= kBounceSpeed) return;
  for (b2Contact* contact = world_->GetContactList(); contact != nullptr;
       contact = contact->GetNext()) {
    // Box2D keeps a contact from the moment the boxes overlap: only one that touches sounds.
    if (!contact->IsTouching()) continue;
    const b2Body* a = contact->GetFixtureA()->GetBody();
    const b2Body* b = contact->GetFixtureB()->GetBody();
    if (!((a == ball_ && b == ground_) || (a == ground_ && b == ball_))) continue;
    if (Common::sound.isPlaying(kBounceSound)) return;
    Common::sound.play(kBounceSound, kBounceSoundSeconds, 0.0f, false, nullptr, 1.0f);
    ++bounces_;
    return;
  }
}

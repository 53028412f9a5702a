// The ball's world: the walled box, the ball's body, the drag joint and the bounce sound.
#include "game/levels/outdoor/outdoor_ball.h"

#include <cmath>

#include "app/common.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "framework/zr_base.h"

OutdoorBall::OutdoorBall() = default;

OutdoorBall::~OutdoorBall() = default;

bool OutdoorBall::init(engine::Node* ball, const engine::Rect& area) {
  if (ball == nullptr || ball->getParent() == nullptr || area.size.width <= 0.0f ||
      area.size.height <= 0.0f) {
    engine::logError("%s: %s", "OutdoorBall", "needs a ball in the scene and an area to roll in");
    return false;
  }
  PhysicsPlayground::Options options;
  options.gravity = {0.0f, kGravity};
  options.pointsPerMetre = kPointsPerMetre;
  PhysicsPlayground::JointOptions joint;
  joint.forcePerKilogram = kMaxForcePerKg;
  joint.frequencyHertz = kDragFrequency;
  joint.dampingRatio = kDragDamping;
  joint.collideConnected = true;
  playground_ = std::make_unique<PhysicsPlayground>(options, joint);
  // Only a sprite that may move follows its body.
  playground_->setFollowFilter([](const engine::Node* node) {
    const ZRBase* base = ZRBase::convertToZRBase(const_cast<engine::Node*>(node));
    return base != nullptr && base->isMoveAble();
  });

  // The box: its walls stand one metre above the lowest point of the V floor.
  const float minX = area.getMinX();
  const float maxX = area.getMaxX();
  const float minY = area.getMinY();
  const float maxY = area.getMaxY();
  const float metre = kPointsPerMetre;
  playground_->addGroundEdges({{minX, maxY}, {minX, minY + metre}}, false);  // left wall
  playground_->addGroundEdges(
      {{minX, minY + metre}, {maxX / 2.0f, minY + metre / 2.0f}, {maxX, minY + metre}},
      false);                                                                // V floor
  playground_->addGroundEdges({{maxX, minY + metre}, {maxX, maxY}}, false);  // right wall
  playground_->addGroundEdges({{minX, maxY}, {maxX, maxY}}, false);          // ceiling

  b2BodyDef ballDef;
  ballDef.type = b2_dynamicBody;
  ballDef.allowSleep = true;
  ballDef.awake = true;
  ballDef.fixedRotation = false;
  ballDef.gravityScale = 1.0f;
  ball_ = playground_->addNodeBody(ball, ballDef);
  if (ball_ == nullptr) return false;
  b2CircleShape circle;
  circle.m_radius = ball->getContentSize().width * ball->getScaleX() / 2.0f / kPointsPerMetre;
  b2FixtureDef fixture;
  fixture.shape = &circle;
  fixture.friction = kFriction;
  fixture.restitution = kRestitution;
  fixture.density = kDensity;
  ball_->CreateFixture(&fixture);
  return true;
}

bool OutdoorBall::keepBall() {
  if (ball_ == nullptr) return false;
  engine::Node* node = playground_->getNode(ball_);
  if (node != nullptr && node->getParent() != nullptr) return true;
  // The sprite has gone: its body (and a joint on it) goes too, so nothing pulls a ball that
  // is no longer there.
  playground_->removeBody(ball_);
  ball_ = nullptr;
  return false;
}

bool OutdoorBall::beginDrag(int touchId, const engine::Vec2& worldPoint) {
  if (playground_ == nullptr || isDragging() || !keepBall()) return false;
  return playground_->grab(touchId, ball_, worldPoint);
}

void OutdoorBall::dragTo(int touchId, const engine::Vec2& worldPoint) {
  if (playground_ != nullptr && keepBall()) playground_->drag(touchId, worldPoint);
}

void OutdoorBall::endDrag(int touchId) {
  if (playground_ != nullptr) playground_->release(touchId);
}

void OutdoorBall::step(float dt) {
  if (playground_ == nullptr) return;
  keepBall();
  playground_->update(dt);
  playBounceSound();
}

void OutdoorBall::playBounceSound() {
  if (ball_ == nullptr) return;
  const b2Vec2 velocity = ball_->GetLinearVelocity();
  if (std::fabs(velocity.x) <= kBounceSpeed || std::fabs(velocity.y) <= kBounceSpeed) return;
  const b2Body* ground = playground_->getGround();
  for (b2Contact* contact = playground_->getWorld()->GetContactList(); contact != nullptr;
       contact = contact->GetNext()) {
    // Box2D keeps a contact from the moment the boxes overlap: only one that touches sounds.
    if (!contact->IsTouching()) continue;
    const b2Body* a = contact->GetFixtureA()->GetBody();
    const b2Body* b = contact->GetFixtureB()->GetBody();
    if (!((a == ball_ && b == ground) || (a == ground && b == ball_))) continue;
    if (Common::sound.isPlaying(kBounceSound)) return;
    Common::sound.play(kBounceSound, kBounceSoundSeconds, 0.0f, false, nullptr, 1.0f);
    ++bounces_;
    return;
  }
}

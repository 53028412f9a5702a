// PhysicsPlayground: the fixed-step world, the nodes its bodies carry and the touches' joints.
#include "game/physics_playground.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace {

// Runs a Box2D world in fixed steps and keeps scene nodes and finger joints tied to it. Bodies
// made through addNodeBody are recorded with their retained nodes, and syncNodes copies each
// followed body's place and turn back to its node after the steps of update. Touches map to mouse
// joints that pull bodies from the ground body. Joints leave that map through release, or through
// the destruction listener when Box2D removes them along with a body. Nodes turn clockwise in
// degrees and bodies counterclockwise in radians, so angles change sign both ways.
constexpr float kDegreesPerRadian = 57.29578f;

/// The turn of a node as the world sees it (degrees clockwise): its own and its ancestors'.
float worldRotation(const engine::Node* node) {
  float degrees = 0.0f;
  for (const engine::Node* n = node; n != nullptr; n = n->getParent())
    degrees += n->getRotation();
  return degrees;
}

}  // namespace

/// Box2D destroys the joints of a body it destroys; this hears of it so that no touch keeps a
/// joint that is gone.
class PhysicsPlayground::JointWatcher final : public b2DestructionListener {
 public:
  explicit JointWatcher(PhysicsPlayground* owner) : owner_(owner) {}
  void SayGoodbye(b2Joint* joint) override { owner_->forgetJoint(joint); }
  void SayGoodbye(b2Fixture*) override {}

 private:
  PhysicsPlayground* owner_;
};

PhysicsPlayground::PhysicsPlayground(const Options& options, const JointOptions& joint)
    : options_(options), jointOptions_(joint), watcher_(std::make_unique<JointWatcher>(this)) {
  // Written as a negated comparison so that NaN is replaced too, not only zero and negative
  // ratios; both conversions depend on this value.
  if (!(options_.pointsPerMetre > 0.0f)) {
    engine::logWarning("%s: %s %g", "PhysicsPlayground", "points per metre must be above 0, not",
                       static_cast<double>(options_.pointsPerMetre));
    options_.pointsPerMetre = Options().pointsPerMetre;
  }
  if (!(options_.stepSeconds > 0.0f)) options_.stepSeconds = Options().stepSeconds;
  options_.maxStepsPerUpdate = std::max(1, options_.maxStepsPerUpdate);
  world_ = std::make_unique<b2World>(options_.gravity);
  // The world keeps a bare pointer to the listener, so watcher_ is declared before world_ and is
  // destroyed after it.
  world_->SetDestructionListener(watcher_.get());
  b2BodyDef groundDef;
  ground_ = world_->CreateBody(&groundDef);
}

PhysicsPlayground::~PhysicsPlayground() {
  // The joints go with the world; the touches are forgotten first so the watcher has nothing
  // to look up.
  joints_.clear();
  world_->SetDestructionListener(nullptr);
  world_.reset();
}

b2Vec2 PhysicsPlayground::toMetres(const engine::Vec2& worldPoint) const {
  return {worldPoint.x / options_.pointsPerMetre, worldPoint.y / options_.pointsPerMetre};
}

engine::Vec2 PhysicsPlayground::toPoints(const b2Vec2& metres) const {
  return {metres.x * options_.pointsPerMetre, metres.y * options_.pointsPerMetre};
}

void PhysicsPlayground::addGroundEdges(const std::vector<engine::Vec2>& worldPoints, bool closed) {
  const size_t count = worldPoints.size();
  if (count < 2) return;
  // Four points give four edges when closed, the last from point 3 back to point 0, and three when
  // open. Two points give one edge even when closed, as the way back would only repeat it.
  const size_t edges = closed && count > 2 ? count : count - 1;
  for (size_t i = 0; i < edges; ++i) {
    b2EdgeShape edge;
    edge.SetTwoSided(toMetres(worldPoints[i]), toMetres(worldPoints[(i + 1) % count]));
    ground_->CreateFixture(&edge, 0.0f);
  }
}

// ---------------------------------------------------------------- bodies carrying nodes

b2Body* PhysicsPlayground::addNodeBody(engine::Node* node, b2BodyDef definition) {
  if (node == nullptr || node->getParent() == nullptr || getBody(node) != nullptr) {
    engine::logWarning("%s: %s", "PhysicsPlayground",
                       "a body needs a node in the scene that has none yet");
    return nullptr;
  }
  // A node's position is in its parent's space, so the parent does the conversion; this is why a
  // node without a parent is refused.
  const engine::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
  definition.position = toMetres(world);
  // A node whose turns add up to 90 degrees clockwise gets the angle -90 / 57.29578, about -1.571
  // radians.
  definition.angle = -worldRotation(node) / kDegreesPerRadian;
  definition.userData.pointer = reinterpret_cast<uintptr_t>(node);
  b2Body* body = world_->CreateBody(&definition);
  // The reference keeps the node alive as long as the record exists, so the address in the body's
  // user data stays valid.
  carried_.push_back({body, engine::RefPtr<engine::Node>(node)});
  return body;
}

engine::Node* PhysicsPlayground::getNode(const b2Body* body) const {
  for (const Carried& c : carried_)
    if (c.body == body) return c.node.get();
  return nullptr;
}

b2Body* PhysicsPlayground::getBody(const engine::Node* node) const {
  for (const Carried& c : carried_)
    if (c.node.get() == node) return c.body;
  return nullptr;
}

void PhysicsPlayground::removeBody(b2Body* body) {
  auto it = std::find_if(carried_.begin(), carried_.end(),
                         [body](const Carried& c) { return c.body == body; });
  // Box2D forbids destroying bodies during a step, so a call from a contact callback does nothing.
  // Bodies that carry no node, the ground among them, are left alone too.
  if (body == nullptr || it == carried_.end() || world_->IsLocked()) return;
  // The watcher forgets the body's joints as Box2D destroys them.
  world_->DestroyBody(body);
  carried_.erase(it);
}

// ---------------------------------------------------------------- fingers

bool PhysicsPlayground::grab(int touchId, b2Body* body, const engine::Vec2& worldPoint) {
  // A touch that already holds something is refused: overwriting its map entry would leave the old
  // joint pulling with no touch to release it.
  if (body == nullptr || body->GetType() == b2_staticBody || isHolding(touchId) ||
      world_->IsLocked())
    return false;
  b2MouseJointDef def;
  def.bodyA = ground_;
  def.bodyB = body;
  def.target = toMetres(worldPoint);
  // Scaling by mass lets light and heavy toys be pulled with the same greatest acceleration: at
  // 500 per kilogram, a 2 kg body gets up to 1000 newtons.
  def.maxForce = jointOptions_.forcePerKilogram * body->GetMass();
  def.collideConnected = jointOptions_.collideConnected;
  b2LinearStiffness(def.stiffness, def.damping, jointOptions_.frequencyHertz,
                    jointOptions_.dampingRatio, def.bodyA, def.bodyB);
  auto* joint = static_cast<b2MouseJoint*>(world_->CreateJoint(&def));
  joints_[touchId] = joint;
  body->SetAwake(true);
  return true;
}

bool PhysicsPlayground::drag(int touchId, const engine::Vec2& worldPoint) {
  b2MouseJoint* joint = getJoint(touchId);
  if (joint == nullptr) return false;
  // Only the target moves here; the body is pulled towards it during the following steps.
  joint->SetTarget(toMetres(worldPoint));
  return true;
}

bool PhysicsPlayground::release(int touchId) {
  auto it = joints_.find(touchId);
  // While the world is stepping the joint cannot be destroyed, so the touch keeps it and the
  // answer is false.
  if (it == joints_.end() || world_->IsLocked()) return false;
  b2MouseJoint* joint = it->second;
  // Box2D does not tell the listener about joints destroyed explicitly, so the entry has to be
  // erased here.
  joints_.erase(it);
  world_->DestroyJoint(joint);
  return true;
}

void PhysicsPlayground::releaseAll() {
  // Each successful release shrinks the map; the break prevents an endless loop when a locked
  // world refuses.
  while (!joints_.empty())
    if (!release(joints_.begin()->first)) break;
}

b2MouseJoint* PhysicsPlayground::getJoint(int touchId) const {
  auto it = joints_.find(touchId);
  return it != joints_.end() ? it->second : nullptr;
}

b2Body* PhysicsPlayground::getHeldBody(int touchId) const {
  b2MouseJoint* joint = getJoint(touchId);
  return joint != nullptr ? joint->GetBodyB() : nullptr;
}

void PhysicsPlayground::forgetJoint(const b2Joint* joint) {
  // The map is keyed by touch, so the joint is searched by value; a joint no touch made matches
  // nothing.
  for (auto it = joints_.begin(); it != joints_.end(); ++it) {
    if (it->second == joint) {
      joints_.erase(it);
      return;
    }
  }
}

// ---------------------------------------------------------------- time

int PhysicsPlayground::update(float seconds) {
  // A NaN or infinite time added once would stay in pending_ and spoil later updates.
  if (std::isfinite(seconds) && seconds > 0.0f) pending_ += seconds;
  const float step = options_.stepSeconds;
  // A frame a hair shorter than a step (float rounding of 1/60) still counts as one.
  const float slack = step * 1e-3f;
  int steps = 0;
  // With steps of 1/60 s and a limit of 4, an update of 0.1 s takes 4 steps; the two steps' worth
  // left is then dropped.
  while (pending_ + slack >= step && steps < options_.maxStepsPerUpdate) {
    world_->Step(step, options_.velocityIterations, options_.positionIterations);
    // The slack can allow a step slightly longer than the time pending, hence the floor at zero.
    pending_ = std::max(0.0f, pending_ - step);
    ++steps;
  }
  // What is beyond the catch-up limit is dropped.
  if (steps == options_.maxStepsPerUpdate && pending_ + slack >= step) pending_ = 0.0f;
  stepCount_ += steps;
  syncNodes();
  return steps;
}

void PhysicsPlayground::syncNodes() {
  for (const Carried& c : carried_) {
    engine::Node* node = c.node.get();
    engine::Node* parent = node->getParent();
    // A node skipped here still has its body simulated; it just isn't moved.
    if (parent == nullptr || (followFilter_ && !followFilter_(node))) continue;
    node->setPosition(parent->convertToNodeSpace(toPoints(c.body->GetPosition())));
    // The reverse of addNodeBody: an angle of -1.571 is 90 degrees clockwise in the world, and
    // under a parent turned by 30 the node gets 60.
    node->setRotation(-c.body->GetAngle() * kDegreesPerRadian - worldRotation(parent));
  }
}

// The level base's prompt movements, collision tests, positions across spaces and step
// particles. The movements and the tests keep no state, so dialogs that are not levels use
// them too.
#include "game/p_base.h"

#include <cmath>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/render/particle_system_quad.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"

// ---------------------------------------------------------------- prompt movements

engine::Action* PBase::shakeNode(engine::Node* node, float distance) {
  // The returned action carries no tag yet. A caller that wants to stop only this shake has to tag
  // it, as shakePromptTool does.
  if (node == nullptr) return nullptr;
  const float t = 0.3f;
  // Up, back, down, back: the four moves add up to zero, so each full swing ends where it began.
  // Stopped mid-swing, the node stays displaced until someone puts it back.
  auto* shake = engine::Sequence::create(
      engine::MoveBy::create(t, {0.0f, distance}), engine::MoveBy::create(t, {0.0f, -distance}),
      engine::MoveBy::create(t, {0.0f, -distance}), engine::MoveBy::create(t, {0.0f, distance}));
  // One swing takes 4 x 0.3 = 1.2 s, three take 3.6 s, and with the 3 s rest a cycle lasts 6.6 s.
  // It repeats until stopped.
  return node->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::Repeat::create(shake, 3), engine::DelayTime::create(3.0f))));
}

// The same closed path as shakeNode, but along any offset and with no rest between swings. One
// swing lasts four times the duration, since that is the time of a single move.
engine::Action* PBase::shakeNodeWithOutDelay(engine::Node* node, float duration,
                                             const engine::Vec2& offset) {
  if (node == nullptr) return nullptr;
  return node->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(duration, offset), engine::MoveBy::create(duration, -offset),
      engine::MoveBy::create(duration, -offset), engine::MoveBy::create(duration, offset))));
}

// Rocks the node three times and then ends by itself. The turns of 5, -10 and 5 degrees cancel
// out, so the node finishes at its starting angle after 3 x 0.3 = 0.9 s.
engine::Action* PBase::shakeNodeWithRotateBy(engine::Node* node) {
  if (node == nullptr) return nullptr;
  // A rock already under way is returned instead of starting a second one. Two overlapping
  // relative rotations would add their angles together.
  if (engine::Action* running = node->getActionByTag(kRotateShakeActionTag)) return running;
  engine::Action* rock = node->runAction(
      engine::Repeat::create(engine::Sequence::create(engine::RotateBy::create(0.1f, 5.0f),
                                                      engine::RotateBy::create(0.1f, -10.0f),
                                                      engine::RotateBy::create(0.1f, 5.0f)),
                             3));
  if (rock != nullptr) rock->setTag(kRotateShakeActionTag);
  return rock;
}

// Four quarter turns of 0.2 s make one full turn in 0.8 s, leaving the node at its starting angle.
engine::Action* PBase::rotateNode(engine::Node* node, bool clockwise) {
  if (node == nullptr) return nullptr;
  return node->runAction(
      engine::Repeat::create(engine::RotateBy::create(0.2f, clockwise ? 90.0f : -90.0f), 4));
}

// ---------------------------------------------------------------- collisions and positions

bool PBase::isOneCollideWithOne(const engine::Vec2& a, const engine::Vec2& b, float radius) {
  // Both points must be in the same space. A distance exactly equal to the radius counts as a hit.
  return a.distance(b) <= radius;
}

// Without useCentres the two world boxes are intersected and the offsets play no part. With it,
// the offsets move the box centres in world units before the distance test.
bool PBase::isOneCollideWithOne(engine::Node* a, engine::Node* b, bool useCentres,
                                const engine::Vec2& offsetA, const engine::Vec2& offsetB) {
  if (a == nullptr || b == nullptr) return false;
  engine::Rect boxA = ZRUtils::calculateAABBInWorld(a);
  engine::Rect boxB = ZRUtils::calculateAABBInWorld(b);
  if (!useCentres) return boxA.intersectsRect(boxB);
  return isOneCollideWithOne(boxA.center() + offsetA, boxB.center() + offsetB,
                             kCentreCollideRadius);
}

// The point is in world space, because it is tested against the sprite's world box. The half sizes
// matter only when useBox is set.
bool PBase::isOneCollideWithOne(const engine::Vec2& point, engine::Node* sprite, bool useBox,
                                float halfWidth, float halfHeight) {
  if (sprite == nullptr) return false;
  engine::Rect box = ZRUtils::calculateAABBInWorld(sprite);
  if (!useBox) return box.containsPoint(point);
  // The point becomes the middle of a box: (100, 50) with half sizes 20 and 10 gives a box from
  // (80, 40), 40 wide and 20 high.
  engine::Rect around(point.x - halfWidth, point.y - halfHeight, halfWidth * 2.0f,
                      halfHeight * 2.0f);
  return box.intersectsRect(around);
}

// A missing node gives 0, the same as two nodes at one spot, so callers that compare the result
// with a radius must test for null first.
float PBase::GetDistance(engine::Node* a, engine::Node* b) {
  if (a == nullptr || b == nullptr) return 0.0f;
  return getWorldPosition(a).distance(getWorldPosition(b));
}

bool PBase::isOneCollideWithAnotherOne(engine::Node* a, engine::Node* b, float radius) {
  // Needed before GetDistance, whose 0 for a missing node would pass as a hit for any radius from
  // zero up.
  if (a == nullptr || b == nullptr) return false;
  return GetDistance(a, b) <= radius;
}

engine::Vec2 PBase::getWorldPosition(engine::Node* node) {
  if (node == nullptr) return {};
  engine::Node* parent = node->getParent();
  // A node's position is expressed in its parent's space, so the parent does the conversion. A
  // node without a parent gives its own position unchanged.
  return parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::Vec2 PBase::getNodePosition(engine::Node* node, engine::Node* space) {
  if (node == nullptr) return {};
  engine::Vec2 world = getWorldPosition(node);
  // With no space given the node's own parent is used, and with no parent either the world
  // position is returned.
  if (space == nullptr) space = node->getParent();
  return space != nullptr ? space->convertToNodeSpace(world) : world;
}

// ---------------------------------------------------------------- particles

engine::Node* PBase::layoutOrSelf() {
  if (sceneJson_ != nullptr) return sceneJson_.get();
  return this;
}

// This and the two lookups below return null when the level has no layout, so callers must check
// the result.
engine::Node* PBase::layoutNode(const std::string& name) const {
  return sceneJson_ != nullptr ? sceneJson_->getSubNode(name) : nullptr;
}

ZRSprite* PBase::layoutSprite(const std::string& name) const {
  return sceneJson_ != nullptr ? sceneJson_->getSubSprite(name) : nullptr;
}

ZRLayer* PBase::layoutLayer(const std::string& name) const {
  return sceneJson_ != nullptr ? sceneJson_->getSubLayer(name) : nullptr;
}

engine::Node* PBase::addParticleEffect(const std::string& file, const engine::Vec2& point,
                                       engine::Node* parent) {
  // The point is read in the parent's space. With the default parent, that means the layout's
  // space when there is a layout, otherwise the level's own.
  if (parent == nullptr) parent = layoutOrSelf();
  engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
  if (particle == nullptr) {
    engine::logWarning("%s: %s %s", "addParticleEffect", "no particle system", file.c_str());
    return nullptr;
  }
  particle->setPosition(point);
  // The particle removes itself once it has finished, so the returned pointer must not be relied
  // on after that.
  particle->setAutoRemoveOnFinish(true);
  parent->addChild(particle, kZOrderEffect);
  particle->resetSystem();
  return particle;
}

// Only stores the settings. Nothing is created until playParticle, which can be called repeatedly
// with them.
void PBase::initParticle(engine::Node* target, const std::string& file, float duration,
                         const engine::Vec2& offset, bool relative) {
  particleTarget_ = target;
  particleFile_ = file;
  particleDuration_ = duration;
  particleOffset_ = offset;
  particleRelative_ = relative;
}

engine::Node* PBase::playParticle() {
  engine::Node* target = particleTarget_.get();
  // Read at play time, so a target that moved after initParticle gets the effect at its present
  // place.
  engine::Vec2 targetPosition = target != nullptr ? target->getPosition() : engine::Vec2();
  if (particleFile_.empty()) return nullptr;
  engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(particleFile_);
  if (particle == nullptr) {
    engine::logWarning("%s: %s %s", "playParticle", "no particle system", particleFile_.c_str());
    return nullptr;
  }
  particle->setAutoRemoveOnFinish(true);
  engine::Node* parent = nullptr;
  // Relative places the particle beside the target, under the same parent, at target position plus
  // offset. Otherwise it becomes the target's child and the offset is in the target's space.
  if (particleRelative_) {
    particle->setPosition(targetPosition + particleOffset_);
    parent = target != nullptr ? target->getParent() : nullptr;
  } else {
    particle->setPosition(particleOffset_);
    parent = target;
  }
  // Without a target (or beside one that has no parent) the particle goes on the layout.
  if (parent == nullptr) parent = layoutOrSelf();
  // One above the target's own order, so that a particle added beside the target is drawn over it.
  const int zOrder = target != nullptr ? target->getLocalZOrder() + 1 : 1;
  parent->addChild(particle, zOrder);
  // With a positive duration the timed removal takes over from the automatic one, so the particle
  // is taken away exactly once, even if its system would emit endlessly.
  if (particleDuration_ > 0.0f) {
    particle->setAutoRemoveOnFinish(false);
    particle->runAction(engine::Sequence::create(engine::DelayTime::create(particleDuration_),
                                                 engine::RemoveSelf::create()));
  }
  return particle;
}

// Overwrites whatever initParticle stored before, so a later playParticle repeats this effect and
// not the earlier one.
void PBase::playFinish01Particle(engine::Node* target) {
  initParticle(target, kFinishParticleFile, 0.0f, {}, true);
  playParticle();
}

void PBase::playEndParticle(engine::Node* target, const engine::Vec2& offset) {
  initParticle(target, kDoneParticleFile, 0.0f, offset, true);
  playParticle();
}

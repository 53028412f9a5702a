// The bath level's rubber toys: the tub as the ground of a physics world, the toys as bodies
// shaped by the shapes file, and the finger that drags and throws one through its own joint.
#include "game/levels/bath_room/p006_bath_room.h"

#include "app/common.h"
#include "components/physics_loader.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "game/physics_playground.h"

namespace {

/// Where a touch event's finger is, in world space (design points).
engine::Vec2 fingerInWorld(engine::Node* node, const ZRTouchEvent* event) {
  if (event->touch != nullptr) return event->touch->getLocation();
  engine::Node* parent = node->getParent();
  return parent != nullptr ? parent->convertToWorldSpace(event->location) : event->location;
}

int touchIdOf(const ZRTouchEvent* event) {
  return event != nullptr && event->touch != nullptr ? event->touch->getId() : -1;
}

}  // namespace

void P006_BathRoom::initBox2d() {
  PhysicsLoader* loader = PhysicsLoader::getInstance();
  loader->reset();
  const bool hasShapes = loader->addShapesWithFile(kToyShapesFile);
  if (!hasShapes)
    engine::logError("%s: %s %s", "P006_BathRoom", "the toys float without their shapes",
                     kToyShapesFile);
  // Bodies and nodes share the shapes file's scale, so a toy is hit where it is drawn.
  PhysicsPlayground::Options options;
  options.gravity = {0.0f, -10.0f};
  options.pointsPerMetre =
      hasShapes && loader->getPtmRatio() > 0.0f ? loader->getPtmRatio() : kPointsPerMetre;
  PhysicsPlayground::JointOptions joint;
  joint.forcePerKilogram = kToyJointForcePerKilogram;
  joint.frequencyHertz = kToyJointHertz;
  joint.dampingRatio = kToyJointDamping;
  joint.collideConnected = true;
  physics_ = std::make_unique<PhysicsPlayground>(options, joint);
  // A toy that is not shown stays where it is.
  physics_->setFollowFilter([](const engine::Node* node) { return node->isVisible(); });

  // The tub: from the top left down the left edge, over the tub's sloping sides and flat bottom,
  // up the right edge and along the top (world space).
  const engine::Rect& area = visibleRect_;
  const float left = area.getMinX();
  const float right = area.getMaxX();
  const float bottom = area.getMinY();
  const float top = area.getMaxY();
  const float middleX = visibleCenter_.x;
  const float middleY = visibleCenter_.y;
  physics_->addGroundEdges({{left, top},
                            {left, middleY},
                            {middleX - 270.0f, bottom + 280.0f},
                            {middleX - 150.0f, bottom + 180.0f},
                            {middleX + 180.0f, bottom + 180.0f},
                            {middleX + 250.0f, bottom + 280.0f},
                            {right, middleY},
                            {right, top}},
                           true);

  if (!hasShapes) return;
  for (int i = 0; i < sceneJson_->getSubNodeCount(); ++i) {
    const char* key = sceneJson_->getSubKeyByIndex(i);
    if (key == nullptr || !ZRUtils::startWith(key, kToyPrefix)) continue;
    auto* toy = dynamic_cast<ZRSprite*>(sceneJson_->getSubNodeByIndex(i));
    if (toy == nullptr || !loader->hasShape(key)) {
      engine::logError("%s: %s \"%s\"", "P006_BathRoom", "no shape for the toy", key);
      continue;
    }
    toy->setAnchorPoint(loader->getAnchorPointForShape(key));
    b2BodyDef body;
    body.type = b2_dynamicBody;
    b2Body* made = physics_->addNodeBody(toy, body);
    if (made == nullptr) continue;
    loader->addFixturesToBody(made, key);
    toy->noClickMoveEffect();
    toy->setOnTouchAble(engine::weakly(this, &P006_BathRoom::onBox2dSpriteTouchAble));
    toy->setOnWillMoveTo(engine::weakly(this, &P006_BathRoom::onBox2dSpriteWillMoveTo));
    toy->setOnTouchEnded(engine::weakly(this, &P006_BathRoom::onBox2dSpriteTouchEnded));
    toys_.emplace_back(toy);
  }
}

bool P006_BathRoom::onBox2dSpriteTouchAble(engine::Node* node, ZRTouchEvent* event) {
  if (physics_ == nullptr || event == nullptr) return true;
  // A finger while another holds a toy is taken without a joint: it moves nothing.
  if (physics_->getJointCount() > 0) return true;
  if (ZRUtils::canClick("toy", kToySoundIntervalMs)) Common::sound.play(kSoundToy);
  physics_->grab(touchIdOf(event), physics_->getBody(node), fingerInWorld(node, event));
  return true;
}

bool P006_BathRoom::onBox2dSpriteWillMoveTo(engine::Node* node, ZRTouchEvent* event) {
  // The world moves the toy, pulled by the finger's own joint.
  if (physics_ != nullptr && event != nullptr)
    physics_->drag(touchIdOf(event), fingerInWorld(node, event));
  return false;
}

void P006_BathRoom::onBox2dSpriteTouchEnded(engine::Node* node, ZRTouchEvent* event) {
  if (physics_ != nullptr) physics_->release(touchIdOf(event));
}

// ZRSprite3D: creation, clips, the ray test against the oriented box, and cloning.
#include "framework/zr_sprite3d.h"

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/events/touch.h"
#include "engine/platform/director.h"
#include "framework/zr_mesh_animate.h"
#include "framework/zr_mesh_clip.h"

namespace {

// The projection the renderer draws the frame with (design points to clip space).
engine::Mat4 frameProjection() {
  engine::Director* director = engine::Director::getInstance();
  engine::Size design = director->getWinSize();
  float w = design.width > 0.0f ? design.width : 1.0f;
  float h = design.height > 0.0f ? design.height : 1.0f;
  if (director->getProjection() == engine::Projection::ThreeD) {
    float zEye = h / 1.1566f;
    engine::Mat4 p = engine::Mat4::perspective(60.0f, w / h, 10.0f, zEye + h / 2.0f);
    engine::Mat4 v = engine::Mat4::lookAt({w / 2.0f, h / 2.0f, zEye}, {w / 2.0f, h / 2.0f, 0.0f},
                                          {0.0f, 1.0f, 0.0f});
    return p * v;
  }
  return engine::Mat4::orthographic(0.0f, w, 0.0f, h, -1024.0f, 1024.0f);
}

// A point of the view (design points, origin top-left, y down) at a depth of clip space
// (-1 near, 1 far), back in world space.
engine::Vec3 unproject(const engine::Mat4& inverseViewProjection, engine::Size view,
                       engine::Vec2 point, float depth) {
  engine::Vec3 ndc{2.0f * point.x / view.width - 1.0f,
                   2.0f * (view.height - point.y) / view.height - 1.0f, depth};
  return inverseViewProjection.transformPoint(ndc);
}

}  // namespace

ZRSprite3D::~ZRSprite3D() = default;

ZRSprite3D* ZRSprite3D::create(const std::string& modelPath) {
  auto* sprite = new ZRSprite3D();
  if (!sprite->initWithFile(modelPath)) {
    sprite->release();
    return nullptr;
  }
  sprite->setContentSize(sprite->getBoundingBox().size);
  sprite->autorelease();
  return sprite;
}

ZRSprite3D* ZRSprite3D::create(const std::string& modelPath, const std::string& texturePath) {
  ZRSprite3D* sprite = create(modelPath);
  if (sprite == nullptr) return nullptr;
  sprite->setTexture(texturePath);  // a missing texture is logged by the cache
  sprite->modelTextureFileName_ = texturePath;
  return sprite;
}

bool ZRSprite3D::initWithFile(const std::string& path) {
  if (!ZRMeshSprite::initWithFile(path)) return false;
  modelFileName_ = path;
  return true;
}

// ---------------------------------------------------------------- clips

engine::Action* ZRSprite3D::playAnimation(float fromTime, float duration, int repeatCount,
                                          bool stopAll) {
  return playAnimation("", "", fromTime, duration, repeatCount, stopAll);
}

engine::Action* ZRSprite3D::playAnimation(const std::string& animationFile,
                                          const std::string& animationName, float fromTime,
                                          float duration, int repeatCount, bool stopAll) {
  const std::string& file = animationFile.empty() ? modelFileName_ : animationFile;
  ZRMeshClip* clip = ZRMeshClip::create(file, animationName);
  if (clip == nullptr) return nullptr;  // logged
  ZRMeshAnimate* animate = ZRMeshAnimate::create(clip, fromTime, duration);
  if (animate == nullptr) return nullptr;
  engine::Action* action = nullptr;
  if (repeatCount > 0) {
    action = engine::Repeat::create(animate, static_cast<unsigned>(repeatCount));
  } else {
    action = engine::RepeatForever::create(animate);
  }
  if (action == nullptr) return nullptr;
  if (stopAll) stopAllActions();
  return runAction(action);
}

// ---------------------------------------------------------------- framework

bool ZRSprite3D::containsTouchLocation(engine::Touch* touch) {
  if (touch == nullptr) return false;
  ZRAABB box = getAABBRelative();
  if (box.empty) return false;
  engine::Size view = engine::Director::getInstance()->getWinSize();
  if (view.width <= 0.0f || view.height <= 0.0f) return false;
  bool ok = false;
  // The director's model-view is the identity: world space is the design space.
  engine::Mat4 inverse = frameProjection().inverted(&ok);
  if (!ok) return false;
  engine::Vec2 location = touch->getLocation();
  engine::Vec2 inView{location.x, view.height - location.y};
  engine::Vec3 nearPoint = unproject(inverse, view, inView, -1.0f);
  engine::Vec3 farPoint = unproject(inverse, view, inView, 1.0f);
  engine::Vec3 direction = (farPoint - nearPoint).normalized();
  // The box oriented with the node is the model-space box seen through the node's transform:
  // the ray is taken into model space instead, which also serves scaled and skewed nodes.
  engine::Mat4 toModel = getNodeToWorldTransform().inverted(&ok);
  if (!ok) return false;  // a node scaled to nothing is hit nowhere
  return box.intersectsRay(toModel.transformPoint(nearPoint), toModel.transformVector(direction));
}

engine::Size ZRSprite3D::getContentScaleSize() {
  return getBoundingBox().size;
}

engine::Rect ZRSprite3D::getContentRectInWorld() {
  engine::Rect box = getBoundingBox();
  if (getParent() == nullptr) return box;  // the parent space is the world
  return engine::transformRect(box, getParent()->getNodeToWorldTransform());
}

engine::Rect ZRSprite3D::getContentRectInNode() {
  return engine::transformRect(getContentRectInWorld(), getWorldToNodeTransform());
}

ZRBase* ZRSprite3D::clone(bool copyTouch, bool copyPlainChildren) {
  engine::RefPtr<ZRSprite3D> copy = modelTextureFileName_.empty()
                                        ? create(modelFileName_)
                                        : create(modelFileName_, modelTextureFileName_);
  if (!copy) return nullptr;
  copyProperties(this, copy.get(), copyTouch);
  copy->setOpacity(getOpacity());
  copy->setColor(getColor());
  cloneSubNodes(this, copy.get(), copyTouch, copyPlainChildren);
  return copy.get();
}

void ZRSprite3D::onEnter() {
  doOnEnter();
  ZRMeshSprite::onEnter();
}

void ZRSprite3D::onExit() {
  doOnExit();
  ZRMeshSprite::onExit();
}

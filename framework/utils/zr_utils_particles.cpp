// ZRUtils particles: a particle system from a property list, placed in its parent (at a
// framework node's content centre when asked).
#include "framework/utils/zr_utils_particles.h"

#include "engine/base/log.h"
#include "engine/render/particle_system_quad.h"
#include "engine/scene/node.h"
#include "framework/zr_base.h"

engine::Node* ZRUtils::playParticle(const std::string& file, engine::Node* parent, int zOrder,
                                    bool autoRemove, bool centre, engine::Vec2 position,
                                    float scale, float rotation) {
  if (parent == nullptr) {
    engine::logWarning("playParticle %s: no parent", file.c_str());
    return nullptr;
  }
  // A file that cannot be read still gives a node (an empty system), logged by the reader.
  engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
  if (particle == nullptr) return nullptr;
  particle->setAutoRemoveOnFinish(autoRemove);
  if (centre) {
    if (ZRBase* base = ZRBase::convertToZRBase(parent)) {
      particle->setPosition(base->getContentRectInNode().center());
    } else {
      const engine::Size& size = parent->getContentSize();
      particle->setPosition(size.width / 2.0f, size.height / 2.0f);
    }
  } else {
    particle->setPosition(position);
  }
  particle->setScale(scale);
  particle->setRotation(rotation);
  parent->addChild(particle, zOrder, file);
  return particle;
}

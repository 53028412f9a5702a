// ParticleSystemQuad: the particle system that draws each particle as a textured,
// coloured, rotated square, all in one submission. Made from a particle-designer
// property list (texture file next to it, or embedded base64+gzip picture data) or
// in code. A missing or corrupt file gives an empty system (logged), never null.
#pragma once

#include <string>
#include <vector>

#include "engine/base/rect.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture2d.h"
#include "engine/render/vertex.h"

namespace engine {

class ParticleSystemQuad : public ParticleSystem {
 public:
  /// An empty system of 150 particles without a picture (plain squares), emitting nothing.
  static ParticleSystemQuad* create();
  /// The system a plist file describes; an unreadable file gives an empty, stopped system.
  static ParticleSystemQuad* create(const std::string& plistFile);
  /// The system a dictionary describes; `folder` (ending in "/") is where its texture is.
  static ParticleSystemQuad* create(const ValueMap& dictionary, const std::string& folder = "");
  /// An empty system that holds up to `count` particles.
  static ParticleSystemQuad* createWithTotalParticles(int count);

  /// The picture each particle shows (whole); null draws plain squares.
  void setTexture(Texture2D* texture);
  /// A rectangle of a picture (texture pixels).
  void setTextureWithRect(Texture2D* texture, const Rect& rect);
  Texture2D* getTexture() const { return texture_.get(); }
  /// Whether the picture the description named could not be loaded (nothing is drawn).
  bool isTextureMissing() const { return textureMissing_; }
  void setBlendFunc(const BlendFunc& blendFunc) override;
  /// The blend function drawing uses (adapted to the texture's premultiplication).
  const BlendFunc& getDrawBlendFunc() const { return drawBlend_; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  ParticleSystemQuad() = default;
  ~ParticleSystemQuad() override;
  bool initWithConfig(const ParticleConfig& config) override;

 private:
  void loadTexture();
  void updateBlendFunc();

  RefPtr<Texture2D> texture_;
  Rect textureRect_;
  bool textureMissing_ = false;
  BlendFunc drawBlend_ = BlendFunc::alphaPremultiplied();
  bool premultiplyColors_ = true;
  std::vector<Quad> quads_;
};

}  // namespace engine

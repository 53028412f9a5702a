// ZRMeshSprite: a node that draws a 3D model (the meshes of a text model file) with one
// texture, depth-tested, lit by a light at the viewer. 3D sprites of the game build on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/blend_func.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"
#include "framework/zr_aabb.h"
#include "framework/zr_mesh.h"

class ZRMeshSprite : public engine::Node {
 public:
  /// The model of a file (autoreleased), null (logged) when it cannot be read.
  static ZRMeshSprite* create(const std::string& modelPath);

  /// Reads the model's meshes from the file; false (logged) when it cannot be read or holds
  /// no triangles.
  virtual bool initWithFile(const std::string& path);
  /// Takes meshes already read; false when there is none.
  bool initWithMeshes(std::vector<ZRMeshData> meshes);

  // ---- meshes ----

  size_t getMeshCount() const { return meshes_.size(); }
  /// Null outside the list.
  ZRMesh* getMeshByIndex(size_t index) const;
  /// The first mesh of that name, or null.
  ZRMesh* getMeshByName(const std::string& name) const;
  /// Every mesh back to the model's own place.
  void resetPoses();
  /// The model-space box of the visible meshes in their poses (empty when none is shown).
  ZRAABB getAABB() const;
  /// The visible meshes' box through the node-to-parent transform, seen from the front
  /// (parent space); a zero rectangle at the position when no mesh is shown.
  engine::Rect getBoundingBox() const override;

  // ---- look ----

  /// The texture every mesh samples; null draws white.
  void setTexture(engine::Texture2D* texture);
  /// Loads it through the texture cache; false (logged) when it cannot be loaded.
  bool setTexture(const std::string& file);
  engine::Texture2D* getTexture() const { return texture_.get(); }
  void setBlendFunc(const engine::BlendFunc& blendFunc) { blendFunc_ = blendFunc; }
  const engine::BlendFunc& getBlendFunc() const { return blendFunc_; }

  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

 protected:
  ZRMeshSprite() = default;
  ~ZRMeshSprite() override;

  /// Draws the meshes now (inside the renderer's queue).
  void drawMeshes(engine::Renderer& renderer, const engine::Mat4& transform) const;

  std::vector<std::unique_ptr<ZRMesh>> meshes_;
  engine::RefPtr<engine::Texture2D> texture_;
  engine::BlendFunc blendFunc_ = engine::BlendFunc::alphaPremultiplied();
};

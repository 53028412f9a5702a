// ZRMesh: one mesh of a 3D sprite's model: its triangles, whether it is shown, and the pose an
// animation clip gives it (relative to the model).
#pragma once

#include <string>

#include "engine/base/mat4.h"
#include "framework/zr_aabb.h"
#include "framework/zr_mesh_reader.h"

class ZRMesh {
 public:
  explicit ZRMesh(ZRMeshData data);

  const std::string& getName() const { return data_.name; }
  const ZRMeshData& getData() const { return data_; }
  size_t getVertexCount() const { return data_.vertices.size(); }
  size_t getTriangleCount() const { return data_.indices.size() / 3; }

  /// A hidden mesh is neither drawn nor counted in the sprite's box.
  void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }

  /// The pose from an animation clip (translation, rotation in degrees, scale).
  void setPose(const ZRMeshKey& pose);
  const ZRMeshKey& getPose() const { return pose_; }
  /// Back to the model's own place.
  void resetPose() { setPose(ZRMeshKey{}); }
  /// Mesh space to model space: scale, rotations about x, y, z, then translation.
  const engine::Mat4& getPoseTransform() const { return poseTransform_; }

  /// The box of the vertices in the mesh's own space.
  const ZRAABB& getLocalBox() const { return localBox_; }
  /// The box in model space (the pose applied).
  ZRAABB calculateAABB() const { return localBox_.transformed(poseTransform_); }

 private:
  ZRMeshData data_;
  bool visible_ = true;
  ZRMeshKey pose_;
  engine::Mat4 poseTransform_;
  ZRAABB localBox_;
};

// ZRMesh: the pose transform and the mesh's box.
#include "framework/zr_mesh.h"

#include <numbers>
#include <utility>

namespace {
// Keeps a mesh's vertex box fixed from construction and rebuilds only the pose matrix, so the
// model-space box comes from transforming one box rather than walking the vertices again.
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
}

ZRMesh::ZRMesh(ZRMeshData data) : data_(std::move(data)) {
  for (const ZRMeshVertex& v : data_.vertices)
    localBox_.merge(v.position);
}

// Key and matrix change together, so getPose and getPoseTransform always agree.
void ZRMesh::setPose(const ZRMeshKey& pose) {
  pose_ = pose;
  poseTransform_ =
      engine::Mat4::translation(pose.translation.x, pose.translation.y, pose.translation.z) *
      engine::Mat4::rotationZ(pose.rotation.z * kRadiansPerDegree) *
      engine::Mat4::rotationY(pose.rotation.y * kRadiansPerDegree) *
      engine::Mat4::rotationX(pose.rotation.x * kRadiansPerDegree) *
      engine::Mat4::scaling(pose.scale.x, pose.scale.y, pose.scale.z);
}

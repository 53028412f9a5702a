// ZRMeshClip: one animation clip of a 3D sprite, read from a text file (see ZRMeshReader), and
// the pose it gives each mesh at a time.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "framework/zr_mesh_reader.h"

class ZRMeshClip : public engine::Ref {
 public:
  /// The clip named `clipName` of the file (the first clip for an empty name); autoreleased,
  /// null (logged) when the file cannot be read or has no such clip.
  static ZRMeshClip* create(const std::string& file, const std::string& clipName);
  /// A clip from data already read.
  static ZRMeshClip* create(ZRMeshClipData data);

  const std::string& getName() const { return data_.name; }
  /// Seconds.
  float getDuration() const { return data_.duration; }
  /// Whether the clip moves the mesh.
  bool hasTrack(const std::string& mesh) const;
  /// The mesh's pose at `time` seconds, between the keys around it (the first or the last key
  /// outside them); false when the clip does not move the mesh.
  bool sample(const std::string& mesh, float time, ZRMeshKey* pose) const;

 protected:
  ZRMeshClip() = default;

 private:
  ZRMeshClipData data_;
};

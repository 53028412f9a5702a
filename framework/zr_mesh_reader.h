// ZRMeshReader: reads the text model files of 3D sprites. Models are Wavefront OBJ (vertices,
// texture coordinates, normals, polygon faces, one mesh per "o" or "g" group); animation clips
// are lines of their own that OBJ readers skip, so they may sit in the model file itself or in
// a file of their own:
//   clip <name> <duration seconds>
//   key <mesh name> <time seconds> <tx> <ty> <tz> <rx> <ry> <rz> <sx> <sy> <sz>
// (a key belongs to the clip above it; rotations in degrees about x, y then z). No GL, safe
// from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vec2.h"

/// A vertex as meshes draw it: model space, unit normal, texture coordinates (0, 0 top-left).
struct ZRMeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
  engine::Vec2 texCoord;
};

/// One mesh of a model: triangles over its own vertices.
struct ZRMeshData {
  std::string name;
  std::vector<ZRMeshVertex> vertices;
  /// Three per triangle.
  std::vector<uint16_t> indices;
};

/// A pose of one mesh at one time of a clip, relative to the model.
struct ZRMeshKey {
  /// Seconds from the clip's start.
  float time = 0.0f;
  engine::Vec3 translation;
  /// Degrees about x, y and z, applied in that order.
  engine::Vec3 rotation;
  engine::Vec3 scale{1.0f, 1.0f, 1.0f};
};

/// A named animation: for each mesh it moves, its keys in time order.
struct ZRMeshClipData {
  std::string name;
  /// Seconds.
  float duration = 0.0f;
  std::map<std::string, std::vector<ZRMeshKey>> tracks;
};

class ZRMeshReader {
 public:
  /// Most vertices one mesh may have (its indices are 16 bits).
  static constexpr size_t kMaxVerticesPerMesh = 65535;
  /// Most triangles one model may have.
  static constexpr size_t kMaxTriangles = 1u << 20;

  /// The meshes of an OBJ text; `name` names it in log lines. False (logged with the line)
  /// when a statement is malformed, an index is out of range or a mesh is too large; meshes
  /// without triangles are dropped.
  static bool readModel(std::string_view text, const std::string& name,
                        std::vector<ZRMeshData>* meshes);
  /// The clips of a text (other lines are skipped). False (logged with the line) when a clip
  /// or key line is malformed.
  static bool readClips(std::string_view text, const std::string& name,
                        std::vector<ZRMeshClipData>* clips);
};

// The text model files of 3D sprites: OBJ meshes and animation clips on arbitrary text. Every
// mesh that is read must index only its own vertices, and every clip keep its keys in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/zr_mesh_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<ZRMeshData> meshes;
  if (ZRMeshReader::readModel(text, "fuzz", &meshes)) {
    for (const ZRMeshData& mesh : meshes) {
      if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) __builtin_trap();
      if (mesh.vertices.size() > ZRMeshReader::kMaxVerticesPerMesh) __builtin_trap();
      for (uint16_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) __builtin_trap();
      }
    }
  }
  std::vector<ZRMeshClipData> clips;
  if (ZRMeshReader::readClips(text, "fuzz", &clips)) {
    for (const ZRMeshClipData& clip : clips) {
      if (!(clip.duration >= 0.0f)) __builtin_trap();
      for (const auto& [mesh, keys] : clip.tracks) {
        for (size_t i = 1; i < keys.size(); ++i) {
          if (keys[i].time < keys[i - 1].time) __builtin_trap();
        }
      }
    }
  }
  return 0;
}

// Shared by the skeleton tests: the fixture folder and the small rig read from it.
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/bone.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_json.h"

namespace engine::skeleton::testing {

/// A file of tests/data/skeleton/.
inline std::string dataPath(const std::string& name) {
  return std::string(WHELPWISE_TEST_DATA_DIR) + "/skeleton/" + name;
}

/// The rig of tests/data/skeleton/rig.json with its atlas (regions only, no textures).
inline std::shared_ptr<SkeletonData> loadRig() {
  std::shared_ptr<Atlas> atlas = Atlas::readFile(dataPath("rig.atlas"));
  if (!atlas) return nullptr;
  SkeletonJson json(atlas);
  return json.readSkeletonDataFile(dataPath("rig.json"));
}

/// Skeleton data read from JSON text without an atlas (regions and meshes have no pictures);
/// null when it cannot be read.
inline std::shared_ptr<SkeletonData> readJson(const std::string& json,
                                              const std::string& name = "test.json") {
  SkeletonJson reader(nullptr);
  return reader.readSkeletonData(json, name);
}

/// The end of a bone (its length along its x axis) in skeleton space.
inline Vec2 tipOf(const Bone& bone) {
  return bone.localToWorld({bone.getData().length, 0.0f});
}

}  // namespace engine::skeleton::testing

// ZRMeshClip: loading a clip and interpolating its keys.
#include "framework/zr_mesh_clip.h"

#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

// Holds one clip's data and works out a mesh's pose at a given time. The file route parses the
// text and hands the first matching clip to the data route; sample then finds the mesh's track by
// name and relies on its keys being in time order, as readClips leaves them.
ZRMeshClip* ZRMeshClip::create(const std::string& file, const std::string& clipName) {
  std::string text;
  if (!engine::FileUtils::shared().readFile(file, &text)) return nullptr;  // logged
  std::vector<ZRMeshClipData> clips;
  if (!ZRMeshReader::readClips(text, file, &clips)) return nullptr;  // logged
  for (ZRMeshClipData& clip : clips) {
    if (clipName.empty() || clip.name == clipName) return create(std::move(clip));
  }
  engine::logWarning("animation %s: %s %s", file.c_str(), "no clip named",
                     clipName.empty() ? "(any)" : clipName.c_str());
  return nullptr;
}

ZRMeshClip* ZRMeshClip::create(ZRMeshClipData data) {
  auto* clip = new ZRMeshClip();
  clip->data_ = std::move(data);
  return engine::autoreleaseIfInitialised(clip, true);
}

bool ZRMeshClip::hasTrack(const std::string& mesh) const {
  auto it = data_.tracks.find(mesh);
  return it != data_.tracks.end() && !it->second.empty();
}

bool ZRMeshClip::sample(const std::string& mesh, float time, ZRMeshKey* pose) const {
  auto it = data_.tracks.find(mesh);
  if (it == data_.tracks.end() || it->second.empty() || pose == nullptr) return false;
  const std::vector<ZRMeshKey>& keys = it->second;
  if (time <= keys.front().time) {
    *pose = keys.front();
  } else if (time >= keys.back().time) {
    *pose = keys.back();
  } else {
    size_t next = 1;
    while (next < keys.size() && keys[next].time < time)
      ++next;
    const ZRMeshKey& a = keys[next - 1];
    const ZRMeshKey& b = keys[next];
    float span = b.time - a.time;
    // Keys at 1 and 3 seconds with time 1.5 give t = 0.25, a quarter of the way from a to b.
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    auto lerp = [t](engine::Vec3 p, engine::Vec3 q) { return p + (q - p) * t; };
    pose->translation = lerp(a.translation, b.translation);
    // Angles blend per axis as plain numbers, so keys of 0 and 720 degrees make two full turns.
    pose->rotation = lerp(a.rotation, b.rotation);
    pose->scale = lerp(a.scale, b.scale);
  }
  pose->time = time;
  return true;
}

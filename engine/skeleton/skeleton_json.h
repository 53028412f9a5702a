// SkeletonJson: reads the skeleton JSON that artists export (bones, slots, skins with region,
// mesh, linked mesh, clipping, path and undrawn attachments, IK, transform and path
// constraints, events, animations with bone, slot, constraint, deform, event and draw-order
// timelines) into SkeletonData. Reading touches no GL and no engine node, so it may run on a
// worker thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine::skeleton {

class Atlas;
class SkeletonData;

class SkeletonJson {
 public:
  /// Attachments take their regions from `atlas`; with none they have no region (and are
  /// drawn untextured only by code that handles that).
  explicit SkeletonJson(std::shared_ptr<Atlas> atlas);

  /// Multiplies every length read (positions, sizes, vertices, translations); 1 by default.
  void setScale(float scale) { scale_ = scale; }
  float getScale() const { return scale_; }

  /// Reads skeleton JSON text; `name` names the source in log lines. A malformed or
  /// truncated text gives null and one log line naming the source and the fault; references
  /// to missing bones, slots, attachments, regions, constraints or events, and constraints,
  /// paths, clipping outlines and deform keys that cannot work, are skipped with a log line
  /// each.
  /// Safe off the game thread.
  std::shared_ptr<SkeletonData> readSkeletonData(std::string_view json, const std::string& name);
  /// Reads the file through the file utilities, then as above. Safe off the game thread.
  std::shared_ptr<SkeletonData> readSkeletonDataFile(const std::string& file);

  /// Why the last read gave null; empty after a success.
  const std::string& getError() const { return error_; }

 private:
  std::shared_ptr<Atlas> atlas_;
  float scale_ = 1.0f;
  std::string error_;
};

}  // namespace engine::skeleton

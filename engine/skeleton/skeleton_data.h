// SkeletonData: everything read from one skeleton file (bones, slots, skins, constraints,
// events, animations) and the order bones and constraints are updated in, shared by every skeleton
// made from it. It does not change once read and may be built off the game thread; it keeps the
// atlas its attachments point into alive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/bone_data.h"
#include "engine/skeleton/event_data.h"
#include "engine/skeleton/ik_constraint_data.h"
#include "engine/skeleton/path_constraint_data.h"
#include "engine/skeleton/skin.h"
#include "engine/skeleton/slot_data.h"
#include "engine/skeleton/transform_constraint_data.h"

namespace engine::skeleton {

class Atlas;

/// One step of posing a skeleton's world: a bone's world transform, or a constraint.
struct UpdateStep {
  enum class Kind : uint8_t { Bone, IkConstraint, TransformConstraint, PathConstraint };
  Kind kind = Kind::Bone;
  /// Index among the bones or among the constraints of the kind.
  int index = 0;
};

class SkeletonData {
 public:
  SkeletonData();
  ~SkeletonData();
  SkeletonData(const SkeletonData&) = delete;
  SkeletonData& operator=(const SkeletonData&) = delete;

  // header
  /// The source the data was read from (file name), for log lines.
  const std::string& getName() const { return name_; }
  const std::string& getHash() const { return hash_; }
  /// Version of the editor that wrote the file.
  const std::string& getVersion() const { return version_; }
  /// Size and lower-left corner of the setup pose's bounds in the editor, skeleton units.
  float getX() const { return x_; }
  float getY() const { return y_; }
  float getWidth() const { return width_; }
  float getHeight() const { return height_; }
  /// Folder of the pictures in the editor (informational).
  const std::string& getImagesPath() const { return imagesPath_; }

  // contents; parents come before children in the bone list
  const std::vector<BoneData>& getBones() const { return bones_; }
  const std::vector<SlotData>& getSlots() const { return slots_; }
  const std::vector<std::unique_ptr<Skin>>& getSkins() const { return skins_; }
  /// The skin named "default", or null.
  const Skin* getDefaultSkin() const { return defaultSkin_; }
  const std::vector<std::unique_ptr<EventData>>& getEvents() const { return events_; }
  const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return animations_; }
  const std::vector<IkConstraintData>& getIkConstraints() const { return ikConstraints_; }
  const std::vector<TransformConstraintData>& getTransformConstraints() const {
    return transformConstraints_;
  }
  const std::vector<PathConstraintData>& getPathConstraints() const { return pathConstraints_; }
  /// Bones and constraints in the order a skeleton poses them: each constraint after what it
  /// reads, in the constraints' own order, and the bones below the ones it moves after it.
  const std::vector<UpdateStep>& getUpdateOrder() const { return updateOrder_; }
  /// The atlas the attachments' regions belong to (may be null).
  const std::shared_ptr<Atlas>& getAtlas() const { return atlas_; }

  // look-ups by name; null or -1 when there is none
  const BoneData* findBone(std::string_view name) const;
  int findBoneIndex(std::string_view name) const;
  const SlotData* findSlot(std::string_view name) const;
  int findSlotIndex(std::string_view name) const;
  const Skin* findSkin(std::string_view name) const;
  const EventData* findEvent(std::string_view name) const;
  const Animation* findAnimation(std::string_view name) const;
  int findIkConstraintIndex(std::string_view name) const;
  int findTransformConstraintIndex(std::string_view name) const;
  int findPathConstraintIndex(std::string_view name) const;

 private:
  friend class SkeletonJsonReader;

  std::string name_;
  std::string hash_;
  std::string version_;
  std::string imagesPath_;
  float x_ = 0.0f;
  float y_ = 0.0f;
  float width_ = 0.0f;
  float height_ = 0.0f;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<std::unique_ptr<Skin>> skins_;
  const Skin* defaultSkin_ = nullptr;
  std::vector<std::unique_ptr<EventData>> events_;
  std::vector<std::unique_ptr<Animation>> animations_;
  std::vector<IkConstraintData> ikConstraints_;
  std::vector<TransformConstraintData> transformConstraints_;
  std::vector<PathConstraintData> pathConstraints_;
  std::vector<UpdateStep> updateOrder_;
  std::shared_ptr<Atlas> atlas_;
};

}  // namespace engine::skeleton

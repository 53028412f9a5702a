// Skeleton: one posable instance of skeleton data: its bones, slots, constraints, draw order
// and skin, its own position, scale and colour. Game thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/skeleton/bone.h"
#include "engine/skeleton/ik_constraint.h"
#include "engine/skeleton/path_constraint.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/slot.h"
#include "engine/skeleton/transform_constraint.h"

namespace engine::skeleton {

class Skeleton {
 public:
  /// A skeleton in the setup pose with the default skin's attachments and current world
  /// transforms. `data` must not be null.
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& getData() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& getSharedData() const { return data_; }

  // bones and slots
  std::vector<Bone>& getBones() { return bones_; }
  const std::vector<Bone>& getBones() const { return bones_; }
  std::vector<Slot>& getSlots() { return slots_; }
  const std::vector<Slot>& getSlots() const { return slots_; }
  /// Slots in the order they are drawn (first is at the back).
  std::vector<Slot*>& getDrawOrder() { return drawOrder_; }
  const std::vector<Slot*>& getDrawOrder() const { return drawOrder_; }
  /// The bone / slot at an index, or null when out of range.
  Bone* getBone(int index);
  Slot* getSlot(int index);
  /// The bones at the indices (null for one out of range).
  std::vector<Bone*> getBonesAt(const std::vector<int>& indices);
  /// The first bone, or null for a skeleton without bones.
  Bone* getRootBone() { return bones_.empty() ? nullptr : &bones_.front(); }
  /// By name; null when there is none.
  Bone* findBone(std::string_view name);
  Slot* findSlot(std::string_view name);

  // constraints (in the data's order); by index or name, null when there is none
  std::vector<IkConstraint>& getIkConstraints() { return ikConstraints_; }
  std::vector<TransformConstraint>& getTransformConstraints() { return transformConstraints_; }
  std::vector<PathConstraint>& getPathConstraints() { return pathConstraints_; }
  IkConstraint* getIkConstraint(int index);
  TransformConstraint* getTransformConstraint(int index);
  PathConstraint* getPathConstraint(int index);
  IkConstraint* findIkConstraint(std::string_view name);
  TransformConstraint* findTransformConstraint(std::string_view name);
  PathConstraint* findPathConstraint(std::string_view name);

  // skins and attachments
  /// The current skin, or null (then only the default skin is looked in).
  const Skin* getSkin() const { return skin_; }
  /// Switches to the named skin: slots showing an attachment of the old skin show the new
  /// skin's attachment of the same name; without an old skin, slots take the new skin's
  /// attachment named in their setup pose. An empty name removes the skin. False, with a log
  /// line, for an unknown name (nothing changes).
  bool setSkin(std::string_view name);
  void setSkin(const Skin* skin);
  /// The attachment under (slot, name) in the current skin, else in the default skin; null.
  const Attachment* getAttachment(int slotIndex, std::string_view name) const;
  const Attachment* getAttachment(std::string_view slotName, std::string_view name) const;
  /// Shows the named attachment in the named slot (an empty name hides the slot). False, with
  /// a log line, when the slot or the attachment does not exist.
  bool setAttachment(std::string_view slotName, std::string_view attachmentName);

  // pose
  /// Bones, constraints and slots (and the draw order) back to the setup pose.
  void setToSetupPose();
  /// Bones and constraints.
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  /// Recomputes every bone's world transform, parents first, and applies the constraints in
  /// the data's update order.
  void updateWorldTransform();

  // the skeleton's own placement in its node's space
  float getX() const { return x_; }
  float getY() const { return y_; }
  void setPosition(float x, float y) {
    x_ = x;
    y_ = y;
  }
  /// Scale of the whole skeleton; a negative value mirrors it.
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setScaleX(float scale) { scaleX_ = scale; }
  void setScaleY(float scale) { scaleY_ = scale; }
  /// Mirrors left-right / upside-down (the sign of the scale).
  bool getFlipX() const { return scaleX_ < 0.0f; }
  bool getFlipY() const { return scaleY_ < 0.0f; }
  void setFlipX(bool flip);
  void setFlipY(bool flip);

  /// Tint of the whole skeleton, 0-1 per channel.
  const Color4F& getColor() const { return color_; }
  void setColor(const Color4F& color) { color_ = color; }

  /// Seconds the skeleton has been updated for.
  float getTime() const { return time_; }
  void update(float dt) { time_ += dt; }

  /// Axis-aligned bounds of the drawn attachments (regions and meshes) in the skeleton's
  /// space, from the current world transforms; a zero rectangle when nothing is shown.
  Rect getBounds() const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<Slot*> drawOrder_;
  std::vector<IkConstraint> ikConstraints_;
  std::vector<TransformConstraint> transformConstraints_;
  std::vector<PathConstraint> pathConstraints_;
  const Skin* skin_ = nullptr;
  float x_ = 0.0f;
  float y_ = 0.0f;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  Color4F color_;
  float time_ = 0.0f;
  mutable std::vector<float> scratch_;  // world vertices while measuring bounds
};

}  // namespace engine::skeleton

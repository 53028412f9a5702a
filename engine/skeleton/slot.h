// Slot: the animated state of one slot (colour and current attachment) on its bone.
#pragma once

#include "engine/base/color.h"
#include "engine/skeleton/slot_data.h"

namespace engine::skeleton {

class Attachment;
class Bone;
class Skeleton;

class Slot {
 public:
  Slot(const SlotData& data, Bone& bone);

  const SlotData& getData() const { return *data_; }
  Bone& getBone() const { return *bone_; }
  Skeleton& getSkeleton() const;

  /// Colour, 0-1 per channel; multiplies the attachment's tint.
  const Color4F& getColor() const { return color_; }
  Color4F& getColor() { return color_; }
  void setColor(const Color4F& color) { color_ = color; }

  /// The attachment shown or carried, or null for none (owned by a skin or by game code).
  const Attachment* getAttachment() const { return attachment_; }
  void setAttachment(const Attachment* attachment) { attachment_ = attachment; }

  /// Colour and attachment of the setup pose (the attachment through the skeleton's skins).
  void setToSetupPose();

 private:
  const SlotData* data_;
  Bone* bone_;
  Color4F color_;
  const Attachment* attachment_ = nullptr;
};

}  // namespace engine::skeleton

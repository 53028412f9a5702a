// Slot: the animated state of one slot (colours, current attachment and its deformed
// vertices) on its bone.
#pragma once

#include <vector>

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
  /// Two-colour tint's dark colour, 0-1 per channel (alpha unused); drawn only when the slot
  /// data has one.
  bool hasDarkColor() const { return data_->hasDarkColor; }
  const Color4F& getDarkColor() const { return darkColor_; }
  void setDarkColor(const Color4F& color) { darkColor_ = color; }

  /// The attachment shown or carried, or null for none (owned by a skin or by game code).
  const Attachment* getAttachment() const { return attachment_; }
  /// Shows another attachment; its deform goes unless both are deformed by the same keys.
  void setAttachment(const Attachment* attachment);

  /// The shown attachment's vertices as deform keys left them (its bones' space; for a
  /// weighted attachment, offsets of each bone's weight); empty for the setup vertices.
  std::vector<float>& getDeform() { return deform_; }
  const std::vector<float>& getDeform() const { return deform_; }

  /// Colours, attachment and deform of the setup pose (the attachment through the skeleton's
  /// skins).
  void setToSetupPose();

 private:
  const SlotData* data_;
  Bone* bone_;
  Color4F color_;
  Color4F darkColor_;
  const Attachment* attachment_ = nullptr;
  std::vector<float> deform_;
};

}  // namespace engine::skeleton

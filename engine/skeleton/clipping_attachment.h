// ClippingAttachment: an outline that clips what the slots after it draw, up to and with an
// end slot; it is not drawn itself.
#pragma once

#include <string>
#include <utility>

#include "engine/skeleton/vertex_attachment.h"

namespace engine::skeleton {

class ClippingAttachment : public VertexAttachment {
 public:
  explicit ClippingAttachment(std::string name)
      : VertexAttachment(std::move(name), AttachmentType::Clipping) {}

  /// Index of the last slot clipped; -1 for all that follow.
  int getEndSlot() const { return endSlot_; }
  void setEndSlot(int slot) { endSlot_ = slot; }

 private:
  int endSlot_ = -1;
};

}  // namespace engine::skeleton

// BoundingBoxAttachment: a polygon that follows bones, for hit tests; it is not drawn.
#pragma once

#include <string>
#include <utility>

#include "engine/skeleton/vertex_attachment.h"

namespace engine::skeleton {

class BoundingBoxAttachment : public VertexAttachment {
 public:
  explicit BoundingBoxAttachment(std::string name)
      : VertexAttachment(std::move(name), AttachmentType::BoundingBox) {}
};

}  // namespace engine::skeleton

// The attachment base and the names of the kinds.
#include "engine/skeleton/attachment.h"

#include <utility>

namespace engine::skeleton {

// Turns a kind into its fixed text, and gives the attachment base its constructor and destructor.
const char* attachmentTypeName(AttachmentType type) {
  switch (type) {
    case AttachmentType::Region:
      return "region";
    case AttachmentType::Mesh:
      return "mesh";
    case AttachmentType::BoundingBox:
      return "boundingbox";
    case AttachmentType::Path:
      return "path";
    case AttachmentType::Point:
      return "point";
    case AttachmentType::Clipping:
      return "clipping";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer.
  return "unknown";
}

Attachment::Attachment(std::string name, AttachmentType type)
    : name_(std::move(name)), type_(type) {}

// Being virtual, it lets a derived attachment be deleted through a base pointer.
Attachment::~Attachment() = default;

}  // namespace engine::skeleton

// Attachment: what a slot shows or carries (a picture, a mesh, or a shape that is not drawn).
// Attachments belong to skins and do not change once read; game code may make its own.
#pragma once

#include <string>

namespace engine::skeleton {

enum class AttachmentType { Region, Mesh, BoundingBox, Path, Point, Clipping };

/// The kind's name as the skeleton file writes it ("region", "mesh", "boundingbox" ...).
const char* attachmentTypeName(AttachmentType type);

class Attachment {
 public:
  virtual ~Attachment();
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  /// The attachment's own name (the key it has in a skin may differ).
  const std::string& getName() const { return name_; }
  AttachmentType getType() const { return type_; }
  /// Whether the kind is drawn (regions and meshes).
  bool isDrawable() const {
    return type_ == AttachmentType::Region || type_ == AttachmentType::Mesh;
  }

 protected:
  Attachment(std::string name, AttachmentType type);

 private:
  std::string name_;
  AttachmentType type_;
};

}  // namespace engine::skeleton

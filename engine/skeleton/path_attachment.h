// PathAttachment: a bezier path that follows bones (for path constraints); it is not drawn.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/vertex_attachment.h"

namespace engine::skeleton {

class PathAttachment : public VertexAttachment {
 public:
  explicit PathAttachment(std::string name)
      : VertexAttachment(std::move(name), AttachmentType::Path) {}

  /// Whether the path returns to its first point.
  bool isClosed() const { return closed_; }
  void setClosed(bool closed) { closed_ = closed; }
  bool isConstantSpeed() const { return constantSpeed_; }
  void setConstantSpeed(bool constant) { constantSpeed_ = constant; }
  /// Length of the path up to the end of each curve, skeleton units.
  const std::vector<float>& getLengths() const { return lengths_; }
  void setLengths(std::vector<float> lengths) { lengths_ = std::move(lengths); }

 private:
  bool closed_ = false;
  bool constantSpeed_ = true;
  std::vector<float> lengths_;
};

}  // namespace engine::skeleton

// Skin: a named set of attachments, each under a slot and a name. A skeleton looks an
// attachment up in its current skin first, then in the default skin.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/attachment.h"

namespace engine::skeleton {

class Skin {
 public:
  /// One attachment of a slot, under the name animations and slots use for it.
  struct Entry {
    std::string name;
    std::unique_ptr<Attachment> attachment;
  };

  explicit Skin(std::string name);
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;

  const std::string& getName() const { return name_; }

  /// Adds the attachment under (slot, name), replacing one already there. A negative slot is
  /// ignored.
  void setAttachment(int slotIndex, const std::string& name,
                     std::unique_ptr<Attachment> attachment);
  /// The attachment under (slot, name), or null.
  Attachment* getAttachment(int slotIndex, std::string_view name) const;
  /// The attachments of a slot in the order they were added (empty for an unknown slot).
  const std::vector<Entry>& getAttachments(int slotIndex) const;
  /// One more than the highest slot index with attachments.
  int getSlotCount() const { return static_cast<int>(slots_.size()); }

 private:
  std::string name_;
  std::vector<std::vector<Entry>> slots_;
};

}  // namespace engine::skeleton

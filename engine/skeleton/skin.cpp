// Attachments by slot and name.
#include "engine/skeleton/skin.h"

#include <utility>

namespace engine::skeleton {

// Keeps one list of entries per slot index, so a look-up goes straight to the slot and then
// compares names one by one. The outer table grows when an attachment is set, and an index beyond
// it reads as having nothing. The skin owns its attachments and hands out borrowed pointers.
Skin::Skin(std::string name) : name_(std::move(name)) {}

void Skin::setAttachment(int slotIndex, const std::string& name,
                         std::unique_ptr<Attachment> attachment) {
  if (slotIndex < 0 || !attachment) return;
  size_t slot = static_cast<size_t>(slotIndex);
  // Setting slot 5 in an empty skin makes six lists, five of them empty.
  if (slot >= slots_.size()) slots_.resize(slot + 1);
  for (Entry& entry : slots_[slot]) {
    if (entry.name == name) {
      // This destroys the old attachment, so pointers obtained for it earlier must be dropped.
      entry.attachment = std::move(attachment);
      return;
    }
  }
  slots_[slot].push_back({name, std::move(attachment)});
}

Attachment* Skin::getAttachment(int slotIndex, std::string_view name) const {
  if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= slots_.size()) return nullptr;
  for (const Entry& entry : slots_[static_cast<size_t>(slotIndex)])
    if (entry.name == name) return entry.attachment.get();
  return nullptr;
}

const std::vector<Skin::Entry>& Skin::getAttachments(int slotIndex) const {
  // A static list gives the returned reference something that outlives the call.
  static const std::vector<Entry> kNone;
  if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= slots_.size()) return kNone;
  return slots_[static_cast<size_t>(slotIndex)];
}

}  // namespace engine::skeleton

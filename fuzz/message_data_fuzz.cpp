// The nurse's message file on arbitrary text: every message read carries the key and the text
// of an element, and looking a key up gives back a text that was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/message_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<MyMessage> messages;
  bool ok = MessageData::parse(text, "fuzz", &messages);
  if (!ok && !messages.empty()) __builtin_trap();
  for (const MyMessage& message : messages) {
    std::string found = MessageData::textByKey(messages, message.key);
    // The first message of a key wins; it is one of those read.
    bool known = false;
    for (const MyMessage& other : messages)
      known = known || other.text == found;
    if (!known) __builtin_trap();
  }
  return 0;
}

// The reader of the nurse's message file.
#include "game/message_data.h"

#include <pugixml.hpp>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

// Turns an XML text into key and text pairs and looks texts up among them. The loader reads a
// file's bytes and hands them to the parser, which appends to the caller's list without clearing
// it, so loading twice into one list stores the messages twice. The lookup scans from the front,
// so the earlier of two equal keys wins.
bool MessageData::parse(std::string_view xml, const std::string& name,
                        std::vector<MyMessage>* out) {
  if (out == nullptr) return false;
  pugi::xml_document document;
  pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size());
  if (!result) {
    engine::logWarning("%s: %s: %s at %d", name.c_str(), "not XML", result.description(),
                       static_cast<int>(result.offset));
    return false;
  }
  pugi::xml_node root = document.child("XML");
  if (!root) {
    engine::logWarning("%s: %s", name.c_str(), "no root element \"XML\"");
    return false;
  }
  int index = 0;
  bool loggedShort = false;
  for (pugi::xml_node element : root.children()) {
    if (element.type() != pugi::node_element) continue;
    // Counted before the attribute check, so skipped elements keep their place: if the third
    // element lacks its text, the log says 3.
    ++index;
    pugi::xml_attribute key = element.first_attribute();
    // Attributes are taken by position, not by name; swapping their order in the file swaps key
    // and text.
    pugi::xml_attribute text = key ? key.next_attribute() : pugi::xml_attribute();
    if (!key || !text) {
      // A message needs its key and its text; one without is skipped.
      if (!loggedShort)
        engine::logWarning("%s: %s %d", name.c_str(), "message without key and text, element",
                           index);
      loggedShort = true;
      continue;
    }
    out->push_back({key.value(), text.value()});
  }
  return true;
}

bool MessageData::load(const std::string& file, std::vector<MyMessage>* out) {
  std::string bytes;
  if (!engine::FileUtils::shared().readFile(file, &bytes)) {
    engine::logWarning("%s: %s", file.c_str(), "cannot be read");
    return false;
  }
  return parse(bytes, file, out);
}

std::string MessageData::textByKey(const std::vector<MyMessage>& messages, const std::string& key) {
  for (const MyMessage& message : messages)
    if (message.key == key) return message.text;
  return "";
}

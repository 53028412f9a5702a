// The nurse's message file: a root element "XML" whose child elements each carry a key (the
// value of their first attribute) and a text (the value of their second).
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// One message of the file.
struct MyMessage {
  std::string key;
  std::string text;
};

class MessageData {
 public:
  MessageData() = delete;

  /// The file the introductions are read from.
  static constexpr const char* kFile = "ConfigData/messageData.xml";

  /// Appends the messages of an XML text to `out`: one per child element of the root "XML"
  /// with at least two attributes (others are skipped, each logged once). `name` names the
  /// source in log lines. False (logged, nothing appended) when the text is not XML or has no
  /// root "XML".
  static bool parse(std::string_view xml, const std::string& name, std::vector<MyMessage>* out);
  /// Reads and parses a file found through the asset search paths.
  static bool load(const std::string& file, std::vector<MyMessage>* out);
  /// The text of the first message with `key`, or "" when there is none.
  static std::string textByKey(const std::vector<MyMessage>& messages, const std::string& key);
};

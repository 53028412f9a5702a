// Property lists through pugixml.
#include "engine/render/plist_reader.h"

#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {
// Turns property list XML into Value trees. readFile loads the text and hands it to readString,
// which parses it with pugixml, steps inside the plist element and lets a Converter walk the tree
// recursively. The first problem stops the walk: convert returns false, leaves its reason in
// `error`, and readString logs that with the list's name. The getValue functions add a check of
// the top-level type and give an empty container on any failure, so their callers cannot tell a
// failed read from an empty list.
struct Converter {
  const std::string& name;
  std::string error;

  bool convert(const pugi::xml_node& node, Value* out, int depth) {
    // Bounds the recursion, so a deeply nested list fails with a message instead of exhausting the
    // stack. The root counts as depth 0.
    if (depth > PlistReader::kMaxDepth) {
      error = "nested deeper than " + std::to_string(PlistReader::kMaxDepth) + " levels";
      return false;
    }
    const char* tag = node.name();
    if (std::strcmp(tag, "dict") == 0) {
      ValueMap map;
      for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Comments and stray text between elements are skipped, here and in the search for the
        // value below.
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") != 0) {
          error = std::string("a <") + child.name() + "> in a dict has no key";
          return false;
        }
        std::string key = child.child_value();
        pugi::xml_node valueNode = child.next_sibling();
        while (valueNode && valueNode.type() != pugi::node_element)
          valueNode = valueNode.next_sibling();
        // Two keys in a row mean the first has no value; taking the second as its value would
        // shift every later pair.
        if (!valueNode || std::strcmp(valueNode.name(), "key") == 0) {
          error = "the key \"" + key + "\" has no value";
          return false;
        }
        Value value;
        if (!convert(valueNode, &value, depth + 1)) return false;
        // A repeated key overwrites the earlier entry, so the last one wins.
        map[key] = std::move(value);
        // Moves on to the value, so that the loop's own step lands after the pair: from key "a"
        // past its integer to the next key.
        child = valueNode;
      }
      *out = Value(std::move(map));
      return true;
    }
    if (std::strcmp(tag, "array") == 0) {
      ValueVector vector;
      for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        Value value;
        if (!convert(child, &value, depth + 1)) return false;
        vector.push_back(std::move(value));
      }
      *out = Value(std::move(vector));
      return true;
    }
    // Dates stay as their text. An empty element gives an empty string.
    if (std::strcmp(tag, "string") == 0 || std::strcmp(tag, "date") == 0) {
      *out = Value(std::string(node.child_value()));
      return true;
    }
    // The base64 text is not decoded here; only the line breaks and indentation around and inside
    // it are dropped.
    if (std::strcmp(tag, "data") == 0) {
      std::string text;
      for (const char* c = node.child_value(); *c != '\0'; ++c)
        if (*c != ' ' && *c != '\n' && *c != '\r' && *c != '\t') text.push_back(*c);
      *out = Value(std::move(text));
      return true;
    }
    if (std::strcmp(tag, "integer") == 0) {
      const char* text = node.child_value();
      // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
      // otherwise be mistaken for this number's. As an example, 3000000000 fits long long but not
      // int, and so becomes a real.
      errno = 0;
      char* end = nullptr;
      long long v = std::strtoll(text, &end, 10);
      if (end == text) {
        error = std::string("the integer \"") + text + "\" is not a number";
        return false;
      }
      // Integers past 32 bits keep their size as reals.
      if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        *out = Value(std::strtod(text, nullptr));
      else
        *out = Value(static_cast<int>(v));
      return true;
    }
    if (std::strcmp(tag, "real") == 0) {
      const char* text = node.child_value();
      char* end = nullptr;
      double v = std::strtod(text, &end);
      if (end == text) {
        error = std::string("the real \"") + text + "\" is not a number";
        return false;
      }
      *out = Value(v);
      return true;
    }
    if (std::strcmp(tag, "true") == 0) {
      *out = Value(true);
      return true;
    }
    if (std::strcmp(tag, "false") == 0) {
      *out = Value(false);
      return true;
    }
    error = std::string("unknown element <") + tag + ">";
    return false;
  }
};
}  // namespace

bool PlistReader::readString(std::string_view text, Value* out, const std::string& name) {
  if (out == nullptr) return false;
  // Checked before parsing, so that a binary list gets a clear message rather than an XML syntax
  // error.
  if (text.size() >= 6 && text.substr(0, 6) == "bplist") {
    logWarning("PlistReader %s: binary property lists are not supported", name.c_str());
    return false;
  }
  pugi::xml_document doc;
  // The extra flag keeps whitespace that is an element's only content: a string holding one space
  // stays " ", where the default would drop it.
  pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed) {
    logWarning("PlistReader %s: not valid XML: %s at offset %lld", name.c_str(),
               parsed.description(), static_cast<long long>(parsed.offset));
    return false;
  }
  pugi::xml_node root = doc.document_element();
  // The plist wrapper is optional. Inside it only the first element counts, and a wrapper without
  // one leaves root null, reported below as empty.
  if (root && std::strcmp(root.name(), "plist") == 0) {
    pugi::xml_node first = root.first_child();
    while (first && first.type() != pugi::node_element)
      first = first.next_sibling();
    root = first;
  }
  if (!root) {
    logWarning("PlistReader %s: the property list is empty", name.c_str());
    return false;
  }
  Converter converter{name, {}};
  // Converts into a local value, so `out` is left untouched when conversion fails halfway.
  Value value;
  if (!converter.convert(root, &value, 0)) {
    logWarning("PlistReader %s: %s", name.c_str(), converter.error.c_str());
    return false;
  }
  *out = std::move(value);
  return true;
}

bool PlistReader::readFile(const std::string& file, Value* out) {
  std::string text;
  if (!FileUtils::shared().readFile(file, &text)) return false;  // logged by readFile
  return readString(text, out, file);
}

ValueMap PlistReader::getValueMapFromFile(const std::string& file) {
  Value value;
  if (!readFile(file, &value)) return {};
  // Asking for the type first keeps asMap from being called on an array or a plain value.
  if (value.getType() != Value::Type::Map) {
    logWarning("PlistReader %s: the top level is not a dict", file.c_str());
    return {};
  }
  return value.asMap();
}

ValueVector PlistReader::getValueVectorFromFile(const std::string& file) {
  Value value;
  if (!readFile(file, &value)) return {};
  if (value.getType() != Value::Type::Vector) {
    logWarning("PlistReader %s: the top level is not an array", file.c_str());
    return {};
  }
  return value.asVector();
}

}  // namespace engine

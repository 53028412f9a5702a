// Writing the tree. Two spaces a level; numbers with at most two decimals; a node's children
// in the order the tree holds them.
#include "host/desktop/scene_dump.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/scene/node.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/zr_base.h"
#include "host/desktop/scene_names.h"
#include "host/desktop/script_text.h"

namespace {

// The text is handled byte by byte. Bytes from 0x80 up, such as the parts of a UTF-8 character, go
// out unchanged; the cast to unsigned char stops them from comparing as negative numbers, which
// would send them into the escape branch.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// JSON has no way to write NaN or infinity, so those become null, and a reader must accept null
// wherever a number is expected.
std::string jsonNumber(double value) {
  return std::isfinite(value) ? script_text::number(value) : "null";
}
std::string jsonNumber(float value) {
  return jsonNumber(static_cast<double>(value));
}

/// One object being written: "key": value pairs, one a line.
class ObjectWriter {
 public:
  ObjectWriter(std::string* out, int depth) : out_(*out), depth_(depth) { out_ += "{"; }

  // The value is appended as it stands, so the caller must pass finished JSON, with strings
  // already through jsonString. The comma goes in front of each field but the first, which leaves
  // none trailing when close() is called.
  void field(const char* key, const std::string& rawValue) {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_.append(static_cast<size_t>(depth_ + 1) * 2, ' ');
    out_ += jsonString(key) + ": " + rawValue;
  }
  /// Starts a field whose value the caller writes next.
  void open(const char* key) { field(key, ""); }
  void close() {
    out_ += "\n";
    out_.append(static_cast<size_t>(depth_) * 2, ' ');
    out_ += "}";
  }

 private:
  std::string& out_;
  int depth_;
  bool first_ = true;
};

std::string box(const engine::Rect& rect) {
  return "{\"x\": " + jsonNumber(rect.getMinX()) + ", \"y\": " + jsonNumber(rect.getMinY()) +
         ", \"width\": " + jsonNumber(rect.size.width) +
         ", \"height\": " + jsonNumber(rect.size.height) + "}";
}

void writeNode(engine::Node* node, const SceneNames& names, int depth, std::string* out) {
  ObjectWriter object(out, depth);
  object.field("name", jsonString(node->getName()));
  // The opening bracket counts as one character, so a length above 1 means a key has already been
  // added and a separator is due.
  std::string keys = "[";
  for (const std::string& key : names.layoutNamesOf(node))
    keys += (keys.size() > 1 ? ", " : "") + jsonString(key);
  object.field("layoutNames", keys + "]");
  object.field("type", jsonString(nodeTypeName(node)));
  object.field("tag", std::to_string(node->getTag()));
  object.field("visible", node->isVisible() ? "true" : "false");
  object.field("shown", isNodeShown(node) ? "true" : "false");
  object.field("opacity", std::to_string(node->getDisplayedOpacity()));
  object.field("localZOrder", std::to_string(node->getLocalZOrder()));
  object.field("globalZOrder", jsonNumber(node->getGlobalZOrder()));
  object.field("box", box(nodeBoxInScene(node)));
  object.field("actions", std::to_string(node->getNumberOfRunningActions()));
  if (const auto* base = dynamic_cast<const ZRBase*>(node)) {
    object.field("userTag", jsonNumber(base->getUserTag()));
    object.field("userString", jsonString(base->getUserString()));
  }
  if (const auto* layout = dynamic_cast<const ZRLayerJson*>(node))
    object.field("layoutFile", jsonString(layout->getJsonFileName()));
  std::vector<engine::Node*> children;
  for (const engine::RefPtr<engine::Node>& child : node->getChildren())
    children.push_back(child.get());
  // The protected node is held apart from getChildren(). It is put last, which matches the order
  // in which SceneNames::walk visits the tree.
  if (node->hasProtectedNode()) children.push_back(node->getProtectedNode());
  object.open("children");
  if (children.empty()) {
    *out += "[]";
  } else {
    *out += "[\n";
    for (size_t i = 0; i < children.size(); ++i) {
      // A child sits two levels deeper because the "children" key takes a level of its own. For
      // the root at depth 1 the key is indented by 4 spaces, each child's brace by 6, and the
      // closing bracket by 4 again.
      out->append(static_cast<size_t>(depth + 2) * 2, ' ');
      writeNode(children[i], names, depth + 2, out);
      *out += i + 1 < children.size() ? ",\n" : "\n";
    }
    out->append(static_cast<size_t>(depth + 1) * 2, ' ');
    *out += "]";
  }
  object.close();
}

}  // namespace

std::string dumpSceneTree(engine::Node* root, const SceneDumpHeader& header) {
  std::string out;
  ObjectWriter top(&out, 0);
  top.field("scene", jsonString(header.sceneName));
  top.field("visibleArea", box(header.visibleArea));
  top.open("root");
  if (root == nullptr) {
    out += "null";
  } else {
    // The index is built once and shared by the whole recursion. It borrows the node pointers, so
    // the tree must stay unchanged until writeNode returns.
    SceneNames names(root);
    writeNode(root, names, 1, &out);
  }
  top.close();
  return out + "\n";
}

// The name index of a tree. Layout registries hold their nodes weakly and may name nodes that
// have left the tree; only entries whose node the walk met are kept.
#include "host/desktop/scene_names.h"

#include <cxxabi.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <typeinfo>
#include <unordered_set>

#include "engine/base/mat4.h"
#include "engine/scene/node.h"
#include "framework/layout/zr_layer_json.h"

namespace {

std::string lowered(const std::string& text) {
  std::string out = text;
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  // It works on single bytes, so it does not fold multi-byte letters as characters.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

/// Edits (insert, delete, replace) from `a` to `b`.
size_t editDistance(const std::string& a, const std::string& b) {
  // One row of the edit table is kept instead of the whole table. After round i, row[j] is the
  // distance from the first i characters of a to the first j of b. Row 0 is just j insertions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] must be saved before it is overwritten, because it is the diagonal
      // neighbour of the next column.
      size_t above = row[j];
      // The three choices are dropping a character of a, inserting one of b, and replacing, which
      // is free when the characters match. "cat" to "cart" comes out as 1, the inserted r.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// layoutNamesOf returns a reference, so a node outside the index needs an empty list that outlives
// the call.
const std::vector<std::string>& noNames() {
  static const std::vector<std::string> none;
  return none;
}

}  // namespace

SceneNames::SceneNames(engine::Node* root) : root_(root) {
  if (root == nullptr) return;
  // The walk has to finish before any registry is read: a layout may register nodes that are
  // visited after it, and an incomplete index would drop them as if they had left the tree.
  walk(root);
  for (engine::Node* node : nodes_) {
    auto* layout = dynamic_cast<ZRLayerJson*>(node);
    if (layout == nullptr) continue;
    for (int i = 0; i < layout->getSubNodeCount(); ++i) {
      engine::Node* entry = layout->getSubNodeByIndex(i);
      auto found = entry != nullptr ? indexOf_.find(entry) : indexOf_.end();
      if (found == indexOf_.end()) continue;
      std::string key = layout->getSubKeyByIndex(i);
      std::vector<std::string>& names = layoutNames_[found->second];
      // Two layouts may register one node under the same key. Its own list shows the key once,
      // while registry_ keeps both entries; find() removes the repeat later.
      if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
      // The key is moved away here, so this must stay after the search and the copy above.
      registry_.emplace_back(std::move(key), entry);
    }
  }
}

// The position is taken before the push, so indexOf_, nodes_ and layoutNames_ agree on it. The
// three must grow together, as lookups use one index for both vectors.
void SceneNames::walk(engine::Node* node) {
  indexOf_.emplace(node, nodes_.size());
  nodes_.push_back(node);
  layoutNames_.emplace_back();
  for (const engine::RefPtr<engine::Node>& child : node->getChildren())
    walk(child.get());
  if (node->hasProtectedNode()) walk(node->getProtectedNode());
}

bool SceneNames::answersTo(const engine::Node* node, const std::string& name) const {
  if (node->getName() == name) return true;
  const std::vector<std::string>& keys = layoutNamesOf(node);
  return std::find(keys.begin(), keys.end(), name) != keys.end();
}

bool SceneNames::isUnder(const engine::Node* node, const std::vector<std::string>& names) const {
  // Matched from the innermost name outwards; the nearest ancestor that fits takes each.
  size_t left = names.size();
  // The climb starts at the parent, so the node itself never uses up a name, and it ends after the
  // root has been tried. With names {"menu", "row"}, "row" is sought first and "menu" only above
  // it; ancestors in between that fit neither are skipped. Each ancestor takes one name at most,
  // even if the same name appears twice.
  for (const engine::Node* up = node; left > 0 && up != root_;) {
    up = up->getParent();
    if (up == nullptr) break;
    if (answersTo(up, names[left - 1])) --left;
  }
  return left == 0;
}

std::vector<engine::Node*> SceneNames::find(const NodeQuery& query) const {
  std::vector<engine::Node*> found;
  if (query.path.empty()) return found;
  const std::string& name = query.path.back();
  const std::vector<std::string> outer(query.path.begin(), query.path.end() - 1);
  std::unordered_set<const engine::Node*> seen;
  auto consider = [&](engine::Node* node) {
    // A node reached by both a layout key and its own name, or by two keys, is taken only once, at
    // its earliest place.
    if (seen.insert(node).second && isUnder(node, outer)) found.push_back(node);
  };
  for (const auto& [key, node] : registry_)
    if (key == name) consider(node);
  for (engine::Node* node : nodes_)
    if (node->getName() == name) consider(node);
  // The partition is stable, so registry matches stay ahead of own-name matches within both the
  // shown and the hidden group.
  std::stable_partition(found.begin(), found.end(), isNodeShown);
  return found;
}

engine::Node* SceneNames::pick(const NodeQuery& query) const {
  std::vector<engine::Node*> found = find(query);
  // Match numbers count from 1, so match 2 reads index 1. A match of 0 would wrap to a huge index
  // here, but the test for match >= 1 below turns it into null.
  size_t index = static_cast<size_t>(query.match - 1);
  return query.match >= 1 && index < found.size() ? found[index] : nullptr;
}

const std::vector<std::string>& SceneNames::layoutNamesOf(const engine::Node* node) const {
  auto found = indexOf_.find(node);
  return found == indexOf_.end() ? noNames() : layoutNames_[found->second];
}

std::vector<std::string> SceneNames::allNames() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (!nodes_[i]->getName().empty() && seen.insert(nodes_[i]->getName()).second)
      names.push_back(nodes_[i]->getName());
    for (const std::string& key : layoutNames_[i])
      if (!key.empty() && seen.insert(key).second) names.push_back(key);
  }
  return names;
}

std::vector<std::string> SceneNames::closestNames(const std::string& name, size_t count) const {
  const std::string wanted = lowered(name);
  struct Scored {
    size_t score;
    size_t order;
    std::string name;
  };
  std::vector<Scored> scored;
  std::vector<std::string> names = allNames();
  for (size_t i = 0; i < names.size(); ++i) {
    // allNames leaves out empty names. That matters for the overlap test, because an empty
    // candidate would be found inside any wanted text and score 1.
    const std::string candidate = lowered(names[i]);
    // A name that holds the wanted text (or is held by it) is as close as one edit.
    bool overlaps = !wanted.empty() && (candidate.find(wanted) != std::string::npos ||
                                        wanted.find(candidate) != std::string::npos);
    size_t score = overlaps ? 1 : editDistance(wanted, candidate);
    scored.push_back({score, i, names[i]});
  }
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    return a.score != b.score ? a.score < b.score : a.order < b.order;
  });
  std::vector<std::string> closest;
  for (size_t i = 0; i < scored.size() && closest.size() < count; ++i)
    closest.push_back(scored[i].name);
  return closest;
}

engine::Rect nodeBoxInScene(const engine::Node* node) {
  const engine::Rect box = node->getBoundingBox();
  const engine::Node* parent = node->getParent();
  // The bounding box is carried over by the parent's transform, not the node's own. A node without
  // a parent has its box returned as it is.
  return parent == nullptr ? box : engine::transformRect(box, parent->getNodeToWorldTransform());
}

bool isNodeShown(const engine::Node* node) {
  for (const engine::Node* up = node; up != nullptr; up = up->getParent())
    if (!up->isVisible()) return false;
  if (node->getDisplayedOpacity() == 0) return false;
  // Unit steps along x and y are carried into the scene and measured there. If a scale of 0
  // anywhere up the chain flattens either one, the node covers no area and counts as hidden, even
  // with every visible flag set.
  const engine::Mat4 toScene = node->getNodeToWorldTransform();
  const engine::Vec3 across = toScene.transformVector({1.0f, 0.0f, 0.0f});
  const engine::Vec3 up = toScene.transformVector({0.0f, 1.0f, 0.0f});
  auto length = [](engine::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y); };
  return length(across) > 1e-4f && length(up) > 1e-4f;
}

std::string nodeTypeName(const engine::Node* node) {
  // Dereferencing gives the class of the actual object, not engine::Node. A null node would throw
  // std::bad_typeid.
  const char* raw = typeid(*node).name();
  int status = 0;
  char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  std::string name = status == 0 && readable != nullptr ? readable : raw;
  // __cxa_demangle returns a malloc'ed buffer that the caller owns, and the text has been copied
  // by now. After a failed call the pointer is null, which free accepts, and the raw name is used.
  std::free(readable);
  return name;
}

std::string describeNode(const engine::Node* node, const SceneNames& names) {
  const std::vector<std::string>& keys = names.layoutNamesOf(node);
  // Only the first key is considered; if it is empty the node's own name is tried next, even when
  // further keys exist.
  if (!keys.empty() && !keys.front().empty()) return "'" + keys.front() + "'";
  if (!node->getName().empty()) return "'" + node->getName() + "'";
  return "a " + nodeTypeName(node);
}

// SceneNames: the names of one node tree, as a script looks nodes up: the registries of the
// layouts in it (nested layouts included) first, then the nodes' own names, depth first; of
// the matches the ones on screen come before the hidden ones. Built by one walk of the tree;
// it borrows the nodes, so it lives no longer than the call that built it. Game thread only.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/rect.h"
#include "host/desktop/node_query.h"

namespace engine {
class Node;
}

class SceneNames {
 public:
  /// Walks the tree under `root` (root included); null gives an empty index.
  explicit SceneNames(engine::Node* root);

  /// The nodes `query` names, in lookup order (its match number is not applied).
  std::vector<engine::Node*> find(const NodeQuery& query) const;
  /// The node `query` names with its match number applied, or null.
  engine::Node* pick(const NodeQuery& query) const;

  /// The keys the node is registered under in the tree's layouts, in registration order.
  const std::vector<std::string>& layoutNamesOf(const engine::Node* node) const;
  /// Every name in the tree (layout keys and node names), each once, in tree order.
  std::vector<std::string> allNames() const;
  /// Up to `count` names of the tree closest to `name` (letter case aside), closest first.
  std::vector<std::string> closestNames(const std::string& name, size_t count) const;
  /// The nodes in walk order: depth first, parents before children.
  const std::vector<engine::Node*>& nodes() const { return nodes_; }

 private:
  void walk(engine::Node* node);
  bool answersTo(const engine::Node* node, const std::string& name) const;
  /// Whether the node's ancestors (up to the root) answer to `names`, outermost first.
  bool isUnder(const engine::Node* node, const std::vector<std::string>& names) const;

  engine::Node* root_ = nullptr;
  std::vector<engine::Node*> nodes_;
  std::unordered_map<const engine::Node*, size_t> indexOf_;
  // parallel to nodes_
  std::vector<std::vector<std::string>> layoutNames_;
  // every live registry entry: layouts in walk order, each in registration order
  std::vector<std::pair<std::string, engine::Node*>> registry_;
};

/// The node's bounding box in the scene (world space, design points).
engine::Rect nodeBoxInScene(const engine::Node* node);
/// On screen as far as the tree says: the node and all its parents shown, its displayed
/// opacity above 0 and its scale in the scene not 0.
bool isNodeShown(const engine::Node* node);
/// The node's class for people ("ZRButton", "engine::Sprite").
std::string nodeTypeName(const engine::Node* node);
/// The node for messages: its first layout name or its own name in quotes, else its class.
std::string describeNode(const engine::Node* node, const SceneNames& names);

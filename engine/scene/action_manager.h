// ActionManager: steps the actions of every node once per frame. A node with
// running actions is kept alive by the manager until they finish or are
// removed; actions may remove their own node (or any action) while they run.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/action.h"

namespace engine {

class Node;

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  /// The manager every node runs its actions on; the director steps it each frame.
  static ActionManager& shared();

  /// Starts `action` on `target`; `paused` applies when the target has no other action.
  void addAction(Action* action, Node* target, bool paused);

  void removeAllActions();
  void removeAllActionsFromTarget(Node* target);
  void removeAction(Action* action);
  /// Removes the first action with the tag.
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  /// Removes every action whose flags share a bit with `flags`.
  void removeActionsByFlags(unsigned flags, Node* target);

  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
  /// The running actions of `target` that will finish on their own (Action::endsByItself).
  size_t getNumberOfEndingActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  /// Steps every action by `dt` seconds.
  void update(float dt);

 private:
  struct Entry;
  Entry* findEntry(const Node* target) const;
  void removeActionAt(Entry& entry, size_t index);
  void removeEntry(Entry* entry);
  void compact();
  /// Prefetches the memory that the steps of entries after `index` will read.
  void prefetchAhead(size_t index, size_t count) const;

  std::unordered_map<const Node*, Entry*> byTarget_;
  std::vector<std::unique_ptr<Entry>> entries_;  // in the order targets got their first action
  bool isUpdating_ = false;
  bool needsCompaction_ = false;
};

}  // namespace engine

// Action bookkeeping. During an update removals only clear slots; the slots
// and empty entries are dropped when the update is over.
#include "engine/scene/action_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

struct ActionManager::Entry {
  RefPtr<Node> target;                  // kept alive while it has actions
  std::vector<RefPtr<Action>> actions;  // null slots are removed actions
  bool isPaused = false;
  bool isRemoved = false;
};

ActionManager::ActionManager() = default;

ActionManager& ActionManager::shared() {
  // Lives for the process: nodes may be released during static destruction.
  static ActionManager* manager = new ActionManager;
  return *manager;
}

ActionManager::~ActionManager() {
  removeAllActions();
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (action == nullptr || target == nullptr) {
    logWarning("ActionManager: addAction: %s is null", action == nullptr ? "action" : "target");
    return;
  }
  Entry* entry = findEntry(target);
  if (entry == nullptr) {
    auto owned = std::make_unique<Entry>();
    owned->target = target;
    owned->isPaused = paused;
    entry = owned.get();
    entries_.push_back(std::move(owned));
    byTarget_[target] = entry;
  }
  for (const auto& a : entry->actions) {
    if (a.get() == action) {
      logWarning("ActionManager: addAction: the action already runs on this node");
      return;
    }
  }
  RefPtr<Action> hold(action);
  entry->actions.push_back(hold);
  action->startWithTarget(target);
}

void ActionManager::removeActionAt(Entry& entry, size_t index) {
  RefPtr<Action> action = std::move(entry.actions[index]);
  entry.actions[index] = nullptr;
  if (!isUpdating_) {
    entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    needsCompaction_ = true;
  }
  if (action) action->stop();
  // `action` may hold the last reference; it goes at the end of this scope.
}

void ActionManager::removeEntry(Entry* entry) {
  if (entry == nullptr || entry->isRemoved) return;
  entry->isRemoved = true;
  byTarget_.erase(entry->target.get());
  if (isUpdating_) {
    needsCompaction_ = true;
    return;
  }
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [entry](const auto& e) { return e.get() == entry; });
  if (it != entries_.end()) {
    std::unique_ptr<Entry> owned = std::move(*it);
    entries_.erase(it);
    // Releasing the target may delete it; its destructor may call back in.
  }
}

void ActionManager::removeAllActions() {
  if (isUpdating_) {
    std::vector<Node*> targets;
    for (const auto& e : entries_)
      if (!e->isRemoved) targets.push_back(e->target.get());
    for (Node* t : targets)
      removeAllActionsFromTarget(t);
    return;
  }
  // Take everything out first: stopping actions and releasing targets may call back in.
  std::vector<std::unique_ptr<Entry>> all;
  all.swap(entries_);
  byTarget_.clear();
  for (auto& e : all) {
    e->isRemoved = true;
    std::vector<RefPtr<Action>> actions = std::move(e->actions);
    for (auto& a : actions)
      if (a) a->stop();
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* entry = findEntry(target);
  if (entry == nullptr) return;
  // Hold the target: stopping an action may drop other references to it.
  RefPtr<Node> hold(entry->target);
  std::vector<RefPtr<Action>> stopped;
  stopped.swap(entry->actions);
  for (auto& a : stopped)
    if (a) a->stop();
  removeEntry(entry);
}

void ActionManager::removeAction(Action* action) {
  if (action == nullptr) return;
  Node* target = action->getOriginalTarget();
  Entry* entry = findEntry(target);
  if (entry == nullptr) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i].get() == action) {
      removeActionAt(*entry, i);
      return;
    }
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* entry = findEntry(target);
  if (entry == nullptr) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
      removeActionAt(*entry, i);
      return;
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Entry* entry = findEntry(target);
  if (entry == nullptr) return;
  for (size_t i = entry->actions.size(); i-- > 0;) {
    if (entry->actions[i] && entry->actions[i]->getTag() == tag) removeActionAt(*entry, i);
  }
}

void ActionManager::removeActionsByFlags(unsigned flags, Node* target) {
  Entry* entry = findEntry(target);
  if (entry == nullptr || flags == 0) return;
  for (size_t i = entry->actions.size(); i-- > 0;) {
    if (entry->actions[i] && (entry->actions[i]->getFlags() & flags) != 0)
      removeActionAt(*entry, i);
  }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Entry* entry = findEntry(target);
  if (entry == nullptr) return nullptr;
  for (const auto& a : entry->actions)
    if (a && a->getTag() == tag) return a.get();
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Entry* entry = findEntry(target);
  if (entry == nullptr) return 0;
  return static_cast<size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                           [](const auto& a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfEndingActionsInTarget(const Node* target) const {
  Entry* entry = findEntry(target);
  if (entry == nullptr) return 0;
  return static_cast<size_t>(
      std::count_if(entry->actions.begin(), entry->actions.end(),
                    [](const auto& a) { return a != nullptr && a->endsByItself(); }));
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
  Entry* entry = findEntry(target);
  if (entry == nullptr) return 0;
  return static_cast<size_t>(
      std::count_if(entry->actions.begin(), entry->actions.end(),
                    [tag](const auto& a) { return a && a->getTag() == tag; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t n = 0;
  for (const auto& e : entries_)
    if (!e->isRemoved) n += getNumberOfRunningActionsInTarget(e->target.get());
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* entry = findEntry(target)) entry->isPaused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* entry = findEntry(target)) entry->isPaused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  Entry* entry = findEntry(target);
  return entry != nullptr && entry->isPaused;
}

// A frame over many targets is bound by memory latency: each target's entry,
// action list, actions and node are separate blocks, and each action's children
// more. The entries a few steps ahead are prefetched in stages, each stage one
// level deeper and nearer, so that its pointers have arrived when it reads them.
// Prefetching never changes behaviour.
namespace {
void prefetchLines(const void* object, size_t size) {
  const char* p = static_cast<const char*>(object);
  for (size_t offset = 0; offset < size; offset += 64)
    __builtin_prefetch(p + offset);
}
}  // namespace

void ActionManager::prefetchAhead(size_t index, size_t count) const {
  auto ahead = [&](size_t distance) -> const Entry* {
    if (index + distance >= count) return nullptr;
    const Entry* e = entries_[index + distance].get();
    return e->isRemoved || e->isPaused ? nullptr : e;
  };
  // Distances in entries: each stage gets a few entries' worth of time for its loads.
  if (const Entry* e = ahead(20)) __builtin_prefetch(e);
  if (const Entry* e = ahead(16)) {
    __builtin_prefetch(e->actions.data());
    prefetchLines(e->target.get(), sizeof(Node));
  }
  if (const Entry* e = ahead(12)) {
    for (const auto& a : e->actions)
      if (a) prefetchLines(a.get(), 192);  // the fields of a step are near the start
  }
  for (int depth = 0; depth < 3; ++depth) {
    if (const Entry* e = ahead(static_cast<size_t>(9 - 3 * depth))) {
      for (const auto& a : e->actions)
        if (a) a->prefetchStep(depth);
    }
  }
}

void ActionManager::update(float dt) {
  bool wasUpdating = isUpdating_;
  isUpdating_ = true;
  // Entries added during the walk are stepped from the next frame on.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    prefetchAhead(i, count);
    Entry* entry = entries_[i].get();
    if (entry->isRemoved || entry->isPaused) continue;
    RefPtr<Node> holdTarget(entry->target);
    for (size_t k = 0; k < entry->actions.size(); ++k) {
      RefPtr<Action> action = entry->actions[k];
      if (!action) continue;
      action->step(dt);
      if (entry->isRemoved) break;
      // The step may have removed the action itself; only a live slot is finished here.
      if (k < entry->actions.size() && entry->actions[k].get() == action.get() &&
          action->isDone()) {
        removeActionAt(*entry, k);
      }
    }
    bool isEmpty = std::none_of(entry->actions.begin(), entry->actions.end(),
                                [](const auto& a) { return a != nullptr; });
    if (isEmpty && !entry->isRemoved) removeEntry(entry);
  }
  isUpdating_ = wasUpdating;
  if (!isUpdating_ && needsCompaction_) compact();
}

void ActionManager::compact() {
  needsCompaction_ = false;
  // Move removed entries out first: releasing their targets may re-enter the manager.
  std::vector<std::unique_ptr<Entry>> dropped;
  for (auto& e : entries_) {
    if (e->isRemoved) {
      dropped.push_back(std::move(e));
    } else {
      e->actions.erase(
          std::remove_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return !a; }),
          e->actions.end());
    }
  }
  entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
  dropped.clear();
}

}  // namespace engine

// PendingLoads: counts the background loads a scene change waits for, from their start and
// complete notifications, and decides when the waiting is over: never while the scene's
// load function is still running, never more than once, and never pulled below zero by a
// completion that had no start.
#pragma once

#include <map>
#include <string>
#include <vector>

class PendingLoads {
 public:
  /// Starts a new wait: no loads, the load function not returned yet.
  void reset();
  /// A load began; `name` is what its notification carried ("" when nothing).
  void started(const std::string& name);
  /// A load finished; one without a matching start is counted as stray and ignored.
  void completed(const std::string& name);
  /// The load function has returned; `waiting` false means there is nothing to wait for.
  void loadFunctionReturned(bool waiting);

  /// The load function has returned and no started load is still running.
  bool isSettled() const { return hasReturned_ && (!isWaiting_ || pending_ <= 0); }
  /// Loads started and not completed.
  int pending() const { return pending_; }
  /// Completions that had no start.
  int strayCompletions() const { return stray_; }
  /// The names of the loads still running (unnamed ones as ""), in name order.
  std::vector<std::string> unfinishedNames() const;

 private:
  int pending_ = 0;
  int stray_ = 0;
  bool hasReturned_ = false;
  bool isWaiting_ = false;
  std::map<std::string, int> running_;  // by name: started minus completed
};

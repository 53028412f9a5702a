// ZRUtilsTimer: the process-wide scheduler target on which the host's answers are delivered
// and delayed functions not tied to a node are run.
#pragma once

#include <functional>

#include "engine/base/ref.h"

class ZRUtilsTimer : public engine::Ref {
 public:
  /// The instance, created on first need; it lives for the process.
  static ZRUtilsTimer* getInstance();
  /// The instance, or null when none has been needed yet.
  static ZRUtilsTimer* peekInstance();

  /// Schedules one delivery of the pending answer at the next scheduler tick; a delivery
  /// already scheduled is not doubled.
  void start();
  /// Delivers the pending answer to the registered callback; an empty slot is skipped.
  void onTimer(float dt);

  /// Runs `function` once after `delay` seconds, keyed "_utilsTimer" plus a counter from 1.
  void execute(float delay, std::function<void()> function);
  /// Creates the instance if needed, then `execute`.
  static void delayExecute(float delay, std::function<void()> function);

  /// Number of functions scheduled by `execute` so far (the last key's counter).
  static int executeCount();
  /// Starts the key counter again from 1 (tests and simulated restarts).
  static void resetCounter();

 private:
  ZRUtilsTimer() = default;
};

// BackgroundWork: how many jobs the engine's worker threads hold that the game thread has not
// been handed yet. A loader counts a job when it queues it and lets go once the worker has posted
// the result to the game thread. A headless run on a virtual clock waits for the count to reach
// zero before each frame, so that the game time a load takes does not depend on the machine.
#pragma once

#include <chrono>

namespace engine {

class BackgroundWork {
 public:
  /// A job was queued for a worker. Any thread.
  static void begin();
  /// The worker has posted the job's result (or dropped the job). Any thread.
  static void end();
  /// Jobs queued and not yet handed back.
  static int inFlight();
  /// Blocks until no job is in flight or `limit` has passed; true when none is left.
  static bool waitUntilIdle(std::chrono::milliseconds limit);
};

}  // namespace engine

/*
 * Keeps one process-wide job count behind a mutex. Raising and lowering it must be paired, since
 * waitUntilIdle sleeps until the count is exactly zero or its limit runs out.
 */
#include "engine/base/background_work.h"

#include <condition_variable>
#include <mutex>

namespace engine {

namespace {

struct Counter {
  std::mutex mutex;
  std::condition_variable idle;
  int jobs = 0;
};

// Never destroyed: loaders that stop during the process's exit still count down.
Counter& counter() {
  static Counter* instance = new Counter;
  return *instance;
}

}  // namespace

void BackgroundWork::begin() {
  Counter& c = counter();
  std::lock_guard<std::mutex> lock(c.mutex);
  ++c.jobs;
}

void BackgroundWork::end() {
  Counter& c = counter();
  std::lock_guard<std::mutex> lock(c.mutex);
  // A surplus end() leaves the count at zero; a negative count would never satisfy the waiters'
  // test for zero.
  if (c.jobs > 0) --c.jobs;
  if (c.jobs == 0) c.idle.notify_all();
}

int BackgroundWork::inFlight() {
  Counter& c = counter();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.jobs;
}

bool BackgroundWork::waitUntilIdle(std::chrono::milliseconds limit) {
  Counter& c = counter();
  std::unique_lock<std::mutex> lock(c.mutex);
  return c.idle.wait_for(lock, limit, [&c] { return c.jobs == 0; });
}

}  // namespace engine

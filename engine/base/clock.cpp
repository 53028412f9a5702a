// The system clock and the installed-clock switch.
#include "engine/base/clock.h"

#include <chrono>

namespace engine {

namespace {
SystemClock& systemClock() {
  static SystemClock clock;
  return clock;
}
std::atomic<Clock*>& installed() {
  static std::atomic<Clock*> clock{nullptr};
  return clock;
}
}  // namespace

int64_t SystemClock::nowMicroseconds() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

Clock& Clock::current() {
  // The acquire pairs with the release in setCurrent, so a thread that sees a newly installed
  // pointer also sees that clock fully constructed.
  Clock* c = installed().load(std::memory_order_acquire);
  return c != nullptr ? *c : systemClock();
}

// Restore null before destroying an installed clock, since current() dereferences this pointer.
void Clock::setCurrent(Clock* clock) { installed().store(clock, std::memory_order_release); }

}  // namespace engine

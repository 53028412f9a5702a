// The clock every time reading goes through: the system's wall clock, or a
// virtual clock that the director advances by the frame step in headless runs.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Wall-clock time since the Unix epoch, microseconds.
  virtual int64_t nowMicroseconds() const = 0;
  /// Whether the director should step frames by a fixed amount and advance this clock.
  virtual bool isVirtual() const { return false; }

  int64_t nowMilliseconds() const { return nowMicroseconds() / 1000; }
  double nowSeconds() const { return static_cast<double>(nowMicroseconds()) / 1e6; }

  /// The clock in use (the system clock unless one was installed).
  static Clock& current();
  /// Installs a clock (null restores the system clock); not owned.
  static void setCurrent(Clock* clock);
};

class SystemClock final : public Clock {
 public:
  int64_t nowMicroseconds() const override;
};

/// Starts at a fixed date and moves only when advanced. Readable from any thread.
class VirtualClock final : public Clock {
 public:
  /// 2026-01-01 00:00:00 UTC, so that local-time formatting has a sane date.
  static constexpr int64_t kDefaultStartMicroseconds = 1767225600LL * 1000000;

  explicit VirtualClock(int64_t startMicroseconds = kDefaultStartMicroseconds)
      : now_(startMicroseconds) {}
  int64_t nowMicroseconds() const override { return now_.load(std::memory_order_relaxed); }
  bool isVirtual() const override { return true; }

  void advanceSeconds(double seconds) { advanceMicroseconds(static_cast<int64_t>(seconds * 1e6)); }
  void advanceMilliseconds(int64_t ms) { advanceMicroseconds(ms * 1000); }
  void advanceMicroseconds(int64_t us) { now_.fetch_add(us, std::memory_order_relaxed); }
  void setMicroseconds(int64_t us) { now_.store(us, std::memory_order_relaxed); }

 private:
  std::atomic<int64_t> now_;
};

}  // namespace engine

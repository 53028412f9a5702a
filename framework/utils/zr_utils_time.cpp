// Scenes, time, the 48-bit random generator and click throttling.
#include <chrono>
#include <ctime>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/transition_scene.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

namespace {

// The 48-bit linear congruential generator of the C library's lrand48 family, kept here so
// that a seed gives the same numbers everywhere. Game thread only.
constexpr uint64_t kMask48 = (uint64_t{1} << 48) - 1;
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kUnseededState = 0x1234ABCD330EULL;
uint64_t g_randomState = kUnseededState;

long nextRandom() {
  g_randomState = (kMultiplier * g_randomState + kIncrement) & kMask48;
  return static_cast<long>(g_randomState >> 17);  // 31 bits, never negative
}

/// The engine clock's local time, with the time of day or the date alone.
std::string formatLocalTime(bool withTimeOfDay) {
  time_t seconds = engine::Clock::current().nowMicroseconds() / 1000000;
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  char text[32];
  size_t n = withTimeOfDay ? std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local)
                           : std::strftime(text, sizeof text, "%Y%m%d", &local);
  return std::string(text, n);
}

}  // namespace

namespace zr_utils_detail {

std::map<std::string, int64_t, std::less<>>& clickTimes() {
  static auto* times = new std::map<std::string, int64_t, std::less<>>;
  return *times;
}

int64_t monotonicMilliseconds() {
  const engine::Clock& clock = engine::Clock::current();
  if (clock.isVirtual()) return clock.nowMilliseconds();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void resetRandom() {
  g_randomState = kUnseededState;
}

}  // namespace zr_utils_detail

void ZRUtils::showScene(engine::Scene* scene, float duration) {
  if (scene == nullptr) {
    engine::logWarning("showScene: no scene");
    return;
  }
  if (duration != 0.0f) {
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(duration, scene));
    return;
  }
  engine::Director::getInstance()->replaceScene(scene);
}

void ZRUtils::showScene(engine::TransitionScene* transition) {
  if (transition == nullptr) {
    engine::logWarning("showScene: no transition");
    return;
  }
  engine::Director::getInstance()->replaceScene(transition);
}

int64_t ZRUtils::millisecond() {
  return engine::Clock::current().nowMicroseconds() / 1000;
}

std::string ZRUtils::getSystemYMDHMS() {
  return formatLocalTime(true);
}

std::string ZRUtils::getSystemYMD() {
  return formatLocalTime(false);
}

void ZRUtils::randomize() {
  randomize(millisecond() / 1000);
}

void ZRUtils::randomize(long seed) {
  g_randomState = ((static_cast<uint64_t>(seed) & 0xFFFFFFFFULL) << 16) | 0x330EULL;
}

int ZRUtils::randomInt(int n) {
  if (n == 0) return 0;
  return static_cast<int>(nextRandom() % n);
}

bool ZRUtils::canClick(const std::string& key, int64_t milliseconds) {
  int64_t now = zr_utils_detail::monotonicMilliseconds();
  auto& times = zr_utils_detail::clickTimes();
  auto it = times.find(key);
  // A reading earlier than the stored one can only come from a clock that was set back; it
  // must not lock the key out, so it counts as a new start.
  if (it == times.end() || now - it->second > milliseconds || now < it->second) {
    times[key] = now;
    return true;
  }
  return false;
}

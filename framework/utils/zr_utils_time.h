// ZRUtils: switching scenes, time, the 48-bit random generator, delayed execution and click
// throttling.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Scene;
class TransitionScene;
}  // namespace engine

namespace ZRUtils {

// ---- scenes, time and random numbers ----

/// Replaces the running scene, through a fade of `duration` seconds unless it is 0.
void showScene(engine::Scene* scene, float duration);
/// Replaces the running scene with a transition scene.
void showScene(engine::TransitionScene* transition);
/// Wall-clock milliseconds since the epoch (the engine's clock).
int64_t millisecond();
/// Local time as 14 digits, "%Y%m%d%H%M%S".
std::string getSystemYMDHMS();
/// Local date as "%Y%m%d".
std::string getSystemYMD();
/// Seeds the 48-bit generator with the current time in seconds.
void randomize();
/// Seeds the 48-bit generator with `seed` (tests and replays).
void randomize(long seed);
/// 0 when n is 0, else the generator's next non-negative value modulo n.
int randomInt(int n);
/// A uniform number in [0, 1) from the same generator (24 bits of it).
inline float randomUnit() {
  return static_cast<float>(randomInt(1 << 24)) / 16777216.0f;
}

// ---- delayed execution and click throttling ----

/// Runs `function` once after `delay` seconds on the game thread.
void delayExecute(float delay, std::function<void()> function);
/// True (and the key's time set to now) when the key is new or more than `milliseconds`
/// have passed since its last accepted click.
bool canClick(const std::string& key, int64_t milliseconds);

}  // namespace ZRUtils

// Feeds arbitrary text to the player's touch-script reader, then plays what it accepted
// against actions that check every finger and position they are given.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/desktop/player_script.h"
#include "host/desktop/script_runner.h"

namespace {

class CheckingActions : public ScriptActions {
 public:
  static void check(int finger, engine::Vec2 at) {
    if (finger < 0 || finger > PlayerScript::kMaxFinger) __builtin_trap();
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) __builtin_trap();
  }
  void touchDown(int finger, engine::Vec2 at) override { check(finger, at); }
  void touchMove(int finger, engine::Vec2 at) override { check(finger, at); }
  void touchUp(int finger, engine::Vec2 at) override { check(finger, at); }
  void key(const std::string& name) override {
    if (name != "back" && name != "menu") __builtin_trap();
  }
  void enterBackground() override {}
  void enterForeground() override {}
  void screenshot(const std::string& name) override {
    if (name.find('/') != std::string::npos) __builtin_trap();
  }
  void queueAnswer(int button, const std::string&) override {
    if (button < -1 || button > 2) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  PlayerScript script;
  std::string error;
  if (!PlayerScript::parse(text, "fuzz", &script, &error)) return 0;
  CheckingActions actions;
  ScriptRunner runner(script, &actions);
  // Waits may ask for many frames; a bounded number is enough to exercise the timing.
  for (int frames = 0; frames < 5000 && runner.advance(); ++frames) {
  }
  return 0;
}

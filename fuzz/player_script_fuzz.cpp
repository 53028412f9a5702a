// Feeds arbitrary text to the player's script reader, then plays what it accepted against a
// pretend game that checks every finger, position, node name, file name and check it is given.
// Half of the names are "found" (by the first letter), so that waits pass, time out and checks
// fail.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/desktop/player_script.h"
#include "host/desktop/script_runner.h"

namespace {

// Stands in for the game behind a ScriptRunner: each call either validates its arguments and traps
// on a bad one, or returns an invented answer. Answers come from the argument itself (first byte
// or length) or from one call counter shared by findNode, whyBusy and readPixel, so the same
// sequence of calls gives the same replies.
class CheckingActions : public ScriptActions {
 public:
  static void check(int finger, engine::Vec2 at) {
    if (finger < 0 || finger > PlayerScript::kMaxFinger) __builtin_trap();
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) __builtin_trap();
  }
  static void checkFileName(const std::string& name) {
    // A slash is refused because the name must stay a single path component.
    if (name.empty() || name.find('/') != std::string::npos) __builtin_trap();
  }
  void touchDown(int finger, engine::Vec2 at) override { check(finger, at); }
  void touchMove(int finger, engine::Vec2 at) override { check(finger, at); }
  void touchUp(int finger, engine::Vec2 at) override { check(finger, at); }
  void key(const std::string& name) override {
    if (name != "back" && name != "menu") __builtin_trap();
  }
  void enterBackground() override {}
  void enterForeground() override {}
  void screenshot(const std::string& name) override { checkFileName(name); }
  void queueAnswer(int button, const std::string&) override {
    if (button < -1 || button > 2) __builtin_trap();
  }
  void dump(const std::string& name) override { checkFileName(name); }

  std::optional<NodeSighting> findNode(const NodeQuery& query) override {
    if (query.path.empty() || query.match < 1 || query.match > NodeQuery::kMaxMatch)
      __builtin_trap();
    for (const std::string& name : query.path)
      if (name.empty()) __builtin_trap();
    // Finger 0 is a valid placeholder here, so only the offset's finiteness is tested.
    check(0, query.offset);
    ++frame_;
    // Decided by the last path element, which the loop above has shown to be non-empty: "back"
    // starts with 98 and is found, "menu" starts with 109 and is not.
    if ((static_cast<unsigned char>(query.path.back()[0]) & 1) != 0) return std::nullopt;
    return NodeSighting{{static_cast<float>(frame_ % 7), 3.0f}, (frame_ & 1) != 0};
  }
  std::vector<std::string> closestNames(const std::string& name) override { return {name}; }
  std::string runningScene() override { return "Mainscene"; }
  bool isRunningScene(const std::string& scene) override { return scene == "Mainscene"; }
  // Counter values divisible by 3 give the empty answer; calls to findNode and readPixel in
  // between shift the pattern.
  std::string whyBusy() override { return (++frame_ % 3) == 0 ? "" : "busy"; }
  PixelReading readPixel(engine::Vec2 at, engine::Color4B* colour, std::string* why) override {
    check(0, at);
    *colour = {1, 2, 3, 255};
    if ((++frame_ % 5) == 0) {
      *why = "not drawn";
      return PixelReading::Unavailable;
    }
    // From a fresh counter, successive reads give Read, NextFrame, Read, NextFrame, Unavailable;
    // the test for 5 comes first, so 10 is Unavailable too.
    return (frame_ % 2) == 0 ? PixelReading::NextFrame : PixelReading::Read;
  }
  std::optional<std::string> storedValue(const std::string& key) override {
    if (key.empty()) __builtin_trap();
    // Even lengths have a value: "ab" yields "1", "abc" yields nothing.
    return key.size() % 2 == 0 ? std::optional<std::string>("1") : std::nullopt;
  }
  std::optional<std::string> loggedLine(const std::string& text) override {
    if (text.empty()) __builtin_trap();
    return text.size() % 2 == 0 ? std::optional<std::string>(text) : std::nullopt;
  }
  engine::Rect visibleArea() override { return {169.5f, 0, 1024, 768}; }
  void warn(const std::string& message) override {
    if (message.empty()) __builtin_trap();
  }
  void fail(const std::string& message, const std::string& screenshotName) override {
    if (message.empty()) __builtin_trap();
    checkFileName(screenshotName);
  }

 private:
  long frame_ = 0;
};

}  // namespace

// Text the parser rejects ends the run early with 0. Script, actions and runner are built anew per
// input, so the counter restarts at 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  PlayerScript script;
  std::string error;
  if (!PlayerScript::parse(text, "fuzz", &script, &error)) return 0;
  for (const ScriptCommand& command : script.commands)
    if (command.fromNode && command.fromNode->text().empty()) __builtin_trap();
  CheckingActions actions;
  // The runner is given a pointer to actions, which is declared first and so outlives it.
  ScriptRunner runner(script, &actions);
  // Waits may ask for many frames; a bounded number is enough to exercise the timing.
  for (int frames = 0; frames < 5000 && runner.advance(); ++frames) {
  }
  return 0;
}

// ScriptRunner: plays a touch script frame by frame. Before each frame the player calls
// `advance`, which carries out the commands due now and says whether a frame must pass before
// the next one; the same runner drives headless runs and a window.
#pragma once

#include <string>

#include "engine/base/vec2.h"
#include "host/desktop/player_script.h"

/// What a script does to the running game; the player implements it.
class ScriptActions {
 public:
  virtual ~ScriptActions() = default;
  /// Fingers, design points with y up.
  virtual void touchDown(int finger, engine::Vec2 location) = 0;
  virtual void touchMove(int finger, engine::Vec2 location) = 0;
  virtual void touchUp(int finger, engine::Vec2 location) = 0;
  /// "back" or "menu", pressed and released.
  virtual void key(const std::string& name) = 0;
  virtual void enterBackground() = 0;
  virtual void enterForeground() = 0;
  /// Writes the frame to `fileName` in the screenshot folder.
  virtual void screenshot(const std::string& fileName) = 0;
  /// The next message box gets this button (index from 0, or -1 and a label).
  virtual void queueAnswer(int button, const std::string& label) = 0;
};

class ScriptRunner {
 public:
  /// Seconds of game time a frame covers.
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  /// Runs `script` against `actions` (both borrowed; they must outlive the runner).
  ScriptRunner(const PlayerScript& script, ScriptActions* actions);

  /// Carries out every command due before the next frame. True when a frame must pass
  /// before the script can go on; false once the script is done.
  bool advance();
  bool isDone() const { return next_ >= script_.commands.size() && !busy_; }

  /// Whole frames a wait or drag of `seconds` takes (a partial frame counts as one).
  static long framesFor(double seconds);

 private:
  /// Starts `command`; true when it needs frames to pass.
  bool start(const ScriptCommand& command);
  /// Continues the command in progress; true while it needs more frames.
  bool resume();

  const PlayerScript& script_;
  ScriptActions* actions_;
  size_t next_ = 0;
  // the command in progress (a wait, a tap's or a drag's frames)
  bool busy_ = false;
  const ScriptCommand* current_ = nullptr;
  long framesDone_ = 0;
  long framesNeeded_ = 0;
};

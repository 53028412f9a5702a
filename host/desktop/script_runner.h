// ScriptRunner: plays a script frame by frame. Before each frame the player calls `advance`,
// which carries out the commands due now and says whether a frame must pass before the next
// one; the same runner drives headless runs and a window. Waits on the game look again after
// every frame; a failed expectation is reported and the script goes on; a wait that times out
// or a touch at a name that matches nothing stops the script.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/base/vec2.h"
#include "host/desktop/player_script.h"

/// A node a query found, as the script sees it.
struct NodeSighting {
  /// The centre of its box in the scene, design points.
  engine::Vec2 centre;
  /// On screen (see isNodeShown).
  bool shown = false;
};

/// What reading a pixel gave.
enum class PixelReading {
  /// The colour is there.
  Read,
  /// Not yet: the frame is read as it is drawn (a window); ask again after the next frame.
  NextFrame,
  /// Nothing is drawn here.
  Unavailable,
};

/// What a script does to the running game and what it looks at; the player implements it.
class ScriptActions {
 public:
  virtual ~ScriptActions() = default;

  // doing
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
  /// Writes the running scene's tree to `fileName` in the screenshot folder.
  virtual void dump(const std::string& fileName) = 0;

  // looking (between frames, on the game thread)
  /// The node `query` names in the running scene now (its match number applied), or none.
  virtual std::optional<NodeSighting> findNode(const NodeQuery& query) = 0;
  /// The names in the running scene closest to `name`, closest first, for messages.
  virtual std::vector<std::string> closestNames(const std::string& name) = 0;
  /// The running scene's name ("Mainscene", "Loading"), or "" during a change between scenes.
  virtual std::string runningScene() = 0;
  /// Whether `scene` (a name or number of the scene table) is running, its change settled.
  virtual bool isRunningScene(const std::string& scene) = 0;
  /// "" when the game is idle; otherwise what keeps it busy.
  virtual std::string whyBusy() = 0;
  /// The colour drawn at a design point; `*why` says why not when it is Unavailable.
  virtual PixelReading readPixel(engine::Vec2 point, engine::Color4B* color, std::string* why) = 0;
  /// The store's text under `key`, or none.
  virtual std::optional<std::string> storedValue(const std::string& key) = 0;
  /// The first line logged since the run began that holds `text`, or none.
  virtual std::optional<std::string> loggedLine(const std::string& text) = 0;
  /// The part of the design area the window shows, design points.
  virtual engine::Rect visibleArea() = 0;

  // reporting
  /// Something the script does that may not be meant (a tap off the screen).
  virtual void warn(const std::string& message) = 0;
  /// A check failed or the script stopped: shows `message` (it names the line) and takes the
  /// screenshot `screenshotName`.
  virtual void fail(const std::string& message, const std::string& screenshotName) = 0;
};

class ScriptRunner {
 public:
  /// Seconds of game time a frame covers.
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  /// How many frames an expectation waits for a window's frame to be read.
  static constexpr long kPixelFrames = 3;

  /// Runs `script` against `actions` (both borrowed; they must outlive the runner).
  ScriptRunner(const PlayerScript& script, ScriptActions* actions);

  /// Carries out every command due before the next frame. True when a frame must pass
  /// before the script can go on; false once the script is done or has stopped.
  bool advance();
  bool isDone() const { return stopped_ || (next_ >= script_.commands.size() && !busy_); }
  /// Whether a wait timed out or a touch named nothing, which ended the script early.
  bool hasStopped() const { return stopped_; }
  /// Expectations that failed (and the stop, if any).
  int failureCount() const { return failures_; }

  /// Whole frames a wait or drag of `seconds` takes (a partial frame counts as one).
  static long framesFor(double seconds);
  /// The screenshot a failure of `command` is shown in ("failed-line-12.png").
  static std::string failureScreenshotName(const ScriptCommand& command);

 private:
  /// The outcome of looking once.
  struct Verdict {
    enum class State { Pass, Fail, NextFrame };
    State state = State::Pass;
    std::string expected;
    std::string found;
  };

  /// Starts `command`; true when it needs frames to pass.
  bool start(const ScriptCommand& command);
  /// Continues the command in progress; true while it needs more frames.
  bool resume();
  /// Where a touch goes: the point, or the named node's centre plus the offset. False (the
  /// script stopped) when the name matches nothing.
  bool place(const ScriptCommand& command, const std::optional<NodeQuery>& node, engine::Vec2 point,
             engine::Vec2* out);
  /// Warns when a press lands outside the visible area.
  void checkOnScreen(const ScriptCommand& command, engine::Vec2 at);
  Verdict evaluate(const ScriptCommand& command);
  Verdict evaluateNode(const ScriptCommand& command);
  /// "no node answers to @x in scene 'y' (closest names: ...)".
  std::string describeMissing(const NodeQuery& query);
  void report(const ScriptCommand& command, const std::string& what);
  void stop(const ScriptCommand& command, const std::string& what);

  const PlayerScript& script_;
  ScriptActions* actions_;
  size_t next_ = 0;
  // the command in progress (a wait, a tap's or a drag's frames, a wait-for, a pixel read)
  bool busy_ = false;
  const ScriptCommand* current_ = nullptr;
  long framesDone_ = 0;
  long framesNeeded_ = 0;
  // where a tap or drag presses and where a drag ends, found when it starts
  engine::Vec2 pressFrom_;
  engine::Vec2 pressTo_;
  // still: the centre last seen and the frames it has kept it
  std::optional<engine::Vec2> lastCentre_;
  long stillFrames_ = 0;
  bool stopped_ = false;
  int failures_ = 0;
};

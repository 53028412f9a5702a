// PlayerScript: the desktop player's scripts, one command per line ('#' starts a comment):
// touches at points or at named nodes, keys, waits on the clock or on the game, checks of what
// the game shows, scene dumps, going to the background and back, screenshots and message-box
// answers. Positions are design points with y going up; times are seconds of game time. Every
// bad line is named in the error before anything runs. The README describes the format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/vec2.h"
#include "host/desktop/node_query.h"

struct ScriptCommand {
  enum class Kind {
    Wait,
    Tap,
    Down,
    Move,
    Up,
    Drag,
    Key,
    Background,
    Foreground,
    Screenshot,
    Answer,
    /// wait-for: frames pass until `check` holds or `seconds` have passed.
    WaitFor,
    /// expect: `check` holds now; a failure is reported and the script goes on.
    Expect,
    /// dump: the running scene's tree to the JSON file `text`.
    Dump,
  };
  /// What a wait-for or an expect looks at.
  enum class Check {
    /// `fromNode` is on screen (see isNodeShown).
    Shown,
    /// `fromNode` is in the scene but not on screen.
    Hidden,
    /// Nothing answers to `fromNode`.
    Gone,
    /// `fromNode`'s centre has not moved for kStillSeconds.
    Still,
    /// `fromNode`'s centre is within `radius` of `to`.
    Near,
    /// The running scene is `text` (a name or a number of the scene table).
    Scene,
    /// Nothing runs towards an end: no scene change, no pending load, no action or skeleton
    /// animation that finishes by itself.
    Idle,
    /// The pixel at `from` (or `fromNode`) is `color` within `tolerance`.
    Pixel,
    /// The key-value store holds `value` under the key `text`.
    Store,
    /// A line holding `text` has been logged since the run began.
    Log,
    /// No such line has been logged.
    NoLog,
  };

  Kind kind = Kind::Wait;
  /// The line it was read from, counted from 1, and its text without the comment.
  int line = 0;
  std::string source;
  /// Wait and drag: seconds of game time; wait-for: the time-out.
  double seconds = 0.0;
  /// Down, move and up: the finger, 0 to kMaxFinger.
  int finger = 0;
  /// Design points, y up: the place of tap, down, move, up and a pixel; the start of a drag.
  /// With `fromNode` it is the offset from that node's centre.
  engine::Vec2 from;
  /// The end of a drag (an offset with `toNode`); the place a node is expected near.
  engine::Vec2 to;
  /// The named nodes of `from` and `to`; a wait-for or expect on a node uses `fromNode`.
  std::optional<NodeQuery> fromNode;
  std::optional<NodeQuery> toNode;
  /// Key: "back" or "menu". Screenshot and dump: the file name (".png", ".json"). Answer: a
  /// label. Scene checks: the scene. Store: the key. Log checks: the text.
  std::string text;
  /// Answer: the index of the button (0 = the first), or -1 when `text` names its label.
  int button = -1;
  Check check = Check::Shown;
  /// Store: the expected value.
  std::string value;
  /// Pixel: the colour and the largest difference allowed in each of red, green and blue.
  engine::Color4B color;
  int tolerance = 0;
  /// Near: the largest distance allowed, design points.
  float radius = 0.0f;
};

struct PlayerScript {
  /// Highest finger number of down, move and up.
  static constexpr int kMaxFinger = 9;
  /// Longest wait, drag or time-out, seconds.
  static constexpr double kMaxSeconds = 3600.0;
  /// Largest coordinate accepted, design points (either sign).
  static constexpr float kMaxCoordinate = 100000.0f;
  /// A wait-for without a time-out gives up after this long, seconds.
  static constexpr double kDefaultTimeout = 10.0;
  /// How long a node must keep its place to be still, seconds.
  static constexpr double kStillSeconds = 0.2;
  /// The distance "near" allows without a radius, design points.
  static constexpr float kDefaultRadius = 8.0f;
  /// The colour difference "pixel" allows without a tolerance, per channel (0-255).
  static constexpr int kDefaultTolerance = 24;

  /// Where the script came from, for messages ("tour.txt").
  std::string name;
  std::vector<ScriptCommand> commands;

  /// Reads a script. False with one line per bad command in `*error` ("NAME: line N: reason"),
  /// including a finger pressed twice or moved or lifted while not down.
  static bool parse(std::string_view text, const std::string& name, PlayerScript* out,
                    std::string* error);
};

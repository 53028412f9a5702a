// PlayerScript: the desktop player's touch scripts, one command per line ('#' starts a
// comment): timed touches, keys, waits, going to the background and back, screenshots and
// message-box answers. Positions are design points with y going up; times are seconds of game
// time. Every bad line is named in the error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vec2.h"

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
    Answer
  };
  Kind kind = Kind::Wait;
  /// The line it was read from, counted from 1.
  int line = 0;
  /// Wait and drag: seconds of game time.
  double seconds = 0.0;
  /// Down, move and up: the finger, 0 to kMaxFinger.
  int finger = 0;
  /// Design points, y up: the place of tap, down, move and up; the start of a drag.
  engine::Vec2 from;
  /// The end of a drag.
  engine::Vec2 to;
  /// Key: "back" or "menu". Screenshot: the file name, ending in ".png". Answer: a label.
  std::string text;
  /// Answer: the index of the button (0 = the first), or -1 when `text` names its label.
  int button = -1;
};

struct PlayerScript {
  /// Highest finger number of down, move and up.
  static constexpr int kMaxFinger = 9;
  /// Longest wait or drag, seconds.
  static constexpr double kMaxSeconds = 3600.0;
  /// Largest coordinate accepted, design points (either sign).
  static constexpr float kMaxCoordinate = 100000.0f;

  /// Where the script came from, for messages ("tour.txt").
  std::string name;
  std::vector<ScriptCommand> commands;

  /// Reads a script. False with one line per bad command in `*error` ("NAME: line N: reason"),
  /// including a finger pressed twice or moved or lifted while not down.
  static bool parse(std::string_view text, const std::string& name, PlayerScript* out,
                    std::string* error);
};

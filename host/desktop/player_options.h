// The desktop player's command line: what it runs, where it keeps its data and pictures,
// and the checks that turn a bad value into a clear message (exit code 2).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/language.h"

struct PlayerOptions {
  /// Draw into an off-screen frame on a virtual clock even when a display is there.
  bool headless = false;
  /// In a window too, every frame is 1/60 s of game time on a virtual clock and waits for the
  /// loaders' workers, as headless: a script plays the same however busy the machine is.
  bool fixedStep = false;
  /// A touch script to run (see player_script.h); "" for none.
  std::string scriptPath;
  /// Where screenshots go; "" means "<data dir>/screenshots".
  std::string screenshotDir;
  /// Frames to run: in all without a script, after the script with one; none: until the
  /// window closes (headless without a script: the built-in tour).
  std::optional<long> frames;
  /// Seeds ZRUtils' generator and the C library's; none: seeded from the clock.
  std::optional<unsigned long> seed;
  /// The data folder (key-value store "UserData.sqlite", album, outbox); "" means the
  /// engine's writable folder.
  std::string dataDir;
  /// An extra asset folder searched before the built-in pack; "" for none.
  std::string assetsDir;
  /// The window or headless frame, pixels.
  int width = 1363;
  int height = 768;
  /// The language the game is told the device has; none: the environment's locale.
  std::optional<engine::LanguageType> language;
  /// A layout file to show in the layout viewer instead of running the game; "" for none.
  std::string layoutPath;
  /// The layout's animation to play in the viewer; "" for none.
  std::string animationName;
  /// With --layout: the PNG file the last frame is written to; "" for none.
  std::string screenshotPath;
  /// Print how long the process took to its first frame (for the start-up benchmark).
  bool reportStartup = false;
  /// --verbose: the log's debug lines too; --quiet: only errors (no progress lines either).
  bool verbose = false;
  bool quiet = false;
  /// --scene: the scene the run starts at (a name or number of the scene table), through the
  /// loading scene after the splash; "" for the welcome scene.
  std::string startScene;
  /// --dog: the current dog chosen before the first scene; "" for none.
  std::string startDog;
  /// --set KEY=VALUE, in order: written to the key-value store before the launch.
  std::vector<std::pair<std::string, std::string>> storeValues;
  /// --dump-tree: the file the running scene's tree is written to at the end of the run.
  std::string dumpTreePath;
  /// --contact-sheet: the PNG file the run's screenshots are tiled into at its end; "" for none.
  std::string contactSheetPath;
  /// --monkey: seconds of game time of random play (taps, drags, pinches on visible nodes, the
  /// back key, trips to the background); none for no random play.
  std::optional<double> monkeySeconds;
};

enum class PlayerParse {
  /// Options read: run the player.
  Run,
  /// --help: print playerUsage() and exit 0.
  Help,
  /// A bad option or value: print the message and exit 2.
  Error,
};

/// Reads the arguments after the program name. `--name value` and `--name=value` are both
/// accepted; a later repeat of an option replaces the earlier value (--set adds one more). On Error
/// `*error` says which option was wrong and why.
PlayerParse parsePlayerOptions(const std::vector<std::string>& args, PlayerOptions* options,
                               std::string* error);

/// The --help text.
std::string playerUsage();

/// The exit code of a bad command line.
inline constexpr int kPlayerUsageExitCode = 2;
/// The exit code of a script whose check failed or whose wait timed out.
inline constexpr int kPlayerScriptFailedExitCode = 3;

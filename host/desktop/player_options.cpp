// Command-line reading for the desktop player. Only values are checked here; folders and
// files are looked at when the player starts.
#include "host/desktop/player_options.h"

#include <charconv>
#include <cstring>

#include "engine/render/image.h"

namespace {

/// A whole decimal number in [min, max].
template <class T>
bool parseWhole(const std::string& text, T min, T max, T* out) {
  // The type of the limits picks T, so callers pass 1L or 0UL to match the variable they read
  // into.
  T value{};
  const char* end = text.data() + text.size();
  // from_chars takes no leading space or plus sign, and no minus sign for an unsigned T, so "-1"
  // as a seed fails instead of wrapping round to a large number.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ptr must reach the end, or "12x" would pass as 12. A number too big for T comes back in ec. On
  // any failure *out keeps its old value.
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return false;
  *out = value;
  return true;
}

bool parseSize(const std::string& text, int* width, int* height) {
  // The first x splits the text: "1363x768" gives "1363" and "768". In "10x20x30" the second part
  // is "20x30", which parseWhole refuses at its own x.
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  // The width is stored before the height is read, so "1363x0" returns false with *width already
  // 1363. The caller must drop its result on false, as parsePlayerOptions() does.
  return parseWhole(text.substr(0, x), 1, engine::Image::kMaxDimension, width) &&
         parseWhole(text.substr(x + 1), 1, engine::Image::kMaxDimension, height);
}

/// A two-letter code or a locale name whose language has a number ("en", "zh_CN", "pt-BR").
bool parseLanguage(const std::string& text, engine::LanguageType* out) {
  // A single letter cannot hold the two-letter code compared below.
  if (text.size() < 2) return false;
  engine::LanguageType language = engine::languageFromLocale(text);
  // English is also the answer for unknown names: accept it only when it was asked for.
  std::string code = text.substr(0, 2);
  // Lowers ASCII letters by arithmetic, independent of the C locale, so "EN" compares equal to
  // "en".
  for (char& c : code)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // With "xx" the lookup answers English but the code is not "en", so it is refused; "en_GB"
  // passes, as its first two letters are "en".
  if (language == engine::LanguageType::English && code != "en") return false;
  *out = language;
  return true;
}

}  // namespace

std::string playerUsage() {
  // Plain text, not built from the parser: a changed range, such as the 86400 of --monkey, has to
  // be changed here, in the check and in its error message. The raw string ends at the first
  // closing bracket followed by a double quote, so the text must not hold that pair.
  return R"(usage: whelpwise [options]

Runs the game in a window where there is a display (DISPLAY or WAYLAND_DISPLAY), off-screen
otherwise. Exit codes: 0 done, 1 the game or a screenshot failed, 2 a bad option or script,
3 a script's check failed or its wait timed out.

  --headless            draw off-screen on a virtual clock, 1/60 s a frame, even with a display
  --fixed-step          in a window too, 1/60 s of game time a frame on a virtual clock
  --script FILE         run a touch script (below) after the first frame
  --frames N            stop after N frames; with a script, N more frames after it
  --screenshot-dir DIR  where screenshots go (default: DATA/screenshots)
  --seed N              seed the game's random numbers (0 to 4294967295)
  --data-dir DIR        the data folder: key-value store UserData.sqlite, album, outbox
                        (default: the writable folder, ~/.local/share/whelpwise)
  --assets DIR          an extra asset folder searched before the built-in pack
  --size WxH            window or off-screen frame size in pixels (default 1363x768)
  --language CODE       the device language the game sees (en, zh, fr, de, ...)
  --layout FILE         show a layout file in the layout viewer instead of the game
  --animation NAME      with --layout: the animation to play
  --screenshot OUT.png  with --layout: write the last frame to OUT.png
  --scene NAME|NUMBER   start at a scene of the scene table (Mainscene or 13, P010 or 10, ...),
                        through the loading scene after the splash
  --dog NAME            the current dog before the first scene (Bruce, Buck, Cara, ...)
  --set KEY=VALUE       write VALUE under KEY in the key-value store before the launch
                        (repeatable; e.g. --set medalCount=5 --set Cara=1,1,1,0,0,0,0,0,0)
  --dump-tree FILE      at the end of the run, write the running scene's tree as JSON
  --contact-sheet OUT.png  at the end of the run, tile its screenshots into one picture, each
                        with its name under it
  --monkey SECONDS      random play for SECONDS of game time (1 to 86400): taps, drags and pinches
                        on visible nodes, the back key, trips to the background; --seed repeats
                        a run; a line every minute of game time gives the resident memory
  --verbose             show the log's debug lines too (requests with nothing to do here, ...)
  --quiet               show only errors
  --report-startup      print how long the process took to its first frame
  --help                this text

Headless without --script and --frames, the player runs a short built-in tour that writes
screenshots and prints where they are.

In a window: the mouse is the first finger; hold Ctrl for a second finger mirrored about the
window centre (pinch and rotate around the centre); hold Shift for a second finger that stays
where the mouse was when Shift went down (pinch and rotate around that point). Escape is the
back key, F12 writes a screenshot, leaving the window sends the game to the background and
coming back brings it to the foreground.

Scripts: one command per line, '#' starts a comment. Positions are design points (the game's
1363 x 768 coordinates) with y going up from the bottom edge, or @NAME: the centre of the node of
that name in the running scene (@PARENT/NAME, @NAME#2 the second match, @NAME+DX,DY offset);
times are seconds of game time. The README describes every command and check.
  wait SECONDS                 let time pass (whole frames)
  wait-for @NAME [visible|hidden|gone|still] [TIMEOUT]    until the node is so (default 10 s)
  wait-for scene NAME [TIMEOUT] | wait-for idle [TIMEOUT]
  tap POS                      press and release after one frame (POS: X Y or @NAME)
  down ID POS | move ID POS | up ID POS    finger ID (0-9) pressed, moved, lifted
  drag POS POS SECONDS         press, move every frame for SECONDS, release
  key back|menu                press and release a key
  background | foreground      leave the game and come back
  expect @NAME visible|hidden|gone | expect @NAME near X Y [R]
  expect pixel POS #RRGGBB [TOLERANCE] | expect scene NAME | expect store KEY VALUE
  expect log TEXT | expect no-log TEXT
  screenshot NAME              write NAME.png (whole frame, top row first)
  dump NAME                    write the running scene's tree to NAME.json
  answer BUTTON                answer the next message box: a button index from 0, or a label
tap and drag use the lowest finger that is not down.
)";
}

// Reads the arguments from left to right into a local result and copies it out only on Run; on
// Help and Error *options stays as it was, and each Error sets *error. A repeated option replaces
// its earlier value, except --set, which adds to a list.
PlayerParse parsePlayerOptions(const std::vector<std::string>& args, PlayerOptions* options,
                               std::string* error) {
  PlayerOptions result;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    // Kept apart from an empty text, so that "--dog=" (a value that is empty) differs from "--dog"
    // (the value is the next argument).
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only: "--set=medalCount=5" becomes the name "--set" and the value
    // "medalCount=5". Arguments without the two dashes stay whole, so "-h=1" ends as an unknown
    // option.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // For options without a value: refuses "--quiet=1" instead of ignoring what follows the '='.
    auto flag = [&]() {
      if (!inlineValue) return true;
      *error = name + " takes no value";
      return false;
    };
    std::string value;
    // Puts the option's value in `value`, from after the '=' or from the next argument; `what`
    // names the expected thing in the error. Each branch must call it before reading `value`,
    // which starts empty for every argument.
    auto takeValue = [&](const char* what) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Advancing i keeps the loop from reading the value as an option. The argument is taken
        // even if it starts with a dash, so "--frames -5" gets the message about the range of
        // frames.
        value = args[++i];
      } else {
        *error = name + " needs " + what;
        return false;
      }
      // The checks after the loop read an empty path or name as an option that was not given, so
      // an empty value must not get through.
      if (value.empty()) {
        *error = name + " needs " + what + ", not an empty text";
        return false;
      }
      return true;
    };

    // Help returns at once: later arguments are not read and the combination checks are skipped,
    // but a mistake before it is reported first.
    if (name == "--help" || name == "-h") {
      if (!flag()) return PlayerParse::Error;
      return PlayerParse::Help;
    } else if (name == "--headless") {
      if (!flag()) return PlayerParse::Error;
      result.headless = true;
    } else if (name == "--fixed-step") {
      if (!flag()) return PlayerParse::Error;
      result.fixedStep = true;
    } else if (name == "--report-startup") {
      if (!flag()) return PlayerParse::Error;
      result.reportStartup = true;
    } else if (name == "--verbose") {
      if (!flag()) return PlayerParse::Error;
      result.verbose = true;
    } else if (name == "--quiet") {
      if (!flag()) return PlayerParse::Error;
      result.quiet = true;
    } else if (name == "--scene") {
      if (!takeValue("a scene name or number")) return PlayerParse::Error;
      result.startScene = value;
    } else if (name == "--dog") {
      if (!takeValue("a dog's name")) return PlayerParse::Error;
      result.startDog = value;
    } else if (name == "--set") {
      if (!takeValue("KEY=VALUE")) return PlayerParse::Error;
      // The first '=' ends the key, so the value may hold more of them or be empty: "medalCount="
      // stores an empty text, while "=5" has no key and is refused.
      size_t eq = value.find('=');
      if (eq == std::string::npos || eq == 0) {
        *error = "--set " + value + ": not KEY=VALUE with a key (e.g. --set medalCount=5)";
        return PlayerParse::Error;
      }
      // Entries stay in command-line order, and a key given twice is in the list twice.
      result.storeValues.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (name == "--dump-tree") {
      if (!takeValue("a file")) return PlayerParse::Error;
      result.dumpTreePath = value;
    } else if (name == "--contact-sheet") {
      if (!takeValue("a PNG file")) return PlayerParse::Error;
      result.contactSheetPath = value;
    } else if (name == "--monkey") {
      if (!takeValue("seconds of game time")) return PlayerParse::Error;
      long seconds = 0;
      // The lower limit of 1 keeps monkeySeconds from being zero once the option is given; the
      // checks after the loop test it as a condition.
      if (!parseWhole(value, 1L, 86'400L, &seconds)) {
        *error = "--monkey " + value + ": not a whole number of seconds from 1 to 86400";
        return PlayerParse::Error;
      }
      result.monkeySeconds = static_cast<double>(seconds);
    } else if (name == "--script") {
      if (!takeValue("a script file")) return PlayerParse::Error;
      result.scriptPath = value;
    } else if (name == "--screenshot-dir") {
      if (!takeValue("a folder")) return PlayerParse::Error;
      result.screenshotDir = value;
    } else if (name == "--data-dir") {
      if (!takeValue("a folder")) return PlayerParse::Error;
      result.dataDir = value;
    } else if (name == "--assets") {
      if (!takeValue("a folder")) return PlayerParse::Error;
      result.assetsDir = value;
    } else if (name == "--layout") {
      if (!takeValue("a layout file")) return PlayerParse::Error;
      result.layoutPath = value;
    } else if (name == "--animation") {
      if (!takeValue("an animation name")) return PlayerParse::Error;
      result.animationName = value;
    } else if (name == "--screenshot") {
      if (!takeValue("a PNG file")) return PlayerParse::Error;
      result.screenshotPath = value;
    } else if (name == "--frames") {
      if (!takeValue("a number of frames")) return PlayerParse::Error;
      long frames = 0;
      // Unlike --monkey, zero is a valid count here.
      if (!parseWhole(value, 0L, 100'000'000L, &frames)) {
        *error = "--frames " + value + ": not a whole number of frames from 0 to 100000000";
        return PlayerParse::Error;
      }
      result.frames = frames;
    } else if (name == "--seed") {
      if (!takeValue("a number")) return PlayerParse::Error;
      unsigned long seed = 0;
      // The upper limit is the largest 32-bit number, which fits unsigned long also on platforms
      // where that type has 32 bits.
      if (!parseWhole(value, 0UL, 4'294'967'295UL, &seed)) {
        *error = "--seed " + value + ": not a whole number from 0 to 4294967295";
        return PlayerParse::Error;
      }
      result.seed = seed;
    } else if (name == "--size") {
      if (!takeValue("a size WxH")) return PlayerParse::Error;
      // Writes straight into the result, which may leave a new width beside the old height on
      // failure; that does no harm because the result is dropped with the error.
      if (!parseSize(value, &result.width, &result.height)) {
        *error = "--size " + value + ": not WIDTHxHEIGHT in pixels, 1 to " +
                 std::to_string(engine::Image::kMaxDimension) + " a side (e.g. 1363x768)";
        return PlayerParse::Error;
      }
    } else if (name == "--language") {
      if (!takeValue("a language code")) return PlayerParse::Error;
      engine::LanguageType language{};
      // Parsed into a local first, so the result's language is set only from a name that was
      // accepted.
      if (!parseLanguage(value, &language)) {
        *error = "--language " + value + ": not a language the game knows (en, zh, fr, ...)";
        return PlayerParse::Error;
      }
      result.language = language;
    } else if (name.rfind("-", 0) == 0) {
      *error = "unknown option " + name + " (see --help)";
      return PlayerParse::Error;
    } else {
      *error = "unexpected argument '" + name + "' (see --help)";
      return PlayerParse::Error;
    }
  }
  // Combinations are checked after the loop, when all arguments are known, so the order on the
  // command line does not matter. The first conflict found is the one reported.
  if (result.verbose && result.quiet) {
    *error = "--verbose and --quiet do not go together";
    return PlayerParse::Error;
  }
  // Both start options act on the game, which does not run when a layout is shown.
  if (!result.layoutPath.empty() && (!result.startScene.empty() || !result.startDog.empty())) {
    *error = "--layout shows one layout: it takes no --scene or --dog";
    return PlayerParse::Error;
  }
  if (!result.animationName.empty() && result.layoutPath.empty()) {
    *error = "--animation needs --layout";
    return PlayerParse::Error;
  }
  // A script and random play would both drive the touches, so one run takes one of them.
  if (result.monkeySeconds && !result.scriptPath.empty()) {
    *error = "--monkey plays by itself: it takes no --script";
    return PlayerParse::Error;
  }
  if (result.monkeySeconds && !result.layoutPath.empty()) {
    *error = "--monkey plays the game: it takes no --layout";
    return PlayerParse::Error;
  }
  // Scripts name their own pictures, so this option serves the layout viewer alone, like
  // --animation.
  if (!result.screenshotPath.empty() && result.layoutPath.empty()) {
    *error = "--screenshot needs --layout (scripts write screenshots with \"screenshot NAME\")";
    return PlayerParse::Error;
  }
  *options = std::move(result);
  return PlayerParse::Run;
}

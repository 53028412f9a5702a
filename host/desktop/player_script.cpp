// Reading touch scripts. Fingers are followed through the script so that a finger pressed
// twice, or moved or lifted while up, is reported with its line before anything runs.
#include "host/desktop/player_script.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

/// `before`, then `word` in single quotes, then `after` (built by appending: GCC 12 warns
/// wrongly about overlapping copies in "text" + std::string chains at -O3).
std::string say(std::string_view before, std::string_view word, std::string_view after) {
  std::string text;
  // The 2 is for the pair of quotes.
  text.reserve(before.size() + word.size() + after.size() + 2);
  text.append(before).append(1, '\'').append(word).append(1, '\'').append(after);
  return text;
}

// The words are views into `line`, so the script text must outlive them. '\r' counts as a blank,
// which lets files with Windows line ends read the same.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
      ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
      ++i;
    // Trailing blanks bring the scan to the end with `i == start`; the test keeps that from adding
    // an empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Reads the whole text as a plain decimal. `*out` may have changed even when the result is false,
// as with "5s", where 5 is stored before the 's' is noticed.
bool parseNumber(std::string_view text, double* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // The fixed format knows no exponent, so "1e3" stops at the 'e' and is refused.
  auto [ptr, ec] = std::from_chars(text.data(), end, *out, std::chars_format::fixed);
  // `std::from_chars` also accepts "inf" and "nan", which the last test turns away.
  return ec == std::errc() && ptr == end && std::isfinite(*out);
}

// The limit is tested as a double, before narrowing to float; `*out` is written only on success.
bool parseCoordinate(std::string_view text, float* out) {
  double value = 0.0;
  if (!parseNumber(text, &value) ||
      std::fabs(value) > static_cast<double>(PlayerScript::kMaxCoordinate))
    return false;
  *out = static_cast<float>(value);
  return true;
}

bool isSafeFileName(std::string_view name) {
  // "." and ".." would pass the letter test below but name folders. The length is checked before
  // ".png" is added, so a finished name has at most 204 characters.
  if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
  for (char c : name) {
    // No slash or backslash is in the list, so a name cannot carry a folder part.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Reads the words of one line into a ScriptCommand. `parse` makes a new reader for each line but
// hands them all the same finger array, which is how a "down" on one line is known to an "up" on a
// later one.
class LineReader {
 public:
  LineReader(const std::vector<std::string_view>& words, std::array<bool, 10>* fingersDown)
      : words_(words), down_(*fingersDown) {}

  // Needs at least one word. On false `reason` says why, and `command` may be half filled and must
  // be dropped.
  bool read(ScriptCommand* command) {
    const std::string_view kind = words_[0];
    if (kind == "wait") return readWait(command);
    if (kind == "tap") return readTap(command);
    if (kind == "down" || kind == "move" || kind == "up") return readFinger(command);
    if (kind == "drag") return readDrag(command);
    if (kind == "key") return readKey(command);
    if (kind == "background" || kind == "foreground") {
      command->kind =
          kind == "background" ? ScriptCommand::Kind::Background : ScriptCommand::Kind::Foreground;
      return count(1, "no values");
    }
    if (kind == "screenshot") return readScreenshot(command);
    if (kind == "answer") return readAnswer(command);
    reason = say("unknown command ", kind,
                 " (wait, tap, down, move, up, drag, key, background, foreground, screenshot, "
                 "answer)");
    return false;
  }

  std::string reason;

 private:
  // `n` includes the command word itself: "tap 10 20" counts as 3.
  bool count(size_t n, const char* usage) {
    if (words_.size() == n) return true;
    reason = say("", words_[0], " takes ") + usage;
    return false;
  }

  // `positive` shuts out zero: a wait of 0 is allowed, a drag of 0 is not. The 3600 in the message
  // is typed by hand and must follow kMaxSeconds.
  bool seconds(std::string_view text, double* out, bool positive) {
    if (parseNumber(text, out) && *out >= 0.0 && *out <= PlayerScript::kMaxSeconds &&
        (!positive || *out > 0.0))
      return true;
    reason = say("", text, " is not a number of seconds from ") + (positive ? "above 0" : "0") +
             " to 3600";
    return false;
  }

  bool point(std::string_view x, std::string_view y, engine::Vec2* out) {
    if (parseCoordinate(x, &out->x) && parseCoordinate(y, &out->y)) return true;
    reason =
        say("", std::string(x) + " " + std::string(y), " is not a position X Y in design points");
    return false;
  }

  // Looks at fingers held by earlier "down" lines: after "down 0 5 5" a tap gets finger 1. Returns
  // -1 with `reason` set when none is free.
  int lowestFreeFinger() {
    for (int i = 0; i <= PlayerScript::kMaxFinger; ++i) {
      if (!down_[static_cast<size_t>(i)]) return i;
    }
    reason = "every finger is down";
    return -1;
  }

  bool readWait(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Wait;
    return count(2, "SECONDS") && seconds(words_[1], &command->seconds, false);
  }

  bool readTap(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Tap;
    if (!count(3, "X Y") || !point(words_[1], words_[2], &command->from)) return false;
    // The finger is not marked as down, because ScriptRunner lifts it before it starts the next
    // command. The same holds for a drag.
    command->finger = lowestFreeFinger();
    return command->finger >= 0;
  }

  bool readDrag(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Drag;
    if (!count(6, "X1 Y1 X2 Y2 SECONDS") || !point(words_[1], words_[2], &command->from) ||
        !point(words_[3], words_[4], &command->to) || !seconds(words_[5], &command->seconds, true))
      return false;
    command->finger = lowestFreeFinger();
    return command->finger >= 0;
  }

  bool readFinger(ScriptCommand* command) {
    const std::string_view kind = words_[0];
    command->kind = kind == "down"   ? ScriptCommand::Kind::Down
                    : kind == "move" ? ScriptCommand::Kind::Move
                                     : ScriptCommand::Kind::Up;
    if (!count(4, "ID X Y")) return false;
    double id = 0.0;
    // The number is read as a double, so "2.0" is finger 2 and "2.5" fails. The range must be
    // checked before the cast, since the finger then indexes the array.
    if (!parseNumber(words_[1], &id) || id != std::floor(id) || id < 0 ||
        id > PlayerScript::kMaxFinger) {
      reason = say("finger ", words_[1], " is not a number from 0 to 9");
      return false;
    }
    command->finger = static_cast<int>(id);
    // Comes before any change to the finger's state: a "down" with a bad position leaves the
    // finger up, so a later "up" for it is reported too.
    if (!point(words_[2], words_[3], &command->from)) return false;
    // A reference, so the assignments below change the array shared between lines.
    bool& isDown = down_[static_cast<size_t>(command->finger)];
    if (command->kind == ScriptCommand::Kind::Down) {
      if (isDown) {
        reason = "finger " + std::to_string(command->finger) + " is already down";
        return false;
      }
      isDown = true;
      return true;
    }
    if (!isDown) {
      reason = "finger " + std::to_string(command->finger) + " is not down";
      return false;
    }
    // A move needs a pressed finger as well, but leaves it down.
    if (command->kind == ScriptCommand::Kind::Up) isDown = false;
    return true;
  }

  bool readKey(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Key;
    if (!count(2, "back or menu")) return false;
    if (words_[1] != "back" && words_[1] != "menu") {
      reason = say("key ", words_[1], " is not back or menu");
      return false;
    }
    command->text = std::string(words_[1]);
    return true;
  }

  bool readScreenshot(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Screenshot;
    if (!count(2, "NAME")) return false;
    std::string name(words_[1]);
    if (!isSafeFileName(name)) {
      reason = say("screenshot name ", name, " may hold only letters, digits, '-', '_' and '.'");
      return false;
    }
    // "start" becomes "start.png" and "start.png" stays. The comparison minds case, so "a.PNG"
    // becomes "a.PNG.png". The length test comes first because `size() - 4` would wrap round for a
    // shorter name.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
    command->text = name;
    return true;
  }

  bool readAnswer(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Answer;
    // `count` does not fit here, as a label may have any number of words.
    if (words_.size() < 2) {
      reason = "'answer' takes a button index or label";
      return false;
    }
    double index = 0.0;
    // A single number is taken as an index, so "answer 5" is an error and not a label, while
    // "answer 2 players" is a label.
    if (words_.size() == 2 && parseNumber(words_[1], &index)) {
      if (index != std::floor(index) || index < 0 || index > 2) {
        reason = say("button index ", words_[1], " is not 0, 1 or 2");
        return false;
      }
      command->button = static_cast<int>(index);
      return true;
    }
    // A label of several words keeps single spaces between them.
    for (size_t i = 1; i < words_.size(); ++i) {
      if (i > 1) command->text += ' ';
      command->text += std::string(words_[i]);
    }
    // `button` keeps its default of -1, which marks the answer as a label.
    return true;
  }

  const std::vector<std::string_view>& words_;
  // Indexed by finger number, so its size must stay kMaxFinger + 1.
  std::array<bool, 10>& down_;
};

}  // namespace

// Reads on after a bad line, so that one run reports all of them. `*out` is replaced only when no
// line failed.
bool PlayerScript::parse(std::string_view text, const std::string& name, PlayerScript* out,
                         std::string* error) {
  PlayerScript script;
  script.name = name;
  std::string errors;
  std::array<bool, 10> fingersDown{};
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    std::string_view line = text.substr(
        start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    // A last line without '\n' moves `start` to the end and stops the loop; a final '\n' adds no
    // extra line.
    start = newline == std::string_view::npos ? text.size() : newline + 1;
    ++lineNumber;
    // Cuts at the first '#' wherever it stands, so an answer label cannot hold one. A NUL byte
    // inside a comment is cut off before the check below.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::string reason;
    if (line.find('\0') != std::string_view::npos) {
      reason = "holds a NUL byte";
    } else {
      std::vector<std::string_view> words = splitWords(line);
      // Blank and comment lines yield no command, but they were counted above, so line numbers
      // match the file.
      if (words.empty()) continue;
      ScriptCommand command;
      command.line = lineNumber;
      LineReader reader(words, &fingersDown);
      if (reader.read(&command)) {
        script.commands.push_back(std::move(command));
        continue;
      }
      reason = reader.reason;
    }
    if (!errors.empty()) errors += '\n';
    errors += name + ": line " + std::to_string(lineNumber) + ": " + reason;
  }
  if (!errors.empty()) {
    *error = errors;
    return false;
  }
  *out = std::move(script);
  return true;
}

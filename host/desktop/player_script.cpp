// Reading scripts. A line is cut into words first: a word in double quotes may hold spaces and
// '#'; a word that starts with '#' (or a '#' inside a plain word) starts the comment, except a
// node's match number ("@dog#2") and the colour of "expect pixel". Fingers are followed
// through the script so that a finger pressed twice, or moved or lifted while up, is reported
// with its line before anything runs.
#include "host/desktop/player_script.h"

#include <array>
#include <cmath>

#include "host/desktop/script_text.h"

namespace {

using script_text::parseDecimal;
using script_text::say;

// The view points into the script text handed to PlayerScript::parse, so a word must not outlive
// that text. Whatever a command keeps is copied into its own strings. A plain word holds at least
// one character; a quoted one may be empty.
struct Word {
  std::string_view text;
  /// Written in double quotes (the quotes are not in `text`).
  bool quoted = false;
};

// Lines are cut at '\n' alone, so a file with "\r\n" endings leaves a '\r' at the end of each
// line; counting it as a space makes it vanish.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Exactly '#' and six hex digits of either case: "#FFF" and eight digits are refused.
// readExpectPixel decodes digits without checking them again, so this test must stay as strict.
bool isColourWord(std::string_view word) {
  if (word.size() != 7 || word[0] != '#') return false;
  for (char c : word.substr(1)) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

/// Cuts `line` into words up to its comment. False with `*error` for an unclosed quote.
bool splitWords(std::string_view line, std::vector<Word>* words, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i]))
      ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    // There is no escape for a quote inside a quoted word: the next '"' ends it. A character right
    // after the closing quote begins a new word, so "a"b gives two words.
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        *error = "a quote is not closed";
        return false;
      }
      words->push_back({line.substr(i + 1, close - i - 1), true});
      i = close + 1;
      continue;
    }
    if (line[i] == '#') {
      // In "expect pixel 10 20 #FF0000 # red" the first '#' is kept as the colour, while the
      // second stands alone, fails the colour test and starts the comment.
      bool colour =
          words->size() >= 2 && (*words)[0].text == "expect" && (*words)[1].text == "pixel";
      size_t end = i;
      while (end < line.size() && !isSpace(line[end]))
        ++end;
      if (!colour || !isColourWord(line.substr(i, end - i))) return true;  // the comment
      words->push_back({line.substr(i, end - i), false});
      i = end;
      continue;
    }
    // A node word runs to the first space outside quotes and keeps its quotes and '#' for
    // NodeQuery::parse, so @"big dog"#2 stays one word. In other plain words a quote past the
    // first character is an ordinary character and does not protect spaces.
    const bool node = line[i] == '@';
    bool inQuotes = false;
    while (i < line.size() && (inQuotes || !isSpace(line[i]))) {
      if (node && line[i] == '"') inQuotes = !inQuotes;
      if (!node && line[i] == '#') break;
      ++i;
    }
    // Reached with an open quote only by a node word, which then ran to the end of the line.
    if (inQuotes) {
      *error = "a quote is not closed";
      return false;
    }
    words->push_back({line.substr(start, i - start), false});
    if (i < line.size() && line[i] == '#') return true;  // "wait 1#comment"
  }
  return true;
}

// The range is checked on the double before narrowing to float; both ends, -100000 and 100000, are
// accepted. `*out` is written only on success.
bool parseCoordinate(std::string_view text, float* out) {
  double value = 0.0;
  if (!parseDecimal(text, &value) ||
      std::fabs(value) > static_cast<double>(PlayerScript::kMaxCoordinate))
    return false;
  *out = static_cast<float>(value);
  return true;
}

// Neither '/', '\\' nor ':' can pass, and "." and ".." are refused, so the name cannot carry a
// folder part. The limit of 200 characters applies before readFileName adds a suffix, so the final
// name may be up to five characters longer.
bool isSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// The length test comes first because the subtraction would wrap around for a text shorter than
// the suffix. Case counts: "a.PNG" does not end with ".png".
bool endsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Turns the words of one line into one ScriptCommand. A reader is made for each line, but the
// finger states belong to the caller, which is how a "down" on one line is known to an "up" on a
// later one.
class LineReader {
 public:
  LineReader(const std::vector<Word>& words, std::array<bool, 10>* fingersDown)
      : words_(words), down_(*fingersDown) {}

  // Needs at least one word; parse skips empty lines before coming here. On false the command may
  // be half filled and has to be dropped, which parse does.
  bool read(ScriptCommand* command) {
    const std::string_view kind = words_[0].text;
    if (words_[0].quoted) {
      reason = say("", kind, " in quotes is not a command");
      return false;
    }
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
    if (kind == "screenshot") return readFileName(command, ScriptCommand::Kind::Screenshot, ".png");
    if (kind == "dump") return readFileName(command, ScriptCommand::Kind::Dump, ".json");
    if (kind == "answer") return readAnswer(command);
    if (kind == "wait-for") return readWaitFor(command);
    if (kind == "expect") return readExpect(command);
    reason = say("unknown command ", kind,
                 " (wait, wait-for, tap, down, move, up, drag, key, background, foreground, "
                 "expect, screenshot, dump, answer)");
    return false;
  }

  // Why read() returned false, without script name or line number: parse puts those in front.
  std::string reason;

 private:
  using Check = ScriptCommand::Check;

  /// Says what the command takes; false.
  bool usage(const char* text) {
    reason = say("", words_[0].text, " takes ") + text;
    return false;
  }

  // `n` includes the command word itself, so "wait SECONDS" is 2. On a mismatch it sets the reason
  // through usage(), so callers can return its result directly.
  bool count(size_t n, const char* text) { return words_.size() == n || usage(text); }

  /// The command's words before `at`, for messages ("expect log").
  std::string commandBefore(size_t at) const {
    std::string name;
    for (size_t i = 0; i < at && i < words_.size(); ++i) {
      if (i > 0) name += ' ';
      name += std::string(words_[i].text);
    }
    return name;
  }

  // Both limits are included, except that `positive` shuts out 0. The 3600 in the message is
  // written out by hand and must follow kMaxSeconds.
  bool seconds(std::string_view text, double* out, bool positive) {
    if (parseDecimal(text, out) && *out >= 0.0 && *out <= PlayerScript::kMaxSeconds &&
        (!positive || *out > 0.0))
      return true;
    reason = say("", text, " is not a number of seconds from ") + (positive ? "above 0" : "0") +
             " to 3600";
    return false;
  }

  // Lets callers probe for an optional number: an index past the end is simply false, and a quoted
  // number counts as text.
  bool isNumber(size_t at) const {
    double ignored = 0.0;
    return at < words_.size() && !words_[at].quoted && parseDecimal(words_[at].text, &ignored);
  }

  // The quotes decide: "@dog" in double quotes is plain text, without them it names a node.
  bool isNodeWord(size_t at) const {
    return at < words_.size() && !words_[at].quoted && !words_[at].text.empty() &&
           words_[at].text[0] == '@';
  }

  // Parses into a local query, so `*out` stays as it was on failure and holds a value on success;
  // position() relies on that when it reads the offset.
  bool node(size_t at, std::optional<NodeQuery>* out) {
    NodeQuery query;
    if (!NodeQuery::parse(words_[at].text, &query, &reason)) return false;
    *out = std::move(query);
    return true;
  }

  // Reads words `at` and `at + 1` without a bounds check, so the caller must have made sure that
  // both exist.
  bool point(size_t at, engine::Vec2* out) {
    const std::string_view x = words_[at].text;
    const std::string_view y = words_[at + 1].text;
    if (!words_[at].quoted && !words_[at + 1].quoted && parseCoordinate(x, &out->x) &&
        parseCoordinate(y, &out->y))
      return true;
    reason =
        say("", std::string(x) + " " + std::string(y), " is not a position X Y in design points");
    return false;
  }

  /// A position at word `*at`: "@NAME" (one word) or "X Y" (two). Moves `*at` past it.
  bool position(size_t* at, engine::Vec2* out, std::optional<NodeQuery>* nodeOut,
                const char* usageText) {
    // Because a place takes one word or two, callers cannot check a fixed word count; they compare
    // the moved `*at` with the number of words to find anything missing or left over.
    if (isNodeWord(*at)) {
      if (!node(*at, nodeOut)) return false;
      *out = (*nodeOut)->offset;
      *at += 1;
      return true;
    }
    if (*at + 1 >= words_.size()) return usage(usageText);
    if (!point(*at, out)) return false;
    *at += 2;
    return true;
  }

  /// The words from `at` on as one text: a quoted word alone, or the words with single spaces.
  bool text(size_t at, std::string* out, const char* what) {
    if (at >= words_.size()) {
      reason = say("", commandBefore(at), std::string(" takes ") + what);
      return false;
    }
    // Without this, expect log "a b" c would silently look for the joined text a b c, blurring
    // where the quoted text ends.
    if (words_[at].quoted && words_.size() > at + 1) {
      reason = say("the text after ", words_[at].text, " is not part of it: quote all of it");
      return false;
    }
    out->clear();
    for (size_t i = at; i < words_.size(); ++i) {
      if (i > at) *out += ' ';
      *out += std::string(words_[i].text);
    }
    // Only a lone "" gets here empty, since plain words have at least one character. So "expect
    // store KEY" cannot ask for an empty value.
    if (out->empty()) {
      reason = std::string("the text is empty: ") + what;
      return false;
    }
    return true;
  }

  // Gives a tap or drag a finger the script is not holding: between "down 0" and "up 0" a tap gets
  // finger 1. The finger is not marked as down, so the next tap may get the same one. With all ten
  // held it returns -1, which callers turn into failure.
  int lowestFreeFinger() {
    for (int i = 0; i <= PlayerScript::kMaxFinger; ++i) {
      if (!down_[static_cast<size_t>(i)]) return i;
    }
    reason = "every finger is down";
    return -1;
  }

  bool readWait(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Wait;
    return count(2, "SECONDS") && seconds(words_[1].text, &command->seconds, false);
  }

  bool readTap(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Tap;
    constexpr const char* kUsage = "X Y or @NAME";
    size_t at = 1;
    // With fewer than two words this count is bound to fail; it is called for its message.
    if (words_.size() < 2) return count(3, kUsage);
    if (!position(&at, &command->from, &command->fromNode, kUsage)) return false;
    if (at != words_.size()) return usage(kUsage);
    command->finger = lowestFreeFinger();
    return command->finger >= 0;
  }

  bool readDrag(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Drag;
    constexpr const char* kUsage = "X1 Y1 X2 Y2 SECONDS (either end may be @NAME)";
    size_t at = 1;
    // The shortest form, "drag @a @b 1", has four words. With fewer, the count of 6 cannot match
    // and just reports the usage.
    if (words_.size() < 4) return count(6, kUsage);
    if (!position(&at, &command->from, &command->fromNode, kUsage) ||
        !position(&at, &command->to, &command->toNode, kUsage))
      return false;
    // Exactly one word, the seconds, must be left. For "drag @dog 10 20 0.5" `at` goes from 1 to 2
    // to 4, and 4 + 1 equals the five words. This test also guards the read of words_[at] below.
    if (at + 1 != words_.size()) return usage(kUsage);
    if (!seconds(words_[at].text, &command->seconds, true)) return false;
    command->finger = lowestFreeFinger();
    return command->finger >= 0;
  }

  bool readFinger(ScriptCommand* command) {
    const std::string_view kind = words_[0].text;
    command->kind = kind == "down"   ? ScriptCommand::Kind::Down
                    : kind == "move" ? ScriptCommand::Kind::Move
                                     : ScriptCommand::Kind::Up;
    constexpr const char* kUsage = "ID X Y or ID @NAME";
    if (words_.size() < 3) return count(4, kUsage);
    double id = 0.0;
    // The id is read as a decimal, so the floor comparison is what refuses 1.5. The message's "0
    // to 9", kMaxFinger and the size of the finger array have to change together.
    if (!parseDecimal(words_[1].text, &id) || id != std::floor(id) || id < 0 ||
        id > PlayerScript::kMaxFinger) {
      reason = say("finger ", words_[1].text, " is not a number from 0 to 9");
      return false;
    }
    command->finger = static_cast<int>(id);
    size_t at = 2;
    if (!position(&at, &command->from, &command->fromNode, kUsage)) return false;
    if (at != words_.size()) return usage(kUsage);
    // A reference into parse's array, so the change lasts for later lines. It is touched only once
    // the whole line has proved good: a rejected "down" leaves the finger up, and a later "move"
    // of it is reported too. A finger still down at the end of the script is accepted.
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
    if (command->kind == ScriptCommand::Kind::Up) isDown = false;
    return true;
  }

  bool readKey(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Key;
    if (!count(2, "back or menu")) return false;
    if (words_[1].text != "back" && words_[1].text != "menu") {
      reason = say("key ", words_[1].text, " is not back or menu");
      return false;
    }
    command->text = std::string(words_[1].text);
    return true;
  }

  bool readFileName(ScriptCommand* command, ScriptCommand::Kind kind, std::string_view suffix) {
    command->kind = kind;
    if (!count(2, "NAME")) return false;
    std::string name(words_[1].text);
    if (!isSafeFileName(name)) {
      reason = say(std::string(words_[0].text) + " name ", name,
                   " may hold only letters, digits, '-', '_' and '.'");
      return false;
    }
    // "screenshot title" gives "title.png", while "title.png" stays as it is. Another ending is
    // kept in front: "a.json" becomes "a.json.png".
    if (!endsWith(name, suffix)) name += suffix;
    command->text = name;
    return true;
  }

  bool readAnswer(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Answer;
    if (words_.size() < 2) {
      reason = "'answer' takes a button index or label";
      return false;
    }
    double index = 0.0;
    // A single unquoted number is an index: "answer 1" sets `button` and leaves `text` empty.
    // "answer 3" is an error, not a label; a label that is a number has to be quoted. In the label
    // case `button` keeps its -1.
    if (words_.size() == 2 && !words_[1].quoted && parseDecimal(words_[1].text, &index)) {
      if (index != std::floor(index) || index < 0 || index > 2) {
        reason = say("button index ", words_[1].text, " is not 0, 1 or 2");
        return false;
      }
      command->button = static_cast<int>(index);
      return true;
    }
    // A label of several words keeps single spaces between them.
    return text(1, &command->text, "a button index or label");
  }

  /// An optional time-out at word `at`, the last word.
  bool timeout(size_t at, ScriptCommand* command) {
    // Set before anything is read, so a line that ends here succeeds with the default. `at` may
    // equal the word count but must not exceed it.
    command->seconds = PlayerScript::kDefaultTimeout;
    if (at == words_.size()) return true;
    // For "wait-for @dog visible 5 6" `at` is 3 of five words, so 5 is refused and the reason adds
    // that more follows it.
    if (at + 1 != words_.size() || !isNumber(at)) {
      reason = say("", words_[at].text, " is not a time-out in seconds");
      if (at + 1 < words_.size()) reason += " (or there is more after it)";
      return false;
    }
    return seconds(words_[at].text, &command->seconds, true);
  }

  bool readWaitFor(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::WaitFor;
    constexpr const char* kUsage =
        "@NAME [visible|hidden|gone|still] [TIMEOUT], scene NAME [TIMEOUT] or idle [TIMEOUT]";
    if (words_.size() < 2) return count(2, kUsage);
    const std::string_view what = words_[1].text;
    if (isNodeWord(1)) {
      if (!node(1, &command->fromNode)) return false;
      command->check = Check::Shown;
      size_t at = 2;
      // A number here is already the time-out: "wait-for @dog 5" waits up to 5 seconds for the
      // node to be shown. Any other word must be a state, so a misspelt one is reported as such.
      if (at < words_.size() && !isNumber(at)) {
        const std::string_view state = words_[at].text;
        if (state == "visible") {
          command->check = Check::Shown;
        } else if (state == "hidden") {
          command->check = Check::Hidden;
        } else if (state == "gone") {
          command->check = Check::Gone;
        } else if (state == "still") {
          command->check = Check::Still;
        } else {
          reason = say("", state, " is not visible, hidden, gone, still or a time-out");
          return false;
        }
        ++at;
      }
      return timeout(at, command);
    }
    if (what == "scene" && !words_[1].quoted) {
      // The word after "scene" is taken as the scene even if it is a number: "wait-for scene 3"
      // waits for scene 3 with the default time-out.
      if (words_.size() < 3) return count(3, "scene NAME [TIMEOUT]");
      command->check = Check::Scene;
      command->text = std::string(words_[2].text);
      return timeout(3, command);
    }
    if (what == "idle" && !words_[1].quoted) {
      command->check = Check::Idle;
      return timeout(2, command);
    }
    reason = say("", what, std::string(" is not something to wait for: wait-for takes ") + kUsage);
    return false;
  }

  bool readExpect(ScriptCommand* command) {
    command->kind = ScriptCommand::Kind::Expect;
    constexpr const char* kUsage =
        "@NAME visible|hidden|gone, @NAME near X Y [R], pixel X Y #RRGGBB [TOLERANCE], "
        "scene NAME, store KEY VALUE, log TEXT or no-log TEXT";
    if (words_.size() < 2) return count(2, kUsage);
    // A quoted second word becomes an empty view, which matches none of the keywords below and
    // ends in the final message.
    const std::string_view what = words_[1].quoted ? std::string_view() : words_[1].text;
    if (isNodeWord(1)) return readExpectNode(command);
    if (what == "pixel") return readExpectPixel(command);
    if (what == "scene") {
      command->check = Check::Scene;
      if (!count(3, "scene NAME")) return false;
      command->text = std::string(words_[2].text);
      return true;
    }
    if (what == "store") {
      command->check = Check::Store;
      // Checked here so that the message names both parts. The key is one word, quoted if it holds
      // spaces; everything after it is the value, so "expect store k 1 2" expects "1 2".
      if (words_.size() < 4) {
        reason = "'expect store' takes KEY VALUE";
        return false;
      }
      command->text = std::string(words_[2].text);
      return text(3, &command->value, "KEY VALUE");
    }
    if (what == "log" || what == "no-log") {
      command->check = what == "log" ? Check::Log : Check::NoLog;
      return text(2, &command->text, "TEXT");
    }
    reason =
        say("", words_[1].text, std::string(" is not something to expect: expect takes ") + kUsage);
    return false;
  }

  bool readExpectNode(ScriptCommand* command) {
    if (!node(1, &command->fromNode)) return false;
    if (words_.size() < 3) {
      reason = "'expect @NAME' takes visible, hidden, gone or near X Y [R]";
      return false;
    }
    const std::string_view state = words_[2].text;
    if (state == "visible" || state == "hidden" || state == "gone") {
      command->check = state == "visible"  ? Check::Shown
                       : state == "hidden" ? Check::Hidden
                                           : Check::Gone;
      return count(3, "@NAME visible|hidden|gone");
    }
    if (state != "near") {
      reason = say("", state, " is not visible, hidden, gone or near X Y [R]");
      return false;
    }
    command->check = Check::Near;
    // Five words without a radius, six with one. The count also guarantees the two words that
    // point() reads.
    if (words_.size() != 5 && words_.size() != 6) {
      reason = "'expect @NAME near' takes X Y [R]";
      return false;
    }
    // The target goes into `to`, because `fromNode` already names the node whose distance is
    // measured.
    if (!point(3, &command->to)) return false;
    command->radius = PlayerScript::kDefaultRadius;
    if (words_.size() == 6) {
      double radius = 0.0;
      // A radius of 0 is allowed.
      if (!parseDecimal(words_[5].text, &radius) || radius < 0.0 ||
          radius > static_cast<double>(PlayerScript::kMaxCoordinate)) {
        reason = say("radius ", words_[5].text, " is not a distance in design points");
        return false;
      }
      command->radius = static_cast<float>(radius);
    }
    return true;
  }

  bool readExpectPixel(ScriptCommand* command) {
    command->check = Check::Pixel;
    constexpr const char* kUsage = "X Y #RRGGBB [TOLERANCE] (or @NAME #RRGGBB [TOLERANCE])";
    size_t at = 2;
    if (words_.size() < 4) {
      reason = std::string("'expect pixel' takes ") + kUsage;
      return false;
    }
    if (!position(&at, &command->from, &command->fromNode, kUsage)) return false;
    // "expect pixel 10 20 #12345" ends up here with no colour word, since splitWords took the
    // malformed colour for a comment. A word such as "red" does arrive and gets the second
    // message.
    if (at >= words_.size() || !isColourWord(words_[at].text)) {
      reason = std::string("'expect pixel' takes ") + kUsage + ": the colour is missing";
      if (at < words_.size()) reason = say("colour ", words_[at].text, " is not #RRGGBB");
      return false;
    }
    // `offset` is the place of a channel's first digit, counting the '#' as 0. For #FF8000
    // channel(1) is 15 * 16 + 15 = 255, channel(3) is 8 * 16 + 0 = 128 and channel(5) is 0. Digits
    // sort below letters in ASCII, and OR with 0x20 makes a letter lower case.
    auto channel = [this, at](size_t offset) {
      auto digit = [](char c) {
        return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;  // checked hex digits
      };
      const std::string_view hex = words_[at].text;
      return static_cast<uint8_t>(digit(hex[offset]) * 16 + digit(hex[offset + 1]));
    };
    command->color = engine::Color4B(channel(1), channel(3), channel(5), 255);
    command->tolerance = PlayerScript::kDefaultTolerance;
    ++at;
    if (at == words_.size()) return true;
    double tolerance = 0.0;
    // The end of the line was ruled out just above, so words_[at] exists for the message even when
    // the fault is a surplus word after it.
    if (at + 1 != words_.size() || !parseDecimal(words_[at].text, &tolerance) ||
        tolerance != std::floor(tolerance) || tolerance < 0 || tolerance > 255) {
      reason = say("tolerance ", words_[at].text, " is not a whole number from 0 to 255");
      return false;
    }
    command->tolerance = static_cast<int>(tolerance);
    return true;
  }

  // References, not copies: the word list and the finger array must both outlive the reader.
  const std::vector<Word>& words_;
  std::array<bool, 10>& down_;
};

/// The line without its comment and outer spaces, for messages.
std::string sourceOf(const std::vector<Word>& words) {
  std::string out;
  for (const Word& word : words) {
    if (!out.empty()) out += ' ';
    if (word.quoted) {
      // The quotes are put back so that the message shows the command as it could be typed.
      out.append(1, '"').append(word.text).append(1, '"');
    } else {
      out += std::string(word.text);
    }
  }
  return out;
}

}  // namespace

// Goes on after a bad line so that one run reports them all. `*out` is written only if every line
// was good and `*error` only if one was not. An empty text, or one of comments alone, succeeds
// with no commands.
bool PlayerScript::parse(std::string_view text, const std::string& name, PlayerScript* out,
                         std::string* error) {
  PlayerScript script;
  script.name = name;
  std::string errors;
  // Starts with all fingers up and lives outside the loop, since it carries the finger states from
  // line to line.
  std::array<bool, 10> fingersDown{};
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    std::string_view line = text.substr(
        start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    // A last line without '\n' is still read, and a '\n' at the very end does not add an empty
    // line.
    start = newline == std::string_view::npos ? text.size() : newline + 1;
    ++lineNumber;
    std::string reason;
    std::vector<Word> words;
    if (line.find('\0') != std::string_view::npos) {
      reason = "holds a NUL byte";
    } else if (splitWords(line, &words, &reason)) {
      if (words.empty()) continue;
      ScriptCommand command;
      command.line = lineNumber;
      command.source = sourceOf(words);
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

// Touch scripts: what each line reads as, bad lines named by number, and the frame timing of
// the runner that plays them.
#include "host/desktop/player_script.h"

#include <gtest/gtest.h>

#include "host/desktop/script_runner.h"

namespace {

using Kind = ScriptCommand::Kind;

TEST(PlayerScript, ReadsEveryCommand) {
  PlayerScript script;
  std::string error;
  ASSERT_TRUE(PlayerScript::parse(R"(# a comment line
wait 0.5
tap 100 200.5     # trailing comment
down 3 10 -20
move 3 11 -21
up 3 12 -22
drag 1 2 3 4 0.25
key back
key menu
background
foreground
screenshot first
screenshot second.png
answer 1
answer Not now
)",
                                  "s.txt", &script, &error))
      << error;
  // Fifteen lines give fourteen commands: the comment line adds none but still counts in the line
  // numbers. This is an ASSERT because the checks below index up to c[13].
  ASSERT_EQ(script.commands.size(), 14u);
  const auto& c = script.commands;
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].kind, Kind::Tap);
  EXPECT_EQ(c[1].from, engine::Vec2(100, 200.5f));
  EXPECT_EQ(c[2].kind, Kind::Down);
  EXPECT_EQ(c[2].finger, 3);
  EXPECT_EQ(c[2].from, engine::Vec2(10, -20));
  EXPECT_EQ(c[3].kind, Kind::Move);
  EXPECT_EQ(c[4].kind, Kind::Up);
  EXPECT_EQ(c[5].kind, Kind::Drag);
  EXPECT_EQ(c[5].from, engine::Vec2(1, 2));
  EXPECT_EQ(c[5].to, engine::Vec2(3, 4));
  EXPECT_DOUBLE_EQ(c[5].seconds, 0.25);
  EXPECT_EQ(c[6].text, "back");
  EXPECT_EQ(c[7].text, "menu");
  EXPECT_EQ(c[8].kind, Kind::Background);
  EXPECT_EQ(c[9].kind, Kind::Foreground);
  // A bare name gains ".png", while a name that already ends in it is left as it is.
  EXPECT_EQ(c[10].text, "first.png");
  EXPECT_EQ(c[11].text, "second.png");
  EXPECT_EQ(c[12].button, 1);
  // A label answer carries -1 as its button and keeps the words, inner space included, in text; a
  // number such as "answer 1" sets button instead.
  EXPECT_EQ(c[13].button, -1);
  EXPECT_EQ(c[13].text, "Not now");
  EXPECT_EQ(c[13].line, 15);
}

// Fingers are handed out while parsing, from those the script holds down at that line. Fingers 0
// and 1 are down at the drag, so it gets 2; "up 0" then frees 0, which the tap takes although
// finger 1 is still held.
TEST(PlayerScript, TapAndDragTakeTheLowestFreeFinger) {
  PlayerScript script;
  std::string error;
  ASSERT_TRUE(PlayerScript::parse("down 0 1 1\ndown 1 2 2\ndrag 0 0 9 9 1\nup 0 1 1\ntap 5 5\n",
                                  "s", &script, &error))
      << error;
  EXPECT_EQ(script.commands[2].finger, 2);
  EXPECT_EQ(script.commands[4].finger, 0);
}

TEST(PlayerScript, BadLinesAreNamed) {
  struct Case {
    // A whole script rather than one line, since some errors depend on earlier lines, such as a
    // second "down 1" while finger 1 is held.
    const char* text;
    // A part of the expected message, looked up with find(), so a case may leave out the "s: "
    // prefix or the end of the text.
    const char* error;
  };
  const Case cases[] = {
      {"jump 1 2", "s: line 1: unknown command 'jump'"},
      {"wait", "s: line 1: 'wait' takes SECONDS"},
      {"wait -1", "line 1: '-1' is not a number of seconds"},
      {"wait 3601", "line 1: '3601' is not a number of seconds"},
      {"wait 1e3", "line 1: '1e3' is not a number of seconds"},
      {"wait nan", "line 1: 'nan' is not a number of seconds"},
      {"\n\ntap 1", "s: line 3: 'tap' takes X Y"},
      {"tap 1 y", "line 1: '1 y' is not a position"},
      {"tap 1 200000", "line 1: '1 200000' is not a position"},
      {"down 10 1 1", "line 1: finger '10' is not a number from 0 to 9"},
      {"down 1.5 1 1", "line 1: finger '1.5' is not a number"},
      {"down 1 1 1\ndown 1 2 2", "s: line 2: finger 1 is already down"},
      {"move 2 1 1", "line 1: finger 2 is not down"},
      {"down 2 1 1\nup 2 1 1\nup 2 1 1", "s: line 3: finger 2 is not down"},
      {"drag 1 2 3 4 0", "line 1: '0' is not a number of seconds from above 0"},
      {"drag 1 2 3 4", "line 1: 'drag' takes X1 Y1 X2 Y2 SECONDS"},
      {"key home", "line 1: key 'home' is not back or menu"},
      {"background now", "line 1: 'background' takes no values"},
      {"screenshot ../x", "line 1: screenshot name '../x' may hold only"},
      {"screenshot", "line 1: 'screenshot' takes NAME"},
      {"answer", "line 1: 'answer' takes a button index or label"},
      {"answer 3", "line 1: button index '3' is not 0, 1 or 2"},
  };
  for (const Case& c : cases) {
    PlayerScript script;
    std::string error;
    EXPECT_FALSE(PlayerScript::parse(c.text, "s", &script, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
  // Every bad line is listed, each on its own line.
  PlayerScript script;
  std::string error;
  EXPECT_FALSE(PlayerScript::parse("wait x\ntap 1 1\nkey home\n", "s", &script, &error));
  EXPECT_EQ(error,
            "s: line 1: 'x' is not a number of seconds from 0 to 3600\n"
            "s: line 3: key 'home' is not back or menu");
  // A NUL byte in a line is refused.
  EXPECT_FALSE(PlayerScript::parse(std::string_view("tap 1 2\0", 8), "s", &script, &error));
  // The explicit length 8 above takes in the NUL after the seven characters of "tap 1 2". Without
  // it the view would end before the NUL and the line would read as a good tap.
  EXPECT_NE(error.find("s: line 1: holds a NUL byte"), std::string::npos);
}

/// Records what the runner does, with the frame it happened before.
class RecordingActions : public ScriptActions {
 public:
  // Moved on by play() and not by the runner, so it holds the number of advance() calls that have
  // returned true so far.
  int frame = 0;
  std::vector<std::string> events;

  void record(const std::string& what) { events.push_back(std::to_string(frame) + " " + what); }
  static std::string at(engine::Vec2 p) {
    char text[64];
    // %g drops trailing zeros, so (10, 20) is written as "10,20" in the expected events.
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
  }
  void touchDown(int f, engine::Vec2 p) override {
    record("down" + std::to_string(f) + " " + at(p));
  }
  void touchMove(int f, engine::Vec2 p) override {
    record("move" + std::to_string(f) + " " + at(p));
  }
  void touchUp(int f, engine::Vec2 p) override { record("up" + std::to_string(f) + " " + at(p)); }
  void key(const std::string& name) override { record("key " + name); }
  void enterBackground() override { record("background"); }
  void enterForeground() override { record("foreground"); }
  void screenshot(const std::string& name) override { record("screenshot " + name); }
  void queueAnswer(int button, const std::string& label) override {
    // With an empty label the text ends in a space, which is why the expected event is "37 answer
    // 0 ".
    record("answer " + std::to_string(button) + " " + label);
  }
};

std::vector<std::string> play(const char* text, int* frames) {
  PlayerScript script;
  std::string error;
  // An EXPECT, because ASSERT macros return without a value and cannot be used in a function that
  // returns one.
  EXPECT_TRUE(PlayerScript::parse(text, "s", &script, &error)) << error;
  RecordingActions actions;
  ScriptRunner runner(script, &actions);
  // The count goes up after a call that returned true, so events of the last call, which returns
  // false, carry the final count.
  while (runner.advance())
    ++actions.frame;
  EXPECT_TRUE(runner.isDone());
  *frames = actions.frame;
  return actions.events;
}

// A tap lasts one frame, down on 0 and up on 1. The 0.05 second wait is 3 frames, so the drag
// starts on 4, moves a third of the way on each of 5, 6 and 7, and lifts on 7 together with its
// last move. The half second wait adds 30 frames, giving 37. The other commands take no frame and
// share the one they are reached on.
TEST(ScriptRunner, CommandsHappenOnTheirFrames) {
  int frames = 0;
  std::vector<std::string> events = play(
      "key back\ntap 10 20\nwait 0.05\ndrag 0 0 30 60 0.05\nbackground\nwait 0.5\n"
      "foreground\nscreenshot end\nanswer 0\n",
      &frames);
  const std::vector<std::string> expected = {
      "0 key back",    "0 down0 10,20", "1 up0 10,20",           "4 down0 0,0",
      "5 move0 10,20", "6 move0 20,40", "7 move0 30,60",         "7 up0 30,60",
      "7 background",  "37 foreground", "37 screenshot end.png", "37 answer 0 ",
  };
  EXPECT_EQ(events, expected);
  EXPECT_EQ(frames, 37);
}

TEST(ScriptRunner, FramesForWholeAndPartialFrames) {
  struct Case {
    double seconds;
    long frames;
  };
  const Case cases[] = {{0.0, 0}, {0.001, 1}, {1.0 / 60.0, 1}, {0.5, 30}, {0.51, 31}, {1.0, 60}};
  for (const Case& c : cases)
    EXPECT_EQ(ScriptRunner::framesFor(c.seconds), c.frames) << c.seconds;
}

TEST(ScriptRunner, EmptyScriptNeedsNoFrame) {
  // Starts at -1 so that the 0 expected below can come only from play().
  int frames = -1;
  EXPECT_TRUE(play("# nothing\n", &frames).empty());
  EXPECT_EQ(frames, 0);
}

}  // namespace

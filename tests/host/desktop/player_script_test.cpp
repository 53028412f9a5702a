// Scripts: what each line reads as (node names, waits and checks included), bad lines named by
// number, and the runner that plays them: frame timing, waits that pass or time out, checks
// that fail without stopping the script, touches at named nodes.
#include "host/desktop/player_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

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
  // Fifteen lines are read, and the comment line is the one that gives no command.
  ASSERT_EQ(script.commands.size(), 14u);
  const auto& c = script.commands;
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].kind, Kind::Tap);
  EXPECT_EQ(c[1].from, engine::Vec2(100, 200.5f));
  EXPECT_EQ(c[2].kind, Kind::Down);
  EXPECT_EQ(c[2].finger, 3);
  // Positions may be negative, so a script can touch outside the screen's lower bounds.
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
  // The ending is added only where it is missing: "first" becomes "first.png" and "second.png" is
  // kept as it is.
  EXPECT_EQ(c[10].text, "first.png");
  EXPECT_EQ(c[11].text, "second.png");
  EXPECT_EQ(c[12].button, 1);
  // An answer is either an index or a label. A number fills button; any other text sets button to
  // -1 and goes whole, spaces included, into text.
  EXPECT_EQ(c[13].button, -1);
  EXPECT_EQ(c[13].text, "Not now");
  EXPECT_EQ(c[13].line, 15);
}

TEST(PlayerScript, ReadsNamesWaitsAndChecks) {
  PlayerScript script;
  std::string error;
  ASSERT_TRUE(PlayerScript::parse(R"(tap @close
tap @dialog/close#2+10,-5.5   # a comment after a name
drag @tool 100 200 0.5
down 2 @"a dog"+1,1
up 2 @bowl
wait-for @level1
wait-for @level1 still 3
wait-for @shop hidden
wait-for scene Mainscene 20
wait-for idle
expect @close gone
expect @dog near 100 200
expect @dog near 100 200 4.5
expect pixel 10 20 #FFf3d6
expect pixel @bar+0,-30 #000000 5
expect store medalCount 1
expect store Cara "1,1,1, 0"
expect log no scene is registered under 0
expect no-log "#3 failed"
expect scene 13
dump hub
)",
                                  "s.txt", &script, &error))
      << error;
  using Check = ScriptCommand::Check;
  const auto& c = script.commands;
  ASSERT_EQ(c.size(), 21u);
  EXPECT_EQ(c[0].fromNode->path, std::vector<std::string>{"close"});
  // A name is split at its slashes into a path, "#2" picks the second match, and what follows the
  // name is the offset. The three parts land in separate fields.
  EXPECT_EQ(c[1].fromNode->path, (std::vector<std::string>{"dialog", "close"}));
  EXPECT_EQ(c[1].fromNode->match, 2);
  EXPECT_EQ(c[1].from, engine::Vec2(10, -5.5f)) << "a named position's point is its offset";
  // The source keeps the command as written but without its trailing comment and the spaces before
  // it. Failure messages quote this text.
  EXPECT_EQ(c[1].source, "tap @dialog/close#2+10,-5.5");
  // The two ends of a drag are independent: here the start is a named node and the end is a plain
  // position, so only one of the two queries is set.
  EXPECT_TRUE(c[2].fromNode && !c[2].toNode);
  EXPECT_EQ(c[2].to, engine::Vec2(100, 200));
  EXPECT_DOUBLE_EQ(c[2].seconds, 0.5);
  EXPECT_EQ(c[3].fromNode->path, std::vector<std::string>{"a dog"});
  EXPECT_EQ(c[3].fromNode->offset, engine::Vec2(1, 1));
  EXPECT_EQ(c[3].finger, 2);
  EXPECT_EQ(c[5].kind, Kind::WaitFor);
  EXPECT_EQ(c[5].check, Check::Shown);
  // For a wait-for command, seconds holds the time-out, and the default applies when the line
  // gives none.
  EXPECT_DOUBLE_EQ(c[5].seconds, PlayerScript::kDefaultTimeout);
  EXPECT_EQ(c[6].check, Check::Still);
  EXPECT_DOUBLE_EQ(c[6].seconds, 3.0);
  EXPECT_EQ(c[7].check, Check::Hidden);
  EXPECT_EQ(c[8].check, Check::Scene);
  EXPECT_EQ(c[8].text, "Mainscene");
  EXPECT_DOUBLE_EQ(c[8].seconds, 20.0);
  EXPECT_EQ(c[9].check, Check::Idle);
  EXPECT_EQ(c[10].kind, Kind::Expect);
  EXPECT_EQ(c[10].check, Check::Gone);
  EXPECT_EQ(c[11].check, Check::Near);
  EXPECT_EQ(c[11].to, engine::Vec2(100, 200));
  EXPECT_FLOAT_EQ(c[11].radius, PlayerScript::kDefaultRadius);
  EXPECT_FLOAT_EQ(c[12].radius, 4.5f);
  EXPECT_EQ(c[13].check, Check::Pixel);
  // Hex digits are accepted in either case, and alpha is filled in as 255 because the script gives
  // only three channels.
  EXPECT_EQ(c[13].color, engine::Color4B(0xFF, 0xF3, 0xD6, 255)) << "the colour is no comment";
  EXPECT_EQ(c[13].tolerance, PlayerScript::kDefaultTolerance);
  EXPECT_EQ(c[14].fromNode->offset, engine::Vec2(0, -30));
  EXPECT_EQ(c[14].tolerance, 5);
  EXPECT_EQ(c[15].text, "medalCount");
  EXPECT_EQ(c[15].value, "1");
  EXPECT_EQ(c[16].value, "1,1,1, 0") << "quotes keep the spaces";
  EXPECT_EQ(c[17].check, Check::Log);
  EXPECT_EQ(c[17].text, "no scene is registered under 0");
  EXPECT_EQ(c[18].check, Check::NoLog);
  EXPECT_EQ(c[18].text, "#3 failed") << "a '#' in quotes is text";
  EXPECT_EQ(c[19].text, "13");
  EXPECT_EQ(c[20].kind, Kind::Dump);
  EXPECT_EQ(c[20].text, "hub.json");
}

TEST(PlayerScript, TapAndDragTakeTheLowestFreeFinger) {
  PlayerScript script;
  std::string error;
  // Fingers are assigned while parsing, by following which ones are down at that point of the
  // script. Fingers 0 and 1 are held when the drag comes, so it gets 2; after "up 0" the tap can
  // use 0 again.
  ASSERT_TRUE(PlayerScript::parse("down 0 1 1\ndown 1 2 2\ndrag 0 0 9 9 1\nup 0 1 1\ntap 5 5\n",
                                  "s", &script, &error))
      << error;
  EXPECT_EQ(script.commands[2].finger, 2);
  EXPECT_EQ(script.commands[4].finger, 0);
}

TEST(PlayerScript, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Several cases sit just past a limit: 3601 against a maximum of 3600, finger 10 against 9,
  // tolerance 256. Others fail by their form alone: "1e3" would be 1000, well within range, but
  // exponents are not accepted.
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
      {"tap @", "line 1: '@' has an empty name"},
      {"tap @a//b", "line 1: '@a//b' has an empty name"},
      {"tap @a#0", "line 1: match '#0' is not #1 to #1000"},
      {"tap @a#x", "line 1: match '#x' is not #1 to #1000"},
      {"tap @a+1,x", "line 1: offset '+1,x' is not +DX,DY"},
      {"tap @\"a b", "line 1: a quote is not closed"},
      {"tap @a 1", "line 1: 'tap' takes X Y or @NAME"},
      {"drag @a @b", "line 1: 'drag' takes X1 Y1 X2 Y2 SECONDS"},
      {"wait-for", "line 1: 'wait-for' takes @NAME"},
      {"wait-for @a shown", "line 1: 'shown' is not visible, hidden, gone, still"},
      {"wait-for @a still 0", "line 1: '0' is not a number of seconds from above 0"},
      {"wait-for @a visible 5 6", "line 1: '5' is not a time-out in seconds (or there is more"},
      {"wait-for scene", "line 1: 'wait-for' takes scene NAME"},
      {"wait-for idle soon", "line 1: 'soon' is not a time-out"},
      {"wait-for dog", "line 1: 'dog' is not something to wait for"},
      {"expect @a", "line 1: 'expect @NAME' takes visible, hidden, gone or near"},
      {"expect @a still", "line 1: 'still' is not visible, hidden, gone or near"},
      {"expect @a near 1", "line 1: 'expect @NAME near' takes X Y [R]"},
      {"expect @a near 1 2 -1", "line 1: radius '-1' is not a distance"},
      {"expect pixel 1 2", "line 1: 'expect pixel' takes X Y #RRGGBB"},
      {"expect pixel 1 2 #12345", "line 1: 'expect pixel' takes X Y #RRGGBB"},
      {"expect pixel 1 2 red", "line 1: colour 'red' is not #RRGGBB"},
      {"expect pixel 1 2 #112233 256", "line 1: tolerance '256' is not a whole number"},
      {"expect store key", "line 1: 'expect store' takes KEY VALUE"},
      {"expect log", "line 1: 'expect log' takes TEXT"},
      {"expect log \"a\" b", "line 1: the text after 'a' is not part of it"},
      {"expect scene", "line 1: 'expect' takes scene NAME"},
      {"expect dog", "line 1: 'dog' is not something to expect"},
      {"dump ../tree", "line 1: dump name '../tree' may hold only"},
  };
  for (const Case& c : cases) {
    PlayerScript script;
    std::string error;
    EXPECT_FALSE(PlayerScript::parse(c.text, "s", &script, &error)) << c.text;
    // Only a part of the message has to match, so a case can leave out the script's name or the
    // end of a long list of choices.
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
  // The length of 8 is given explicitly to include the NUL after the 7 visible characters. A view
  // built from the bare literal would end before it, and the line would be valid.
  EXPECT_NE(error.find("s: line 1: holds a NUL byte"), std::string::npos);
}

/// Records what the runner does, with the frame it happened before, and plays a small game
/// for it to look at: named nodes, a scene, a busy flag, a pixel, a store and a log.
class RecordingActions : public ScriptActions {
 public:
  // The number of frames played so far. The loop that drives the runner raises it, and record puts
  // it in front of each event.
  int frame = 0;
  std::vector<std::string> events;
  std::vector<std::string> failures;
  std::vector<std::string> warnings;
  // Nodes are keyed by a single name. A missing entry means the node does not exist, which is
  // different from one that exists with shown set to false.
  std::map<std::string, NodeSighting> nodes;
  std::string scene = "Mainscene";
  // Empty means that the game is at rest; any other text is the reason it is not, and it reappears
  // in the time-out message.
  std::string busy;
  // In the notation of scripts this is #0a141e, the value the pixel checks below are measured
  // against.
  engine::Color4B colour{10, 20, 30, 255};
  std::map<std::string, std::string> store;
  std::vector<std::string> log;
  /// Called before each frame's commands, to change the game.
  std::function<void(RecordingActions&)> onFrame;

  void record(const std::string& what) { events.push_back(std::to_string(frame) + " " + what); }
  // The %g format drops trailing zeros, so 200.0 is written as "200" and the expected events stay
  // short.
  static std::string at(engine::Vec2 p) {
    char text[64];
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
    // For an answer given by index the label is empty, so the event ends in a space, as in "answer
    // 0 ".
    record("answer " + std::to_string(button) + " " + label);
  }
  void dump(const std::string& name) override { record("dump " + name); }

  std::optional<NodeSighting> findNode(const NodeQuery& query) override {
    // Only the last name of the path is looked up. The names before it, the match number and the
    // offset are ignored here, so tests that depend on those belong with the parser.
    auto found = nodes.find(query.path.back());
    if (found == nodes.end()) return std::nullopt;
    return found->second;
  }
  std::vector<std::string> closestNames(const std::string&) override {
    // The name asked for is ignored and all names are returned. The map keeps them sorted, which
    // makes the order in the failure messages predictable.
    std::vector<std::string> names;
    for (const auto& [name, node] : nodes)
      names.push_back(name);
    return names;
  }
  std::string runningScene() override { return scene; }
  bool isRunningScene(const std::string& wanted) override { return wanted == scene; }
  std::string whyBusy() override { return busy; }
  PixelReading readPixel(engine::Vec2 p, engine::Color4B* c, std::string*) override {
    // The reading succeeds at any position and gives the same colour. The recorded position is
    // what shows where the runner looked.
    record("pixel " + at(p));
    *c = colour;
    return PixelReading::Read;
  }
  std::optional<std::string> storedValue(const std::string& key) override {
    auto found = store.find(key);
    return found == store.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  std::optional<std::string> loggedLine(const std::string& text) override {
    // The first line that contains the text is returned whole, so a failed no-log check can quote
    // the entire line.
    for (const std::string& line : log)
      if (line.find(text) != std::string::npos) return line;
    return std::nullopt;
  }
  engine::Rect visibleArea() override { return {0, 0, 1363, 768}; }
  void warn(const std::string& message) override { warnings.push_back(message); }
  void fail(const std::string& message, const std::string& shot) override {
    // The screenshot name is appended in brackets, so one comparison covers both the message and
    // the picture that belongs to it.
    failures.push_back(message + " [" + shot + "]");
  }
};

// Plays a script against a fresh game and returns only its events. Failures and warnings are lost
// with the local game, so tests about those use the fixture further down.
std::vector<std::string> play(const char* text, int* frames) {
  PlayerScript script;
  std::string error;
  EXPECT_TRUE(PlayerScript::parse(text, "s", &script, &error)) << error;
  RecordingActions actions;
  ScriptRunner runner(script, &actions);
  // A true result from advance means that one more frame is to be played. Commands run inside
  // advance, before the count is raised, so an event's number is the count of frames that came
  // before it.
  while (runner.advance())
    ++actions.frame;
  EXPECT_TRUE(runner.isDone());
  *frames = actions.frame;
  return actions.events;
}

TEST(ScriptRunner, CommandsHappenOnTheirFrames) {
  int frames = 0;
  std::vector<std::string> events = play(
      "key back\ntap 10 20\nwait 0.05\ndrag 0 0 30 60 0.05\nbackground\nwait 0.5\n"
      "foreground\nscreenshot end\nanswer 0\n",
      &frames);
  // The tap is down on frame 0 and up on frame 1. The wait of 0.05 s takes 3 frames, so the drag
  // begins on 4 and moves a third of the way on each of 5, 6 and 7. The background wait of 30
  // frames leads to 37, and commands that need no time share that frame.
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
  // Partial frames are rounded up: 0.51 s is 30.6 frames and becomes 31. One sixtieth of a second
  // must still give 1, so rounding noise in the product may not push it to 2.
  const Case cases[] = {{0.0, 0}, {0.001, 1}, {1.0 / 60.0, 1}, {0.5, 30}, {0.51, 31}, {1.0, 60}};
  for (const Case& c : cases)
    EXPECT_EQ(ScriptRunner::framesFor(c.seconds), c.frames) << c.seconds;
}

TEST(ScriptRunner, EmptyScriptNeedsNoFrame) {
  // The start value of -1 cannot come from a run, so the 0 below proves that play has set it.
  int frames = -1;
  EXPECT_TRUE(play("# nothing\n", &frames).empty());
  EXPECT_EQ(frames, 0);
}

/// A script played to its end against the recording game.
class ScriptPlay : public ::testing::Test {
 protected:
  /// Plays `text`; the frames it took.
  int play(const char* text) {
    std::string error;
    EXPECT_TRUE(PlayerScript::parse(text, "s", &script_, &error)) << error;
    // The runner is new on each call but the game is kept, so a second play in one test continues
    // with the same nodes, events and frame count.
    runner_.emplace(script_, &game_);
    while (true) {
      // The game changes before the runner looks at it, so a change made at frame 5 is already
      // visible to the commands of frame 5.
      if (game_.onFrame) game_.onFrame(game_);
      // Leaving before the count is raised means that the last call, which only finishes the
      // script, is not counted as a frame.
      if (!runner_->advance()) break;
      ++game_.frame;
    }
    EXPECT_TRUE(runner_->isDone());
    return game_.frame;
  }

  RecordingActions game_;
  PlayerScript script_;
  // Declared last and therefore destroyed first, while the game it was given a pointer to still
  // exists.
  std::optional<ScriptRunner> runner_;
};

TEST_F(ScriptPlay, TouchesAtNamesGoToTheNodesCentresPlusTheirOffsets) {
  game_.nodes["dog"] = {{100, 200}, true};
  game_.nodes["far"] = {{-50, 10}, true};
  play("tap @dog+5,-5\ndrag @dog 130 260 0.05\ndown 3 @dog\nup 3 @far\n");
  // The offset turns the dog's centre (100, 200) into (105, 195) for the tap. The drag goes from
  // the centre to (130, 260) in 3 frames, which is (10, 20) a frame. Finger 3 is released at a
  // point off the screen, and that draws no warning.
  const std::vector<std::string> expected = {
      "0 down0 105,195", "1 up0 105,195", "1 down0 100,200", "2 move0 110,220", "3 move0 120,240",
      "4 move0 130,260", "4 up0 130,260", "4 down3 100,200", "4 up3 -50,10",
  };
  EXPECT_EQ(game_.events, expected);
  EXPECT_TRUE(game_.warnings.empty()) << "only presses are checked against the screen";

  game_.events.clear();
  play("tap @far\n");
  ASSERT_EQ(game_.warnings.size(), 1u);
  EXPECT_EQ(game_.warnings[0],
            "s: line 1: tap @far: (-50, 10) is outside the visible area (0, 0) to (1363, 768)");
}

TEST_F(ScriptPlay, ANameThatMatchesNothingStopsTheScriptWithTheClosestNames) {
  game_.nodes["bowl"] = {{1, 1}, true};
  game_.nodes["dog"] = {{2, 2}, true};
  play("wait 0.05\ntap @dgo+1,1\nscreenshot never\n");
  EXPECT_TRUE(runner_->hasStopped());
  EXPECT_EQ(runner_->failureCount(), 1);
  ASSERT_EQ(game_.failures.size(), 1u);
  // The message quotes the command and the name with its offset, and the picture is named after
  // the line that failed.
  EXPECT_EQ(game_.failures[0],
            "s: line 2: tap @dgo+1,1: no node answers to @dgo+1,1 in scene 'Mainscene' (closest "
            "names: bowl, dog); the script stops here [failed-line-2.png]");
  EXPECT_TRUE(game_.events.empty()) << "nothing after the stop runs";
}

TEST_F(ScriptPlay, WaitsLookBeforeTheFirstFrameAndAfterEachUntilTheyHold) {
  // What appears when: the dialog at frame 5, the hub at frame 8, rest at frame 12; the cloud
  // goes at frame 15.
  game_.nodes["cloud"] = {{1, 1}, true};
  game_.scene = "Loading";
  game_.busy = "1 action is still running (on 'cloud')";
  game_.onFrame = [](RecordingActions& g) {
    // The dialog appears without being shown. Waiting for "hidden" holds only from here on: while
    // the node was missing altogether, the wait did not pass.
    if (g.frame == 5) g.nodes["dialog"] = {{3, 3}, false};
    if (g.frame == 7) g.nodes["dialog"].shown = true;
    if (g.frame == 8) g.scene = "Mainscene";
    if (g.frame == 12) g.busy.clear();
    if (g.frame == 15) g.nodes.erase("cloud");
  };
  // Each wait is followed by a screenshot, whose event dates the moment the wait was met. The
  // cloud is there from the start, so the first wait passes on frame 0 without using a frame.
  play(
      "wait-for @cloud\nscreenshot a\nwait-for @dialog hidden\nscreenshot b\n"
      "wait-for @dialog\nscreenshot c\nwait-for scene Mainscene\nscreenshot d\n"
      "wait-for idle\nscreenshot e\nwait-for @cloud gone\nscreenshot f\n");
  const std::vector<std::string> expected = {
      "0 screenshot a.png", "5 screenshot b.png",  "7 screenshot c.png",
      "8 screenshot d.png", "12 screenshot e.png", "15 screenshot f.png",
  };
  EXPECT_EQ(game_.events, expected);
  EXPECT_EQ(runner_->failureCount(), 0);
}

TEST_F(ScriptPlay, AWaitThatTimesOutStopsTheScriptSayingWhatItFound) {
  game_.busy = "a change between scenes";
  // The time-out of 0.1 s is 6 frames. The game stays busy throughout, so the script ends after
  // exactly those.
  EXPECT_EQ(play("wait-for idle 0.1\nscreenshot never\n"), 6);
  EXPECT_TRUE(runner_->hasStopped());
  ASSERT_EQ(game_.failures.size(), 1u);
  EXPECT_EQ(game_.failures[0],
            "s: line 1: wait-for idle 0.1: gave up after 0.1 s waiting for the game idle; found a "
            "change between scenes; the script stops here [failed-line-1.png]");
  EXPECT_TRUE(game_.events.empty());
}

TEST_F(ScriptPlay, StillWaitsUntilTheNodeHasKeptItsPlaceForAFifthOfASecond) {
  game_.nodes["tool"] = {{0, 0}, true};
  // Moving for 10 frames, then at rest.
  game_.onFrame = [](RecordingActions& g) {
    // The tool moves 5 points a frame and last changes place on frame 10, at x = 50. A fifth of a
    // second is 12 frames, so the wait is met on frame 22.
    if (g.frame <= 10) g.nodes["tool"].centre = {static_cast<float>(g.frame) * 5.0f, 0};
  };
  play("wait-for @tool still\nscreenshot rest\n");
  EXPECT_EQ(game_.events, std::vector<std::string>{"22 screenshot rest.png"});
}

TEST_F(ScriptPlay, ExpectationsThatHoldSayNothing) {
  game_.nodes["dog"] = {{100, 200}, true};
  game_.nodes["shadow"] = {{0, 0}, false};
  game_.store["medalCount"] = "3";
  game_.log = {"ZRUtils: Loading: no scene is registered under 0"};
  // The point (104, 197) is 5 away from the dog, within the default radius. The next line is
  // exactly 10 away with a radius of 10, so the limit itself still passes. The colour #0c1420
  // differs by 2 in red and blue, which the default tolerance allows, while a tolerance of 0 needs
  // an exact match.
  play(
      "expect @dog visible\nexpect @shadow hidden\nexpect @cat gone\n"
      "expect @dog near 104 197\nexpect @dog near 110 200 10\n"
      "expect pixel @dog+1,0 #0c1420\nexpect pixel 5 6 #0a141e 0\n"
      "expect scene Mainscene\nexpect store medalCount 3\n"
      "expect log no scene is registered\nexpect no-log crashed\n");
  // The message is evaluated only when the check fails, and then the list has a first entry to
  // show.
  EXPECT_TRUE(game_.failures.empty()) << game_.failures[0];
  // Checks take no time, so both readings fall on frame 0. The first one also shows that the
  // offset is added to the node's centre.
  EXPECT_EQ(game_.events, (std::vector<std::string>{"0 pixel 101,200", "0 pixel 5,6"}));
}

TEST_F(ScriptPlay, EveryFailedExpectationIsReportedAndTheScriptGoesOn) {
  game_.nodes["dog"] = {{100, 200}, true};
  game_.nodes["shadow"] = {{0, 0}, false};
  game_.store["medalCount"] = "3";
  game_.log = {"ZRUtils: Loading: no scene is registered under 0"};
  struct Case {
    const char* line;
    const char* message;
  };
  // The numeric cases miss by a known amount: the dog is 20 points from (120, 200) with a radius
  // of 8, and blue is 30 where 32 is wanted with a tolerance of 1. A missing node only fails an
  // expectation, whereas a tap on one stops the script.
  const Case cases[] = {
      {"expect @shadow visible", "expected @shadow visible; found it hidden at (0, 0)"},
      {"expect @dog hidden", "expected @dog hidden; found it visible at (100, 200)"},
      {"expect @dog gone", "expected @dog gone; found it visible at (100, 200)"},
      {"expect @cat visible", "found no node answers to @cat in scene 'Mainscene' (closest"},
      {"expect @dog near 120 200",
       "expected @dog within 8 of (120, 200); found it at (100, "
       "200), 20 points away"},
      {"expect pixel 5 6 #0a1420 1",
       "expected the colour #0a1420 (within 1) at (5, 6); found "
       "#0a141e"},
      {"expect pixel @cat #000000", "found no node answers to @cat"},
      {"expect scene P010", "expected scene 'P010'; found scene 'Mainscene'"},
      {"expect store medalCount 4", "expected '4' stored under 'medalCount'; found '3'"},
      {"expect store medals 4", "found no value under that key"},
      {"expect log crashed", "expected a log line holding 'crashed'; found none"},
      {"expect no-log registered",
       "expected no log line holding 'registered'; found 'ZRUtils: Loading: no scene is "
       "registered under 0'"},
  };
  std::string text;
  // Each case becomes one line of the script in the same order, so case i is line i + 1. The
  // checks below rely on that.
  for (const Case& c : cases)
    text += std::string(c.line) + "\n";
  text += "screenshot end\n";
  play(text.c_str());
  EXPECT_FALSE(runner_->hasStopped());
  EXPECT_EQ(runner_->failureCount(), static_cast<int>(std::size(cases)));
  ASSERT_EQ(game_.failures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string prefix = "s: line " + std::to_string(i + 1) + ": " + cases[i].line + ": ";
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // message begins with the prefix.
    EXPECT_EQ(game_.failures[i].rfind(prefix, 0), 0u) << game_.failures[i];
    EXPECT_NE(game_.failures[i].find(cases[i].message), std::string::npos) << game_.failures[i];
    EXPECT_NE(game_.failures[i].find("[failed-line-" + std::to_string(i + 1) + ".png]"),
              std::string::npos);
  }
  EXPECT_EQ(game_.events.back(), "0 screenshot end.png") << "the script went on to its end";
}

}  // namespace

// The monkey against a recording stand-in for the player: it plays exactly its frames, a seed
// plays the same game again, every finger it puts down comes up and every trip away comes back
// by the end, and its touches land in the visible area, mostly in the boxes it is given and
// never aimed at a background.
#include "host/desktop/monkey.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class RecordingActions final : public ScriptActions {
 public:
  std::vector<std::string> events;
  std::set<int> fingersDown;
  std::vector<engine::Vec2> presses;
  bool away = false;
  int fingerFaults = 0;
  std::string scene = "Mainscene";

  void touchDown(int finger, engine::Vec2 at) override {
    if (!fingersDown.insert(finger).second) ++fingerFaults;
    presses.push_back(at);
    record("down", finger, at);
  }
  void touchMove(int finger, engine::Vec2 at) override {
    if (!fingersDown.count(finger)) ++fingerFaults;
    record("move", finger, at);
  }
  void touchUp(int finger, engine::Vec2 at) override {
    if (fingersDown.erase(finger) == 0) ++fingerFaults;
    record("up", finger, at);
  }
  void key(const std::string& name) override { events.push_back("key " + name); }
  void enterBackground() override {
    EXPECT_FALSE(away);
    away = true;
    events.push_back("background");
  }
  void enterForeground() override {
    EXPECT_TRUE(away);
    away = false;
    events.push_back("foreground");
  }
  void screenshot(const std::string&) override {}
  void queueAnswer(int, const std::string&) override {}
  void dump(const std::string&) override {}
  std::optional<NodeSighting> findNode(const NodeQuery&) override { return std::nullopt; }
  std::vector<std::string> closestNames(const std::string&) override { return {}; }
  std::string runningScene() override { return scene; }
  bool isRunningScene(const std::string& name) override { return name == scene; }
  std::string whyBusy() override { return ""; }
  PixelReading readPixel(engine::Vec2, engine::Color4B*, std::string*) override {
    return PixelReading::Unavailable;
  }
  std::optional<std::string> storedValue(const std::string&) override { return std::nullopt; }
  std::optional<std::string> loggedLine(const std::string&) override { return std::nullopt; }
  engine::Rect visibleArea() override { return {{169.5f, 0}, {1024, 768}}; }
  void warn(const std::string&) override {}
  void fail(const std::string&, const std::string&) override {}

 private:
  void record(const char* what, int finger, engine::Vec2 at) {
    events.push_back(std::string(what) + " " + std::to_string(finger) + " " +
                     std::to_string(static_cast<int>(at.x)) + "," +
                     std::to_string(static_cast<int>(at.y)));
  }
};

// Two buttons, and a background over the whole screen that is no target.
const std::vector<engine::Rect> kBoxes = {
    {{300, 300}, {100, 60}}, {{800, 100}, {40, 40}}, {{0, 0}, {1363, 768}}};

/// Plays `seconds` with `seed`; the frames advance asked for.
long play(RecordingActions* actions, double seconds, uint32_t seed) {
  Monkey monkey(
      actions, [] { return kBoxes; }, seconds, seed);
  long frames = 0;
  while (monkey.advance())
    ++frames;
  EXPECT_NEAR(monkey.secondsPlayed(), seconds, 1e-9);
  return frames;
}

TEST(Monkey, PlaysItsFramesAndEndsWithEveryFingerUpAndTheGameBack) {
  for (uint32_t seed : {1u, 2u, 3u, 99u}) {
    RecordingActions actions;
    EXPECT_EQ(play(&actions, 120, seed), 120 * Monkey::kFramesPerSecond) << seed;
    EXPECT_TRUE(actions.fingersDown.empty()) << seed;
    EXPECT_EQ(actions.fingerFaults, 0) << "a finger pressed twice or moved while up; seed " << seed;
    EXPECT_FALSE(actions.away) << seed;
  }
}

TEST(Monkey, ASeedPlaysTheSameGameAgainAndAnotherSeedAnother) {
  RecordingActions first, again, other;
  play(&first, 60, 7);
  play(&again, 60, 7);
  play(&other, 60, 8);
  EXPECT_EQ(first.events, again.events);
  EXPECT_NE(first.events, other.events);
}

TEST(Monkey, TouchesTheBoxesItIsGivenInsideTheVisibleAreaAndDoesEveryKindOfThing) {
  RecordingActions actions;
  play(&actions, 600, 5);
  std::map<std::string, int> kinds;
  for (const std::string& event : actions.events)
    ++kinds[event.substr(0, event.find(' '))];
  for (const char* kind : {"down", "move", "up", "key", "background", "foreground"})
    EXPECT_GT(kinds[kind], 0) << kind;
  const engine::Rect area = actions.visibleArea();
  int inButtons = 0;
  for (engine::Vec2 at : actions.presses) {
    EXPECT_TRUE(area.containsPoint(at)) << at.x << "," << at.y;
    inButtons += kBoxes[0].containsPoint(at) || kBoxes[1].containsPoint(at) ? 1 : 0;
  }
  // Most presses aim at the two buttons (a child misses now and then, and a pinch's fingers
  // start beside its centre).
  EXPECT_GT(inButtons, static_cast<int>(actions.presses.size()) * 6 / 10);
}

TEST(Monkey, CountsTheScenesItEnters) {
  RecordingActions actions;
  Monkey monkey(
      &actions, [] { return kBoxes; }, 10, 1);
  for (const char* scene :
       {"Splash", "P010", "P010", "", "Loading", "Mainscene", "LookAfter", "Mainscene"}) {
    actions.scene = scene;
    monkey.advance();
  }
  const std::map<std::string, int> expected = {
      {"Loading", 1}, {"LookAfter", 1}, {"Mainscene", 2}, {"P010", 1}, {"Splash", 1}};
  EXPECT_EQ(monkey.scenesEntered(), expected);
  const std::vector<std::string> trail = {"P010", "Mainscene", "LookAfter", "Mainscene"};
  EXPECT_EQ(monkey.sceneTrail(), trail);
}

}  // namespace

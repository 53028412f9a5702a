// Monkey: random play, as a child who presses everything would: taps, drags and pinches on the
// nodes that show, the back key now and then, and trips to the background and back, for a
// number of seconds of game time. Driven frame by frame like a script, from one seeded
// generator, so that a seed plays the same game again on the virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/base/rect.h"
#include "engine/base/vec2.h"
#include "host/desktop/script_runner.h"

class Monkey {
 public:
  /// The boxes (design points) of the running scene's nodes worth a touch that show.
  using TargetsFunction = std::function<std::vector<engine::Rect>()>;

  /// Plays for `seconds` of game time through `actions` (borrowed; it must outlive the monkey),
  /// choosing among the boxes `targets` gives, seeded with `seed`.
  Monkey(ScriptActions* actions, TargetsFunction targets, double seconds, uint32_t seed);

  /// Does what is due before the next frame; false once the time is up (every finger lifted,
  /// the game in the foreground).
  bool advance();

  /// Game time played so far, seconds.
  double secondsPlayed() const {
    return static_cast<double>(frames_) * ScriptRunner::kFrameSeconds;
  }
  /// How often each scene was entered (by the name the player gives it).
  const std::map<std::string, int>& scenesEntered() const { return scenesEntered_; }
  /// The scenes entered, in turn (the splash and the loading scene left out).
  const std::vector<std::string>& sceneTrail() const { return sceneTrail_; }
  /// What was done so far: "412 taps, 130 drags, 25 pinches, 31 back, 4 trips away".
  std::string describe() const;

  /// Frames of a second on the virtual clock.
  static constexpr long kFramesPerSecond = 60;

 private:
  enum class Gesture { None, Tap, Drag, Pinch, Wait, Away };

  void startGesture();
  /// After a long while in one care level, a gesture now and then heads for the hub: the
  /// menu's home button when it shows, else the back key (which opens the menu). False when
  /// this gesture is an ordinary one.
  bool startLeaving();
  void continueGesture();
  /// A point in a box that shows, or anywhere in the visible area when nothing does.
  engine::Vec2 pickPoint();
  engine::Vec2 insideVisibleArea(engine::Vec2 point);
  int uniform(int low, int high);
  void noteScene();

  ScriptActions* actions_;
  TargetsFunction targets_;
  long framesTotal_;
  std::mt19937 random_;
  long frames_ = 0;

  // the gesture under way and its frames
  Gesture gesture_ = Gesture::None;
  long gestureFrame_ = 0;
  long gestureFrames_ = 0;
  engine::Vec2 from_;
  engine::Vec2 to_;
  // pinch: the centre, the start and end distances of each finger from it
  float spreadFrom_ = 0;
  float spreadTo_ = 0;

  std::string lastScene_;
  // frames since the running scene last changed
  long framesInScene_ = 0;
  std::map<std::string, int> scenesEntered_;
  std::vector<std::string> sceneTrail_;
  long taps_ = 0;
  long drags_ = 0;
  long pinches_ = 0;
  long backs_ = 0;
  long trips_ = 0;
};

// GameApplication: the game's application object. Made, it registers the scene table; at
// launch it sets up the director (design resolution, frame rate), shows the splash, starts the host
// bridge and the session timer and preloads the shared sounds; it pauses and resumes
// everything around the background, and counts a return after 30 seconds or more as a new
// session.
#pragma once

#include <cstdint>

#include "app/screen_scale.h"
#include "engine/platform/application.h"

class SessionTimer;

class GameApplication : public engine::Application {
 public:
  /// The design resolution, design points.
  static constexpr float kDesignWidth = 1363.0f;
  static constexpr float kDesignHeight = 768.0f;
  /// A background at least this long makes the return a new session, milliseconds.
  static constexpr int64_t kNewSessionMilliseconds = 30000;
  /// The name of the view created when the host gave none.
  static constexpr const char* kViewName = "Gorvat Game";

  GameApplication();
  ~GameApplication() override;

  /// RGBA 8888, depth 24, stencil 8.
  void initGLContextAttrs() override;
  /// Always true: nothing in the launch can fail in a way the game reports.
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  /// ZRUtils::millisecond() when the app last went to the background (at first: the launch).
  int64_t getBackgroundTime() const { return backgroundTime_; }

 private:
  SessionTimer* sessionTimer_;
  int64_t backgroundTime_;
};

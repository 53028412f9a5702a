// GameLifecycle: the application's life as every host of the game runs it, in a phone
// runtime's order: the application made and asked for its frame buffer before a surface
// exists, the view given to the director with the renderer, the sound, the launch, frames,
// the background and the foreground, and an end that leaves the process as a new one would
// find it: no scene, no store, no thread of the game. The desktop player and the phone library
// both drive the game through it, so the two run the game exactly alike.
//
// Every call is on the game thread.
#pragma once

#include <memory>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/ref_ptr.h"
#include "engine/platform/application.h"
#include "engine/platform/view.h"

class GameLifecycle {
 public:
  enum class Timing {
    /// Frames cover the time on the wall since the last one.
    RealTime,
    /// A virtual clock moves 1/60 s a frame, and each frame first waits for the loaders'
    /// workers, so that a headless run sees the same frames on any machine.
    FixedStep,
  };
  static constexpr double kFixedStepSeconds = 1.0 / 60.0;
  /// The file of the key-value store in the data folder.
  static constexpr const char* kStoreFileName = "UserData.sqlite";

  /// `hostName` starts the host's log lines ("whelpwise"). FixedStep installs its virtual
  /// clock at once, so that everything made afterwards reads game time.
  GameLifecycle(std::string hostName, Timing timing);
  ~GameLifecycle();
  GameLifecycle(const GameLifecycle&) = delete;
  GameLifecycle& operator=(const GameLifecycle&) = delete;

  Timing timing() const { return timing_; }
  /// Switches to fixed steps (before the launch: the player falls back to them when its
  /// window cannot be opened).
  void useFixedStep();

  /// Opens the key-value store in `dataDir`, or one for this run only when the file cannot be
  /// opened (logged). end() closes it.
  void openStore(const std::string& dataDir);

  /// Takes the application the host made (createWhelpwiseApplication()); false when there is
  /// none.
  bool adoptApplication(std::unique_ptr<engine::Application> app);
  engine::Application* application() const { return app_.get(); }
  /// Asks the application for its frame buffer, before any surface exists; a wish beyond
  /// RGBA 8, depth 24 and stencil 8 is logged (no view offers more).
  engine::GLContextAttrs askContextAttributes();
  /// Gives `view` to the director and, when it has a GL context, sets drawing up through it.
  /// Whether the game can draw into it.
  bool attachView(engine::View* view);
  engine::View* view() const { return view_.get(); }
  /// Starts the sound: silent on fixed steps, the device otherwise. False when nothing is
  /// heard (fixed steps, or no audio device: the game then plays silently).
  bool startSound();
  /// The application's launch; false when it does not finish launching.
  bool launch();
  bool isLaunched() const { return launched_; }

  /// One frame. On fixed steps the loaders' workers are waited for first (at most 30 s; jobs
  /// still out after that are reported once and no longer waited for), and time passes while
  /// the loop is stopped in the background.
  void frame();
  /// The background: fingers still down are cancelled, then the application's entry point.
  /// False (logged) when the game is in the background already, or not launched.
  bool enterBackground();
  /// The foreground; false (logged) when the game is not in the background.
  bool enterForeground();
  bool isInBackground() const { return inBackground_; }

  /// Ends the run: the store flushed, the scene ended, the loaders' workers and the picture writer
  /// stopped (its pictures written) and what they and the host handed to the game thread delivered,
  /// the caches of GL objects (textures, sprite frames, glyph atlases, skeletons, the renderer's
  /// buffers and programs) emptied, drawing taken down, the view let go, the application destroyed,
  /// the bridge host removed and the bridge's state forgotten, the sound ended, the store closed,
  /// the clock and the file lookups back to a new process's. Later calls do nothing; the destructor
  /// calls it.
  void end();

 private:
  std::string hostName_;
  Timing timing_;
  std::unique_ptr<engine::VirtualClock> clock_;
  std::unique_ptr<engine::Application> app_;
  engine::RefPtr<engine::View> view_;
  bool launched_ = false;
  bool inBackground_ = false;
  bool workersStuck_ = false;
  bool ended_ = false;
};

// PhoneGame: the game as a phone's view drives it. The host makes it with its folders, gives it
// its surface (the GL context current on the calling thread, which becomes the game thread),
// then calls, all on that thread: frames, touches as the view reports them (one call per finger
// that goes down or up, one for every move), the back and menu keys, pause and resume, and at
// last destroy, after which the game may be made again. The application's life runs through the
// hosts' GameLifecycle, exactly as in the desktop player.
//
// A call out of order (a frame before the surface, touches after destroy, a second surface,
// pause twice), or from another thread once the game has its surface, does nothing and is
// logged the first time it happens, so that a confused host cannot break the game or its VM.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/application.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/image.h"
#include "host/lifecycle/game_lifecycle.h"

class PhoneGame {
 public:
  struct Settings {
    /// The app's own folder: the key-value store and everything the game writes. "" means the
    /// engine's writable folder.
    std::string dataFolder;
    /// Where assets are looked up, in order.
    std::vector<std::string> assetFolders;
    /// The device's locale ("fr-FR", "zh_CN"); "" follows the environment.
    std::string locale;
  };
  enum class TouchPhase { Began, Moved, Ended, Cancelled };
  /// The platform's key codes of the keys the game takes.
  static constexpr int kBackKeyCode = 4;
  static constexpr int kMenuKeyCode = 82;

  /// The game of this process (the library is loaded once).
  static PhoneGame& shared();

  /// Makes the game: the folders, the store, the bridge host and the application, which is
  /// asked for its frame buffer; the answer is returned for the host's surface. Any thread,
  /// before the surface. Nothing (logged) when the game exists already.
  std::optional<engine::GLContextAttrs> create(const Settings& settings);
  /// The surface is there, `width` x `height` pixels, and its context is current on the calling
  /// thread: the game launches and the thread becomes the game thread. When an off-screen
  /// surface has been made current (makeOffscreenContextCurrent), the game draws into it and
  /// runs as the headless player does: on a virtual clock, 1/60 s a frame, silent.
  bool surfaceCreated(int width, int height);
  /// The surface has a new size.
  bool surfaceChanged(int width, int height);
  /// One frame, drawn into the host's framebuffer. False when refused, or when the game has
  /// ended itself (the host then closes and calls destroy).
  bool drawFrame();
  /// Fingers in surface pixels, y down; `ids` are the platform's pointer ids.
  bool touches(TouchPhase phase, int count, const intptr_t ids[], const float xs[],
               const float ys[]);
  /// A key went down or up; false for keys the game does not take (the host handles them).
  bool key(int keyCode, bool pressed);
  /// The host went to the background, and came back.
  bool pause();
  bool resume();
  /// Ends the game: nothing of it is left (no scene, store, thread or off-screen surface); it
  /// may then be made again.
  bool destroy();

  /// For a host without a window: makes an off-screen EGL context current on the calling
  /// thread, with a framebuffer that surfaceCreated sizes. It lasts until destroy. False
  /// (logged) when EGL cannot give one here.
  bool makeOffscreenContextCurrent();
  /// The last frame drawn into the off-screen surface, top row first; null (logged) without one.
  engine::RefPtr<engine::Image> readOffscreenFrame();

 private:
  enum class State { None, Creating, Created, Starting, Running, Ending };

  PhoneGame() = default;
  /// Whether `call` may run: the game is in one of the states it needs and, once it has a
  /// surface, the caller is the game thread. The first refusal of each kind is logged.
  bool admit(const char* call, std::initializer_list<State> wanted);
  void moveTo(State state);
  /// Everything the game set up undone (destroy, or a create or launch that failed).
  void endGame();
  /// Logs a refusal the first time this kind of it happens.
  static void refuse(const char* call, const char* reason);

  // Guards state_ and gameThread_: a host may call from any thread, and only the game thread
  // (or, before the surface, any one thread at a time) gets through.
  std::mutex mutex_;
  State state_ = State::None;
  std::thread::id gameThread_;

  // Touched only by the call that got through.
  std::unique_ptr<GameLifecycle> lifecycle_;
  engine::RefPtr<engine::View> view_;
  engine::RefPtr<engine::HeadlessGLView> offscreen_;
  bool languageSet_ = false;
};

// GVToolbar: a transparent layer holding a scene's corner buttons (back, home, music, menu). It
// reports their clicks to one callback, mutes and unmutes the sound from its music button, and
// turns the device's back and menu keys into presses of its buttons. Without buttons it is the
// back-key receiver of dialogs and snapshot layers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/events/event.h"
#include "framework/zr_layer.h"

namespace engine {
class EventListenerKeyboard;
}

class ZRButton;

/// Button tags shared by the toolbars, popup menus, dialogs and scenes.
enum GVKitButtonTag : int {
  kGVTagMenu = 3101,
  kGVTagMusic = 3102,
  kGVTagBack = 3103,
  kGVTagClose = 3104,
  kGVTagHome = 3105,
};

class GVToolbar : public ZRLayer {
 public:
  /// The images the music button shows when no others were given.
  static constexpr const char* kDefaultMusicOnFile = "button/music_def_on.png";
  static constexpr const char* kDefaultMusicOffFile = "button/music_def_off.png";
  /// Milliseconds that must pass between two accepted back keys (and two menu keys).
  static constexpr int64_t kKeyIntervalMs = 800;

  // ---- creation (autoreleased, null on failure) ----

  /// Every button click goes to `clickCallback` (which may be empty).
  static GVToolbar* create(ZRTouchCallback clickCallback);
  /// A toolbar without buttons whose back key runs `onBackKey`.
  static GVToolbar* createBackKey(std::function<void()> onBackKey);

  // ---- buttons ----

  /// A button of the picture `file` at (x, y) (design points, toolbar space), scaled, tagged,
  /// with the selected picture named by `selectedSuffix` + `selectedExtra` (null suffix: none;
  /// the pointer is kept, so it must be a literal), swallowing touches at `touchPriority`
  /// (0: scene order), added at `zOrder`. Its clicks go to onMenuButtonClick. Null (logged)
  /// when the picture cannot be loaded.
  ZRButton* addButton(const std::string& file, float x, float y, int tag, float scale,
                      const char* selectedSuffix, const std::string& selectedExtra, int zOrder,
                      int touchPriority);
  /// The toolbar's own child with the tag when it is a button, else null.
  ZRButton* getButtonByTag(int tag) const;

  // ---- the music button (tag 3102) ----

  /// The images for music playing and muted; empty names fall back to the defaults.
  void setMusicButtonFile(const std::string& onFile, const std::string& offFile);
  /// Shows the muted image when music is muted, else the playing one (nothing without a
  /// music button).
  void musicButtonStatus();
  void resetMusicButtonStatus() { musicButtonStatus(); }

  // ---- keys ----

  /// Runs after the back key was accepted (and any button pressed).
  void setOnBackKey(std::function<void()> onBackKey) { onBackKey_ = std::move(onBackKey); }
  /// Whether the back key may press a button that is not visible.
  void setInvisibleBackKey(bool invisible) { invisibleBackKey_ = invisible; }
  bool isInvisibleBackKey() const { return invisibleBackKey_; }
  /// Turns the back key off (and on) for every toolbar.
  static void setBackKeyEnabled(bool enabled) { s_backKeyEnabled = enabled; }
  static bool isBackKeyEnabled() { return s_backKeyEnabled; }
  /// Forgets the times of the last accepted keys and enables the back key, as a new process
  /// would start (tests and simulated restarts).
  static void resetKeyState();
  /// What a released key does (also the keyboard listener's handler).
  void onKeyReleased(engine::KeyCode key);

  // ---- clicks ----

  /// The music button toggles the mute of music and effects together; then the click
  /// callback gets the node and the event (which may be null).
  virtual void onMenuButtonClick(engine::Node* node, ZRTouchEvent* event);
  void setOnButtonClick(ZRTouchCallback clickCallback) {
    clickCallback_ = std::move(clickCallback);
  }

  /// Refreshes the music button when the toolbar enters a scene.
  void onEnter() override;

 protected:
  GVToolbar();
  ~GVToolbar() override;
  using ZRLayer::init;
  /// Registers the key listener at the toolbar's scene-graph priority and keeps the callback.
  virtual bool init(ZRTouchCallback clickCallback);

  void handleBackKey();
  void handleMenuKey();

  ZRTouchCallback clickCallback_;
  std::function<void()> onBackKey_;
  std::string musicOnFile_;
  std::string musicOffFile_;
  bool invisibleBackKey_ = false;
  engine::RefPtr<engine::EventListenerKeyboard> keyListener_;

  // process-wide key state shared by every toolbar (game thread)
  static inline bool s_backKeyEnabled = true;
  /// ZRUtils::millisecond() of the last accepted back key and menu key (0: none yet).
  static inline int64_t s_lastBackKeyTime = 0;
  static inline int64_t s_lastMenuKeyTime = 0;
};

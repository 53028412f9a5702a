// Welecome: the title scene (number 10). The game's animated logo over a starry sky; after the
// logo's entrance a small toolbar (information, a page for parents, music) shows, and a touch
// on the logo plays its exit and loads the main scene. Every creation prepares the stored
// progress. The splash builds it at launch; the in-level home button returns to it.
#pragma once

#include <string>

#include "app/game_number.h"
#include "components/gv_toolbar.h"
#include "engine/base/ref_ptr.h"
#include "engine/scene/layer.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_button.h"
#include "framework/zr_sprite.h"
#include "game/p_base.h"

namespace engine {
class Scene;
}
class GVModalDialog;

class Welecome : public PBase {
 public:
  // ---- files and names ----

  static constexpr const char* kLogoSkeletonFile = "game/skeleton/logo/logo.json";
  static constexpr const char* kLogoAtlasFile = "game/skeleton/logo/logo.atlas";
  static constexpr const char* kSkyFile = "game/skeleton/logo/tian.png";
  static constexpr const char* kStarsFile = "particles/XingKong.plist";
  static constexpr const char* kStartButtonFile = "game/P005/frame.png";
  /// The logo's entrance, idle loop and exit.
  static constexpr const char* kLogoEntrance = "aniLogo01";
  static constexpr const char* kLogoIdle = "aniLogo02";
  static constexpr const char* kLogoExit = "aniLogo03";
  /// The bone the stars follow and the slot made transparent.
  static constexpr const char* kStarsBone = "xinxin";
  static constexpr const char* kFrameSlot = "biankuang";

  // ---- node names (for scripts and scene dumps; the scene finds its parts by member) ----

  static constexpr const char* kLogoName = "logo";
  static constexpr const char* kStartName = "start";
  static constexpr const char* kToolbarName = "toolbar";
  static constexpr const char* kForParentsName = "forParents";
  static constexpr const char* kInfoName = "info";
  static constexpr const char* kMusicName = "music";

  // ---- toolbar tags ----

  static constexpr int kTagInfo = 126;
  static constexpr int kTagForParents = 131;

  // ---- times (seconds) and sizes ----

  /// The logo stays frozen this long before its entrance plays.
  static constexpr float kEntranceDelay = 1.5f;
  /// The toolbar's fade in.
  static constexpr float kToolbarFadeSeconds = 0.2f;
  /// From the exit animation's start to the change to the main scene.
  static constexpr float kStartGameDelay = 1.0f;
  /// Two start presses closer than this count once, milliseconds.
  static constexpr int kStartPressIntervalMs = 500;
  /// The start area's scale until the entrance has ended (the whole window), and after.
  static constexpr float kStartButtonScaleFrozen = 3.0f;
  static constexpr float kStartButtonScale = 1.0f;
  /// The white flash of a press while the logo is busy: fade in, stay, fade out.
  static constexpr float kFlashFadeSeconds = 0.5f;
  static constexpr float kFlashHoldSeconds = 0.2f;
  static constexpr int kZOrderFlash = 100;
  /// The sky picture is scaled up to cover the window.
  static constexpr float kSkyScaleX = 21.875f;
  static constexpr float kSkyScaleY = 12.5f;
  static constexpr float kStarsScale = 1.6f;

  // ---- creation (the scene table's row 10) ----

  /// A new scene holding a new welcome layer (autoreleased), or null.
  static engine::Scene* createScene(void* data);
  /// Starts loading the logo skeleton in the background; true (the loading scene waits for
  /// the load's notifications).
  static bool asyncLoadSceneResource();

  // ---- the level base ----

  int getGameNumber() const override { return kGameWelcome; }
  void gameStart() override {}

  // ---- building ----

  /// The sky, the stars and the logo, frozen for kEntranceDelay.
  void initSkeleton();
  /// The invisible start area over the logo.
  void initButton();
  /// The hidden toolbar: for parents (131), information (126), music (3102).
  void initToolbar();

  // ---- reactions ----

  /// The logo's completion listener: the end of the entrance shows the toolbar and the
  /// more-games button and greets the player. `animation` is the animation that completed.
  void onAniCompleted(int trackIndex, int loopCount, const std::string& animation);
  /// The start area's click (see the .cpp for the three cases).
  void onStartPress();
  void onToolbarClick(engine::Node* node, ZRTouchEvent* event);
  /// The information dialog, shown over the scene.
  GVModalDialog* showInfoDialog();

  // ---- parts ----

  ZRSkeletonAnimation* getLogo() const { return logo_.get(); }
  ZRButton* getStartButton() const { return startButton_.get(); }
  GVToolbar* getToolbar() const { return toolbar_.get(); }
  engine::Layer* getStarLayer() const { return starLayer_.get(); }
  ZRSprite* getSky() const { return sky_.get(); }
  /// Whether the press that starts the game was accepted (the exit plays).
  bool isStarting() const { return isStarting_; }

  /// The base's handling (music), then the ambience.
  void onEnterTransitionDidFinish() override;
  /// The base's handling, then the more-games button goes.
  void onExit() override;

  /// Creations go through the level base (createSceneWithLayer / createLayer).
  friend class PBase;

 protected:
  Welecome() = default;
  ~Welecome() override;
  bool init() override;

  void showToolbar();
  void showMoreGameButton();
  /// Runs the white flash and brings the logo back to its idle loop.
  void flashToIdle();
  void startGame();

  engine::RefPtr<ZRSprite> sky_;
  engine::RefPtr<engine::Layer> starLayer_;
  engine::RefPtr<ZRSkeletonAnimation> logo_;
  engine::RefPtr<ZRButton> startButton_;
  engine::RefPtr<GVToolbar> toolbar_;
  bool isStarting_ = false;
};

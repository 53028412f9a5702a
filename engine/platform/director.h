// Director: runs the frame loop and the current scene. Each frame it advances
// the clock, ticks the scheduler (actions first), swaps in a scene that was
// asked for, visits the running scene for drawing and drains the autorelease
// pool. Headless runs and tests step frames by a fixed amount on a virtual clock.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/platform/view.h"
#include "engine/scene/scene.h"

namespace engine {

class Renderer;

enum class Projection { TwoD, ThreeD };

class Director {
 public:
  /// The process-wide director.
  static Director* getInstance();

  // view and sizes

  void setView(View* view);
  View* getView() const { return view_.get(); }
  /// The design resolution, design points.
  Size getWinSize() const;
  /// The frame size, pixels.
  Size getWinSizeInPixels() const;
  /// The visible part of the design area and its lower-left corner, design points.
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  void setProjection(Projection projection) { projection_ = projection; }
  Projection getProjection() const { return projection_; }
  void setDisplayStats(bool show) { displayStats_ = show; }
  bool isDisplayStats() const { return displayStats_; }

  // scenes

  /// Runs the first scene (from the next frame).
  void runWithScene(Scene* scene);
  /// Replaces the running scene at the start of the next frame's drawing.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return runningScene_.get(); }
  /// The scene waiting to replace the running one, or null.
  Scene* getNextScene() const { return nextScene_.get(); }
  bool isSendCleanupToScene() const { return sendCleanupToScene_; }
  /// Ends the running scene and the loop at the next frame.
  void end();
  bool isEnded() const { return isEnded_; }

  // frame loop

  /// Seconds between frames (1/60 for 60 frames per second).
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  /// The loop runs frames only while animating (stopped in the background).
  void startAnimation();
  void stopAnimation();
  bool isAnimating() const { return isAnimating_; }
  /// Pauses the scheduler (drawing goes on).
  void pause() { isPaused_ = true; }
  void resume();
  bool isPaused() const { return isPaused_; }
  /// Runs one frame: the delta comes from the clock, or the fixed step on a virtual clock.
  void mainLoop();
  /// Runs one frame of exactly `dt` seconds, advancing a virtual clock by it.
  void stepFrame(float dt);
  /// Seconds covered by the last frame.
  float getDeltaTime() const { return deltaTime_; }
  unsigned long getTotalFrames() const { return totalFrames_; }
  /// The next frame covers no time (after a long load).
  void setNextDeltaTimeZero(bool zero) { nextDeltaTimeZero_ = zero; }

  // drawing and caches

  /// The renderer the scene is visited with; null visits without drawing.
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }
  /// Called after each frame's visit to draw and present (set by the render module).
  void setFrameRenderer(std::function<void(Scene*)> render) { frameRenderer_ = std::move(render); }
  /// Registers a cache to empty in purgeCachedData (textures, sprite frames, ...).
  void addPurgeHook(const std::string& name, std::function<void()> purge);
  /// Empties the caches of pictures and other data that can be loaded again.
  void purgeCachedData();

  /// Ends every scene, clears the scheduler, actions, listeners and hooks, and
  /// starts afresh (tests and the player's restart).
  void reset();

 private:
  Director();
  void setNextScene();
  void runFrame(float dt);
  float computeDeltaTime();
  void purgeDirector();

  RefPtr<View> view_;
  RefPtr<Scene> runningScene_;
  RefPtr<Scene> nextScene_;
  Renderer* renderer_ = nullptr;
  std::function<void(Scene*)> frameRenderer_;
  std::vector<std::pair<std::string, std::function<void()>>> purgeHooks_;
  Projection projection_ = Projection::TwoD;
  double animationInterval_ = 1.0 / 60.0;
  double lastFrameSeconds_ = -1.0;
  float deltaTime_ = 0.0f;
  unsigned long totalFrames_ = 0;
  bool sendCleanupToScene_ = false;
  bool isAnimating_ = true;
  bool isPaused_ = false;
  bool isEnded_ = false;
  bool purgeInNextLoop_ = false;
  bool nextDeltaTimeZero_ = false;
  bool displayStats_ = false;
};

}  // namespace engine

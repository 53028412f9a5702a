// Loading: the loading scene every scene change goes through. It fades in through white,
// plays the logo, frees what the previous scene left in the caches, starts the target's
// background loading, waits for it (at most kLoadTimeoutSeconds) and for at least 500 ms of
// logo, then fades to the target, which the scene registry creates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/loading_layout.h"
#include "app/pending_loads.h"
#include "engine/base/ref_ptr.h"
#include "engine/events/event_listener.h"
#include "framework/zr_layer.h"

namespace engine {
class Scene;
}

class Loading : public ZRLayer {
 public:
  /// The fades into and out of the loading scene, seconds.
  static constexpr float kFadeSeconds = 0.8f;
  /// The shortest time from the logo's start to the fade to the target, milliseconds.
  static constexpr int64_t kMinimumStayMilliseconds = 500;
  /// The longest wait for background loads, seconds; then the change goes on (logged).
  static constexpr float kLoadTimeoutSeconds = 10.0f;
  static constexpr const char* kStartNotification = "AsyncPreloadStartNotification";
  static constexpr const char* kCompleteNotification = "AsyncPreloadCompleteNotification";
  static constexpr const char* kLayoutFile = "game/json/loading.json";
  static constexpr const char* kLogoInAnimation = "aniLogoIn";
  static constexpr const char* kLogoOutAnimation = "aniLogoOut";

  /// Builds the loading layout; null when it cannot be built.
  using LayoutFactory = std::function<std::unique_ptr<LoadingLayout>()>;
  /// A step of the resource release, run on every scene change after the caches of the
  /// previous scene are no longer needed.
  using ReleaseStep = std::function<void()>;

  // ---- scene changes ----

  /// Starts a change to the scene registered under `number`; `data` goes unchanged to its
  /// create function. Returns the new loading layer, or null (logged) when no scene is
  /// registered under the number (no row, or a row not built yet). While a change is running
  /// the request is kept (replacing one kept before) and carried out once that change has
  /// ended; null then too. When the target cannot be created the change goes back to the hub,
  /// or to the welcome scene when the hub itself failed (logged).
  static Loading* gotoScene(int number, void* data = nullptr);
  /// Whether a request waits for the running change to end.
  static bool hasKeptChange();
  /// Forgets a request that waits for the running change to end.
  static void dropKeptChange();
  /// The registered scene of `number` created with `data`, or null (logged).
  static engine::Scene* createNextScene(int number, void* data);
  /// Whether a change has started and its loading scene has not yet left the stage.
  static bool isChangingScene();

  // ---- set-up (tests and other modules) ----

  /// Replaces how the layout is built (null: the layout file kLayoutFile, or a plain stand-in
  /// layout when that cannot be read).
  static void setLayoutFactory(LayoutFactory factory);
  /// Adds (or replaces) a named release step, such as the photo layer's release of its last
  /// screenshot. They run in the order added, after the skeleton data no node uses has been
  /// dropped and before the engine's caches are purged.
  static void setReleaseStep(const std::string& name, ReleaseStep step);
  static void removeReleaseStep(const std::string& name);

  // ---- state ----

  int getTargetNumber() const { return targetNumber_; }
  /// When the logo animation began (ZRUtils::millisecond()); 0 until then.
  int64_t getStartTime() const { return startTime_; }
  /// Background loads started and not yet completed.
  int getPendingLoads() const { return pendingLoads_.pending(); }
  LoadingLayout* getLayout() const { return layout_.get(); }
  /// Whether the target has been created (it is created at most once).
  bool hasCreatedNextScene() const { return hasCreatedNextScene_; }

  // ---- node overrides ----

  void onEnterTransitionDidFinish() override;
  void onExit() override;

 protected:
  Loading() = default;
  ~Loading() override;
  bool initWithTarget(int number, void* data);

 private:
  static Loading* create(int number, void* data);
  /// A new change; `failedNumbers` are the targets that could not be created on the way here,
  /// which a further failure does not go back to.
  static Loading* startChange(int number, void* data, std::vector<int> failedNumbers);
  /// Starts the kept request unless a change is running.
  static void runKeptChange();
  /// After the target could not be created: a change to the first of the hub and the welcome
  /// scene that has not failed yet.
  void goBackAfterFailure();
  void showLight();
  void releaseResources();
  void loadNextScene();
  void onLoadStarted(engine::EventCustom* event);
  void onLoadCompleted(engine::EventCustom* event);
  /// Looks again at the next frame whether the loads are over, so that loads started by a
  /// completion handler in the same frame are still waited for.
  void scheduleSettleCheck();
  void settleCheck();
  void onLoadTimeout();
  void stopWaiting();
  void createAndShowNextScene();
  bool hasStayedLongEnough() const;
  void showNextScene();

  int targetNumber_ = -1;
  void* sceneData_ = nullptr;
  std::vector<int> failedNumbers_;
  int64_t startTime_ = 0;
  PendingLoads pendingLoads_;
  engine::RefPtr<engine::EventListenerCustom> startListener_;
  engine::RefPtr<engine::EventListenerCustom> completeListener_;
  std::unique_ptr<LoadingLayout> layout_;
  engine::RefPtr<engine::Scene> nextScene_;
  bool hasStartedLogo_ = false;
  bool isWaitingForLoads_ = false;
  bool hasCreatedNextScene_ = false;
  bool isChanging_ = false;
};

// The loading scene: the counting of background loads however their notifications
// interleave (the target is created exactly once, and a lost completion ends in a time-out),
// the 500 ms minimum stay, the release of resources, and the guards of gotoScene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/common.h"
#include "app/game_number.h"
#include "app/json_loading_layout.h"
#include "app/loading.h"
#include "app/p_loader.h"
#include "app/stand_in_loading_layout.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "tests/app/app_fixture.h"

namespace {

using app_testing::AppTest;
// Log text that marks the frame in which the loading scene lets go of its resources.
// stepToTheLoads polls for it, so a copy left over from an earlier change would end that wait at
// once. Tests that run several changes in a loop clear the log between them for this reason.
constexpr const char* kReleaseLine = "------------- LOADING: release unused resources.";

// Drives a change in steps: registerTarget, then Loading::gotoScene, then frames stepped by hand
// with load notifications posted between them. The create function reports back through creations_
// and lastData_, so a test can tell in which frame the target was made and how often.
class LoadingTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    runScene(engine::Scene::create());  // the scene the change starts from
  }

  /// Posts a load notification: 'S' start, 'C' complete, named `name`.
  static void post(char kind, const std::string& name) {
    // A kind other than 'S' counts as a completion. The event is a local object, gone when post
    // returns, so it must not be kept by a listener.
    engine::EventCustom event(kind == 'S' ? Loading::kStartNotification
                                          : Loading::kCompleteNotification);
    event.setPayload(engine::Value(name));
    engine::EventDispatcher::shared().dispatchEvent(&event);
  }
  /// Posts "SA CA SB" style events: a kind letter followed by a one-letter name.
  static void postAll(const std::string& events) {
    // Three characters are taken per event: in "SA CA SB" i = 0 gives S and A, i = 3 gives C and
    // A, i = 6 gives S and B. Writing i + 1 < size() rather than i < size() - 1 matters for the
    // empty string, where the unsigned subtraction would wrap round; as it stands nothing is
    // posted.
    for (size_t i = 0; i + 1 < events.size(); i += 3)
      post(events[i], std::string(1, events[i + 1]));
  }
  /// The registered target: counts its creations and names its scene.
  void registerTarget(PLoader::AsyncLoadFunction asyncLoad) {
    // The old loader has to go before make_unique runs. In a single assignment the new PLoader
    // would be constructed while the old one still held the number.
    loader_ = nullptr;  // a number keeps its first registration
    loader_ = std::make_unique<PLoader>(
        kGameExamine,
        [this](void* data) {
          ++creations_;
          // Kept as a bare pointer and compared by address, never read through.
          lastData_ = data;
          engine::Scene* scene = engine::Scene::create();
          // This name is what targetIsRunning looks for; the other scenes in these tests carry
          // different names or none.
          scene->setName("target");
          target_ = scene;
          return scene;
        },
        std::move(asyncLoad));
  }
  /// Steps until the loading scene has released the resources and asked for the target's
  /// loads (the frame after its logo animation).
  void stepToTheLoads() {
    // The bound of 600 frames, about 10 s, ends the wait if the line never comes. The assertion
    // below then records the failure but returns from this helper alone, so the calling test goes
    // on.
    for (int i = 0; i < 600 && !logContains(kReleaseLine); ++i)
      step();
    ASSERT_TRUE(logContains(kReleaseLine));
  }
  bool targetIsRunning() {
    return director()->getRunningScene() != nullptr &&
           director()->getRunningScene()->getName() == "target";
  }
  // The unchecked cast holds as long as the layout came from a StandInLoadingLayout factory. Tests
  // that run on the layout file use dynamic_cast on getLayout() instead.
  StandInLoadingLayout* layoutOf(Loading* loading) {
    return static_cast<StandInLoadingLayout*>(loading->getLayout());
  }

  // Holds the registration of kGameExamine for the length of the test. The create function
  // captures the fixture, so the loader must not outlive it.
  std::unique_ptr<PLoader> loader_;
  int creations_ = 0;
  void* lastData_ = nullptr;
  engine::WeakRef<engine::Scene> target_;
};

// Each case posts some events inside the load function and the rest ahead of single frames, then
// checks that the target is not made too early, is made, and is not made twice.
TEST_F(LoadingTest, TheTargetIsCreatedOnceHoweverTheLoadsInterleave) {
  struct Case {
    const char* name;
    bool hasLoadFunction;
    bool returns;
    const char* during;               // posted while the load function runs
    std::vector<const char*> frames;  // posted before each later frame
    // Index into the stepped frames, not a count. In "interleaved across frames" the open loads go
    // 2 after the call, then 1, 2, 1 and 0 in frames 0 to 3, so the value is 3.
    int lastNeededFrame;              // -1: nothing to wait for
  };
  // The stray completions check that the count does not drop below zero. In "a stray completion
  // later" the second CA finds nothing open; were it counted as -1, SB would bring the count back
  // to 0 and the target would appear in frame 0 instead of frame 1. A load function that returns
  // false creates the target straight away, even with a start still open.
  const Case cases[] = {
      {"no load function", false, false, "", {}, -1},
      {"returns false", true, false, "", {}, -1},
      {"returns false after a start", true, false, "SA", {"CA"}, -1},
      {"nothing started", true, true, "", {}, 0},
      {"loads finished inside the call", true, true, "SA CA", {}, 0},
      {"one load", true, true, "SA", {"", "CA"}, 1},
      {"three loads", true, true, "SA SB SC", {"CB", "", "CA CC"}, 2},
      {"a start after a completion, same frame", true, true, "SA", {"CA SB", "CB"}, 1},
      {"interleaved across frames", true, true, "SA SB", {"CA", "SC", "CB", "CC"}, 3},
      {"a stray completion first", true, true, "CX SA", {"CA"}, 0},
      {"a stray completion later", true, true, "SA", {"CA CA SB", "CB"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    creations_ = 0;
    clearLog();
    // The lambda may refer to c because the row lives in the cases array, which outlasts the
    // change.
    registerTarget(c.hasLoadFunction ? PLoader::AsyncLoadFunction([&c] {
      postAll(c.during);
      return c.returns;
    })
                                     : nullptr);
    ASSERT_NE(Loading::gotoScene(kGameExamine), nullptr);
    stepToTheLoads();
    // Nothing to wait for: created in the frame of the call; otherwise never before the
    // frame in which the last needed completion arrives.
    EXPECT_EQ(creations_, c.lastNeededFrame < 0 ? 1 : 0);
    // Runs past the needed frame even when no more events are listed: "nothing started" has no
    // frames and a last needed frame of 0, so 2 frames are stepped. By then the target has to
    // exist.
    int frames = std::max(static_cast<int>(c.frames.size()), c.lastNeededFrame + 2);
    for (int i = 0; i < frames; ++i) {
      // Posted before the step, so the loading scene's work in this frame already sees the new
      // count.
      if (i < static_cast<int>(c.frames.size())) postAll(c.frames[static_cast<size_t>(i)]);
      step();
      if (i < c.lastNeededFrame) {
        EXPECT_EQ(creations_, 0) << "frame " << i;
      }
    }
    EXPECT_EQ(creations_, 1);
    // Time for the fade to the target to end, and for a second creation to show up if one were
    // pending.
    stepSeconds(2.0);
    EXPECT_EQ(creations_, 1);
    EXPECT_TRUE(targetIsRunning());
    EXPECT_FALSE(Loading::isChangingScene());
    // Without this check a miscounted load could still pass by way of the time-out.
    EXPECT_FALSE(logContains("never completed"));
    // The listeners went with the loading scene.
    auto& dispatcher = engine::EventDispatcher::shared();
    EXPECT_EQ(
        dispatcher.countListeners(engine::EventListener::Type::Custom, Loading::kStartNotification),
        0u);
    EXPECT_EQ(dispatcher.countListeners(engine::EventListener::Type::Custom,
                                        Loading::kCompleteNotification),
              0u);
  }
}

TEST_F(LoadingTest, NestedLoadsStartedByACompletionAreWaitedFor) {
  // A completion handler that starts the next load (an atlas after its skeleton).
  engine::EventListenerCustom* chain = engine::EventDispatcher::shared().addCustomEventListener(
      Loading::kCompleteNotification, [](engine::EventCustom* event) {
        // The start is posted while the completion is still being dispatched, so the count can
        // touch zero for a moment. Creating the target directly from the completion would miss the
        // atlas; the decision has to wait until the notifications have been handled.
        if (event->getPayload().asString() == "skeleton") post('S', "atlas");
      });
  registerTarget([] {
    post('S', "skeleton");
    return true;
  });
  Loading::gotoScene(kGameExamine);
  stepToTheLoads();
  post('C', "skeleton");
  // Several frames, to show that the scene really waits for the atlas and is not just one frame
  // late.
  stepFrames(3);
  EXPECT_EQ(creations_, 0);
  post('C', "atlas");
  stepFrames(2);
  EXPECT_EQ(creations_, 1);
  engine::EventDispatcher::shared().removeEventListener(chain);
}

TEST_F(LoadingTest, ALoadThatNeverCompletesTimesOut) {
  // Three starts and one completion leave the 2 open loads that the log line must count and name.
  registerTarget([] {
    post('S', "game/skeleton/logo/logo.json");
    post('S', "");
    post('S', "atlas");
    post('C', "atlas");
    return true;
  });
  Loading::gotoScene(kGameExamine);
  stepToTheLoads();
  // The two waits bracket the 10 s limit: nothing at 9.9 s, the target at 10.1 s.
  stepSeconds(9.9);
  EXPECT_EQ(creations_, 0);
  stepSeconds(0.2);
  EXPECT_EQ(creations_, 1);
  EXPECT_TRUE(
      logContains("Loading: scene 1: 2 background loads never completed after 10 s "
                  "((unnamed), game/skeleton/logo/logo.json); going on"));
  post('C', "game/skeleton/logo/logo.json");  // late: changes nothing
  stepSeconds(2.0);
  EXPECT_EQ(creations_, 1);
  EXPECT_TRUE(targetIsRunning());
}

TEST_F(LoadingTest, TheLoadingSceneStaysAtLeast500Milliseconds) {
  struct Case {
    const char* name;
    float logoIn;        // seconds
    int completeAfter;   // frames after the call; -1: no load function
    // The later of the logo's end plus the wait for the loads, and the minimum stay. For "a long
    // load" the completion goes out before the 43rd step, giving 200 + 716 = 916 ms. For "a quick
    // load" it would be 200 + 116 = 316 ms, so the 500 ms minimum decides.
    int64_t expectedMs;  // from the logo's start to the fade to the target
  };
  const Case cases[] = {
      {"no loads, short logo", 0.2f, -1, 500},
      {"a quick load", 0.2f, 6, 500},
      {"a long load", 0.2f, 42, 200 + 43 * 1000 / 60},
      {"a long logo", 0.7f, -1, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loading::setLayoutFactory([&c] { return StandInLoadingLayout::create(c.logoIn, 0.3f); });
    registerTarget(c.completeAfter < 0 ? PLoader::AsyncLoadFunction() : [] {
      post('S', "A");
      return true;
    });
    engine::RefPtr<Loading> loading(Loading::gotoScene(kGameExamine));
    ASSERT_NE(loading, nullptr);
    stepToTheLoads();
    // Ends in the step that starts aniLogoOut, which is the moment the stay is measured to.
    // Nothing may be stepped between this loop and the reading of the clock.
    for (int i = 0; i < 600 && layoutOf(loading)->playedAnimations() == "aniLogoIn"; ++i) {
      if (i == c.completeAfter) post('C', "A");
      step();
    }
    ASSERT_EQ(layoutOf(loading)->playedAnimations(), "aniLogoIn,aniLogoOut");
    int64_t shownAfter = ZRUtils::millisecond() - loading->getStartTime();
    // The max states the minimum stay on its own, so a wrong expectedMs in the table cannot hide a
    // stay that is too short.
    EXPECT_GE(shownAfter, std::max<int64_t>(c.expectedMs, Loading::kMinimumStayMilliseconds));
    // The 40 ms of slack are a little over two frames, since the change can only react on a frame.
    EXPECT_LT(shownAfter, c.expectedMs + 40);
    EXPECT_FALSE(loading->getLayout()->getLight()->isVisible());
    stepSeconds(1.0);
    EXPECT_TRUE(targetIsRunning());
    // Removes this case's release line, or the next stepToTheLoads would return before its change
    // had got that far.
    clearLog();
  }
}

TEST_F(LoadingTest, TheFadeInPlaysTheLogoAndTurnsTheLight) {
  registerTarget(nullptr);
  // The address of creations_ serves as a recognisable pointer to hand through; its value plays no
  // part.
  engine::RefPtr<Loading> loading(Loading::gotoScene(kGameExamine, &creations_));
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getTargetNumber(), kGameExamine);
  engine::Node* light = loading->getLayout()->getLight();
  EXPECT_FALSE(light->isVisible());
  // The checks follow the time line of the change: at 0.7 s the fade in still runs, at 0.85 s the
  // logo has started, and at 1.1 s the light is on.
  stepSeconds(0.7);
  EXPECT_EQ(loading->getStartTime(), 0);  // still fading in
  EXPECT_EQ(layoutOf(loading)->playedAnimations(), "");
  stepSeconds(0.15);
  EXPECT_GT(loading->getStartTime(), 0);
  EXPECT_EQ(layoutOf(loading)->playedAnimations(), "aniLogoIn");
  EXPECT_FALSE(light->isVisible());
  stepSeconds(0.25);
  EXPECT_TRUE(light->isVisible());
  EXPECT_FLOAT_EQ(light->getScale(), 2.0f);
  float before = light->getRotation();
  stepSeconds(0.2);
  // 10 degrees in 0.2 s is a turn of 50 degrees a second; the tolerance of 1.5 degrees is a bit
  // under two frames of it.
  EXPECT_NEAR(light->getRotation() - before, 10.0f, 1.5f);
  EXPECT_EQ(lastData_, &creations_);  // the data reaches the create function unchanged
}

TEST_F(LoadingTest, EnteringCancelsTheSoundsOfThePreviousScene) {
  registerTarget(nullptr);
  Common::sound.play("General:shake_tao");      // a delayed start
  int loop = Common::sound.play("P006:water");  // a looping sound
  Loading::gotoScene(kGameExamine);
  // Just past the fade in, when the loading scene has taken over and cancelled the sounds.
  stepSeconds(0.9);
  EXPECT_FALSE(ZRUtils::isEffectPlaying(loop));
  EXPECT_EQ(Common::sound.findRecord("General:shake_tao")->state, GVAudioRecord::kStateDone);
  // The sound table gives General:shake_tao a delay of 3.5 s. At 4.9 s in total its start would
  // have come, so the file's absence from the history shows that it was cancelled and not merely
  // late.
  stepSeconds(4.0);
  for (const auto& sound : audio().history())
    EXPECT_NE(sound.file, "sound/General_shake.mp3");
}

TEST_F(LoadingTest, ReleasesResourcesInOrderAndPreloadsTheCommonSounds) {
  std::vector<std::string> order;
  // The hook and the release steps write to a local vector by reference, which is why the end of
  // the test removes or replaces them.
  director()->addPurgeHook("test cache", [&] { order.push_back("purge"); });
  Loading::setReleaseStep("skeletons", [&] { order.push_back("skeletons"); });
  Loading::setReleaseStep("screenshot", [&] { order.push_back("screenshot"); });
  Loading::setReleaseStep("skeletons", [&] { order.push_back("skeletons 2"); });  // replaced
  registerTarget([&] {
    order.push_back("load");
    return false;
  });
  // Empties the sound records, so the Common:close found below must come from the change itself.
  Common::sound.reset();
  Loading::gotoScene(kGameExamine);
  stepToTheLoads();
  // The replaced step keeps its first place in the order. The loads come last, since anything
  // loaded before the purge could be thrown away by it.
  EXPECT_EQ(order, (std::vector<std::string>{"skeletons 2", "screenshot", "purge", "load"}));
  EXPECT_NE(Common::sound.findRecord("Common:close"), nullptr);
  Loading::removeReleaseStep("skeletons");
  Loading::removeReleaseStep("screenshot");
  director()->addPurgeHook("test cache", [] {});  // hooks outlive the director's reset
}

TEST_F(LoadingTest, GotoSceneRefusesUnregisteredNumbers) {
  EXPECT_EQ(Loading::gotoScene(kGameBox2d), nullptr);
  EXPECT_TRUE(logContains("Loading: no scene is registered under 12"));
  EXPECT_FALSE(Loading::isChangingScene());
  step();
  EXPECT_EQ(director()->getRunningScene()->getName(), "");  // still the first scene
  // Not kept for later either.
  registerTarget(nullptr);
  ASSERT_NE(Loading::gotoScene(kGameExamine), nullptr);
  // While a change runs, nullptr is also the answer to a request that is kept for later.
  // hasKeptChange tells the two apart.
  EXPECT_EQ(Loading::gotoScene(kGameBox2d), nullptr);
  EXPECT_FALSE(Loading::hasKeptChange());
}

TEST_F(LoadingTest, AChangeAskedForDuringAnotherFollowsItOnce) {
  registerTarget(nullptr);
  int roomCreations = 0;
  PLoader room(kGameRoom, [&roomCreations](void*) {
    ++roomCreations;
    engine::Scene* scene = engine::Scene::create();
    scene->setName("room");
    return scene;
  });
  engine::RefPtr<Loading> first(Loading::gotoScene(kGameExamine));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Loading::isChangingScene());
  // Asked for while fading in, during the logo and while fading out: the last one is kept.
  const struct {
    double wait;
    GameNumber number;
  } requests[] = {{0.0, kGameExamine}, {0.5, kGameExamine}, {0.5, kGameRoom}, {0.3, kGameRoom}};
  for (const auto& r : requests) {
    stepSeconds(r.wait);
    EXPECT_EQ(Loading::gotoScene(r.number), nullptr);
  }
  EXPECT_TRUE(Loading::hasKeptChange());
  // Scene 1 was kept from the first requests and is replaced by the room, scene 2. This is why the
  // target is created once, for the running change, and not a second time.
  EXPECT_TRUE(logContains("Loading: a scene change is running; scene 2 follows it instead of 1"));
  for (int i = 0; i < 600 && !targetIsRunning(); ++i)
    step();
  EXPECT_TRUE(targetIsRunning());  // the running change ends as it began
  stepSeconds(5.0);
  EXPECT_EQ(director()->getRunningScene()->getName(), "room");
  EXPECT_FALSE(Loading::isChangingScene());
  EXPECT_FALSE(Loading::hasKeptChange());
  stepSeconds(5.0);  // and it runs once
  EXPECT_EQ(creations_, 1);
  EXPECT_EQ(roomCreations, 1);
}

// The way back goes from a level to the hub, scene 13, from the hub to the welcome scene, scene
// 10, and then ends. A request kept during the change takes precedence over it.
TEST_F(LoadingTest, ATargetThatCannotBeCreatedGoesBackToTheHubOrTheWelcomeScene) {
  struct Case {
    const char* name;
    GameNumber target;
    std::vector<int> failing;
    int kept;             // asked for while the change runs; -1 for none
    const char* running;  // the scene on the stage afterwards; "" for the loading scene
    const char* logged;
  };
  const Case cases[] = {
      {"a level",
       kGameRoom,
       {kGameRoom},
       -1,
       "hub",
       "Loading: scene 2 could not be created; going back to scene 13"},
      {"the hub",
       kGameMainScene,
       {kGameMainScene},
       -1,
       "welcome",
       "Loading: scene 13 could not be created; going back to scene 10"},
      {"a level, then the hub",
       kGameRoom,
       {kGameRoom, kGameMainScene},
       -1,
       "welcome",
       "Loading: scene 13 could not be created; going back to scene 10"},
      {"a request made meanwhile goes first", kGameRoom, {kGameRoom}, kGameExamine, "target", ""},
      {"nothing left",
       kGameRoom,
       {kGameRoom, kGameMainScene, kGameWelcome},
       -1,
       "",
       "Loading: scene 10 could not be created and no scene is left to go back to"},
  };
  registerTarget(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLog();
    // Destroyed at the end of each round, which frees the three numbers for the next case's
    // loaders.
    std::vector<std::unique_ptr<PLoader>> loaders;
    for (auto [number, name] :
         {std::pair{kGameRoom, "room"}, {kGameMainScene, "hub"}, {kGameWelcome, "welcome"}}) {
      bool fails = std::find(c.failing.begin(), c.failing.end(), number) != c.failing.end();
      // The init-capture copies name because C++17 does not let a lambda capture a structured
      // binding directly.
      loaders.push_back(std::make_unique<PLoader>(number, [fails, name = name](void*) {
        engine::Scene* scene = fails ? nullptr : engine::Scene::create();
        if (scene != nullptr) scene->setName(name);
        return scene;
      }));
    }
    // Must hold after every earlier case, or gotoScene would keep the request and return nullptr.
    ASSERT_FALSE(Loading::isChangingScene());
    ASSERT_NE(Loading::gotoScene(c.target), nullptr);
    if (c.kept >= 0) Loading::gotoScene(c.kept);
    // Long enough for three changes in a row, as in "nothing left", where the room, the hub and
    // the welcome scene are tried in turn.
    stepSeconds(12.0);
    EXPECT_EQ(director()->getRunningScene()->getName(), c.running);
    if (*c.running == '\0') {
      EXPECT_NE(dynamic_cast<Loading*>(director()->getRunningScene()->getChildren()[0].get()),
                nullptr);
    }
    EXPECT_TRUE(logContains(c.logged));
    EXPECT_FALSE(Loading::isChangingScene());
  }
}

}  // namespace

namespace {

// Adds the real assets folder to the search paths, so that Loading can find its JSON layout there.
class LoadingLayoutFile : public app_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    engine::FileUtils::shared().addSearchPath(WHELPWISE_ASSETS_DIR "/");
    runScene(engine::Scene::create());
  }
};

TEST_F(LoadingLayoutFile, TheLayoutFileHasTheLightAndBothLogoAnimations) {
  std::unique_ptr<JsonLoadingLayout> layout = JsonLoadingLayout::create(Loading::kLayoutFile);
  ASSERT_NE(layout, nullptr);
  ASSERT_NE(layout->getLight(), nullptr);
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("aniLogoIn"), 0.8f);
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("aniLogoOut"), 0.4f);
  // An unknown animation name gives a duration of 0 and not a failure.
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("nope"), 0.0f);
  EXPECT_FLOAT_EQ(layout->getNode()->getContentSize().width, 1363.0f);
}

TEST_F(LoadingLayoutFile, AChangeRunsOnTheLayoutFile) {
  // With no factory set, Loading builds its layout from the file, as the cast below confirms.
  Loading::setLayoutFactory(nullptr);
  PLoader target(
      kGameOutdoor,
      [](void*) {
        engine::Scene* scene = engine::Scene::create();
        scene->setName("outdoor");
        return scene;
      },
      [] {
        engine::EventDispatcher::shared().dispatchCustomEvent(Loading::kStartNotification);
        return true;
      });
  engine::RefPtr<Loading> loading(Loading::gotoScene(kGameOutdoor));
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(dynamic_cast<JsonLoadingLayout*>(loading->getLayout()), nullptr);
  engine::Node* layout = loading->getLayout()->getNode();
  EXPECT_FLOAT_EQ(layout->getAnchorPoint().y, 0.0f);
  EXPECT_FLOAT_EQ(layout->getPosition().x, 1363.0f / 2.0f);
  EXPECT_FALSE(loading->getLayout()->getLight()->isVisible());
  stepSeconds(0.8 + 1.0);                                      // the fade in, then the logo
  EXPECT_TRUE(loading->getLayout()->getLight()->isVisible());  // turning while it waits
  // Neither this completion nor the start posted by the load function carries a payload; they
  // still pair up and end the wait.
  engine::EventDispatcher::shared().dispatchCustomEvent(Loading::kCompleteNotification);
  stepSeconds(2.0);
  EXPECT_EQ(director()->getRunningScene()->getName(), "outdoor");
}

TEST_F(LoadingLayoutFile, AMissingLayoutFileFallsBackToAPlainOne) {
  Loading::setLayoutFactory(nullptr);
  // Also drops the search path added in SetUp, so the layout file can no longer be found.
  engine::FileUtils::resetShared();  // no assets at all
  PLoader target(kGameOutdoor, [](void*) { return engine::Scene::create(); });
  engine::RefPtr<Loading> loading(Loading::gotoScene(kGameOutdoor));
  ASSERT_NE(loading, nullptr);
  EXPECT_NE(dynamic_cast<StandInLoadingLayout*>(loading->getLayout()), nullptr);
  EXPECT_TRUE(logContains("Loading: uses a plain layout in place of game/json/loading.json"));
}

}  // namespace

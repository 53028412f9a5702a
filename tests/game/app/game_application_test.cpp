// The application object: the launch, the delayed session requests in order, and the
// background / foreground handling with the 30-second session rule.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/common.h"
#include "app/p_loader.h"
#include "app/session_timer.h"
#include "engine/platform/application.h"
#include "engine/platform/view.h"
#include "framework/utils/bridge_host.h"
#include "game/app/game_application.h"
#include "game/app/scene_table.h"
#include "game/app/splash.h"
#include "tests/app/app_fixture.h"

namespace {

using app_testing::AppTest;

// Runs one application object against the faked host, clock and store of the base fixture. Tests
// launch it, move virtual time forward and read back what was requested, so waits of many seconds
// cost no real time.
class GameApplicationTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = std::make_unique<GameApplication>();
  }
  // The application goes first, while the director, store and host of the base fixture are still
  // there for its destructor.
  void TearDown() override {
    app_.reset();
    AppTest::TearDown();
  }
  // ASSERT_TRUE leaves only this helper: after a failed launch the test is marked failed, but its
  // remaining lines still run.
  void launch() { ASSERT_TRUE(app_->applicationDidFinishLaunching()); }
  /// The session requests (more-games data, rating, full-screen ad, interstitial) so far.
  std::vector<int> sessionActions() {
    // Other requests are dropped and the order is kept, so tests can compare whole lists without
    // depending on unrelated host calls.
    static const std::set<int> kSession = {ZRActionUpdateMoreGameData, ZRActionCheckRating,
                                           ZRActionPrepareFullScreenAd, ZRActionChartboost};
    std::vector<int> out;
    for (int action : requestedActions())
      if (kSession.count(action) != 0) out.push_back(action);
    return out;
  }
  // Null when no scene runs, the scene is empty or its first child is not a Splash.
  Splash* runningSplash() {
    engine::Scene* scene = director()->getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<Splash*>(scene->getChildren().front().get());
  }

  std::unique_ptr<GameApplication> app_;
};

TEST_F(GameApplicationTest, LaunchSetsUpTheDirectorAndRunsTheSplash) {
  director()->setView(engine::View::create("player", {1024, 768}));
  app_->initGLContextAttrs();
  engine::GLContextAttrs attrs = engine::Application::getGLContextAttrs();
  EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
  EXPECT_EQ(attrs.depthBits, 24);
  EXPECT_EQ(attrs.stencilBits, 8);
  // The scene table is registered as soon as the application exists, before the launch.
  for (const SceneRow& row : sceneTable())
    EXPECT_NE(PLoader::getLoader(row.number), nullptr);

  launch();
  engine::View* view = director()->getView();
  EXPECT_EQ(view->getName(), "player");  // the host's view is kept
  EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 1363.0f);
  EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 768.0f);
  EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
  // A 1024 x 768 frame filled without borders shows 1024 of the 1363 design units across, a factor
  // of about 0.75, and the full 768 in height, a factor of 1.
  EXPECT_FLOAT_EQ(TO_SCALE_WIDTH, director()->getVisibleSize().width / 1363.0f);
  EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, director()->getVisibleSize().height / 768.0f);
  EXPECT_LT(TO_SCALE_WIDTH, 1.0f);  // a 4:3 frame crops the sides
  EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
  EXPECT_FALSE(director()->isDisplayStats());
  EXPECT_TRUE(ZRUtils::isStarted());
  EXPECT_NE(Common::sound.findRecord("Common:button"), nullptr);  // the shared effects
  EXPECT_TRUE(logContains("-- APP TARGET Google --"));
  step();
  EXPECT_NE(runningSplash(), nullptr);
}

TEST_F(GameApplicationTest, LaunchMakesAViewWhenTheHostGaveNone) {
  director()->setView(nullptr);
  launch();
  ASSERT_NE(director()->getView(), nullptr);
  EXPECT_EQ(director()->getView()->getName(), "Gorvat Game");
}

TEST_F(GameApplicationTest, SessionStartAsksForItsServicesTwoSecondsLaterInOrder) {
  launch();
  // The two steps bracket the delay: nothing at 1.9 s, everything by 2.1 s.
  stepSeconds(1.9);
  EXPECT_TRUE(sessionActions().empty());
  stepSeconds(0.2);
  EXPECT_EQ(sessionActions(), (std::vector<int>{ZRActionUpdateMoreGameData, ZRActionCheckRating,
                                                ZRActionPrepareFullScreenAd}));
  EXPECT_EQ(host().withAction(ZRActionUpdateMoreGameData)[0].text, ",1,TESTKEY0000001");
  EXPECT_EQ(host().withAction(ZRActionCheckRating)[0].text,
            ",If you like this game please rate it to keep free updates coming. Thanks!,"
            "https://store.example/whelpwise,0");
  EXPECT_EQ(host().withAction(ZRActionPrepareFullScreenAd)[0].text, "unit-full-1");
  stepSeconds(5.0);
  EXPECT_EQ(sessionActions().size(), 3u);  // once
}

TEST_F(GameApplicationTest, ReturnsAfterThirtySecondsOrMoreAreNewSessions) {
  struct Case {
    int64_t awayMilliseconds;
    bool isNewSession;
  };
  // 29999 and 30000 pin the limit as inclusive; -5000 is a clock set back while away, which must
  // not count as a long absence.
  const Case cases[] = {{29999, false}, {30000, true}, {-5000, false}, {120000, true}};
  launch();
  // Lets the launch's own delayed requests go out first, or they would land in the first case's
  // list.
  stepSeconds(3.0);
  for (const Case& c : cases) {
    host().requests.clear();
    // The log is searched for the resume message, so one left by an earlier case would satisfy a
    // later one.
    clearLog();
    int effect = Common::sound.play("Common:popup");
    app_->applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_TRUE(ZRUtils::isEffectPaused(effect));
    EXPECT_EQ(app_->getBackgroundTime(), ZRUtils::millisecond());
    // Only the clock moves; no frames run, as the director is stopped in the background.
    clock().advanceMilliseconds(c.awayMilliseconds);
    app_->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_TRUE(ZRUtils::isEffectPlaying(effect));
    if (c.isNewSession) {
      // Checked before any frame is stepped: this request is made within the foreground call
      // itself. The ASSERT also guards the [0] below.
      ASSERT_EQ(sessionActions(), std::vector<int>{ZRActionChartboost}) << c.awayMilliseconds;
      EXPECT_EQ(host().withAction(ZRActionChartboost)[0].text, "2");  // on resume
    } else {
      EXPECT_TRUE(sessionActions().empty()) << c.awayMilliseconds;
      EXPECT_TRUE(logContains("session resume less than: 30000")) << c.awayMilliseconds;
    }
    // Past the two-second delay. A resumed session adds the more-games and rating requests but,
    // unlike a launch, prepares no full-screen ad; a short absence adds nothing.
    stepSeconds(2.1);
    std::vector<int> expected;
    if (c.isNewSession)
      expected = {ZRActionChartboost, ZRActionUpdateMoreGameData, ZRActionCheckRating};
    EXPECT_EQ(sessionActions(), expected) << c.awayMilliseconds;
  }
}

// A failed flush keeps its change pending, and entering the background flushes again without a new
// write.
TEST_F(GameApplicationTest, ProgressThatCouldNotBeWrittenIsTriedAgainAtTheBackground) {
  launch();
  store().setFlushFails(true);
  store().setIntegerForKey("medalCount", 7);
  EXPECT_FALSE(store().flush());
  store().setFlushFails(false);
  app_->applicationDidEnterBackground();
  EXPECT_EQ(store().pendingChangeCount(), 0u);
  EXPECT_EQ(store().flushedValues().at("medalCount"), "7");
}

TEST_F(GameApplicationTest, AReturnWithoutABackgroundCountsFromTheLaunch) {
  launch();
  // Ten seconds since the launch is under the 30-second limit, and long enough for the launch's
  // requests to be made and then cleared.
  stepSeconds(10.0);
  host().requests.clear();
  app_->applicationWillEnterForeground();
  EXPECT_TRUE(sessionActions().empty());
  EXPECT_TRUE(logContains("session resume less than: 30000"));
}

TEST_F(GameApplicationTest, TheSessionTimerOutlivesTheApplication) {
  SessionTimer* timer = SessionTimer::shared();
  launch();
  // Destroying the application must cancel its pending requests, although the timer they wait on
  // lives on.
  app_.reset();  // before the requests are due
  stepSeconds(3.0);
  EXPECT_TRUE(sessionActions().empty());
  EXPECT_EQ(SessionTimer::shared(), timer);  // one timer for the process, still alive
  EXPECT_GE(timer->referenceCount(), 1u);
  app_ = std::make_unique<GameApplication>();
  launch();
  stepSeconds(2.1);
  // Exactly three: the second launch's own requests, with none left over from the first
  // application.
  EXPECT_EQ(sessionActions().size(), 3u);
}

}  // namespace

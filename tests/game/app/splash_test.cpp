// The splash: it builds the welcome scene in the frame after it appears and switches no
// earlier than 3.1 s after its creation, or at once when the build took longer; without a
// welcome scene it goes on to the hub.
#include <gtest/gtest.h>

#include "app/game_number.h"
#include "app/loading.h"
#include "app/p_loader.h"
#include "engine/scene/scene.h"
#include "framework/utils/bridge_host.h"
#include "game/app/splash.h"
#include "game/welecome.h"
#include "tests/game/game_assets_fixture.h"

namespace {

using game_testing::GameAssetsTest;

class SplashTest : public GameAssetsTest {
 protected:
  void SetUp() override {
    GameAssetsTest::SetUp();
    ZRUtils::start();  // as the launch does before the splash
    host().onRequest = [this](const BridgeRequest& r) {
      if (r.action == ZRActionSplashFinished) switchTimes_.push_back(ZRUtils::millisecond());
    };
  }
  /// Runs a new splash scene; returns its layer.
  Splash* runSplash() {
    engine::Scene* scene = Splash::createScene();
    Splash* splash = dynamic_cast<Splash*>(scene->getChildren().front().get());
    if (director()->getRunningScene() == nullptr) {
      runScene(scene);
    } else {
      director()->replaceScene(scene);
      step();
    }
    return splash;
  }
  /// A welcome scene whose build takes `milliseconds` of (virtual) time.
  void buildTakes(int64_t milliseconds) {
    Splash::setWelcomeSceneBuilder([this, milliseconds] {
      clock().advanceMilliseconds(milliseconds);
      builtAt_ = ZRUtils::millisecond();
      built_ = engine::Scene::create();
      return built_.get();
    });
  }

  std::vector<int64_t> switchTimes_;
  int64_t builtAt_ = 0;
  engine::RefPtr<engine::Scene> built_;
};

TEST_F(SplashTest, SwitchesNoEarlierThanThreePointOneSeconds) {
  for (int64_t buildMs : {0, 1000, 3000}) {
    switchTimes_.clear();
    buildTakes(buildMs);
    Splash* splash = runSplash();
    int64_t start = splash->getStartTime();
    stepSeconds(5.0);
    ASSERT_EQ(switchTimes_.size(), 1u) << buildMs;
    EXPECT_GE(switchTimes_[0] - start, Splash::kMinimumMilliseconds) << buildMs;
    EXPECT_LT(switchTimes_[0] - start, Splash::kMinimumMilliseconds + 20) << buildMs;
    EXPECT_EQ(director()->getRunningScene(), built_.get()) << buildMs;
    EXPECT_EQ(host().withAction(ZRActionSplashFinished)[0].text, "");
    host().requests.clear();
  }
}

TEST_F(SplashTest, ASlowBuildSwitchesInTheSameFrame) {
  buildTakes(4000);
  Splash* splash = runSplash();
  engine::RefPtr<Splash> hold(splash);
  EXPECT_EQ(builtAt_, 0);
  step();  // the frame of the build
  ASSERT_NE(builtAt_, 0);
  ASSERT_EQ(switchTimes_.size(), 1u);
  EXPECT_EQ(switchTimes_[0], builtAt_);
  EXPECT_EQ(director()->getRunningScene(), built_.get());  // shown by that frame's drawing
  EXPECT_EQ(splash->getNextScene(), nullptr);              // its hold is released at the switch
}

TEST_F(SplashTest, BuildsTheWelcomeScene) {
  runSplash();
  stepSeconds(3.2);
  engine::Scene* shown = director()->getRunningScene();
  ASSERT_NE(shown, nullptr);
  ASSERT_FALSE(shown->getChildren().empty());
  EXPECT_NE(dynamic_cast<Welecome*>(shown->getChildren().front().get()), nullptr);
  EXPECT_EQ(switchTimes_.size(), 1u);
}

TEST_F(SplashTest, AFailedBuildGoesOnToTheHubAtTheSameTime) {
  PLoader hub(kGameMainScene, [](void*) { return engine::Scene::create(); });
  Splash::setWelcomeSceneBuilder([] { return static_cast<engine::Scene*>(nullptr); });
  Splash* splash = runSplash();
  const int64_t start = splash->getStartTime();
  stepSeconds(3.2);
  EXPECT_TRUE(logContains("Splash: the welcome scene could not be built"));
  ASSERT_EQ(switchTimes_.size(), 1u);
  EXPECT_GE(switchTimes_[0] - start, Splash::kMinimumMilliseconds);
  ASSERT_TRUE(Loading::isChangingScene());
  stepSeconds(3.0);
  EXPECT_FALSE(Loading::isChangingScene()) << "the hub is shown";
  EXPECT_EQ(switchTimes_.size(), 1u);
}

}  // namespace

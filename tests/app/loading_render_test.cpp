// The loading scene drawn with real GL from its layout file and the placeholder pack: white
// behind the logo, the logo in the middle, and the light turning behind it while the target
// loads.
#include <gtest/gtest.h>

#include "app/common.h"
#include "app/game_number.h"
#include "app/json_loading_layout.h"
#include "app/loading.h"
#include "app/p_loader.h"
#include "engine/audio/audio_engine.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/gl_test.h"

namespace {

class LoadingRender : public engine::testing::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    engine::AudioEngine::useSilentBackend();
    engine::FileUtils::shared().addSearchPath(WHELPWISE_GENERATED_ASSETS_DIR "/");
    engine::FileUtils::shared().addSearchPath(WHELPWISE_ASSETS_DIR "/");
    Loading::setLayoutFactory(nullptr);
    Common::sound.reset();
  }
  void TearDown() override {
    director()->reset();
    Common::sound.reset();
    engine::AudioEngine::end();
    GLTest::TearDown();
    engine::FileUtils::resetShared();
  }
};

TEST_F(LoadingRender, TheLogoShowsOnWhiteWhileTheTargetLoads) {
  runAndDraw(engine::Scene::create());
  PLoader target(
      kGameCosplay, [](void*) { return engine::Scene::create(); },
      [] {
        engine::EventDispatcher::shared().dispatchCustomEvent(Loading::kStartNotification);
        return true;
      });
  engine::RefPtr<Loading> loading(Loading::gotoScene(kGameCosplay));
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(dynamic_cast<JsonLoadingLayout*>(loading->getLayout()), nullptr);
  stepSeconds(2.5);  // faded in, logo in, waiting for the load
  ASSERT_TRUE(loading->getLayout()->getLight()->isVisible());

  const engine::Color4B white{255, 255, 255, 255};
  const engine::Color4B logo{245, 170, 60, 255};
  EXPECT_PIXEL_NEAR(40, 700, white, 3);              // the background, top left
  EXPECT_PIXEL_NEAR(1320, 60, white, 3);             // bottom right
  EXPECT_PIXEL_NEAR(681 - 220, 420 + 110, logo, 6);  // the logo, clear of its label
  EXPECT_PIXEL_NEAR(681 + 220, 420 - 110, logo, 6);
  // The light (a pale ellipse scaled by 2) shows around the logo.
  engine::Color4B beside = pixelAt(681, 420 + 230);
  EXPECT_FALSE(engine::testing::colorNear(beside, white, 3)) << engine::testing::describe(beside);
}

}  // namespace

// Scene switching, transitions, the frame loop on the virtual clock.
#include "engine/platform/director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/weak_ref.h"
#include "engine/platform/transition_scene.h"
#include "engine/scene/layer.h"
#include "tests/harness/headless_test.h"

namespace engine {
namespace {

using testing::HeadlessTest;
using testing::kFrame;

// Each override writes its entry before calling Scene, so the log shows the order in which the
// calls begin. Scenes of one test share the log through a plain pointer, so the vector must
// outlive them.
class LoggingScene : public Scene {
 public:
  static LoggingScene* create(std::vector<std::string>* log, std::string name) {
    auto* s = new LoggingScene;
    s->log_ = log;
    s->name_ = std::move(name);
    return autoreleaseIfInitialised(s, s->init());
  }
  void onEnter() override {
    log_->push_back(name_ + ":enter");
    Scene::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    log_->push_back(name_ + ":entered");
    Scene::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    log_->push_back(name_ + ":leaving");
    Scene::onExitTransitionDidStart();
  }
  void onExit() override {
    log_->push_back(name_ + ":exit");
    Scene::onExit();
  }
  void cleanup() override {
    log_->push_back(name_ + ":cleanup");
    Scene::cleanup();
  }

 private:
  std::vector<std::string>* log_ = nullptr;
  std::string name_;
};

class DirectorTest : public HeadlessTest {
 protected:
  // Outlives the scenes: the fixture's tear-down ends them after the test body.
  std::vector<std::string> log;
};

TEST_F(DirectorTest, DesignResolutionNoBorderOnAWiderFrame) {
  View* view = View::create("wide", {2000, 768});
  // The scale is the larger of 2000/1363 (about 1.467) and 768/768, so the full design width stays
  // visible.
  view->setDesignResolutionSize(1363, 768, ResolutionPolicy::NoBorder);
  director()->setView(view);
  // Scaled to fill the width; the height overflows and is cropped.
  EXPECT_NEAR(view->getScaleX(), 2000.0f / 1363.0f, 1e-5);
  EXPECT_NEAR(director()->getVisibleSize().width, 1363.0f, 1e-3);
  // At that scale only 523.392 of the 768 design units fit in the frame's height.
  EXPECT_NEAR(director()->getVisibleSize().height, 768.0f * 1363.0f / 2000.0f, 1e-3);
  // The 244.608 cropped units are split evenly, so the visible area starts at y = 122.304.
  EXPECT_NEAR(director()->getVisibleOrigin().y, (768.0f - 768.0f * 1363.0f / 2000.0f) / 2, 1e-3);
  EXPECT_EQ(director()->getWinSize(), Size(1363, 768));
  // A touch at the frame's centre is the design centre.
  Vec2 d = view->frameToDesign({1000, 384});
  EXPECT_NEAR(d.x, 681.5f, 1e-3);
  // 384 frame pixels are 261.696 design units, and adding the 122.304 cropped below gives 384
  // again.
  EXPECT_NEAR(d.y, 384.0f, 1e-3);
}

TEST_F(DirectorTest, ReplaceSceneSwapsAtTheNextFrameWithFullLifecycle) {
  runScene(LoggingScene::create(&log, "a"));
  EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:entered"}));
  log.clear();
  director()->replaceScene(LoggingScene::create(&log, "b"));
  // The call only queues the scene, so nothing may be logged before the next frame.
  EXPECT_TRUE(log.empty());
  step();
  // Without a transition the old scene is cleaned up before the new one enters, so the two never
  // overlap.
  EXPECT_EQ(log,
            (std::vector<std::string>{"a:leaving", "a:exit", "a:cleanup", "b:enter", "b:entered"}));
}

TEST_F(DirectorTest, FadeTransitionVeilsThenRevealsAndEntersTheNewSceneOnce) {
  runScene(LoggingScene::create(&log, "a"));
  log.clear();
  auto* fade = TransitionFade::create(0.8f, LoggingScene::create(&log, "b"), Color3B::white());
  ASSERT_NE(fade, nullptr);
  // Keeps the transition alive after the director has moved on to the incoming scene, since the
  // checks below still read it.
  RefPtr<TransitionFade> hold = fade;
  director()->replaceScene(fade);
  step();  // the transition enters
  // Here b enters while a has not yet exited: both scenes are live during the fade, unlike in a
  // plain swap.
  EXPECT_EQ(log, (std::vector<std::string>{"a:leaving", "b:enter"}));
  // Frame by frame: the veil rises to opaque over the old scene, the scenes
  // swap behind it, and it lifts off the new one.
  int maxOpacity = 0;
  int framesUntilIncomingShown = 0;
  // Sixty steps make a second, so 0.8 s is 48 frames; the loop runs one more to pass the end of
  // the fade.
  for (int frame = 1; frame <= 49; ++frame) {
    step();
    maxOpacity = std::max<int>(maxOpacity, fade->getVeilOpacity());
    if (framesUntilIncomingShown == 0 && fade->getInScene()->isVisible())
      framesUntilIncomingShown = frame;
  }
  EXPECT_EQ(maxOpacity, 255);
  EXPECT_EQ(framesUntilIncomingShown, 24);  // half of 0.8 s
  EXPECT_LE(fade->getVeilOpacity(), 5);
  step();  // the switch to the incoming scene happens the frame after the end
  EXPECT_EQ(director()->getRunningScene(), fade->getInScene());
  // a exits before b is told the transition finished, and its cleanup comes last; "b:enter"
  // appears once although b also becomes the running scene.
  EXPECT_EQ(log,
            (std::vector<std::string>{"a:leaving", "b:enter", "a:exit", "b:entered", "a:cleanup"}));
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFramesAndVirtualClockFollowsSteps) {
  runScene(Scene::create());
  int64_t t0 = clock().nowMilliseconds();
  stepFrames(60);
  // Sixty frames must add up to exactly 1000 ms; cutting each frame to 16 ms would give 960.
  EXPECT_EQ(clock().nowMilliseconds() - t0, 1000);
  int ticks = 0;
  // With an interval of 0 the callback runs once per frame, so ticks counts the frames that really
  // ran.
  director()->getRunningScene()->schedule([&](float) { ++ticks; }, 0.0f, "tick");
  director()->stopAnimation();
  stepFrames(5);
  EXPECT_EQ(ticks, 0);
  director()->startAnimation();
  step();
  // The five frames skipped while stopped are not made up for: one step gives one tick.
  EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorTest, AutoreleasedNodesDieAfterTheFrameUnlessKept) {
  runScene(Scene::create());
  // Weak references watch the nodes without keeping them alive; a RefPtr here would defeat the
  // test.
  WeakRef<Node> dropped = Node::create();
  WeakRef<Node> added;
  {
    Node* n = Node::create();
    director()->getRunningScene()->addChild(n);
    added = n;
  }
  step();
  EXPECT_EQ(dropped.get(), nullptr);
  // The parent holds its child, so this node outlives the release at the end of the frame.
  EXPECT_NE(added.get(), nullptr);
}

TEST_F(DirectorTest, PurgeHooksRunAndEndStopsTheLoop) {
  int purged = 0;
  director()->addPurgeHook("textures", [&] { ++purged; });
  director()->addPurgeHook("textures", [&] { purged += 10; });  // same name replaces
  director()->purgeCachedData();
  // Only the second hook may run; keeping both would give 11.
  EXPECT_EQ(purged, 10);
  runScene(LoggingScene::create(&log, "a"));
  director()->end();
  step();
  EXPECT_TRUE(director()->isEnded());
  EXPECT_EQ(director()->getRunningScene(), nullptr);
  // Ending takes the running scene through its whole exit, cleanup last, rather than just dropping
  // it.
  EXPECT_EQ(log.back(), "a:cleanup");
}

}  // namespace
}  // namespace engine

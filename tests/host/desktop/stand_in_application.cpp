// The stand-in application and its one scene; it also provides the application factory of the
// player tests that link it in place of the game library.
#include "tests/host/desktop/stand_in_application.h"

#include <algorithm>
#include <random>
#include <string>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/weak_ref.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/platform/director.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/draw_node.h"
#include "engine/render/label.h"
#include "engine/scene/layer_color.h"
#include "game/app/application_factory.h"

namespace {

constexpr float kDesignWidth = 1363.0f;
constexpr float kDesignHeight = 768.0f;
constexpr float kMeadowHeight = 180.0f;
constexpr int kHopTag = 1;
constexpr const char* kTapSound = "sound/button.mp3";

/// The blob: a body, a head and two ears, drawn about its feet.
engine::DrawNode* createHopper() {
  engine::DrawNode* blob = engine::DrawNode::create();
  const engine::Color4F fur(0.85f, 0.55f, 0.25f, 1.0f);
  const engine::Color4F dark(0.45f, 0.25f, 0.1f, 1.0f);
  // The body is stretched to 1.4 times its width, so it reaches 63 points to each side. Its centre
  // is one radius above the origin, which puts its lowest point at y = 0, where the node's
  // position is.
  blob->drawSolidCircle({0, 45}, 45, 0, 32, 1.4f, 1.0f, fur);
  blob->drawSolidCircle({55, 95}, 32, 0, 32, fur);
  blob->drawSolidCircle({35, 125}, 12, 0, 16, dark);
  blob->drawSolidCircle({78, 122}, 12, 0, 16, dark);
  blob->drawDot({66, 100}, 5, {0, 0, 0, 1});
  return blob;
}

// Kept beside the generator because the generator cannot tell which seed it was given.
uint32_t g_seed = 0;
/// The hops' heights; seeded by the player's --seed so that runs repeat.
std::minstd_rand g_random;

engine::Action* hopForever() {
  // The height is drawn once per call, so all hops of one endless action are equally high. A new
  // height comes only with the next call, after a tap's jump has landed.
  float height = std::uniform_real_distribution<float>(40.0f, 80.0f)(g_random);
  // One round takes 0.9 s: a 0.5 s jump and a 0.4 s rest. The jump's offset is zero, so the blob
  // does not drift however often it repeats.
  auto* hop = engine::RepeatForever::create(engine::Sequence::create(
      engine::JumpBy::create(0.5f, {0, 0}, height, 1), engine::DelayTime::create(0.4f)));
  hop->setTag(kHopTag);
  return hop;
}

engine::Scene* createStandInScene() {
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(
      engine::LayerColor::create({StandInApplication::kSkyRed, StandInApplication::kSkyGreen,
                                  StandInApplication::kSkyBlue, 255},
                                 kDesignWidth, kDesignHeight));
  // Added after the sky at the same order, so it covers the sky's lowest 180 points.
  scene->addChild(engine::LayerColor::create({90, 170, 80, 255}, kDesignWidth, kMeadowHeight));

  engine::Label* title = engine::Label::createWithSystemFont("Whelpwise", "", 96);
  title->setPosition(kDesignWidth / 2, 560);
  title->setTextColor({255, 255, 255, 255});
  scene->addChild(title, 1);
  engine::Label* hint = engine::Label::createWithSystemFont("tap anywhere", "", 32);
  hint->setPosition(kDesignWidth / 2, 470);
  hint->setTextColor({40, 60, 110, 255});
  scene->addChild(hint, 1);

  engine::DrawNode* hopper = createHopper();
  // The feet stand at y = 160, 20 points below the meadow's upper edge.
  hopper->setPosition(300, kMeadowHeight - 20);
  hopper->runAction(hopForever());
  scene->addChild(hopper, 2);

  // Nodes the listener outlives (it is removed with the scene, they may go first).
  engine::WeakRef<engine::DrawNode> weakHopper(hopper);
  engine::WeakRef<engine::Label> weakHint(hint);
  auto* listener = engine::EventListenerTouchOneByOne::create();
  // The touch has to be claimed here, or its end would not be delivered to this listener.
  listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  listener->onTouchEnded = [weakHopper, weakHint](engine::Touch* touch, engine::Event*) {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    // A missing key counts as 0, so the first tap stores 1. Counting and sound come before the
    // node checks and happen even when the nodes are gone.
    int taps = store.getIntegerForKey(StandInApplication::kTapCountKey, 0) + 1;
    store.setIntegerForKey(StandInApplication::kTapCountKey, taps);
    store.flush();
    engine::AudioEngine::play2d(kTapSound);
    if (engine::Label* label = weakHint.get()) label->setString("taps: " + std::to_string(taps));
    engine::DrawNode* blob = weakHopper.get();
    if (blob == nullptr) return;
    engine::Vec2 at = touch->getLocation();
    // Keeps the standing blob in the picture: its ears reach 137 points above its feet. A tap at
    // (1363, 768) is moved to (1243, 608).
    at.x = std::clamp(at.x, 60.0f, kDesignWidth - 120.0f);
    at.y = std::clamp(at.y, 20.0f, kDesignHeight - 160.0f);
    // Ends the endless hop, or a jump still under way, so that two actions do not move the blob at
    // once. A stopped jump also loses its closing callback, and only the latest tap starts the hop
    // again.
    blob->stopAllActions();
    blob->runAction(engine::Sequence::create(engine::JumpTo::create(0.5f, at, 120, 1),
                                             engine::CallFunc::create([weakHopper] {
                                               if (engine::DrawNode* b = weakHopper.get())
                                                 b->runAction(hopForever());
                                             })));
  };
  engine::EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener, scene);
  return scene;
}

}  // namespace

uint32_t StandInApplication::seed() {
  return g_seed;
}

// Must run before the scene is built, because building it draws the first height. The generator
// replaces a seed of 0 by 1, so both give the same heights although seed() tells them apart.
void StandInApplication::setSeed(uint32_t seed) {
  g_seed = seed;
  g_random.seed(seed);
}

void StandInApplication::initGLContextAttrs() {
  setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool StandInApplication::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  // A view set before the launch is kept, whatever its size; the design resolution below is then
  // applied to it as well.
  if (director->getView() == nullptr)
    director->setView(engine::View::create("Whelpwise", {kDesignWidth, kDesignHeight}));
  director->getView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                               engine::ResolutionPolicy::NoBorder);
  director->setProjection(engine::Projection::TwoD);
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60.0);
  director->runWithScene(createStandInScene());
  engine::AudioEngine::preload(kTapSound);
  engine::logDebug("stand-in application: launched (the game's application is not linked)");
  return true;
}

void StandInApplication::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  engine::AudioEngine::pauseAll();
}

void StandInApplication::applicationWillEnterForeground() {
  // Undoes applicationDidEnterBackground: whatever one of the two stops, the other has to start
  // again.
  engine::Director::getInstance()->startAnimation();
  engine::AudioEngine::resumeAll();
}

// Seeding with 0 first makes a run without --seed repeatable too. The handler then lets the player
// replace that seed, which affects the first hop only if it happens before the launch.
std::unique_ptr<engine::Application> createWhelpwiseApplication() {
  StandInApplication::setSeed(0);
  whelpwiseSeedHandler = &StandInApplication::setSeed;
  return std::make_unique<StandInApplication>();
}

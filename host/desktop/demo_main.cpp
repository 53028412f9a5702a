// The stand-in player until the game's own scenes exist: runs a small demo
// scene headless on a virtual clock and reports what happened.
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/clock.h"
#include "engine/platform/director.h"
#include "engine/platform/view.h"
#include "engine/scene/layer_color.h"

int main() {
  using namespace engine;
  VirtualClock clock;
  // The clock is installed before the director is first asked for. It is a local of main, so it
  // must be uninstalled before main returns.
  Clock::setCurrent(&clock);
  Director* director = Director::getInstance();
  View* view = View::create("Whelpwise demo", {1363, 768});
  view->setDesignResolutionSize(1363, 768, ResolutionPolicy::NoBorder);
  director->setView(view);

  Scene* scene = Scene::create();
  LayerColor* sky = LayerColor::create(Color4B{120, 190, 255, 255});
  scene->addChild(sky);
  Node* dog = Node::create();
  dog->setContentSize({120, 80});
  dog->setAnchorPoint({0.5f, 0.0f});
  dog->setPosition(200, 120);
  scene->addChild(dog, 1);
  // The action holds this counter by reference, so it has to outlive the stepping below.
  int wags = 0;
  // One round takes 0.6 + 0.2 + 0.2 = 1 second and moves the dog 80 points. The 180 steps make 3
  // seconds, so about three rounds, from x 200 towards 440.
  dog->runAction(RepeatForever::create(Sequence::create(
      JumpBy::create(0.6f, {80, 0}, 60, 1), ScaleTo::create(0.2f, 1.1f, 0.9f),
      ScaleTo::create(0.2f, 1.0f), CallFunc::create([&wags] { ++wags; }))));
  director->runWithScene(scene);

  std::printf("whelpwise: the player arrives with the game's scenes; running a demo scene headless\n");
  const int frames = 180;
  for (int i = 0; i < frames; ++i) director->stepFrame(1.0f / 60.0f);
  std::printf("whelpwise: %d frames (%.1f s of game time): the dog hopped %d times to x = %.0f\n",
              frames, frames / 60.0, wags, static_cast<double>(dog->getPositionX()));
  director->end();
  // One more step runs after end(), while the virtual clock is still installed.
  director->stepFrame(0.0f);
  Clock::setCurrent(nullptr);
  // The exit code reports success only if at least one full round finished.
  return wags > 0 ? 0 : 1;
}

// OutdoorTest: the outdoor level on the headless harness (CareLevelTest), started in any of its
// five scenes, and what a child does there: a scene button, a poke, the ball thrown.
#pragma once

#include <string>

#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "game/levels/outdoor/p009_outdoor.h"
#include "tests/game/levels/care_level_fixture.h"

namespace game_testing {

class OutdoorTest : public CareLevelTest<P009_Outdoor> {
 protected:
  using O = P009_Outdoor;

 public:
  /// Scene `n` running as if switched to, entered and started.
  P009_Outdoor* startScene(int n) {
    if (n == 1) return start();
    engine::Scene* scene = O::createScene2(n);
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr) return nullptr;
    director()->replaceScene(scene);
    stepFrames(2);
    return followRunningLevel();
  }
  /// The outdoor level of the running scene (a switch makes a new one).
  P009_Outdoor* followRunningLevel() {
    level_ = nullptr;
    if (engine::Scene* running = director()->getRunningScene())
      for (const engine::RefPtr<engine::Node>& child : running->getChildren())
        if (auto* found = dynamic_cast<P009_Outdoor*>(child.get())) level_ = found;
    return level_.get();
  }
  ZRSkeletonAnimation* skeleton(const std::string& name) const {
    return level_->getSceneJson()->getSubSkeleton(name);
  }
  std::string playing(const std::string& name) const {
    ZRSkeletonAnimation* s = skeleton(name);
    return s != nullptr ? s->getPlayingAnimationName() : "(none)";
  }
  void poke(const std::string& name) {
    tap(middle(node(name)));
    step();
  }
  void tapSceneButton(int n) {
    tap(middle(level_->getSceneClick(n)));
    step();
  }
  static bool enabled(engine::Node* node) {
    ZRBase* base = ZRBase::convertToZRBase(node);
    return base != nullptr && base->isEnabled();
  }
};

}  // namespace game_testing

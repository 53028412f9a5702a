// The fixture of the framework's touch tests: a running scene on the headless harness with the
// process as new (resetProcessState), boxes made of empty ZRSprites (a content size and no
// picture), and a recorder of hook calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/scene/scene.h"
#include "framework/zr_base.h"
#include "framework/zr_sprite.h"
#include "tests/harness/headless_test.h"
#include "tests/harness/process_reset.h"

namespace framework_testing {

class FrameworkTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    whelpwise_testing::resetProcessState();
    scene_ = engine::Scene::create();
    runScene(scene_.get());
  }
  void TearDown() override {
    scene_ = nullptr;
    HeadlessTest::TearDown();
    whelpwise_testing::resetProcessState();
  }

  /// An empty sprite of `size` centred on `centre`, added to `parent` (the scene by default).
  ZRSprite* addBox(engine::Vec2 centre, engine::Size size = {100, 100},
                   engine::Node* parent = nullptr) {
    ZRSprite* box = ZRSprite::create();
    box->setContentSize(size);
    box->setPosition(centre);
    (parent != nullptr ? parent : scene_.get())->addChild(box);
    return box;
  }

  /// Records the named hook calls of `base` into calls_ (only the callbacks given as true).
  void recordClicks(ZRBase* base, bool doubleClick = false) {
    base->setOnClick([this](engine::Node*, ZRTouchEvent*) { calls_.push_back("click"); });
    if (doubleClick) {
      base->setOnDoubleClick([this](engine::Node*, ZRTouchEvent*) { calls_.push_back("dbl"); });
    }
  }

  std::string joinedCalls() const {
    std::string out;
    for (const auto& call : calls_)
      out += (out.empty() ? "" : ",") + call;
    return out;
  }

  engine::RefPtr<engine::Scene> scene_;
  std::vector<std::string> calls_;
};

}  // namespace framework_testing

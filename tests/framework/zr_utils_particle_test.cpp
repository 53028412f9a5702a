// ZRUtils::playParticle: placement at a framework node's content centre, a plain
// node's half size or a given point; name, z-order, scale, rotation, auto-remove.
#include <gtest/gtest.h>

#include "engine/render/particle_system_quad.h"
#include "framework/utils/zr_utils_particles.h"
#include "framework/zr_layer.h"
#include "tests/framework/framework_fixture.h"

namespace framework_testing {
namespace {

using engine::Vec2;
using PlayParticle = FrameworkTest;

TEST_F(PlayParticle, PlacesAtTheParentsContentCentreOrTheGivenPoint) {
  // A layer's content is the union of its framework children, not its own size.
  ZRLayer* layer = ZRLayer::create();
  scene_->addChild(layer);
  addBox({200, 100}, {40, 40}, layer);
  engine::Node* plain = engine::Node::create();
  plain->setContentSize({100, 60});
  scene_->addChild(plain);
  struct Case {
    engine::Node* parent;
    bool centre;
    Vec2 expected;
  };
  const Case cases[] = {
      {layer, true, {200, 100}},
      {plain, true, {50, 30}},
      {plain, false, {7, 9}},
  };
  for (const Case& c : cases) {
    engine::Node* p = ZRUtils::playParticle("particles/missing.plist", c.parent, 4, true,
                                            c.centre, {7, 9}, 1.5f, 30.0f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getPosition(), c.expected);
    EXPECT_EQ(p->getParent(), c.parent);
    EXPECT_EQ(p->getName(), "particles/missing.plist");
    EXPECT_EQ(p->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(p->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(p->getRotation(), 30.0f);
    EXPECT_TRUE(static_cast<engine::ParticleSystemQuad*>(p)->isAutoRemoveOnFinish());
  }
  EXPECT_EQ(ZRUtils::playParticle("x.plist", nullptr, 0, true, true, {}, 1, 0), nullptr);
}

}  // namespace
}  // namespace framework_testing

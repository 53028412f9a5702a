// Physics shape files: a property list read by the shape loader, every body it kept attached to
// a Box2D body (which aborts on shapes it cannot build) and the world stepped once.
#include <box2d/box2d.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "components/physics_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PhysicsLoader loader;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!loader.addShapesWithString(text, "fuzz")) return 0;
  if (!(loader.getPtmRatio() > 0.0f)) __builtin_trap();
  b2World world(b2Vec2(0.0f, -10.0f));
  for (const std::string& name : loader.getShapeNames()) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    if (!loader.addFixturesToBody(body, name, 1, 0xFFFF, 0)) __builtin_trap();
    (void)loader.getAnchorPointForShape(name);
    // Box2D keeps a positive inertia itself only when every shape it got was sound.
    if (!(body->GetMass() >= 0.0f) || !std::isfinite(body->GetMass()) ||
        !(body->GetInertia() >= 0.0f) || !std::isfinite(body->GetInertia()))
      __builtin_trap();
  }
  world.Step(1.0f / 60.0f, 8, 1);
  for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext())
    if (!std::isfinite(b->GetPosition().x) || !std::isfinite(b->GetPosition().y)) __builtin_trap();
  loader.reset();
  return 0;
}

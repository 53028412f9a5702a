// Skeleton JSON: read against a small atlas whose page has a texture (made without GL); what
// reads is then posed with every animation at a few times (constraints included), through
// the animation state with a mix, mirrored, and measured and batched (clipping included).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture2d.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_batcher.h"
#include "engine/skeleton/skeleton_json.h"

using namespace engine::skeleton;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::shared_ptr<Atlas> atlas = [] {
    std::shared_ptr<Atlas> a = Atlas::parse(
        "page.png\nsize: 64, 64\nbody\n  xy: 0, 0\n  size: 32, 32\nskin\n  rotate: true\n"
        "  xy: 32, 0\n  size: 16, 32\n",
        "fuzz.atlas", "");
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::create();
    std::vector<uint8_t> pixels(64 * 64 * 4, 255);
    texture->initWithData(pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888, 64, 64,
                          true);
    a->loadPages([texture](const std::string&, const std::string&) {
      return PageTexture{texture, 64, 64};
    });
    return a;
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Half the inputs read without an atlas, so that attachments of any path are made.
  SkeletonJson reader(size % 2 == 0 ? atlas : nullptr);
  std::shared_ptr<SkeletonData> skeletonData = reader.readSkeletonData(text, "fuzz.json");
  if (!skeletonData) return 0;

  Skeleton skeleton(skeletonData);
  for (const auto& skin : skeletonData->getSkins())
    skeleton.setSkin(skin.get());
  for (const auto& animation : skeletonData->getAnimations()) {
    for (float t : {-1.0f, 0.0f, 0.3f, animation->getDuration(), 1e6f}) {
      animation->apply(skeleton, t, true);
      animation->apply(skeleton, t, false, 0.5f, false);
      skeleton.updateWorldTransform();
    }
  }
  auto stateData = std::make_shared<AnimationStateData>(skeletonData);
  stateData->setDefaultMix(0.2f);
  AnimationState state(stateData);
  const auto& animations = skeletonData->getAnimations();
  for (size_t i = 0; i < animations.size() && i < 4; ++i) {
    state.setAnimation(static_cast<int>(i % 2), animations[i].get(), i % 3 == 0);
    state.addAnimation(0, animations[i].get(), false, 0.0f);
    for (int f = 0; f < 5; ++f) {
      state.update(0.07f);
      state.apply(skeleton);
    }
  }
  SkeletonBatcher batcher;
  for (float scaleX : {1.0f, -1.0f}) {
    skeleton.setScaleX(scaleX);
    skeleton.updateWorldTransform();
    (void)skeleton.getBounds();
    batcher.build(skeleton, {1, 1, 1, 1});
  }
  return 0;
}

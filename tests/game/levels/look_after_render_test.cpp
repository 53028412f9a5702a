// The look-after level drawn with real GL: the magnifier under the lens shows the room and the
// dog magnified through its round mask, with the crawling bugs of a bug spot, which show nowhere
// else on the screen.
#include <gtest/gtest.h>

#include <memory>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/render/particle_system_quad.h"
#include "engine/render/render_texture.h"
#include "engine/scene/scene.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/levels/look_after/p001_look_after.h"
#include "game/p122_prepare.h"
#include "tests/game/levels/level_render_fixture.h"

namespace {

class LookAfterRender : public game_testing::LevelRenderTest {
 protected:
  /// Pixels of the frames `a` and `b` that differ, inside and outside the circle.
  struct Difference {
    int inside = 0;
    int outside = 0;
  };
  static Difference compare(engine::Image* a, engine::Image* b, engine::Vec2 centre, float radius) {
    Difference d;
    const int w = a->getWidth();
    const int h = a->getHeight();
    const unsigned char* pa = a->getData();
    const unsigned char* pb = b->getData();
    for (int row = 0; row < h; ++row) {
      for (int x = 0; x < w; ++x) {
        const size_t at =
            (static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        bool same = true;
        for (int c = 0; c < 3; ++c)
          same = same && std::abs(pa[at + c] - pb[at + c]) <= 2;
        if (same) continue;
        // Images are upright: row 0 is the top of the frame.
        const engine::Vec2 point(static_cast<float>(x), static_cast<float>(h - 1 - row));
        (point.distance(centre) <= radius ? d.inside : d.outside) += 1;
      }
    }
    return d;
  }
};

TEST_F(LookAfterRender, BugsCrawlInsideTheLensAndNowhereElse) {
  engine::RefPtr<engine::Scene> scene = P001_LookAfter::createScene(nullptr);
  ASSERT_NE(scene, nullptr);
  auto* level = dynamic_cast<P001_LookAfter*>(scene->getChildren().front().get());
  ASSERT_NE(level, nullptr);
  runAndDraw(scene.get());
  stepSeconds(1.0);

  // The lens held near a bug spot, not on it (no dialog), the spot inside the magnifier.
  ZRSprite* lens = level->getTool(P001_LookAfter::kTagLens);
  ZRSprite* spot = level->getBugSpots().anchors().front().get();
  engine::Vec2 finger = PBase::getWorldPosition(lens);
  touchBegan(0, finger);
  stepSeconds(0.15);
  const engine::Vec2 grip = PBase::getWorldPosition(lens) - finger;
  for (int i = 0; i < 12; ++i) {
    const engine::Vec2 target = PBase::getWorldPosition(spot) + engine::Vec2{15.0f, -25.0f} - grip;
    finger = finger + (target - finger) * 0.5f;
    touchMoved(0, finger);
    step();
  }
  // The bugs have crawled out of the spot a while.
  stepSeconds(0.5);
  ASSERT_EQ(level->getLensDialog(), nullptr);
  engine::RenderTexture* magnifier = level->getMagnifier();
  ASSERT_TRUE(magnifier->isVisible());
  const engine::Vec2 centre = PBase::getWorldPosition(magnifier);

  // The same frame again (no time passes), once with the bugs and once without them.
  step(0.0f);
  engine::RefPtr<engine::Image> withBugs = frameImage();
  for (const engine::RefPtr<ZRSprite>& anchor : level->getBugSpots().anchors())
    for (const engine::RefPtr<engine::Node>& child : anchor->getChildren())
      child->setVisible(false);
  level->visitModel(0.0f);
  step(0.0f);
  engine::RefPtr<engine::Image> withoutBugs = frameImage();
  const float radius = P001_LookAfter::kMagnifierSize / 2.0f;
  // Two pixels of slack for the mask's smoothed edge.
  Difference d = compare(withBugs.get(), withoutBugs.get(), centre, radius + 2.0f);
  EXPECT_GT(d.inside, 30) << "the bugs show magnified in the lens";
  EXPECT_EQ(d.outside, 0) << "and nowhere else";

  // The magnifier shows the room through its round mask: its square's corner is the frame
  // behind it, not the magnified picture.
  const engine::Color4B corner = pixelAt(static_cast<int>(centre.x - radius + 2.0f),
                                         static_cast<int>(centre.y + radius - 2.0f));
  level->endVisitModel();
  step(0.0f);
  EXPECT_PIXEL_NEAR(static_cast<int>(centre.x - radius + 2.0f),
                    static_cast<int>(centre.y + radius - 2.0f), corner, 3);
  touchEnded(0, finger);
  step();
}

}  // namespace

// Frame animations on sprites, headless (no drawing needed).
#include "engine/render/animate.h"

#include <gtest/gtest.h>

#include "engine/actions/repeat_forever.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "tests/harness/headless_test.h"

namespace engine::testing {
namespace {

class AnimateTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // One opaque white pixel is enough, since these tests compare texture rectangles and never
    // look at drawn colours.
    const uint8_t px[4] = {255, 255, 255, 255};
    texture_ = Texture2D::create();
    texture_->initWithData(px, 4, PixelFormat::RGBA8888, 1, 1);
  }
  // Frames whose rectangles tell them apart: frame i is at x = i.
  Animation* threeFrames(unsigned loops) {
    Animation* a = Animation::create();
    for (int i = 0; i < 3; ++i)
      a->addSpriteFrame(
          SpriteFrame::createWithTexture(texture_.get(), {static_cast<float>(i), 0, 1, 1}));
    // Three frames of 0.1 s make one loop last 0.3 s.
    a->setDelayPerUnit(0.1f);
    a->setLoops(loops);
    return a;
  }
  // Turns the rectangle back into the frame number given by threeFrames.
  static int shownFrame(Sprite* s) { return static_cast<int>(s->getTextureRect().origin.x); }
  RefPtr<Texture2D> texture_;
};

TEST_F(AnimateTest, FramesInTurnOverTheLoops) {
  Scene* scene = Scene::create();
  // x = 9 belongs to none of the frames, so the picture from before the animation can be told
  // apart.
  Sprite* sprite = Sprite::createWithTexture(texture_.get(), {9, 0, 1, 1});
  scene->addChild(sprite);
  runScene(scene);
  Animate* animate = Animate::create(threeFrames(2));
  ASSERT_NE(animate, nullptr);
  // 3 frames x 0.1 s x 2 loops.
  EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
  sprite->runAction(animate);
  std::vector<int> seen;
  // 40 steps of 0.05 s make 2 s, well past the 0.6 s duration. A step is half a frame long, so no
  // frame is jumped over.
  for (int i = 0; i < 40; ++i) {
    step(0.05f);
    // Records changes only, so a frame shown for several steps counts once. A 9 at the front would
    // mean the first step had not yet set a frame.
    if (seen.empty() || seen.back() != shownFrame(sprite)) seen.push_back(shownFrame(sprite));
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(AnimateTest, ReverseAndRestoreOriginalFrame) {
  Scene* scene = Scene::create();
  Sprite* sprite = Sprite::createWithTexture(texture_.get(), {9, 0, 1, 1});
  scene->addChild(sprite);
  runScene(scene);
  Animation* animation = threeFrames(1);
  // Set before the action is made and reversed, so the flag has to carry over into the reversed
  // action.
  animation->setRestoreOriginalFrame(true);
  Animate* reversed = Animate::create(animation)->reverse();
  sprite->runAction(reversed);
  step(0.01f);
  EXPECT_EQ(shownFrame(sprite), 2);
  // 0.01 s + 0.15 s = 0.16 s, inside the second 0.1 s slot, which is frame 1 in either direction;
  // the check for frame 2 above is what proves the reversal.
  step(0.15f);
  EXPECT_EQ(shownFrame(sprite), 1);
  stepFrames(30, 0.05f);
  EXPECT_EQ(shownFrame(sprite), 9) << "the picture before the animation is back";
}

TEST_F(AnimateTest, BadAnimations) {
  EXPECT_EQ(Animate::create(nullptr), nullptr);
  EXPECT_EQ(Animate::create(Animation::create()), nullptr);
  Scene* scene = Scene::create();
  Node* notASprite = Node::create();
  scene->addChild(notASprite);
  runScene(scene);
  // The action is accepted here, and the wrong kind of target is reported through the log.
  notASprite->runAction(Animate::create(threeFrames(1)));
  stepFrames(20, 0.05f);
  EXPECT_TRUE(logContains("not a sprite"));
}

}  // namespace
}  // namespace engine::testing

// The outdoor level headless: the scene buttons and the switch between scenes, the dog and her
// puppy, each animal and toy answering a poke (and only when it should), the ball's physics and
// its drag, and framed photographs.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <string>

#include "app/common.h"
#include "components/gv_toolbar.h"
#include "components/t_snapshot_layer.h"
#include "engine/platform/director.h"
#include "engine/platform/transition_scene.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/outdoor_fixture.h"

namespace game_testing {
namespace {

using Outdoor = OutdoorTest;

/// The first node under `node` with the tag.
engine::Node* withTag(engine::Node* node, int tag) {
  // The search is depth-first and counts the starting node itself. A null argument comes straight
  // back as null, so a caller tests only the result; of several nodes with one tag, the first in
  // child order wins.
  if (node == nullptr || node->getTag() == tag) return node;
  for (const engine::RefPtr<engine::Node>& child : node->getChildren())
    if (engine::Node* found = withTag(child.get(), tag)) return found;
  return nullptr;
}

// Goes through the scenes in one run, each replacing the last on the same director, so something
// left over from one scene would show in the next.
TEST_F(Outdoor, EachSceneHasItsButtonsLitDogPuppyAndCamera) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    ASSERT_NE(startScene(n), nullptr);
    EXPECT_EQ(level()->getSceneNumber(), n);
    // Scene 1 comes from start(), the others from createScene2() and replaceScene(), so only
    // scenes 2 to 5 count as reached by a switch.
    EXPECT_EQ(level()->isSwitched(), n != 1);
    EXPECT_TRUE(level()->isStarted());
    EXPECT_NE(level()->getDog(), nullptr);
    EXPECT_NE(level()->getPuppy(), nullptr);
    for (int b = 1; b <= 5; ++b) {
      ZRSprite* image =
          level()->getBaseLayout()->getSubSprite("scene_" + std::to_string(b) + "_image");
      ASSERT_NE(image, nullptr);
      // The lit picture has the suffix "_1". In scene 3, button 3 must show scene3_1.png while
      // button 4 shows scene4.png.
      const std::string plain = "game/P009/btn/scene" + std::to_string(b);
      EXPECT_EQ(image->getSpriteFileName(), plain + (b == n ? "_1.png" : ".png"));
    }
    // The buttons and the camera stay inside what a 4:3 screen shows.
    const engine::Rect visible = level()->getVisibleRect();
    // Only the middle of each node is checked, as that is where the tests tap; an edge may still
    // reach outside the visible area.
    for (const char* name : {"camera", "scene_1_click", "scene_5_click"}) {
      const engine::Vec2 c = middle(level()->getBaseLayout()->getSubNode(name));
      EXPECT_TRUE(visible.containsPoint(c)) << name;
    }
  }
  // Asked once after the loop, so a node lookup that failed in one of the five scenes is caught
  // here.
  EXPECT_FALSE(logContains("no node"));
}

// A switch builds a new level object, so comparing pointers tells whether one took place. After
// each switch followRunningLevel() has to be called again, because level_ goes on naming the old
// level until then.
TEST_F(Outdoor, SceneButtonsSwitchOnceAndIgnoreTheCurrentScene) {
  ASSERT_NE(start(), nullptr);
  P009_Outdoor* first = level();
  tapSceneButton(1);
  stepSeconds(1.5);
  EXPECT_EQ(followRunningLevel(), first) << "the current scene's button does nothing";

  // EXPECT_EQ does not end the test, so level_ is put back on the first level for the taps below,
  // whatever the lookup found.
  level_ = first;
  tapSceneButton(3);
  // The old level is marked as leaving and stopped within the step of the tap, well before the
  // fade is over. That early stop is what the next tap runs into.
  EXPECT_TRUE(first->isLeavingBySwitch());
  EXPECT_FALSE(first->isStarted());
  EXPECT_TRUE(played("sound/button2.mp3"));
  // A second button during the fade cannot start another switch.
  tapSceneButton(4);
  // Long enough for the fade to end, so the running scene is the new one. Finding scene 3 here,
  // not 4, proves the tap during the fade was dropped.
  stepSeconds(1.5);
  P009_Outdoor* third = followRunningLevel();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->getSceneNumber(), 3);
  EXPECT_TRUE(third->isSwitched());
  EXPECT_TRUE(third->isStarted());
  EXPECT_TRUE(Common::sound.isPlaying(P009_Base::kSoundSunshine));

  tapSceneButton(4);
  stepSeconds(1.5);
  ASSERT_NE(followRunningLevel(), nullptr);
  EXPECT_EQ(level()->getSceneNumber(), 4);
  // The background sound belongs to the scene: going from 3 to 4 has to stop the old one as well
  // as start the new one, or both would be heard together.
  EXPECT_FALSE(Common::sound.isPlaying(P009_Base::kSoundSunshine));
  EXPECT_TRUE(Common::sound.isPlaying(P009_Base::kSoundForest));
}

TEST_F(Outdoor, DogAndPuppyReactByScene) {
  struct Case {
    int scene;
    const char* animation;
  };
  for (const Case& c : {Case{1, "aniDown"}, Case{4, "aniShiver"}, Case{5, "aniFloat"}}) {
    SCOPED_TRACE(c.scene);
    ASSERT_NE(startScene(c.scene), nullptr);
    // Dog and puppy take turns in the same running scene, so the dog's reaction must have ended
    // cleanly before the puppy is tapped.
    for (bool puppy : {false, true}) {
      DogModel* model = puppy ? level()->getPuppy() : level()->getDog();
      engine::Node* place =
          level()->getBaseLayout()->getSubNode(puppy ? "layer_puppy" : "layer_dog");
      // Taken before the tap, since the reaction may move the model; the checks below compare with
      // it to half a point.
      const engine::Vec2 home = model->getPosition();
      tap(middle(place));
      stepFrames(3);
      EXPECT_EQ(model->getSkeleton()->getPlayingAnimationName(), c.animation);
      EXPECT_FALSE(enabled(place)) << "a second tap waits for the reaction";
      // Outlasts the reaction, after which three things must be restored: the touch area, the idle
      // animation and the place.
      stepSeconds(4.0);
      EXPECT_TRUE(enabled(place));
      EXPECT_EQ(model->getSkeleton()->getPlayingAnimationName(), "aniIdle");
      EXPECT_NEAR(model->getPositionX(), home.x, 0.5f);
      EXPECT_NEAR(model->getPositionY(), home.y, 0.5f);
    }
  }
  EXPECT_TRUE(played("sound/General_dog_cry.mp3"));
}

TEST_F(Outdoor, AnimalsAndToysAnswerAPoke) {
  struct Case {
    int scene;
    const char* tap;
    const char* skeleton;
    const char* animation;
  };
  // The node that takes the tap and the skeleton that answers have different names, so each case
  // lists both. The scene is started afresh for each case, so the crab's answer cannot affect the
  // ukulele in the same scene 3.
  const Case cases[] = {
      {1, "wugui", "ani", "aniTortoise"},
      {2, "layer_snail", "snail_ani", "animation"},
      {3, "layer_crab", "crab_ani", "aniCrab"},
      {3, "toy_click", "toy_ani", "aniGuitar"},
      {4, "layer_snowman", "snowman_ani", "aniClick3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tap);
    ASSERT_NE(startScene(c.scene), nullptr);
    // The snowman has to have grown into its idle loop first.
    stepSeconds(1.5);
    poke(c.tap);
    EXPECT_EQ(playing(c.skeleton), c.animation);
    // poke() runs one step after the tap, so the node must be closed to touches within that step.
    EXPECT_FALSE(enabled(node(c.tap)));
    stepSeconds(4.0);
    EXPECT_TRUE(enabled(node(c.tap)));
  }
  // The ukulele paused the music for its tune and stopped the tune again.
  EXPECT_TRUE(played("sound/P009_guitar.mp3"));
  EXPECT_FALSE(Common::sound.isPlaying(P009_Outdoor::kSoundUkulele));
}

// The skeleton goes through aniClick1 while it grows, aniClick2 as the idle loop and aniClick3 as
// the tumble, then returns to aniClick2. A poke counts in aniClick2 only, and the waits below
// bring the test into each phase in turn.
TEST_F(Outdoor, TheSnowmanOnlyAnswersInItsIdleLoop) {
  ASSERT_NE(startScene(4), nullptr);
  EXPECT_EQ(playing("snowman_ani"), "aniClick1");
  poke("layer_snowman");
  EXPECT_EQ(playing("snowman_ani"), "aniClick1") << "growing, it ignores the tap";
  stepSeconds(1.0);
  EXPECT_EQ(playing("snowman_ani"), "aniClick2");
  poke("layer_snowman");
  EXPECT_EQ(playing("snowman_ani"), "aniClick3");
  stepSeconds(1.0);
  ASSERT_TRUE(skeleton("snowman_ani")->isSkeletonAniCompleted());
  poke("layer_snowman");
  // Had the poke started an animation again, the skeleton would no longer report itself as
  // completed.
  EXPECT_TRUE(skeleton("snowman_ani")->isSkeletonAniCompleted())
      << "tumbled, it waits before a new poke";
  stepSeconds(7.0);
  EXPECT_EQ(playing("snowman_ani"), "aniClick2");
}

// The two waits sample one sequence: 2.2 seconds after the poke the puppy is in its jump with a
// node bound to its skeleton, and 1.5 seconds later everything is back in place and the toy can be
// poked again.
TEST_F(Outdoor, TheFrisbeeIsCaughtByThePuppyAndComesBack) {
  ASSERT_NE(startScene(2), nullptr);
  engine::Node* frisbee = node("toy_image");
  const engine::Vec2 home = frisbee->getPosition();
  const engine::Vec2 puppyHome = level()->getPuppy()->getPosition();
  poke("toy_click");
  EXPECT_TRUE(played("sound/sfx_livingroom_1.mp3"));
  EXPECT_FALSE(enabled(node("toy_click")));
  stepSeconds(2.2);
  EXPECT_EQ(level()->getPuppy()->getSkeleton()->getPlayingAnimationName(), "aniJump");
  EXPECT_EQ(level()->getPuppy()->getSkeleton()->getBindNodeCount(), 1u);
  stepSeconds(1.5);
  EXPECT_TRUE(enabled(node("toy_click")));
  // The bound node must be released by now, or the frisbee would go on following the puppy's
  // skeleton.
  EXPECT_EQ(level()->getPuppy()->getSkeleton()->getBindNodeCount(), 0u);
  EXPECT_NEAR(level()->getPuppy()->getPositionX(), puppyHome.x, 0.5f);
  // The position alone would not show a skew left over from the run.
  EXPECT_FLOAT_EQ(level()->getPuppy()->getSkewY(), 0.0f);
  EXPECT_NEAR(frisbee->getPositionX(), home.x, 0.5f);
  EXPECT_NEAR(frisbee->getPositionY(), home.y, 0.5f);
}

TEST_F(Outdoor, TheAlienAnswersOnlyItsPoseAndStopsTheToySound) {
  ASSERT_NE(startScene(5), nullptr);
  const int pose = level()->getAlienPose();
  ASSERT_GE(pose, 1);
  ASSERT_LE(pose, 3);
  EXPECT_EQ(playing("space_ani"), "aniIdle" + std::to_string(pose));
  // Gives a pose other than the current one: 1 leads to 2, 2 to 3 and 3 back to 1. This relies on
  // the range asserted above.
  const int wrong = pose % 3 + 1;
  poke("space_click_" + std::to_string(wrong));
  EXPECT_EQ(playing("space_ani"), "aniIdle" + std::to_string(pose));
  EXPECT_FALSE(played("sound/P009_alien.mp3"));

  // Started by hand, so that there is a toy sound for the alien's answer to stop.
  Common::sound.play(P009_Outdoor::kSoundToy);
  ASSERT_TRUE(Common::sound.isPlaying(P009_Outdoor::kSoundToy));
  poke("space_click_" + std::to_string(pose));
  EXPECT_EQ(playing("space_ani"), "aniClick" + std::to_string(pose));
  EXPECT_TRUE(played("sound/P009_alien.mp3"));
  stepSeconds(2.0);
  EXPECT_FALSE(Common::sound.isPlaying(P009_Outdoor::kSoundToy));
  // Read again because the answer may end in a new pose; the idle animation and the open touch
  // area must both match it.
  const int next = level()->getAlienPose();
  EXPECT_EQ(playing("space_ani"), "aniIdle" + std::to_string(next));
  EXPECT_TRUE(enabled(node("space_click_" + std::to_string(next))));
}

// aniFeidie1 is the flight in, aniFeidie2 the hovering and aniFeidie3 the departure. Only a poke
// during hovering sends the saucer off.
TEST_F(Outdoor, TheSaucerLeavesOnlyWhileHoveringAndComesBack) {
  ASSERT_NE(startScene(5), nullptr);
  EXPECT_EQ(playing("ship_ani"), "aniFeidie1");
  poke("ship_click");
  EXPECT_EQ(playing("ship_ani"), "aniFeidie1") << "flying in, it ignores the tap";
  stepSeconds(2.0);
  EXPECT_EQ(playing("ship_ani"), "aniFeidie2");
  poke("ship_click");
  EXPECT_EQ(playing("ship_ani"), "aniFeidie3");
  EXPECT_TRUE(played("sound/P009_robot.mp3"));
  // Covers the whole departure and return, so the saucer is hovering again and not still on its
  // way.
  stepSeconds(11.0);
  EXPECT_EQ(playing("ship_ani"), "aniFeidie2");
}

// ---------------------------------------------------------------- the ball

TEST_F(Outdoor, TheBallFallsBouncesAndIsThrownByAFinger) {
  // The first three seconds let the ball come down, so the finger grabs it low and there is room
  // to pull it up.
  ASSERT_NE(start(), nullptr);
  OutdoorBall* ball = level()->getBall();
  ASSERT_NE(ball, nullptr);
  engine::Node* sprite = node("toy_image");
  const float startY = world(sprite).y;
  stepSeconds(3.0);
  EXPECT_LT(world(sprite).y, startY - 50.0f) << "gravity pulls it down to the floor";
  EXPECT_GT(world(sprite).y, world(node("layer_toy")).y) << "the floor holds it";

  // A finger grabs it and throws it up.
  const engine::Vec2 from = middle(sprite);
  touchBegan(0, from);
  step();
  EXPECT_TRUE(ball->isDragging());
  touchBegan(1, from);
  step();
  EXPECT_TRUE(ball->isDragging()) << "a second finger makes no second joint";
  for (int i = 1; i <= 10; ++i) {
    // Ten steps take the finger to 200 points right and 300 up. The ball trails behind on its
    // joint, so the check below asks for only 200 of the 300 points.
    touchMoved(0, from + engine::Vec2{20.0f * i, 30.0f * i});
    step();
  }
  stepFrames(30);
  EXPECT_GT(world(sprite).y, from.y + 200.0f) << "the joint pulls it toward the finger";
  // A flick to the side throws it: it flies on when the finger lets go.
  engine::Vec2 finger = from + engine::Vec2{200.0f, 300.0f};
  for (int i = 0; i < 4; ++i) {
    // Four frames of 60 points carry the finger 240 points sideways, and the ball still has that
    // speed when the joint goes.
    finger.x += 60.0f;
    touchMoved(0, finger);
    step();
  }
  touchEnded(0, finger);
  touchEnded(1, from);
  step();
  EXPECT_FALSE(ball->isDragging()) << "no joint is left after the touch ends";
  // Read after the release, so bounces from the first fall do not count towards the throw.
  const int before = ball->getBounceCount();
  stepSeconds(3.0);
  EXPECT_GT(ball->getBounceCount(), before);
  EXPECT_TRUE(played("sound/sfx_livingroom_3.mp3"));
}

TEST_F(Outdoor, ACancelledTouchOrAGoneBallLeavesNoJoint) {
  ASSERT_NE(start(), nullptr);
  OutdoorBall* ball = level()->getBall();
  ASSERT_NE(ball, nullptr);
  engine::Node* sprite = node("toy_image");
  touchBegan(0, middle(sprite));
  step();
  ASSERT_TRUE(ball->isDragging());
  touchCancelled(0, middle(sprite));
  step();
  EXPECT_FALSE(ball->isDragging());

  touchBegan(0, middle(sprite));
  step();
  ASSERT_TRUE(ball->isDragging());
  // Keeps the sprite alive once its parent drops it. The ball must therefore notice that the
  // sprite has left the scene, not that it was destroyed.
  engine::RefPtr<engine::Node> keep(sprite);
  sprite->removeFromParent();
  step();
  EXPECT_FALSE(ball->hasBall());
  EXPECT_FALSE(ball->isDragging());
  // With the ball gone a drag is refused, and the move and end that a finger may still send must
  // do nothing.
  EXPECT_FALSE(ball->beginDrag(0, {100.0f, 100.0f}));
  ball->dragTo(0, {200.0f, 200.0f});
  ball->endDrag(0);
  stepSeconds(0.5);
}

// The bounce sound: a contact Box2D keeps only because the boxes overlap is no bounce, nor is
// a slow roll; a real bounce sounds once, never over itself.
TEST_F(Outdoor, OnlyRealFastTouchesMakeTheBounceSound) {
  ASSERT_NE(start(), nullptr);
  // Stops the level's own ball update, so its bounces cannot start the shared sound while the
  // cases below step their own balls.
  level()->unschedule("P009_Outdoor::ball");
  struct Case {
    const char* what;
    float gap;  // above the floor's lowest point, design points
    b2Vec2 velocity;
    bool sounds;
  };
  // Each silent case lacks one thing. The first is fast but touches nothing, the second touches
  // but is slow, and the third moves at 4 along the floor but only 0.5 towards it. The last
  // touches and comes down at 3.
  const Case cases[] = {
      {"near but not touching", 4.0f, {3.0f, 3.0f}, false},
      {"a slow roll along the floor", 0.0f, {0.8f, -0.5f}, false},
      {"fast along but not up or down", 0.0f, {4.0f, -0.5f}, false},
      {"a fast bounce", 0.0f, {3.0f, -3.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stepSeconds(1.0);  // the last case's sound has ended
    engine::RefPtr<ZRSprite> sprite(ZRSprite::create("game/P009/ball.png"));
    level()->addChild(sprite.get());
    sprite->setMoveAble(true);
    const float radius = sprite->getContentSize().width / 2.0f;
    // The floor's lowest point is half a metre above the area's bottom, in its middle.
    sprite->setPosition({500.0f, OutdoorBall::kPointsPerMetre / 2.0f + radius + c.gap});
    // Declared after the sprite, so it is destroyed first and the sprite outlives the ball that
    // uses it. A new ball per case also starts the bounce count at zero.
    OutdoorBall ball;
    ASSERT_TRUE(ball.init(sprite.get(), {0.0f, 0.0f, 1000.0f, 600.0f}));
    // Without gravity the step runs with just the velocity the case gives.
    ball.getBallBody()->SetGravityScale(0.0f);
    ball.getBallBody()->SetLinearVelocity(c.velocity);
    ball.step(1.0f / 60.0f);
    bool contact = false;
    // Box2D lists a contact as soon as the fixtures' bounding boxes overlap, touching or not. So
    // the ball is looked for on either side without asking IsTouching(), and the first case must
    // pass here too.
    for (b2Contact* k = ball.getWorld()->GetContactList(); k != nullptr; k = k->GetNext())
      contact = contact || k->GetFixtureA()->GetBody() == ball.getBallBody() ||
                k->GetFixtureB()->GetBody() == ball.getBallBody();
    EXPECT_TRUE(contact) << "the case must have a contact with the floor";
    EXPECT_EQ(ball.getBounceCount(), c.sounds ? 1 : 0);
    // While the sound plays, the next bounce is silent.
    ball.getBallBody()->SetLinearVelocity(c.velocity);
    ball.step(1.0f / 60.0f);
    EXPECT_LE(ball.getBounceCount(), 1);
    sprite->removeFromParent();
  }
}

// ---------------------------------------------------------------- photographs

// Headless there is no picture to capture (the player's script takes the real photographs): the
// camera press must leave the scene as it was.
TEST_F(Outdoor, APhotoThatCannotBeTakenLeavesTheSceneAsItWas) {
  // The press still plays the shutter sound and then fails. Whatever it hid or changed for the
  // picture must be back after one step: buttons, camera and menu visible, the frame hidden.
  ASSERT_NE(startScene(2), nullptr);
  engine::Node* camera = level()->getBaseLayout()->getSubNode("camera");
  engine::Node* buttons = level()->getBaseLayout()->getSubNode("layer_btn");
  tap(middle(camera));
  step();
  EXPECT_TRUE(played("sound/camera.wav"));
  ASSERT_FALSE(level()->getPhoto().isShowing());
  EXPECT_TRUE(buttons->isVisible());
  EXPECT_TRUE(camera->isVisible());
  EXPECT_FALSE(level()->getBaseLayout()->getSubNode("rahmen")->isVisible());
  // A scale of 1 means the dog's animation runs at normal speed, not held still for a picture.
  EXPECT_EQ(level()->getDog()->getSkeleton()->getTimeScale(), 1.0f);
  EXPECT_NE(level()->getPopupMenu(), nullptr);
  EXPECT_TRUE(level()->getPopupMenu()->isVisible());
  EXPECT_TRUE(logContains("no photograph could be taken"));
}

}  // namespace
}  // namespace game_testing

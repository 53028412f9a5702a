// The outdoor level when things go wrong: the game sent away while a finger holds the ball, a
// scene switched while it flies, a switch while the puppy runs for the frisbee; broken assets are
// named in the log, and the level either plays what it has or goes back to the hub, losing nothing
// stored.
#include <gtest/gtest.h>

#include <string>

#include "app/game_data_manager.h"
#include "framework/utils/zr_utils.h"
#include "tests/game/levels/outdoor_fixture.h"

namespace {

using game_testing::BrokenAsset;
using game_testing::OutdoorTest;

class OutdoorRobustness : public OutdoorTest {
 public:
  /// Grabs the ball and holds it up.
  void holdBall() {
    const engine::Vec2 at = middle(node("toy_image"));
    touchBegan(0, at);
    step();
    touchMoved(0, at + engine::Vec2{0.0f, 150.0f});
    stepFrames(10);
  }
  /// What the beach has left is still played: the turtle poked, the ball grabbed if there is one.
  void pokeWhatIsLeft() {
    if (node("wugui") != nullptr) poke("wugui");
    if (level()->getBall() != nullptr) {
      holdBall();
      touchEnded(0, middle(node("toy_image")));
      step();
      EXPECT_FALSE(level()->getBall()->isDragging());
    }
    stepSeconds(2.0);
    EXPECT_TRUE(isRunning());
  }
};

TEST_F(OutdoorRobustness, TheBallLetsGoWhenTheGameGoesAwayOrTheSceneChanges) {
  ASSERT_NE(start(), nullptr);
  holdBall();
  ASSERT_TRUE(level()->getBall()->isDragging());
  director()->stopAnimation();
  ZRUtils::pauseSound3x();
  // The system takes the finger away while the game is away.
  touchCancelled(0, middle(node("toy_image")));
  director()->startAnimation();
  ZRUtils::resumeSound();
  step();
  EXPECT_FALSE(level()->getBall()->isDragging());

  // The ball thrown and the scene switched while it flies: the beach goes with its world.
  holdBall();
  touchEnded(0, middle(node("toy_image")));
  step();
  tapSceneButton(2);
  stepSeconds(1.5);
  ASSERT_NE(followRunningLevel(), nullptr);
  EXPECT_EQ(level()->getSceneNumber(), 2);
}

TEST_F(OutdoorRobustness, ASwitchWhileThePuppyRunsForTheFrisbee) {
  ASSERT_NE(startScene(2), nullptr);
  poke("toy_click");
  stepSeconds(1.4);
  tapSceneButton(3);
  stepSeconds(2.5);
  ASSERT_NE(followRunningLevel(), nullptr);
  EXPECT_EQ(level()->getSceneNumber(), 3);
  EXPECT_EQ(level()->getPuppy()->getSkeleton()->getBindNodeCount(), 0u);
}

TEST_F(OutdoorRobustness, BrokenAssetsAreNamedAndNothingStoredIsLost) {
  const std::string turtle = "game/skeleton/p009/P009Turtle.json";
  const BrokenAsset cases[] = {
      {"the beach's layout missing", "game/json/p009_outdoor_1.json", "", "p009_outdoor_1", true,
       0},
      {"the shared layout broken", P009_Base::kBaseLayoutFile, "{\"widgetTree\": 7", "p009_base",
       true, 0},
      {"the turtle's skeleton broken", turtle, "{\"bones\": [", "P009Turtle", false, 0},
      {"the ball missing from the layout", "game/json/p009_outdoor_1.json",
       [] {
         std::string text = OutdoorRobustness::packText("game/json/p009_outdoor_1.json");
         const size_t at = text.find("\"toy_image\"");
         if (at != std::string::npos) text.replace(at, 11, "\"toy_gone\"");
         return text;
       }(),
       "toy_image", false, 0},
      {"the puppy's skeleton broken", "game/skeleton/Puppy/Bruce/Bruce.json", "[1,2", "Bruce", true,
       0},
  };
  game_testing::expectBrokenAssetsNamed<OutdoorRobustness>(this, cases,
                                                           &OutdoorRobustness::pokeWhatIsLeft);
}

}  // namespace

// The babysitting level, headless.
#include <gtest/gtest.h>

#include "tests/game/levels/babysitting_fixture.h"

namespace game_testing {
namespace {

TEST_F(BabysittingTest, Smoke) {
  B* level = start();
  ASSERT_NE(level, nullptr);
  for (const std::string& line : logLines()) std::printf("%s\n", line.c_str());
  std::printf("mouth %f %f\n", world(mouth()).x, world(mouth()).y);
  wipe();
  std::printf("dirty %d steps %zu\n", baby()->isDirty(), steps.size());
  stepSeconds(2.5);
  openTray();
  std::printf("tray open %d food%d at %f %f\n", level->isTrayOpen(), baby()->getWantFood(), world(level->getFood(baby()->getWantFood())).x, world(level->getFood(baby()->getWantFood())).y);
  feed(baby()->getWantFood());
  stepSeconds(4.0);
  std::printf("ate %d dirty %d\n", baby()->isEatFinish(), baby()->isDirty());
  wipe();
  makeMilk();
  std::printf("milk %d\n", level->getMilkState());
  giveMilk();
  stepSeconds(3.0);
  std::printf("drank %d\n", baby()->isDrinkFinish());
  playWithToy();
  std::printf("happy %d\n", baby()->isHappy());
  rock(150.0f, 2.0);
  std::printf("asleep %d\n", baby()->isSleep());
  tapOn(node(B::kLamp));
  stepSeconds(3.0);
  for (P007Step s : steps) std::printf("%d ", s);
  std::printf("\nfinished %d\n", level->getFinishedSteps());
  for (const std::string& line : logLines()) std::printf("%s\n", line.c_str());
}

}  // namespace
}  // namespace game_testing

// The operation level drawn with real GL: the microscope of the blood check shows the cells
// under its round view, and nowhere else on the field.
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "game/levels/operation/p004_operation_blood_check.h"
#include "game/p_base.h"
#include "tests/game/levels/level_render_fixture.h"

namespace {

using OperationRender = game_testing::LevelRenderTest;

TEST_F(OperationRender, TheMicroscopeShowsTheCellsUnderItsRoundViewOnly) {
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  runAndDraw(scene.get());
  P004_Operation_bloodCheck* check = P004_Operation_bloodCheck::showBloodCheck();
  ASSERT_NE(check, nullptr);
  for (int i = 0; i < 60; ++i)
    step();

  // Two red cells: one under the view, which starts in the middle of the field, one beside it.
  auto cell = [check](int number) {
    return check->getRedCells()[static_cast<size_t>(number - 1)].get();
  };
  ZRSprite* under = cell(10);
  ZRSprite* beside = cell(7);
  const engine::Vec2 view = PBase::getWorldPosition(check->getView());
  const float radius = check->getView()->getBoundingBox().size.width * 0.5f;
  ASSERT_LT((PBase::getWorldPosition(under) - view).length(), radius - 30.0f);
  ASSERT_GT((PBase::getWorldPosition(beside) - view).length(), radius + 30.0f);
  const engine::Color4B red{0xE5, 0x39, 0x35, 255};
  const engine::Color4B field{0xF6, 0xD5, 0xD5, 255};
  auto expectAt = [this](ZRSprite* sprite, engine::Color4B colour) {
    const engine::Vec2 at = PBase::getWorldPosition(sprite);
    EXPECT_PIXEL_NEAR(static_cast<int>(at.x), static_cast<int>(at.y), colour, 40);
  };
  expectAt(under, red);
  expectAt(beside, field);

  // The view steered over the second cell shows it, and no longer the first.
  const engine::Vec2 towards = PBase::getWorldPosition(beside) - view;
  check->joyStickControl(towards / towards.length());
  for (int i = 0;
       i < 200 &&
       (PBase::getWorldPosition(check->getView()) - PBase::getWorldPosition(beside)).length() >
           10.0f;
       ++i)
    step();
  check->joyStickControlEnd({});
  step();
  expectAt(beside, red);
  expectAt(under, field);
}

}  // namespace

// PUtils beyond the stored lists: random permutations, and the grey-out of a node's pictures
// and back.
#include "app/p_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/gl_program.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer.h"
#include "tests/app/app_fixture.h"

namespace app_testing {
namespace {

using PUtilsTest = AppTest;

// Drawing as many values as the range holds must give each of them exactly once, so the sorted
// result is 0 to 4.
TEST_F(PUtilsTest, PermutationDrawsDistinctValuesOfTheRange) {
  std::vector<int> all = PUtils::permutation(5, 5);
  std::vector<int> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));

  // Over many draws every value turns up first at least once: the order is really random.
  std::set<int> firsts;
  // The chance that 200 fair draws miss one of the ten values is about 10 * 0.9^200, less than one
  // in a hundred million.
  for (int draw = 0; draw < 200; ++draw) {
    // Without this step the draws would share one seed and begin with the same value.
    clock().advanceSeconds(1.0);  // the generator is seeded with the time in seconds
    std::vector<int> some = PUtils::permutation(10, 3);
    ASSERT_EQ(some.size(), 3u);
    EXPECT_EQ(std::set<int>(some.begin(), some.end()).size(), 3u);
    for (int v : some) {
      EXPECT_GE(v, 0);
      EXPECT_LT(v, 10);
    }
    firsts.insert(some[0]);
  }
  EXPECT_EQ(firsts.size(), 10u);

  // The count is cut to the size of the range, so asking for 7 of 3 values gives 3. A zero or
  // negative size or count gives an empty list.
  EXPECT_EQ(PUtils::permutation(3, 7).size(), 3u);
  EXPECT_TRUE(PUtils::permutation(0, 2).empty());
  EXPECT_TRUE(PUtils::permutation(4, 0).empty());
  EXPECT_TRUE(PUtils::permutation(-1, -1).empty());
}

// The tree has two sprites and a layer under the parent, and a grandchild below the first sprite.
// Only the direct sprite children may change.
TEST_F(PUtilsTest, GrayOutChangesTheChildSpritesOnlyAndComesBack) {
  engine::FileUtils::shared().addSearchPath(std::string(WHELPWISE_ASSETS_DIR) + "/");
  engine::RefPtr<engine::Sprite> parent = engine::Sprite::create();
  engine::RefPtr<engine::Sprite> first = engine::Sprite::create();
  engine::RefPtr<engine::Sprite> second = engine::Sprite::create();
  engine::RefPtr<engine::Sprite> grandchild = engine::Sprite::create();
  engine::RefPtr<engine::Layer> plain = engine::Layer::create();
  parent->addChild(first.get());
  parent->addChild(second.get());
  parent->addChild(plain.get());
  first->addChild(grandchild.get());
  // Both states are taken before the grey-out, so that the pointers can be compared afterwards.
  engine::GLProgramState* own = parent->getGLProgramState();
  engine::GLProgramState* grandchildOwn = grandchild->getGLProgramState();

  PUtils::changeNodeToGray(parent.get());
  engine::GLProgram* gray = PUtils::getGrayProgram();
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(gray, PUtils::getGrayProgram());  // built once
  EXPECT_EQ(first->getGLProgram(), gray);
  EXPECT_EQ(second->getGLProgram(), gray);
  EXPECT_EQ(parent->getGLProgramState(), own);
  EXPECT_EQ(grandchild->getGLProgramState(), grandchildOwn);
  EXPECT_NE(gray->getVertexSource().find("u_PMatrix"), std::string::npos);

  PUtils::restoreNodeFromGray(parent.get());
  // Restored sprites are expected to use the cache's shared standard program.
  engine::GLProgram* standard =
      engine::GLProgramCache::shared().getGLProgram(engine::GLProgram::kPositionTextureColorNoMVP);
  EXPECT_EQ(first->getGLProgram(), standard);
  EXPECT_EQ(second->getGLProgram(), standard);

  // A null node is accepted and has no effect; these calls only need to return.
  PUtils::changeNodeToGray(nullptr);
  PUtils::restoreNodeFromGray(nullptr);
}

}  // namespace
}  // namespace app_testing

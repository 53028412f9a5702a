// The helpers the care levels share, on the dog's skeleton from the placeholder pack: anchors
// bound to random bones, a rubbing tool over them, and a dialog opened from a tool.
#include <gtest/gtest.h>

#include <set>

#include "app/game_data_manager.h"
#include "engine/events/event.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "game/bone_anchors.h"
#include "game/rubbing_task.h"
#include "game/tool_dialog.h"
#include "tests/game/p_base_fixture.h"

namespace {

using game_testing::LevelTest;

// Puts one dog and one empty node in the scene for each test. room_ is the dog's sibling and stays
// at its default position, so anchors placed in it follow the bones only through their bindings,
// not by being the dog's children.
class CareLevelHelpers : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    const std::string path = GameDataManager::getDogSkeletonFilePath("Bruce");
    dog_ = ZRSkeletonAnimation::createWithFile(path + ".json", path + ".atlas");
    // A fatal failure in SetUp makes googletest skip the test body, which is why the tests use
    // dog_ without checking it again.
    ASSERT_NE(dog_, nullptr);
    dog_->setPosition({600.0f, 100.0f});
    scene()->addChild(dog_.get());
    room_ = engine::Node::create();
    scene()->addChild(room_.get());
  }
  engine::RefPtr<ZRSkeletonAnimation> dog_;
  engine::RefPtr<engine::Node> room_;
};

TEST_F(CareLevelHelpers, AnchorsTakeDifferentBonesAndFollowThem) {
  BoneAnchors anchors;
  // The names are the prefix with a number counted from 1 appended, so the prefix has to carry the
  // leading zero itself.
  std::vector<std::string> bones = BoneAnchors::numberedBoneNames("Fur0", 8);
  EXPECT_EQ(bones.front(), "Fur01");
  EXPECT_EQ(bones.back(), "Fur08");
  // Two names the skeleton lacks are left out: five anchors from the six bones that exist.
  bones.push_back("Fur09");
  bones.push_back("tail_tip");
  // Dropping Fur01 and Fur02 leaves eight candidates, Fur03 to Fur09 and tail_tip. Six of them can
  // be bound, so the request for seven returns 6: the result is the number bound, not the number
  // asked for.
  bones.erase(bones.begin(), bones.begin() + 2);
  EXPECT_EQ(anchors.bindToRandomBones(dog_.get(), room_.get(), 7, bones, "game/common/toolbar.png",
                                      1.0f, 2),
            6);
  EXPECT_TRUE(logContains("Fur09"));
  // Each anchor carries its bone's name as its user string. A set drops repeats, so six entries
  // for six anchors prove that no bone was drawn twice.
  std::set<std::string> used;
  for (const engine::RefPtr<ZRSprite>& anchor : anchors.anchors())
    used.insert(anchor->getUserString());
  EXPECT_EQ(used.size(), 6u);
  EXPECT_EQ(used.count("Fur01"), 0u);

  // The dog moves after the binding, and a frame must pass before the anchors are compared with
  // their bones' new positions.
  dog_->setPosition({700.0f, 150.0f});
  step();
  ZRSprite* first = anchors.anchors().front().get();
  EXPECT_TRUE(PBase::getWorldPosition(first).fuzzyEquals(
      dog_->getBoneWorldPosition(first->getUserString()), 0.5f));
  EXPECT_FALSE(anchors.bindToBone(dog_.get(), first, "no_such_bone"));

  // Found under a tool, near a node; taken out once, put back once.
  ZRSprite* tool = ZRSprite::create("game/common/toolbar.png");
  room_->addChild(tool);
  // The tool stands 30 to the right of the anchor, so a search radius of 20 misses it and one of
  // 31 reaches it.
  tool->setPosition(PBase::getWorldPosition(first) + engine::Vec2{30.0f, 0.0f});
  EXPECT_EQ(anchors.findUnderTool(tool, {20.0f, 20.0f}), first);
  EXPECT_EQ(anchors.findNear(tool, 20.0f), nullptr);
  EXPECT_EQ(anchors.findNear(tool, 31.0f), first);
  EXPECT_TRUE(anchors.remove(first));
  EXPECT_FALSE(anchors.remove(first));
  EXPECT_NE(anchors.findUnderTool(tool, {20.0f, 20.0f}), first);
  anchors.add(first);
  // The second add of the same sprite is ignored: six less one removed plus one put back is 6, not
  // 7.
  anchors.add(first);
  EXPECT_EQ(anchors.size(), 6);
}

// One move adds 2 to an anchor's progress, so 49 moves give 98 and the fiftieth reaches 100.
// Effects show on the first move and then on every fifth after it.
TEST_F(CareLevelHelpers, RubbingWearsAnAnchorAwayInFiftyMovesWithAnEffectEveryFifth) {
  BoneAnchors anchors;
  ASSERT_EQ(anchors.bindToRandomBones(dog_.get(), room_.get(), 2, {"Fur01", "Fur02"},
                                      "game/common/toolbar.png", 1.0f, 2),
            2);
  step();
  // Both anchors under the tool at once.
  for (const engine::RefPtr<ZRSprite>& anchor : anchors.anchors())
    anchor->setPosition(room_->convertToNodeSpace(dog_->getBoneWorldPosition("Fur01")));
  // With the bindings left in place, the next frames would pull the two anchors back to their own
  // bones and apart from each other.
  dog_->removeBindNode(anchors.anchors()[0].get());
  dog_->removeBindNode(anchors.anchors()[1].get());
  ZRSprite* tool = ZRSprite::create("game/common/toolbar.png");
  room_->addChild(tool);
  RubbingTask::Options options;
  options.workingPointOffset = {-20.0f, 60.0f};
  RubbingTask task(options);
  // The working point is the tool's position plus the offset, so subtracting the offset puts that
  // point exactly on the anchor.
  tool->setPosition(PBase::getWorldPosition(anchors.anchors()[0].get()) -
                    options.workingPointOffset);
  step();

  // A counted reference keeps the sprite alive after the task takes it out of the anchors, so the
  // loop condition can still ask about it.
  engine::RefPtr<ZRSprite> first = anchors.anchors()[0];
  std::vector<int> effects;
  int moves = 0;
  // The limit of 100 ends the loop if the anchor never wears away; the check on the move count
  // then fails instead of the test hanging.
  while (anchors.contains(first.get()) && moves < 100) {
    ++moves;
    std::vector<RubbingTask::Hit> hits = task.rub(tool, anchors);
    // Every anchor under the tool, up to the one the move finishes.
    ASSERT_EQ(hits.size(), moves < 50 ? 2u : 1u);
    if (hits[0].showsEffect) effects.push_back(moves);
    EXPECT_EQ(hits[0].isDone, moves == 50);
  }
  EXPECT_EQ(moves, 50);
  EXPECT_EQ(effects, (std::vector<int>{1, 6, 11, 16, 21, 26, 31, 36, 41, 46}));
  // The move that finished the first stopped there: the second is one step behind, and done
  // on the next move.
  EXPECT_EQ(RubbingTask::progressOf(anchors.anchors()[0].get()), 98.0f);
  std::vector<RubbingTask::Hit> last = task.rub(tool, anchors);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_TRUE(last[0].isDone);
  EXPECT_TRUE(anchors.empty());
  tool->setPosition({-500.0f, -500.0f});
  EXPECT_TRUE(task.rub(tool, anchors).empty());
}

// Runs the same dialog to both of its ends. The callback counts only the end by the back key, and
// finish() succeeds only on a dialog that is still open.
TEST_F(CareLevelHelpers, AToolDialogTellsItsEndFromAnInterruption) {
  struct Case {
    const char* name;
    bool finishedByTask;
  };
  for (const Case& c : {Case{"finished", true}, Case{"the back key", false}}) {
    SCOPED_TRACE(c.name);
    game_testing::TestLevel* level = runLevel(0);
    // Declared before the dialog because the callback holds it by reference; it is therefore
    // destroyed after the dialog.
    int interruptions = 0;
    ToolDialog dialog;
    ASSERT_TRUE(dialog.open(level, "game/json/P001_LensDailog.json", {},
                            [&interruptions] { ++interruptions; }));
    GVModalDialog* modal = dialog.getDialog();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->getParent(), level);
    EXPECT_GT(modal->getLocalZOrder(), PBase::kZOrderOverlay) << "above the level's menu";
    EXPECT_TRUE(dialog.isOpen());
    stepSeconds(0.6);
    if (c.finishedByTask) {
      EXPECT_TRUE(dialog.finish());
      EXPECT_FALSE(dialog.finish()) << "once";
    } else {
      keyPress(engine::KeyCode::Back);
      EXPECT_FALSE(dialog.finish()) << "an interrupted dialog cannot finish";
    }
    // The dialog counts as closed at once, while its node is only expected to be gone after the
    // further second of frames.
    EXPECT_FALSE(dialog.isOpen());
    stepSeconds(1.0);
    EXPECT_EQ(interruptions, c.finishedByTask ? 0 : 1);
    EXPECT_EQ(dialog.getDialog(), nullptr) << "removed once closed";
    EXPECT_TRUE(level->isRunning()) << "the back key closed the dialog, not the level";
  }
  // A layout that cannot be opened makes open() return false and leaves the file's name in the
  // log.
  ToolDialog missing;
  EXPECT_FALSE(missing.open(runLevel(0), "game/json/no_such_dialog.json", {}, nullptr));
  EXPECT_TRUE(logContains("no_such_dialog.json"));
}

}  // namespace

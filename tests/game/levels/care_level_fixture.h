// CareLevelTest<Level>: a care level on the headless harness with the placeholder pack, started
// without its introduction, and the moves a child makes: a tool picked up and dragged until its
// centre is over a point or a node (plus an offset), and let go; small wiggles; a tap held for a
// while; a tap on the middle of what a finger sees of a layout's node; the game sent to the
// background and back. Each level's fixture derives from it and adds the level's tasks. Below
// it, the tables every level's robustness test runs: interruptions that must not lock the level,
// ways out that keep the stored progress, broken assets that are named and never crash it.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "app/game_data_manager.h"
#include "engine/events/event.h"
#include "engine/render/particle_system_quad.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/p122_prepare.h"
#include "tests/game/p_base_fixture.h"

namespace game_testing {

/// Particle systems made from `file` anywhere under `node`.
inline int particlesUnder(engine::Node* node, const std::string& file) {
  int count = 0;
  if (auto* particle = dynamic_cast<engine::ParticleSystemQuad*>(node))
    count += particle->getPlistFile() == file ? 1 : 0;
  for (const engine::RefPtr<engine::Node>& child : node->getChildren())
    count += particlesUnder(child.get(), file);
  return count;
}

template <class Level>
class CareLevelTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // A message file without the level's key: the level starts without its introduction.
    P122_Prepare::m_messages = {{"P000", "no introduction"}};
  }

  // The helpers are public so that tables of cases (lambdas) can use them.
 public:
  using HeadlessTest::clearLog;
  using HeadlessTest::clock;
  using HeadlessTest::director;
  using HeadlessTest::keyPress;
  using HeadlessTest::logContains;
  using HeadlessTest::step;
  using HeadlessTest::stepFrames;
  using HeadlessTest::stepSeconds;
  using HeadlessTest::store;
  using HeadlessTest::tap;
  using HeadlessTest::touchBegan;
  using HeadlessTest::touchCancelled;
  using HeadlessTest::touchEnded;
  using HeadlessTest::touchMoved;
  using LevelTest::isLevelRunning;
  using LevelTest::packText;
  using LevelTest::shadowAsset;
  using LevelTest::tapMenu;
  using LevelTest::unshadowAsset;

  /// The level in a running scene, entered, its bones placed, `settle` seconds on.
  Level* start(double settle = 0.0) {
    engine::Scene* scene = Level::createScene(nullptr);
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr) return nullptr;
    level_ = nullptr;
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
      if (auto* found = dynamic_cast<Level*>(child.get())) level_ = found;
    director()->replaceScene(scene);
    stepFrames(2);
    if (settle > 0.0) stepSeconds(settle);
    return level_.get();
  }
  Level* level() const { return level_.get(); }
  /// Whether the running scene still holds the level.
  bool isRunning() const { return isLevelRunning(level_.get()); }
  ZRSprite* tool(int tag) const { return level_->getTool(tag); }
  ZRSprite* layoutSprite(const std::string& name) const {
    return level_->getSceneJson()->getSubSprite(name);
  }
  engine::Node* node(const std::string& name) const { return level_->layoutNode(name); }
  static engine::Vec2 world(engine::Node* node) { return PBase::getWorldPosition(node); }
  /// The middle of what a finger sees of a node, in the world (its anchor for a plain node).
  static engine::Vec2 middle(engine::Node* node) {
    if (node == nullptr) return {};
    if (ZRBase* base = ZRBase::convertToZRBase(node)) {
      const engine::Rect box = base->getContentRectInWorld();
      return {box.getMidX(), box.getMidY()};
    }
    return world(node);
  }
  /// A tap on a node's middle, and a frame for what it does.
  void tapOn(engine::Node* target) {
    ASSERT_NE(target, nullptr);
    tap(middle(target));
    step();
  }

  // ---- a finger on a tool ----

  /// Presses the tool's centre and holds it long enough for its pick-up move.
  void press(engine::Node* node, int id = 0) {
    finger_ = world(node);
    fingerId_ = id;
    touchBegan(id, finger_);
    stepSeconds(0.15);
  }
  /// Moves the held finger so that `node` ends with its centre at `target` (world), in `moves`
  /// moves one frame apart, and one point further: the tool's reactions look at where it is
  /// when a move begins (a move that goes nowhere is not one).
  void moveTo(engine::Node* node, engine::Vec2 target, int moves = 12) {
    moveOnto(node, nullptr, target, moves);
  }
  /// The same onto a node that may move meanwhile (a spot on the dog as she jumps): the finger
  /// follows it, ending with `node`'s centre at `target`'s place plus `offset`.
  void moveOnto(engine::Node* node, engine::Node* target, engine::Vec2 offset, int moves = 12) {
    const engine::Vec2 grip = world(node) - finger_;
    const engine::Vec2 from = finger_;
    for (int i = 1; i <= moves; ++i) {
      const engine::Vec2 end = (target != nullptr ? world(target) : engine::Vec2()) + offset - grip;
      finger_ = from + (end - from) * (static_cast<float>(i) / static_cast<float>(moves));
      touchMoved(fingerId_, finger_);
      step();
    }
    finger_.x += 1.0f;
    touchMoved(fingerId_, finger_);
    step();
  }
  void release() {
    touchEnded(fingerId_, finger_);
    step();
  }
  /// Picks the tool up, drags its centre onto `target` and lets go; then `settle` seconds.
  void dragTool(engine::Node* node, engine::Vec2 target, double settle = 1.0) {
    press(node);
    moveTo(node, target);
    release();
    stepSeconds(settle);
  }
  /// The same onto a node (followed while it moves), plus `offset`.
  void dragOnto(engine::Node* node, engine::Node* target, engine::Vec2 offset,
                double settle = 1.0) {
    press(node);
    moveOnto(node, target, offset);
    release();
    stepSeconds(settle);
  }
  void dragOnto(engine::Node* node, engine::Node* target, double settle = 1.0) {
    dragOnto(node, target, {}, settle);
  }
  /// Small moves back and forth of the held finger, one frame apart.
  void wiggle(int moves) {
    for (int i = 0; i < moves; ++i) {
      finger_.x += (i % 2 == 0) ? 2.0f : -2.0f;
      touchMoved(fingerId_, finger_);
      step();
    }
  }
  /// The game sent to the background (drawing stopped, sounds paused) and brought back.
  void goToBackground() {
    director()->stopAnimation();
    ZRUtils::pauseSound3x();
  }
  void comeBack() {
    director()->startAnimation();
    ZRUtils::resumeSound();
  }
  /// A tap held down `seconds`.
  void holdTap(engine::Vec2 at, double seconds) {
    touchBegan(5, at);
    stepSeconds(seconds);
    touchEnded(5, at);
    step();
  }

  // ---- what the level shows ----

  /// A tool of the level's table: its tag, its layout node, and its record with its count.
  struct ToolRow {
    int tag;
    const char* node;
    const char* record;
    int count;
  };
  /// The level's records are the rows' records in their order, none healed yet, each with its
  /// count; each row's tool is its layout node, with its tag and its record as user string.
  template <size_t N>
  void expectToolsAndRecords(const ToolRow (&rows)[N]) {
    ASSERT_EQ(level_->getMedicalRecords().size(), N);
    for (size_t i = 0; i < N; ++i) {
      const ToolRow& t = rows[i];
      const MedicalRecord& r = level_->getMedicalRecords()[i];
      EXPECT_EQ(r.name, t.record);
      EXPECT_EQ(r.remaining, t.count) << t.record;
      EXPECT_EQ(r.state, MedicalRecord::kNotHealed);
      ZRSprite* sprite = tool(t.tag);
      ASSERT_NE(sprite, nullptr) << t.node;
      EXPECT_EQ(sprite, layoutSprite(t.node));
      EXPECT_EQ(static_cast<int>(sprite->getUserTag()), t.tag);
      EXPECT_EQ(sprite->getUserString(), t.record);
    }
  }

  /// The record of a task, or null.
  const MedicalRecord* record(const std::string& name) const {
    return level_->getMedicalRecord(name);
  }
  /// Whether a sound file of the table was started since the history was last cleared.
  bool played(const std::string& file) { return timesPlayed(file) > 0; }

  engine::RefPtr<Level> level_;
  engine::Vec2 finger_;
  int fingerId_ = 0;
};

// ---- the robustness tables; `Fixture` is the level's robustness fixture (the cases name it; the
// test passes itself), with an expectFree() that checks the level is free to play ----

/// An interruption, and the task that must still be possible after it.
template <class Fixture>
struct Interruption {
  const char* name;
  void (*interrupt)(Fixture*);
  void (Fixture::*task)();
  /// The task's record, and the applications it may still need once the task is done.
  const char* record;
  int remainingAtMost = 0;
};

/// Each interruption in a new level: it stays free, the task still gets done, and it is free
/// again.
template <class Fixture, size_t N>
void expectNoInterruptionLocks(std::type_identity_t<Fixture>* t,
                               const Interruption<Fixture> (&cases)[N]) {
  for (const Interruption<Fixture>& c : cases) {
    SCOPED_TRACE(c.name);
    t->start();
    c.interrupt(t);
    if (::testing::Test::HasFatalFailure()) return;
    t->expectFree();
    (t->*c.task)();
    const MedicalRecord* r = t->record(c.record);
    ASSERT_NE(r, nullptr);
    EXPECT_LE(r->remaining, c.remainingAtMost) << "the task is done after it";
    t->expectFree();
  }
}

/// A way out of the level while it is busy: a menu button, or (0) the back key.
template <class Fixture>
struct WayOut {
  const char* name;
  void (*busy)(Fixture*);
  int button = 0;
};

/// Each way out leaves the level, with the medals stored before and no hearts won.
template <class Fixture, size_t N>
void expectWaysOutKeepProgress(std::type_identity_t<Fixture>* t,
                               const WayOut<Fixture> (&cases)[N]) {
  for (const WayOut<Fixture>& c : cases) {
    SCOPED_TRACE(c.name);
    GameDataManager::getInstance()->setMedalCount(3);
    t->start();
    c.busy(t);
    if (::testing::Test::HasFatalFailure()) return;
    if (c.button != 0) {
      t->tapMenu(t->level(), c.button);
    } else {
      t->keyPress(engine::KeyCode::Back);
    }
    t->stepSeconds(3.0);
    EXPECT_FALSE(t->isRunning());
    EXPECT_EQ(GameDataManager::getInstance()->getMedalCount(), 3);
    EXPECT_EQ(GameDataManager::getInstance()->getHeartNum(), 0);
  }
}

/// An asset of the pack replaced by `text`.
struct BrokenAsset {
  const char* name;
  std::string file;
  std::string text;
  /// The log names this.
  const char* logged;
  /// Back to the hub; otherwise the level plays with this many tasks.
  bool backToHub;
  int tasks;
};

/// Each broken asset: the level starts (cold skeleton cache, two medals stored), goes back to the
/// hub or plays with the tasks it has left (`playWhatIsLeft`), loses nothing stored and names
/// what is wrong in the log.
template <class Fixture, size_t N>
void expectBrokenAssetsNamed(std::type_identity_t<Fixture>* t, const BrokenAsset (&cases)[N],
                             void (Fixture::*playWhatIsLeft)()) {
  for (const BrokenAsset& c : cases) {
    SCOPED_TRACE(c.name);
    t->shadowAsset(c.file, c.text);
    ZRSkeletonDataCache::getInstance()->removeAllSkeletonData();
    t->clearLog();
    GameDataManager::getInstance()->setMedalCount(2);
    t->start();
    t->stepSeconds(3.0);
    EXPECT_EQ(t->isRunning(), !c.backToHub);
    EXPECT_EQ(GameDataManager::getInstance()->getMedalCount(), 2) << "nothing stored is lost";
    if (!c.backToHub) {
      EXPECT_EQ(static_cast<int>(t->level()->getMedicalRecords().size()), c.tasks);
      (t->*playWhatIsLeft)();
    }
    EXPECT_TRUE(t->logContains(c.logged)) << "the log names what is wrong";
    t->unshadowAsset(c.file);
  }
}

}  // namespace game_testing

// The dog models on the headless harness with the placeholder pack: the stored outfit (read,
// padded, written only on a change), items put on with their effects, the take-off gestures
// through the real touch dispatcher, and the special-animation loop.
#include "game/dog_model.h"

#include <gtest/gtest.h>

#include <string>

#include "app/game_strings.h"
#include "engine/render/particle_system_quad.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/slot.h"
#include "game/dog.h"
#include "game/puppy.h"
#include "tests/game/game_assets_fixture.h"

namespace game_testing {
namespace {

using engine::Vec2;

// Builds models for the current dog, which the base fixture has already set to Bruce, and reads
// back what they show and store. Tests that need another dog must change the name before they call
// addModel, since a model takes it on creation.
class DogModelTest : public GameAssetsTest {
 protected:
  /// A model of the current dog in the scene, centred at `at`.
  template <class Model>
  Model* addModel(bool withClickAreas, Vec2 at = {600, 400}) {
    Model* model = Model::create(withClickAreas);
    // Creation gives null when the dog cannot be built. The null is passed on so that the calling
    // test can assert on it.
    if (model == nullptr) return nullptr;
    model->setPosition(at);
    // The scene keeps the model alive from here on, and the returned pointer is a plain one, not
    // to be used after removeFromParent. Order 5 is what the sparkles' order of 6 is measured
    // against, and it puts the model above a layer at 0.
    scene()->addChild(model, 5);
    step();  // bindings and bones posed
    return model;
  }

  /// The picture the slot shows: an item picture's path, "setup" for the rig's own
  /// attachment, "" for none.
  static std::string shownPicture(DogModel* model, const std::string& slot) {
    const engine::skeleton::Slot* s = model->getSkeleton()->findSlot(slot);
    if (s == nullptr || s->getAttachment() == nullptr) return "";
    const auto* region =
        dynamic_cast<const engine::skeleton::RegionAttachment*>(s->getAttachment());
    // Item pictures are recognised by the attachment name the skeleton class gives them. An
    // attachment of another kind or name belongs to the rig, whatever picture it holds.
    if (region == nullptr || region->getName() != ZRSkeletonAnimation::kSlotAttachmentName)
      return "setup";
    return region->getRegion() != nullptr ? region->getRegion()->page->name : "";
  }

  /// The world position of a slot's click area.
  static Vec2 areaInWorld(DogModel* model, int slot) {
    // Needs a model created with click areas, as getNodeByType gives null otherwise. The area's
    // position is in its parent's space, so the parent does the conversion.
    ZRLayer* area = model->getNodeByType(slot);
    return area->getParent()->convertToWorldSpace(area->getPosition());
  }

  // The default tells a key that was never stored from one stored as an empty string, which the
  // outfit table tests as separate cases.
  std::string stored(const std::string& key) { return store().getStringForKey(key, "<none>"); }
};

// ---------------------------------------------------------------- building and the outfit

TEST_F(DogModelTest, EveryDogAndPuppyHasItsRig) {
  for (size_t index = 0; index < kDogNames.size(); ++index) {
    const char* name = kDogNames[index];
    SCOPED_TRACE(name);
    // Has to come before the two models are made, because they read the name when created.
    GameDataManager::getInstance()->setCurrentDogName(name);
    Dog* dog = addModel<Dog>(true);
    Puppy* puppy = addModel<Puppy>(false);
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(puppy, nullptr);
    EXPECT_EQ(dog->getModelDogName(), name);
    EXPECT_EQ(dog->getDogIndex(), static_cast<int>(index));
    EXPECT_EQ(dog->getContentSize().width, 300.0f);
    EXPECT_EQ(puppy->getContentSize().height, 200.0f);
    EXPECT_EQ(dog->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Half of the width of 300: the skeleton stands at the middle of the model's bottom edge.
    EXPECT_EQ(dog->getSkeleton()->getPosition(), Vec2(150.0f, 0.0f));
    ASSERT_NE(dog->getSkeleton()->getSkeleton().getSkin(), nullptr);
    // Grown dogs wear the skin "01", while puppies have no skin set at all.
    EXPECT_EQ(dog->getSkeleton()->getSkeleton().getSkin()->getName(), "01");
    EXPECT_EQ(puppy->getSkeleton()->getSkeleton().getSkin(), nullptr);
    for (int slot = 0; slot < DogModel::kSlotCount; ++slot) {
      EXPECT_NE(dog->getSkeleton()->findBone(dog->getSlotName(slot)), nullptr);
      EXPECT_NE(puppy->getSkeleton()->findSlot(puppy->getSlotName(slot)), nullptr);
      ASSERT_NE(dog->getNodeByType(slot), nullptr);
      EXPECT_EQ(dog->getNodeByType(slot)->getName(), dog->getSlotName(slot));
      EXPECT_EQ(puppy->getNodeByType(slot), nullptr);
    }
    for (const char* animation : {"aniIdle", "aniHappy", "aniSpecial01", "aniSpecial02"}) {
      EXPECT_NE(dog->getSkeleton()->getAnimation(animation), nullptr) << animation;
      EXPECT_NE(puppy->getSkeleton()->getAnimation(animation), nullptr) << animation;
    }
    dog->removeFromParent();
    puppy->removeFromParent();
  }
  // The log is checked after the whole loop, so a complaint from any one of the models fails the
  // test.
  EXPECT_FALSE(logContains("DogModel"));
}

// Two ways to get no model: an empty name, and a name with no skeleton file behind it. Both return
// null and log their own message.
TEST_F(DogModelTest, NoDogChosenBuildsNothing) {
  GameDataManager::getInstance()->setCurrentDogName("");
  EXPECT_EQ(Dog::create(true), nullptr);
  EXPECT_TRUE(logContains("DogModel: no dog is chosen"));
  GameDataManager::getInstance()->setCurrentDogName("Rex");
  EXPECT_EQ(Puppy::create(false), nullptr);
  EXPECT_TRUE(logContains("no skeleton for the dog game/skeleton/Puppy/Rex/Rex.json"));
}

TEST_F(DogModelTest, StoredOutfitsAreReadAndRepaired) {
  struct Case {
    const char* stored;  // null: nothing stored
    int ids[3];
    bool repaired;
  };
  // Too few numbers or a negative one count as a repair: "3" becomes 3,0,0 and "1,-4,2" becomes
  // 1,0,2. A fourth number is dropped and text such as "x" reads as 0, both without a repair
  // message.
  const Case cases[] = {
      {nullptr, {0, 0, 0}, false}, {"", {0, 0, 0}, false},      {"2,0,5", {2, 0, 5}, false},
      {"3", {3, 0, 0}, true},      {"1,-4,2", {1, 0, 2}, true}, {"4,5,6,1", {4, 5, 6}, false},
      {"x,2,y", {0, 2, 0}, false},
  };
  const std::string key = "Whelpling_p008_Bruce";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
    // Without this, the repair message of an earlier case would still be found in the later ones.
    clearLog();
    if (c.stored != nullptr) {
      store().setStringForKey(key, c.stored);
    } else {
      store().deleteValueForKey(key);
    }
    // Writes out the test's own change before the count is taken, so that a later flush could only
    // come from the model.
    store().flush();
    int flushes = store().flushCount();
    Dog* dog = addModel<Dog>(true);
    ASSERT_NE(dog, nullptr);
    for (int slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(dog->getCurrentId(slot), c.ids[slot]) << slot;
      std::string name = dog->getSlotName(slot);
      // An id of 0 read from the store leaves the rig's own attachment in place. This differs from
      // taking an item off with dressUp, which shows the item picture numbered 0.
      EXPECT_EQ(shownPicture(dog, name),
                c.ids[slot] > 0 ? DogModel::getItemImagePath(name, c.ids[slot]) : "setup");
    }
    EXPECT_EQ(logContains("the stored outfit is repaired"), c.repaired);
    // Reading never writes.
    EXPECT_EQ(store().flushCount(), flushes);
    // The repair exists only in the model; the stored text stays as it was, even when it is too
    // short or holds a negative number.
    EXPECT_EQ(stored(key), c.stored != nullptr ? c.stored : "<none>");
    dog->removeFromParent();
  }
}

TEST_F(DogModelTest, PuttingOnStoresPerDogAndAgeWithTheHappyDog) {
  Dog* dog = addModel<Dog>(true);
  Puppy* puppy = addModel<Puppy>(true, {900, 300});
  ASSERT_NE(dog, nullptr);
  ASSERT_NE(puppy, nullptr);
  EXPECT_EQ(dog->getOutfitKey(), "Whelpling_p008_Bruce");
  EXPECT_EQ(puppy->getOutfitKey(), "Whelpling_p008_Bruce_small");

  dog->dressUp(1, 4);
  EXPECT_EQ(stored("Whelpling_p008_Bruce"), "0,4,0");
  // The plain read would also see a value not yet written out; this one shows that dressUp flushed
  // it.
  EXPECT_EQ(store().flushedValues().at("Whelpling_p008_Bruce"), "0,4,0");
  EXPECT_EQ(stored("Whelpling_p008_Bruce_small"), "<none>");
  EXPECT_EQ(shownPicture(dog, "clothes2"), "game/P008/clothes2/clothes2_4.png");
  EXPECT_EQ(dog->getSkeleton()->getPlayingAnimationName(0), "aniHappy");
  EXPECT_EQ(timesPlayed("sound/General_change.mp3"), 1);
  EXPECT_EQ(timesPlayed("sound/P008_button2.mp3"), 1);
  EXPECT_EQ(timesPlayed("sound/General_dog_happy.mp3"), 1);
  // The sparkles sit in the model's parent just above it, at the slot's area.
  auto* sparkles = dynamic_cast<engine::ParticleSystemQuad*>(
      scene()->getChildByName(DogModel::kDressUpParticle));
  ASSERT_NE(sparkles, nullptr);
  EXPECT_EQ(sparkles->getLocalZOrder(), 6);
  Vec2 area = areaInWorld(dog, 1);
  EXPECT_NEAR(sparkles->getPosition().x, area.x, 0.01f);
  EXPECT_NEAR(sparkles->getPosition().y, area.y, 0.01f);
  // The happy jump ends in idling.
  stepSeconds(1.5);
  EXPECT_EQ(dog->getSkeleton()->getPlayingAnimationName(0), "aniIdle");

  // Slots count from 0 and a puppy's are clothes4 to clothes6, so slot 2 is clothes6 and its id is
  // the third number stored.
  puppy->dressUp(2, 6);
  EXPECT_EQ(stored("Whelpling_p008_Bruce_small"), "0,0,6");
  EXPECT_EQ(shownPicture(puppy, "clothes6"), "game/P008/clothes6/clothes6_6.png");

  // Taking off stores 0 and shows the empty picture, without effect or happy dog.
  int happy = timesPlayed("sound/General_dog_happy.mp3");
  dog->dressUp(1, 0);
  EXPECT_EQ(stored("Whelpling_p008_Bruce"), "0,0,0");
  EXPECT_EQ(shownPicture(dog, "clothes2"), "game/P008/clothes2/clothes2_0.png");
  EXPECT_EQ(timesPlayed("sound/General_dog_happy.mp3"), happy);

  // A new model of the same dog wears what was stored; bad slots and ids change nothing.
  Dog* again = addModel<Dog>(false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getCurrentId(1), 0);
  int flushes = store().flushCount();
  // Valid slots are 0 to 2 and ids start at 0. Slot 3, id -1 and slot -1 are each refused before
  // anything is stored, and reading an unknown slot gives 0.
  again->dressUp(3, 1);
  again->dressUp(0, -1);
  EXPECT_FALSE(again->setSlotById(-1, 1, true));
  EXPECT_EQ(store().flushCount(), flushes);
  EXPECT_EQ(again->getCurrentId(7), 0);
}

TEST_F(DogModelTest, LookUpsBySlotName) {
  store().setStringForKey("Whelpling_p008_Bruce_small", "5,0,2");
  Puppy* puppy = addModel<Puppy>(false);
  ASSERT_NE(puppy, nullptr);
  // Starts at a value no slot has, so the checks show that the call really writes it: the slot
  // when the name is found, -1 when it is not.
  int slot = 9;
  EXPECT_EQ(puppy->getIdByName("clothes4", &slot), 5);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(puppy->getIdByName("clothes6", &slot), 2);
  EXPECT_EQ(slot, 2);
  // clothes1 is one of the grown dog's slots, so a puppy does not know it.
  EXPECT_EQ(puppy->getIdByName("clothes1", &slot), 0);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(puppy->getTypeByName("clothes5"), 1);
  EXPECT_EQ(puppy->getTypeByName("hat"), -1);
  EXPECT_EQ(puppy->getSlotName(3), "");
}

// ---------------------------------------------------------------- taking an item off

TEST_F(DogModelTest, TakeOffGestureTable) {
  struct Case {
    const char* name;
    Vec2 moveBy;  // from the area; (0, 0): a tap
    bool takenOff;
  };
  // Leaving the dog once is enough to take the item off, even if the finger comes back before
  // letting go. A tap takes it off as well; only a drag that stays on the dog returns the item.
  const Case cases[] = {
      {"tap", {0, 0}, true},
      {"drag on the dog and let go", {0, -120}, false},
      {"drag off the dog", {-420, -300}, true},
      {"drag off and back onto the dog", {-420, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store().setStringForKey("Whelpling_p008_Bruce", "3,0,2");
    store().flush();
    Dog* dog = addModel<Dog>(true);
    ASSERT_NE(dog, nullptr);
    ZRLayer* area = dog->getNodeByType(0);
    // Taken before the press, because the press unbinds one area and the release must bring the
    // count back to this number.
    size_t bindings = dog->getSkeleton()->getBindNodeCount();
    int flushes = store().flushCount();
    Vec2 from = areaInWorld(dog, 0);

    touchBegan(0, from);
    ASSERT_NE(dog->getDragSprite(), nullptr);
    EXPECT_EQ(dog->getDragSprite()->getParent(), area);
    EXPECT_EQ(dog->getDragSprite()->getSpriteFileName(), "game/P008/clothes1/clothes1_3.png");
    // While it is in the finger the dog shows the slot empty and the area is loose.
    EXPECT_EQ(shownPicture(dog, "clothes1"), "game/P008/clothes1/clothes1_0.png");
    EXPECT_EQ(dog->getSkeleton()->getBindNodeCount(), bindings - 1);
    Vec2 to = from + c.moveBy;
    // The finger first goes out in eight steps of 52.5. The target then becomes the starting
    // point, so the next loop jumps straight back there and stays.
    if (c.name == std::string("drag off and back onto the dog")) {
      for (int i = 1; i <= 8; ++i) {
        touchMoved(0, from + Vec2(-420.0f * static_cast<float>(i) / 8.0f, 0));
        step();
      }
      to = from;
    }
    for (int i = 1; i <= 8; ++i) {
      // A tap sends no move at all between press and release.
      if (c.moveBy == Vec2()) break;
      touchMoved(0, from + (to - from) * (static_cast<float>(i) / 8.0f));
      step();
    }
    touchEnded(0, to);
    step();

    EXPECT_EQ(dog->getDragSprite(), nullptr);
    EXPECT_EQ(area->getChildrenCount(), 0u);
    EXPECT_EQ(dog->getSkeleton()->getBindNodeCount(), bindings);
    if (c.takenOff) {
      EXPECT_EQ(stored("Whelpling_p008_Bruce"), "0,0,2");
      EXPECT_EQ(dog->getCurrentId(0), 0);
      EXPECT_EQ(shownPicture(dog, "clothes1"), "game/P008/clothes1/clothes1_0.png");
    } else {
      // An item that is put back was never taken out of the stored outfit, so there is nothing to
      // write.
      EXPECT_EQ(store().flushCount(), flushes);
      EXPECT_EQ(stored("Whelpling_p008_Bruce"), "3,0,2");
      EXPECT_EQ(shownPicture(dog, "clothes1"), "game/P008/clothes1/clothes1_3.png");
    }
    // The area is back on its bone.
    stepFrames(2);
    Vec2 bone = dog->getSkeleton()->getBoneWorldPosition("clothes1");
    Vec2 now = areaInWorld(dog, 0);
    EXPECT_NEAR(now.x, bone.x, 0.5f);
    EXPECT_NEAR(now.y, bone.y, 0.5f);
    dog->removeFromParent();
    step();
  }
}

// Only the first slot is filled. A press on the second slot's area must reach the layer below the
// dog, while a press on the worn item must stop at the dog, so the count stays at 1.
TEST_F(DogModelTest, AnEmptySlotLetsThePressThrough) {
  store().setStringForKey("Whelpling_p008_Bruce", "3,0,0");
  int underneath = 0;
  ZRLayer* below = ZRLayer::create();
  below->setClickAble(true);
  below->setOnTouchAble([&](engine::Node*, ZRTouchEvent*) {
    ++underneath;
    return true;
  });
  scene()->addChild(below, 0);
  Dog* dog = addModel<Dog>(true);
  ASSERT_NE(dog, nullptr);
  tap(areaInWorld(dog, 1));
  EXPECT_EQ(underneath, 1);
  EXPECT_EQ(dog->getDragSprite(), nullptr);
  // A worn item takes the press instead.
  tap(areaInWorld(dog, 0));
  EXPECT_EQ(underneath, 1);
  EXPECT_EQ(dog->getCurrentId(0), 0);
}

// The press begins and ends at the same point, which as a normal release would be a tap and take
// the item off. The cancel must restore the picture and write nothing.
TEST_F(DogModelTest, ACancelledPressPutsTheItemBackUnstored) {
  store().setStringForKey("Whelpling_p008_Bruce", "0,5,0");
  Dog* dog = addModel<Dog>(true);
  ASSERT_NE(dog, nullptr);
  int flushes = store().flushCount();
  touchBegan(0, areaInWorld(dog, 1));
  ASSERT_NE(dog->getDragSprite(), nullptr);
  touchCancelled(0, areaInWorld(dog, 1));
  EXPECT_EQ(dog->getDragSprite(), nullptr);
  EXPECT_EQ(shownPicture(dog, "clothes2"), "game/P008/clothes2/clothes2_5.png");
  EXPECT_EQ(store().flushCount(), flushes);
}

// ---------------------------------------------------------------- animations

TEST_F(DogModelTest, SpecialAnimationsComeEvery10To15SecondsWhileIdling) {
  for (int draw = 0; draw < 200; ++draw) {
    float wait = DogModel::nextSpecialWait(0.0f);
    ASSERT_GE(wait, 10.01f);
    ASSERT_LE(wait, 15.0f);
  }
  Puppy* puppy = addModel<Puppy>(false);
  ASSERT_NE(puppy, nullptr);
  EXPECT_EQ(puppy->getSkeleton()->getPlayingAnimationName(0), "aniIdle");
  EXPECT_TRUE(puppy->isScheduled(DogModel::kSpecialLoopKey));
  // Just short of the shortest wait of 10.01 seconds, so no special can have started yet.
  stepSeconds(9.9);
  EXPECT_EQ(puppy->getSkeleton()->getAnimationName(0), "aniIdle");
  int specials = 0;
  int barks = 0;
  std::string last = "aniIdle";
  for (int frame = 0; frame < 60 * 60; ++frame) {
    step();
    std::string now = puppy->getSkeleton()->getAnimationName(0);
    // Counts only the frame on which a new animation other than idling appears, so a special that
    // lasts many frames counts once.
    if (now != last && now != "aniIdle") ++specials;
    last = now;
  }
  barks = timesPlayed("sound/General_dog_happy.mp3");
  // In a minute: at least 60 / (15 + the longest special) and at most 60 / 10.01 specials.
  EXPECT_GE(specials, 3);
  // The minute starts 9.9 seconds in, so the first special may come after 0.11 seconds. Five more
  // at least 10.01 apart fit before the end, the last at 50.16, which makes six.
  EXPECT_LE(specials, 6);
  // A special plays the bark at most once, and some may play without it.
  EXPECT_LE(barks, specials);

  // A busy dog is never interrupted, and picks up again once idle.
  puppy->playAni("aniJump", true);
  // More than twice the longest wait, so a loop that ignored the running animation would have
  // replaced it by now.
  stepSeconds(40.0);
  EXPECT_EQ(puppy->getSkeleton()->getPlayingAnimationName(0), "aniJump");
  puppy->playIdleAni();
  // One second over the longest wait. The dog may be in a special or idling again by then, so only
  // the jump is ruled out.
  stepSeconds(16.0);
  EXPECT_NE(puppy->getSkeleton()->getAnimationName(0), "aniJump");
}

TEST_F(DogModelTest, PlayAniReportsDurationsAndQueuesTheNext) {
  Dog* dog = addModel<Dog>(false);
  ASSERT_NE(dog, nullptr);
  // Switched off so that a randomly timed special cannot take the place of the animations being
  // checked.
  dog->setSpecialLoop(false);
  float seconds = dog->playAni("aniSpecial01", false, "aniIdle");
  EXPECT_FLOAT_EQ(seconds, dog->getSkeleton()->getAnimation("aniSpecial01")->getDuration());
  EXPECT_GT(seconds, 0.0f);
  // The small margin carries the clock past the end of the animation, where the queued one takes
  // over and loops.
  stepSeconds(seconds + 0.1);
  EXPECT_EQ(dog->getSkeleton()->getPlayingAnimationName(0), "aniIdle");
  EXPECT_TRUE(dog->getSkeleton()->isAnimationLoop(0));
  // An animation the rig lacks reports a duration of 0, so a caller that waits for the result does
  // not wait at all.
  EXPECT_EQ(dog->playAni("aniNope", true), 0.0f);
}

}  // namespace
}  // namespace game_testing

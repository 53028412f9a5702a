// The progress store: keys and defaults of a fresh installation, level-up writes, the ornament
// lists and their mapping to tags and layer names, and stored lists that are short or damaged.
#include <gtest/gtest.h>

#include "app/game_data_manager.h"
#include "app/game_strings.h"
#include "app/p_utils.h"
#include "tests/app/app_fixture.h"

namespace {

using app_testing::AppTest;

// Drives the progress manager through the fixture's key-value store and compares the exact
// comma-separated text it leaves there. Tests seed the store, call the manager, then read back
// either the current value or the flushed one. The manager keeps the ornament lists in memory, so
// a test that seeds one does it before the list's first use or calls reset() afterwards. Dog
// levels and the medal count follow the store at each call and need no reset.
class GameData : public AppTest {
 protected:
  GameDataManager& data() { return *GameDataManager::getInstance(); }
  std::string stored(const std::string& key) { return store().getStringForKey(key, "<none>"); }
  std::string flushed(const std::string& key) {
    auto it = store().flushedValues().find(key);
    return it == store().flushedValues().end() ? "<none>" : it->second;
  }
};

// Both flags are raised first so that their return to false can only come from initMainSceneData.
TEST_F(GameData, AFreshInstallationGetsEveryDefault) {
  data().setIsShowMedalAni(true);
  data().setIsShowLevelChooseLayer(true);
  data().initMainSceneData();
  EXPECT_EQ(flushed("OrnamentLockStatus"), "0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(flushed("OrnamentPurchaseStatus"), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(flushed("OrnamentInUseStatus"), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  // Nine entries serve eight levels: the first is already 1 in a new list, and level n has its
  // flag at index n + 1.
  for (const char* dog : kDogNames)
    EXPECT_EQ(flushed(dog), "1,0,0,0,0,0,0,0,0") << dog;
  EXPECT_EQ(data().getConstDogNameVec(),
            (std::vector<std::string>{"Bruce", "Buck", "Cara", "Kuby", "Molly", "Yomi"}));
  EXPECT_FALSE(data().getIsShowMedalAni());
  EXPECT_FALSE(data().getIsShowLevelChooseLayer());
  // Read defaults that are never written.
  EXPECT_EQ(data().getMedalCount(), 0);
  // Reading the count answers 0 without leaving a key behind.
  EXPECT_FALSE(store().hasKey("medalCount"));
  EXPECT_EQ(store().getStringForKey(GameDataManager::getDressUpKey("Cara", false), "0,0,0"),
            "0,0,0");
  EXPECT_EQ(GameDataManager::getDressUpKey("Cara", false), "Whelpling_p008_Cara");
  EXPECT_EQ(GameDataManager::getDressUpKey("Cara", true), "Whelpling_p008_Cara_small");
}

TEST_F(GameData, InitKeepsWhatIsStored) {
  store().setStringForKey("Buck", "1,1,0,1,0,0,0,0,0");
  // Three entries are fewer than the twenty of a full list, yet initialisation leaves them alone:
  // it fills in missing keys and does not repair short lists.
  store().setStringForKey("OrnamentPurchaseStatus", "1,0,1");
  data().initMainSceneData();
  EXPECT_EQ(stored("Buck"), "1,1,0,1,0,0,0,0,0");
  EXPECT_EQ(stored("OrnamentPurchaseStatus"), "1,0,1");
  EXPECT_EQ(stored("Bruce"), "1,0,0,0,0,0,0,0,0");
}

TEST_F(GameData, MedalCountIsStoredAndFlushed) {
  data().setMedalCount(12);
  EXPECT_EQ(flushed("medalCount"), "12");
  EXPECT_EQ(data().getMedalCount(), 12);
  store().setIntegerForKey("medalCount", 5);  // read afresh every time
  EXPECT_EQ(data().getMedalCount(), 5);
}

TEST_F(GameData, LevelUpWritesOnceAndOnlyForTheCurrentDog) {
  data().initMainSceneData();
  data().setCurrentDogName("Cara");
  // Counted after initialisation, which flushes on its own account, so that the differences below
  // belong to setDogLevelUp alone.
  int flushes = store().flushCount();
  // Level 3 sets index 4, the fifth entry.
  data().setDogLevelUp(3);
  EXPECT_EQ(flushed("Cara"), "1,0,0,0,1,0,0,0,0");
  EXPECT_EQ(store().flushCount(), flushes + 1);
  data().setDogLevelUp(3);  // already finished: nothing written
  EXPECT_EQ(store().flushCount(), flushes + 1);
  data().setDogLevelUp(7);
  EXPECT_EQ(flushed("Cara"), "1,0,0,0,1,0,0,0,1");
  EXPECT_EQ(data().getCurrentDogLevelVec(), (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // Switching dogs must redirect the next write: Molly gains level 0 at index 1 and Cara's list
  // stays as it was.
  data().setCurrentDogName("Molly");
  data().setDogLevelUp(0);
  EXPECT_EQ(flushed("Molly"), "1,1,0,0,0,0,0,0,0");
  EXPECT_EQ(flushed("Cara"), "1,0,0,0,1,0,0,0,1");
  EXPECT_EQ(data().getDogLevelVec("Cara"), (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // An unknown name gets an empty list, not the nine-entry default, so callers have to check the
  // size before indexing.
  EXPECT_TRUE(data().getDogLevelVec("Nobody").empty());
}

TEST_F(GameData, LevelUpRefusesWhatHasNoFlag) {
  data().initMainSceneData();
  data().setDogLevelUp(2);  // no current dog: no key "" is written
  EXPECT_FALSE(store().hasKey(""));
  EXPECT_TRUE(logContains("setDogLevelUp: no current dog for level 2"));
  data().setCurrentDogName("Yomi");
  // -1 would land on index 0, the entry that belongs to no level, and 8 on index 9, one past the
  // end of a nine-entry list.
  for (int number : {-1, 8, 100}) {
    // Emptied on each pass, so every refused number has to produce its own message.
    clearLog();
    data().setDogLevelUp(number);
    EXPECT_EQ(stored("Yomi"), "1,0,0,0,0,0,0,0,0") << number;
    EXPECT_TRUE(logContains("setDogLevelUp: no level flag for level")) << number;
  }
}

TEST_F(GameData, LevelUpOnAShortOrDamagedListKeepsWhatWasEarned) {
  struct Case {
    const char* stored;
    int level;
    const char* expected;
  };
  // In the first case "1,1" is padded with zeros to nine entries, then level 4 sets index 5. In
  // the last, x becomes 0, the list is padded and level 6 sets index 7.
  const Case cases[] = {
      {"1,1", 4, "1,1,0,0,0,1,0,0,0"},                        // short: padded
      {"", 0, "1,1,0,0,0,0,0,0,0"},                           // missing: the default
      {"1,0,0,0,0,0,0,0,0,1,1", 1, "1,0,1,0,0,0,0,0,0,1,1"},  // longer: extra entries kept
      {"1,x,1", 6, "1,0,1,0,0,0,0,1,0"},                      // unreadable entries read as 0
  };
  data().setCurrentDogName("Kuby");
  // One dog serves all the cases without a reset, which works because setDogLevelUp starts from
  // the stored text each time.
  for (const Case& c : cases) {
    store().setStringForKey("Kuby", c.stored);
    data().setDogLevelUp(c.level);
    EXPECT_EQ(stored("Kuby"), c.expected) << c.stored;
  }
  EXPECT_EQ(data().getDogLevelVec("Kuby").size(), 9u);
  // The getter pads as well, so callers can index all nine entries even when the store holds
  // three.
  store().setStringForKey("Buck", "1,0,1");
  EXPECT_EQ(data().getDogLevelVec("Buck"), (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GameData, OrnamentVisibilityMapsTagsFrom5001) {
  // Index is tag minus 5001: the ones at indexes 1 and 12 must appear under tags 5002 and 5013.
  store().setStringForKey("OrnamentLockStatus", "0,1,0,0,0,0,0,0,0,0,0,0,1");
  std::map<int, int> visible = data().getOrnamentalVisibleStatus();
  ASSERT_EQ(visible.size(), 13u);
  EXPECT_EQ(visible.begin()->first, 5001);
  EXPECT_EQ(visible.rbegin()->first, 5013);
  EXPECT_EQ(visible[5002], 1);
  EXPECT_EQ(visible[5013], 1);
  data().setOrnamentalVisibleStatus(5005, 1);
  EXPECT_EQ(flushed("OrnamentLockStatus"), "0,1,0,0,1,0,0,0,0,0,0,0,1");
  EXPECT_EQ(data().getOrnamentalVisibleStatus()[5005], 1);
  // 5000 and 5014 are the neighbours of the valid range 5001 to 5013 and would give indexes -1 and
  // 13 in a list of thirteen.
  for (int tag : {5000, 5014, 0}) {
    data().setOrnamentalVisibleStatus(tag, 1);
    EXPECT_EQ(stored("OrnamentLockStatus"), "0,1,0,0,1,0,0,0,0,0,0,0,1") << tag;
  }
  EXPECT_TRUE(logContains("setOrnamentalVisibleStatus: no ornament has tag 5014"));
}

TEST_F(GameData, SettersLoadTheirCacheFirst) {
  // A setter used before any getter must not lose the other stored entries.
  store().setStringForKey("OrnamentLockStatus", "1,1,1,0,0,0,0,0,0,0,0,0,0");
  store().setStringForKey("OrnamentPurchaseStatus", "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1");
  data().setOrnamentalVisibleStatus(5013, 1);
  EXPECT_EQ(stored("OrnamentLockStatus"), "1,1,1,0,0,0,0,0,0,0,0,0,1");
  EXPECT_EQ(data().getOrnamentalVisibleStatus()[5001], 1);
  // This is the first use of the purchase list here. Had the setter started from an empty cache,
  // the ones at indexes 0 and 19 would be overwritten with zeros.
  data().setOrnamentItemPurchased("layer_ornamental_5");
  EXPECT_EQ(stored("OrnamentPurchaseStatus"), "1,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,1");
  auto owned = data().getOrnamentalItemPurchaseStatus();
  EXPECT_EQ(owned[19].second, 1);
  EXPECT_EQ(owned[5].second, 1);
}

TEST_F(GameData, DecorationItemsAreNamedByIndex) {
  data().initMainSceneData();
  auto owned = data().getOrnamentalItemPurchaseStatus();
  ASSERT_EQ(owned.size(), 20u);
  EXPECT_EQ(owned[0].first, "layer_ornamental_0");
  EXPECT_EQ(owned[19].first, "layer_ornamental_19");
  data().setOrnamentItemPurchased("layer_ornamental_12");
  EXPECT_EQ(flushed("OrnamentPurchaseStatus"), "0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0");
  EXPECT_EQ(data().getOrnamentalItemPurchaseStatus()[12].second, 1);
  // The in-use entry stores the number it is given, here 2, whereas a purchase is recorded as 1.
  data().setOrnamentItemInUsed("layer_ornamental_3", 2);
  EXPECT_EQ(flushed("OrnamentInUseStatus"), "0,0,0,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(data().getOrnamentalItemInUseStatus()[3].second, 2);
  // Names that are not decoration items change nothing.
  int flushes = store().flushCount();
  // Index 20 is one past the last item. "layer_ornamental_03" would reach item 3 if only its
  // digits were parsed, so names have to match exactly as the getters spell them.
  for (const char* name : {"layer_ornamental_20", "layer_ornamental_03", "", "img_x"}) {
    data().setOrnamentItemPurchased(name);
    data().setOrnamentItemInUsed(name, 1);
  }
  // An unchanged count also catches a refused call that rewrites the same list, which comparing
  // values would miss.
  EXPECT_EQ(store().flushCount(), flushes);
  EXPECT_EQ(stored("OrnamentPurchaseStatus"), "0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0");
  EXPECT_TRUE(logContains("no decoration item named layer_ornamental_20"));
}

TEST_F(GameData, ShortOrnamentListsArePaddedNotTruncated) {
  store().setStringForKey("OrnamentInUseStatus", "3,0,1");
  auto inUse = data().getOrnamentalItemInUseStatus();
  ASSERT_EQ(inUse.size(), 20u);
  EXPECT_EQ(inUse[0].second, 3);
  EXPECT_EQ(inUse[2].second, 1);
  // Index 17 lies beyond the three stored entries: the list grows to twenty, and the 3 and 1
  // already there survive.
  data().setOrnamentItemInUsed("layer_ornamental_17", 1);
  EXPECT_EQ(stored("OrnamentInUseStatus"), "3,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0");
  store().setStringForKey("OrnamentLockStatus", "0,0,1");
  // Drops what the manager holds in memory, so the setter below works from the list just seeded.
  // Tag 5010 then sets index 9.
  data().reset();
  data().setOrnamentalVisibleStatus(5010, 1);
  EXPECT_EQ(stored("OrnamentLockStatus"), "0,0,1,0,0,0,0,0,0,1,0,0,0");
}

TEST_F(GameData, SkeletonPathsAndHandOverValues) {
  // The dog and puppy paths take their name from the current dog; the recline and props paths get
  // theirs as an argument.
  data().setCurrentDogName("Bruce");
  EXPECT_EQ(data().getDogSkeletonFilePath(), "game/skeleton/Dog/Bruce/Bruce");
  EXPECT_EQ(data().getPuppySkeletonFilePath(), "game/skeleton/Puppy/Bruce/Bruce");
  EXPECT_EQ(data().getPuppyReclineSkeletonfilePath("Cara"), "game/skeleton/PuppyRecline/Cara/Cara");
  EXPECT_EQ(GameDataManager::getP002PropsSkeletonPath("Buck", "_lens"),
            "game/skeleton/p002/Buck/Buck_lens");
  EXPECT_EQ(GameDataManager::getP004PropsSkeletonPath("Buck", "_gear"),
            "game/skeleton/p004/Buck/Buck_gear");
  data().setHeartNum(3);
  data().setPanelNum(2);
  data().setIsBloodCheckOver(true);
  EXPECT_EQ(data().getHeartNum(), 3);
  EXPECT_EQ(data().getPanelNum(), 2);
  EXPECT_TRUE(data().getIsBloodCheckOver());
  EXPECT_FALSE(store().hasKey("Bruce"));  // memory only
}

TEST_F(GameData, HeartsWonWaitInTheStoreWithTheLevelAndBecomeMedalsOnce) {
  data().initMainSceneData();
  data().setCurrentDogName("Bruce");
  const int flushes = store().flushCount();
  // Level 0 sets index 1 of Bruce's list, and the one heart won is added to the pending count.
  data().finishLevel(0, 1);
  // The level and its heart in one flush: a game stopped right after has both or neither.
  EXPECT_EQ(store().flushCount(), flushes + 1);
  EXPECT_EQ(flushed("Bruce"), "1,1,0,0,0,0,0,0,0");
  EXPECT_EQ(flushed("pendingHeartCount"), "1");
  EXPECT_EQ(data().getHeartNum(), 1);

  // Stopped before the hub: the next start turns the heart into a medal, once.
  data().reset();
  data().initMainSceneData();
  EXPECT_EQ(flushed("medalCount"), "1");
  EXPECT_EQ(flushed("pendingHeartCount"), "0");
  EXPECT_EQ(data().getHeartNum(), 0);
  // Repeated without a reset: the pending count is already 0, so there is nothing left to turn
  // into medals.
  data().initMainSceneData();
  EXPECT_EQ(flushed("medalCount"), "1");

  // The hub's way: each heart becomes a medal as it flies, both figures in one flush.
  data().finishLevel(1, 2);
  const int before = store().flushCount();
  // With both figures in the same flush, a stop between two hearts can neither lose one nor pay it
  // twice.
  data().creditHearts(1);
  EXPECT_EQ(store().flushCount(), before + 1);
  EXPECT_EQ(flushed("medalCount"), "2");
  EXPECT_EQ(flushed("pendingHeartCount"), "1");
  data().creditHearts(1);
  EXPECT_EQ(flushed("medalCount"), "3");
  EXPECT_EQ(flushed("pendingHeartCount"), "0");
  data().reset();
  data().initMainSceneData();
  EXPECT_EQ(flushed("medalCount"), "3") << "no heart counted twice";
}

TEST_F(GameData, IntegerListsRoundTripThroughTheStore) {
  PUtils::setDataByKey("list", {1, -2, 30});
  EXPECT_EQ(flushed("list"), "1,-2,30");
  EXPECT_EQ(PUtils::getUnLockInfoVecByKey("list"), (std::vector<int>{1, -2, 30}));
  // An empty list is written as an empty string, and reading it gives the same result as a missing
  // key, so callers cannot tell the two apart from the list alone.
  PUtils::setDataByKey("empty", {});
  EXPECT_EQ(flushed("empty"), "");
  EXPECT_TRUE(PUtils::getUnLockInfoVecByKey("empty").empty());
  EXPECT_TRUE(PUtils::getUnLockInfoVecByKey("missing").empty());
}

}  // namespace

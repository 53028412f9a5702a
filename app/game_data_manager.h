// GameDataManager: the player's progress and the values scenes hand over to each other: the
// dog being cared for, the levels each dog has finished, the medals, the room decorations
// (ornaments) owned, used and shown, and a few flags for the hub. What must survive a restart
// is written to the key-value store and flushed at once.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class GameDataManager {
 public:
  // ---- store keys and list shapes ----

  static constexpr const char* kMedalCountKey = "medalCount";
  /// Hearts of a level won that the hub has not yet turned into medals.
  static constexpr const char* kPendingHeartsKey = "pendingHeartCount";
  static constexpr const char* kOrnamentVisibleKey = "OrnamentLockStatus";
  static constexpr const char* kOrnamentPurchaseKey = "OrnamentPurchaseStatus";
  static constexpr const char* kOrnamentInUseKey = "OrnamentInUseStatus";
  /// Entries of the visibility list; entry i is the ornament tagged kFirstOrnamentTag + i.
  static constexpr int kOrnamentCount = 13;
  static constexpr int kFirstOrnamentTag = 5001;
  /// Entries of the ownership and in-use lists; entry i is kOrnamentItemPrefix + i.
  static constexpr int kOrnamentItemCount = 20;
  static constexpr const char* kOrnamentItemPrefix = "layer_ornamental_";
  /// Entries of a dog's level list: entry 0 is always 1, entry n + 1 is level n finished.
  static constexpr int kDogLevelCount = 9;
  static constexpr const char* kDefaultDogLevels = "1,0,0,0,0,0,0,0,0";

  /// The singleton. Game thread only.
  static GameDataManager* getInstance();

  /// Writes the default lists that are missing (ornaments, each dog's levels), fills the dog
  /// names, clears the hub flags, turns hearts still waiting in the store (won just before the
  /// game stopped) into medals, flushes. The welcome scene calls it when it is created.
  void initMainSceneData();

  // ---- hub flags and hand-over values (memory only) ----

  virtual bool getIsShowMedalAni() const { return isShowMedalAni_; }
  virtual void setIsShowMedalAni(bool show) { isShowMedalAni_ = show; }
  virtual bool getIsShowLevelChooseLayer() const { return isShowLevelChooseLayer_; }
  virtual void setIsShowLevelChooseLayer(bool show) { isShowLevelChooseLayer_ = show; }
  /// The stored medal count (read each time, and cached).
  virtual int getMedalCount();
  /// Caches, stores and flushes.
  virtual void setMedalCount(int count);
  virtual std::string getCurrentDogName() const { return currentDogName_; }
  virtual void setCurrentDogName(const std::string& name) { currentDogName_ = name; }
  /// The panel chosen in the operation level's panel choice.
  virtual int getPanelNum() const { return panelNum_; }
  virtual void setPanelNum(int panel) { panelNum_ = panel; }
  virtual bool getIsBloodCheckOver() const { return isBloodCheckOver_; }
  virtual void setIsBloodCheckOver(bool over) { isBloodCheckOver_ = over; }
  /// Hearts won by the level just finished; the hub turns them into medals. They are kept in
  /// the store as well (flushed), so that a game stopped before the hub loses none.
  virtual int getHeartNum() const { return heartNum_; }
  virtual void setHeartNum(int hearts);
  /// Turns `count` of the waiting hearts into medals: both figures in one flush, so that a
  /// game stopped at any moment counts each heart once.
  void creditHearts(int count);

  // ---- dogs and their levels ----

  /// The six dog names (empty before initMainSceneData).
  std::vector<std::string> getConstDogNameVec() const { return dogNames_; }
  /// The stored level list of a dog: empty when nothing is stored, padded with zeros to
  /// kDogLevelCount entries when the stored list is shorter (logged).
  std::vector<int> getDogLevelVec(const std::string& name) const;
  /// The current dog's list, reloaded into the cache.
  std::vector<int> getCurrentDogLevelVec();
  /// Marks level `number` (0-7) finished for the current dog; the store is written only when
  /// the entry changes. Refused (logged) without a current dog or for a number outside 0-7.
  void setDogLevelUp(int number);
  /// setDogLevelUp and setHeartNum in one flush: a level stored as won has its hearts waiting.
  void finishLevel(int number, int hearts);

  // ---- skeleton paths (without extension; callers add ".json" and ".atlas") ----

  static std::string getDogSkeletonFilePath(const std::string& name);
  std::string getDogSkeletonFilePath() const { return getDogSkeletonFilePath(currentDogName_); }
  static std::string getPuppySkeletonFilePath(const std::string& name);
  std::string getPuppySkeletonFilePath() const { return getPuppySkeletonFilePath(currentDogName_); }
  static std::string getPuppyReclineSkeletonfilePath(const std::string& name);
  std::string getPuppyReclineSkeletonfilePath() const {
    return getPuppyReclineSkeletonfilePath(currentDogName_);
  }
  static std::string getP002PropsSkeletonPath(const std::string& name, const std::string& prop);
  static std::string getP004PropsSkeletonPath(const std::string& name, const std::string& prop);
  /// The store key of the dress-up items a dog wears ("Whelpling_p008_<dog>", with "_small"
  /// for the puppy); its default is "0,0,0".
  static std::string getDressUpKey(const std::string& dogName, bool puppy);

  // ---- ornaments ----

  /// Visibility by ornament tag (5001-5013); non-zero means shown in the room.
  std::map<int, int> getOrnamentalVisibleStatus();
  /// Sets one ornament's visibility in the cache and the store. Refused (logged) for a tag
  /// outside 5001-5013.
  void setOrnamentalVisibleStatus(int tag, int value);
  /// (layer name, owned) for each decoration item.
  std::vector<std::pair<std::string, int>> getOrnamentalItemPurchaseStatus();
  /// (layer name, in-use value) for each decoration item.
  std::vector<std::pair<std::string, int>> getOrnamentalItemInUseStatus();
  /// Marks the item owned in the cache and the store. Refused (logged) for a name that is not
  /// a decoration item.
  void setOrnamentItemPurchased(const std::string& layerName);
  /// Sets the item's in-use value in the cache and the store; refused like the above.
  void setOrnamentItemInUsed(const std::string& layerName, int value);

  /// Forgets every cache and in-memory value, as a new process would start (tests).
  void reset();

 protected:
  GameDataManager() = default;
  virtual ~GameDataManager() = default;

 private:
  using ItemList = std::vector<std::pair<std::string, int>>;

  /// The stored list under `key` with at least `count` entries: missing entries are zeros
  /// (`first` for entry 0 of an empty list), and a short list is logged.
  static std::vector<int> readList(const std::string& key, int count, int first = 0);
  /// readList's padding of a list already read from `key`.
  static std::vector<int> padList(std::vector<int> list, const std::string& key, int count,
                                  int first);
  /// setDogLevelUp's write, without the flush; true when the entry changed.
  bool writeLevelFinished(int number);
  void loadItemCache(ItemList& cache, const char* key);
  void setItemValue(ItemList& cache, const char* key, const std::string& layerName, int value);

  int medalCount_ = 0;
  std::string currentDogName_;
  std::vector<std::string> dogNames_;
  std::vector<int> currentDogLevels_;
  std::map<int, int> ornamentVisible_;
  ItemList ornamentPurchased_;
  ItemList ornamentInUse_;
  int heartNum_ = 0;
  bool isShowMedalAni_ = false;
  bool isShowLevelChooseLayer_ = false;
  int panelNum_ = 0;
  bool isBloodCheckOver_ = false;
};

// MainScene: the hub (scene number 13). The six dogs in their kennel room, each in her outfit and,
// once her puppies are born, with her puppy; the decorations the player chose; the medal counter;
// drifting clouds. Touching a dog makes her jump and opens her level choice; hearts won in a
// level fly into the medal counter; medals buy decorations in the ornament bar; the nurse
// speaks up every ten seconds while nothing is touched.
#pragma once

#include <string>
#include <vector>

#include "app/game_number.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/main_scene_level_choose.h"
#include "game/p_base.h"

namespace engine {
class Label;
class LayerColor;
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine
class MainScene_OrnamentalBar;

class MainScene : public PBase {
 public:
  // ---- files ----

  /// The scene layout (MainscenePath).
  static constexpr const char* kLayoutFile = "game/json/MainScene.json";
  /// A heart of the hearts-to-medals animation.
  static constexpr const char* kHeartFile = "game/mainscene/hf.png";
  /// The folder of the pictures a decoration slot can be given.
  static constexpr const char* kOrnamentFolder = "game/mainscene/ornament/";

  // ---- node names in the layout ----

  static constexpr const char* kAnimationsLayerName = "layer_animations";
  static constexpr const char* kCloudLayerName = "layer_cloud";
  static constexpr const char* kFirstCloudName = "img_cloud1";
  static constexpr const char* kOrnamentLayerName = "layer_ornamental";
  static constexpr const char* kOrnamentBarPlaceName = "Button_box";
  static constexpr const char* kButtonsLayerName = "layer_buttons";
  static constexpr const char* kMedalIconName = "heart";
  static constexpr const char* kMedalLabelName = "label_MedalNum";
  /// A puppy's place is the dog's name followed by this.
  static constexpr const char* kPuppyPlaceSuffix = "_puppy";

  // ---- skeletons ----

  static constexpr const char* kIdleAnimation = "aniIdle";
  static constexpr const char* kHappyAnimation = "aniHappy";
  static constexpr const char* kSpecialAnimation1 = "aniSpecial01";
  static constexpr const char* kSpecialAnimation2 = "aniSpecial02";
  /// The event of a special animation that barks.
  static constexpr const char* kBarkEvent = "bark";
  /// A dog's skin while she carries her puppies, and once they are born.
  static constexpr const char* kPregnantSkin = "02";
  static constexpr const char* kGrownSkin = "01";
  /// The slot of the examination gel, hidden in the hub.
  static constexpr const char* kCouplantSlot = "Couplant";
  /// Tracks: idling, the happy jump of a touched dog, the random special animation.
  static constexpr int kIdleTrack = 0;
  static constexpr int kHappyTrack = 1;
  static constexpr int kSpecialTrack = 2;
  /// A dog's touch area in her own space (x, y, width, height; skeleton units).
  static constexpr float kDogTouchX = -200.0f;
  static constexpr float kDogTouchY = 0.0f;
  static constexpr float kDogTouchWidth = 450.0f;
  static constexpr float kDogTouchHeight = 500.0f;
  /// Entries of a dog's level list: the operation level finished (her puppy's skeleton is
  /// loaded) and the pre-bearing level finished (her puppy is born).
  static constexpr int kPuppyLoadEntry = 4;
  static constexpr int kPuppyBornEntry = 5;

  // ---- z-orders and tags ----

  /// The layer that catches touches while a dog jumps, on the running scene.
  static constexpr int kZOrderBlockingLayer = 1000;
  /// The open level choice's tag on the running scene.
  static constexpr int kLevelChooseTag = MainScene_LevelChoose::kDialogTag;
  /// On the overlay layer: the dimming, the medal counter, the flying hearts.
  static constexpr int kZOrderDim = 1001;
  static constexpr int kZOrderMedalIcon = 1002;
  static constexpr int kZOrderFlyingHeart = 1003;
  /// The medal icon's local z-order in the layout before it moves to the overlay.
  static constexpr int kMedalIconLocalZOrder = 11;

  // ---- times (seconds) and sizes (design points) ----

  static constexpr float kNurseVoiceInterval = 10.0f;
  static constexpr float kDogAnimationInterval = 6.0f;
  /// Between two hearts, and before the first.
  static constexpr float kHeartInterval = 0.2f;
  static constexpr float kHeartFadeSeconds = 0.1f;
  static constexpr float kHeartMoveSeconds = 0.4f;
  /// The medal icon waits this long after a heart starts, then pulses (two steps).
  static constexpr float kMedalPulseDelay = 0.7f;
  static constexpr float kMedalPulseStepSeconds = 0.1f;
  static constexpr float kMedalPulseScale = 1.2f;
  /// The dimming: its size, darkness (0-255), fade in, the hold after the last heart, fade out.
  static constexpr float kDimSize = 2000.0f;
  static constexpr int kDimOpacity = 150;
  static constexpr float kDimFadeInSeconds = 0.2f;
  static constexpr float kDimHoldAfterLastHeart = 0.2f + 0.5f;
  static constexpr float kDimFadeOutSeconds = 0.5f;
  /// The blocking layer stays this long after a dog's jump.
  static constexpr float kBlockingLayerLinger = 0.5f;
  /// A cloud's drift per frame.
  static constexpr float kCloudStep = 0.7f;
  /// The medal icon's x is this far left of the visible right edge.
  static constexpr float kMedalIconRightInset = 130.0f;
  static constexpr float kMedalLabelFontSize = 32.0f;

  // ---- creation (the scene table's row 13) ----

  /// A new scene holding a new hub layer (autoreleased), or null.
  static engine::Scene* createScene(void* data);
  /// Preloads both layouts and the skeletons of the dogs (and of the puppies that will be
  /// needed) in the background; true (the loading scene waits for their notifications).
  static bool asyncLoadSceneResource();
  /// A new hub layer (autoreleased), or null.
  static MainScene* create();
  /// The six dog names in the hub's order.
  static std::vector<std::string> hubDogNames();

  // ---- the level base ----

  int getGameNumber() const override { return kGameMainScene; }
  void gameStart() override {}
  /// The base's layout, then the centred animation and cloud layers and the cloud drift.
  void initSceneJson(const std::string& file) override;

  // ---- decorations and medals ----

  /// Shows or hides the decoration of slot `tag`; a shown one gets the sparkles and sound once
  /// the scene is built; a non-empty `file` is the picture it gets (under kOrnamentFolder).
  /// Nothing (logged) when no decoration carries the tag.
  void showOrnamentalByTag(const std::string& file, bool show, int tag);
  /// The medal label shows the stored medal count (`sender` is ignored).
  void updateMedalStarNum(engine::Ref* sender = nullptr);
  /// Starts the hearts of the level just won flying into the medal counter, one medal each.
  /// With no hearts waiting it only shows the count.
  void showGetHeartAnimation();
  /// One heart flies and becomes a medal (stored at once, shown when it arrives).
  void updateHeart(float dt);

  // ---- outfits (the dog models' slots, pictures and store keys) ----

  /// The skeleton slot of dress-up slot `slot` (0-2): "clothes1"-"clothes3" grown,
  /// "clothes4"-"clothes6" for a puppy; "" for another slot.
  static std::string outfitSlotName(int slot, bool puppy);
  /// Shows item `id` of dress-up slot `slot` on the skeleton; false (logged) for a bad slot,
  /// id or picture.
  static bool setSlotById(ZRSkeletonAnimation* skeleton, int slot, int id, bool puppy);
  /// Puts the dog's (or her puppy's) stored outfit on the skeleton.
  static void loadData(ZRSkeletonAnimation* skeleton, const std::string& dogName, bool puppy);

  // ---- nurse voice and special animations ----

  /// The nurse's encouragement.
  void playNurseVoise(float dt);
  /// (Re)starts the encouragement every kNurseVoiceInterval seconds from now.
  void starPlayNurseVoise();
  void stopPlayNurseVoise();
  bool isNurseVoiceScheduled() const;
  /// A random dog or puppy plays a special animation.
  void playDogAnimation(float dt);
  /// Skeleton `index` of all skeletons plays its special animation on kSpecialTrack:
  /// "aniSpecial01" in the upper half of the list, "aniSpecial02" otherwise.
  void playSpecialAnimation(int index);
  void starPlayDogAnimation();
  void stopPlayDogAnimation();
  bool isDogAnimationScheduled() const;
  /// Moves one cloud a step left, bringing it back on the right past the first cloud's start.
  void playCloudAnimation(engine::Node* cloud);

  // ---- dogs ----

  /// The grown dog whose touch area holds the world point (design points), or -1; the first
  /// of the name order wins.
  int dogIndexAt(const engine::Vec2& worldPoint) const;
  /// A touch on dog `index`: unless a dog is busy, her happy jump starts (the blocking layer
  /// catches touches meanwhile) and its end opens her level choice.
  void touchDog(int index);
  /// The end of dog `index`'s happy jump: the level choice opens (unless one is open), the
  /// dog idles again and the hub is free.
  void onHappyAnimationCompleted(int index);

  // ---- parts and state ----

  /// One grown dog per dog name, in name order.
  const std::vector<engine::RefPtr<ZRSkeletonAnimation>>& getDogs() const { return dogs_; }
  /// The names of the dogs (same order).
  const std::vector<std::string>& getDogNames() const { return dogNames_; }
  /// The puppies of the dogs whose puppies are born, with their dogs' names.
  const std::vector<engine::RefPtr<ZRSkeletonAnimation>>& getPuppies() const { return puppies_; }
  const std::vector<std::string>& getPuppyNames() const { return puppyNames_; }
  /// Dogs and puppies, for the special animations.
  const std::vector<engine::RefPtr<ZRSkeletonAnimation>>& getAllSkeletons() const {
    return allSkeletons_;
  }
  /// The decoration nodes (children of "layer_ornamental").
  const std::vector<engine::RefPtr<engine::Node>>& getOrnamentNodes() const {
    return ornamentNodes_;
  }
  /// The first decoration with the tag, or null.
  engine::Node* getOrnamentNode(int tag) const;
  MainScene_OrnamentalBar* getOrnamentBar() const { return ornamentBar_.get(); }
  /// The level choice this hub opened, while it is open; else null.
  MainScene_LevelChoose* getLevelChoose() const;
  /// The blocking layer while it is on the stage; else null.
  ZRLayer* getBlockingLayer() const;
  const std::vector<engine::RefPtr<engine::Node>>& getCloudNodes() const { return cloudNodes_; }
  /// The x where "img_cloud1" started (its parent's space, design points).
  float getFirstCloudX() const { return firstCloudX_; }
  engine::Sprite* getMedalIcon() const { return medalIcon_.get(); }
  engine::Label* getMedalLabel() const { return medalLabel_.get(); }
  /// The hearts of the current medal animation.
  const std::vector<engine::RefPtr<ZRSprite>>& getFlyingHearts() const { return flyingHearts_; }
  int getHeartsLeft() const { return heartsLeft_; }
  /// The dimming of the current medal animation while it is on the stage; else null.
  engine::LayerColor* getDimLayer() const;
  /// True until creation has ended.
  bool isBuilding() const { return building_; }
  /// A dog's happy jump is running.
  bool isBusy() const { return busy_; }

  // ---- node and touch overrides ----

  /// The base's handling, then a fresh seed for the random choices.
  void onEnter() override;
  /// The base's handling, then the hearts (or the count), the nurse and the special animations.
  void onEnterTransitionDidFinish() override;
  /// The base's handling; the notifications and the nurse are stopped.
  void onExit() override;
  /// The clouds drift.
  void update(float dt) override;
  /// The base's handling; the nurse is quiet while the finger is down; a dog under it jumps.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  /// The base's handling; the nurse starts counting again.
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  /// Creations go through the level base (createSceneWithLayer / createLayer).
  friend class PBase;

 protected:
  MainScene() = default;
  ~MainScene() override;
  bool init() override;

  // creation steps
  void initSkeletons();
  /// A skeleton from the cached data of `path` (+ ".json" / ".atlas"), read now when it is not
  /// cached; null (logged) when it cannot be had.
  static ZRSkeletonAnimation* createSkeleton(const std::string& path);
  /// Puts the skeleton in the place of the layout node `placeName`; false (logged) without one.
  bool placeSkeleton(ZRSkeletonAnimation* skeleton, const std::string& placeName);
  void initOrnaments();
  void initOrnamentBar();
  void initMedalCounter();
  /// The barks of the special animations.
  void listenForBarks(ZRSkeletonAnimation* skeleton);
  /// Takes the blocking layer away after `delay` seconds and frees the hub.
  void releaseBlock(float delay);
  /// The last heart has arrived: the bar shows what the medals now buy.
  void onLastHeartArrived();

  // skeletons
  std::vector<engine::RefPtr<ZRSkeletonAnimation>> dogs_;
  std::vector<std::string> dogNames_;
  std::vector<engine::RefPtr<ZRSkeletonAnimation>> puppies_;
  std::vector<std::string> puppyNames_;
  std::vector<engine::RefPtr<ZRSkeletonAnimation>> allSkeletons_;

  // room
  std::vector<engine::RefPtr<engine::Node>> ornamentNodes_;
  engine::RefPtr<MainScene_OrnamentalBar> ornamentBar_;
  std::vector<engine::RefPtr<engine::Node>> cloudNodes_;
  float firstCloudX_ = 0.0f;

  // dialogs and touches: both leave the stage by themselves, so they are watched
  engine::WeakRef<MainScene_LevelChoose> levelChoose_;
  engine::WeakRef<ZRLayer> blockingLayer_;

  // medals
  engine::RefPtr<engine::Sprite> medalIcon_;
  engine::RefPtr<engine::Label> medalLabel_;
  std::vector<engine::RefPtr<ZRSprite>> flyingHearts_;
  int heartsLeft_ = 0;
  engine::WeakRef<engine::LayerColor> dimLayer_;

  bool building_ = true;
  bool busy_ = false;
  /// The dog whose jump keeps the hub busy; -1 for none.
  int busyDog_ = -1;
};

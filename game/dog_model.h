// DogModel: the player's current dog as a self-contained node, grown (Dog) or as a puppy
// (Puppy): a skeleton wearing up to three dress-up items, idling with a random special
// animation every 10 to 15 seconds, and (with click areas) letting the player take a worn item
// off by tapping it or dragging it off the dog. The outfit is stored per dog and per age.
#pragma once

#include <array>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/dog_outfit.h"

/// A dress-up slot of a model: 0, 1 or 2 (hat, glasses, plate).
using P008NodeType = int;

class DogModel : public ZRLayer {
 public:
  /// Dress-up slots per model.
  static constexpr int kSlotCount = DogOutfit::kSlotCount;
  /// The picture of an item in a slot: slot name, slot name, item id (id 0 stands for nothing).
  static constexpr const char* kItemImageFormat = "game/P008/%s/%s_%d.png";
  /// The size of a click area, design points.
  static constexpr float kClickAreaWidth = 150.0f;
  static constexpr float kClickAreaHeight = 100.0f;
  /// The key of the timer that brings the next special animation.
  static constexpr const char* kSpecialLoopKey = "special animation";
  static constexpr const char* kDressUpParticle = "particles/magic.plist";

  static constexpr const char* kIdleAnimation = "aniIdle";
  static constexpr const char* kHappyAnimation = "aniHappy";
  static constexpr const char* kSpecialAnimation1 = "aniSpecial01";
  static constexpr const char* kSpecialAnimation2 = "aniSpecial02";

  // ---- kind ----

  /// 0 for a grown dog, 1 for a puppy.
  virtual int getDogType() const = 0;
  /// The slot's name (skeleton slot, bone and click-area name); empty for a slot out of range.
  std::string getSlotName(P008NodeType slot) const;
  /// The same for a grown dog's or a puppy's model: "clothes1"-"clothes3" grown,
  /// "clothes4"-"clothes6" for a puppy.
  static std::string slotNameOf(P008NodeType slot, bool puppy);
  /// The outfit stored under `key` (DogOutfit::parse of the stored text); a repaired one is
  /// logged under `owner`.
  static DogOutfit::Ids readStoredOutfit(const std::string& key, const char* owner);
  /// The picture of item `id` in the named slot.
  static std::string getItemImagePath(const std::string& slotName, int id);
  /// The store key of this model's outfit.
  std::string getOutfitKey() const;

  // ---- building ----

  /// Builds the model for the current dog; false (logged) without a current dog or when its
  /// skeleton cannot be had. The dress-up level passes true, the outdoor level false.
  virtual bool initDog(bool withClickAreas);
  /// loadData, then the stored items on the skeleton.
  void loadModel();
  /// Reads the stored outfit: always three ids, a short list padded with 0 and a negative id
  /// read as 0 (logged).
  void loadData();
  /// Stores the worn ids joined by "," and flushes.
  void saveData();

  // ---- items ----

  /// Shows item `id` (0: nothing) in the slot; with `save` it is also stored as worn. False
  /// (logged) for a slot out of range, a negative id, or a picture that cannot be shown (the
  /// choice is still stored when asked).
  bool setSlotById(P008NodeType slot, int id, bool save);
  /// Puts the item on (and stores it); a real item also gets the sparkles and the happy dog.
  void dressUp(P008NodeType slot, int id);
  /// Sparkles at the slot's click area (when there is one) and the change sounds.
  void playDressUpEffect(P008NodeType slot);
  /// Taking an item off has no effect of its own.
  void playCancelEffect() {}

  // ---- animations ----

  /// Bones back to the setup pose, then the animation (looping, or once followed by `next`
  /// looping when given). Its duration in seconds, 0 for an unknown one.
  float playAni(const std::string& name, bool loop, const std::string& next = "");
  void playIdleAni();
  /// The happy jump once, then idling, with the happy bark.
  void playHappyAni();
  /// Whether the random special animation runs (on by initDog).
  bool isSpecialLoop() const { return specialLoop_; }
  void setSpecialLoop(bool on) { specialLoop_ = on; }
  /// Seconds to the next special animation: 10.01 to 15.00 plus `extra` (randomInt based).
  static float nextSpecialWait(float extra);

  // ---- look-ups ----

  /// The slot's click area, or null (none without click areas).
  ZRLayer* getNodeByType(P008NodeType slot) const;
  /// The worn id of the slot; 0 for a slot out of range.
  int getCurrentId(P008NodeType slot) const;
  /// The worn id of the slot named `name`, with the slot in `slot` (when not null); 0 (slot
  /// -1) when no slot has that name.
  int getIdByName(const std::string& name, P008NodeType* slot) const;
  /// The slot named `name`, or -1.
  P008NodeType getTypeByName(const std::string& name) const;
  /// Binds the node to the skeleton bone of the node's name (zero offset).
  void bindNode(engine::Node* node);
  void removeBindNode(engine::Node* node);
  /// The current dog of the game data.
  static std::string getDogName();

  // ---- state ----

  const std::string& getModelDogName() const { return dogName_; }
  /// Position of the name among the six dog names, -1 for another name.
  int getDogIndex() const { return dogIndex_; }
  bool hasClickAreas() const { return withClickAreas_; }
  ZRSkeletonAnimation* getSkeleton() const { return skeleton_.get(); }
  /// The item being dragged off, or null.
  ZRSprite* getDragSprite() const { return dragSprite_.get(); }
  /// Design points: 300 x 400 grown, 200 x 200 puppy.
  engine::Size getModelSize() const;
  const DogOutfit::Ids& getWornIds() const { return wornIds_; }
  bool isTapOnly() const { return tapOnly_; }
  bool isMovedOut() const { return movedOut_; }

  // ---- click areas (touch-able, will-move-to, touch-ended and cancelled callbacks) ----

  bool doClickBegin(engine::Node* node, ZRTouchEvent* event);
  bool doClickMove(engine::Node* node, ZRTouchEvent* event);
  void doClickEnd(engine::Node* node, ZRTouchEvent* event);
  /// A cancelled press puts the item back without storing anything.
  void doClickCancel(engine::Node* node, ZRTouchEvent* event);

  /// Starts idling and, when on, the special-animation loop.
  void onEnterTransitionDidFinish() override;

 protected:
  DogModel() = default;
  ~DogModel() override;

  /// The skeleton folder of this kind ("game/skeleton/Dog/" or "game/skeleton/Puppy/").
  std::string getBaseFolder() const;
  /// Runs one wait of the special-animation loop (plus `extra` seconds).
  void scheduleSpecialAni(float extra);
  /// The end of a wait: plays a special animation when the dog idles, then waits again.
  void playSpecialAni();
  /// Gives the click area its size and callbacks and binds it to its bone.
  void registerClickArea(ZRLayer* area);
  /// Removes the drag sprite and binds the area to its bone again.
  void finishDrag(engine::Node* area);

  std::string dogName_;
  int dogIndex_ = -1;
  bool withClickAreas_ = false;
  engine::RefPtr<ZRSkeletonAnimation> skeleton_;
  // the click areas are children of the model
  std::array<ZRLayer*, kSlotCount> clickAreas_{};
  engine::RefPtr<ZRSprite> dragSprite_;
  P008NodeType dragSlot_ = -1;
  DogOutfit::Ids wornIds_{};
  bool tapOnly_ = false;
  bool movedOut_ = false;
  bool specialLoop_ = false;
};

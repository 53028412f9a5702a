// P006_BathRoom: the bath level (number 5). The dog lies in a tub; six dirty patches on her fur
// are soaped until foam covers them, bath cream fills the tub with bubbles, the shower rinses
// foam and bubbles away (and leaves water drops on her), her teeth are brushed until the tartar
// is gone and she gargles from a tumbler, and the drops are blown away with the hair dryer or
// dabbed dry with the towel. Rubber toys float in the tub as physics bodies a finger can drag and
// throw; once the tub is foamy, loose bubbles rise from the water and pop when tapped. Five
// medical records (soap, cream, shower, brush, hair dryer); the fifth done record ends the level.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_number.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/bone_anchors.h"
#include "game/p_base.h"

namespace engine {
class ParticleSystem;
class Scene;
}  // namespace engine
class PhysicsPlayground;
class b2Body;

class P006_BathRoom : public PBase {
 public:
  // ---- files ----

  static constexpr const char* kLayoutFile = "game/json/P006_BathRoom.json";
  static constexpr const char* kToyShapesFile = "particles/toys.plist";
  static constexpr const char* kDirtImage = "game/P006/besmirch.png";
  static constexpr const char* kDropImage = "game/P006/droplet.png";
  /// The soap's foam and the cream's bubbles.
  static constexpr const char* kBubbleImage = "game/P006/bubble.png";
  /// The rising bubbles: this folder, a number 1 ... 8 in three digits, ".png".
  static constexpr const char* kRisingBubbleFolder = "game/P006/bubble/";
  static constexpr int kRisingBubblePictures = 8;
  /// The water she gargles, and the water she spits.
  static constexpr const char* kGargleWaterImage = "game/P006/water1.png";
  static constexpr const char* kSpitWaterImage = "game/P006/water2.png";
  /// The hidden template of the eye and tartar anchors, and the tool that only pads the list.
  static constexpr const char* kAnchorFile = "game/common/toolbar.png";
  static constexpr const char* kNoneFile = "base/none.png";
  static constexpr const char* kCreamParticleFile = "particles/MuYuLu.plist";
  static constexpr const char* kSprayParticleFile = "particles/PenShui.plist";
  static constexpr const char* kBrushParticleFile = "particles/ShuaYa.plist";
  static constexpr const char* kDryerParticleFile = "particles/PenWu.plist";
  static constexpr const char* kPopParticleFile = "particles/balloon.plist";

  // ---- layout node names ----

  static constexpr const char* kNodeSoap = "soap";
  static constexpr const char* kNodeCream = "cream";
  static constexpr const char* kNodeCreamDot = "creamDot";
  static constexpr const char* kNodeShower = "shower";
  static constexpr const char* kNodeShowerInHand = "shower2";
  static constexpr const char* kNodeBrush = "brush";
  static constexpr const char* kNodeDryer = "hairdryer";
  static constexpr const char* kNodeTowel = "towel";
  static constexpr const char* kNodeTumbler = "tumbler";
  static constexpr const char* kNodeToothPar = "toothPar";
  /// Every layout node whose key starts with this is a rubber toy, shaped by the body of the
  /// same name in the shapes file.
  static constexpr const char* kToyPrefix = "latex";
  /// Names of the nodes the level builds itself (scripts and checks find them by these): the
  /// dirt (washed dirt renamed), the foam, the cream's bubbles, the rising bubbles (popped ones
  /// renamed), the water drops (dried or blown ones renamed), the anchors, the spray holder and
  /// the water she spits.
  static constexpr const char* kNameDirt = "dirt";
  static constexpr const char* kNameDirtWashed = "dirt_washed";
  static constexpr const char* kNameFoam = "foam";
  static constexpr const char* kNameBubble = "bubble";
  static constexpr const char* kNameRisingBubble = "rising_bubble";
  static constexpr const char* kNameBubblePopped = "rising_bubble_popped";
  static constexpr const char* kNameDrop = "droplet";
  static constexpr const char* kNameDropGone = "droplet_gone";
  static constexpr const char* kNameEyeAnchor = "eye_anchor";
  static constexpr const char* kNameTartarAnchor = "tartar_anchor";
  static constexpr const char* kNameSprayHolder = "spray_holder";
  static constexpr const char* kNameGargleWater = "gargle_water";
  static constexpr const char* kNameNone = "none";
  /// The children of the tools by tag: the shower's spray area and the dryer's air (what they
  /// reach), and the points the particles come out of (the cream's nozzle, the shower head, the
  /// dryer's nozzle) or the brush's head.
  static constexpr int kTagReach = 99;
  static constexpr int kTagWorkingPoint = 100;

  // ---- records (the tools' user strings) and tool tags (their node tags) ----

  static constexpr const char* kRecordSoap = "soap";
  static constexpr const char* kRecordCream = "cream";
  static constexpr const char* kRecordShower = "shower";
  static constexpr const char* kRecordBrush = "brush";
  /// The hair dryer's record (so spelled); the towel completes the same one.
  static constexpr const char* kRecordDryer = "hairdyer";
  static constexpr int kTagSoap = 0;
  static constexpr int kTagCream = 1;
  static constexpr int kTagShower = 2;
  static constexpr int kTagBrush = 3;
  static constexpr int kTagDryer = 4;
  static constexpr int kTagTowel = 5;
  static constexpr int kTagTumbler = 6;
  static constexpr int kToolCount = 7;
  static constexpr int kHealCount = 5;

  // ---- the dog: bones, slots, animations, events ----

  /// Dirt on "Besmirch0" 1 ... 6, water drops on 8 of "droplet0" 1 ... 9.
  static constexpr const char* kDirtBonePrefix = "Besmirch0";
  static constexpr int kDirtCount = 6;
  static constexpr const char* kDropBonePrefix = "droplet0";
  static constexpr int kDropCount = 8;
  static constexpr int kDropBoneCount = 9;
  static constexpr const char* kEyeBones[2] = {"yanbaiL", "yanbaiR"};
  /// The bone and the slot of the tartar on her teeth.
  static constexpr const char* kTartar = "tartar";
  /// Slots hidden in the bath: her legs ("legl0" and "legr0" 1 ... 4) and her tail.
  static constexpr const char* kLegSlotPrefixes[2] = {"legl0", "legr0"};
  static constexpr int kLegSlotCount = 4;
  static constexpr const char* kTailSlots[2] = {"weiba", "weibahua"};
  /// What the reclining rig shows for another level: her paws and tail out of the water, and the
  /// hands that lift her.
  static constexpr const char* kOtherLevelsSlots[4] = {"paws", "tail", "youshouR01", "zuoshouL01"};
  static constexpr const char* kAniIdle = "aniIdle";
  static constexpr const char* kAniHappy = "aniHappy";
  /// Mouth open for the brush.
  static constexpr const char* kAniAh = "aniAh";
  static constexpr const char* kAniWater = "aniWater";
  static constexpr const char* kAniWind = "aniWind";
  static constexpr const char* kAniGargle = "aniGargle02";
  static constexpr const char* kAniSpecial01 = "aniSpecial01";
  static constexpr const char* kAniSpecial02 = "aniSpecial02";
  static constexpr const char* kEventGargle = "Gargle";
  static constexpr const char* kEventGargleText = "shuKou";

  // ---- sounds ----

  static constexpr const char* kSoundSoap = "P006:soap";
  static constexpr const char* kSoundBubble = "P006:Bubble";
  static constexpr const char* kSoundWater = "P006:water";
  static constexpr const char* kSoundWind = "P006:wind";
  static constexpr const char* kSoundBrush = "P006:brush_teeth";
  static constexpr const char* kSoundDrink = "P006:drink_brush";
  static constexpr const char* kSoundTowel = "P006:bath_towel";
  static constexpr const char* kSoundToy = "P006:toy";
  static constexpr const char* kSoundPop = "P006:boom";

  // ---- counts ----

  /// Foam that covers a patch; a washed patch's tag.
  static constexpr int kFoamCoversDirt = 12;
  static constexpr int kDirtWashed = 15;
  /// The soap makes foam only on moves whose time since the touch began is a multiple of this
  /// (milliseconds), and no more than kFoamLimit foams at once.
  static constexpr int kFoamEveryMs = 8;
  static constexpr int kFoamLimit = 400;
  /// The cream squeezes no more than kBubbleLimit bubbles; more than kBubblesForCream finish
  /// it; more than kBubblesForRising let the loose bubbles rise, as long as kBubblesStillRising
  /// or more are left.
  static constexpr int kBubbleLimit = 400;
  static constexpr int kBubblesForCream = 40;
  static constexpr int kBubblesForRising = 20;
  static constexpr int kBubblesStillRising = 10;
  /// The brush works on her tartar only with at most this much foam on her.
  static constexpr int kBrushFoamLimit = 30;
  /// The tartar's opacity (0-255) at which it is gone, and what one stroke leaves of it.
  static constexpr int kTartarGone = 29;
  static constexpr float kTartarPerStroke = 0.96f;
  /// A towel's dab leaves this much of a drop's opacity; a drop this faint (0-255) is dry.
  static constexpr float kDropPerDab = 0.6f;
  static constexpr int kDropDry = 40;

  // ---- geometry (design points) ----

  /// Tools stay this far below the window's top edge.
  static constexpr float kToolTopMargin = 200.0f;
  /// A cream bubble is never placed nearer than this to another.
  static constexpr float kBubbleSpacing = 20.0f;
  /// A dog tap counts this far above her place.
  static constexpr float kDogTapHeight = 100.0f;
  /// The brushing stops when the brush's head is farther than this from her teeth.
  static constexpr float kBrushReach = 100.0f;
  /// The tumbler is drunk from this near her mouth.
  static constexpr float kGargleReach = 20.0f;
  /// The towel dabs a drop whose centre plus this offset is near the towel's centre.
  static constexpr engine::Vec2 kTowelOffset{-50.0f, -10.0f};
  /// Where the tumbler slides in from, and where it goes once drunk from (layout space).
  static constexpr engine::Vec2 kTumblerSlide{-350.0f, 0.0f};
  static constexpr engine::Vec2 kTumblerParking{300.0f, 2000.0f};

  // ---- physics ----

  /// Design points per metre when the shapes file gives no ratio.
  static constexpr float kPointsPerMetre = 32.0f;
  static constexpr float kToyJointForcePerKilogram = 500.0f;
  static constexpr float kToyJointHertz = 5.0f;
  static constexpr float kToyJointDamping = 0.7f;

  // ---- z-orders (layout root) and times (seconds, or milliseconds where named) ----

  static constexpr int kZOrderToolInHand = 1000;
  static constexpr int kZOrderToolAtRest = 10;
  static constexpr int kZOrderFoam = 11;
  static constexpr int kZOrderRisingBubble = 12;
  static constexpr int kZOrderSprayHolder = 100;
  static constexpr float kRestoreSeconds = 0.3f;
  static constexpr float kShortRestoreSeconds = 0.2f;
  /// The cream's squeeze: this many bubbles, one every kCreamInterval, as one action of the
  /// level with a tag nothing else uses.
  static constexpr int kCreamRepeat = 150;
  static constexpr float kCreamInterval = 0.08f;
  static constexpr int kCreamActionTag = 6080;
  static constexpr int kRisingIntervalMs = 8000;
  static constexpr int kRisingBubblesAtOnce = 2;
  static constexpr int kToySoundIntervalMs = 1000;

  // ---- the registry entry of number 5 ----

  /// A new scene holding a new level layer (autoreleased), or null.
  static engine::Scene* createScene(void* data);
  /// Starts loading the layout and the current dog in the background; true.
  static bool asyncLoadSceneResource();

  // ---- the level base ----

  int getGameNumber() const override { return kGameBathRoom; }
  void gameStart() override {}
  bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) override;
  bool onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) override;
  void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) override;

  // ---- building (in the order of creation) ----

  /// The current dog's name.
  void initOthers();
  void initSkeletonAnimation();
  void initRecords();
  void initTools();
  /// Binds `count` sprites of `image` at `scale` to random bones `bonePrefix` 1 ... `boneCount`
  /// of the dog, on the layout root, into `anchors`; the number made.
  int initDiseases(int count, BoneAnchors& anchors, int boneCount, const std::string& bonePrefix,
                   float scale, const std::string& image);
  /// Every dirt's foam count (its node tag) to 0.
  void setDetiesInfo();
  /// The tub and the rubber toys.
  void initBox2d();

  // ---- foam, bubbles and water ----

  /// One foam on the dirt's patch (not on her eyes); the soap is done once every patch is
  /// covered.
  void addBubbles(ZRSprite* dirt);
  /// One cream bubble near the cream's spot; the cream is done past 40 of them.
  void addPaopaos();
  /// Drops the washed foam and bubbles from their lists.
  void dealDelePao();
  /// Every patch washed and no foam left.
  bool checkSoapMark();
  /// A washed foam's patch is clean; the shower is done once every patch is.
  void checkShowerFinish(ZRSprite* foam);
  /// The towel has dried the last drop that showed: the hair dryer's record is done.
  void checkWater();
  /// Two loose bubbles rise from the water, each popped by a tap.
  void addRisingBubbles();

  // ---- the dog ----

  /// Her events: the gargle's sound.
  void aaaa(const engine::skeleton::Event& event);
  /// A tap high enough on her: a happy jump.
  void onDogTapped(engine::Node* node, ZRTouchEvent* event);
  /// After an animation of her first track (but her open mouth): idling or a special at
  /// random.
  void onDogAnimationCompleted(int trackIndex);

  // ---- the toys ----

  bool onBox2dSpriteTouchAble(engine::Node* node, ZRTouchEvent* event);
  bool onBox2dSpriteWillMoveTo(engine::Node* node, ZRTouchEvent* event);
  void onBox2dSpriteTouchEnded(engine::Node* node, ZRTouchEvent* event);

  // ---- parts and state (for the tests) ----

  ZRSkeletonAnimation* getDog() const { return dog_.get(); }
  ZRSprite* getTool(int tag) const;
  ZRSprite* getShowerInHand() const { return showerInHand_.get(); }
  ZRSprite* getCreamDot() const { return creamDot_.get(); }
  ZRSprite* getTartarAnchor() const { return tartarAnchor_.get(); }
  ZRSprite* getEyeAnchor(int index) const { return eyeAnchors_[index & 1].get(); }
  const BoneAnchors& getDirts() const { return dirts_; }
  const BoneAnchors& getDrops() const { return drops_; }
  const std::vector<engine::RefPtr<ZRSprite>>& getFoams() const { return foams_; }
  const std::vector<engine::RefPtr<ZRSprite>>& getBubbles() const { return bubbles_; }
  const std::vector<engine::RefPtr<ZRSprite>>& getToys() const { return toys_; }
  PhysicsPlayground* getPhysics() const { return physics_.get(); }
  engine::ParticleSystem* getCreamParticle() const { return creamParticle_.get(); }
  engine::ParticleSystem* getSprayParticle() const { return sprayParticle_.get(); }
  engine::ParticleSystem* getBrushParticle() const { return brushParticle_.get(); }
  engine::ParticleSystem* getDryerParticle() const { return dryerParticle_.get(); }
  /// The rising bubbles on the layout, popped or not.
  std::vector<ZRSprite*> getRisingBubbles() const;
  bool isGargling() const { return isGargling_; }
  bool isBrushing() const { return isBrushing_; }
  bool isBubblesRiseOff() const { return isBubblesRiseOff_; }
  bool isSoapDone() const { return isSoapDone_; }
  bool isCreamDone() const { return isCreamDone_; }

  // ---- node overrides ----

  /// The loose bubbles and the toys' world, each frame.
  void update(float dt) override;
  /// Her animation listener (an unplayable level goes back to the hub).
  void onEnterTransitionDidFinish() override;
  /// The toys are let go.
  void onExit() override;

  friend class PBase;

 protected:
  P006_BathRoom();
  ~P006_BathRoom() override;
  bool init() override;

  // ---- helpers ----

  /// `callback` after `seconds` of game time, on this level: it stops with the level, so it may
  /// capture `this`.
  void runAfter(float seconds, std::function<void()> callback);
  /// A world point in the layout root's space.
  engine::Vec2 inLayout(const engine::Vec2& world) const;
  /// A layout node that must be a sprite, or null (logged, naming the node and the file).
  ZRSprite* layoutSprite(const std::string& name);
  /// A record that can never be done (its tool or target is missing) is taken out so that the
  /// level still finishes (logged).
  void dropRecord(const std::string& name);
  /// A stopped particle system from `file` in `parent` at `position`, or null (logged).
  engine::ParticleSystem* makeParticle(const std::string& file, engine::Node* parent,
                                       const engine::Vec2& position, int zOrder);
  /// Plays the animation once on track 0 unless it plays already.
  void playDogOnce(const char* animation);
  /// The tartar is gone: the brush goes away and the tumbler slides in.
  void finishBrushing();
  /// The tumbler is at her mouth: she gargles and spits, then the brush's record counts.
  void gargle();
  /// Puts the tumbler back where it waits, bobbing.
  void tumblerWait();
  /// The shower's move over the dog: bubbles and foam under the spray are washed away, drops
  /// appear where it sprays.
  void sprayOver();
  /// The dryer's move: drops in its air are blown away.
  void blowOver(ZRSprite* dryer);
  /// The towel's move: drops under it are dabbed.
  void dabOver(ZRSprite* towel);
  /// The brush's move over her teeth; false when it ended the brushing (the move is refused).
  bool brushOver(ZRSprite* brush);
  /// A washed foam or bubble shrinks away; foam then runs checkShowerFinish.
  void washAway(ZRSprite* sprite, bool isFoam);
  bool isBeingWashed(const ZRSprite* sprite) const;
  void onRisingBubbleTapped(engine::Node* node);

  // the dog
  engine::RefPtr<ZRSkeletonAnimation> dog_;
  std::string dogName_;

  // the tools and their targets (by tag)
  engine::RefPtr<ZRSprite> tools_[kToolCount];
  engine::RefPtr<ZRSprite> showerInHand_;
  engine::RefPtr<ZRSprite> creamDot_;
  engine::RefPtr<ZRSprite> toothPar_;
  engine::RefPtr<ZRSprite> none_;

  // the anchors on the dog
  engine::RefPtr<ZRSprite> anchorTemplate_;
  engine::RefPtr<ZRSprite> eyeAnchors_[2];
  engine::RefPtr<ZRSprite> tartarAnchor_;

  // dirt, foam, bubbles, drops and what is being washed away
  BoneAnchors dirts_;
  std::vector<engine::RefPtr<ZRSprite>> foams_;
  std::vector<engine::RefPtr<ZRSprite>> bubbles_;
  BoneAnchors drops_;
  bool hasDrops_ = false;
  std::vector<engine::RefPtr<ZRSprite>> removal_;

  // particles
  engine::RefPtr<engine::ParticleSystem> creamParticle_;
  engine::RefPtr<engine::ParticleSystem> sprayParticle_;
  engine::RefPtr<ZRLayer> sprayHolder_;
  engine::RefPtr<engine::ParticleSystem> brushParticle_;
  engine::RefPtr<engine::ParticleSystem> dryerParticle_;

  // the toys
  std::unique_ptr<PhysicsPlayground> physics_;
  std::vector<engine::RefPtr<ZRSprite>> toys_;

  // flags
  bool isBubblesRiseOff_ = true;
  bool isCreamDone_ = false;
  bool isSoapDone_ = false;
  bool isGargling_ = false;
  bool isBrushing_ = false;
  bool isBrushSoundOn_ = false;
  /// When the last loose bubbles rose (milliseconds of ZRUtils::millisecond).
  int64_t lastRisingMs_ = 0;
  /// Where the tumbler waits once it has slid in (layout space).
  engine::Vec2 tumblerRestPosition_;
};

// P009_Outdoor: the outdoor level (number 8), free play in five scenes: the beach (a ball with
// real physics, a turtle), the meadow (a snail, a frisbee the puppy catches), the shore (a turtle,
// a crab, a ukulele), the snow (a snowman) and space (an alien, a flying saucer). Each poke makes
// the animal or toy react; nothing is counted and there is nothing to finish.
#pragma once

#include <memory>

#include "game/levels/outdoor/outdoor_ball.h"
#include "game/levels/outdoor/p009_base.h"

class P009_Outdoor : public P009_Base {
 public:
  static constexpr const char* kSceneLayoutFormat = "game/json/p009_outdoor_%d.json";
  static constexpr const char* kFirstSceneLayout = "game/json/p009_outdoor_1.json";

  // ---- layout node names ----

  static constexpr const char* kAniCloud = "aniCloud";
  static constexpr const char* kNodeGround = "layer_toy";
  static constexpr const char* kNodeToy = "toy_image";
  static constexpr const char* kNodeToyClick = "toy_click";
  static constexpr const char* kNodeTurtle = "wugui";
  static constexpr const char* kNodeTurtleShell = "ke";
  static constexpr const char* kNodeTurtleSkeleton = "ani";
  static constexpr const char* kNodeSnail = "layer_snail";
  static constexpr const char* kNodeSnailSkeleton = "snail_ani";
  static constexpr const char* kNodeSnailSkeletonX = "snail_ani_x";
  static constexpr const char* kNodeCatch1 = "toy_move1";
  static constexpr const char* kNodeCatch2 = "toy_move2";
  static constexpr const char* kNodeTortoise = "tortoise_ani";
  static constexpr const char* kNodeCrab = "layer_crab";
  static constexpr const char* kNodeCrabSkeleton = "crab_ani";
  static constexpr const char* kNodeUkulele = "toy_ani";
  static constexpr const char* kNodeSnowman = "layer_snowman";
  static constexpr const char* kNodeSnowmanSkeleton = "snowman_ani";
  static constexpr const char* kNodeAlien = "space_ani";
  static constexpr const char* kAlienClickFormat = "space_click_%d";
  static constexpr const char* kNodeShip = "ship_ani";
  static constexpr const char* kNodeShipClick = "ship_click";
  /// The bone of the puppy that holds the caught frisbee, and the frisbee's offset on it.
  static constexpr const char* kPuppyCatchBone = "clothes6";

  // ---- animations, sounds, files ----

  static constexpr const char* kAniTortoise = "aniTortoise";
  static constexpr const char* kAniSnail = "animation";
  static constexpr const char* kAniSnailMove1 = "aniSnailMove1";
  static constexpr const char* kAniSnailMove2 = "aniSnailMove2";
  static constexpr const char* kAniToyMove1 = "aniToyMove1";
  static constexpr const char* kAniToyMove2 = "aniToyMove2";
  static constexpr const char* kAniJump = "aniJump";
  static constexpr const char* kAniCrab = "aniCrab";
  static constexpr const char* kAniCrabMove = "aniCrabMove";
  static constexpr const char* kAniGuitar = "aniGuitar";
  static constexpr const char* kAniSnowman1 = "aniClick1";
  static constexpr const char* kAniSnowman2 = "aniClick2";
  static constexpr const char* kAniSnowman3 = "aniClick3";
  static constexpr const char* kAniAlienIdle = "aniIdle";
  static constexpr const char* kAniAlienClick = "aniClick";
  static constexpr const char* kAniShipIn = "aniFeidie1";
  static constexpr const char* kAniShipHover = "aniFeidie2";
  static constexpr const char* kAniShipOut = "aniFeidie3";
  static constexpr const char* kSoundFrisbee = "P009:frisbee";
  static constexpr const char* kSoundUkulele = "P009:ukelele";
  static constexpr const char* kSoundAlien = "P009:alien";
  static constexpr const char* kSoundToy = "P007:toy";
  static constexpr const char* kSoundRobot = "P009:robot";
  static constexpr const char* kSnowParticle = "particles/snow1.plist";

  // ---- times (seconds), chances (in 100) and distances (design points) ----

  /// An animal or toy stays deaf this much longer than its animation.
  static constexpr float kPokeRest = 0.5f;
  /// Below this of 100, the snail and the frisbee take their second path.
  static constexpr int kSecondPathChance = 51;
  static constexpr float kPuppyRunSeconds = 1.0f;
  static constexpr float kFrisbeeHomeSeconds = 0.2f;
  static constexpr float kFrisbeeOffsetX = -20.0f;
  static constexpr float kFrisbeeOffsetY = 10.0f;
  /// The shore's tortoise waits 5 ... 9 s between its walks (chosen once).
  static constexpr int kTortoiseWaitMin = 5;
  static constexpr int kTortoiseWaitSpread = 5;
  /// The snowman waits 3 ... 5 s after a poke before it grows up again.
  static constexpr int kSnowmanWaitMin = 3;
  static constexpr int kSnowmanWaitSpread = 3;
  /// The saucer's next visit: 5 ... 8 s after it flew off.
  static constexpr int kShipWaitMs = 5000;
  static constexpr int kShipWaitSpreadMs = 3000;
  static constexpr int kAlienPoses = 3;
  static constexpr int kZOrderSnow = 9;

  // ---- the registry entry of number 8 ----

  /// Scene 1, entered from outside the level.
  static engine::Scene* createScene(void* data);
  /// Scene n (1-5), switched to from another outdoor scene.
  static engine::Scene* createScene2(int n);
  /// Starts loading the first scene's layout and the current dog's grown and puppy skeletons.
  static bool asyncLoadSceneResource();

  engine::Scene* makeSwitchedScene(int scene) override { return createScene2(scene); }

  // ---- the scenes' contents ----

  void initScene1();
  void initScene2();
  void initScene3();
  void initScene4();
  void initScene5();
  /// The saucer's next visit, `delay` seconds from now.
  void shipInOut(float delay);

  // ---- touches ----

  bool doBallTouchBegin(engine::Node* node, ZRTouchEvent* event);
  bool doBallWillMove(engine::Node* node, ZRTouchEvent* event);
  void doBallTouchEnd(engine::Node* node, ZRTouchEvent* event);
  void doTurtleClick(engine::Node* node, ZRTouchEvent* event);
  void doSnailClick(engine::Node* node, ZRTouchEvent* event);
  void doFrisbeeClick(engine::Node* node, ZRTouchEvent* event);
  void doCrabClick(engine::Node* node, ZRTouchEvent* event);
  void doUkuleleClick(engine::Node* node, ZRTouchEvent* event);
  void doSnowmanClick(engine::Node* node, ZRTouchEvent* event);
  void doAlienClick(engine::Node* node, ZRTouchEvent* event);
  void doShipClick(engine::Node* node, ZRTouchEvent* event);

  // ---- state (for the tests) ----

  OutdoorBall* getBall() const { return ball_.get(); }
  /// The alien's idle pose, 1-3.
  int getAlienPose() const;

  friend class PBase;

 protected:
  P009_Outdoor(int sceneNumber, bool switched) : P009_Base(sceneNumber, switched) {}
  ~P009_Outdoor() override;
  bool init() override;
  /// The layout animation's length, seconds (0 without a layout).
  float layoutAnimationSeconds(const char* name) const;
  /// Makes a layout node a tap target without press effects; null when it is missing.
  ZRBase* makeTappable(const std::string& name,
                       void (P009_Outdoor::*onClick)(engine::Node*, ZRTouchEvent*));
  /// Disables `area` for `seconds`, then runs `then` (may be empty) and enables it again.
  void restFor(engine::Node* area, float seconds, std::function<void()> then = {});
  static float skeletonSeconds(const ZRSkeletonAnimation* skeleton, const std::string& name);

  std::unique_ptr<OutdoorBall> ball_;
};

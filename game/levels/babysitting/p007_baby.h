// P007Baby: the new-born puppy of the babysitting level, lying in the cradle: its skeleton, the
// area round its mouth that the tissue, the fruit and the bottle are brought to, the bubble of the
// fruit it wishes for, and the state of its routine (dirty, fed, given milk, played with, asleep,
// crying). Each reaction moves the routine on and tells the level the step it is now in.
#pragma once

#include <functional>
#include <string>

#include "engine/base/ref_ptr.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"

/// The step of the puppy's routine (what the level hints at next).
enum P007Step : int {
  /// Dirty: wipe its nose and mouth.
  kP007StepDirty = 1,
  /// Hungry: give it the fruit it wishes for.
  kP007StepHungry = 2,
  /// Make a bottle of milk and give it.
  kP007StepMilk = 3,
  /// Play with the toy.
  kP007StepPlay = 4,
  /// Rock the cradle.
  kP007StepRock = 5,
  /// Asleep: switch the lamp off.
  kP007StepAsleep = 6,
  /// Crying in the dark: switch the lamp on.
  kP007StepCrying = 7,
  /// Asleep in the dark: the level is done.
  kP007StepDone = 8,
};

class P007Baby : public ZRLayer {
 public:
  using StepCallback = std::function<void(P007Step step)>;

  // ---- files and names ----

  /// Printed with the dog's name twice (".json" and ".atlas" added).
  static constexpr const char* kSkeletonFormat = "game/skeleton/PuppyRecline/%s/%s";
  static constexpr const char* kBubbleFile = "game/P007/qipaokuang.png";
  /// Printed with the wished fruit, 1 ... 5.
  static constexpr const char* kFruitFormat = "game/P001/fruit/fruit%d.png";
  static constexpr const char* kZzzParticle = "particles/zzz.plist";
  /// The bone the mouth area follows, and the slots of the dirt round the mouth and the snot.
  static constexpr const char* kMouthBone = "debris";
  static constexpr const char* kDebrisSlot = "debris";
  static constexpr const char* kSnotSlot = "snot";
  /// Node names, for scripts: the puppy, its mouth area, its wish bubble and the fruit in it.
  static constexpr const char* kName = "puppy";
  static constexpr const char* kSkeletonName = "puppy_skeleton";
  static constexpr const char* kMouthName = "mouth";
  static constexpr const char* kWishName = "wish";
  static constexpr const char* kWishFruitName = "wish_fruit";

  // ---- animations ----

  static constexpr const char* kAniIdle = "aniIdle";
  static constexpr const char* kAniClean = "aniClean";
  static constexpr const char* kAniEat = "aniEat";
  static constexpr const char* kAniHappy = "aniHappy";
  static constexpr const char* kAniNo = "aniNo";
  static constexpr const char* kAniWind = "aniWind";
  static constexpr const char* kAniSleep = "aniSleep";
  static constexpr const char* kAniZzz = "aniZzz";
  static constexpr const char* kAniSnot = "aniSnot";
  static constexpr const char* kAniCry = "aniCry";

  // ---- sizes (design points), times (seconds) ----

  static constexpr float kWidth = 300.0f;
  static constexpr float kHeight = 400.0f;
  static constexpr float kMouthWidth = 100.0f;
  static constexpr float kMouthHeight = 50.0f;
  static constexpr float kWishSize = 200.0f;
  static constexpr int kFruitCount = 5;
  static constexpr float kWishGrowSeconds = 0.3f;
  /// From switching the lamp on to the end of the crying.
  static constexpr float kCryStopDelay = 1.0f;
  /// From falling asleep in the dark to the end of the level.
  static constexpr float kSleepDoneDelay = 2.0f;

  /// A puppy of the dog `name` (autoreleased); null (logged) when its skeleton cannot be had.
  static P007Baby* create(const std::string& name);

  // ---- the routine ----

  /// Called with every step the puppy reports.
  void setOnCallBack(StepCallback callback) { callback_ = std::move(callback); }
  /// The step becomes current and is reported.
  void doCallBack(P007Step step);
  P007Step getCurrentStep() const { return currentStep_; }

  bool isDirty() const { return isDirty_; }
  /// Fed, and nothing after it yet.
  bool isEatFinish() const { return isAte_ && !isDrank_ && !isPlayed_ && !isAsleep_; }
  /// Fed and given milk, not yet played with.
  bool isDrinkFinish() const { return isAte_ && isDrank_ && !isPlayed_ && !isAsleep_; }
  /// Fed, given milk and played with: ready to be rocked.
  bool isHappy() const { return isAte_ && isDrank_ && isPlayed_ && !isAsleep_; }
  bool isSleep() const { return isAte_ && isDrank_ && isPlayed_ && isAsleep_; }
  bool isCry() const { return isCrying_; }
  bool isFinish() const { return isFinished_; }
  /// The fruit it wishes for, 1 ... 5.
  int getWantFood() const { return wantFood_; }
  ZRLayer* getMouthArea() const { return mouthArea_.get(); }
  ZRLayer* getWishLayer() const { return wishLayer_.get(); }
  ZRSkeletonAnimation* getSkeleton() const { return skeleton_.get(); }
  /// The opacity (0-255) of the dirt round the mouth and of the snot.
  int getDebrisOpacity();
  int getSnotOpacity();
  void setDebrisOpacity(int opacity);
  void setSnotOpacity(int opacity);

  // ---- reactions ----

  /// Wiped clean: on to the meal, the milk, the toy or the cradle, whichever comes next.
  void cleanFinish();
  /// Fed: happy, and dirty again round the mouth.
  void eatFinish();
  void drinkFinish();
  void playFinish();
  void sleepFinish();
  /// Asleep: it sleeps on in the dark and the routine is done; awake: it cries.
  void lampOffFinish();
  /// The crying stops; its nose runs again.
  void lampOnFinish();

  // ---- animations (each starts from the setup pose; those that end return their length) ----

  void playIdleAni();
  float playCleanAni();
  float playEatAni();
  float playHappyAni();
  /// The head shake of a wrong move; the current step is reported again.
  float playNoAni();
  float playWindAni();
  float playSleepAni();
  void playSnotAni();
  void playCryAni();
  void playZzz();
  void pauseAni();
  void resumeAni();

  // ---- the wish ----

  /// Chooses the fruit and fills the (hidden) bubble with it.
  void initWantFood();
  /// Shows the bubble with the fruit, growing in (only while the bubble is enabled).
  void showWantFood();
  void playWantFood() { showWantFood(); }
  /// Hides the bubble; `disable` keeps it away (until hideWantFood(false)).
  void hideWantFood(bool disable);

 protected:
  P007Baby() = default;
  ~P007Baby() override;
  bool initWithName(const std::string& name);

  /// Every animation's start: no track, bones and slots in their setup pose.
  void resetPose();
  /// Hides the slots of the lying-down rig that belong to the grown dog only.
  void hideHands();
  /// Plays `first` once and then `next` looping; the length of `first`.
  float playThen(const char* first, const char* next);

  StepCallback callback_;
  P007Step currentStep_ = kP007StepDirty;
  bool isDirty_ = true;
  bool isAte_ = false;
  bool isDrank_ = false;
  bool isPlayed_ = false;
  bool isAsleep_ = false;
  bool isCrying_ = false;
  bool isFinished_ = false;
  int wantFood_ = 1;
  engine::RefPtr<ZRSkeletonAnimation> skeleton_;
  engine::RefPtr<ZRLayer> mouthArea_;
  engine::RefPtr<ZRLayer> wishLayer_;
};

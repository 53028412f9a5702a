// The outdoor level: its registry entry and background loading, the building of a scene, and the
// reactions of each scene's animals and toys to a poke.
#include "game/levels/outdoor/p009_outdoor.h"

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"
#include "engine/platform/director.h"
#include "engine/render/particle_system_quad.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/animation.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_action_set_enabled.h"
#include "game/care_level_parts.h"

namespace {

// Builds one of five outdoor scenes from its layout and wires the layout's nodes to tap and drag
// handlers. Control enters through createScene or createScene2 and reaches init, which sets up the
// layout and the dogs before it hands over to the initScene method for the scene number. Tap
// handlers look their nodes up by name at the time of the tap, start an animation and mostly use
// restFor to keep the tapped area deaf meanwhile. State between taps sits largely in the nodes:
// the playing animation's name gates the snowman and the saucer, and the alien's user tag holds
// its pose.
constexpr const char* kBallStepKey = "P009_Outdoor::ball";

/// Where the finger is, world space (the event's own location is the dragged node's).
engine::Vec2 fingerOf(const ZRTouchEvent* event) {
  // The event must not be null here, unlike in fingerIdOf, so callers check it first.
  return event->touch != nullptr ? event->touch->getLocation() : event->location;
}

// A null event, or one without a touch, counts as finger 0, which lets doBallTouchEnd pass its
// event on unchecked.
int fingerIdOf(const ZRTouchEvent* event) {
  return event != nullptr && event->touch != nullptr ? event->touch->getId() : 0;
}

}  // namespace

P009_Outdoor::~P009_Outdoor() = default;

engine::Scene* P009_Outdoor::createScene(void* data) {
  return createSceneWithLayer<P009_Outdoor>(data, 1, false);
}

engine::Scene* P009_Outdoor::createScene2(int n) {
  // The range check matters because init sends every number other than 1 to 4 to scene 5.
  if (n < 1 || n > kSceneCount) {
    engine::logError("%s: %s %d", "P009_Outdoor", "there is no outdoor scene", n);
    return nullptr;
  }
  return createSceneWithLayer<P009_Outdoor>(nullptr, n, true);
}

// Only scene 1's layout is loaded ahead, since createScene enters the level there.
bool P009_Outdoor::asyncLoadSceneResource() {
  return CareLevelParts::preloadLayoutAndBothDogs(kFirstSceneLayout);
}

bool P009_Outdoor::init() {
  if (!P009_Base::init()) return false;
  // The scene number picks the layout, so scene 3 loads game/json/p009_outdoor_3.json.
  const std::string file = nodeName(kSceneLayoutFormat, sceneNumber_);
  // Without a layout init still reports success, but it stops before anything that would use
  // sceneJson_.
  if (!CareLevelParts::buildLayout(this, file, "P009_Outdoor")) return true;
  placePanelsOnAnchors(sceneJson_.get());
  if (sceneNumber_ != kSpaceScene) sceneJson_->playAnimation(kAniCloud, false, true);
  initButton();
  initDogAndPuppy();
  initCameraButton();
  // Checked before the scene's own contents are set up, so an unplayable level gets no toy or
  // animal handlers.
  if (dog_ == nullptr || puppy_ == nullptr) {
    engine::logError("%s: %s", "P009_Outdoor", "cannot be played without the dog and her puppy");
    setUnplayable();
    return true;
  }
  switch (sceneNumber_) {
    case 1:
      initScene1();
      break;
    case 2:
      initScene2();
      break;
    case 3:
      initScene3();
      break;
    case 4:
      initScene4();
      break;
    default:
      initScene5();
      break;
  }
  return true;
}

// ---------------------------------------------------------------- helpers

float P009_Outdoor::layoutAnimationSeconds(const char* name) const {
  // The 0 returned without a layout makes a rest or delay built on it end at once.
  return sceneJson_ != nullptr ? sceneJson_->getAnimationDuration(name) : 0.0f;
}

// A null skeleton or an unknown animation name gives 0, so a rest computed from it shrinks to
// kPokeRest alone.
float P009_Outdoor::skeletonSeconds(const ZRSkeletonAnimation* skeleton, const std::string& name) {
  const engine::skeleton::Animation* animation =
      skeleton != nullptr ? skeleton->getAnimation(name) : nullptr;
  return animation != nullptr ? animation->getDuration() : 0.0f;
}

// The initScene methods mostly ignore a null result: a node missing from the layout costs the
// scene that one reaction and nothing else.
ZRBase* P009_Outdoor::makeTappable(const std::string& name,
                                   void (P009_Outdoor::*onClick)(engine::Node*, ZRTouchEvent*)) {
  ZRBase* base = ZRBase::convertToZRBase(sceneNode<ZRLayer>(name));
  if (base == nullptr) return nullptr;
  base->setClickAble(true);
  base->noClickMoveEffect();
  base->setOnClick(engine::weakly(this, onClick));
  return base;
}

// The timer is an action on the area itself. Its order matters: `then` runs while the area is
// still disabled, so a handler's clean-up is finished before the next tap can arrive. An area that
// is not a ZRBase is left alone and `then` is not run.
void P009_Outdoor::restFor(engine::Node* area, float seconds, std::function<void()> then) {
  ZRBase* base = ZRBase::convertToZRBase(area);
  if (base == nullptr) return;
  base->setEnabled(false);
  area->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                           engine::CallFunc::create([then = std::move(then)] {
                                             if (then) then();
                                           }),
                                           ZRActionSetEnabled::create(true, false)));
}

// ---------------------------------------------------------------- scene 1: ball and turtle

void P009_Outdoor::initScene1() {
  ZRLayer* ground = sceneNode<ZRLayer>(kNodeGround);
  ZRSprite* toy = sceneNode<ZRSprite>(kNodeToy);
  if (ground != nullptr && toy != nullptr) {
    // The floor is the ground node's world height, while the area keeps the full visible height.
    // With a visible origin of 0, a height of 768 and the ground at 100, it reaches up to 868,
    // which is 100 above the visible top.
    const float bottom = getWorldPosition(ground).y;
    const engine::Rect area{visibleOrigin_.x, bottom, visibleSize_.width, visibleSize_.height};
    ball_ = std::make_unique<OutdoorBall>();
    // The touch handlers and the step are registered only after init succeeds, so the scheduled
    // step can use ball_ without a null check.
    if (ball_->init(toy, area)) {
      toy->noClickMoveEffect();
      toy->setMoveAble(true);
      toy->setOnTouchAble(engine::weakly(this, &P009_Outdoor::doBallTouchBegin));
      toy->setOnWillMoveTo(engine::weakly(this, &P009_Outdoor::doBallWillMove));
      toy->setOnTouchEnded(engine::weakly(this, &P009_Outdoor::doBallTouchEnd));
      // A cancelled touch ends the drag just like a lifted finger; otherwise the ball would stay
      // held.
      toy->setOnTouchCancelled(engine::weakly(this, &P009_Outdoor::doBallTouchEnd));
      // Safe to capture this: scheduled on this node, which unschedules it when it goes.
      schedule([this](float dt) { ball_->step(dt); }, 0.0f, kBallStepKey);
    } else {
      // Dropping the failed ball keeps the rule that a non-null ball_ is ready for use, which
      // getBall callers can rely on.
      ball_ = nullptr;
    }
  }
  if (ZRSprite* shell = sceneNode<ZRSprite>(kNodeTurtleShell)) shell->setVisible(false);
  if (ZRSkeletonAnimation* turtle = sceneNode<ZRSkeletonAnimation>(kNodeTurtleSkeleton))
    turtle->setVisible(true);
  makeTappable(kNodeTurtle, &P009_Outdoor::doTurtleClick);
}

bool P009_Outdoor::doBallTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  // The ball itself decides whether it accepts the finger, and its answer becomes the answer to
  // the touch.
  return ball_ != nullptr && event != nullptr &&
         ball_->beginDrag(fingerIdOf(event), fingerOf(event));
}

bool P009_Outdoor::doBallWillMove(engine::Node* node, ZRTouchEvent* event) {
  if (ball_ != nullptr && event != nullptr) ball_->dragTo(fingerIdOf(event), fingerOf(event));
  // The ball goes where its body goes, never where the finger puts it.
  return false;
}

void P009_Outdoor::doBallTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  if (ball_ != nullptr) ball_->endDrag(fingerIdOf(event));
}

void P009_Outdoor::doTurtleClick(engine::Node* node, ZRTouchEvent* event) {
  ZRSkeletonAnimation* turtle = sceneNode<ZRSkeletonAnimation>(kNodeTurtleSkeleton);
  if (turtle == nullptr) return;
  turtle->playAnimation(kAniTortoise, false);
  // The rest covers the animation and a short pause: an animation of 2 s keeps the turtle deaf for
  // 2.5 s.
  restFor(node, skeletonSeconds(turtle, kAniTortoise) + kPokeRest);
}

// ---------------------------------------------------------------- scene 2: snail and frisbee

void P009_Outdoor::initScene2() {
  makeTappable(kNodeSnail, &P009_Outdoor::doSnailClick);
  if (ZRSprite* frisbee = sceneNode<ZRSprite>(kNodeToy)) {
    // Position and rotation have to be saved before the first throw moves the frisbee, because the
    // end of doFrisbeeClick restores exactly these.
    frisbee->saveCurrentPosition();
    frisbee->saveCurrentRotation();
  }
  makeTappable(kNodeToyClick, &P009_Outdoor::doFrisbeeClick);
}

void P009_Outdoor::doSnailClick(engine::Node* node, ZRTouchEvent* event) {
  // Values 0 to 50 choose the second path and 51 to 99 the first, so the second is very slightly
  // more likely.
  const bool second = ZRUtils::randomInt(100) < kSecondPathChance;
  const char* path = second ? kAniSnailMove2 : kAniSnailMove1;
  sceneJson_->playAnimation(path, false, false);
  // The references are captured by the callback below, which keeps both skeletons alive until the
  // rest is over.
  engine::RefPtr<ZRSkeletonAnimation> shell(sceneNode<ZRSkeletonAnimation>(kNodeSnailSkeleton));
  engine::RefPtr<ZRSkeletonAnimation> body(sceneNode<ZRSkeletonAnimation>(kNodeSnailSkeletonX));
  for (ZRSkeletonAnimation* skeleton : {shell.get(), body.get()})
    if (skeleton != nullptr) skeleton->playAnimation(kAniSnail, true);
  // The layout animation carries the snail along while its skeletons loop. When the path ends,
  // playing the same animation once without looping brings the crawl to a stop.
  restFor(node, layoutAnimationSeconds(path), [shell, body] {
    for (ZRSkeletonAnimation* skeleton : {shell.get(), body.get()})
      if (skeleton != nullptr) skeleton->playAnimation(kAniSnail, false);
  });
}

void P009_Outdoor::doFrisbeeClick(engine::Node* node, ZRTouchEvent* event) {
  engine::RefPtr<ZRSprite> frisbee(sceneNode<ZRSprite>(kNodeToy));
  engine::RefPtr<DogModel> puppy(puppy_);
  ZRBase* area = ZRBase::convertToZRBase(node);
  if (frisbee == nullptr || puppy == nullptr || area == nullptr) return;
  const bool second = ZRUtils::randomInt(100) < kSecondPathChance;
  const char* path = second ? kAniToyMove2 : kAniToyMove1;
  engine::Node* catchPoint = sceneNode<ZRLayer>(second ? kNodeCatch2 : kNodeCatch1);
  // All the checks come before anything starts, so a missing node cannot leave the tap area
  // disabled or the frisbee in the air.
  if (catchPoint == nullptr || puppy->getParent() == nullptr) return;
  sceneJson_->playAnimation(path, false, false);
  Common::sound.stop(kSoundFrisbee);
  Common::sound.play(kSoundFrisbee);

  // MoveTo works in the coordinates of the puppy's parent, so the catch point is converted from
  // world space first.
  const engine::Vec2 target = puppy->getParent()->convertToNodeSpace(getWorldPosition(catchPoint));
  // The run ends at the stored home rather than at the puppy's present position, so repeated
  // throws do not let it drift.
  const engine::Vec2 home = puppyHome_;
  // Facing the catch point: the puppy looks right unless it runs to the left.
  const float away = target.x < home.x ? 180.0f : 0.0f;
  // The way back faces opposite to the way out. With home at x 400 and a catch point at 250, away
  // is 180 and back is 0; with the catch point at 600 they swap.
  const float back = away == 0.0f ? 180.0f : 0.0f;
  // Disabled by hand instead of through restFor, because the sequence below has its own length and
  // enables the area again in its last step.
  area->setEnabled(false);
  engine::RefPtr<engine::Node> tap(node);
  // The puppy sets off halfway through the frisbee's path. For a path of 2 s it waits 1 s, reaches
  // the catch point at 2 s, takes the frisbee onto its bone and is home at 3 s.
  puppy->runAction(engine::Sequence::create(
      engine::DelayTime::create(layoutAnimationSeconds(path) / 2.0f),
      engine::SkewTo::create(0.0f, 0.0f, away),
      engine::CallFunc::create([puppy] { puppy->playAni(kAniJump, true); }),
      engine::MoveTo::create(kPuppyRunSeconds, target), engine::SkewTo::create(0.0f, 0.0f, back),
      engine::CallFunc::create([puppy, frisbee] {
        if (ZRSkeletonAnimation* skeleton = puppy->getSkeleton())
          skeleton->bindNodeToBone(frisbee.get(), kPuppyCatchBone,
                                   {kFrisbeeOffsetX, kFrisbeeOffsetY});
      }),
      engine::MoveTo::create(kPuppyRunSeconds, home), engine::SkewTo::create(0.0f, 0.0f, 0.0f),
      engine::CallFunc::create([puppy, frisbee, tap] {
        puppy->playIdleAni();
        if (ZRBase* base = ZRBase::convertToZRBase(tap.get())) base->setEnabled(true);
        // The frisbee is freed from the bone before it is sent home, so that the binding does not
        // compete with the move.
        if (ZRSkeletonAnimation* skeleton = puppy->getSkeleton())
          skeleton->removeBindNode(frisbee.get());
        frisbee->restoreSavedPosition(kFrisbeeHomeSeconds);
        frisbee->restoreSavedRotation(0.0f);
      })));
}

// ---------------------------------------------------------------- scene 3: turtle, crab, ukulele

void P009_Outdoor::initScene3() {
  if (ZRSkeletonAnimation* tortoise = sceneNode<ZRSkeletonAnimation>(kNodeTortoise)) {
    // The wait is drawn once and then repeated. The walk does not hold up the sequence, so the
    // interval runs from start to start: a draw of 7 gives walks at 7, 14 and 21 s.
    const float wait =
        static_cast<float>(kTortoiseWaitMin + ZRUtils::randomInt(kTortoiseWaitSpread));
    engine::RefPtr<ZRSkeletonAnimation> keep(tortoise);
    tortoise->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(wait),
        engine::CallFunc::create([tortoise] { tortoise->playAnimation(kAniTortoise, false); }))));
  }
  makeTappable(kNodeCrab, &P009_Outdoor::doCrabClick);
  makeTappable(kNodeToyClick, &P009_Outdoor::doUkuleleClick);
}

void P009_Outdoor::doCrabClick(engine::Node* node, ZRTouchEvent* event) {
  engine::RefPtr<ZRSkeletonAnimation> crab(sceneNode<ZRSkeletonAnimation>(kNodeCrabSkeleton));
  if (crab != nullptr) crab->playAnimation(kAniCrab, true);
  sceneJson_->playAnimation(kAniCrabMove, false, false);
  // The looping legs last as long as the layout animation that moves the crab; the final unlooped
  // play lets them come to rest.
  restFor(node, layoutAnimationSeconds(kAniCrabMove), [crab] {
    if (crab != nullptr) crab->playAnimation(kAniCrab, false);
  });
}

void P009_Outdoor::doUkuleleClick(engine::Node* node, ZRTouchEvent* event) {
  ZRSkeletonAnimation* ukulele = sceneNode<ZRSkeletonAnimation>(kNodeUkulele);
  if (ukulele == nullptr) return;
  ukulele->playAnimation(kAniGuitar, false);
  // The background music stays paused for the whole rest, and the callback below resumes it. The
  // area is deaf meanwhile, so a second tap cannot restart the tune halfway.
  ZRUtils::pauseBackgroundMusic();
  Common::sound.play(kSoundUkulele);
  restFor(node, skeletonSeconds(ukulele, kAniGuitar) + kPokeRest, [] {
    ZRUtils::resumeBackgroundMusic();
    Common::sound.stop(kSoundUkulele);
  });
}

// ---------------------------------------------------------------- scene 4: snow

void P009_Outdoor::initScene4() {
  if (engine::ParticleSystemQuad* snow = engine::ParticleSystemQuad::create(kSnowParticle)) {
    // The emitter sits at the middle of the window's top edge, converted into the layout's space
    // because the layout becomes its parent. A window of 1024 by 768 gives the point (512, 768)
    // before conversion.
    snow->setPosition(
        sceneJson_->convertToNodeSpace({windowSize_.width * 0.5f, windowSize_.height}));
    sceneJson_->addChild(snow, kZOrderSnow);
  } else {
    engine::logError("%s: %s %s", "P009_Outdoor", "no snow", kSnowParticle);
  }
  if (ZRSkeletonAnimation* snowman = sceneNode<ZRSkeletonAnimation>(kNodeSnowmanSkeleton)) {
    // The snowman grows once and then loops its idle animation, the only state in which
    // doSnowmanClick answers.
    snowman->playAnimation(kAniSnowman1, false);
    snowman->addAnimation(kAniSnowman2, true);
  }
  makeTappable(kNodeSnowman, &P009_Outdoor::doSnowmanClick);
}

void P009_Outdoor::doSnowmanClick(engine::Node* node, ZRTouchEvent* event) {
  ZRSkeletonAnimation* snowman = sceneNode<ZRSkeletonAnimation>(kNodeSnowmanSkeleton);
  // Only the snowman standing idle answers; while it grows or tumbles it does not.
  if (snowman == nullptr || snowman->getPlayingAnimationName() != kAniSnowman2) return;
  const float tumble = skeletonSeconds(snowman, kAniSnowman3);
  snowman->playAnimation(kAniSnowman3, false);
  const float wait = static_cast<float>(kSnowmanWaitMin + ZRUtils::randomInt(kSnowmanWaitSpread));
  // The delay includes the tumble's own length, so the wait is added after it: a tumble of 1.5 s
  // and a wait of 4 s give 5.5 s.
  snowman->addAnimation(kAniSnowman1, false, 0, tumble + wait);
  snowman->addAnimation(kAniSnowman2, true);
  // The area rests only for the tumble. During the wait and the regrowth, the animation name check
  // above turns taps away.
  restFor(node, tumble);
}

// ---------------------------------------------------------------- scene 5: space

int P009_Outdoor::getAlienPose() const {
  // The pose is kept as the alien node's user tag. The result is 0 when the layout or the alien is
  // missing, outside the range of real poses.
  const ZRBase* alien = sceneJson_ != nullptr ? sceneJson_->getSubBase(kNodeAlien) : nullptr;
  return alien != nullptr ? static_cast<int>(alien->getUserTag()) : 0;
}

void P009_Outdoor::initScene5() {
  if (ZRSkeletonAnimation* alien = sceneNode<ZRSkeletonAnimation>(kNodeAlien)) {
    const int pose = 1 + ZRUtils::randomInt(kAlienPoses);
    alien->playAnimation(ZRUtils::stringAddInt(kAniAlienIdle, pose, 0), true);
    alien->setUserTag(static_cast<float>(pose));
  }
  // Each click area carries its own number as its tag, which doAlienClick compares with the
  // alien's pose.
  for (int i = 1; i <= kAlienPoses; ++i)
    if (makeTappable(nodeName(kAlienClickFormat, i), &P009_Outdoor::doAlienClick) != nullptr)
      sceneNode<ZRLayer>(nodeName(kAlienClickFormat, i))->setTag(i);
  makeTappable(kNodeShipClick, &P009_Outdoor::doShipClick);
  shipInOut(0.0f);
}

void P009_Outdoor::doAlienClick(engine::Node* node, ZRTouchEvent* event) {
  engine::RefPtr<ZRSkeletonAnimation> alien(sceneNode<ZRSkeletonAnimation>(kNodeAlien));
  if (alien == nullptr || node == nullptr) return;
  const int pose = static_cast<int>(alien->getUserTag());
  // The alien shows with its idle pose which part of it wants the poke.
  if (node->getTag() != pose) return;
  Common::sound.stop(kSoundAlien);
  Common::sound.play(kSoundAlien);
  const std::string click = ZRUtils::stringAddInt(kAniAlienClick, pose, 0);
  alien->playAnimation(click, false);
  // The next pose is queued now, but the user tag changes only when the rest ends. If pose 2 goes
  // over to 3, area 2 is disabled and areas 1 and 3 do not match the old tag, so no area answers
  // during the reaction.
  const int next = 1 + ZRUtils::randomInt(kAlienPoses);
  alien->addAnimation(ZRUtils::stringAddInt(kAniAlienIdle, next, 0), true);
  restFor(node, skeletonSeconds(alien.get(), click) + kPokeRest, [alien, next] {
    alien->setUserTag(static_cast<float>(next));
    // Stopped as in the other handlers, so no toy sound carries on past the alien's turn.
    Common::sound.stop(kSoundToy);
  });
}

void P009_Outdoor::shipInOut(float delay) {
  engine::RefPtr<ZRSkeletonAnimation> ship(sceneNode<ZRSkeletonAnimation>(kNodeShip));
  if (ship == nullptr) return;
  // The delay runs on the level rather than on the saucer. The callback holds a reference, so the
  // saucer still exists when its turn comes.
  runAction(
      engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([ship] {
                                 // The sound started by the departure in doShipClick is cut off
                                 // here, when the saucer returns.
                                 Common::sound.stop(kSoundRobot);
                                 ship->playAnimation(kAniShipIn, false);
                                 ship->addAnimation(kAniShipHover, true);
                               })));
}

void P009_Outdoor::doShipClick(engine::Node* node, ZRTouchEvent* event) {
  ZRSkeletonAnimation* ship = sceneNode<ZRSkeletonAnimation>(kNodeShip);
  // Only a hovering saucer can be sent off.
  if (ship == nullptr || ship->getPlayingAnimationName() != kAniShipHover) return;
  Common::sound.play(kSoundRobot);
  ship->playAnimation(kAniShipOut, false);
  // The wait is drawn in milliseconds to get fractions of a second: 5000 to 7999 becomes 5 to just
  // under 8 s.
  const float wait =
      static_cast<float>(kShipWaitMs + ZRUtils::randomInt(kShipWaitSpreadMs)) / 1000.0f;
  // The fly-off is added so that the wait counts from when the saucer is gone: 6.2 s and a fly-off
  // of 1.5 s give 7.7 s. Taps are refused until it hovers again, so one departure schedules one
  // return.
  shipInOut(wait + skeletonSeconds(ship, kAniShipOut));
}

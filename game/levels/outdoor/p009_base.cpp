// The outdoor level's shared parts: the scene buttons and the switch between scenes, the dog and
// her puppy, the camera and its framed photographs, and the ambience when a scene comes in.
#include "game/levels/outdoor/p009_base.h"

#include "app/common.h"
#include "components/gv_toolbar.h"
#include "components/t_snapshot_layer.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/platform/director.h"
#include "engine/platform/transition_scene.h"
#include "engine/scene/scene.h"
#include "framework/zr_action_set_enabled.h"
#include "framework/zr_button.h"
#include "game/dog.h"
#include "game/p122_prepare.h"
#include "game/puppy.h"

P009_Base::~P009_Base() = default;

// Replaces the first "%d" alone, so "scene_%d_click" with 3 gives "scene_3_click"; a format
// without "%d" comes back unchanged.
std::string P009_Base::nodeName(const char* format, int number) {
  std::string name = format;
  if (const size_t at = name.find("%d"); at != std::string::npos)
    name.replace(at, 2, std::to_string(number));
  return name;
}

// The body lives in this source file, so other source files can link only against the types
// instantiated below it. Using a further node type elsewhere needs another explicit instantiation
// there.
template <class T>
T* P009_Base::sceneNode(const std::string& name, bool base) const {
  const ZRLayerJson* layout = base ? baseLayout_.get() : sceneJson_.get();
  // A missing layout and a missing or differently typed node both end as null, so callers test the
  // result and carry on without that node.
  T* node = layout != nullptr ? layout->getSubNodeAs<T>(name) : nullptr;
  if (node == nullptr)
    engine::logError("%s: %s \"%s\" %s %s", "P009_Outdoor", "no node", name.c_str(), "in",
                     layout != nullptr ? layout->getJsonFileName().c_str() : "a missing layout");
  return node;
}

template ZRLayer* P009_Base::sceneNode<ZRLayer>(const std::string&, bool) const;
template ZRSprite* P009_Base::sceneNode<ZRSprite>(const std::string&, bool) const;
template ZRSkeletonAnimation* P009_Base::sceneNode<ZRSkeletonAnimation>(const std::string&,
                                                                        bool) const;

bool P009_Base::init() {
  return PBase::init();
}

void P009_Base::placePanelsOnAnchors(ZRLayerJson* layout) {
  if (layout == nullptr) return;
  for (int i = 0; i < layout->getSubNodeCount(); ++i)
    if (auto* panel = dynamic_cast<ZRLayer*>(layout->getSubNodeByIndex(i)))
      panel->setIgnoreAnchorPointForPosition(false);
}

// A quiet lookup: a scene outside 1 to kSceneCount, or a shared layout that was not built, gives
// null without a log line, unlike sceneNode.
ZRLayer* P009_Base::getSceneClick(int scene) const {
  if (scene < 1 || scene > kSceneCount || baseLayout_ == nullptr) return nullptr;
  return baseLayout_->getSubNodeAs<ZRLayer>(nodeName(kSceneClickFormat, scene));
}

// ---------------------------------------------------------------- the scene buttons

void P009_Base::initButton() {
  // Must run before initDogAndPuppy and initCameraButton, because both find their nodes in this
  // layout. The scene's own layout has to exist already, since the shared one becomes its child.
  baseLayout_ = ZRLayerJson::create(kBaseLayoutFile);
  if (baseLayout_ == nullptr || sceneJson_ == nullptr) {
    engine::logError("%s: %s %s", "P009_Outdoor", "no shared layout", kBaseLayoutFile);
    // Dropping the layout here makes the later lookups in it yield null, so the rest of the
    // building skips those parts instead of using a layout that is in no scene.
    baseLayout_ = nullptr;
    return;
  }
  // With its anchor in the middle and its position at half the scene layout's size, the shared
  // layout is centred: a 1000 by 600 scene puts it at (500, 300).
  baseLayout_->setIgnoreAnchorPointForPosition(false);
  baseLayout_->setAnchorPoint({0.5f, 0.5f});
  const engine::Size size = sceneJson_->getContentSize();
  baseLayout_->setPosition({size.width / 2.0f, size.height / 2.0f});
  sceneJson_->addChild(baseLayout_.get(), 10);
  placePanelsOnAnchors(baseLayout_.get());

  buttons_ = sceneNode<ZRLayer>(kNodeButtons, true);
  if (buttons_ != nullptr && buttons_->getParent() != nullptr) {
    engine::Node* parent = buttons_->getParent();
    // The visible edge is known in world space while the position is relative to the parent, hence
    // the conversion there and back. Only x changes: a visible area from 0 to 1000 and a row 120
    // wide give x = 880.
    engine::Vec2 world = parent->convertToWorldSpace(buttons_->getPosition());
    world.x = visibleOrigin_.x + visibleSize_.width - buttons_->getContentSize().width;
    buttons_->setPosition(parent->convertToNodeSpace(world));
    addBannerShiftNode(buttons_.get());
  }
  for (int i = 1; i <= kSceneCount; ++i) {
    ZRSprite* image = sceneNode<ZRSprite>(nodeName(kSceneImageFormat, i), true);
    // The current scene's picture is lit from the start and stays so, because doSceneTouchAble
    // turns down touches on that button.
    if (image != nullptr && i == sceneNumber_)
      image->loadSpriteTextureAddSuffix(kLitSuffix, kLitExtra, false);
    ZRLayer* click = sceneNode<ZRLayer>(nodeName(kSceneClickFormat, i), true);
    if (click == nullptr) continue;
    // The tag carries the scene number and the user reference carries the picture; both touch
    // handlers read them back, so one pair of handlers serves the whole row.
    click->setTag(i);
    click->setUserRef(image);
    click->setClickAble(true);
    click->noClickMoveEffect();
    click->setOnTouchAble(engine::weakly(this, &P009_Base::doSceneTouchAble));
    click->setOnTouchEnded(engine::weakly(this, &P009_Base::doSceneTouchEnded));
  }
}

bool P009_Base::doSceneTouchAble(engine::Node* node, ZRTouchEvent* event) {
  // Before gameStart, during a switch and on the current scene's button the answer is false, and
  // the picture is left as it is.
  if (!started_ || node == nullptr || node->getTag() == sceneNumber_) return false;
  if (auto* image = dynamic_cast<ZRSprite*>(ZRBase::convertToZRBase(node)->getUserRef()))
    image->loadSpriteTextureAddSuffix(kLitSuffix, kLitExtra, false);
  return true;
}

void P009_Base::doSceneTouchEnded(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* click = ZRBase::convertToZRBase(node);
  if (click == nullptr) return;
  // The light goes off before the click test, so a touch that ends without counting as a click
  // also leaves its button unlit.
  if (auto* image = dynamic_cast<ZRSprite*>(click->getUserRef()))
    image->loadSpriteTextureRemoveSuffix(kLitSuffix, false);
  // Only one switch at a time: the first clears `started_` until the new scene starts.
  if (!click->isClick() || !started_) return;
  started_ = false;
  const int scene = node->getTag();
  if (scene == sceneNumber_) return;
  Common::sound.play(kSoundSwitch);
  // The reference holds the new scene until the transition has been created around it.
  engine::RefPtr<engine::Scene> next = makeSwitchedScene(scene);
  if (next == nullptr) {
    engine::logError("%s: %s %d", "P009_Outdoor", "cannot make the outdoor scene", scene);
    // Starting again lets the player try another button; without it a failed switch would leave
    // the whole row dead.
    started_ = true;
    return;
  }
  // Set after the new scene is known to exist, so a failed switch does not mark the level as
  // leaving.
  leavingBySwitch_ = true;
  engine::Director::getInstance()->replaceScene(
      engine::TransitionFade::create(kSwitchFadeSeconds, next.get(), engine::Color3B::white()));
}

// ---------------------------------------------------------------- the dog and her puppy

void P009_Base::initDogAndPuppy() {
  struct Part {
    const char* place;
    float scale;
    bool puppy;
  };
  for (const Part& part : {Part{kNodeDog, kDogScale, false}, Part{kNodePuppy, kPuppyScale, true}}) {
    ZRLayer* place = sceneNode<ZRLayer>(part.place, true);
    // A missing place skips just this animal. Its members stay null, which the tap and photograph
    // code checks for.
    if (place == nullptr || place->getParent() == nullptr) continue;
    DogModel* model = part.puppy ? static_cast<DogModel*>(Puppy::create(false))
                                 : static_cast<DogModel*>(Dog::create(false));
    if (model == nullptr) continue;
    model->setScale(part.scale);
    model->setPosition(place->getPosition());
    // The model becomes a sibling of its place, at the same position and z order. The place takes
    // the taps, so it can be disabled while the model plays on.
    place->getParent()->addChild(model, place->getLocalZOrder());
    place->setClickAble(true);
    place->noClickMoveEffect();
    place->setOnClick(engine::weakly(this, &P009_Base::doDogClick));
    (part.puppy ? puppy_ : dog_) = model;
    (part.puppy ? puppyPlace_ : dogPlace_) = place;
  }
  if (puppy_ != nullptr) {
    puppy_->saveCurrentPosition();
    puppyHome_ = puppy_->getPosition();
  }
}

void P009_Base::doDogClick(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr) return;
  // Both places share this handler; a node that is not the puppy's place is treated as the dog's.
  const bool puppy = node == puppyPlace_.get();
  reactToTap(puppy ? puppy_.get() : dog_.get(), puppy ? puppyPlace_.get() : dogPlace_.get(), puppy);
}

void P009_Base::reactToTap(DogModel* model, ZRLayer* place, bool puppy) {
  // A disabled place means a reaction is still running, so a second tap on it is dropped.
  if (model == nullptr || place == nullptr || !place->isEnabled()) return;
  const char* animation = sceneNumber_ == kSnowScene    ? kAniShiver
                          : sceneNumber_ == kSpaceScene ? kAniFloat
                                                        : kAniDown;
  if (sceneNumber_ == kSnowScene) Common::sound.play(kSoundShiver);
  if (sceneNumber_ != kSpaceScene) {
    place->setEnabled(false);
    // The time returned by playAni sets how long the place stays disabled, and the action on the
    // place enables it again.
    const float seconds = model->playAni(animation, false, kAniIdle);
    place->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                              ZRActionSetEnabled::create(true, false)));
    return;
  }
  // Weightless: a push aside, a slow drift up while it tumbles, and back to where it floated.
  engine::RefPtr<DogModel> keep(model);
  // The callbacks below capture these references, so the model and its place outlive the whole
  // sequence.
  engine::RefPtr<ZRLayer> area(place);
  // The shift, the drift and the jump back must add up to zero, or the animal would wander a
  // little with each tap. Puppy: x 30 - 10 - 20 = 0, y -40 + 40 = 0. Dog: x -30 + 10 + 20 = 0, y
  // -60 + 60 = 0.
  model->setPositionX(model->getPositionX() + (puppy ? kFloatShift : -kFloatShift));
  const engine::skeleton::Animation* data =
      model->getSkeleton() != nullptr ? model->getSkeleton()->getAnimation(animation) : nullptr;
  // Without a skeleton or the animation the wait is zero and the drift begins at once. Otherwise
  // an animation of 1.5 seconds keeps the place disabled for about 3.5, the drift's 2 seconds
  // included.
  const float seconds = data != nullptr ? data->getDuration() : 0.0f;
  const engine::Vec2 drift = puppy ? engine::Vec2{-10.0f, -40.0f} : engine::Vec2{10.0f, -60.0f};
  const engine::Vec2 back = puppy ? engine::Vec2{-20.0f, 40.0f} : engine::Vec2{20.0f, 60.0f};
  model->runAction(engine::Sequence::create(
      engine::CallFunc::create([area] { area->setEnabled(false); }),
      engine::CallFunc::create([keep, animation] { keep->playAni(animation, true); }),
      engine::DelayTime::create(seconds), engine::MoveBy::create(kFloatDriftSeconds, drift),
      engine::MoveBy::create(0.0f, back), engine::CallFunc::create([keep] { keep->playIdleAni(); }),
      engine::CallFunc::create([area] { area->setEnabled(true); })));
}

// ---------------------------------------------------------------- the camera

void P009_Base::initCameraButton() {
  // Frame and logo come from the shared layout, so initButton has to run first. They stay hidden
  // except around a capture.
  frame_ = sceneNode<ZRSprite>(kNodeFrame, true);
  logo_ = sceneNode<ZRSprite>(kNodeLogo, true);
  setFrameVisible(false);
  if (baseLayout_ != nullptr) camera_ = baseLayout_->getSubButton(kNodeCamera);
  if (camera_ != nullptr && camera_->getParent() != nullptr) {
    engine::Node* parent = camera_->getParent();
    engine::Vec2 world = parent->convertToWorldSpace(camera_->getPosition());
    // Same conversion as for the button row: x is measured from the visible left edge and the
    // layout's y is kept.
    world.x = visibleOrigin_.x + kCameraFromLeft;
    camera_->setPosition(parent->convertToNodeSpace(world));
    camera_->setClickAniType(ZRButton::kClickAniSquash);
    camera_->noClickMoveEffect();
    camera_->setClickAble(true);
    camera_->setOnClick(engine::weakly(this, &P009_Base::doCameraClick));
  } else {
    engine::logError("%s: %s \"%s\"", "P009_Outdoor", "no camera button", kNodeCamera);
  }
  FramedPhoto::Hooks hooks;
  // The camera is this level's member: its hooks never outlive the level.
  hooks.before = [this] { onSnapshotBefore2(); };
  // Counterpart of the showing in onSnapshotBefore2: frame and logo leave the scene again once the
  // capture is done. The dogs stay paused until onSnapshotClosed2.
  hooks.after = [this] {
    setFrameVisible(false);
    onSnapshotAfter();
  };
  photo_.init(this, engine::weakly(this, &P009_Base::doSnapshotClick), frame_.get(), logo_.get(),
              std::move(hooks));
}

void P009_Base::setFrameVisible(bool visible) {
  for (ZRSprite* sprite : {frame_.get(), logo_.get()})
    if (sprite != nullptr) sprite->setVisible(visible);
}

void P009_Base::doCameraClick(engine::Node* node, ZRTouchEvent* event) {
  // onSnapshotBefore hides the camera button, so its visibility also tells whether a photograph is
  // already under way.
  if (camera_ == nullptr || !camera_->isVisible() || photo_.isShowing()) return;
  // Holds the level through the capture and its hooks, even if another owner lets go of it
  // meanwhile.
  engine::RefPtr<P009_Base> keep(this);
  Common::sound.play(kSoundCamera);
  if (photo_.takePhoto() || photo_.isShowing()) return;
  // Nothing could be captured and no camera layer shows: the scene comes back as it was rather
  // than staying without its buttons and with the dogs frozen.
  engine::logError("%s: %s", "P009_Outdoor", "no photograph could be taken");
  // These two calls undo what onSnapshotBefore2 did: the first brings back the buttons, the second
  // sets the dogs moving.
  onSnapshotClosed();
  onSnapshotClosed2();
}

void P009_Base::onSnapshotBefore2() {
  onSnapshotBefore();
  setFrameVisible(true);
  for (DogModel* model : {dog_.get(), puppy_.get()})
    if (model != nullptr && model->getSkeleton() != nullptr)
      model->getSkeleton()->pauseAllAnimation();
}

void P009_Base::onSnapshotBefore() {
  PBase::onSnapshotBefore();
  // The casts give the list a single element type, as the row and the camera button are of
  // different classes.
  for (engine::Node* node :
       {static_cast<engine::Node*>(buttons_.get()), static_cast<engine::Node*>(camera_.get())})
    if (node != nullptr) node->setVisible(false);
}

void P009_Base::onSnapshotClosed() {
  PBase::onSnapshotClosed();
  for (engine::Node* node :
       {static_cast<engine::Node*>(buttons_.get()), static_cast<engine::Node*>(camera_.get())})
    if (node != nullptr) node->setVisible(true);
}

void P009_Base::onSnapshotClosed2() {
  for (DogModel* model : {dog_.get(), puppy_.get()})
    if (model != nullptr && model->getSkeleton() != nullptr)
      model->getSkeleton()->resumeAllAnimation(1.0f);
}

void P009_Base::doSnapshotClick(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr) return;
  engine::RefPtr<P009_Base> keep(this);
  // Only the close button wakes the dogs; a tap on another button of the camera layer leaves them
  // paused. Either way the tap is then passed on to the photograph.
  if (node->getTag() == kGVTagClose) onSnapshotClosed2();
  photo_.handleLayerClick(node, event);
}

// ---------------------------------------------------------------- the stage

void P009_Base::onEnterTransitionDidFinish() {
  engine::RefPtr<P009_Base> keep(this);
  // A level entered by a switch hides the prepare layer before the base hook runs, then sends it
  // out right after. The layer is fetched again for that, rather than trusting a pointer from
  // before the hook.
  if (P122_Prepare* prepare = getPrepareLayer()) prepare->setVisible(!switched_);
  PBase::onEnterTransitionDidFinish();
  if (switched_)
    if (P122_Prepare* prepare = getPrepareLayer()) prepare->moveOut();
  // Sounds are shared by the whole game, so the scene just left may still have its ambience
  // running. Both are stopped first; otherwise going from scene 1 to 2 could lay the forest over
  // the sunshine.
  Common::sound.stop(kSoundSunshine);
  Common::sound.stop(kSoundForest);
  // Scenes 1 and 3 get the sunshine, 2 and 4 the forest, and the space scene stays without
  // ambience.
  if (sceneNumber_ == 1 || sceneNumber_ == 3)
    Common::sound.play(kSoundSunshine, kSunshineSeconds, 0.0f, true, nullptr, 1.0f);
  else if (sceneNumber_ == 2 || sceneNumber_ == 4)
    Common::sound.play(kSoundForest, kForestSeconds, 0.0f, true, nullptr, 1.0f);
}

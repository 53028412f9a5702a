// The dress-up level: its registry entry and background loading, the building of the scene in
// order (the layout without the popup menu, the camera, the buttons, the tabs, the items, the two
// dogs), and the work done when it enters the stage.
#include "game/levels/cosplay/p008_cosplay.h"

#include <cstdio>

#include "app/game_data_manager.h"
#include "app/loading.h"
#include "components/gv_toolbar.h"
#include "components/t_snapshot_layer.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/zr_button.h"
#include "game/care_level_parts.h"
#include "game/dog.h"
#include "game/puppy.h"

namespace {

/// The dog's name as the icon files spell it: its first letter in lower case.
std::string iconName(std::string name) {
  // Changes a capital A to Z only, so "Bella" becomes "bella". An empty name, or one that starts
  // with any other character, comes back as it was; the empty test must come first because name[0]
  // is read after it.
  if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z')
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
  return name;
}

}  // namespace

// Both are defined here because the header only forward-declares GVToolbar, which backKey_ holds;
// this file includes its full type.
P008_Cosplay::P008_Cosplay() = default;
P008_Cosplay::~P008_Cosplay() = default;

engine::Scene* P008_Cosplay::createScene(void* data) {
  return createSceneWithLayer<P008_Cosplay>(data);
}

bool P008_Cosplay::asyncLoadSceneResource() {
  return CareLevelParts::preloadLayoutAndBothDogs(kLayoutFile);
}

// The template body is in this source file, so only code here can instantiate it. Null also covers
// a layout that was not loaded, and callers are expected to test the result: a missing node costs
// its own feature, not the level.
template <class T>
T* P008_Cosplay::layoutNode(const std::string& name) const {
  T* node = sceneJson_ != nullptr ? sceneJson_->getSubNodeAs<T>(name) : nullptr;
  if (node == nullptr)
    engine::logError("%s: %s \"%s\" %s %s", "P008_Cosplay", "no node", name.c_str(), "in",
                     kLayoutFile);
  return node;
}

// Returns false only when the base fails. A missing layout or dog still gives a created layer,
// with the members not reached left null. The order matters: the dog's name is read before the bar
// builds its icons from it.
bool P008_Cosplay::init() {
  if (!PBase::init()) return false;
  playEnabled_ = true;
  const bool built = CareLevelParts::buildLayout(this, kLayoutFile, "P008_Cosplay");
  // The level's own back and camera buttons stand in for the menu.
  removePopupMenu();
  if (!built) return true;
  // The frame and logo are looked up before initSnapshotLayer, which hands their pointers to
  // photo_.
  frame_ = layoutNode<ZRSprite>(kNodeFrame);
  logo_ = layoutNode<ZRSprite>(kNodeLogo);
  initDogName();
  initSnapshotLayer();
  initButtonLayer();
  initBarLayer();
  initItemLayer();
  // The test stops at the first failure: without the dog, initPuppy never runs and puppy_ stays
  // null.
  if (!initDog() || !initPuppy()) {
    engine::logError("%s: %s", "P008_Cosplay", "cannot be played without the dog and her puppy");
    setUnplayable();
    return true;
  }
  // Comes after the init steps, so the positions they read and save are taken before the
  // animations are started.
  sceneJson_->playAllAnimation(false, true, nullptr);
  // Without the menu the back key would do nothing: it presses the back button instead.
  backKey_ = GVToolbar::createBackKey(engine::weakly(this, &P008_Cosplay::onBackKey));
  if (backKey_ != nullptr) addChild(backKey_.get());
  return true;
}

void P008_Cosplay::initDogName() {
  dogName_ = DogModel::getDogName();
}

void P008_Cosplay::initSnapshotLayer() {
  FramedPhoto::Hooks hooks;
  // The camera is this level's member: its hooks never outlive the level.
  hooks.before = [this] { onSnapshotBefore(); };
  hooks.after = [this] { onSnapshotAfter(); };
  photo_.init(this, engine::weakly(this, &P008_Cosplay::doSnapshotClick), frame_.get(), logo_.get(),
              std::move(hooks));
}

void P008_Cosplay::initButtonLayer() {
  buttons_ = layoutNode<ZRLayer>(kNodeButtons);
  if (buttons_ != nullptr && buttons_->getParent() != nullptr) {
    buttons_->setIgnoreAnchorPointForPosition(false);
    // The lower left corner of a box as tall as the layer, flush with the top left of the visible
    // area. With an origin of (0, 0), a visible height of 640 and a layer 100 high, it is (0,
    // 540). It is a world point, so it is converted to the parent's space before use.
    const engine::Vec2 corner{visibleOrigin_.x, visibleOrigin_.y + visibleSize_.height -
                                                    buttons_->getContentSize().height};
    buttons_->setPosition(buttons_->getParent()->convertToNodeSpace(corner));
    // Saved after the move, so the remembered position is the one in the corner and not the
    // layout's.
    buttons_->saveCurrentPosition();
    buttons_->setUserString(ZRBase::kTypeKeyZRLayer);
    addBannerShiftNode(buttons_.get());
  }
  // Both buttons share doButtonClick, so each node carries a tag that tells them apart.
  const std::pair<const char*, int> buttons[] = {{kNodeBack, kTagBack}, {kNodeCamera, kTagCamera}};
  for (const auto& [name, tag] : buttons) {
    engine::Node* node = layoutNode<engine::Node>(name);
    ZRBase* base = ZRBase::convertToZRBase(node);
    if (base == nullptr) continue;
    node->setTag(tag);
    // Only a real ZRButton gets the squash effect; a node of another kind is still made clickable
    // below.
    if (auto* button = dynamic_cast<ZRButton*>(node))
      button->setClickAniType(ZRButton::kClickAniSquash);
    base->setClickAble(true);
    base->noClickMoveEffect();
    base->setOnClick(engine::weakly(this, &P008_Cosplay::doButtonClick));
  }
}

void P008_Cosplay::initBarLayer() {
  bar_ = layoutNode<ZRLayer>(kNodeBar);
  if (bar_ != nullptr && bar_->getParent() != nullptr) {
    bar_->setIgnoreAnchorPointForPosition(false);
    engine::Node* parent = bar_->getParent();
    // Only x is to change, to the right edge of the visible area. Going through world space and
    // back keeps the bar's height on screen even when the parent is shifted or scaled.
    engine::Vec2 world = parent->convertToWorldSpace(bar_->getPosition());
    world.x = visibleOrigin_.x + visibleSize_.width;
    bar_->setPosition(parent->convertToNodeSpace(world));
  }
  const std::string icon = iconName(dogName_);
  char file[256];
  if (ZRSprite* dogIcon = layoutNode<ZRSprite>(kNodeDogIcon)) {
    std::snprintf(file, sizeof file, kDogIconFormat, icon.c_str());
    dogIcon->loadSpriteTexture(file, false, true);
  }
  if (ZRSprite* puppyIcon = layoutNode<ZRSprite>(kNodePuppyIcon)) {
    std::snprintf(file, sizeof file, kPuppyIconFormat, icon.c_str());
    puppyIcon->loadSpriteTexture(file, false, true);
  }

  for (int tab = 1; tab <= kTabCount; ++tab) {
    char name[64];
    std::snprintf(name, sizeof name, kTabFormat, tab);
    if (ZRLayer* layer = layoutNode<ZRLayer>(name)) layer->setIgnoreAnchorPointForPosition(false);
    // The tabs run through the slots of the first type, then those of the second. With three
    // slots, tab 5 gives 4 / 3 = 1 and 4 % 3 = 1: the second type, the second slot.
    P008Obj* obj =
        P008Obj::create((tab - 1) / DogModel::kSlotCount, (tab - 1) % DogModel::kSlotCount);
    const size_t index = static_cast<size_t>(tab - 1);
    std::snprintf(name, sizeof name, kTabImageFormat, obj->getTypeWord(), obj->getSlotWord());
    tabImages_[index] = layoutNode<ZRSprite>(name);
    // Tab 1 starts as the selected one, in step with the first category shown at the end of
    // initItemLayer.
    if (tab == 1) selectedTab_ = tabImages_[index];
    std::snprintf(name, sizeof name, kTabClickFormat, obj->getTypeWord(), obj->getSlotWord());
    ZRLayer* click = layoutNode<ZRLayer>(name);
    tabClicks_[index] = click;
    if (click == nullptr) continue;
    click->setIgnoreAnchorPointForPosition(false);
    // The category rides on the click layer, so handlers shared by the tabs can find it from the
    // node they are given.
    click->setUserRef(obj);
    click->setClickAble(true);
    click->noClickMoveEffect();
    click->setOnClick(engine::weakly(this, &P008_Cosplay::doBarClick));
    click->setOnTouchAble(engine::weakly(this, &P008_Cosplay::doBarTouchAble));
    click->setOnTouchEnded(engine::weakly(this, &P008_Cosplay::doBarTouchEnd));
  }
}

void P008_Cosplay::initItemLayer() {
  items_ = layoutNode<ZRLayer>(kNodeItems);
  if (items_ != nullptr) items_->setIgnoreAnchorPointForPosition(false);
  for (int item = 1; item <= kItemCount; ++item) {
    const size_t index = static_cast<size_t>(item - 1);
    char name[64];
    std::snprintf(name, sizeof name, kItemFormat, item);
    if (ZRLayer* layer = layoutNode<ZRLayer>(name)) layer->setIgnoreAnchorPointForPosition(false);
    std::snprintf(name, sizeof name, kItemImageNodeFormat, item);
    itemImages_[index] = layoutNode<ZRSprite>(name);
    std::snprintf(name, sizeof name, kItemShadowNodeFormat, item);
    itemShadows_[index] = layoutNode<ZRSprite>(name);
    std::snprintf(name, sizeof name, kItemClickFormat, item);
    ZRLayer* click = layoutNode<ZRLayer>(name);
    itemClicks_[index] = click;
    if (click == nullptr) continue;
    click->setIgnoreAnchorPointForPosition(false);
    // Taken while the item still lies in its panel place, before a drag can move it.
    click->saveCurrentPosition();
    // The tag is the item's number from 1, while the arrays are indexed from 0: item 6 is at index
    // 5.
    click->setTag(item);
    click->setClickAble(true);
    click->setMoveAble(true);
    click->noClickMoveEffect();
    click->setOnTouchAble(engine::weakly(this, &P008_Cosplay::doItemTouchBegin));
    click->setOnTouchEnded(engine::weakly(this, &P008_Cosplay::doItemTouchEnd));
    click->setOnMoving(engine::weakly(this, &P008_Cosplay::doItemTouchMove));
    // Asked before a drag moves the layer: false keeps it where it is, both while touches are
    // locked and once worn_ is set. The level arrives as an argument, so the lambda captures
    // nothing.
    click->setOnWillMoveTo(
        engine::weakly(this, [](P008_Cosplay* level, engine::Node*, ZRTouchEvent*) {
          return level->isPlayEnabled() && !level->worn_;
        }));
    click->setOnClick(engine::weakly(this, &P008_Cosplay::doItemClick));
  }
  // Stands after the loop because the item nodes must be collected before a category can be shown
  // in them.
  updateItem(P008Obj::create(P008Obj::kDog, 0));
}

// The layout node only marks the place. The dog becomes its sibling, one z-order above it, so the
// position can be copied without conversion. False means the place, its parent or the model is
// missing.
bool P008_Cosplay::initDog() {
  dogPlace_ = layoutNode<ZRLayer>(kNodeDog);
  if (dogPlace_ == nullptr || dogPlace_->getParent() == nullptr) return false;
  dog_ = Dog::create(true);
  if (dog_ == nullptr) return false;
  dogPlace_->setIgnoreAnchorPointForPosition(false);
  dog_->setPosition(dogPlace_->getPosition());
  dog_->setScale(kDogScale);
  dogPlace_->getParent()->addChild(dog_.get(), dogPlace_->getLocalZOrder() + 1);
  return true;
}

// Works as initDog does, with the puppy's own place and scale.
bool P008_Cosplay::initPuppy() {
  puppyPlace_ = layoutNode<ZRLayer>(kNodePuppy);
  if (puppyPlace_ == nullptr || puppyPlace_->getParent() == nullptr) return false;
  puppy_ = Puppy::create(true);
  if (puppy_ == nullptr) return false;
  puppyPlace_->setIgnoreAnchorPointForPosition(false);
  puppy_->setPosition(puppyPlace_->getPosition());
  puppy_->setScale(kPuppyScale);
  puppyPlace_->getParent()->addChild(puppy_.get(), puppyPlace_->getLocalZOrder() + 1);
  return true;
}

// ---------------------------------------------------------------- stage

void P008_Cosplay::onEnterTransitionDidFinish() {
  // An unplayable level is sent back to the hub by the level base.
  PBase::onEnterTransitionDidFinish();
  if (!isUnplayable()) resetItemPos();
}

bool P008_Cosplay::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // Set before the base handles the touch, so it counts whatever the base answers. From -5 the
  // idle time needs 15 seconds to reach the hint's 10.
  idleTime_ = kIdleAfterTouch;
  return PBase::onTouchBegan(touch, event);
}

// Tabs count from 1, and the range is tested before the cast, since 0 - 1 as size_t would be a
// huge index. Null can also mean that the layout had no such node.
ZRLayer* P008_Cosplay::getTabClick(int tab) const {
  return tab >= 1 && tab <= kTabCount ? tabClicks_[static_cast<size_t>(tab - 1)].get() : nullptr;
}

ZRLayer* P008_Cosplay::getItemClick(int item) const {
  return item >= 1 && item <= kItemCount ? itemClicks_[static_cast<size_t>(item - 1)].get()
                                         : nullptr;
}

ZRSprite* P008_Cosplay::getItemImage(int item) const {
  return item >= 1 && item <= kItemCount ? itemImages_[static_cast<size_t>(item - 1)].get()
                                         : nullptr;
}

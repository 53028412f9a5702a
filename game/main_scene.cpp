// The hub: its background loading, creation in order, the decorations, the
// clouds, the nurse's encouragement and the work done when it enters and leaves the stage.
#include "game/main_scene.h"

#include <map>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "app/game_number.h"
#include "app/game_strings.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/notification_center.h"
#include "engine/events/touch.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scheduler/scheduler.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/utils/zr_utils.h"
#include "game/main_scene_level_choose.h"
#include "game/main_scene_ornamental_bar.h"

namespace {

// The keys name the two repeating timers. Scheduling, unscheduling and the isScheduled queries
// must use the same key, and the two must differ so that stopping one leaves the other running.
constexpr const char* kNurseVoiceKey = "MainScene::playNurseVoise";
constexpr const char* kDogAnimationKey = "MainScene::playDogAnimation";
constexpr const char* kDecorateSound = "MainScene:decorate";
constexpr const char* kNurseVoiceSound = "MainScene:map_nurse2";

}  // namespace

std::vector<std::string> MainScene::hubDogNames() {
  // The welcome scene fills the game data's names; a hub reached without it uses the constant
  // list they are made from.
  std::vector<std::string> names = GameDataManager::getInstance()->getConstDogNameVec();
  if (names.empty()) names.assign(kDogNames.begin(), kDogNames.end());
  return names;
}

// The observers are added in init, so a hub destroyed without having entered the stage still has
// them; onExit removes them in the usual course.
MainScene::~MainScene() {
  engine::NotificationCenter::shared().removeAllObservers(this);
}

engine::Scene* MainScene::createScene(void* data) {
  return createSceneWithLayer<MainScene>(data);
}

MainScene* MainScene::create() {
  return createLayer<MainScene>();
}

// Requests the two layouts, then one skeleton for each dog name and a second one for dogs whose
// puppy entry is above 0. The requests run in the background, so returning true means that they
// were made, not that loading has finished.
bool MainScene::asyncLoadSceneResource() {
  // The preloader installs the cache's background loader and posts the notifications the
  // loading scene counts, one pair per request.
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  preload->asyncPreload(kLayoutFile, nullptr, nullptr);
  preload->asyncPreload(MainScene_OrnamentalBar::kLayoutFile, nullptr, nullptr);
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  GameDataManager* data = GameDataManager::getInstance();
  for (const std::string& name : hubDogNames()) {
    const std::string dog = GameDataManager::getDogSkeletonFilePath(name);
    cache->addSkeletonDataAsync(dog + ".json", dog + ".atlas", nullptr, nullptr);
    const std::vector<int> levels = data->getDogLevelVec(name);
    // The size is tested first because the level list may be too short to hold the entry: index n
    // needs at least n + 1 values.
    if (levels.size() > static_cast<size_t>(kPuppyLoadEntry) && levels[kPuppyLoadEntry] > 0) {
      const std::string puppy = GameDataManager::getPuppySkeletonFilePath(name);
      cache->addSkeletonDataAsync(puppy + ".json", puppy + ".atlas", nullptr, nullptr);
    }
  }
  return true;
}

// ---------------------------------------------------------------- creation

bool MainScene::init() {
  // The order matters: the layout must exist before the decorations are collected from it, and the
  // decorations must be collected before the ornament bar, which shows some of them by tag.
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  initSkeletons();
  // The ad banner was made by the level base.
  initOrnaments();
  initOrnamentBar();
  if (sceneJson_ != nullptr) {
    if (engine::Node* buttons = sceneJson_->getSubNode(kButtonsLayerName))
      buttons->setVisible(false);
  }
  initMedalCounter();
  // showOrnamentalByTag plays its particles and sound once this is false. Clearing it after both
  // ornament steps keeps the stored decorations from setting off effects while the hub is being
  // built.
  building_ = false;

  // A touch announced through the notifications stops the nurse's timer and its end starts it
  // afresh, just as the hub's own touch handlers do.
  engine::NotificationCenter& centre = engine::NotificationCenter::shared();
  // Safe to capture this: the hub is the observers' target and removes them in its destructor.
  centre.addObserver(
      this, [this](engine::Ref*) { stopPlayNurseVoise(); }, kNotificationTouchBegan);
  centre.addObserver(
      this, [this](engine::Ref*) { starPlayNurseVoise(); }, kNotificationTouchEnd);
  return true;
}

// Runs the base step first, since that is what fills sceneJson_. Without a layout it returns
// before scheduleUpdate, so no clouds are collected or moved.
void MainScene::initSceneJson(const std::string& file) {
  PBase::initSceneJson(file);
  ZRLayerJson* layout = sceneJson_.get();
  if (layout == nullptr) return;
  const engine::Vec2 windowCentre(windowSize_.width / 2.0f, windowSize_.height / 2.0f);
  if (engine::Node* animations = layout->getSubNode(kAnimationsLayerName)) {
    animations->setAnchorPoint({0.5f, 0.5f});
    // The position must refer to the anchor point for the layer's middle to land on the window's
    // centre.
    animations->setIgnoreAnchorPointForPosition(false);
    animations->setPosition(windowCentre);
  }
  if (engine::Node* clouds = layout->getSubNode(kCloudLayerName)) {
    // Anchored at the middle of its top edge, the cloud layer hangs from topCenter_.
    clouds->setAnchorPoint({0.5f, 1.0f});
    clouds->setIgnoreAnchorPointForPosition(false);
    clouds->setPosition(topCenter_);
    for (const auto& cloud : clouds->getChildren())
      cloudNodes_.emplace_back(cloud.get());
  }
  // This x is the left limit at which playCloudAnimation sends a cloud back to the right.
  if (engine::Node* first = layout->getSubNode(kFirstCloudName))
    firstCloudX_ = first->getPositionX();
  scheduleUpdate();
}

// Collects the decorations from the layout and sets each one's visibility from the stored status.
// It has to run before showOrnamentalByTag can find a decoration.
void MainScene::initOrnaments() {
  engine::Node* layer =
      sceneJson_ != nullptr ? sceneJson_->getSubNode(kOrnamentLayerName) : nullptr;
  if (layer == nullptr) {
    engine::logWarning("%s: %s %s", "MainScene", "the layout has no", kOrnamentLayerName);
    return;
  }
  layer->setAnchorPoint({0.5f, 0.5f});
  layer->setIgnoreAnchorPointForPosition(false);
  layer->setPosition({windowSize_.width / 2.0f, windowSize_.height / 2.0f});
  for (const auto& node : layer->getChildren())
    ornamentNodes_.emplace_back(node.get());
  const std::map<int, int> visible = GameDataManager::getInstance()->getOrnamentalVisibleStatus();
  for (const auto& node : ornamentNodes_) {
    // Lookup by tag returns the first match, so if two nodes shared a tag the second would stay
    // hidden.
    node->setVisible(false);
    const auto stored = visible.find(node->getTag());
    // A tag missing from the store counts as hidden, as does a stored value of 0 or less. The
    // empty file name leaves the picture from the layout in place.
    showOrnamentalByTag("", stored != visible.end() && stored->second > 0, node->getTag());
  }
}

// Without a bar the hub goes on and ornamentBar_ is not set here. Otherwise the bar takes the
// place of the layout's marker node or, if there is none, becomes a direct child of the hub.
void MainScene::initOrnamentBar() {
  MainScene_OrnamentalBar* bar = MainScene_OrnamentalBar::create();
  if (bar == nullptr) {
    engine::logWarning("%s: %s", "MainScene", "the ornament bar cannot be built");
    return;
  }
  ornamentBar_ = bar;
  // A click in the bar reaches the room through this callback, which passes the picture file,
  // whether to show it, and the slot's tag.
  bar->setOnClickItem(engine::weakly(this, &MainScene::showOrnamentalByTag));
  if (sceneJson_ != nullptr && sceneJson_->getSubNode(kOrnamentBarPlaceName) != nullptr) {
    sceneJson_->replaceSubNode(kOrnamentBarPlaceName, bar, false);
  } else {
    engine::logWarning("%s: %s %s", "MainScene", "the layout has no", kOrnamentBarPlaceName);
    addChild(bar);
  }
  bar->setPosition(visibleOrigin_);

  // A slot that several items share shows the picture of the item in use; the store keeps
  // which item that is, so the room shows it again after a restart (still building: quietly).
  const std::map<int, int> visible = GameDataManager::getInstance()->getOrnamentalVisibleStatus();
  for (int i = 0; i < GameDataManager::kOrnamentItemCount; ++i) {
    engine::Node* item = bar->getItem(MainScene_OrnamentalBar::kItemPrefix + std::to_string(i));
    const OrnItemInfo* info = MainScene_OrnamentalBar::getItemInfo(item);
    // Items that are not owned, not in use or without a picture are passed over, as are those
    // outside the shared slots; both ends of the slot range are included.
    if (info == nullptr || !info->owned || !info->inUse || info->image.empty()) continue;
    if (info->tag < MainScene_OrnamentalBar::kFirstSharedSlotTag ||
        info->tag > MainScene_OrnamentalBar::kLastSharedSlotTag)
      continue;
    const auto stored = visible.find(info->tag);
    // The picture is changed when the slot is stored as visible; a hidden slot keeps what
    // initOrnaments gave it. If several items in use had the same tag, the last one in the loop
    // would win.
    if (stored != visible.end() && stored->second > 0)
      showOrnamentalByTag(info->image, true, info->tag);
  }
}

// ---------------------------------------------------------------- decorations

engine::Node* MainScene::getOrnamentNode(int tag) const {
  for (const auto& node : ornamentNodes_) {
    if (node->getTag() == tag) return node.get();
  }
  return nullptr;
}

// Sets visibility first, then plays the effects once the hub is built, then changes the picture if
// a file is given. The file is loaded even when show is false, so a hidden decoration can still
// get a new picture.
void MainScene::showOrnamentalByTag(const std::string& file, bool show, int tag) {
  engine::Node* node = getOrnamentNode(tag);
  if (node == nullptr) {
    engine::logWarning("%s: %s %d", "MainScene", "no decoration in the room for the slot", tag);
    return;
  }
  // Holds the decoration until the method returns, since the node is still used after the particle
  // and sound calls.
  engine::RefPtr<engine::Node> keep(node);
  // Lets the node's children follow the opacity set on the next line.
  node->setCascadeOpacityEnabled(true);
  node->setOpacity(show ? 255 : 0);
  node->setVisible(show);
  if (show && !building_) {
    playFinish01Particle(node);
    Common::sound.play(kDecorateSound);
  }
  if (file.empty()) return;
  const std::string path = kOrnamentFolder + file;
  // Other node types can be shown and hidden too, but a picture can be loaded into a ZRSprite
  // alone.
  if (auto* sprite = dynamic_cast<ZRSprite*>(node)) {
    sprite->loadSpriteTexture(path, false, true);
  } else {
    engine::logWarning("%s: %s %d", "MainScene", "the decoration is no picture, slot", tag);
  }
}

// ---------------------------------------------------------------- clouds

void MainScene::update(float dt) {
  // The elapsed time goes to the base; the clouds move by a fixed step per call.
  PBase::update(dt);
  for (const auto& cloud : cloudNodes_)
    playCloudAnimation(cloud.get());
}

// Moves a cloud left and wraps it round at the limit. For example, with firstCloudX_ at -100, a
// visible width of 800 and a step of 1, a cloud at -100 would reach -101, which is past the limit,
// so it goes to 800 + 100 = 900.
void MainScene::playCloudAnimation(engine::Node* cloud) {
  if (cloud == nullptr) return;
  float x = cloud->getPositionX() - kCloudStep;
  if (x < firstCloudX_) x = visibleSize_.width - firstCloudX_;
  cloud->setPositionX(x);
}

// ---------------------------------------------------------------- nurse voice

void MainScene::playNurseVoise(float) {
  Common::sound.play(kNurseVoiceSound);
}

// The interval is also passed as the delay, so the voice is first heard one full interval after
// the call. Each finished touch calls this again and so begins a new stretch of silence.
void MainScene::starPlayNurseVoise() {
  // Scheduling a running key only changes its interval: the count must start afresh.
  unschedule(kNurseVoiceKey);
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  schedule([this](float dt) { playNurseVoise(dt); }, kNurseVoiceInterval,
           engine::Scheduler::kRepeatForever, kNurseVoiceInterval, kNurseVoiceKey);
}

void MainScene::stopPlayNurseVoise() {
  unschedule(kNurseVoiceKey);
}

bool MainScene::isNurseVoiceScheduled() const {
  return isScheduled(kNurseVoiceKey);
}

// ---------------------------------------------------------------- special animations

void MainScene::starPlayDogAnimation() {
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  schedule([this](float dt) { playDogAnimation(dt); }, kDogAnimationInterval,
           engine::Scheduler::kRepeatForever, kDogAnimationInterval, kDogAnimationKey);
}

// Touches do not stop this timer, unlike the nurse's; it runs from the end of the entering
// transition until onExit.
void MainScene::stopPlayDogAnimation() {
  unschedule(kDogAnimationKey);
}

bool MainScene::isDogAnimationScheduled() const {
  return isScheduled(kDogAnimationKey);
}

void MainScene::playDogAnimation(float) {
  // With no skeletons there is nothing to choose from, and the random pick would be asked for an
  // index out of zero.
  if (allSkeletons_.empty()) return;
  playSpecialAnimation(ZRUtils::randomInt(static_cast<int>(allSkeletons_.size())));
}

// ---------------------------------------------------------------- lifecycle

void MainScene::onEnter() {
  PBase::onEnter();
  // Runs before the timer behind playDogAnimation is started, and so before its first random pick.
  ZRUtils::randomize();
}

// The timers start here and not in onEnter, so the voice and the dogs' animations do not begin
// counting during the transition.
void MainScene::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  if (GameDataManager::getInstance()->getIsShowMedalAni()) {
    showGetHeartAnimation();
  } else {
    updateMedalStarNum();
  }
  starPlayNurseVoise();
  starPlayDogAnimation();
}

// Undoes what would otherwise keep calling into a hub that has left the stage: the notification
// observers and both timers.
void MainScene::onExit() {
  PBase::onExit();
  engine::NotificationCenter::shared().removeAllObservers(this);
  stopPlayNurseVoise();
  stopPlayDogAnimation();
}

bool MainScene::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  if (!PBase::onTouchBegan(touch, event)) return false;
  // touchDog may lead to the hub being let go; this reference keeps it alive until the method
  // returns.
  engine::RefPtr<MainScene> keep(this);
  stopPlayNurseVoise();
  const int index = dogIndexAt(touch->getLocation());
  // A negative index means that no dog lies under the touch. The touch is still accepted, so that
  // its end or cancellation arrives and restarts the nurse's timer.
  if (index >= 0) touchDog(index);
  return true;
}

void MainScene::onTouchEnded(engine::Touch* touch, engine::Event* event) {
  PBase::onTouchEnded(touch, event);
  starPlayNurseVoise();
}

// A cancelled touch does not reach onTouchEnded, so the voice has to be restarted here as well or
// it would stay silent.
void MainScene::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  PBase::onTouchCancelled(touch, event);
  starPlayNurseVoise();
}

// A dialog that is still held but has been taken off its parent counts as closed, and null is
// returned for it.
MainScene_LevelChoose* MainScene::getLevelChoose() const {
  MainScene_LevelChoose* dialog = levelChoose_.get();
  return dialog != nullptr && dialog->getParent() != nullptr ? dialog : nullptr;
}

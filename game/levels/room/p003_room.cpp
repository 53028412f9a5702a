// The room level: building, the category bar and its swatch column, stars, the bed-first hint,
// the next button and the stored room.
#include "game/levels/room/p003_room.h"

#include <cstdio>

#include "app/common.h"
#include "components/gv_popup_menu.h"
#include "components/gv_toolbar.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move_by.h"
#include "engine/actions/move_to.h"
#include "engine/actions/repeat_forever.h"
#include "engine/actions/rotate_by.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_preload.h"
#include "framework/scroll/zr_scroll_layer.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"
#include "framework/zr_action_set_enabled.h"
#include "game/anchored_place.h"
#include "game/care_level_parts.h"

namespace {

// Runs the furnishing screen from the layout to the stored room. A press and release on a category
// button replaces currentItem_ and rebuilds the swatch column in updateItem. A tap on a swatch
// goes through doBarItemClick, which either changes the room in doChangeByItem or starts the
// bed-first hint. The first change of a piece adds a star, and the last star sets isAllFurnished_,
// which the next button's placing, pulse and click all wait for. The check mark belongs to the
// column, so it is dropped at each rebuild and made again when needed.
constexpr const char* kOwner = "P003_Room";
constexpr const char* kArrowTipKey = "P003_Room::updateTipTime";
/// The press look of a category button.
constexpr uint8_t kPressedOpacity = 180;
constexpr engine::Color3B kPressedTint{166, 166, 166};
/// The sky behind the window.
constexpr engine::Color4B kSkyColour{180, 216, 243, 255};
/// The next button's pulse: a rest, the click bounce, a longer rest.
constexpr float kNextPulseLead = 0.5f;
// With the lead this makes a cycle of 0.5 + 1.5 = 2 seconds from one bounce to the next.
constexpr float kNextPulseRest = 1.5f;
constexpr float kStarGrowSeconds = 0.2f;
/// The bed button's wiggle and the arrow's swing.
constexpr float kWiggleStepSeconds = 0.1f;
constexpr float kWiggleDegrees = 20.0f;
constexpr float kArrowSwingSeconds = 0.15f;
constexpr float kArrowSwing = 15.0f;

/// The bar's own width (not its children's), design points.
float barWidth(const engine::Node* bar) {
  return bar->getContentSize().width * bar->getScaleX();
}

}  // namespace

P003_Room::~P003_Room() = default;

engine::Scene* P003_Room::createScene(void* data) {
  return createSceneWithLayer<P003_Room>(data);
}

bool P003_Room::asyncLoadSceneResource() {
  // The preloader installs the cache's background loader and posts the notifications the
  // loading scene counts, one pair per request.
  ZRLayerJsonPreload* preload = ZRLayerJsonPreload::getInstance();
  preload->asyncPreload(kLayoutFile, nullptr, nullptr);
  for (const char* pendant : kPendantSkeletons) {
    const std::string base = pendant;
    preload->asyncPreloadOssa(base + ".json", base + ".atlas", nullptr, nullptr);
  }
  return true;
}

// ---------------------------------------------------------------- building

bool P003_Room::init() {
  if (!PBase::init()) return false;
  // A layout that cannot be built still returns true, so the layer exists but none of the parts
  // below are set up.
  if (!CareLevelParts::buildLayout(this, kLayoutFile, kOwner)) return true;
  initBarLayer();
  initLampLayer();
  initToyLayer();
  initCarpetLayer();
  initBedLayer();
  initNextButton();
  // currentItem_ is set in initBarLayer when its loop reaches the bed's bar layer. If it is still
  // null here, the bar or that layer is absent from the layout, and there is no starting category
  // to show.
  if (currentItem_ == nullptr) {
    engine::logError("%s: %s %s", kOwner, "cannot be played without its bar in", kLayoutFile);
    setUnplayable();
    return true;
  }

  arrowTip_ = ZRSprite::create(kArrowTipFile);
  if (arrowTip_ != nullptr) {
    arrowTip_->setName(kArrowTipName);
    arrowTip_->setRotation(90.0f);
    arrowTip_->setPosition({kArrowRestX, kArrowRestY});
    // Saved while the arrow is at its rest, since updateTipTime sends it back to this place when
    // the hint ends.
    arrowTip_->saveCurrentPosition();
    sceneJson_->addChild(arrowTip_.get(), kZOrderArrowTip);
  }

  if (engine::Node* sky = layoutNode(kSky)) {
    const engine::Size size = sky->getContentSize();
    if (engine::LayerColor* colour =
            engine::LayerColor::create(kSkyColour, size.width, size.height))
      sky->addChild(colour, -1);
  }
  // Only the clouds' own earlier run stops: the bar and the furniture keep their actions.
  sceneJson_->playAnimation(kCloudAnimation, false);
  return true;
}

void P003_Room::initBarLayer() {
  ZRLayer* bar = layoutLayer(kBarLayer);
  if (bar == nullptr) return;
  // The bar stands on its right edge: in, that edge is just inside the window.
  AnchoredPlace::keep(bar);
  // Has to come before the position is set, because barWidth reads the scale this may change. The
  // bar then starts one full width beyond the visible right edge: with that edge at 1000 and a
  // width of 120 it waits at 1120, and barIn later brings it to 990.
  fitBarToVisibleHeight(bar);
  bar->setPositionX(visibleOrigin_.x + visibleSize_.width + barWidth(bar));
  bar->saveCurrentPosition();
  for (int type = 1; type <= NurseryRoom::kKindCount; ++type) {
    const std::string key = P003Item::nameOf(type);
    ZRLayer* barLayer = layoutLayer(key);
    if (barLayer == nullptr) {
      engine::logError("%s: %s %s", kOwner, "no bar layer", key.c_str());
      continue;
    }
    barLayer->setClickAble(true);
    barLayer->noClickMoveEffect();
    barLayer->setOnTouchAble(engine::weakly(this, &P003_Room::doBarTouchBegin));
    barLayer->setOnTouchEnded(engine::weakly(this, &P003_Room::doBarTouchEnd));
    // From here on the loop body is for the bed alone, the category the level opens with. Its
    // picture's rotation and scale are saved because the hint wiggles that picture and
    // updateTipTime has to put it back.
    if (type != NurseryRoom::kBed) continue;
    if (ZRSprite* image = layoutSprite(key + kBarImageSuffix)) {
      image->saveCurrentRotation();
      image->saveCurrentScale();
    }
    currentButton_ = layoutSprite(key + kBarButtonSuffix);
    currentItem_ = P003Item::create(key);
    updateItem();
  }
}

void P003_Room::fitBarToVisibleHeight(engine::Node* bar) const {
  const float height = bar->getContentSize().height * bar->getScaleY();
  const float room = visibleSize_.height - 2.0f * kBarMargin;
  // A bar that fits keeps its layout place and size. The other two tests stop an empty bar, or a
  // window no taller than the two margins, from giving a useless scale.
  if (height <= room || height <= 0.0f || room <= 0.0f) return;
  // For example, a visible height of 480 leaves 480 - 2 * 8 = 464, and a bar 580 tall shrinks by
  // 0.8. Both axes take the same factor, so the bar keeps its proportions.
  const float shrink = room / height;
  bar->setScaleX(bar->getScaleX() * shrink);
  bar->setScaleY(bar->getScaleY() * shrink);
  // Its middle at the middle of what shows.
  const engine::Vec2 middle{0.0f, visibleOrigin_.y + visibleSize_.height / 2.0f};
  engine::Node* parent = bar->getParent();
  const float middleY = parent != nullptr ? parent->convertToNodeSpace(middle).y : middle.y;
  // The shrunk bar is exactly as tall as the room left for it, so its anchor decides the offset:
  // 0.5 puts the position on the middle, 0 puts it half that height below.
  bar->setPositionY(middleY + room * (bar->getAnchorPoint().y - 0.5f));
}

void P003_Room::barIn() {
  ZRLayer* bar = layoutLayer(kBarLayer);
  if (bar == nullptr) return;
  // Both gameStart and onSnapshotClosed come here, so an earlier slide is stopped before a new one
  // starts. The target is an absolute x, which makes the end place the same wherever the bar was.
  bar->stopAllActions();
  bar->runAction(engine::MoveTo::create(
      kBarInSeconds,
      {visibleOrigin_.x + visibleSize_.width - kBarInFromRight, bar->getPositionY()}));
}

void P003_Room::gameStart() {
  barIn();
}

void P003_Room::updateItem() {
  ZRLayer* column = layoutLayer(kItemLayer);
  if (column == nullptr || currentItem_ == nullptr) return;
  column->removeAllChildren();
  column->setContentSize({kItemColumnWidth, kItemColumnHeight});
  // The old mark was a child of the column and went out with the swatches. Clearing the pointer
  // makes checkMarkOn create a new one instead of returning a mark that is no longer in the
  // column.
  checkMark_ = nullptr;

  const std::string key = currentItem_->getName();
  // Drops the three letters of "bar" and keeps the rest: "bar_03" becomes "_03" and then
  // "item_03".
  const std::string templateName = kItemTemplatePrefix + key.substr(3);
  ZRLayer* swatchTemplate = layoutLayer(templateName);
  if (swatchTemplate == nullptr) {
    engine::logError("%s: %s %s", kOwner, "no swatch template", templateName.c_str());
    return;
  }
  const int type = currentItem_->getType();
  const int count = currentItem_->getItemCount();
  const float h = swatchTemplate->getContentSize().height;
  // The height the swatches leave free is shared out above, between and below them, hence count +
  // 1 gaps. Three swatches 120 high leave 500 - 360 = 140, so each gap is 35. The + 1 also keeps
  // the divisor above zero for a category without swatches.
  const float gap =
      (kItemColumnHeight - static_cast<float>(count) * h) / static_cast<float>(count + 1);
  const int bedPart = type == NurseryRoom::kBed ? 1 : 0;
  engine::Node* selected = nullptr;
  for (int i = 1; i <= count; ++i) {
    ZRBase* cloned = swatchTemplate->clone(true, true);
    engine::Node* swatch = cloned != nullptr ? cloned->nodeInstance() : nullptr;
    // A failed clone leaves its place empty. The places are worked out from i, so the other
    // swatches do not move up.
    if (swatch == nullptr) continue;
    char name[64];
    std::snprintf(name, sizeof name, kSwatchNameFormat, currentItem_->getKey(), i);
    swatch->setName(name);
    swatch->setVisible(true);
    // The position below is meant as the swatch's centre, which needs the middle anchor to be in
    // force.
    swatch->setIgnoreAnchorPointForPosition(false);
    swatch->setAnchorPoint({0.5f, 0.5f});
    const float fi = static_cast<float>(i);
    // Counts down from the top of the column, i gaps and i - 0.5 swatch heights. With a gap of 35
    // and a height of 120 the centres are at 405, 250 and 95, and the last swatch ends 35 above
    // the bottom.
    swatch->setPosition({kItemColumnWidth / 2.0f, kItemColumnHeight - fi * gap - h * (fi - 0.5f)});
    column->addChild(swatch, kZOrderSwatch);
    if (auto* picture = dynamic_cast<ZRSprite*>(swatch->getChildByTag(kTagSwatchPicture)))
      showStyle(picture, i, bedPart);
    if (auto* front = dynamic_cast<ZRSprite*>(swatch->getChildByTag(kTagSwatchFront)))
      showStyle(front, i, 2);
    engine::Node* areaNode = swatch->getChildByTag(kTagSwatchArea);
    if (ZRBase* area = ZRBase::convertToZRBase(areaNode)) {
      areaNode->setName(std::string(name) + "_tap");
      // The tap area carries its category key and style number itself, so doBarItemClick reads
      // both from the tapped node and does not depend on currentItem_.
      area->setUserString(key);
      area->setUserTag(static_cast<float>(i));
      area->setClickAble(true);
      area->setOnClick(engine::weakly(this, &P003_Room::doBarItemClick));
    } else {
      engine::logError("%s: %s %s", kOwner, "no tap area in the swatch template",
                       templateName.c_str());
    }
    // Styles start at 1 and a category without a piece has 0 here, so in that case nothing matches
    // and no mark is placed.
    if (i == selectedStyles_[static_cast<size_t>(type)]) selected = swatch;
  }
  // The swatches are the column's items; it lays them out as they stand.
  if (auto* scroll = dynamic_cast<ZRScrollLayer*>(column)) {
    scroll->initWithSubNodes(false);
    scroll->setFirstPageLoaded(true);
  }
  // Left until the scroll layer is set up, because placing the mark adds another child beside the
  // swatches, and it is not a swatch to lay out.
  if (selected != nullptr) placeCheckMark(selected, true);
}

ZRSprite* P003_Room::checkMarkOn(engine::Node* column) {
  // The column matters only while there is no mark. An existing one is returned with the parent it
  // already has, which works because updateItem clears the pointer whenever it empties the column.
  if (checkMark_ == nullptr && column != nullptr) {
    checkMark_ = ZRSprite::create(kCheckMarkFile);
    if (checkMark_ == nullptr) return nullptr;
    checkMark_->setName(kCheckMarkName);
    checkMark_->setVisible(false);
    column->addChild(checkMark_.get(), kZOrderCheckMark);
  }
  return checkMark_.get();
}

void P003_Room::placeCheckMark(engine::Node* swatch, bool show) {
  if (swatch == nullptr) return;
  // The mark lives with the swatches, so it sits beside the swatch whatever the column's place.
  ZRSprite* mark = checkMarkOn(swatch->getParent());
  if (mark == nullptr) return;
  // Swatch and mark share a parent, so the offset can be added directly: a swatch at (50, 405)
  // gets its mark at (80, 365).
  mark->setPosition(swatch->getPosition() + engine::Vec2{kCheckMarkOffsetX, kCheckMarkOffsetY});
  mark->setVisible(show);
}

// ---------------------------------------------------------------- the category buttons

bool P003_Room::doBarTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  const char* key = sceneJson_ != nullptr ? sceneJson_->getSubKeyByNode(node) : nullptr;
  if (key == nullptr) return false;
  ZRSprite* button = layoutSprite(std::string(key) + kBarButtonSuffix);
  // The current category is refused before anything is tinted or remembered, so pressing it again
  // does not rebuild the column.
  if (button == nullptr || button == currentButton_.get()) return false;
  if (currentButton_ != nullptr) currentButton_->setLocalZOrder(0);
  button->setOpacity(kPressedOpacity);
  button->setColor(kPressedTint);
  // Remembered for doBarTouchEnd, which takes the tint off again and decides whether the category
  // changes.
  pressedButton_ = button;
  return true;
}

void P003_Room::doBarTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  // Taken over and cleared before any test, so no early return below leaves an old press behind
  // for the next release.
  engine::RefPtr<ZRSprite> button = pressedButton_;
  pressedButton_ = nullptr;
  if (button == nullptr) return;
  // The normal look comes back before the release is judged, so a finger lifted elsewhere does not
  // leave the button tinted.
  button->setOpacity(255);
  button->setColor({255, 255, 255});
  ZRBase* bar = ZRBase::convertToZRBase(node);
  if (bar == nullptr || event == nullptr || event->touch == nullptr) return;
  // A release outside the button drops the choice: the category and its swatches stay as they
  // were.
  if (!bar->getContentRectInWorld().containsPoint(event->touch->getLocation())) return;
  const char* key = sceneJson_ != nullptr ? sceneJson_->getSubKeyByNode(node) : nullptr;
  engine::RefPtr<P003Item> item = key != nullptr ? P003Item::create(key) : nullptr;
  if (item == nullptr) return;
  button->setLocalZOrder(1);
  currentButton_ = button;
  // Must be set before updateItem, which takes the key, the swatch count and the picture names
  // from it.
  currentItem_ = item;
  updateItem();
  // Choosing a category ends the bed-first hint on the next frame.
  arrowTipElapsed_ = kArrowTipSeconds;
  Common::sound.play("P008:button1");
}

// ---------------------------------------------------------------- the swatches

void P003_Room::doBarItemClick(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* area = ZRBase::convertToZRBase(node);
  // The sequence at the end of this method disables the tapped area for a moment, and this test is
  // what turns away a second tap in that time.
  if (area == nullptr || !area->isEnabled()) return;
  engine::RefPtr<P003Item> item = P003Item::create(area->getUserString());
  if (item == nullptr) return;
  const int style = static_cast<int>(area->getUserTag());
  // Checked before the style reaches doChangeByItem, so the change methods receive only numbers
  // from 1 to the category's swatch count.
  if (style < 1 || style > item->getItemCount()) {
    engine::logError("%s: %s %d %s %s", kOwner, "swatch", style, "is not a style of",
                     item->getName().c_str());
    return;
  }
  // Moves the mark to the tapped swatch but hides it. playPutOnEffect shows it again and
  // playPutOffEffect keeps it hidden, and a tap that only starts the hint leaves it hidden too.
  placeCheckMark(node->getParent(), false);
  if (isItemCanClick(item.get())) {
    doChangeByItem(item.get(), style);
  } else {
    startArrowTip();
  }
  // Off, a wait of 0.3 seconds, then on again. This also runs after a tap that only started the
  // hint.
  node->runAction(engine::Sequence::create(ZRActionSetEnabled::create(false, false),
                                           engine::DelayTime::create(kTapPause),
                                           ZRActionSetEnabled::create(true, false)));
}

bool P003_Room::isItemCanClick(const P003Item* item) const {
  return item != nullptr && (isBedPlaced_ || !item->needsBed());
}

void P003_Room::doChangeByItem(const P003Item* item, int style) {
  if (item == nullptr) return;
  const int type = item->getType();
  lastChangedType_ = type;
  ZRSprite* piece = getFurniture(type);
  switch (type) {
    case NurseryRoom::kBed:
      doInfanetteChange(style);
      break;
    case NurseryRoom::kLamp:
      doLampChange(style);
      break;
    case NurseryRoom::kPendant:
      doPendantChange(style);
      break;
    default:
      // Done ahead of the change, so the quilt is already folded when doOthersChange handles it.
      // It happens on each quilt swatch tap, which means that restyling an opened quilt folds it
      // again.
      if (type == NurseryRoom::kQuilt && piece != nullptr) piece->setScaleY(kQuiltFoldedScale);
      doOthersChange(piece, type, style);
      break;
  }
  // The string is switched together with the star, so a later change of the same piece finds
  // kDecorated and adds none. For the pendant it is the static picture that carries this string,
  // even though the skeleton is what shows.
  if (piece != nullptr && piece->getUserString() == kNotDecorated) {
    piece->setUserString(kDecorated);
    addStarToBar(item->getName());
  }
}

// ---------------------------------------------------------------- stars and hints

void P003_Room::addStarToBar(const std::string& key) {
  // Counted before the picture is looked up, so a category whose bar picture is missing still
  // counts towards the next button.
  ++starCount_;
  if (ZRSprite* image = layoutSprite(key + kBarImageSuffix)) {
    if (ZRSprite* star = ZRSprite::create(kStarFile)) {
      star->setName(key + kStarSuffix);
      star->setPosition(image->getPosition() + engine::Vec2{kStarOffsetX, kStarOffsetY});
      star->setScale(0.0f);
      // The star's place was worked out from the picture's position, so it has to join the same
      // parent. One z-order higher keeps it in front of the picture.
      image->getParent()->addChild(star, image->getLocalZOrder() + 1);
      star->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kStarGrowSeconds, 1.0f)));
    }
  }
  // With seven kinds, the sixth star gives 6 > 6 and nothing happens, while the seventh gives 7 >
  // 6. The flag is set before showNextButton because that method places and pulses the button only
  // once it is true.
  if (starCount_ > NurseryRoom::kKindCount - 1 && !isAllFurnished_) {
    isAllFurnished_ = true;
    showNextButton();
  }
}

bool P003_Room::isArrowTipRunning() const {
  return arrowTip_ != nullptr && arrowTip_->getActionByTag(kTagArrowTipAction) != nullptr;
}

void P003_Room::startArrowTip() {
  if (arrowTip_ == nullptr) return;
  // A further tap while the hint runs only restarts its two seconds. Going on past the next test
  // would add a second wiggle and a second swing on top of the first.
  arrowTipElapsed_ = 0.0f;
  if (isArrowTipRunning()) return;
  const std::string bedKey = P003Item::nameOf(NurseryRoom::kBed);
  if (ZRSprite* image = layoutSprite(bedKey + kBarImageSuffix)) {
    // The turns are +20, -20, -20 and +20 degrees, which add up to 0, so the picture leans to both
    // sides and each 0.4 second round ends where it began.
    engine::Action* wiggle = engine::RepeatForever::create(
        engine::Sequence::create(engine::RotateBy::create(kWiggleStepSeconds, kWiggleDegrees),
                                 engine::RotateBy::create(kWiggleStepSeconds, -kWiggleDegrees),
                                 engine::RotateBy::create(kWiggleStepSeconds, -kWiggleDegrees),
                                 engine::RotateBy::create(kWiggleStepSeconds, kWiggleDegrees)));
    wiggle->setTag(kTagArrowTipAction);
    image->runAction(wiggle);
  }
  engine::Node* bedButton = layoutNode(bedKey);
  arrowTip_->setPosition(getNodePosition(bedButton, arrowTip_->getParent()) +
                         engine::Vec2{kArrowFromBedX, kArrowFromBedY});
  engine::Action* swing = engine::RepeatForever::create(
      engine::Sequence::create(engine::MoveBy::create(kArrowSwingSeconds, {kArrowSwing, 0.0f}),
                               engine::MoveBy::create(kArrowSwingSeconds, {-kArrowSwing, 0.0f})));
  // The same tag as the wiggle, but on another node. isArrowTipRunning asks the arrow alone, so
  // this action is the one that tells whether the hint is on.
  swing->setTag(kTagArrowTipAction);
  arrowTip_->runAction(swing);
  // The schedule lives on this layer, so the layer outlives it.
  schedule([this](float dt) { updateTipTime(dt); }, 0.0f, kArrowTipKey);
}

void P003_Room::updateTipTime(float dt) {
  arrowTipElapsed_ += dt;
  // Passed after two seconds of added frame times, or on the next call after doBarTouchEnd has set
  // the elapsed time to the limit.
  if (arrowTipElapsed_ < kArrowTipSeconds) return;
  unschedule(kArrowTipKey);
  if (arrowTip_ != nullptr) {
    arrowTip_->stopActionByTag(kTagArrowTipAction);
    arrowTip_->restoreSavedPosition(0.0f);
  }
  if (ZRSprite* image = layoutSprite(P003Item::nameOf(NurseryRoom::kBed) + kBarImageSuffix)) {
    // The wiggle can stop in mid-turn with the picture tilted, so it is stopped first and the
    // rotation and scale saved in initBarLayer are then put back.
    image->stopActionByTag(kTagArrowTipAction);
    image->restoreSavedRotation(0.0f);
    image->restoreSavedScale(0.0f);
  }
}

void P003_Room::playPutOnEffect(engine::Node* piece) {
  // Only the visibility changes here; doBarItemClick has already moved the mark to the tapped
  // swatch.
  if (checkMark_ != nullptr) checkMark_->setVisible(true);
  if (piece != nullptr) playFinish01Particle(piece);
  Common::sound.play("General:correct01");
}

void P003_Room::playPutOffEffect() {
  if (checkMark_ != nullptr) checkMark_->setVisible(false);
  Common::sound.play("General:correct02");
}

// ---------------------------------------------------------------- the next button

void P003_Room::initNextButton() {
  isAllFurnished_ = false;
  if (engine::Node* next = layoutNode(kNextButton)) next->setVisible(false);
  ZRLayer* layer = layoutLayer(kButtonLayer);
  if (layer == nullptr) {
    engine::logError("%s: %s %s", kOwner, "no next button layer", kButtonLayer);
    return;
  }
  layer->setPosition({visibleOrigin_.x + visibleSize_.width - kNextFromRight,
                      visibleOrigin_.y + visibleSize_.height - kNextFromTop});
  layer->saveCurrentPosition();
  layer->setUserString(ZRBase::kTypeKeyZRLayer);
  addBannerShiftNode(layer);
  if (ZRButton* next = dynamic_cast<ZRButton*>(layoutNode(kNextButton))) {
    next->setOnClick(engine::weakly(this, &P003_Room::onNextClick));
  }
}

void P003_Room::onNextClick() {
  // showNextButton can make the button visible before the room is furnished, so a click has to be
  // checked here as well.
  if (!isAllFurnished_) return;
  if (engine::Node* next = layoutNode(kNextButton)) next->stopActionByTag(kTagNextPulse);
  // Stored before the level finishes, because saveItem reads the styles from the pieces on the
  // stage.
  saveCurrentRoom();
  gameFinish(0.0f);
}

void P003_Room::showNextButton() {
  engine::Node* next = layoutNode(kNextButton);
  if (next == nullptr) return;
  next->setVisible(true);
  // Before the room is furnished the button only becomes visible, at the place initNextButton gave
  // it, with no pulse.
  if (!isAllFurnished_) return;
  updateNextBtnPos();
  startNextPulse();
}

void P003_Room::startNextPulse() {
  auto* next = dynamic_cast<ZRButton*>(layoutNode(kNextButton));
  if (next == nullptr) return;
  // showNextButton also comes here after a photo, when the earlier pulse may still be running.
  // Without this stop the two would bounce the button together.
  next->stopActionByTag(kTagNextPulse);
  // The pulse runs on the button itself, so the button outlives it.
  engine::Action* pulse = engine::RepeatForever::create(
      engine::Sequence::create(engine::DelayTime::create(kNextPulseLead),
                               engine::CallFunc::create([next] { next->playClickAniScale(); }),
                               engine::DelayTime::create(kNextPulseRest)));
  pulse->setTag(kTagNextPulse);
  next->runAction(pulse);
}

void P003_Room::hideNextButton() {
  engine::Node* next = layoutNode(kNextButton);
  if (next == nullptr) return;
  next->setVisible(false);
  next->stopActionByTag(kTagNextPulse);
}

void P003_Room::updateNextBtnPos() {
  ZRLayer* layer = layoutLayer(kButtonLayer);
  GVPopupMenu* menu = getPopupMenu();
  if (!isAllFurnished_ || layer == nullptr || menu == nullptr || layer->getParent() == nullptr)
    return;
  // The lowest of the menu button and the more-games button that stays under it.
  ZRButton* above = menu->getButtonByTag(kGVTagMenu);
  if (ZRButton* moreGames = menu->getButtonByTag(kTagMoreGames)) {
    // The smaller world y is the lower button. Comparing in world space keeps the result
    // independent of the buttons' parents.
    if (above == nullptr || getWorldPosition(moreGames).y < getWorldPosition(above).y)
      above = moreGames;
  }
  if (above == nullptr) return;
  // One row of the menu, spacing plus button height: with 10 and 60 the new row lies 70 below the
  // button found above.
  const float step = static_cast<float>(menu->getButtonSpace()) + menu->getMainSize().height;
  // The world place of the row below, in the layer's parent space (banner shift undone, so that
  // the place saved is the one without the banner).
  engine::Vec2 world = getWorldPosition(above) - engine::Vec2{0.0f, step};
  // Takes out the shift the overlay has at the moment. If its saved y is 0 and it now stands at
  // -50, 50 is added.
  if (isBannerShown())
    world.y += overlayLayer_->getSavedPosition().y - overlayLayer_->getPositionY();
  const engine::Vec2 centre = layer->getParent()->convertToNodeSpace(world);
  const engine::Size size{layer->getContentSize().width * layer->getScaleX(),
                          layer->getContentSize().height * layer->getScaleY()};
  layer->stopAllActions();
  // The layer is placed by its lower left corner, so half its scaled size comes off the centre: a
  // layer of 80 by 60 centred on (900, 430) goes to (860, 400).
  layer->setPosition(centre - engine::Vec2{size.width / 2.0f, size.height / 2.0f});
  layer->saveCurrentPosition();
  // The layer now stands at its place without the banner, so the banner has to be applied again
  // after the save.
  if (isBannerShown()) refreshAdBanner(0.0f);
}

// ---------------------------------------------------------------- the photo

void P003_Room::onSnapshotBefore() {
  PBase::onSnapshotBefore();
  if (ZRLayer* bar = layoutLayer(kBarLayer)) {
    // A slide still under way would carry the bar back in after it has been moved out.
    bar->stopAllActions();
    bar->setVisible(false);
    // Starts the bar one width further right, so that it slides in again when barIn runs after the
    // photo.
    bar->setPositionX(bar->getPositionX() + barWidth(bar));
  }
  if (engine::Node* next = layoutNode(kNextButton)) next->setVisible(false);
}

void P003_Room::onSnapshotClosed() {
  PBase::onSnapshotClosed();
  if (ZRLayer* bar = layoutLayer(kBarLayer)) bar->setVisible(true);
  barIn();
  // Without the button again the level could not be finished after a photo.
  if (isAllFurnished_) showNextButton();
}

// ---------------------------------------------------------------- the store

int P003_Room::saveItem(int type) const {
  // The pendant shows as its skeleton (its picture stands in only when the skeleton is missing).
  if (type == NurseryRoom::kPendant && pendantSkeleton_ != nullptr)
    return static_cast<int>(pendantSkeleton_->getUserTag());
  ZRSprite* piece = getFurniture(type);
  // A hidden piece is stored as no piece, whatever style it last showed. The style comes from the
  // piece's own tag, not from selectedStyles_.
  if (piece == nullptr || !piece->isVisible()) return NurseryRoom::kNoPiece;
  return static_cast<int>(piece->getUserTag());
}

void P003_Room::saveCurrentRoom() {
  NurseryRoom::Styles styles{};
  for (const NurseryRoom::KindInfo& kind : NurseryRoom::kinds())
    styles[static_cast<size_t>(kind.kind)] = saveItem(kind.kind);
  NurseryRoom::write(styles);
}

// ---------------------------------------------------------------- look-ups and stage

ZRScrollLayer* P003_Room::getItemColumn() const {
  return sceneJson_ != nullptr ? sceneJson_->getSubScrollLayer(kItemLayer) : nullptr;
}

ZRSprite* P003_Room::getFurniture(int type) const {
  const NurseryRoom::KindInfo* kind = NurseryRoom::kindInfo(type);
  return kind != nullptr ? layoutSprite(kind->name) : nullptr;
}

int P003_Room::getSelectedStyle(int type) const {
  // The kind test also guards the index: a number outside the known kinds gives 0 and never
  // reaches the array.
  return NurseryRoom::kindInfo(type) != nullptr ? selectedStyles_[static_cast<size_t>(type)] : 0;
}

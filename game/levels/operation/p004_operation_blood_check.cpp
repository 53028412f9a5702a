// The microscope: building the view over the cell field, the three hidden white cells, the
// joystick, the view's move inside the field, the finds, and the dialog's one close.
#include "game/levels/operation/p004_operation_blood_check.h"

#include <algorithm>
#include <string>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "components/gv_toolbar.h"
#include "engine/actions/actions.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/events/notification_center.h"
#include "engine/platform/director.h"
#include "engine/render/clipping_node.h"
#include "engine/render/draw_node.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/utils/zr_utils.h"
#include "game/game_ads.h"
#include "game/levels/operation/p004_operation_dialog_opening.h"
#include "game/p_base.h"

namespace {

bool contains(const char* key, const char* part) {
  // The null test has to come first, because building a std::string from a null pointer is
  // undefined. The match is by substring, so numbered names such as "redcell_7" fit the key
  // "redcell".
  return key != nullptr && std::string(key).find(part) != std::string::npos;
}

/// How a group of cells bobs: tags first ... last (the targets: none), offset, seconds a step.
struct Bob {
  // Both ends of the range are inclusive, and shakeCell() takes the first row that holds a cell's
  // tag. Rows should therefore not overlap.
  int first;
  int last;
  engine::Vec2 offset;
  float seconds;
};
constexpr Bob kRedCellBobs[] = {
    {201, 205, {0.0f, 9.0f}, 0.85f},
    {206, 210, {0.0f, 7.0f}, 0.8f},
    {211, 215, {0.0f, 10.0f}, 0.8f},
    {216, 219, {0.0f, 8.0f}, 0.7f},
};
constexpr engine::Vec2 kTargetBobOffset{0.0f, 10.0f};
constexpr float kTargetBobSeconds = 0.8f;

/// The targets: one of the first three white cells, one of the next three, one of the four
/// after them.
struct TargetGroup {
  // An index into whiteCells_, which follows layout order. The three groups cover 0 to 2, 3 to 5
  // and 6 to 9, so a full choice draws on ten white cells, and reordering them in the layout
  // changes which ones compete with each other.
  int first;
  int count;
};
constexpr TargetGroup kTargetGroups[] = {{0, 3}, {3, 3}, {6, 4}};

// Times (seconds), sizes and places (design points) of the finds and of the close button.
constexpr float kRingFadeInSeconds = 0.2f;
constexpr float kRingTurnSeconds = 0.5f;
constexpr float kRingTurnDegrees = 45.0f;
constexpr float kRingBlinkSeconds = 0.3f;
constexpr float kMarkFadeInSeconds = 0.2f;
constexpr float kEmptyMarkFadeOutSeconds = 0.3f;
constexpr float kClosePulseScale = 1.2f;
constexpr float kClosePulseSeconds = 0.3f;
constexpr int kClosePulses = 4;
constexpr float kCloseFromRight = 100.0f;
constexpr float kCloseFromTop = 50.0f;
constexpr float kJoystickFromRight = 100.0f;
constexpr float kJoystickY = 100.0f;

}  // namespace

P004_Operation_bloodCheck::P004_Operation_bloodCheck() = default;
// Defined here and not in the header, which only forward-declares ClippingNode and DrawNode; the
// RefPtr members are released where those types are complete.
P004_Operation_bloodCheck::~P004_Operation_bloodCheck() = default;

P004_Operation_bloodCheck* P004_Operation_bloodCheck::create() {
  auto* dialog = new P004_Operation_bloodCheck();
  // init() runs while the arguments are evaluated, so its result decides whether the caller gets
  // the dialog or null.
  return engine::autoreleaseIfInitialised(dialog, dialog->init());
}

P004_Operation_bloodCheck* P004_Operation_bloodCheck::showBloodCheck() {
  return p004_operation::showOverRunningScene<P004_Operation_bloodCheck>(
      "P004_Operation_bloodCheck");
}

bool P004_Operation_bloodCheck::init() {
  // 1. The layout, centred in the visible area.
  engine::Director* director = engine::Director::getInstance();
  visibleSize_ = director->getVisibleSize();
  visibleOrigin_ = director->getVisibleOrigin();
  layout_ = ZRLayerJson::create(kLayoutFile);
  if (layout_ == nullptr) {
    engine::logError("%s: %s %s", "P004_Operation_bloodCheck", "cannot open without its layout",
                     kLayoutFile);
    return false;
  }
  // The anchor has to count for positioning, otherwise the layout's corner and not its middle
  // would land on the centre of the visible area.
  layout_->setIgnoreAnchorPointForPosition(false);
  layout_->setAnchorPoint({0.5f, 0.5f});
  layout_->setPosition(visibleOrigin_ +
                       engine::Vec2(visibleSize_.width, visibleSize_.height) * 0.5f);

  // 2. The field and the view; the check cannot run without the view, the joystick or the cells.
  field_ = layout_->getSubSprite(kNodeField);
  view_ = layout_->getSubSprite(kNodeView);
  cellLayer_ = layout_->getSubLayer(kNodeCells);
  // Tested this early because initJoyStick() uses both sprites without checking them again.
  const bool hasJoystick = layout_->getSubSprite(kNodeJoystickBase) != nullptr &&
                           layout_->getSubSprite(kNodeJoystickKnob) != nullptr;
  if (view_ == nullptr || cellLayer_ == nullptr || !hasJoystick) {
    engine::logError("%s: %s %s", "P004_Operation_bloodCheck", "no view, cell layer or joystick in",
                     kLayoutFile);
    return false;
  }
  if (field_ != nullptr) {
    fieldSize_ = field_->getBoundingBox().size;
  } else {
    engine::logWarning("%s: %s \"%s\" %s %s", "P004_Operation_bloodCheck", "no field", kNodeField,
                       "in", kLayoutFile);
    // With no field picture the whole visible area serves as the field, so getViewLimits() still
    // has a size to work with.
    fieldSize_ = visibleSize_;
  }

  // 3. The close button waits hidden at the top right.
  closeButton_ = layout_->getSubButton(kNodeClose);
  if (closeButton_ != nullptr) {
    closeButton_->setOnClick(
        engine::weakly(this, [](P004_Operation_bloodCheck* check) { check->close(); }));
    closeButton_->setClickAniType(kClickAnimationType);
    closeButton_->noClickMoveEffect();
    closeButton_->setTag(kGVTagBack);
    const engine::Vec2 corner(visibleOrigin_.x + visibleSize_.width - kCloseFromRight,
                              visibleSize_.height - kCloseFromTop);
    // The corner is a screen position, while a node's position is relative to its parent, hence
    // the conversion.
    if (engine::Node* parent = closeButton_->getParent())
      closeButton_->setPosition(parent->convertToNodeSpace(corner));
    closeButton_->setVisible(false);
    // Must come after the placing above: onCellFound() measures the banner shift from this saved
    // position.
    closeButton_->saveCurrentPosition();
  } else {
    engine::logWarning("%s: %s \"%s\" %s %s", "P004_Operation_bloodCheck", "no button", kNodeClose,
                       "in", kLayoutFile);
  }

  // 4. The check-off marks and the cells, in layout order.
  ZRLayer* markLayer = layout_->getSubLayer(kNodeMarks);
  for (int i = 0; i < layout_->getSubNodeCount(); ++i) {
    auto* sprite = dynamic_cast<ZRSprite*>(layout_->getSubNodeByIndex(i));
    const char* key = layout_->getSubKeyByIndex(i);
    if (sprite == nullptr) continue;
    // Both the parent and the name must fit, so a sprite elsewhere in the layout with a similar
    // name is not collected. Marks are stored in layout order, and that is the order in which
    // onCellFound() reveals them.
    if (markLayer != nullptr && sprite->getParent() == markLayer && contains(key, kMarkKey)) {
      sprite->setVisible(false);
      marks_.emplace_back(sprite);
    } else if (sprite->getParent() == cellLayer_.get() && contains(key, kWhiteCellKey)) {
      // This tag is the cell's search state: 1 while waiting, 0 once found. Red cells keep the
      // tags from the layout, because shakeCell() picks their motion by them.
      sprite->setTag(kCellNotFound);
      whiteCells_.emplace_back(sprite);
    } else if (sprite->getParent() == cellLayer_.get() && contains(key, kRedCellKey)) {
      redCells_.emplace_back(sprite);
    }
  }
  // Without white cells there would be no targets, and since the end of the check is only tested
  // after a find, it could never be reached.
  if (whiteCells_.empty()) {
    engine::logError("%s: %s %s", "P004_Operation_bloodCheck", "no white cells in", kLayoutFile);
    return false;
  }

  // 5. - 7. The round view over the cells, the targets, the bobbing.
  initClippingNode();
  chooseTargets();
  shakeCell();

  // 8. The dialog; its back key closes the check as its close button does, shown or not.
  if (!GVModalDialog::init(layout_.get(), true)) return false;
  // The dialog's built-in escape handling is switched off so that the back key node below is what
  // answers the key, through close().
  setKeyEscapeClose(false);
  backKeyNode_ = GVToolbar::createBackKey(
      engine::weakly(this, [](P004_Operation_bloodCheck* check) { check->close(); }));
  if (backKeyNode_ != nullptr) addChild(backKeyNode_.get(), kZOrderBackKey);
  initJoyStick();
  scheduleUpdate();
  setMaskOpacity(kMaskOpacity);
  return true;
}

void P004_Operation_bloodCheck::initClippingNode() {
  stencil_ = engine::DrawNode::create();
  clipper_ = engine::ClippingNode::create(stencil_.get());
  engine::Node* parent = cellLayer_->getParent();
  if (clipper_ == nullptr || parent == nullptr) return;
  // The clipping node takes over the cell layer's z-order, so the cells stay at the same depth
  // among their siblings.
  parent->addChild(clipper_.get(), cellLayer_->getLocalZOrder());
  // The cells keep their place on screen inside the clipping node.
  const engine::Vec2 world = PBase::getWorldPosition(cellLayer_.get());
  // Passing false detaches the layer without cleaning it up, and cellLayer_ holds a reference that
  // keeps it alive until it is added again.
  cellLayer_->removeFromParentAndCleanup(false);
  clipper_->addChild(cellLayer_.get(), kZOrderCells);
  cellLayer_->setPosition(clipper_->convertToNodeSpace(world));
  const engine::Vec2 centre = clipper_->convertToNodeSpace(PBase::getWorldPosition(view_.get()));
  // The view is treated as a circle as wide as its bounding box. The circle is drawn once, around
  // the view's starting place; afterwards moveView() shifts the whole stencil node instead of
  // redrawing it.
  const float radius = view_->getBoundingBox().size.width * 0.5f;
  stencil_->drawSolidCircle(centre, radius, 0.0f, kStencilSegments,
                            engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
}

void P004_Operation_bloodCheck::chooseTargets() {
  ZRUtils::randomize();
  const int count = static_cast<int>(whiteCells_.size());
  for (const TargetGroup& group : kTargetGroups) {
    // Too few cells end the choice early, leaving fewer targets. With five white cells the first
    // two groups each give one and the third, starting at 6, is skipped.
    if (group.first >= count) {
      engine::logWarning("%s: %s %s", "P004_Operation_bloodCheck", "too few white cells in",
                         kLayoutFile);
      break;
    }
    // The cap at count - 1 matters for a group that is only partly filled: with five cells, the
    // second group's offset 2 would give index 5 and is brought back to 4. As group.first is below
    // count here, the index never falls back into an earlier group, so no cell is chosen twice.
    const int index = std::min(group.first + ZRUtils::randomInt(group.count), count - 1);
    ZRSprite* cell = whiteCells_[static_cast<size_t>(index)].get();
    // Visibility is what makes a cell findable, as findWhiteCell() skips hidden ones.
    cell->setVisible(true);
    targets_.emplace_back(cell);
  }
}

void P004_Operation_bloodCheck::shakeCell() {
  for (const engine::RefPtr<ZRSprite>& cell : redCells_) {
    const int tag = cell->getTag();
    for (const Bob& bob : kRedCellBobs) {
      // A red cell with tag 207 passes over the first row and takes the second, moving by 7 points
      // at 0.8 seconds a step. A tag outside 201 to 219 matches no row and the cell gets no motion
      // here.
      if (tag < bob.first || tag > bob.last) continue;
      PBase::shakeNodeWithOutDelay(cell.get(), bob.seconds, bob.offset);
      break;
    }
  }
  for (const engine::RefPtr<ZRSprite>& cell : targets_)
    PBase::shakeNodeWithOutDelay(cell.get(), kTargetBobSeconds, kTargetBobOffset);
}

void P004_Operation_bloodCheck::initJoyStick() {
  ZRSprite* base = layout_->getSubSprite(kNodeJoystickBase);
  ZRSprite* knob = layout_->getSubSprite(kNodeJoystickKnob);
  base->setVisible(false);
  knob->setVisible(false);
  joyStick_ = DZJoyStick::createWithSprite(base, knob);
  if (joyStick_ == nullptr) {
    engine::logError("%s: %s %s", "P004_Operation_bloodCheck", "no joystick pictures in",
                     kLayoutFile);
    return;
  }
  // Named so that scripts find the stick the player steers.
  joyStick_->setName("joyStick");
  joyStick_->bindingControl(this, engine::weakly(this, &P004_Operation_bloodCheck::joyStickControl),
                            engine::weakly(this, &P004_Operation_bloodCheck::joyStickControlEnd));
  // The stick becomes a child of the layout, so its place near the right edge is converted into
  // layout space.
  joyStick_->setPosition(layout_->convertToNodeSpace(
      {visibleOrigin_.x + visibleSize_.width - kJoystickFromRight, kJoystickY}));
  // The base sprite's opacity from the layout is the level the stick fades up to, so it is read
  // before the fade starts.
  const uint8_t opacity = base->getOpacity();
  joyStick_->setOpacity(0);
  layout_->addChild(joyStick_.get(), kZOrderJoystick);
  joyStick_->runAction(engine::FadeTo::create(kJoystickFadeSeconds, opacity));
}

// ---------------------------------------------------------------- the joystick and the view

void P004_Operation_bloodCheck::joyStickControl(engine::Vec2 input) {
  if (isClosed_) return;
  input_ = input;
  isMoving_ = true;
  // Rewritten in full by each callback, which also restores an axis that stateCheck() had stopped
  // at an edge. A direction of (0.6, 0.8) gives a step of (1.8, 2.4).
  velocity_ = input * kViewSpeed;
}

void P004_Operation_bloodCheck::joyStickControlEnd(engine::Vec2 input) {
  isMoving_ = false;
  input_ = {};
  velocity_ = {};
}

void P004_Operation_bloodCheck::update(float dt) {
  GVModalDialog::update(dt);
  if (isMoving_ && !isClosed_) stateCheck();
}

engine::Rect P004_Operation_bloodCheck::getViewLimits() const {
  // The view's centre stays a radius inside the field, which lies centred in the visible area.
  const float width = view_ != nullptr ? view_->getBoundingBox().size.width : 0.0f;
  const float radius = width * 0.5f;
  float minX = visibleOrigin_.x + (visibleSize_.width - fieldSize_.width) * 0.5f + radius;
  // For a visible area 800 wide with origin 0, a field 600 wide and a view 200 wide, minX is 100 +
  // 100 = 200 and maxX is 200 + 600 - 200 = 600. The view's width serves for the vertical limits
  // too, as the view is round.
  float maxX = minX + fieldSize_.width - width;
  float minY = visibleOrigin_.y + (visibleSize_.height - fieldSize_.height) * 0.5f + radius;
  float maxY = minY + fieldSize_.height - width;
  // A view wider than the field stays at its middle.
  if (maxX < minX) minX = maxX = (minX + maxX) * 0.5f;
  if (maxY < minY) minY = maxY = (minY + maxY) * 0.5f;
  return {minX, minY, maxX - minX, maxY - minY};
}

void P004_Operation_bloodCheck::stateCheck() {
  if (view_ == nullptr) return;
  const engine::Rect limits = getViewLimits();
  const engine::Vec2 centre = PBase::getWorldPosition(view_.get());
  // Only movement outwards is stopped, and each axis separately, so the view can slide along an
  // edge or turn back from it.
  if ((centre.x <= limits.getMinX() && velocity_.x < 0.0f) ||
      (centre.x >= limits.getMaxX() && velocity_.x > 0.0f))
    velocity_.x = 0.0f;
  if ((centre.y <= limits.getMinY() && velocity_.y < 0.0f) ||
      (centre.y >= limits.getMaxY() && velocity_.y > 0.0f))
    velocity_.y = 0.0f;
  moveView(velocity_);
  // A step past a limit ends on it.
  const engine::Vec2 moved = PBase::getWorldPosition(view_.get());
  const engine::Vec2 kept(std::clamp(moved.x, limits.getMinX(), limits.getMaxX()),
                          std::clamp(moved.y, limits.getMinY(), limits.getMaxY()));
  // With the limit at 600, a view at 599 and a step of 3, the view reaches 602 and is moved back
  // by 2. The correction goes through moveView() so that the stencil follows.
  if (kept != moved) moveView(kept - moved);
  findWhiteCell();
}

void P004_Operation_bloodCheck::moveView(const engine::Vec2& offset) {
  view_->setPosition(view_->getPosition() + offset);
  // The stencil takes the same offset as the view, which keeps the clipped circle under the view's
  // picture.
  if (stencil_ != nullptr) stencil_->setPosition(stencil_->getPosition() + offset);
}

void P004_Operation_bloodCheck::findWhiteCell() {
  for (const engine::RefPtr<ZRSprite>& cell : whiteCells_) {
    if (!cell->isVisible() || cell->getTag() == 0) continue;
    if (!PBase::isOneCollideWithAnotherOne(cell.get(), view_.get(), kFindReach)) continue;
    onCellFound(cell.get());
    // At most one cell is found per call; a second one under the view waits until the joystick
    // moves the view again.
    return;
  }
}

void P004_Operation_bloodCheck::onCellFound(ZRSprite* cell) {
  // The view stops until the joystick moves again.
  isMoving_ = false;
  // Cleared at once so that findWhiteCell() does not count this cell a second time while the view
  // still covers it.
  cell->setTag(0);
  Common::sound.play(kSoundFound);

  // The cell is ringed: the ring fades in, then turns and blinks for ever.
  if (ZRSprite* ring = ZRSprite::create(kRingFile)) {
    ring->setName(kRingName);
    ring->setAnchorPoint({0.5f, 0.5f});
    const engine::Size size = cell->getContentSize();
    ring->setPosition({size.width * 0.5f, size.height * 0.5f});
    ring->setOpacity(0);
    // As a child of the cell, the ring bobs along with it, and its position above is the middle of
    // the cell's own content area.
    cell->addChild(ring);
    ring->runAction(engine::Sequence::create(
        engine::FadeTo::create(kRingFadeInSeconds, 255), engine::CallFunc::create([ring] {
          // The turn and the blink run side by side, and a cycle lasts as long as the longer one:
          // the blink's 0.3 + 0.3 = 0.6 seconds against 0.5 for the turn. At 45 degrees a cycle, a
          // full turn takes eight cycles, or 4.8 seconds.
          ring->runAction(engine::RepeatForever::create(engine::Spawn::create(
              engine::RotateBy::create(kRingTurnSeconds, kRingTurnDegrees),
              engine::Sequence::create(engine::FadeOut::create(kRingBlinkSeconds),
                                       engine::FadeIn::create(kRingBlinkSeconds)))));
        })));
  } else {
    engine::logWarning("%s: %s %s", "P004_Operation_bloodCheck", "no ring picture", kRingFile);
  }

  // The next mark is ticked off.
  if (foundCount_ < static_cast<int>(marks_.size())) {
    ZRSprite* mark = marks_[static_cast<size_t>(foundCount_)].get();
    mark->setVisible(true);
    mark->setOpacity(0);
    mark->runAction(engine::FadeTo::create(kMarkFadeInSeconds, 255));
  }
  if (ZRSprite* empty = layout_->getSubSprite(kEmptyMarkPrefix + std::to_string(foundCount_ + 1)))
    empty->runActionFadeOut(kEmptyMarkFadeOutSeconds);
  ++foundCount_;
  // Compared with the targets actually chosen and not with kTargetCount, so a layout with fewer
  // white cells can still be completed.
  if (foundCount_ < static_cast<int>(targets_.size())) return;

  // All found: the close button shows (below the banner when there is one) and pulses.
  isCheckOver_ = true;
  if (closeButton_ == nullptr) return;
  closeButton_->setVisible(true);
  closeButton_->setOpacity(255);
  if (ZRUtils::isAdsReallyVisible())
    closeButton_->setPosition(closeButton_->getSavedPosition() -
                              engine::Vec2(0.0f, GameAds::getAdsSize().height));
  // Four pulses of 0.3 + 0.3 seconds last 2.4 seconds and end at scale 1.
  closeButton_->runAction(engine::Repeat::create(
      engine::Sequence::create(engine::ScaleTo::create(kClosePulseSeconds, kClosePulseScale),
                               engine::ScaleTo::create(kClosePulseSeconds, 1.0f)),
      kClosePulses));
}

// ---------------------------------------------------------------- closing

void P004_Operation_bloodCheck::close() {
  if (isClosed_) return;
  // Set before anything else runs, so a call that comes back here during the closing returns at
  // the test above.
  isClosed_ = true;
  // Holds a reference until the method ends, because closing the dialog may release the last other
  // one while isCheckOver_ is still to be read.
  engine::RefPtr<P004_Operation_bloodCheck> keep(this);
  isMoving_ = false;
  velocity_ = {};
  unscheduleUpdate();
  if (joyStick_ != nullptr) joyStick_->setDisableJoyStick(true);
  // The base class must be named: a plain close(-1) would reach the override below, return to
  // close() and stop at the isClosed_ test without closing the dialog.
  GVModalDialog::close(-1);
  // Stored before the notification, so a listener that asks the data manager sees this result. It
  // is false when the player leaves before finding every target.
  GameDataManager::getInstance()->setIsBloodCheckOver(isCheckOver_);
  engine::NotificationCenter::shared().postNotification(kNotifyBloodCheckOver);
}

void P004_Operation_bloodCheck::close(int type) {
  // The type is dropped: whatever animation a caller asks for, the dialog closes with -1.
  close();
}

// ZRBase: identity, configuration, listeners, callbacks, press effect, user data, saved state,
// positions across spaces, following, enabled and gray. The touch state machine is in
// zr_base_touch.cpp, the fades and moves in zr_base_actions.cpp, cloning in zr_base_clone.cpp.
#include "framework/zr_base.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/events/touch.h"
#include "engine/platform/director.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"
#include "engine/scheduler/scheduler.h"
#include "framework/gv_call_back_block.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_action_set_enabled.h"

using engine::Node;

namespace {

// Calls fn on every ZRBase found below `node`, looking through plain nodes; a ZRBase child is
// handed to fn and not walked further (fn recurses itself where it needs to).
template <class Fn>
void forEachZRBaseBelow(Node* node, Fn&& fn) {
  const auto& children = node->getChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    Node* child = children[i].get();
    // A framework child ends the walk on its branch. With node > plain layer > A > B, where A and
    // B are both ZRBase, fn gets A alone; B is reached when fn calls a recursive method on A.
    if (ZRBase* base = ZRBase::convertToZRBase(child)) {
      fn(base);
    } else {
      forEachZRBaseBelow(child, fn);
    }
  }
}

engine::GLProgramState* grayProgramState() {
  return engine::GLProgramState::getOrCreateWithGLProgramName(engine::GLProgram::kGrayScaleNoMVP);
}

bool isGrayState(const engine::GLProgramState* state) {
  const engine::GLProgramState* gray = grayProgramState();
  // Compares the programs, not the states, so a different state wrapping the gray program also
  // counts as gray. A null state or a missing gray program gives false.
  return state != nullptr && gray != nullptr && state->getGLProgram() == gray->getGLProgram();
}

// The programs plain (non-framework) sprites drew with before they went gray, so that turning
// gray off gives each its own back. An entry whose node is gone is stale.
struct SavedProgram {
  // Weak, so the map does not keep a removed sprite alive, and so an entry left by a dead node can
  // be told from one of a new node at the same address.
  engine::WeakRef<Node> node;
  // A strong reference: once the sprite draws gray, this entry may be the last owner of its former
  // state.
  engine::RefPtr<engine::GLProgramState> state;
};
std::unordered_map<const Node*, SavedProgram>& savedPlainPrograms() {
  // One map for the whole process, built on first use. The key is a raw address used for lookup
  // and not dereferenced; the weak reference in the value tells whether the node still exists.
  static std::unordered_map<const Node*, SavedProgram> programs;
  return programs;
}

void rememberPlainProgram(Node* node, engine::GLProgramState* state) {
  auto& programs = savedPlainPrograms();
  // Stale entries are swept when a program is remembered and the map already holds more than 64.
  // Entries of living nodes survive the sweep, so the map can stay above 64 while that many plain
  // sprites are gray.
  if (programs.size() > 64) {
    std::erase_if(programs, [](const auto& entry) { return !entry.second.node; });
  }
  // Assignment rather than insert, so an entry left by an earlier node at this address is
  // overwritten.
  programs[node] =
      SavedProgram{engine::WeakRef<Node>(node), engine::RefPtr<engine::GLProgramState>(state)};
}

engine::RefPtr<engine::GLProgramState> takePlainProgram(Node* node) {
  auto& programs = savedPlainPrograms();
  auto it = programs.find(node);
  // Null means that no program was remembered for this address.
  if (it == programs.end()) return nullptr;
  engine::RefPtr<engine::GLProgramState> state;
  // The address alone is not proof: a new node may have been allocated where a dead one stood. The
  // weak reference must still lead to this very node before its program is handed out.
  if (it->second.node.get() == node) state = it->second.state;
  // The entry goes whether or not it matched. The local reference was taken first, so erasing
  // cannot destroy the state being returned.
  programs.erase(it);
  return state;
}

// The gray switch of a plain child: sprites change program, nine-slice sprites their state;
// other nodes (labels, layers) keep what they draw with.
void applyGrayToPlainNode(Node* node, bool gray) {
  if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
    engine::GLProgramState* current = sprite->getGLProgramState();
    if (gray) {
      // A sprite that is already gray must not be remembered again: the gray state would overwrite
      // its own program, and turning gray off would then restore gray.
      if (isGrayState(current)) return;
      engine::GLProgramState* grayState = grayProgramState();
      if (grayState == nullptr) return;
      // Remembered before the switch, because `current` is a bare pointer and the sprite may drop
      // the last reference to it when it takes the gray state.
      rememberPlainProgram(node, current);
      sprite->setGLProgramState(grayState);
    } else if (isGrayState(current)) {
      // Reached only while the sprite still draws gray, so a program given to it in the meantime
      // is left alone. The temporary reference lives until the end of the statement and keeps the
      // state alive during the call.
      sprite->setGLProgramState(takePlainProgram(node).get());
    }
  } else if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(node)) {
    // A nine-slice sprite switches by its own state, so nothing has to be remembered; turning gray
    // off sets Normal whatever the state was before.
    nine->setState(gray ? engine::Scale9Sprite::State::Gray : engine::Scale9Sprite::State::Normal);
  }
}

}  // namespace

ZRBase::ZRBase() = default;

ZRBase::~ZRBase() {
  // The node part is still alive here (it is destroyed after this mixin), but no hook may run
  // any more: drop the listeners and everything scheduled on this mixin.
  auto& dispatcher = engine::EventDispatcher::shared();
  // The listeners' functions capture this mixin, so they must be out of the dispatcher before its
  // members are destroyed.
  if (oneByOneListener_) dispatcher.removeEventListener(oneByOneListener_.get());
  if (allAtOnceListener_) dispatcher.removeEventListener(allAtOnceListener_.get());
  engine::Scheduler::shared().unscheduleAllForTarget(this);
  // Gives up the shared moving touch if this node holds it; otherwise the id would stay claimed by
  // a node that no longer exists. A claim with another touch id is left alone, and -1 stands for
  // no claim.
  if (globalMovingTouchId == claimedTouchId_ && claimedTouchId_ != -1) globalMovingTouchId = -1;
}

// ---------------------------------------------------------------- identity

Node* ZRBase::nodeInstance() {
  // A cast sideways from the mixin to the node part of the same object, which needs the complete
  // object. It gives null when there is no node part, and also during this class's own constructor
  // and destructor, when the object's dynamic type is just ZRBase.
  return dynamic_cast<Node*>(this);
}

const Node* ZRBase::nodeInstance() const {
  return dynamic_cast<const Node*>(this);
}

ZRBase* ZRBase::convertToZRBase(Node* node) {
  // Null for a null node as well as for a plain one, so callers can test the result alone.
  return dynamic_cast<ZRBase*>(node);
}

int ZRBase::nodeZRInstanceType(Node* node) {
  ZRBase* base = convertToZRBase(node);
  return base != nullptr ? base->getZRInstanceType() : kInstanceNone;
}

// ---------------------------------------------------------------- configuration

void ZRBase::setClickAble(bool clickAble) {
  clickAble_ = clickAble;
  Node* node = nodeInstance();
  // The flag is set first because autoAddTouchEventListener reads it. A node that is not running
  // gets its listener later, from doOnEnter. Turning the flag off does not remove a listener that
  // is already registered.
  if (clickAble && node != nullptr && node->isRunning()) autoAddTouchEventListener();
}

void ZRBase::setMoveAble(bool moveAble) {
  moveAble_ = moveAble;
  Node* node = nodeInstance();
  if (moveAble && node != nullptr && node->isRunning()) autoAddTouchEventListener();
}

void ZRBase::setZoomAble(bool zoomAble) {
  zoomAble_ = zoomAble;
  Node* node = nodeInstance();
  if (zoomAble && node != nullptr && node->isRunning()) autoAddTouchEventListener();
}

void ZRBase::setRotateAble(bool rotateAble) {
  rotateAble_ = rotateAble;
  Node* node = nodeInstance();
  if (rotateAble && node != nullptr && node->isRunning()) autoAddTouchEventListener();
}

void ZRBase::setTouchPriority(int priority) {
  bool hasListener = hasOneByOneListener() || hasAllAtOnceListener();
  // A node registered by scene-graph order keeps that order.
  if (touchPriority_ == 0 && hasListener) return;
  // Without a listener the value is just kept for addTouchEventListener. For example, 5 set before
  // registration is used as the fixed priority, while 5 set on a node already registered with
  // priority 0 returns above and touchPriority_ stays 0.
  touchPriority_ = priority;
  if (!hasListener) return;
  auto& dispatcher = engine::EventDispatcher::shared();
  if (priority != 0) {
    if (hasOneByOneListener()) dispatcher.setPriority(oneByOneListener_.get(), priority);
    if (hasAllAtOnceListener()) dispatcher.setPriority(allAtOnceListener_.get(), priority);
    return;
  }
  // Back to scene-graph order: fixed priority 0 does not exist, so the same listeners are
  // registered again under the node.
  Node* node = nodeInstance();
  for (engine::EventListener* listener :
       {static_cast<engine::EventListener*>(oneByOneListener_.get()),
        static_cast<engine::EventListener*>(allAtOnceListener_.get())}) {
    if (listener == nullptr || !listener->isRegistered()) continue;
    // Holds the listener across the gap between removal and the new registration, when the
    // dispatcher no longer refers to it.
    engine::RefPtr<engine::EventListener> hold(listener);
    dispatcher.removeEventListener(listener);
    dispatcher.addEventListenerWithSceneGraphPriority(listener, node);
  }
}

void ZRBase::setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace) {
  customTouchRect_ = rect;
  customTouchRectInNodeSpace_ = inNodeSpace;
  hasCustomTouchRect_ = true;
}

void ZRBase::takeWindowTouches(bool swallow) {
  setClickAble(true);
  noClickMoveEffect();
  setTouchSwallowsTouches(swallow);
  const engine::Size window = engine::Director::getInstance()->getWinSize();
  // The rectangle is given in world space, so it covers the window wherever the node itself is
  // placed, scaled or rotated.
  setCustomizeTouchRect({0.0f, 0.0f, window.width, window.height}, false);
}

void ZRBase::setAutoRegisterTouchEventListener(bool value, bool recursive) {
  autoRegisterTouchEventListener_ = value;
  if (!recursive) return;
  // The walk stops at the first ZRBase on each branch, so the call passes true to let that child
  // carry the value further down.
  forEachZRBaseBelow(nodeInstance(), [value](ZRBase* base) {
    base->setAutoRegisterTouchEventListener(value, true);
  });
}

// ---------------------------------------------------------------- listeners

bool ZRBase::hasOneByOneListener() const {
  // A kept pointer is not enough: the dispatcher can drop a listener while this member still
  // points to it, and such a listener has to be replaced.
  return oneByOneListener_ && oneByOneListener_->isRegistered();
}

bool ZRBase::hasAllAtOnceListener() const {
  return allAtOnceListener_ && allAtOnceListener_->isRegistered();
}

void ZRBase::autoAddTouchEventListener() {
  // With automatic registration off, entering the scene and the setters above add nothing, and
  // doOnExit removes nothing; the caller then manages the listeners through addTouchEventListener
  // and removeTouchEventListener.
  if (!autoRegisterTouchEventListener_) return;
  // Click and move share the one-by-one listener, zoom and rotate the all-at-once one. A node that
  // can just zoom therefore asks for (false, true).
  addTouchEventListener(clickAble_ || moveAble_, zoomAble_ || rotateAble_);
}

void ZRBase::addTouchEventListener(bool oneByOne, bool allAtOnce) {
  Node* node = nodeInstance();
  if (node == nullptr) return;
  auto& dispatcher = engine::EventDispatcher::shared();
  // A listener the dispatcher dropped (the node was cleaned up) no longer counts as existing.
  if (oneByOne && !hasOneByOneListener()) {
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener =
        engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(touchSwallowsTouches_);
    // Safe to capture this: the destructor removes the listener before anything else goes.
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
      return onTouchBegan(t, e);
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
      onTouchCancelled(t, e);
    };
    // Priority 0 means scene-graph order, which needs the node; any other value is registered as a
    // fixed priority.
    if (touchPriority_ != 0) {
      dispatcher.addEventListenerWithFixedPriority(listener.get(), touchPriority_);
    } else {
      dispatcher.addEventListenerWithSceneGraphPriority(listener.get(), node);
    }
    // Also replaces a listener the dispatcher had dropped. The destructor, setTouchPriority and
    // removeTouchEventListener find the listener through this member.
    oneByOneListener_ = listener;
  }
  if (allAtOnce && !hasAllAtOnceListener()) {
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> listener =
        engine::EventListenerTouchAllAtOnce::create();
    // Safe to capture this: the destructor removes the listener before anything else goes.
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
      onTouchesBegan(t, e);
    };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
      onTouchesMoved(t, e);
    };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
      onTouchesEnded(t, e);
    };
    listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
      onTouchesCancelled(t, e);
    };
    if (touchPriority_ != 0) {
      dispatcher.addEventListenerWithFixedPriority(listener.get(), touchPriority_);
    } else {
      dispatcher.addEventListenerWithSceneGraphPriority(listener.get(), node);
    }
    allAtOnceListener_ = listener;
  }
}

void ZRBase::removeTouchEventListener() {
  auto& dispatcher = engine::EventDispatcher::shared();
  if (oneByOneListener_) dispatcher.removeEventListener(oneByOneListener_.get());
  if (allAtOnceListener_) dispatcher.removeEventListener(allAtOnceListener_.get());
  // Cleared so that the next doOnEnter creates new listeners with the swallow setting and priority
  // valid by then.
  oneByOneListener_ = nullptr;
  allAtOnceListener_ = nullptr;
}

bool ZRBase::containsTouchLocation(engine::Touch* touch) {
  Node* node = nodeInstance();
  if (touch == nullptr || node == nullptr) return false;
  engine::Vec2 world = touch->getLocation();
  if (hasCustomTouchRect_) {
    // A custom rectangle replaces the content rectangle and is tested in the space it was given
    // in. For an unscaled, unrotated node with its origin at world (100, 50), a touch at (120, 60)
    // is tested as (20, 10) in node space and as (120, 60) otherwise.
    engine::Vec2 point = customTouchRectInNodeSpace_ ? node->convertToNodeSpace(world) : world;
    return customTouchRect_.containsPoint(point);
  }
  return getContentRectInNode().containsPoint(node->convertToNodeSpace(world));
}

void ZRBase::doOnEnter() {
  autoAddTouchEventListener();
}

void ZRBase::doOnExit() {
  // A deferred touch end must not reach a node that has left the scene.
  cancelPendingEndTouches();
  // The deferred ends above are cancelled even when the caller manages the listeners; the state
  // reset and the removal below belong to automatic registration.
  if (!autoRegisterTouchEventListener_) return;
  resetVariable();
  removeTouchEventListener();
}

void ZRBase::cancelPendingEndTouches() {
  auto& scheduler = engine::Scheduler::shared();
  // The keys are scheduled under this mixin as target, so the same pair is needed to cancel them.
  for (const auto& key : pendingEndTouchKeys_)
    scheduler.unschedule(key, this);
  pendingEndTouchKeys_.clear();
}

// ---------------------------------------------------------------- callbacks and hooks

void ZRBase::setOnClick(ZRTouchCallback callback) {
  onClick_ = std::move(callback);
  // Clickability follows both callbacks: clearing one keeps the node clickable while the other is
  // set, and clearing both turns it off, even if setClickAble(true) was called before.
  setClickAble(onClick_ || onDoubleClick_);
}

void ZRBase::setOnDoubleClick(ZRTouchCallback callback) {
  onDoubleClick_ = std::move(callback);
  setClickAble(onClick_ || onDoubleClick_);
}

void ZRBase::setOnWillMoveTo(ZRTouchPredicate callback) {
  onWillMoveTo_ = std::move(callback);
  // The same rule for moving, with three callbacks: the node stays movable until the last of them
  // is cleared.
  setMoveAble(onMoving_ || onWillMoveTo_ || onMoveEnded_);
}

void ZRBase::setOnMoving(ZRTouchCallback callback) {
  onMoving_ = std::move(callback);
  setMoveAble(onMoving_ || onWillMoveTo_ || onMoveEnded_);
}

void ZRBase::setOnMoveEnded(ZRTouchCallback callback) {
  onMoveEnded_ = std::move(callback);
  setMoveAble(onMoving_ || onWillMoveTo_ || onMoveEnded_);
}

// The callbacks are called through a copy: a callback may replace itself (or clear its node's
// callbacks) while it runs.

bool ZRBase::doEventTouchAble(Node* node, ZRTouchEvent* event) {
  // Without a predicate the touch is accepted, so a node needs no callback to be touchable.
  if (!onTouchAble_) return true;
  ZRTouchPredicate callback = onTouchAble_;
  return callback(node, event);
}

void ZRBase::doEventClick(Node* node, ZRTouchEvent* event) {
  if (!onClick_) return;
  ZRTouchCallback callback = onClick_;
  callback(node, event);
}

void ZRBase::doEventDblClick(Node* node, ZRTouchEvent* event) {
  if (!onDoubleClick_) return;
  ZRTouchCallback callback = onDoubleClick_;
  callback(node, event);
}

bool ZRBase::doEventWillMoveTo(Node* node, ZRTouchEvent* event) {
  // Without a predicate the move is allowed; otherwise the callback's answer is passed on.
  if (!onWillMoveTo_) return true;
  ZRTouchPredicate callback = onWillMoveTo_;
  return callback(node, event);
}

void ZRBase::doEventMoving(Node* node, ZRTouchEvent* event) {
  if (!onMoving_) return;
  ZRTouchCallback callback = onMoving_;
  callback(node, event);
}

void ZRBase::doEventMoveEnded(Node* node, ZRTouchEvent* event) {
  if (!onMoveEnded_) return;
  ZRTouchCallback callback = onMoveEnded_;
  callback(node, event);
}

void ZRBase::doEventSelected(Node* node, bool selected) {
  if (!onSelected_) return;
  ZRSelectedCallback callback = onSelected_;
  callback(node, selected);
}

void ZRBase::doEventTouchEnded(Node* node, ZRTouchEvent* event) {
  if (!onTouchEnded_) return;
  ZRTouchCallback callback = onTouchEnded_;
  callback(node, event);
}

void ZRBase::doEventTouchCancelled(Node* node, ZRTouchEvent* event) {
  if (!onTouchCancelled_) return;
  ZRTouchCallback callback = onTouchCancelled_;
  callback(node, event);
}

// ---------------------------------------------------------------- selection and press effect

void ZRBase::setIsSelected(bool selected) {
  Node* node = nodeInstance();
  // The selection callback may remove the node from its parent, which could release it; this
  // reference keeps it, and so this mixin, alive until the method returns.
  engine::RefPtr<Node> keep(node);
  selected_ = selected;
  // The effect comes before the callback, so the callback sees the new look and can still change
  // it.
  setEffect(selected);
  doEventSelected(node, selected);
}

void ZRBase::setEffect(bool on) {
  // The texture swap is independent of the colour and opacity effects; a null suffix means no
  // swap.
  if (selectedSuffix_ != nullptr) {
    if (on) {
      loadSpriteTextureAddSuffix(selectedSuffix_, selectedExtra_, selectedAsynchronous_);
    } else {
      loadSpriteTextureRemoveSuffix(selectedSuffix_, selectedAsynchronous_);
    }
  }
  // Switching off sets white, and full opacity below, rather than the values from before the
  // press.
  if (effectColorEnabled_) setColorAndChildren(on ? effectColor_ : engine::Color3B::white());
  if (effectOpacityEnabled_) setOpacityAndChildren(on ? effectOpacity_ : uint8_t{255});
}

void ZRBase::noClickMoveEffect() {
  moveEffect_ = false;
  clickEffect_ = false;
  effectColor_ = engine::Color3B::white();
  effectOpacity_ = 255;
  // Just the colour and opacity effects are switched off. A suffix set by setSelectedSpriteSuffix
  // stays, so setEffect still swaps the texture.
  effectColorEnabled_ = false;
  effectOpacityEnabled_ = false;
}

void ZRBase::defaultClickMoveEffect() {
  moveEffect_ = true;
  clickEffect_ = true;
  // Of a full 255, 166 is about 65% brightness per channel, and the opacity of 180 about 71%.
  effectColor_ = {166, 166, 166};
  effectOpacity_ = 180;
  effectColorEnabled_ = true;
  effectOpacityEnabled_ = true;
}

void ZRBase::setSelectedSpriteSuffix(const char* suffix, const std::string& extra,
                                     bool asynchronous) {
  // Keeps the pointer, not a copy of the text, so the string must live as long as this node uses
  // it; a literal does. Null turns the swap off.
  selectedSuffix_ = suffix;
  selectedExtra_ = extra;
  selectedAsynchronous_ = asynchronous;
}

void ZRBase::setDisabledSpriteSuffix(const char* suffix, const std::string& extra) {
  disabledSuffix_ = suffix;
  disabledExtra_ = extra;
}

void ZRBase::setSelectedFileName(const std::string& name) {
  // The file name travels as the extra text, with "|" in the suffix's place. Being a literal, it
  // meets the lifetime that the stored pointer needs.
  setSelectedSpriteSuffix("|", name, false);
}

void ZRBase::setDisabledFileName(const std::string& name) {
  setDisabledSpriteSuffix("|", name);
}

// ---------------------------------------------------------------- saved state

void ZRBase::saveCurrentPosition() {
  // The save and restore methods use the node without a null check, so the mixin must be part of a
  // complete node object when they are called.
  savedPosition_ = nodeInstance()->getPosition();
}

void ZRBase::restoreSavedPosition(float duration) {
  Node* node = nodeInstance();
  // A zero or negative duration applies the saved value at once, without an action; the other
  // timed restores follow the same rule.
  if (duration <= 0.0f) {
    node->setPosition(savedPosition_);
  } else {
    node->runAction(engine::MoveTo::create(duration, savedPosition_));
  }
}

void ZRBase::restoreSavedPosition(float duration, bool enabledDuringMove, bool enabledAfterMove,
                                  bool recursive, float delay, std::function<void()> callback) {
  // The steps run strictly in turn. With duration 0.5, delay 0.2, and enabled false during and
  // true after the move, the node is disabled at once, moves from 0.2 to 0.7 seconds, is then
  // enabled, and the callback runs last. Negative times count as 0.
  nodeInstance()->runAction(
      engine::Sequence::create(ZRActionSetEnabled::create(enabledDuringMove, recursive),
                               engine::DelayTime::create(std::max(0.0f, delay)),
                               engine::MoveTo::create(std::max(0.0f, duration), savedPosition_),
                               ZRActionSetEnabled::create(enabledAfterMove, recursive),
                               GVCallBackBlock::create(std::move(callback))));
}

void ZRBase::saveCurrentScale() {
  Node* node = nodeInstance();
  savedScaleX_ = node->getScaleX();
  savedScaleY_ = node->getScaleY();
}

void ZRBase::restoreSavedScale(float duration) {
  Node* node = nodeInstance();
  if (duration <= 0.0f) {
    node->setScale(savedScaleX_, savedScaleY_);
  } else {
    node->runAction(engine::ScaleTo::create(duration, savedScaleX_, savedScaleY_));
  }
}

void ZRBase::saveCurrentZOrder() {
  savedZOrder_ = nodeInstance()->getLocalZOrder();
}

void ZRBase::restoreSavedZOrder() {
  nodeInstance()->setLocalZOrder(savedZOrder_);
}

void ZRBase::saveCurrentGlobalZOrder() {
  savedGlobalZOrder_ = static_cast<int>(nodeInstance()->getGlobalZOrder());
}

void ZRBase::restoreSavedGlobalZOrder() {
  nodeInstance()->setGlobalZOrder(static_cast<float>(savedGlobalZOrder_));
}

void ZRBase::saveCurrentRotation() {
  savedRotation_ = nodeInstance()->getRotation();
}

void ZRBase::restoreSavedRotation(float duration) {
  Node* node = nodeInstance();
  if (duration <= 0.0f) {
    node->setRotation(savedRotation_);
  } else {
    node->runAction(engine::RotateTo::create(duration, savedRotation_));
  }
}

void ZRBase::saveCurrentVisible() {
  savedVisible_ = nodeInstance()->isVisible();
}

void ZRBase::restoreSavedVisible() {
  nodeInstance()->setVisible(savedVisible_);
}

void ZRBase::saveCurrentEnabled(bool recursive) {
  savedEnabled_ = enabled_;
  if (!recursive) return;
  // Each framework descendant saves its own flag, so a subtree with mixed flags can be restored as
  // it was.
  forEachZRBaseBelow(nodeInstance(), [](ZRBase* base) { base->saveCurrentEnabled(true); });
}

void ZRBase::restoreSavedEnabled(bool recursive) {
  // Not recursive on purpose: passing true would spread this node's saved flag over all
  // descendants, while each of them has its own to restore below.
  setEnabled(savedEnabled_, false);
  if (!recursive) return;
  forEachZRBaseBelow(nodeInstance(), [](ZRBase* base) { base->restoreSavedEnabled(true); });
}

void ZRBase::saveCurrentOpacity() {
  savedOpacity_ = nodeInstance()->getOpacity();
}

void ZRBase::restoreSavedOpacity(float duration) {
  Node* node = nodeInstance();
  if (duration <= 0.0f) {
    node->setOpacity(savedOpacity_);
  } else {
    node->runAction(engine::FadeTo::create(duration, savedOpacity_));
  }
}

void ZRBase::saveCurrentProperties() {
  saveCurrentPosition();
  saveCurrentRotation();
  saveCurrentScale();
  saveCurrentZOrder();
  saveCurrentGlobalZOrder();
  saveCurrentVisible();
  // Descendants are left out here, as they are for the other properties; call
  // saveCurrentEnabled(true) to cover the subtree.
  saveCurrentEnabled(false);
  saveCurrentOpacity();
}

void ZRBase::setSavedEnabled(bool enabled, bool recursive) {
  savedEnabled_ = enabled;
  if (!recursive) return;
  const auto& children = nodeInstance()->getChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    // Reaches direct framework children; passing false stops it there.
    if (ZRBase* base = convertToZRBase(children[i].get())) base->setSavedEnabled(enabled, false);
  }
}

// ---------------------------------------------------------------- positions across spaces

namespace {
engine::Vec2 worldPositionOf(Node* node) {
  Node* parent = node->getParent();
  // A node's position is measured in its parent's space, so the parent does the conversion. A node
  // without a parent has its position taken as the world position.
  return parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Per axis a / b, keeping `fallback` where b is 0 (a node scaled to nothing).
engine::Vec2 divideScale(engine::Vec2 a, engine::Vec2 b, engine::Vec2 fallback) {
  // Example: a = (2, 3), b = (4, 0) and fallback (1, 1) give (0.5, 1).
  return {b.x != 0.0f ? a.x / b.x : fallback.x, b.y != 0.0f ? a.y / b.y : fallback.y};
}
}  // namespace

engine::Vec2 ZRBase::getPositionWorld() {
  return worldPositionOf(nodeInstance());
}

void ZRBase::setPositionWorld(const engine::Vec2& worldPosition) {
  Node* node = nodeInstance();
  Node* parent = node->getParent();
  // Without a parent there is no space to convert into, so the position is left unchanged.
  if (parent == nullptr) return;
  node->setPosition(parent->convertToNodeSpace(worldPosition));
}

void ZRBase::setPositionFromNode(Node* other) {
  if (other == nullptr || other->getParent() == nullptr) return;
  setPositionWorld(worldPositionOf(other));
}

engine::Vec2 ZRBase::getPositionFromNode(Node* other) {
  if (other == nullptr) return nodeInstance()->getPosition();
  engine::Vec2 world = worldPositionOf(other);
  Node* parent = nodeInstance()->getParent();
  // The result is what this node's setPosition needs to land on `other`. If `other` is at world
  // (300, 200) and this node's parent is unscaled and unrotated with its origin at (100, 50), it
  // is (200, 150).
  return parent != nullptr ? parent->convertToNodeSpace(world) : world;
}

engine::Vec2 ZRBase::getPositionInNode(Node* node) {
  engine::Vec2 world = getPositionWorld();
  return node != nullptr ? node->convertToNodeSpace(world) : world;
}

engine::Vec2 ZRBase::getScaleFromNode(Node* other) {
  Node* node = nodeInstance();
  engine::Vec2 own{node->getScaleX(), node->getScaleY()};
  if (other == nullptr) return own;
  // The parent's scale is divided out because it is applied again when this node is drawn: a world
  // scale of 3 for `other` under a parent of world scale 2 gives 1.5. An axis on which the
  // parent's scale is 0 keeps this node's own scale.
  return divideScale(ZRUtils::getNodeToWorldScale(other),
                     ZRUtils::getNodeToWorldScale(node->getParent()), own);
}

engine::Vec2 ZRBase::getScaleInNode(Node* target) {
  Node* node = nodeInstance();
  engine::Vec2 world = ZRUtils::getNodeToWorldScale(node);
  return divideScale(world, ZRUtils::getNodeToWorldScale(target), world);
}

float ZRBase::getRotationFromNode(Node* other) {
  Node* node = nodeInstance();
  if (other == nullptr) return node->getRotation();
  // The parent's rotation is taken off because this node inherits it: 90 for `other` and 30 for
  // the parent give 60. The difference is not wrapped into one turn.
  return ZRUtils::getNodeToWorldRotation(other) -
         ZRUtils::getNodeToWorldRotation(node->getParent());
}

float ZRBase::getRotationInNode(Node* target) {
  return ZRUtils::getNodeToWorldRotation(nodeInstance()) - ZRUtils::getNodeToWorldRotation(target);
}

// ---------------------------------------------------------------- following

void ZRBase::followNode(Node* node, const engine::Vec2& offset, bool followScale,
                        bool followRotation) {
  auto& scheduler = engine::Scheduler::shared();
  bool wasFollowing = followed_.get() != nullptr;
  // Going from one followed node to another keeps the update already scheduled; the new target and
  // options are just stored below and used from the next step.
  if (node != nullptr && !wasFollowing) {
    // Safe to capture this: this mixin is the target; its destructor unschedules it.
    scheduler.scheduleUpdate(this, 0, false, [this](float) { followStep(); });
  } else if (node == nullptr && wasFollowing) {
    scheduler.unscheduleUpdate(this);
  }
  followed_ = node;
  followOffset_ = offset;
  followScale_ = followScale;
  followRotation_ = followRotation;
}

void ZRBase::followStep() {
  Node* followed = followed_.get();
  Node* node = nodeInstance();
  if (followed == nullptr) {
    // The followed node is gone: nothing left to follow.
    engine::Scheduler::shared().unscheduleUpdate(this);
    return;
  }
  // While either node is off the stage the step does nothing but stays scheduled, so following
  // resumes when both are running again.
  if (!followed->isRunning() || !node->isRunning()) return;
  // The offset is added in the space of this node's parent, so it does not turn or scale with the
  // followed node: (200, 150) with offset (0, 20) gives (200, 170).
  engine::Vec2 target = getPositionFromNode(followed) + followOffset_;
  // Unchanged values are not written, so a pair at rest causes no setter calls each frame; scale
  // and rotation below do the same.
  if (target.x != node->getPositionX() || target.y != node->getPositionY()) {
    node->setPosition(target);
  }
  if (followScale_) {
    engine::Vec2 scale = getScaleFromNode(followed);
    if (scale.x != node->getScaleX() || scale.y != node->getScaleY()) {
      node->setScale(scale.x, scale.y);
    }
  }
  if (followRotation_) {
    float rotation = getRotationFromNode(followed);
    if (rotation != node->getRotation()) node->setRotation(rotation);
  }
}

// ---------------------------------------------------------------- enabled and gray

void ZRBase::setEnabled(bool enabled, bool recursive) {
  enabled_ = enabled;
  if (!recursive) return;
  forEachZRBaseBelow(nodeInstance(), [enabled](ZRBase* base) { base->setEnabled(enabled, true); });
}

void ZRBase::setGrayEnabled(bool gray, bool recursive) {
  // The program is switched only on a real change, but the recursion below runs either way, so
  // children added since the last call get the same look.
  if (gray != grayEnabled_) {
    grayEnabled_ = gray;
    applyGrayProgram(gray);
  }
  if (!recursive) return;
  const auto& children = nodeInstance()->getChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    Node* child = children[i].get();
    if (ZRBase* base = convertToZRBase(child)) {
      base->setGrayEnabled(gray, true);
    } else {
      // A plain child is switched itself, but its own children are not visited.
      applyGrayToPlainNode(child, gray);
    }
  }
}

void ZRBase::applyGrayProgram(bool gray) {
  auto* sprite = dynamic_cast<engine::Sprite*>(nodeInstance());
  if (sprite == nullptr) {
    // Not a sprite: a nine-slice node changes its state there, and other kinds keep what they draw
    // with.
    applyGrayToPlainNode(nodeInstance(), gray);
    return;
  }
  engine::GLProgramState* current = sprite->getGLProgramState();
  if (gray) {
    engine::GLProgramState* grayState = grayProgramState();
    if (grayState == nullptr) {
      engine::logWarningOnce("gray program", "ZRBase: setGrayEnabled: the gray program is missing");
      return;
    }
    // A framework sprite keeps its former program in this member instead of the shared map. If it
    // already draws gray, nothing is stored, so gray cannot be taken for its own program.
    if (!isGrayState(current)) ownProgramState_ = current;
    sprite->setGLProgramState(grayState);
  } else if (isGrayState(current)) {
    // The node's own program comes back (a shader sprite keeps its effect).
    sprite->setGLProgramState(ownProgramState_.get());
    // Released after the sprite has been given the state, so it stays alive during the handover.
    ownProgramState_ = nullptr;
  }
}

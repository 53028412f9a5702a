// ZRBase: the touch-behaviour mixin of every interactive node (ZRSprite, ZRLayer and the nodes
// built on them): click, double click, drag, pinch, rotate, press effect, saved state, fades,
// following and cloning. It has no base class and keeps no pointer to its node: the node is
// found by a cross-cast (nodeInstance), and the mixin of any node by convertToZRBase.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "engine/base/weakly.h"
#include "engine/scene/node.h"
#include "framework/zr_touch_event.h"

namespace engine {
class Action;
class Event;
class EventListenerTouchAllAtOnce;
class EventListenerTouchOneByOne;
class GLProgramState;
class Touch;
}  // namespace engine

class ZRBase {
 public:
  // type codes answered by getZRInstanceType / nodeZRInstanceType
  static constexpr int kInstanceNone = 0;
  static constexpr int kInstanceSprite = 1;    // ZRSprite and its subclasses
  static constexpr int kInstanceLayer = 2;     // ZRLayer and its subclasses
  static constexpr int kInstanceSkeleton = 3;  // ZRSkeletonAnimation
  static constexpr int kInstanceSprite3D = 4;  // ZRSprite3D

  /// Stored as a node's user string to record that it is a ZRLayer / a ZRSprite.
  static constexpr const char* kTypeKeyZRLayer = "type_zrlayer";
  static constexpr const char* kTypeKeyZRSprite = "type_zrsprite";

  /// Passed as the z-order of cloneToNode: use the cloned node's own local z-order.
  static constexpr int kCloneOwnZOrder = -99999;

  /// The id of the touch some ZRBase node holds right now, -1 when none.
  static inline int globalMovingTouchId = -1;

  ZRBase();
  ZRBase(const ZRBase&) = delete;
  ZRBase& operator=(const ZRBase&) = delete;
  virtual ~ZRBase();

  // ---- identity ----

  /// The engine node this mixin belongs to (never null once construction is over).
  engine::Node* nodeInstance();
  const engine::Node* nodeInstance() const;
  /// The mixin of a node, or null (also for a null node).
  static ZRBase* convertToZRBase(engine::Node* node);
  /// One of the kInstance codes; kInstanceNone for a null or plain node.
  static int nodeZRInstanceType(engine::Node* node);
  /// One of the kInstance codes (each concrete class answers its own).
  virtual int getZRInstanceType() const = 0;

  // ---- touch configuration ----
  // Setting a flag to true on a running node adds the missing listener at once; setting it to
  // false never removes one.

  void setClickAble(bool clickAble);
  bool isClickAble() const { return clickAble_; }
  void setMoveAble(bool moveAble);
  bool isMoveAble() const { return moveAble_; }
  void setZoomAble(bool zoomAble);
  bool isZoomAble() const { return zoomAble_; }
  void setRotateAble(bool rotateAble);
  bool isRotateAble() const { return rotateAble_; }
  /// 0: listeners ordered by the node's place in the scene; otherwise a fixed priority (lower
  /// first). Accepted only while the current priority is non-zero or no listener exists yet.
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  /// Whether the single-touch listener swallows the touches it claims (read when it is made).
  void setTouchSwallowsTouches(bool swallows) { touchSwallowsTouches_ = swallows; }
  bool isTouchSwallowsTouches() const { return touchSwallowsTouches_; }
  /// Drag by increments from the current position (true) or by the offset from the position
  /// at touch begin (false).
  void setRelativeMove(bool relative) { relativeMove_ = relative; }
  bool isRelativeMove() const { return relativeMove_; }
  /// Accept touches even while the node or an ancestor is invisible.
  void setInvisibleTouchAble(bool able) { invisibleTouchAble_ = able; }
  bool isInvisibleTouchAble() const { return invisibleTouchAble_; }
  /// Replaces the content rectangle as the hit area: in the node's own space when
  /// `inNodeSpace`, otherwise in world space.
  void setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace);
  const engine::Rect& getCustomizeTouchRect() const { return customTouchRect_; }
  bool hasCustomizeTouchRect() const { return hasCustomTouchRect_; }
  bool isCustomizeTouchRectInNodeSpace() const { return customTouchRectInNodeSpace_; }
  void cancelCustomizeTouchRect() { hasCustomTouchRect_ = false; }
  /// Makes the node catch touches anywhere in the window (the window rectangle in world
  /// space, as it is now): clickable, without press effect, swallowing them when `swallow`.
  void takeWindowTouches(bool swallow);
  /// With `recursive`, also on every ZRBase descendant.
  void setAutoRegisterTouchEventListener(bool value, bool recursive = false);
  bool isAutoRegisterTouchEventListener() const { return autoRegisterTouchEventListener_; }

  virtual int64_t getDoubleClickSpeed() const { return doubleClickSpeed_; }
  /// Milliseconds between two clicks that make a double click.
  virtual void setDoubleClickSpeed(int64_t milliseconds) { doubleClickSpeed_ = milliseconds; }
  virtual bool getClickEffect() const { return clickEffect_; }
  virtual void setClickEffect(bool effect) { clickEffect_ = effect; }
  virtual bool getHorizontalMove() const { return horizontalMove_; }
  virtual void setHorizontalMove(bool move) { horizontalMove_ = move; }
  virtual bool getVerticalMove() const { return verticalMove_; }
  virtual void setVerticalMove(bool move) { verticalMove_ = move; }
  virtual bool getMoveEffect() const { return moveEffect_; }
  virtual void setMoveEffect(bool effect) { moveEffect_ = effect; }
  /// Parent space; dragged positions are clamped into it when its width or height is not 0.
  virtual const engine::Rect& getMoveAbleRect() const { return moveAbleRect_; }
  virtual void setMoveAbleRect(const engine::Rect& rect) { moveAbleRect_ = rect; }
  /// Bounds of the absolute scale a pinch can reach.
  virtual float getZoomMinScale() const { return zoomMinScale_; }
  virtual void setZoomMinScale(float scale) { zoomMinScale_ = scale; }
  virtual float getZoomMaxScale() const { return zoomMaxScale_; }
  virtual void setZoomMaxScale(float scale) { zoomMaxScale_ = scale; }
  virtual bool getEffectOpacityEnabled() const { return effectOpacityEnabled_; }
  virtual void setEffectOpacityEnabled(bool enabled) { effectOpacityEnabled_ = enabled; }
  /// Opacity (0-255) the press effect gives the node and its children.
  virtual uint8_t getEffectOpacity() const { return effectOpacity_; }
  virtual void setEffectOpacity(uint8_t opacity) { effectOpacity_ = opacity; }
  virtual bool getEffectColorEnabled() const { return effectColorEnabled_; }
  virtual void setEffectColorEnabled(bool enabled) { effectColorEnabled_ = enabled; }
  /// Colour the press effect tints the node and its children with.
  virtual const engine::Color3B& getEffectColor() const { return effectColor_; }
  virtual void setEffectColor(const engine::Color3B& color) { effectColor_ = color; }
  /// While another ZRBase node holds a touch, this node refuses new ones.
  virtual bool getTouchOneNodeOnce() const { return touchOneNodeOnce_; }
  virtual void setTouchOneNodeOnce(bool once) { touchOneNodeOnce_ = once; }
  /// Free tag for the game's animation actions on this node.
  virtual int getAnimationActionTag() const { return animationActionTag_; }
  virtual void setAnimationActionTag(int tag) { animationActionTag_ = tag; }

  // ---- listeners and lifecycle ----

  /// addTouchEventListener(clickAble or moveAble, zoomAble or rotateAble) when automatic
  /// registration is on.
  virtual void autoAddTouchEventListener();
  /// Creates and registers the single-touch and / or the multi-touch listener when missing;
  /// an existing listener is never replaced.
  virtual void addTouchEventListener(bool oneByOne, bool allAtOnce);
  virtual void removeTouchEventListener();
  bool hasOneByOneListener() const;
  bool hasAllAtOnceListener() const;
  /// The hit test: the customised rectangle when set, else getContentRectInNode.
  virtual bool containsTouchLocation(engine::Touch* touch);
  /// The concrete classes call these when the node enters / leaves the running scene, before
  /// the engine's own handling.
  virtual void doOnEnter();
  virtual void doOnExit();

  // ---- the touch in progress ----

  /// Ignores the rest of this touch and delivers its end (click, move-ended, touch-ended
  /// hooks, once) at the next scheduler tick.
  void endThisTouch(engine::Touch* touch);
  /// Ignores the rest of this touch without calling any hook.
  void cancelThisTouch(engine::Touch* touch);
  /// Forgets the touch in progress (and releases its global claim).
  void resetVariable();
  bool isClick() const { return isClick_; }
  void setIsClick(bool isClick) { isClick_ = isClick; }
  bool isTouchActive() const { return touchActive_; }
  bool isMultiTouchActive() const { return multiTouchActive_; }
  /// The id of the touch this node holds, -1 when idle.
  int getClaimedTouchId() const { return claimedTouchId_; }

  // single-touch handlers (bound to the one-by-one listener)
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
  virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  // multi-touch handlers (bound to the all-at-once listener)
  virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

  // ---- selection and press effect ----

  bool isSelected() const { return selected_; }
  /// Stores the state, shows or drops the press effect and calls doEventSelected.
  void setIsSelected(bool selected);
  /// Shows (true) or drops the press effect: picture suffix, colour, opacity.
  void setEffect(bool on);
  /// No press effect at all.
  void noClickMoveEffect();
  /// The usual press effect: grey (166, 166, 166) at opacity 180.
  void defaultClickMoveEffect();
  /// The press effect swaps the picture for the one named with `suffix` and `extra` (the
  /// pointer is kept, so it must point at a literal). The suffix "|" swaps the whole name for
  /// `extra` and back to the normal file name.
  void setSelectedSpriteSuffix(const char* suffix, const std::string& extra, bool asynchronous);
  /// The picture swap used while the node is disabled (same conventions).
  void setDisabledSpriteSuffix(const char* suffix, const std::string& extra);
  /// The picture a whole-name swap returns to.
  void setNormalFileName(const std::string& name) { normalFileName_ = name; }
  void setSelectedFileName(const std::string& name);
  void setDisabledFileName(const std::string& name);
  const char* getSelectedSpriteSuffix() const { return selectedSuffix_; }
  const std::string& getSelectedSpriteExtra() const { return selectedExtra_; }
  bool isSelectedSpriteAsynchronous() const { return selectedAsynchronous_; }
  const char* getDisabledSpriteSuffix() const { return disabledSuffix_; }
  const std::string& getDisabledSpriteExtra() const { return disabledExtra_; }
  const std::string& getNormalFileName() const { return normalFileName_; }

  // ---- callbacks (each replaces the previous one; empty clears it) ----

  void setOnTouchAble(ZRTouchPredicate callback) { onTouchAble_ = std::move(callback); }
  /// Also makes the node clickable while a click or double-click callback is set.
  void setOnClick(ZRTouchCallback callback);
  void setOnDoubleClick(ZRTouchCallback callback);
  /// Also makes the node movable while a will-move-to, moving or move-ended callback is set.
  void setOnWillMoveTo(ZRTouchPredicate callback);
  void setOnMoving(ZRTouchCallback callback);
  void setOnMoveEnded(ZRTouchCallback callback);
  void setOnSelected(ZRSelectedCallback callback) { onSelected_ = std::move(callback); }
  void setOnTouchEnded(ZRTouchCallback callback) { onTouchEnded_ = std::move(callback); }
  void setOnTouchCancelled(ZRTouchCallback callback) { onTouchCancelled_ = std::move(callback); }
  const ZRTouchPredicate& getOnTouchAble() const { return onTouchAble_; }
  const ZRTouchCallback& getOnClick() const { return onClick_; }
  const ZRTouchCallback& getOnDoubleClick() const { return onDoubleClick_; }
  const ZRTouchPredicate& getOnWillMoveTo() const { return onWillMoveTo_; }
  const ZRTouchCallback& getOnMoving() const { return onMoving_; }
  const ZRTouchCallback& getOnMoveEnded() const { return onMoveEnded_; }
  const ZRSelectedCallback& getOnSelected() const { return onSelected_; }
  const ZRTouchCallback& getOnTouchEnded() const { return onTouchEnded_; }
  const ZRTouchCallback& getOnTouchCancelled() const { return onTouchCancelled_; }
  /// Sends the touch's start, its will-move-to checks and its end to three methods of `owner`,
  /// which is held weakly (the node may outlive it in a pending action); once the owner is gone
  /// the node refuses touches.
  template <class Owner>
  void bindTouchCallbacks(Owner* owner, bool (Owner::*began)(engine::Node*, ZRTouchEvent*),
                          bool (Owner::*willMoveTo)(engine::Node*, ZRTouchEvent*),
                          void (Owner::*ended)(engine::Node*, ZRTouchEvent*)) {
    setOnTouchAble(engine::weakly(owner, began));
    setOnWillMoveTo(engine::weakly(owner, willMoveTo));
    setOnTouchEnded(engine::weakly(owner, ended));
  }

  // ---- hooks: the default ones call the callbacks; subclasses override them ----
  // Every hook accepts a null event.

  /// Asked when a touch is about to be claimed; false refuses it.
  virtual bool doEventTouchAble(engine::Node* node, ZRTouchEvent* event);
  virtual void doEventClick(engine::Node* node, ZRTouchEvent* event);
  virtual void doEventDblClick(engine::Node* node, ZRTouchEvent* event);
  /// Asked before a drag moves the node to event->location (which it may change); false keeps
  /// the node where it is for this move.
  virtual bool doEventWillMoveTo(engine::Node* node, ZRTouchEvent* event);
  virtual void doEventMoving(engine::Node* node, ZRTouchEvent* event);
  virtual void doEventMoveEnded(engine::Node* node, ZRTouchEvent* event);
  virtual void doEventSelected(engine::Node* node, bool selected);
  virtual void doEventTouchEnded(engine::Node* node, ZRTouchEvent* event);
  virtual void doEventTouchCancelled(engine::Node* node, ZRTouchEvent* event);

  // ---- user data ----

  void setUserTag(float tag) { userTag_ = tag; }
  float getUserTag() const { return userTag_; }
  void setUserString(const std::string& text) { userString_ = text; }
  const std::string& getUserString() const { return userString_; }
  /// Retained while held (the new object is retained before the old one is released).
  void setUserRef(engine::Ref* object) { userRef_ = object; }
  engine::Ref* getUserRef() const { return userRef_.get(); }

  // ---- saved state ----
  // A duration (seconds) of 0 or less restores at once, a larger one by an action that long.

  void saveCurrentPosition();
  void restoreSavedPosition(float duration);
  /// Runs: enabled := enabledDuringMove, wait `delay` seconds, move to the saved position,
  /// enabled := enabledAfterMove (both with `recursive`), then `callback`.
  void restoreSavedPosition(float duration, bool enabledDuringMove, bool enabledAfterMove,
                            bool recursive = true, float delay = 0.0f,
                            std::function<void()> callback = nullptr);
  void saveCurrentScale();
  void restoreSavedScale(float duration);
  void saveCurrentZOrder();
  void restoreSavedZOrder();
  void saveCurrentGlobalZOrder();
  void restoreSavedGlobalZOrder();
  void saveCurrentRotation();
  void restoreSavedRotation(float duration);
  void saveCurrentVisible();
  void restoreSavedVisible();
  /// With `recursive`, every ZRBase descendant saves its own flag too.
  void saveCurrentEnabled(bool recursive = false);
  void restoreSavedEnabled(bool recursive = false);
  void saveCurrentOpacity();
  void restoreSavedOpacity(float duration);
  /// Position, rotation, scale, z-order, global z-order, visibility, enabled, opacity.
  void saveCurrentProperties();

  const engine::Vec2& getSavedPosition() const { return savedPosition_; }
  void setSavedPosition(const engine::Vec2& position) { savedPosition_ = position; }
  /// The saved scale x.
  float getSavedScale() const { return savedScaleX_; }
  float getSavedScaleX() const { return savedScaleX_; }
  void setSavedScaleX(float scale) { savedScaleX_ = scale; }
  float getSavedScaleY() const { return savedScaleY_; }
  void setSavedScaleY(float scale) { savedScaleY_ = scale; }
  int getSavedZOrder() const { return savedZOrder_; }
  void setSavedZOrder(int z) { savedZOrder_ = z; }
  int getSavedGlobalZOrder() const { return savedGlobalZOrder_; }
  void setSavedGlobalZOrder(int z) { savedGlobalZOrder_ = z; }
  /// Degrees, clockwise.
  float getSavedRotation() const { return savedRotation_; }
  void setSavedRotation(float degrees) { savedRotation_ = degrees; }
  bool getSavedVisible() const { return savedVisible_; }
  void setSavedVisible(bool visible) { savedVisible_ = visible; }
  uint8_t getSavedOpacity() const { return savedOpacity_; }
  void setSavedOpacity(uint8_t opacity) { savedOpacity_ = opacity; }
  bool getSavedEnabled() const { return savedEnabled_; }
  /// With `recursive`, the direct ZRBase children get the same saved value.
  void setSavedEnabled(bool enabled, bool recursive = false);

  // ---- positions across spaces (world = the engine's world coordinates) ----

  /// The position in world space (the plain position without a parent).
  engine::Vec2 getPositionWorld();
  /// Does nothing without a parent.
  void setPositionWorld(const engine::Vec2& worldPosition);
  /// Places this node at other's world position (when other has a parent).
  void setPositionFromNode(engine::Node* other);
  /// Other's position in this node's parent space.
  engine::Vec2 getPositionFromNode(engine::Node* other);
  /// This node's world position in `node`'s space.
  engine::Vec2 getPositionInNode(engine::Node* node);
  /// The scale that makes this node look as large as other (per axis).
  engine::Vec2 getScaleFromNode(engine::Node* other);
  /// This node's world scale over `node`'s world scale (per axis).
  engine::Vec2 getScaleInNode(engine::Node* node);
  /// Other's world rotation minus the world rotation of this node's parent, degrees.
  float getRotationFromNode(engine::Node* other);
  /// This node's world rotation minus `node`'s, degrees.
  float getRotationInNode(engine::Node* node);

  // ---- following ----

  /// Every frame, keeps this node at `node`'s place plus `offset` (this node's parent space,
  /// design points), optionally with its scale and rotation. Null stops following. The
  /// followed node is held weakly.
  void followNode(engine::Node* node, const engine::Vec2& offset = {}, bool followScale = false,
                  bool followRotation = false);
  engine::Node* getFollowingNode() const { return followed_.get(); }

  // ---- actions on the node and its children ----
  // Durations and delays in seconds; `depth` limits how far down showing and hiding reach.

  /// Sets the opacity (0-255) on the node and, when it does not cascade opacity, down through
  /// its children.
  virtual void setOpacityAndChildren(uint8_t opacity);
  virtual void setColorAndChildren(const engine::Color3B& color);
  /// From opacity 0 to 255.
  virtual void runActionFadeIn(float duration, float delay = 0.0f, bool show = true, int depth = 0,
                               bool stopActions = false);
  /// From 0 back to the current opacity.
  virtual void runActionFadeInCurrentOpacity(float duration, float delay = 0.0f, bool show = true,
                                             int depth = 0, bool stopActions = false);
  /// From 0 to the saved opacity (plain children of a layer go to 255).
  virtual void runActionFadeInSavedOpacity(float duration, float delay = 0.0f, bool show = true,
                                           int depth = 0, bool stopActions = false);
  /// `opacity` 0-255, or -1 for the current opacity, -2 for the saved one (both from 0).
  virtual void runActionFadeTo(float duration, int opacity, float delay = 0.0f, bool show = true,
                               int depth = 0, bool stopActions = false);
  virtual void runActionFadeOut(float duration, float delay = 0.0f, bool hide = true, int depth = 0,
                                bool stopActions = false);
  /// Puts the node at position + offset, hidden; then shows it and moves it back.
  virtual void runActionMoveIn(float duration, const engine::Vec2& offset, float delay = 0.0f);
  /// Moves it by offset, hides it and puts it back where it started.
  virtual void runActionMoveOut(float duration, const engine::Vec2& offset, float delay = 0.0f);
  virtual void runActionMoveTo(float duration, const engine::Vec2& position, float delay = 0.0f);
  /// Removes the node from its parent (with clean-up) after `delay`.
  virtual void runActionDelayRemoveSelf(float delay);
  virtual void runActionDelay(float delay, std::function<void()> callback);

  // ---- enabled and gray ----

  /// A disabled node refuses touches. With `recursive`, every ZRBase descendant too.
  virtual void setEnabled(bool enabled, bool recursive = false);
  virtual bool isEnabled() const { return enabled_; }
  /// Draws the node with the gray program; turning it off gives each node its own program
  /// back. With `recursive`, ZRBase children go gray recursively, plain children one level.
  virtual void setGrayEnabled(bool gray, bool recursive = false);
  virtual bool isGrayEnabled() const { return grayEnabled_; }

  // ---- pictures and geometry (the concrete classes) ----

  virtual void loadSpriteTexture(bool asynchronous) = 0;
  virtual void unloadSpriteTexture() = 0;
  /// Content size times scale, design points.
  virtual engine::Size getContentScaleSize() = 0;
  virtual engine::Rect getContentRectInWorld() = 0;
  virtual engine::Rect getContentRectInNode() = 0;
  virtual void loadSpriteTextureAddSuffix(const char* suffix, const std::string& extra,
                                          bool asynchronous) = 0;
  virtual void loadSpriteTextureRemoveSuffix(const char* suffix, bool asynchronous) = 0;

  // ---- cloning ----

  /// A copy of the node (autoreleased) with its subtree; returns the copy's mixin or null.
  virtual ZRBase* clone(bool copyTouch, bool copyPlainChildren) = 0;
  /// Clones this node into `target`, where it looks the same as this node does now; z-order
  /// kCloneOwnZOrder keeps this node's local z-order. Returns the clone's mixin or null.
  ZRBase* cloneToNode(engine::Node* target, int zOrder = kCloneOwnZOrder, bool copyTouch = true,
                      bool copyPlainChildren = true);
  /// Clones the children of `from` into `to` (framework children always, sprites, colour
  /// layers and nine-slice sprites when copyPlainChildren).
  static void cloneSubNodes(engine::Node* from, engine::Node* to, bool copyTouch,
                            bool copyPlainChildren);
  /// Copies node values and framework settings (touch settings and callbacks with copyTouch).
  static void copyProperties(ZRBase* source, ZRBase* target, bool copyTouch);

 private:
  struct TouchPoint {
    engine::Vec2 world;
    engine::Vec2 parent;
  };

  bool hasEffectCondition() const;
  TouchPoint locate(engine::Touch* touch);
  ZRTouchEvent makeEvent(engine::Touch* touch, const TouchPoint& point);
  void processTouchEnded(engine::Touch* touch);
  void releaseClaim();
  /// Forgets the previous two-finger distance and angle (a pinch starts afresh).
  void resetPinch();
  void cancelPendingEndTouches();
  void followStep();
  void applyGrayProgram(bool gray);
  void runFadeOnNode(engine::Node* node, float duration, int opacity, float delay, bool show,
                     bool stopActions, bool plainChild);

  // touch configuration
  bool clickAble_ = false;
  bool moveAble_ = false;
  bool zoomAble_ = false;
  bool rotateAble_ = false;
  bool touchSwallowsTouches_ = true;
  int touchPriority_ = 0;
  bool horizontalMove_ = true;
  bool verticalMove_ = true;
  bool relativeMove_ = true;
  engine::Rect moveAbleRect_;
  bool clickEffect_ = true;
  bool moveEffect_ = true;
  bool effectOpacityEnabled_ = true;
  uint8_t effectOpacity_ = 200;
  bool effectColorEnabled_ = true;
  engine::Color3B effectColor_{166, 166, 166};
  int64_t doubleClickSpeed_ = 250;
  float zoomMinScale_ = 0.5f;
  float zoomMaxScale_ = 2.0f;
  bool touchOneNodeOnce_ = true;
  bool invisibleTouchAble_ = false;
  bool enabled_ = true;
  bool grayEnabled_ = false;
  bool selected_ = false;
  engine::Rect customTouchRect_;
  bool hasCustomTouchRect_ = false;
  bool customTouchRectInNodeSpace_ = false;
  bool autoRegisterTouchEventListener_ = true;
  int animationActionTag_ = 0;

  // picture swaps
  std::string normalFileName_;
  const char* selectedSuffix_ = nullptr;
  std::string selectedExtra_;
  bool selectedAsynchronous_ = false;
  const char* disabledSuffix_ = nullptr;
  std::string disabledExtra_;

  // user data
  float userTag_ = -1.0f;
  std::string userString_;
  engine::RefPtr<engine::Ref> userRef_;

  // callbacks
  ZRTouchPredicate onTouchAble_;
  ZRTouchCallback onClick_;
  ZRTouchCallback onDoubleClick_;
  ZRTouchPredicate onWillMoveTo_;
  ZRTouchCallback onMoving_;
  ZRTouchCallback onMoveEnded_;
  ZRSelectedCallback onSelected_;
  ZRTouchCallback onTouchEnded_;
  ZRTouchCallback onTouchCancelled_;

  // saved state
  engine::Vec2 savedPosition_;
  float savedScaleX_ = 1.0f;
  float savedScaleY_ = 1.0f;
  int savedZOrder_ = 0;
  int savedGlobalZOrder_ = 0;
  float savedRotation_ = 0.0f;
  bool savedEnabled_ = true;
  bool savedVisible_ = true;
  uint8_t savedOpacity_ = 255;

  // following
  engine::WeakRef<engine::Node> followed_;
  engine::Vec2 followOffset_;
  bool followScale_ = false;
  bool followRotation_ = false;

  // the program the node drew with before it went gray
  engine::RefPtr<engine::GLProgramState> ownProgramState_;

  // listeners
  engine::RefPtr<engine::EventListenerTouchOneByOne> oneByOneListener_;
  engine::RefPtr<engine::EventListenerTouchAllAtOnce> allAtOnceListener_;

  // touch tracking
  bool touchActive_ = false;
  bool multiTouchActive_ = false;
  bool multiTouchHappened_ = false;
  bool isClick_ = false;
  bool endedByCode_ = false;
  int claimedTouchId_ = -1;
  int firstTouchId_ = -1;
  int previousGlobalTouchId_ = -1;  // the global claim before this node took it
  engine::Vec2 beginNodePosition_;
  engine::Vec2 beginParentLocation_;
  engine::Vec2 beginWorldLocation_;
  engine::Vec2 previousParentLocation_;
  engine::Vec2 previousWorldLocation_;
  engine::Vec2 turnPoint_;
  int horizontalDirection_ = 0;  // 1 right, -1 left, 0 not known yet
  int verticalDirection_ = 0;    // 1 up, -1 down, 0 not known yet
  bool firstMove_ = true;
  engine::Vec2 maxWorldOffset_;
  int64_t beginTime_ = 0;      // ms
  int64_t lastClickTime_ = 0;  // ms
  double previousPinchDistance_ = 0.0;
  bool hasPreviousPinchDistance_ = false;
  double previousPinchAngle_ = 0.0;  // degrees counter-clockwise, [0, 360)
  bool hasPreviousPinchAngle_ = false;
  // scheduler keys of endThisTouch calls that have not run yet
  std::vector<std::string> pendingEndTouchKeys_;
};

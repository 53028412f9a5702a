// Node: the element of the scene tree. A node has children ordered by local
// z-order (ties keep insertion order), a transform relative to its parent,
// colour and opacity that may cascade to its children, and the enter / exit /
// cleanup lifecycle of the running scene. Nodes run actions and scheduled
// callbacks, and are drawn by visiting the tree.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/mat4.h"
#include "engine/base/rect.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/scheduler/scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scene;

/// Flags passed down a visit: what changed in the parent since the last frame.
enum VisitFlags : uint32_t {
  kVisitTransformDirty = 1u << 0,
  kVisitContentSizeDirty = 1u << 1,
};

class Node : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  /// An empty node, autoreleased.
  static Node* create();

  // tree

  /// Adds a child; it enters the running scene at once when this node is running.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  /// Removes a child; with `cleanup` its actions and scheduled callbacks stop too.
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  /// The first direct child with the tag / name, or null.
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  bool hasParent() const { return parent_ != nullptr; }
  /// The scene at the root of this node's tree, or null.
  Scene* getScene() const;
  /// The protected node: drawn right after this node and before its children of
  /// z-order 0 and above, but not one of its children. Its parent is this node (so
  /// its transforms and scene follow this one); it enters, exits and cleans up with
  /// this node and takes its cascaded colour and opacity. Created on first use (a
  /// plain node that cascades colour and opacity).
  Node* getProtectedNode();
  bool hasProtectedNode() const { return protectedNode_ != nullptr; }
  /// Changes a child's local z-order (it moves behind its new peers).
  virtual void reorderChild(Node* child, int localZOrder);
  /// Sorts the children by local z-order then arrival, when something changed.
  virtual void sortAllChildren();

  // identity and user data

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  /// Borrowed pointer for game code; never freed by the node.
  void* getUserData() const { return userData_; }
  void setUserData(void* data) { userData_ = data; }
  /// Retained object for game code.
  Ref* getUserObject() const { return userObject_.get(); }
  void setUserObject(Ref* object) { userObject_ = object; }

  // z-order

  int getLocalZOrder() const { return localZOrder_; }
  virtual void setLocalZOrder(int z);
  /// Draw order across the whole scene: larger draws later; 0 keeps tree order.
  float getGlobalZOrder() const { return globalZOrder_; }
  virtual void setGlobalZOrder(float z);
  uint64_t getOrderOfArrival() const { return orderOfArrival_; }
  void setOrderOfArrival(uint64_t order) { orderOfArrival_ = order; }

  // geometry (parent space, design points; rotations in degrees, clockwise)

  const Vec2& getPosition() const { return position_; }
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
  void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
  float getPositionZ() const { return positionZ_; }
  virtual void setPositionZ(float z);
  Vec3 getPosition3D() const { return {position_, positionZ_}; }
  void setPosition3D(const Vec3& p);

  /// Scale x (the uniform scale when x and y are equal).
  float getScale() const { return scaleX_; }
  virtual void setScale(float scale);
  void setScale(float scaleX, float scaleY);
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  float getScaleZ() const { return scaleZ_; }
  virtual void setScaleX(float scale);
  virtual void setScaleY(float scale);
  virtual void setScaleZ(float scale);

  /// Rotation about z (both skew rotations), degrees clockwise.
  float getRotation() const { return rotationSkewX_; }
  virtual void setRotation(float degrees);
  float getRotationSkewX() const { return rotationSkewX_; }
  float getRotationSkewY() const { return rotationSkewY_; }
  virtual void setRotationSkewX(float degrees);
  virtual void setRotationSkewY(float degrees);
  /// Rotation about x, y and z, degrees (z is the 2D rotation).
  Vec3 getRotation3D() const { return {rotationX_, rotationY_, rotationSkewX_}; }
  virtual void setRotation3D(const Vec3& degrees);

  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }
  virtual void setSkewX(float degrees);
  virtual void setSkewY(float degrees);

  /// Anchor in content-size units: (0, 0) lower-left, (1, 1) upper-right.
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  virtual void setAnchorPoint(const Vec2& anchor);
  Vec2 getAnchorPointInPoints() const { return anchorPointInPoints_; }
  const Size& getContentSize() const { return contentSize_; }
  virtual void setContentSize(const Size& size);
  /// When set, the position names the lower-left corner whatever the anchor.
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
  virtual void setIgnoreAnchorPointForPosition(bool ignore);

  /// The content rectangle in parent space (axis-aligned bounding box).
  virtual Rect getBoundingBox() const;

  // transforms

  const Mat4& getNodeToParentTransform() const;
  Mat4 getParentToNodeTransform() const;
  Mat4 getNodeToWorldTransform() const;
  Mat4 getWorldToNodeTransform() const;
  /// The transform to the space of `ancestor` (world when null).
  Mat4 getNodeToParentTransform(const Node* ancestor) const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  /// The same, measured from the anchor point.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

  // visibility, colour, opacity

  bool isVisible() const { return visible_; }
  virtual void setVisible(bool visible);

  const Color3B& getColor() const { return realColor_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  virtual void setColor(const Color3B& color);
  uint8_t getOpacity() const { return realOpacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setOpacity(uint8_t opacity);
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);
  bool isCascadeOpacityEnabled() const { return cascadeOpacityEnabled_; }
  virtual void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return cascadeColorEnabled_; }
  virtual void setCascadeColorEnabled(bool enabled);
  /// Whether opacity is folded into the colour (premultiplied pictures).
  virtual bool isOpacityModifyRGB() const { return false; }
  virtual void setOpacityModifyRGB(bool) {}

  /// Bit mask of the cameras that see this node (the default camera is 1).
  unsigned short getCameraMask() const { return cameraMask_; }
  virtual void setCameraMask(unsigned short mask, bool applyChildren = true);

  // lifecycle

  bool isRunning() const { return running_; }
  /// Called when the node enters the running scene (parents before children).
  virtual void onEnter();
  /// Called when the scene transition that brought the node in has finished.
  virtual void onEnterTransitionDidFinish();
  /// Called when a transition that takes the node out starts.
  virtual void onExitTransitionDidStart();
  /// Called when the node leaves the running scene.
  virtual void onExit();
  /// Stops actions and scheduled callbacks of the node and its subtree.
  virtual void cleanup();

  // actions

  /// Runs the action on this node; returns it.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // scheduling (this node is the target)

  /// Calls update(dt) every frame, before timers; lower priorities first.
  void scheduleUpdate() { scheduleUpdateWithPriority(0); }
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  /// The per-frame hook of scheduleUpdate.
  virtual void update(float dt) {}
  void schedule(SchedulerCallback fn, float interval, unsigned repeat, float delay,
                const std::string& key);
  void schedule(SchedulerCallback fn, float interval, const std::string& key);
  void scheduleOnce(SchedulerCallback fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();
  /// Pauses actions, timers and touch listeners of this node (not its children).
  virtual void pause();
  virtual void resume();
  /// Paused by pause(), or not running.
  bool isPaused() const { return paused_; }

  // drawing

  /// Visits the subtree: children with negative z first, then this node, then the rest.
  virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
  /// Draws this node only; `transform` is its node-to-world transform.
  virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}
  /// The node-to-world transform computed by the last visit.
  const Mat4& getModelViewTransform() const { return modelViewTransform_; }

  // process-wide

  /// Incremented whenever any tree changes its structure or draw order;
  /// the touch dispatcher recomputes its scene-graph order when it moves.
  static uint64_t sceneGraphRevision() { return s_sceneGraphRevision; }
  /// Called for every node that is cleaned up (the event dispatcher drops its listeners).
  static void setCleanupObserver(std::function<void(Node*)> observer);

 protected:
  Node();
  ~Node() override;
  virtual bool init() { return true; }

  /// Hook for subclasses that recolour their vertices when colour or opacity change.
  virtual void updateColor() {}
  /// Recomputes the displayed opacity / colour from the parent.
  void updateCascadeOpacity();
  void updateCascadeColor();
  virtual void disableCascadeOpacity();
  virtual void disableCascadeColor();
  /// Computes the model-view transform for a visit; returns the flags for the children.
  uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
  /// Shared body of every addChild; `tag`, when given, replaces the child's tag.
  void addChildHelper(Node* child, int localZOrder, std::optional<int> tag = std::nullopt);
  void detachChild(size_t index, bool cleanup);
  /// Calls a lifecycle hook on the children still attached, then on the protected node.
  void passLifecycleHook(void (Node::*hook)());
  void markTransformDirty();
  static void bumpSceneGraphRevision() { ++s_sceneGraphRevision; }
  /// Children in visit order, sorted when needed.
  bool isReorderChildDirty() const { return reorderChildDirty_; }

  // tree
  Node* parent_ = nullptr;
  std::vector<RefPtr<Node>> children_;
  bool reorderChildDirty_ = false;

  // identity
  int tag_ = kInvalidTag;
  std::string name_;
  void* userData_ = nullptr;
  RefPtr<Ref> userObject_;

  // ordering
  int localZOrder_ = 0;
  float globalZOrder_ = 0.0f;
  uint64_t orderOfArrival_ = 0;

  // geometry
  Vec2 position_;
  float positionZ_ = 0.0f;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float scaleZ_ = 1.0f;
  float rotationSkewX_ = 0.0f;
  float rotationSkewY_ = 0.0f;
  float rotationX_ = 0.0f;
  float rotationY_ = 0.0f;
  float skewX_ = 0.0f;
  float skewY_ = 0.0f;
  Vec2 anchorPoint_;
  Vec2 anchorPointInPoints_;
  Size contentSize_;
  bool ignoreAnchorPointForPosition_ = false;

  // cached transforms
  mutable Mat4 transform_;
  // Taken from one process-wide counter whenever this node's own transform or its parent
  // changes, so a newer change anywhere always has a larger number.
  uint64_t transformRevision_ = nextTransformRevision();
  // World transform and its inverse, with the largest revision on the way to the root when
  // they were computed: they stay valid while nothing on that way changes, however much
  // the rest of the scene moves (hit tests ask for them many times between changes).
  mutable Mat4 worldTransform_;
  mutable Mat4 worldInverse_;
  mutable uint64_t worldTransformRevision_ = 0;
  mutable uint64_t worldInverseRevision_ = 0;
  mutable bool transformDirty_ = true;
  bool transformUpdated_ = true;  // changed since the last visit
  bool contentSizeDirty_ = true;
  Mat4 modelViewTransform_;

  // colour
  bool visible_ = true;
  Color3B realColor_;
  Color3B displayedColor_;
  uint8_t realOpacity_ = 255;
  uint8_t displayedOpacity_ = 255;
  bool cascadeColorEnabled_ = false;
  bool cascadeOpacityEnabled_ = false;
  unsigned short cameraMask_ = 1;

  // the protected node (see getProtectedNode)
  RefPtr<Node> protectedNode_;

  // lifecycle
  bool running_ = false;
  bool paused_ = true;
  bool isTransitionFinished_ = false;

 private:
  static uint64_t nextTransformRevision() { return ++s_transformRevision; }
  /// The largest transform revision of this node and its ancestors.
  uint64_t transformRevisionToRoot() const;
  /// The world transform and its inverse, computed again only when something on the way to
  /// the root has changed.
  const Mat4& cachedNodeToWorld() const;
  const Mat4& cachedWorldToNode() const;
  /// Marks that this node's parent changed (its world transform with it).
  void parentChanged() { transformRevision_ = nextTransformRevision(); }

  static uint64_t s_sceneGraphRevision;
  static uint64_t s_globalOrderOfArrival;
  static uint64_t s_transformRevision;  // the last transform revision handed out
};

}  // namespace engine

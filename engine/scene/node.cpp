// Node tree, transforms, cascading colour and the lifecycle of the running scene.
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/action.h"
#include "engine/scene/action_manager.h"
#include "engine/scene/scene.h"

namespace engine {

// A node owns its children through counted references, while the children point back with a plain
// parent_ pointer that is cleared when the link ends. Geometry setters just mark a node stale; its
// matrix is rebuilt when someone asks for it or when visit draws the tree. Colour and opacity work
// the other way round: a change is multiplied down the subtree at once. Entering and leaving a
// running parent passes hooks through the subtree and pauses or resumes actions and timers, which
// live in the shared ActionManager and Scheduler and not in the node. An optional protected node
// hangs beside the child list and has to be served separately by each of these passes.
uint64_t Node::s_sceneGraphRevision = 1;
uint64_t Node::s_globalOrderOfArrival = 1;
uint64_t Node::s_transformRevision = 0;

namespace {
// The function-local static is built on first use, so a caller running during static
// initialisation still finds a constructed object. It stays empty until an observer is set, which
// is why cleanup tests it before the call.
std::function<void(Node*)>& cleanupObserver() {
  static std::function<void(Node*)> observer;
  return observer;
}
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
}  // namespace

Node* Node::create() {
  auto* node = new Node();
  return autoreleaseIfInitialised(node, node->init());
}

Node::Node() = default;

// Other holders may keep a child alive after its parent is gone, so the back pointers are cleared
// before the references are dropped; otherwise a surviving child would walk up into freed memory.
Node::~Node() {
  if (protectedNode_) {
    protectedNode_->parent_ = nullptr;
    protectedNode_->parentChanged();
  }
  for (auto& child : children_) {
    child->parent_ = nullptr;
    child->parentChanged();
  }
  children_.clear();
  // The action manager retains nodes with actions, so only timers can remain.
  Scheduler::shared().unscheduleAllForTarget(this);
}

void Node::setCleanupObserver(std::function<void(Node*)> observer) {
  cleanupObserver() = std::move(observer);
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child) {
  // A child added without an order keeps the one it already has. Null is passed on with 0 so that
  // the helper reports it.
  addChild(child, child != nullptr ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
  addChildHelper(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  addChildHelper(child, localZOrder, tag);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (child != nullptr) child->name_ = name;
  addChildHelper(child, localZOrder);
}

// The checks come before the first write to the tree, so a refused child leaves children_ and the
// arrival counter as they were.
void Node::addChildHelper(Node* child, int localZOrder, std::optional<int> tag) {
  if (child == nullptr) {
    logWarning("Node: addChild: the child is null");
    return;
  }
  if (child->parent_ != nullptr) {
    logWarning("Node: addChild: the child already has a parent");
    return;
  }
  // The walk starts at this node itself, so adding a node to itself is refused as well. A cycle
  // would make the loops that climb parent_ run for ever.
  for (const Node* p = this; p != nullptr; p = p->parent_) {
    if (p == child) {
      logWarning("Node: addChild: a node cannot become its own descendant");
      return;
    }
  }
  children_.emplace_back(child);
  child->localZOrder_ = localZOrder;
  // The arrival number breaks ties between equal z-orders: of two children at z 0 with arrivals 10
  // and 11, number 10 is drawn first.
  child->orderOfArrival_ = s_globalOrderOfArrival++;
  if (tag) child->tag_ = *tag;
  child->parent_ = this;
  // Without a fresh revision a moved child could keep a stale world matrix: with its own revision
  // at 8 and new ancestors no higher than 3, the maximum would still be 8 and the cache would look
  // current.
  child->markTransformDirty();  // also a new parent for its cached world transform
  // Sorting waits until the next visit, so adding many children costs one sort and not one per
  // child.
  reorderChildDirty_ = true;
  bumpSceneGraphRevision();

  if (running_) {
    RefPtr<Node> hold(child);
    child->onEnter();
    // The child may have removed itself while entering.
    if (child->parent_ == this && isTransitionFinished_) child->onEnterTransitionDidFinish();
  }
  // Only the new child (with its subtree) takes this node's colour and opacity: the siblings
  // have theirs already, and a tree of n children would otherwise cost n squared to build.
  if (cascadeColorEnabled_) child->updateDisplayedColor(displayedColor_);
  if (cascadeOpacityEnabled_) child->updateDisplayedOpacity(displayedOpacity_);
}

// The hooks and the cleanup run while the child is still linked, so they can reach the parent and
// the scene. Without cleanup the child keeps its actions and timers, paused, and onEnter resumes
// them if it is added again. The action manager holds a reference to a node that has actions, so
// such a child also stays alive after it is detached.
void Node::detachChild(size_t index, bool cleanup) {
  RefPtr<Node> child = children_[index];
  if (running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // Exit hooks may have changed the child list; find the child again.
  auto it = std::find(children_.begin(), children_.end(), child);
  // A hook has already detached the child, and that nested call did the unlinking.
  if (it == children_.end()) return;
  child->parent_ = nullptr;
  child->parentChanged();
  children_.erase(it);
  bumpSceneGraphRevision();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child == nullptr || children_.empty()) return;
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const RefPtr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // Take the list first: exit hooks of one child may touch its siblings.
  std::vector<RefPtr<Node>> removed;
  // From here on children_ is empty, so a hook that removes a sibling finds nothing to detach, and
  // a child added by a hook lands in the new list and survives this call.
  removed.swap(children_);
  for (auto& child : removed) {
    if (running_) {
      child->onExitTransitionDidStart();
      child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->parentChanged();
  }
  bumpSceneGraphRevision();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_ != nullptr) parent_->removeChild(this, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  for (const auto& child : children_)
    if (child->tag_ == tag) return child.get();
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (const auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

Scene* Node::getScene() const {
  // The climb also works from inside a protected node, whose parent_ is its owner. A tree whose
  // root is not a Scene gives null through the dynamic_cast.
  const Node* root = this;
  while (root->parent_ != nullptr)
    root = root->parent_;
  return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// Created on first request. It has a parent_ but is not in children_, so child lookup, sorting and
// removal do not meet it.
Node* Node::getProtectedNode() {
  if (!protectedNode_) {
    protectedNode_ = Node::create();
    protectedNode_->parent_ = this;
    protectedNode_->parentChanged();
    protectedNode_->setCascadeColorEnabled(true);
    protectedNode_->setCascadeOpacityEnabled(true);
    // Full opacity and white are the neutral factors: they leave the protected node's own values
    // unchanged when this node does not cascade.
    protectedNode_->updateDisplayedOpacity(cascadeOpacityEnabled_ ? displayedOpacity_ : 255);
    protectedNode_->updateDisplayedColor(cascadeColorEnabled_ ? displayedColor_ : Color3B::white());
    protectedNode_->setCameraMask(cameraMask_, true);
    // The owner entered before this node existed, so the hooks it missed are delivered now.
    if (running_) {
      protectedNode_->onEnter();
      if (isTransitionFinished_) protectedNode_->onEnterTransitionDidFinish();
    }
  }
  return protectedNode_.get();
}

// A new arrival number is given even when the z-order is unchanged, which moves the child in front
// of its equals: with A and B both at z 0, reordering A to 0 gives the order B, A.
void Node::reorderChild(Node* child, int localZOrder) {
  if (child == nullptr || child->parent_ != this) return;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = s_globalOrderOfArrival++;
  reorderChildDirty_ = true;
  bumpSceneGraphRevision();
}

void Node::sortAllChildren() {
  if (!reorderChildDirty_) return;
  std::stable_sort(children_.begin(), children_.end(),
                   [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
                     if (a->localZOrder_ != b->localZOrder_)
                       return a->localZOrder_ < b->localZOrder_;
                     return a->orderOfArrival_ < b->orderOfArrival_;
                   });
  reorderChildDirty_ = false;
}

// ---------------------------------------------------------------- z-order

void Node::setLocalZOrder(int z) {
  // The parent has to learn of the change to sort again. Without a parent the value is just
  // stored, and addChild without an order picks it up later.
  if (parent_ != nullptr) {
    parent_->reorderChild(this, z);
  } else {
    localZOrder_ = z;
  }
}

void Node::setGlobalZOrder(float z) {
  if (globalZOrder_ == z) return;
  globalZOrder_ = z;
  bumpSceneGraphRevision();
}

// ---------------------------------------------------------------- geometry

void Node::markTransformDirty() {
  // The three marks have different readers. transformDirty_ asks for a new local matrix and is
  // cleared by whoever requests it first, perhaps between two frames. transformUpdated_ therefore
  // stays set until visit has passed the change on to the descendants. The new revision outdates
  // the cached world matrices of this node and of those below it.
  transformDirty_ = true;
  transformUpdated_ = true;
  transformRevision_ = nextTransformRevision();
}

void Node::setPosition(const Vec2& position) {
  if (position_ == position) return;
  position_ = position;
  markTransformDirty();
}

void Node::setPositionZ(float z) {
  if (positionZ_ == z) return;
  positionZ_ = z;
  markTransformDirty();
}

void Node::setPosition3D(const Vec3& p) {
  setPositionZ(p.z);
  setPosition(p.xy());
}

void Node::setScale(float scale) {
  if (scaleX_ == scale && scaleY_ == scale && scaleZ_ == scale) return;
  scaleX_ = scaleY_ = scaleZ_ = scale;
  markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
  if (scaleX_ == scaleX && scaleY_ == scaleY) return;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  markTransformDirty();
}

void Node::setScaleX(float scale) {
  if (scaleX_ == scale) return;
  scaleX_ = scale;
  markTransformDirty();
}

void Node::setScaleY(float scale) {
  if (scaleY_ == scale) return;
  scaleY_ = scale;
  markTransformDirty();
}

void Node::setScaleZ(float scale) {
  if (scaleZ_ == scale) return;
  scaleZ_ = scale;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  if (rotationSkewX_ == degrees && rotationSkewY_ == degrees) return;
  rotationSkewX_ = rotationSkewY_ = degrees;
  markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
  if (rotationSkewX_ == degrees) return;
  rotationSkewX_ = degrees;
  markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
  if (rotationSkewY_ == degrees) return;
  rotationSkewY_ = degrees;
  markTransformDirty();
}

void Node::setRotation3D(const Vec3& degrees) {
  rotationX_ = degrees.x;
  rotationY_ = degrees.y;
  rotationSkewX_ = rotationSkewY_ = degrees.z;
  markTransformDirty();
}

void Node::setSkewX(float degrees) {
  if (skewX_ == degrees) return;
  skewX_ = degrees;
  markTransformDirty();
}

void Node::setSkewY(float degrees) {
  if (skewY_ == degrees) return;
  skewY_ = degrees;
  markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
  if (anchorPoint_ == anchor) return;
  anchorPoint_ = anchor;
  // The anchor is a fraction of the size: (0.5, 0.5) on a 200 by 100 node gives (100, 50).
  // setContentSize has to derive it again, since both factors count.
  anchorPointInPoints_ = {contentSize_.width * anchor.x, contentSize_.height * anchor.y};
  markTransformDirty();
}

void Node::setContentSize(const Size& size) {
  if (contentSize_ == size) return;
  contentSize_ = size;
  anchorPointInPoints_ = {size.width * anchorPoint_.x, size.height * anchorPoint_.y};
  contentSizeDirty_ = true;
  markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  if (ignoreAnchorPointForPosition_ == ignore) return;
  ignoreAnchorPointForPosition_ = ignore;
  markTransformDirty();
}

Rect Node::getBoundingBox() const {
  return transformRect(Rect{0, 0, contentSize_.width, contentSize_.height},
                       getNodeToParentTransform());
}

// ---------------------------------------------------------------- transforms

const Mat4& Node::getNodeToParentTransform() const {
  // The result is a reference to the cached member, so its contents change at the next rebuild;
  // copy it to keep an old value.
  if (!transformDirty_) return transform_;
  Vec2 translate = position_;
  // Adding the anchor here cancels the offset subtracted below, so an unrotated, unscaled node has
  // its lower-left corner at the position. With position (10, 20) and anchor (100, 50) the sum is
  // (110, 70), and subtracting the anchor returns (10, 20). Rotation and scale still turn about
  // the anchor.
  if (ignoreAnchorPointForPosition_) translate += anchorPointInPoints_;

  // Rotation is clockwise in degrees; skew rotations let x and y axes turn apart.
  float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
  if (rotationSkewX_ != 0.0f || rotationSkewY_ != 0.0f) {
    // The minus signs make positive degrees clockwise with y pointing up. At 90 degrees both sines
    // are -1 and both cosines 0, so the x axis goes to (0, -1) and the y axis to (1, 0).
    // rotationSkewY_ turns the x axis and rotationSkewX_ the y axis.
    float rx = -rotationSkewX_ * kDegreesToRadians;
    float ry = -rotationSkewY_ * kDegreesToRadians;
    cx = std::cos(rx);
    sx = std::sin(rx);
    cy = std::cos(ry);
    sy = std::sin(ry);
  }
  // Columns of the 2D linear part: where the unit x and y axes go.
  float ax = cy * scaleX_, ay = sy * scaleX_;
  float bx = -sx * scaleY_, by = cx * scaleY_;
  if (skewX_ != 0.0f || skewY_ != 0.0f) {
    // A skewX_ of 45 degrees has tangent 1, so on an otherwise plain node the y axis moves from
    // (0, 1) to (1, 1) while the x axis stays. The results go into new variables because both
    // columns are computed from the old ones.
    float tanX = std::tan(skewX_ * kDegreesToRadians);
    float tanY = std::tan(skewY_ * kDegreesToRadians);
    // linear * skew, skew = [1 tanX; tanY 1] in column form.
    float nax = ax + bx * tanY, nay = ay + by * tanY;
    float nbx = ax * tanX + bx, nby = ay * tanX + by;
    ax = nax;
    ay = nay;
    bx = nbx;
    by = nby;
  }
  Mat4 t;
  // The matrix is stored by columns: 0 and 1 hold the x axis, 4 and 5 the y axis, and 12 to 14 the
  // translation.
  t.m[0] = ax;
  t.m[1] = ay;
  t.m[4] = bx;
  t.m[5] = by;
  t.m[10] = scaleZ_;
  if (rotationX_ != 0.0f || rotationY_ != 0.0f) {
    // The 2D part applies first, then the turn about y, then the one about x.
    t = Mat4::rotationX(-rotationX_ * kDegreesToRadians) *
        Mat4::rotationY(-rotationY_ * kDegreesToRadians) * t;
  }
  // Translate so that the anchor lands on the position.
  Vec3 anchorOffset{-ax * anchorPointInPoints_.x - bx * anchorPointInPoints_.y,
                    -ay * anchorPointInPoints_.x - by * anchorPointInPoints_.y, 0.0f};
  // After a tilt ax to by no longer describe the axes, so the offset goes through the full matrix,
  // which can also give it a z part.
  if (rotationX_ != 0.0f || rotationY_ != 0.0f)
    anchorOffset = t.transformVector(Vec3{-anchorPointInPoints_.x, -anchorPointInPoints_.y, 0});
  // With scale 2, anchor (100, 50) and position (10, 20) the offset is (-200, -100) and the
  // translation (-190, -80). The anchor point, scaled to (200, 100), then lands on (10, 20).
  t.m[12] = translate.x + anchorOffset.x;
  t.m[13] = translate.y + anchorOffset.y;
  t.m[14] = positionZ_ + anchorOffset.z;
  transform_ = t;
  transformDirty_ = false;
  return transform_;
}

Mat4 Node::getParentToNodeTransform() const {
  return getNodeToParentTransform().inverted();
}

Mat4 Node::getNodeToParentTransform(const Node* ancestor) const {
  Mat4 t = getNodeToParentTransform();
  // The ancestor's own transform is left out, so the result is in its coordinates. Null, or a node
  // that is not above this one, carries the product up to the root.
  for (const Node* p = parent_; p != nullptr && p != ancestor; p = p->parent_)
    t = p->getNodeToParentTransform() * t;
  return t;
}

// The newest revision on the path to the root stands for the whole path, so moving a node need not
// touch its descendants. With 5 here and 7 on the parent the answer is 7; moving either one gives
// it a later number, say 9, and the maximum changes. This relies on all nodes drawing from one
// growing counter.
uint64_t Node::transformRevisionToRoot() const {
  uint64_t revision = transformRevision_;
  for (const Node* p = parent_; p != nullptr; p = p->parent_)
    revision = std::max(revision, p->transformRevision_);
  return revision;
}

const Mat4& Node::cachedNodeToWorld() const {
  const uint64_t revision = transformRevisionToRoot();
  if (worldTransformRevision_ != revision) {
    worldTransform_ = getNodeToParentTransform(nullptr);
    worldTransformRevision_ = revision;
  }
  return worldTransform_;
}

const Mat4& Node::cachedWorldToNode() const {
  const uint64_t revision = transformRevisionToRoot();
  // The inverse has its own revision, so it is computed just when asked for, even if the forward
  // matrix was refreshed earlier.
  if (worldInverseRevision_ != revision) {
    worldInverse_ = cachedNodeToWorld().inverted();
    worldInverseRevision_ = revision;
  }
  return worldInverse_;
}

Mat4 Node::getNodeToWorldTransform() const {
  return cachedNodeToWorld();
}

Mat4 Node::getWorldToNodeTransform() const {
  return cachedWorldToNode();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return cachedWorldToNode().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return cachedNodeToWorld().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // The AR variants measure from the anchor and not from the lower-left corner: with an anchor at
  // (100, 50), that node-space point becomes (0, 0).
  return convertToNodeSpace(worldPoint) - anchorPointInPoints_;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + anchorPointInPoints_);
}

// ---------------------------------------------------------------- colour

void Node::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // visit skips a hidden node, so changes flagged by its ancestors in the meantime passed it by.
  // Marking it here makes the next visit recompute the model-view matrices of its subtree.
  if (visible) markTransformDirty();
}

void Node::setColor(const Color3B& color) {
  // The displayed value is provisional; the cascade call below replaces it with the product of
  // this colour and the parent's.
  displayedColor_ = realColor_ = color;
  updateCascadeColor();
}

void Node::setOpacity(uint8_t opacity) {
  displayedOpacity_ = realOpacity_ = opacity;
  updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
  uint8_t parentOpacity = 255;
  if (parent_ != nullptr && parent_->isCascadeOpacityEnabled())
    parentOpacity = parent_->getDisplayedOpacity();
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateCascadeColor() {
  Color3B parentColor = Color3B::white();
  if (parent_ != nullptr && parent_->isCascadeColorEnabled())
    parentColor = parent_->getDisplayedColor();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // The product is computed as int, so it cannot overflow, and the division truncates: 200 under a
  // parent at 128 gives 25600 / 255 = 100. Starting from realOpacity_ keeps rounding from building
  // up over repeated updates.
  displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
  updateColor();
  if (cascadeOpacityEnabled_) {
    for (auto& child : children_)
      child->updateDisplayedOpacity(displayedOpacity_);
  }
  if (protectedNode_)
    protectedNode_->updateDisplayedOpacity(cascadeOpacityEnabled_ ? displayedOpacity_ : 255);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  displayedColor_ = {static_cast<uint8_t>(realColor_.r * parentColor.r / 255),
                     static_cast<uint8_t>(realColor_.g * parentColor.g / 255),
                     static_cast<uint8_t>(realColor_.b * parentColor.b / 255)};
  updateColor();
  if (cascadeColorEnabled_) {
    for (auto& child : children_)
      child->updateDisplayedColor(displayedColor_);
  }
  if (protectedNode_)
    protectedNode_->updateDisplayedColor(cascadeColorEnabled_ ? displayedColor_ : Color3B::white());
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (cascadeOpacityEnabled_ == enabled) return;
  // The flag has to change before the update, which consults it to decide whether to descend into
  // the children.
  cascadeOpacityEnabled_ = enabled;
  if (enabled) {
    updateCascadeOpacity();
  } else {
    disableCascadeOpacity();
  }
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (cascadeColorEnabled_ == enabled) return;
  cascadeColorEnabled_ = enabled;
  if (enabled) {
    updateCascadeColor();
  } else {
    disableCascadeColor();
  }
}

void Node::disableCascadeOpacity() {
  displayedOpacity_ = realOpacity_;
  for (auto& child : children_)
    child->updateDisplayedOpacity(255);
  if (protectedNode_) protectedNode_->updateDisplayedOpacity(255);
}

// With the flag already off, updateDisplayedColor on this node would no longer reach the children,
// so they are handed white directly and return to their own colours.
void Node::disableCascadeColor() {
  for (auto& child : children_)
    child->updateDisplayedColor(Color3B::white());
  if (protectedNode_) protectedNode_->updateDisplayedColor(Color3B::white());
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
  cameraMask_ = mask;
  if (applyChildren) {
    for (auto& child : children_)
      child->setCameraMask(mask, true);
  }
  if (protectedNode_) protectedNode_->setCameraMask(mask, applyChildren);
}

// ---------------------------------------------------------------- lifecycle

void Node::passLifecycleHook(void (Node::*hook)()) {
  // Hooks may change the child list; walk a copy and skip children that have left.
  std::vector<RefPtr<Node>> children = children_;
  // The copy also holds references, so a child released by an earlier hook is still valid when its
  // parent_ is tested.
  for (auto& child : children)
    if (child->parent_ == this) (child.get()->*hook)();
  if (protectedNode_) (protectedNode_.get()->*hook)();
}

void Node::onEnter() {
  isTransitionFinished_ = false;
  passLifecycleHook(&Node::onEnter);
  // Actions and timers added while the node was not running were registered as paused; this sets
  // them going. It also lifts a pause made before the node entered.
  resume();
  running_ = true;
}

void Node::onEnterTransitionDidFinish() {
  isTransitionFinished_ = true;
  passLifecycleHook(&Node::onEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart() {
  passLifecycleHook(&Node::onExitTransitionDidStart);
}

void Node::onExit() {
  // Cleared before the children's exit hooks run, so an action or timer that such a hook starts on
  // this node is registered as paused.
  running_ = false;
  pause();
  passLifecycleHook(&Node::onExit);
}

// Stopping the actions also drops the action manager's reference to this node, which would
// otherwise keep it alive after removal.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  if (cleanupObserver()) cleanupObserver()(this);
  std::vector<RefPtr<Node>> children = children_;
  for (auto& child : children)
    child->cleanup();
  if (protectedNode_) protectedNode_->cleanup();
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
  if (action == nullptr) {
    logWarning("Node: runAction: the action is null");
    return nullptr;
  }
  // The paused argument matters for the node's first action; later ones share the pause state the
  // manager already keeps for this target.
  ActionManager::shared().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  ActionManager::shared().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  // The manager finds the action through its original target, so this also stops an action that
  // was started on another node.
  ActionManager::shared().removeAction(action);
}

void Node::stopActionByTag(int tag) {
  ActionManager::shared().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
  ActionManager::shared().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return ActionManager::shared().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
  return ActionManager::shared().getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------- scheduling

void Node::scheduleUpdateWithPriority(int priority) {
  // Safe to capture this: this node is the target; its destructor unschedules it.
  Scheduler::shared().scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
  Scheduler::shared().unscheduleUpdate(this);
}

void Node::schedule(SchedulerCallback fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  Scheduler::shared().schedule(std::move(fn), this, interval, repeat, delay, !running_, key);
}

void Node::schedule(SchedulerCallback fn, float interval, const std::string& key) {
  schedule(std::move(fn), interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::scheduleOnce(SchedulerCallback fn, float delay, const std::string& key) {
  schedule(std::move(fn), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
  Scheduler::shared().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return Scheduler::shared().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
  Scheduler::shared().unscheduleAllForTarget(this);
}

// Pausing affects this node alone; its children go on.
void Node::pause() {
  paused_ = true;
  Scheduler::shared().pauseTarget(this);
  ActionManager::shared().pauseTarget(this);
}

void Node::resume() {
  paused_ = false;
  Scheduler::shared().resumeTarget(this);
  ActionManager::shared().resumeTarget(this);
}

// ---------------------------------------------------------------- drawing

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
  uint32_t flags = parentFlags;
  if (transformUpdated_) flags |= kVisitTransformDirty;
  if (contentSizeDirty_) flags |= kVisitContentSizeDirty;
  // A dirty flag inherited from the parent is enough to recompute, because the parent's matrix is
  // a factor. The returned flags carry the change on to the children.
  if ((flags & kVisitTransformDirty) != 0 || transformDirty_)
    modelViewTransform_ = parentTransform * getNodeToParentTransform();
  transformUpdated_ = false;
  contentSizeDirty_ = false;
  return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  // Returning here leaves the whole subtree undrawn and its change marks pending.
  if (!visible_) return;
  uint32_t flags = processParentFlags(parentTransform, parentFlags);
  // The split below depends on the order: its first loop stops at the first child whose z-order is
  // not negative. With children at -1, 0 and 2 the sequence is -1, this node, the protected node,
  // 0, 2.
  sortAllChildren();
  size_t i = 0;
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
    children_[i]->visit(renderer, modelViewTransform_, flags);
  draw(renderer, modelViewTransform_, flags);
  if (protectedNode_) protectedNode_->visit(renderer, modelViewTransform_, flags);
  for (; i < children_.size(); ++i)
    children_[i]->visit(renderer, modelViewTransform_, flags);
}

}  // namespace engine

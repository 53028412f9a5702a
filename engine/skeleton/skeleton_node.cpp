// The skeleton node: per-frame animation, listeners, drawing and bounds.
#include "engine/skeleton/skeleton_node.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_json.h"

namespace engine::skeleton {

// Builds a node around shared skeleton data, then drives it frame by frame: update moves the
// animation state on and poses the skeleton with it, and draw turns that pose into triangle
// batches. The factories all end in initWithData, which must succeed first because update, draw
// and the track calls dereference the skeleton or the state unchecked. State events reach the
// node-wide listeners through one callback and an entry's own listeners through another, and both
// finish in dispatch. Calls that may run listeners hold a reference to the node until they return.
SkeletonNode* SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
  auto* node = new SkeletonNode();
  return autoreleaseIfInitialised(node, node->initWithData(std::move(data)));
}

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile,
                                           const std::string& atlasFile, float scale) {
  std::shared_ptr<Atlas> atlas = Atlas::readFile(atlasFile);
  if (!atlas) {
    logError("skeleton node %s: atlas %s could not be read", skeletonFile.c_str(),
             atlasFile.c_str());
    return nullptr;
  }
  return createWithFile(skeletonFile, std::move(atlas), scale);
}

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile,
                                           std::shared_ptr<Atlas> atlas, float scale) {
  // Pages are loaded here because the next line moves `atlas` away. A null atlas skips the loading
  // and is still handed to the reader.
  if (atlas) atlas->loadPages();
  SkeletonJson reader(std::move(atlas));
  reader.setScale(scale);
  std::shared_ptr<SkeletonData> data = reader.readSkeletonDataFile(skeletonFile);
  if (!data) return nullptr;  // the reader logged why
  return createWithData(std::move(data));
}

SkeletonNode::~SkeletonNode() = default;

bool SkeletonNode::initWithData(std::shared_ptr<const SkeletonData> data) {
  if (!data) {
    logError("skeleton node: no skeleton data");
    return false;
  }
  if (!Node::init()) return false;
  // `data` is passed on without a move because the animation state data below needs the same
  // pointer.
  skeleton_ = std::make_unique<Skeleton>(data);
  stateData_ = std::make_shared<AnimationStateData>(data);
  state_ = std::make_unique<AnimationState>(stateData_);
  // Safe to capture this: the animation state is this node's own member.
  state_->setListener([this](TrackEntry* entry, EventType type, const Event* event, int loops) {
    onAnimationStateEvent(entry, type, event, loops);
  });
  // Scheduled last, so no frame update can reach a node whose skeleton or state is not built yet.
  scheduleUpdate();
  return true;
}

TrackEntry* SkeletonNode::setAnimation(int trackIndex, const std::string& name, bool loop) {
  RefPtr<SkeletonNode> keep(this);  // a listener may let go of the node
  return state_->setAnimation(trackIndex, name, loop);
}

TrackEntry* SkeletonNode::addAnimation(int trackIndex, const std::string& name, bool loop,
                                       float delay) {
  RefPtr<SkeletonNode> keep(this);
  return state_->addAnimation(trackIndex, name, loop, delay);
}

void SkeletonNode::clearTrack(int trackIndex) {
  RefPtr<SkeletonNode> keep(this);
  state_->clearTrack(trackIndex);
}

void SkeletonNode::clearTracks() {
  RefPtr<SkeletonNode> keep(this);
  state_->clearTracks();
}

void SkeletonNode::setTrackEntryListeners(TrackEntry* entry, EntryListeners listeners) {
  if (entry == nullptr) return;
  // Stored before the hook is installed, so the first event finds its listeners. A second call for
  // the same entry replaces the earlier set.
  entryListeners_[entry] = std::move(listeners);
  // Safe to capture this: the entry belongs to this node's animation state.
  entry->setListener([this](TrackEntry* e, EventType type, const Event* event, int loops) {
    onTrackEntryEvent(e, type, event, loops);
  });
}

void SkeletonNode::dispatch(const EntryListeners& listeners, TrackEntry* entry, EventType type,
                            const Event* event, int loopCount) {
  switch (type) {
    case EventType::Start:
      if (listeners.onStart) listeners.onStart(entry);
      break;
    case EventType::Interrupt:
      if (listeners.onInterrupt) listeners.onInterrupt(entry);
      break;
    case EventType::End:
      if (listeners.onEnd) listeners.onEnd(entry);
      break;
    case EventType::Complete:
      if (listeners.onComplete) listeners.onComplete(entry, loopCount);
      break;
    case EventType::Event:
      // The callback takes the event by reference, so a null event is dropped rather than
      // dereferenced.
      if (listeners.onEvent && event != nullptr) listeners.onEvent(entry, *event);
      break;
  }
}

void SkeletonNode::onAnimationStateEvent(TrackEntry* entry, EventType type, const Event* event,
                                         int loopCount) {
  // A copy: the callback may replace the listeners.
  EntryListeners listeners = listeners_;
  dispatch(listeners, entry, type, event, loopCount);
}

void SkeletonNode::onTrackEntryEvent(TrackEntry* entry, EventType type, const Event* event,
                                     int loopCount) {
  auto it = entryListeners_.find(entry);
  if (it == entryListeners_.end()) return;
  // A copy, because the callback may replace this entry's listeners or add others, changing the
  // map while it runs.
  EntryListeners listeners = it->second;
  // Erased before dispatch, which still delivers End from the copy. The map is keyed by address,
  // so a leftover record could be matched to a later entry allocated at the same place.
  if (type == EventType::End) entryListeners_.erase(entry);
  dispatch(listeners, entry, type, event, loopCount);
}

void SkeletonNode::update(float dt) {
  // Listeners run inside; one of them may remove this node from its parent.
  RefPtr<SkeletonNode> keep(this);
  // Scales both clocks below: a 0.02 s frame at time scale 0.5 advances them by 0.01 s. At 0 the
  // pose is still applied and the transforms recomputed.
  dt *= timeScale_;
  skeleton_->update(dt);
  state_->update(dt);
  // The order matters: the state must have its new time before it poses the skeleton, and world
  // transforms must follow the pose or drawing would show the previous one.
  state_->apply(*skeleton_);
  skeleton_->updateWorldTransform();
}

void SkeletonNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (renderer == nullptr) return;
  Color3B rgb = getDisplayedColor();
  // Brings opacity from 0-255 to the 0-1 range of the tint's alpha, so 51 becomes 0.2.
  Color4F tint{rgb, static_cast<float>(getDisplayedOpacity()) / 255.0f};
  // Must come before the buffers and batches are read, as they hold the result of this build.
  batcher_.build(*skeleton_, tint);
  const std::vector<Vertex>& vertices = batcher_.getVertices();
  const std::vector<uint16_t>& indices = batcher_.getIndices();
  twoColorTint_.beginDraw();
  for (const SkeletonBatch& batch : batcher_.getBatches()) {
    // Only batches with a dark colour get a program state; the others pass null.
    GLProgramState* state = batch.hasDarkColor ? twoColorTint_.stateFor(batch.darkColor) : nullptr;
    Material material{batch.texture, state, batch.blendFunc};
    // Points into the batcher's vectors at the batch's first vertex and index instead of copying,
    // so the batcher must not be rebuilt while this loop runs.
    Triangles triangles{&vertices[batch.firstVertex], batch.vertexCount, &indices[batch.firstIndex],
                        batch.indexCount};
    renderer->addTriangles(globalZOrder_, material, triangles, transform);
  }
}

Rect SkeletonNode::getBoundingBox() const {
  return transformRect(skeleton_->getBounds(), getNodeToParentTransform());
}

}  // namespace engine::skeleton

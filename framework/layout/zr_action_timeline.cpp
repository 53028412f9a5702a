// ZRActionTimeline: reading version-2 timelines, binding tracks to framework nodes, ranges and
// position offsets.
#include "framework/layout/zr_action_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/log.h"
#include "engine/timeline/alpha_frame.h"
#include "engine/timeline/anchor_point_frame.h"
#include "engine/timeline/color_frame.h"
#include "engine/timeline/event_frame.h"
#include "engine/timeline/position_frame.h"
#include "engine/timeline/rotation_skew_frame.h"
#include "engine/timeline/scale_frame.h"
#include "engine/timeline/texture_frame.h"
#include "engine/timeline/visible_frame.h"
#include "engine/timeline/z_order_frame.h"
#include "framework/layout/layout_read_utils.h"
#include "framework/layout/zr_inner_action_frame.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/zr_base.h"

using engine::Node;
using engine::timeline::Frame;
using engine::timeline::Timeline;
using layout_read::clampByte;
using layout_read::twoDecimalsOf;

namespace {

/// Frame numbers read from a file are kept to 0 - 10,000,000 (46 hours at 60 frames a
/// second), so that differences of them cannot overflow.
constexpr int kMaxFrame = 10'000'000;

// A missing key gives `fallback`, and a value out of range moves to the nearest end: -5 becomes 0
// and 12,000,000 becomes 10,000,000.
int frameOf(const ZRJson* json, const char* key, int fallback) {
  return std::clamp(json->getInt(key, fallback), 0, kMaxFrame);
}

/// The colour of a {"R", "G", "B"} object (white when missing).
engine::Color3B colorObject(const ZRJson* json) {
  if (json == nullptr) return engine::Color3B::white();
  return layout_read::colorOf(json, "R", "G", "B");
}

/// Calls `visit` for every node under `root` that binding looks at: depth first, not inside
/// nested layouts.
template <class Visit>
void walkBindable(Node* root, Visit&& visit) {
  if (root == nullptr) return;
  std::vector<engine::RefPtr<Node>> pending;
  auto pushChildren = [&pending](Node* parent) {
    const auto& children = parent->getChildren();
    // Children are pushed last to first because the stack is popped from the back: A, B, C go in
    // as C, B, A and come out as A, B, C, each followed by its own subtree.
    for (size_t i = children.size(); i-- > 0;)
      pending.emplace_back(children[i].get());
  };
  pushChildren(root);
  while (!pending.empty()) {
    // The reference keeps the node alive while `visit` runs, even if that takes it out of the
    // tree. Its children are read only afterwards, as `visit` left them.
    engine::RefPtr<Node> node = std::move(pending.back());
    pending.pop_back();
    visit(node.get());
    // A nested layout is visited itself, so a track can drive it as a whole, but its children are
    // skipped. `root` is the other way round: it is not visited, and its children are walked even
    // when it is a layout.
    if (dynamic_cast<ZRLayerJson*>(node.get()) == nullptr) pushChildren(node.get());
  }
}

}  // namespace

ZRActionTimeline* ZRActionTimeline::create() {
  auto* action = new ZRActionTimeline();
  action->autorelease();
  return action;
}

// The copy leaves out the tracks that bindTimelines added for nodes sharing a tag, because it
// makes its own when it is bound.
ZRActionTimeline* ZRActionTimeline::clone() const {
  ZRActionTimeline* copy = create();
  copyTimelineInto(copy);
  // The copy's tracks are in this timeline's order; those made for a run are left out.
  const auto& mine = getTimelines();
  // The tracks are collected before one is removed, since a removal shifts the indices that pair
  // `mine` with the copy's list.
  std::vector<Timeline*> runOnly;
  for (size_t i = 0; i < mine.size(); ++i) {
    if (isBoundCopy(mine[i].get())) runOnly.push_back(copy->getTimelines()[i].get());
  }
  for (Timeline* timeline : runOnly)
    copy->removeTimeline(timeline);
  return copy;
}

bool ZRActionTimeline::isDone() const {
  if (isLoop()) return false;
  return hasReachedEnd();
}

// ---------------------------------------------------------------- reading

ZRActionTimeline* ZRActionTimeline::createActionTimeline(const ZRJson* content) {
  // Null means there is nothing to play: no "Animation" object, or a "Duration" that is missing,
  // zero or negative. Otherwise the result is autoreleased.
  if (content == nullptr) return nullptr;
  const ZRJson* animation = content->get("Animation");
  if (animation == nullptr || !animation->isObject()) return nullptr;
  int duration = std::min(animation->getInt("Duration", 0), kMaxFrame);
  if (duration < 1) return nullptr;
  ZRActionTimeline* action = create();
  action->setDurationInFrames(duration);
  action->setTimeSpeed(animation->getFloat("Speed", 1.0f));
  if (const ZRJson* ranges = content->get("AnimationList"); ranges != nullptr) {
    for (const ZRJson& range : ranges->children()) {
      if (!range.isObject()) continue;
      engine::timeline::AnimationInfo info;
      info.name = range.getString("Name", "");
      info.startIndex = frameOf(&range, "StartIndex", 0);
      info.endIndex = frameOf(&range, "EndIndex", 0);
      action->addAnimationInfo(info);
    }
  }
  if (const ZRJson* tracks = animation->get("Timelines"); tracks != nullptr) {
    for (const ZRJson& track : tracks->children()) {
      // Null comes back only for an entry that is not an object. A track with an unknown property
      // is still added, without keys.
      if (Timeline* timeline = readTimeline(&track)) action->addTimeline(timeline);
    }
  }
  return action;
}

Timeline* ZRActionTimeline::readTimeline(const ZRJson* json) {
  if (json == nullptr || !json->isObject()) return nullptr;
  using Reader = Frame* (*)(const ZRJson*);
  // "Property" is matched exactly and the names are distinct, so the order of the rows does not
  // matter. A new kind of track needs a row here and a reader; a reader may return null to drop a
  // key.
  static const struct {
    std::string_view property;
    Reader reader;
  } kReaders[] = {
      {"VisibleForFrame", &readVisibleFrame},
      {"Position", &readPositionFrame},
      {"Scale", &readScaleFrame},
      {"RotationSkew", &readRotationSkewFrame},
      {"CColor", &readColorFrame},
      {"FrameEvent", &readEventFrame},
      {"FileData", &readTextureFrame},
      {"Alpha", &readAlphaFrame},
      {"AnchorPoint", &readAnchorPointFrame},
      {"ZOrder", &readZOrderFrame},
      {"ActionValue", &readInnerActionFrame},
  };
  Timeline* timeline = Timeline::create();
  // A missing tag becomes 0, which actionTagOf never returns, so a search by tag finds no node for
  // such a track.
  timeline->setActionTag(json->getInt("ActionTag", 0));
  const std::string_view property = json->getString("Property", "");
  Reader reader = nullptr;
  for (const auto& entry : kReaders) {
    if (property == entry.property) reader = entry.reader;
  }
  const ZRJson* frames = json->get("Frames");
  if (reader == nullptr || frames == nullptr) return timeline;  // a track without keys
  for (const ZRJson& frameJson : frames->children()) {
    if (!frameJson.isObject()) continue;
    Frame* frame = reader(&frameJson);
    if (frame == nullptr) continue;
    // The index, tween flag and easing are common to every kind of key and are read here, so each
    // reader fills in only its own value.
    readFrameEasingData(frame, &frameJson);
    timeline->addFrame(frame);
  }
  return timeline;
}

void ZRActionTimeline::readFrameEasingData(Frame* frame, const ZRJson* json) {
  if (frame == nullptr || json == nullptr) return;
  frame->setFrameIndex(frameOf(json, "FrameIndex", 0));
  frame->setTween(json->getBool("Tween", true));
  const ZRJson* easing = json->get("EasingData");
  // Without "EasingData" the frame keeps the easing it was created with, and "Points" on the key
  // are not looked at.
  if (easing == nullptr) return;
  // The points sit in the easing object in editor files; older exports put them on the key.
  const ZRJson* points = easing->get("Points");
  if (points == nullptr) points = json->get("Points");
  std::vector<float> params;
  if (points != nullptr) {
    params.reserve(points->size() * 2);
    for (const ZRJson& point : points->children()) {
      // Points are flattened to x, y pairs in file order: (0.2, 0) and (0.8, 1) become 0.2, 0,
      // 0.8, 1. A missing coordinate counts as 0.
      params.push_back(point.getFloat("X", 0.0f));
      params.push_back(point.getFloat("Y", 0.0f));
    }
  }
  frame->setEasing(easing->getInt("Type", 0), std::move(params));
}

Frame* ZRActionTimeline::readVisibleFrame(const ZRJson* json) {
  auto* frame = engine::timeline::VisibleFrame::create();
  frame->setVisible(json->getBool("Value", true));
  return frame;
}

Frame* ZRActionTimeline::readPositionFrame(const ZRJson* json) {
  auto* frame = engine::timeline::PositionFrame::create();
  // Both coordinates are cut to two decimals, so 10.257 is stored as 10.25.
  frame->setPosition({twoDecimalsOf(json, "X", 0.0f), twoDecimalsOf(json, "Y", 0.0f)});
  return frame;
}

Frame* ZRActionTimeline::readScaleFrame(const ZRJson* json) {
  auto* frame = engine::timeline::ScaleFrame::create();
  frame->setScaleX(twoDecimalsOf(json, "X", 0.0f));
  frame->setScaleY(twoDecimalsOf(json, "Y", 0.0f));
  return frame;
}

Frame* ZRActionTimeline::readRotationSkewFrame(const ZRJson* json) {
  auto* frame = engine::timeline::RotationSkewFrame::create();
  frame->setRotationSkewX(twoDecimalsOf(json, "X", 0.0f));
  frame->setRotationSkewY(twoDecimalsOf(json, "Y", 0.0f));
  return frame;
}

Frame* ZRActionTimeline::readColorFrame(const ZRJson* json) {
  auto* frame = engine::timeline::ColorFrame::create();
  // A missing channel counts as 255, so a colour with only "R": 10 becomes (10, 255, 255).
  frame->setColor(colorObject(json->get("Color")));
  return frame;
}

Frame* ZRActionTimeline::readEventFrame(const ZRJson* json) {
  auto* frame = engine::timeline::EventFrame::create();
  frame->setEvent(json->getString("Value", ""));
  return frame;
}

Frame* ZRActionTimeline::readTextureFrame(const ZRJson* json) {
  auto* frame = engine::timeline::TextureFrame::create();
  const ZRJson* texture = json->get("TextureFile");
  // The key is kept with no name set rather than dropped, so the track still has a frame at that
  // index.
  if (texture == nullptr) return frame;
  if (std::string_view(texture->getString("Type", "")) == "Normal") {
    frame->setTextureName(layout_read::fullPathOrName(texture->getString("Path", "")));
  } else {
    frame->setTextureName(texture->getString("Plist", ""));
  }
  return frame;
}

Frame* ZRActionTimeline::readAlphaFrame(const ZRJson* json) {
  auto* frame = engine::timeline::AlphaFrame::create();
  // Out-of-range values are clamped, 300 to 255 and -20 to 0; a missing one is fully opaque.
  frame->setAlpha(clampByte(json->getInt("Value", 255)));
  return frame;
}

Frame* ZRActionTimeline::readAnchorPointFrame(const ZRJson* json) {
  auto* frame = engine::timeline::AnchorPointFrame::create();
  frame->setAnchorPoint({twoDecimalsOf(json, "X", 0.0f), twoDecimalsOf(json, "Y", 0.0f)});
  return frame;
}

Frame* ZRActionTimeline::readZOrderFrame(const ZRJson* json) {
  auto* frame = engine::timeline::ZOrderFrame::create();
  frame->setZOrder(json->getInt("Value", 0));
  return frame;
}

Frame* ZRActionTimeline::readInnerActionFrame(const ZRJson* json) {
  using Type = engine::timeline::InnerActionFrame::InnerActionType;
  auto* frame = ZRInnerActionFrame::create();
  std::string_view type = json->getString("InnerActionType", "");
  // Any other type, a missing one included, is read as SingleFrame.
  frame->setInnerActionType(type == "LoopAction"     ? Type::LoopAction
                            : type == "NoLoopAction" ? Type::NoLoopAction
                                                     : Type::SingleFrame);
  frame->setSingleFrameIndex(frameOf(json, "SingleFrameIndex", 0));
  frame->setEnterWithName(true);
  frame->setAnimationName(json->getString("CurrentAniamtionName",
                                          engine::timeline::InnerActionFrame::kAllAnimationName));
  return frame;
}

// ---------------------------------------------------------------- binding

std::optional<int> ZRActionTimeline::actionTagOf(Node* node) const {
  // Zero stands for no tag: a node left at 0, or one that is not a ZRBase, is matched by no track,
  // not even by one whose own tag is 0.
  ZRBase* base = ZRBase::convertToZRBase(node);
  if (base == nullptr || base->getAnimationActionTag() == 0) return std::nullopt;
  return base->getAnimationActionTag();
}

bool ZRActionTimeline::shouldBindInside(Node* node) const {
  // This is the same rule as in walkBindable; keep the two alike if either changes.
  return dynamic_cast<ZRLayerJson*>(node) == nullptr;
}

// Gives each track its node. With an animation target set, all tracks drive that one node whatever
// their tags. Otherwise the tree under `root` is searched by action tag, and where several nodes
// carry the tag, each one after the first gets a copy of the track.
void ZRActionTimeline::bindTimelines(Node* root) {
  if (binding_) return;  // a copy made below is being added
  binding_ = true;
  // Copies from an earlier binding must go first, or they would be taken for tracks and copied
  // again: a tag on three nodes gives 3 tracks, and a second binding would make 9.
  removeBoundCopies();
  // Held: adding copies changes the list of tracks.
  std::vector<engine::RefPtr<Timeline>> tracks(getTimelines().begin(), getTimelines().end());
  Node* target = animationTarget_.get();
  if (target != nullptr) {
    for (const auto& timeline : tracks)
      timeline->setNode(target);
    binding_ = false;
    return;
  }
  std::unordered_map<int, std::vector<engine::RefPtr<Node>>> nodesByTag;
  // Only tags that a track uses get an entry, so the walk can drop other nodes at once, and the
  // tree is walked once however many tracks there are.
  for (const auto& timeline : tracks)
    nodesByTag.try_emplace(timeline->getActionTag());
  walkBindable(root, [this, &nodesByTag](Node* node) {
    std::optional<int> tag = actionTagOf(node);
    if (!tag) return;
    auto it = nodesByTag.find(*tag);
    if (it != nodesByTag.end()) it->second.emplace_back(node);
  });
  for (const auto& timeline : tracks) {
    const auto& nodes = nodesByTag[timeline->getActionTag()];
    // Nodes are in walk order and the original track takes the first. With no match the node is
    // cleared, so the track does not keep one from an earlier binding.
    timeline->setNode(nodes.empty() ? nullptr : nodes.front().get());
    for (size_t i = 1; i < nodes.size(); ++i) {
      // With tag 7 on three nodes, the original drives the first and two copies are made here.
      // Listing them in boundCopies_ is what lets stop and clone tell them from the timeline's own
      // tracks.
      engine::RefPtr<Timeline> copy(timeline->clone());
      copy->setNode(nodes[i].get());
      boundCopies_.push_back(copy);
      addTimeline(copy.get());
    }
  }
  binding_ = false;
}

void ZRActionTimeline::stop() {
  ActionTimeline::stop();
  // The copies last only for one run; the next binding starts again from the timeline's own
  // tracks.
  removeBoundCopies();
}

void ZRActionTimeline::removeBoundCopies() {
  // The list is emptied before the removals, so isBoundCopy no longer reports these tracks, while
  // the local references keep them alive until the loop ends.
  std::vector<engine::RefPtr<Timeline>> copies = std::move(boundCopies_);
  boundCopies_.clear();
  for (const auto& copy : copies)
    removeTimeline(copy.get());
}

bool ZRActionTimeline::isBoundCopy(const Timeline* timeline) const {
  return std::any_of(
      boundCopies_.begin(), boundCopies_.end(),
      [timeline](const engine::RefPtr<Timeline>& copy) { return copy.get() == timeline; });
}

void ZRActionTimeline::gotoFrame(Node* node) {
  if (node == nullptr) return;
  // Held so that the timeline outlives the calls below, even if stopping drops the last other
  // reference to it.
  engine::RefPtr<ZRActionTimeline> self(this);
  // The order matters: the frame is set before the start that shows it, and the stop comes last,
  // which also removes the copies made by the binding.
  gotoFrameAndPause(0);
  startWithTarget(node);  // binds and shows frame 0
  stop();                 // the master only lends its values; it never runs
}

// Stops every action on the nodes whose tag one of the tracks uses, not just those started by this
// timeline. `root` itself and the inside of nested layouts are left alone.
void ZRActionTimeline::stopAllNodeAction(Node* root) {
  std::unordered_set<int> tags;
  for (const auto& timeline : getTimelines())
    tags.insert(timeline->getActionTag());
  walkBindable(root, [this, &tags](Node* node) {
    std::optional<int> tag = actionTagOf(node);
    if (tag && tags.count(*tag) != 0) node->stopAllActions();
  });
}

// ---------------------------------------------------------------- ranges and frames

float ZRActionTimeline::getAnimationDuration(const std::string& name) const {
  // An empty name asks for the length of the whole timeline; an unknown one gives 0 seconds.
  int frames = getDurationInFrames();
  if (!name.empty()) {
    const engine::timeline::AnimationInfo* info = getAnimationInfo(name);
    if (info == nullptr) return 0.0f;
    // Ranges made in code are not kept to file limits: the difference is taken wide.
    int64_t span = static_cast<int64_t>(info->endIndex) - info->startIndex;
    // A range from 10 to 40 counts 30 frames, and one that ends before it starts counts 0. The
    // clamp also makes the narrowing back to int lossless.
    frames = static_cast<int>(std::clamp<int64_t>(span, 0, INT32_MAX));
  }
  return secondsForFrames(frames);
}

void ZRActionTimeline::removeOtherAnimationTimeline(const std::string& name) {
  const engine::timeline::AnimationInfo* info = getAnimationInfo(name);
  // An unknown name leaves all tracks in place.
  if (info == nullptr) return;
  const int start = info->startIndex;
  const int end = info->endIndex;
  // Tracks are gathered here and removed after the loop, since removeTimeline changes the list
  // being walked.
  std::vector<engine::RefPtr<Timeline>> outside;
  for (const auto& timeline : getTimelines()) {
    // A track without keys has no first or last frame to compare, so it is kept.
    if (timeline->getFrames().empty()) continue;
    int first = timeline->getFirstFrameIndex();
    int last = timeline->getLastFrameIndex();
    if ((first < start && last < end) || (first > start && last > end)) {
      outside.push_back(timeline);
    }
  }
  for (const auto& timeline : outside)
    removeTimeline(timeline.get());
}

void ZRActionTimeline::setPositionFrameRelative(Node* node) {
  // Takes the node's position at the time of the call: with the node at (100, 200), a key at (10,
  // 5) moves to (110, 205).
  if (node != nullptr) setPositionFrameOffset(node->getPosition());
}

void ZRActionTimeline::setPositionFrameOffset(const engine::Vec2& offset) {
  for (const auto& timeline : getTimelines()) {
    for (const auto& frame : timeline->getFrames()) {
      if (auto* position = dynamic_cast<engine::timeline::PositionFrame*>(frame.get())) {
        // The keys themselves are changed, so calls add up: an offset of (3, 0) applied twice
        // moves a key from x 10 to x 16.
        position->setPosition(position->getPosition() + offset);
      }
    }
  }
}

void ZRActionTimeline::setPositionFrameOffset(const std::string& nodeName,
                                              const engine::Vec2& offset) {
  for (const auto& timeline : getTimelines()) {
    Node* node = timeline->getNode();
    // Tracks are picked by the name of the node they are bound to, so the timeline must be bound
    // first; a track without a node is skipped. Several nodes with the same name are all affected.
    if (node == nullptr || node->getName() != nodeName) continue;
    for (const auto& frame : timeline->getFrames()) {
      if (auto* position = dynamic_cast<engine::timeline::PositionFrame*>(frame.get())) {
        // As in the overload for all tracks, the offset is added to the stored key and a repeated
        // call shifts it again.
        position->setPosition(position->getPosition() + offset);
      }
    }
  }
}

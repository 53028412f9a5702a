// ZRSkeletonAnimation: creation from cached or given data, tracks, slot fades and picture
// swaps, bone bindings, geometry and cloning.
#include "framework/skeleton/zr_skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/mat4.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/atlas_attachment_loader.h"
#include "engine/skeleton/bone.h"
#include "engine/skeleton/event_timeline.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/skeleton_math.h"
#include "engine/skeleton/slot.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"

using engine::Node;
using engine::Vec2;
using engine::skeleton::Bone;
using engine::skeleton::RegionAttachment;
using engine::skeleton::Slot;

namespace {

// The type tag is checked before the static_cast, so any other kind of attachment comes back as
// null. Null is accepted too, which lets callers pass a slot's current attachment straight in.
const RegionAttachment* asRegion(const engine::skeleton::Attachment* attachment) {
  if (attachment == nullptr || attachment->getType() != engine::skeleton::AttachmentType::Region)
    return nullptr;
  return static_cast<const RegionAttachment*>(attachment);
}

}  // namespace

// ---------------------------------------------------------------- creation

ZRSkeletonAnimation::ZRSkeletonAnimation() = default;

// The body runs before the members and the base class are destroyed, so the attachments in
// replacements_ still exist while they are compared and taken off their slots.
ZRSkeletonAnimation::~ZRSkeletonAnimation() {
  // The slots still point at the replacement pictures: they must not outlive them.
  for (auto& replacement : replacements_) {
    // An animation or a caller may have given the slot another attachment since the swap; that one
    // is not ours and stays.
    if (replacement.slot->getAttachment() == replacement.attachment.get())
      replacement.slot->setAttachment(nullptr);
  }
}

// The common end of the creation paths. holder is the cache entry the data came from, or null;
// clone() later looks at it to decide how to make the copy. A failed initWithData gives the caller
// no node, so the callers that go on to use the node test for null.
ZRSkeletonAnimation* ZRSkeletonAnimation::createFrom(
    std::shared_ptr<const engine::skeleton::SkeletonData> data, ZRSkeletonData* holder, bool owns) {
  auto* node = new ZRSkeletonAnimation();
  node->holder_ = holder;
  node->ownsSkeletonData_ = owns;
  bool ok = node->initWithData(std::move(data));
  if (ok) {
    // With cascading on, the node's opacity and colour also reach its children, such as nodes hung
    // on the skeleton.
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
  }
  return engine::autoreleaseIfInitialised(node, ok);
}

ZRSkeletonAnimation* ZRSkeletonAnimation::createWithData(ZRSkeletonData* data) {
  if (data == nullptr) {
    engine::logError("ZRSkeletonAnimation: createWithData: no skeleton data");
    return nullptr;
  }
  // Data parsed on a worker thread gets its page textures here, on the game thread.
  data->loadPages();
  // The entry is passed on as the holder, so that clone() can go through this function again with
  // the same entry.
  return createFrom(data->getSkeletonData(), data, false);
}

ZRSkeletonAnimation* ZRSkeletonAnimation::createWithData(
    std::shared_ptr<const engine::skeleton::SkeletonData> data) {
  return createFrom(std::move(data), nullptr, false);
}

// The data comes from the shared cache, so the scale must not be written into it. It is set on
// this node's own skeleton instead, and two nodes made from the same files can have different
// scales. A zero, negative, infinite or NaN scale is only logged, and the node is still returned
// at scale 1.
ZRSkeletonAnimation* ZRSkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile,
                                                         float scale) {
  ZRSkeletonData* data =
      ZRSkeletonDataCache::getInstance()->addSkeletonData(skeletonFile, atlasFile);
  if (data == nullptr) return nullptr;  // the cache logged why
  ZRSkeletonAnimation* node = createWithData(data);
  if (node == nullptr) return nullptr;
  node->skeletonFile_ = skeletonFile;
  node->atlasFile_ = atlasFile;
  if (scale != 1.0f) {
    // Cached data is shared at scale 1: another scale is the skeleton's own.
    if (std::isfinite(scale) && scale > 0.0f) {
      node->getSkeleton().setScaleX(scale);
      node->getSkeleton().setScaleY(scale);
      // Bone world transforms are computed values: without this they would still be those of scale
      // 1 for anyone asking for a bone or slot position before the next update.
      node->updateWorldTransform();
    } else {
      engine::logWarning("ZRSkeletonAnimation: %s: scale %g ignored", skeletonFile.c_str(),
                         static_cast<double>(scale));
    }
  }
  return node;
}

ZRSkeletonAnimation* ZRSkeletonAnimation::createWithFile(const std::string& baseName, float scale) {
  return createWithFile(baseName + ".json", baseName + ".atlas", scale);
}

// Reads the file anew on each call, outside the data cache, against an atlas the caller supplies.
// The node is marked as owning its data and has no holder, so its clones share the parsed data
// directly.
ZRSkeletonAnimation* ZRSkeletonAnimation::createWithFile(
    const std::string& skeletonFile, std::shared_ptr<engine::skeleton::Atlas> atlas, float scale) {
  if (!atlas) {
    engine::logError("create ossa atlas failed: %s, %s", skeletonFile.c_str(), "(no atlas)");
    return nullptr;
  }
  atlas->loadPages(ZRSkeletonDataCache::getInstance()->getPageLoader());
  engine::skeleton::SkeletonJson reader(atlas);
  // Here the scale goes into the data while it is read, not onto the skeleton as in the cached
  // variant. That is possible because this data is not a cache entry; clones get the scale with
  // the data.
  reader.setScale(scale);
  std::shared_ptr<engine::skeleton::SkeletonData> data = reader.readSkeletonDataFile(skeletonFile);
  if (!data) {
    engine::logError("create ossa data failed: %s, %s", skeletonFile.c_str(),
                     atlas->getName().c_str());
    return nullptr;
  }
  ZRSkeletonAnimation* node = createFrom(std::move(data), nullptr, true);
  if (node != nullptr) node->skeletonFile_ = skeletonFile;
  return node;
}

// ---------------------------------------------------------------- tracks

engine::skeleton::TrackEntry* ZRSkeletonAnimation::playAnimation(const std::string& name, bool loop,
                                                                 int trackIndex) {
  return setAnimation(trackIndex, name, loop);
}

// The qualified call is needed because this overload hides the base class's, which takes the track
// first.
engine::skeleton::TrackEntry* ZRSkeletonAnimation::addAnimation(const std::string& name, bool loop,
                                                                int trackIndex, float delay) {
  return SkeletonNode::addAnimation(trackIndex, name, loop, delay);
}

// An empty track counts as completed, so code that waits for the end of an animation is not stuck
// when the track has been cleared or was never used.
bool ZRSkeletonAnimation::isSkeletonAniCompleted(int trackIndex) const {
  engine::skeleton::TrackEntry* entry = getCurrent(trackIndex);
  if (entry == nullptr || entry->getAnimation() == nullptr) return true;
  return entry->isComplete();
}

bool ZRSkeletonAnimation::isAnimationLoop(int trackIndex) const {
  engine::skeleton::TrackEntry* entry = getCurrent(trackIndex);  // null beyond the tracks
  return entry != nullptr && entry->getLoop();
}

// Reads the live track, so the answer is empty as soon as nothing is on it; getAnimationName()
// instead remembers the last name that started there.
std::string ZRSkeletonAnimation::getPlayingAnimationName(int trackIndex) const {
  engine::skeleton::TrackEntry* entry = getCurrent(trackIndex);
  if (entry == nullptr || entry->getAnimation() == nullptr) return {};
  return entry->getAnimation()->getName();
}

// Answers from the names noted at Start events in onAnimationStateEvent(). An animation that is
// only queued does not show up yet, and the name stays after the track has run empty.
std::string ZRSkeletonAnimation::getAnimationName(int trackIndex) const {
  auto it = startedNames_.find(trackIndex);
  return it == startedNames_.end() ? std::string() : it->second;
}

const engine::skeleton::Animation* ZRSkeletonAnimation::getAnimation(
    const std::string& name) const {
  return getSkeletonData()->findAnimation(name);
}

const engine::skeleton::EventData* ZRSkeletonAnimation::getEvent(const std::string& name) const {
  return getSkeletonData()->findEvent(name);
}

// Returns the key time of the first matching event, or -1 when the animation, the timeline or the
// event is missing. A null eventText accepts any text; otherwise both the name and the text must
// match. timelineIndex -1 searches all timelines.
float ZRSkeletonAnimation::getAnimationEventTime(const std::string& animationName,
                                                 const std::string& eventName,
                                                 const char* eventText, int timelineIndex) const {
  const engine::skeleton::Animation* animation = getAnimation(animationName);
  if (animation == nullptr) return -1.0f;
  // Gives the first match within one timeline. Timelines of other kinds answer -1, which also
  // guards the cast below.
  auto firstKey = [&](const engine::skeleton::Timeline& timeline) -> float {
    if (timeline.getKind() != engine::skeleton::TimelineKind::Event) return -1.0f;
    const auto& events = static_cast<const engine::skeleton::EventTimeline&>(timeline);
    for (int i = 0; i < events.getFrameCount(); ++i) {
      const engine::skeleton::Event& event = events.getEvent(i);
      if (event.getName() != eventName) continue;
      if (eventText != nullptr && event.stringValue != eventText) continue;
      return event.time;
    }
    return -1.0f;
  };
  const auto& timelines = animation->getTimelines();
  if (timelineIndex == -1) {
    // Timelines are tried in stored order and the first one with a match wins, even if a later
    // timeline holds an earlier key.
    for (const auto& timeline : timelines) {
      float time = firstKey(*timeline);
      if (time >= 0.0f) return time;
    }
    return -1.0f;
  }
  // The index counts all the animation's timelines, not only those with events. With 5 timelines 0
  // to 4 are valid, and one that moves a bone simply gives -1. The sign is tested first because
  // the cast would turn a negative index into a huge one.
  if (timelineIndex < 0 || static_cast<size_t>(timelineIndex) >= timelines.size()) return -1.0f;
  return firstKey(*timelines[static_cast<size_t>(timelineIndex)]);
}

void ZRSkeletonAnimation::setAnimationMix(const std::string& from, const std::string& to,
                                          float duration, int trackIndex) {
  setMix(from, to, duration);
}

// Sets the mix for every ordered pair, since going from a to b and from b to a are separate
// entries: three different names give six mixes. Equal names are skipped, so a name listed twice
// gets no mix with itself.
void ZRSkeletonAnimation::setAnimationMix(const std::vector<std::string>& names, float duration,
                                          int trackIndex) {
  for (const std::string& from : names) {
    for (const std::string& to : names) {
      if (from != to) setMix(from, to, duration);
    }
  }
}

// Pausing overwrites the entry's time scale with 0 and does not remember the old one. An entry
// that ran at 1.5 has to be given 1.5 again in resumeAnimation().
void ZRSkeletonAnimation::pauseAnimation(engine::skeleton::TrackEntry* entry) {
  if (entry != nullptr) entry->setTimeScale(0.0f);
}

void ZRSkeletonAnimation::resumeAnimation(engine::skeleton::TrackEntry* entry, float timeScale) {
  if (entry != nullptr) entry->setTimeScale(timeScale);
}

void ZRSkeletonAnimation::seekAnimation(engine::skeleton::TrackEntry* entry, float time) {
  if (entry != nullptr) entry->setTrackTime(time);
}

void ZRSkeletonAnimation::onAnimationStateEvent(engine::skeleton::TrackEntry* entry,
                                                engine::skeleton::EventType type,
                                                const engine::skeleton::Event* event,
                                                int loopCount) {
  SkeletonNode::onAnimationStateEvent(entry, type, event, loopCount);
  // Only Start changes the record, so the end or the completion of an animation leaves its name in
  // place for getAnimationName().
  if (type == engine::skeleton::EventType::Start && entry != nullptr &&
      entry->getAnimation() != nullptr) {
    startedNames_[entry->getTrackIndex()] = entry->getAnimation()->getName();
  }
}

// ---------------------------------------------------------------- slot opacity and fades

void ZRSkeletonAnimation::setSlotOpacity(const std::string& slotName, int opacity) {
  Slot* slot = findSlot(slotName);
  if (slot == nullptr) return;
  // Slot alpha runs from 0 to 1: 51 becomes 0.2, and 300 is clamped to 255 and becomes 1. A
  // running fade is not stopped; it goes on from the new value at its old rate.
  slot->getColor().a = static_cast<float>(std::clamp(opacity, 0, 255)) / 255.0f;
}

int ZRSkeletonAnimation::getSlotOpacity(const std::string& slotName) {
  Slot* slot = findSlot(slotName);
  if (slot == nullptr) return 255;
  return static_cast<int>(slot->getColor().a * 255.0f);
}

// Starts a linear fade that updateFades() carries out frame by frame. Written as !(duration > 0),
// the test also turns away NaN, and together with isfinite it keeps the division below well
// defined.
void ZRSkeletonAnimation::slotFadeTo(const std::string& slotName, float duration, int opacity) {
  Slot* slot = findSlot(slotName);
  if (slot == nullptr || !(duration > 0.0f) || !std::isfinite(duration)) return;
  opacity = std::clamp(opacity, 0, 255);
  float alpha = slot->getColor().a;
  if (opacity == static_cast<int>(alpha * 255.0f)) return;
  // One fade per slot: two entries for the same slot would both add their steps in each frame.
  stopSlotFadeTo(slotName);
  float target = static_cast<float>(opacity) / 255.0f;
  // The rate is fixed at the start. From alpha 1 to opacity 51 in 2 seconds the target is 0.2 and
  // the rate (0.2 - 1) / 2 = -0.4 per second.
  fades_.push_back(SlotFade{slot, (target - alpha) / duration, target});
}

// The slot keeps the alpha it has reached; it jumps neither to the target nor back to the start.
void ZRSkeletonAnimation::stopSlotFadeTo(const std::string& slotName) {
  Slot* slot = findSlot(slotName);
  if (slot == nullptr) return;
  std::erase_if(fades_, [slot](const SlotFade& fade) { return fade.slot == slot; });
}

void ZRSkeletonAnimation::updateFades(float dt) {
  if (fades_.empty() || !(dt > 0.0f)) return;
  bool anyEnded = false;
  for (SlotFade& fade : fades_) {
    float& alpha = fade.slot->getColor().a;
    alpha += fade.alphaPerSecond * dt;
    // The side on which the target counts as reached depends on the direction of the fade. A rate
    // of 0 would never get anywhere, so it ends at once.
    bool ended = fade.alphaPerSecond > 0.0f   ? alpha >= fade.targetAlpha
                 : fade.alphaPerSecond < 0.0f ? alpha <= fade.targetAlpha
                                              : true;
    if (ended) {
      // The last step usually overshoots, so the exact target is written. At -0.4 per second
      // towards 0.2, a step of 0.2 seconds from 0.25 would give 0.17.
      alpha = fade.targetAlpha;
      // Erasing here would invalidate the loop's iterators, so the entry is only marked and the
      // marked ones go together after the loop.
      fade.slot = nullptr;  // removed after the pass
      anyEnded = true;
    }
  }
  if (anyEnded) std::erase_if(fades_, [](const SlotFade& fade) { return fade.slot == nullptr; });
}

// ---------------------------------------------------------------- slot pictures

void ZRSkeletonAnimation::dropReplacement(const Slot* slot) {
  auto it = std::find_if(replacements_.begin(), replacements_.end(),
                         [slot](const SlotReplacement& r) { return r.slot == slot; });
  if (it == replacements_.end()) return;
  // The slot is cleared only while it still shows the replacement. This has to come before the
  // erase, which destroys the attachment the slot points at.
  if (it->slot->getAttachment() == it->attachment.get()) it->slot->setAttachment(nullptr);
  replacements_.erase(it);
}

// Shows a picture in a slot by writing a small atlas text around it, parsing that and building a
// region attachment from the result. Until the new attachment is complete nothing on the slot is
// touched, so each failure returns false with the old picture still showing.
bool ZRSkeletonAnimation::setSlotTexture(const std::string& slotName,
                                         const std::string& textureFile,
                                         const std::string& pixelFormat) {
  Slot* slot = findSlot(slotName);
  if (slot == nullptr) {
    engine::logWarning("ZRSkeletonAnimation: setSlotTexture: no slot %s", slotName.c_str());
    return false;
  }
  // Both strings are pasted into the line-based atlas text below, where fields are written as
  // name, colon, value. A line break would start a new line there, and a colon in the name could
  // make it read as a field.
  if (textureFile.empty() || textureFile.find_first_of("\r\n:") != std::string::npos ||
      pixelFormat.find_first_of("\r\n") != std::string::npos) {
    engine::logWarning("ZRSkeletonAnimation: setSlotTexture: %s: bad picture name \"%s\"",
                       slotName.c_str(), textureFile.c_str());
    return false;
  }
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  // Pictures registered with the skeleton cache come first; this is how the overload taking a
  // texture hands its picture over. Other names go to the engine's texture cache.
  engine::RefPtr<engine::Texture2D> texture = cache->getSlotTexture(textureFile);
  if (!texture) texture = engine::TextureCache::shared().addImage(textureFile);
  if (!texture) {
    engine::logWarning("ZRSkeletonAnimation: setSlotTexture: %s: no picture %s", slotName.c_str(),
                       textureFile.c_str());
    return false;
  }

  // A one-page atlas with one region covering the whole picture.
  engine::Size size = texture->getContentSize();
  char line[96];
  // The region starts at 0, 0 and takes the texture's full size, so size and orig are the same and
  // the offset is zero: nothing was trimmed.
  std::string text = "\n" + textureFile + "\nformat: " + pixelFormat +
                     "\nfilter: Nearest,Nearest\nrepeat: none\n" + kSlotAttachmentName +
                     "\n  rotate: false\n  xy: 0, 0\n";
  std::snprintf(line, sizeof line, "  size: %f, %f\n", static_cast<double>(size.width),
                static_cast<double>(size.height));
  text += line;
  std::snprintf(line, sizeof line, "  orig: %f, %f\n", static_cast<double>(size.width),
                static_cast<double>(size.height));
  text += line;
  text += "  offset: 0, 0\n  index: -1\n";
  std::shared_ptr<engine::skeleton::Atlas> atlas =
      engine::skeleton::Atlas::parse(text, "slot picture " + textureFile, "");
  if (!atlas || !atlas->loadPages(cache->getPageLoader())) return false;  // logged
  engine::skeleton::AtlasAttachmentLoader loader(atlas.get());
  std::unique_ptr<RegionAttachment> attachment =
      loader.newRegionAttachment(kSlotAttachmentName, kSlotAttachmentName);
  if (!attachment) return false;

  // Placed as the slot's setup picture (the one its data names, else what it shows now).
  const engine::skeleton::SlotData& data = slot->getData();
  const RegionAttachment* setup =
      data.attachmentName.empty()
          ? nullptr
          : asRegion(getSkeleton().getAttachment(data.index, data.attachmentName));
  // This may be the attachment of an earlier replacement on the same slot. It is therefore copied
  // from before dropReplacement() destroys it; setup must not be used after that call.
  if (setup == nullptr) setup = asRegion(slot->getAttachment());
  if (setup != nullptr) {
    attachment->setX(setup->getX());
    attachment->setY(setup->getY());
    attachment->setScaleX(setup->getScaleX());
    attachment->setScaleY(setup->getScaleY());
    attachment->setRotation(setup->getRotation());
    // The width and height are the setup picture's too, so the new picture is stretched to the old
    // place: a 64 x 64 texture on a 100 x 50 region is drawn 100 x 50.
    attachment->setWidth(setup->getWidth());
    attachment->setHeight(setup->getHeight());
  } else {
    attachment->setWidth(size.width);
    attachment->setHeight(size.height);
  }
  // The corner offsets are derived from the position, scale, rotation and size set above, so they
  // are computed once all of these are in place.
  attachment->updateOffset();

  dropReplacement(slot);
  slot->setAttachment(attachment.get());
  // The slot holds a plain pointer, so the attachment is kept here for as long as it may be shown,
  // along with the atlas it was made from. Moving the unique_ptr, or the vector growing, does not
  // change the attachment's address.
  replacements_.push_back(SlotReplacement{slot, std::move(attachment), std::move(atlas)});
  return true;
}

// Lends the texture to the skeleton cache under a fixed key for the length of the call, so that
// the overload above finds it by name. The key is shared by all skeletons and is taken out again
// whether or not the swap worked.
bool ZRSkeletonAnimation::setSlotTexture(const std::string& slotName, engine::Texture2D* texture) {
  if (texture == nullptr) {
    engine::logWarning("ZRSkeletonAnimation: setSlotTexture: %s: no texture", slotName.c_str());
    return false;
  }
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  cache->addSlotTexture(kSlotTextureKey, texture);
  bool ok = setSlotTexture(slotName, kSlotTextureKey, "RGBA8888");
  cache->removeSlotTexture(kSlotTextureKey);
  return ok;
}

// Leaves the slot without any picture, including one that came from the skeleton's data; the setup
// picture is not put back.
void ZRSkeletonAnimation::clearSlotTexture(const std::string& slotName) {
  Slot* slot = findSlot(slotName);
  if (slot == nullptr) return;
  dropReplacement(slot);
  slot->setAttachment(nullptr);
}

// ---------------------------------------------------------------- positions

Vec2 ZRSkeletonAnimation::getBonePosition(const std::string& boneName) {
  // The result is in the skeleton node's own space. An unknown bone gives (0, 0), which cannot be
  // told from a bone standing at the origin.
  Bone* bone = findBone(boneName);
  // A bone's world transform already contains the root bone's.
  return bone == nullptr ? Vec2{} : Vec2{bone->getWorldX(), bone->getWorldY()};
}

// For an unknown bone this is the world position of the node's origin.
Vec2 ZRSkeletonAnimation::getBoneWorldPosition(const std::string& boneName) {
  return convertToWorldSpace(getBonePosition(boneName));
}

// The place of the slot's bone, not the centre of its picture, which may sit away from the bone.
Vec2 ZRSkeletonAnimation::getSlotPosition(const std::string& slotName) {
  Slot* slot = findSlot(slotName);
  if (slot == nullptr) return {};
  return {slot->getBone().getWorldX(), slot->getBone().getWorldY()};
}

Vec2 ZRSkeletonAnimation::getSlotWorldPosition(const std::string& slotName) {
  return convertToWorldSpace(getSlotPosition(slotName));
}

// The default of the middle stays when the slot is unknown or shows no region, because
// getSlotInfo() then writes nothing.
Vec2 ZRSkeletonAnimation::getSlotAnchorPoint(const std::string& slotName) {
  Vec2 anchor{0.5f, 0.5f};
  getSlotInfo(slotName, &anchor, nullptr, nullptr, nullptr);
  return anchor;
}

bool ZRSkeletonAnimation::getSlotInfo(const std::string& slotName, Vec2* anchor, Vec2* position,
                                      engine::Size* size, float* rotation) {
  return getSlotInfo(findSlot(slotName), anchor, position, size, rotation);
}

// Fills in whichever outputs are not null. False means no slot or no region picture in it, and
// then all the outputs keep their old values. The position is in the space of this node's parent.
bool ZRSkeletonAnimation::getSlotInfo(Slot* slot, Vec2* anchor, Vec2* position, engine::Size* size,
                                      float* rotation) {
  if (slot == nullptr) return false;
  const RegionAttachment* region = asRegion(slot->getAttachment());
  if (region == nullptr) return false;
  if (anchor != nullptr) {
    // Finds where the bone's origin lies within the picture as a fraction of its size. The
    // region's centre is at (x, y) from the bone, so the vector back to the bone is (-x, -y),
    // turned by minus the region's rotation to run along the picture's own axes.
    float c = engine::skeleton::cosDegrees(region->getRotation());
    float s = engine::skeleton::sinDegrees(region->getRotation());
    float x = region->getX(), y = region->getY();
    float w = region->getWidth() * region->getScaleX();
    float h = region->getHeight() * region->getScaleY();
    // The 0.5 moves the measure from the centre to the corner. With x = 20, no rotation and a
    // scaled width of 100 this gives -20 / 100 + 0.5 = 0.3. A picture with no width gets the
    // middle instead of a division by zero.
    anchor->x = w != 0.0f ? (-x * c - y * s) / w + 0.5f : 0.5f;
    anchor->y = h != 0.0f ? (-y * c + x * s) / h + 0.5f : 0.5f;
  }
  const Bone& bone = slot->getBone();
  if (position != nullptr) {
    position->x = bone.getWorldX();
    position->y = bone.getWorldY();
    *position = getNodeToParentTransform().transformPoint(*position);
  }
  // The region's size without its own scale, unlike the width and height used for the anchor.
  if (size != nullptr) *size = engine::Size{region->getWidth(), region->getHeight()};
  if (rotation != nullptr) *rotation = bone.getRotation();
  return true;
}

// ---------------------------------------------------------------- bone bindings

bool ZRSkeletonAnimation::bindNodeToBone(Node* node, const std::string& boneName,
                                         const Vec2& offset, bool followRotation,
                                         float rotationOffset, bool followScale, float scale) {
  if (node == nullptr) {
    engine::logWarning("ZRSkeletonAnimation: bindNodeToBone: the node is null");
    return false;
  }
  Bone* bone = findBone(boneName);
  if (bone == nullptr) {
    engine::logWarning("ZRSkeletonAnimation: bindNodeToBone: no bone %s", boneName.c_str());
    return false;
  }
  // The walk starts at this node and goes up to the root. Children of the skeleton are not on that
  // path and may be bound.
  for (Node* n = this; n != nullptr; n = n->getParent()) {
    if (n == node) {
      // Moving the skeleton or an ancestor after its own bone would chase itself.
      engine::logWarning("ZRSkeletonAnimation: bindNodeToBone: %s: the node holds the skeleton",
                         boneName.c_str());
      return false;
    }
  }
  // A node follows one bone at a time: binding it again replaces the earlier binding.
  removeBindNode(node);
  bindings_.push_back(
      BoneBinding{node, bone, offset, followRotation, rotationOffset, followScale, scale});
  return true;
}

// Drops bindings whose node is gone along the way, so a null argument does just that clean-up.
void ZRSkeletonAnimation::removeBindNode(Node* node) {
  std::erase_if(bindings_, [node](const BoneBinding& b) {
    Node* bound = b.node.get();
    return bound == nullptr || bound == node;
  });
}

// Bindings of destroyed nodes may linger until the next update or removal, so only those with a
// living node are counted.
size_t ZRSkeletonAnimation::getBindNodeCount() const {
  return static_cast<size_t>(std::count_if(bindings_.begin(), bindings_.end(),
                                           [](const BoneBinding& b) { return b.node.get(); }));
}

void ZRSkeletonAnimation::updateBindings() {
  // Nodes that are gone are forgotten (bindings do not keep their nodes).
  std::erase_if(bindings_, [](const BoneBinding& b) { return b.node.get() == nullptr; });
  if (bindings_.empty()) return;
  // Taken once for all bindings; the skeleton cannot be moved by the loop through its own
  // bindings, since bindNodeToBone() refuses this node and its ancestors.
  const engine::Mat4 skeletonToWorld = getNodeToWorldTransform();
  // Positions are set as the loop goes: hold the nodes.
  std::vector<engine::RefPtr<Node>> nodes;
  nodes.reserve(bindings_.size());
  // Built after the dead bindings were erased, so nodes[i] belongs to bindings_[i] and is not
  // null.
  for (const BoneBinding& b : bindings_)
    nodes.emplace_back(b.node.get());
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const BoneBinding& b = bindings_[i];
    Node* node = nodes[i].get();
    Node* parent = node->getParent();
    // A node without a parent has no space to be placed in. Its binding is kept and takes effect
    // once it has a parent.
    if (parent == nullptr) continue;
    // The bone's frame as the bound node's parent sees it: whatever turns, scales, shears or
    // mirrors lies between them is in this one matrix.
    const engine::Mat4 toParent = parent->getWorldToNodeTransform() * skeletonToWorld;
    // The offset is added along the skeleton's axes and does not turn with the bone: a bone at
    // (100, 50) with offset (0, 20) gives (100, 70) at any rotation.
    Vec2 point{b.bone->getWorldX() + b.offset.x, b.bone->getWorldY() + b.offset.y};
    node->setPosition(toParent.transformPoint(point));
    if (!b.followRotation && !b.followScale) continue;
    using engine::skeleton::Linear2;
    // Only the turning and scaling part of the matrix is taken, row by row from its column-wise
    // storage; the translation has already been used for the position.
    Linear2 frame = Linear2{toParent.m[0], toParent.m[4], toParent.m[1], toParent.m[5]} *
                    b.bone->getWorldLinear();
    // The offset turns the node clockwise within the bone's frame (so a mirrored bone
    // mirrors it too).
    if (b.followRotation && b.rotationOffset != 0.0f)
      frame = frame * engine::skeleton::localLinear(-b.rotationOffset, 1.0f, 1.0f, 0.0f, 0.0f);
    float lengthX = engine::skeleton::lengthX(frame), lengthY = engine::skeleton::lengthY(frame);
    // When scale is not followed the node's own size is kept. The sign is taken off here because
    // each branch below puts its own sign on.
    float scaleX = b.followScale ? lengthX * b.scale : std::fabs(node->getScaleX());
    float scaleY = b.followScale ? lengthY * b.scale : std::fabs(node->getScaleY());
    if (!b.followRotation) {
      // Lengths only: the node keeps its own turn and its own mirroring.
      node->setScaleX(std::copysign(scaleX, node->getScaleX()));
      node->setScaleY(std::copysign(scaleY, node->getScaleY()));
      continue;
    }
    // Dividing out no direction from a zero-length axis, the node keeps its last turn and scale,
    // while its position has already been updated. The negated form also catches NaN.
    if (!(lengthX > 1e-6f) || !(lengthY > 1e-6f)) continue;  // a collapsed bone has no turn
    // The node's x axis along the bone's; its y axis along the bone's, taking a mirrored bone
    // as a negative y scale. Node rotations run clockwise.
    float mirror = frame.determinant() < 0.0f ? -1.0f : 1.0f;
    // The two axes are set separately so that a sheared bone is followed as well. For a plain turn
    // of 30 degrees counter-clockwise the x axis gives -30 here and the y axis, (-0.5, 0.87),
    // gives -30 below, which together are an ordinary rotation.
    node->setRotationSkewY(-engine::skeleton::angleX(frame));
    node->setRotationSkewX(engine::skeleton::atan2Degrees(mirror * frame.b, mirror * frame.d));
    node->setScaleX(scaleX);
    // The mirroring is carried by the y scale alone, and the x scale stays positive. The y angle
    // above was taken from the flipped axis to match, so the two signs have to change together.
    node->setScaleY(mirror * scaleY);
  }
}

// ---------------------------------------------------------------- touch and geometry

void ZRSkeletonAnimation::setTouchAbleSize(const engine::Size& size) {
  const Vec2& anchor = getAnchorPoint();
  // The rectangle is placed so that the node's origin falls on its anchor point: a size of 100 x
  // 200 with anchor (0.5, 0) gives a rectangle from (-50, 0) to (50, 200).
  setCustomizeTouchRect(
      engine::Rect{-size.width * anchor.x, -size.height * anchor.y, size.width, size.height}, true);
}

engine::Rect ZRSkeletonAnimation::getContentRectInNode() {
  return getSkeletonBounds();
}

engine::Size ZRSkeletonAnimation::getContentScaleSize() {
  return getBoundingBox().size;
}

engine::Rect ZRSkeletonAnimation::getContentRectInWorld() {
  Node* parent = getParent();
  engine::Rect box = getBoundingBox();
  // The bounding box is in the parent's space, so it is the parent's transform that takes it to
  // the world. Without a parent that space is already the world.
  return parent != nullptr ? engine::transformRect(box, parent->getNodeToWorldTransform()) : box;
}

// ---------------------------------------------------------------- cloning

void ZRSkeletonAnimation::copyLookInto(ZRSkeletonAnimation* copy, bool copyTouch) {
  copyProperties(this, copy, copyTouch);
  copy->setOpacity(getOpacity());
  copy->setColor(getColor());
  copy->getSkeleton().setScaleX(getSkeleton().getScaleX());
  copy->getSkeleton().setScaleY(getSkeleton().getScaleY());
  // The skin is set only when this skeleton has one; otherwise the copy stays with what it was
  // created with.
  if (getSkeleton().getSkin() != nullptr) copy->getSkeleton().setSkin(getSkeleton().getSkin());
  // Comes last, so that the copy's bones take up the scale set above without waiting for an
  // update.
  copy->updateWorldTransform();
}

ZRBase* ZRSkeletonAnimation::clone(bool copyTouch, bool copyPlainChildren) {
  // The copy shares this node's data: the cached entry when there is one, else the parsed
  // data itself (also for a node that read its own data from an atlas given in memory).
  engine::RefPtr<ZRSkeletonAnimation> copy =
      holder_ ? createWithData(holder_.get()) : createFrom(getSkeletonData(), nullptr, false);
  if (!copy) return nullptr;
  copy->skeletonFile_ = skeletonFile_;
  copy->atlasFile_ = atlasFile_;
  copyLookInto(copy.get(), copyTouch);
  cloneSubNodes(this, copy.get(), copyTouch, copyPlainChildren);
  // The local reference ends here, but the node was autoreleased when it was created, so the
  // caller still gets a living one and must retain it to keep it.
  return copy.get();
}

// Shares the data directly and sets no holder even when this node has one, and leaves the child
// nodes out, unlike clone(). Without copyProperties the copy has only the data and the file names.
ZRSkeletonAnimation* ZRSkeletonAnimation::cloneWithSkeletonData(bool copyProperties,
                                                                bool copyTouch) {
  ZRSkeletonAnimation* copy = createFrom(getSkeletonData(), nullptr, false);
  if (copy == nullptr) return nullptr;
  copy->skeletonFile_ = skeletonFile_;
  copy->atlasFile_ = atlasFile_;
  if (copyProperties) copyLookInto(copy, copyTouch);
  return copy;
}

// ---------------------------------------------------------------- node

void ZRSkeletonAnimation::onEnter() {
  doOnEnter();
  SkeletonNode::onEnter();
}

void ZRSkeletonAnimation::onExit() {
  doOnExit();
  SkeletonNode::onExit();
}

void ZRSkeletonAnimation::update(float dt) {
  engine::RefPtr<ZRSkeletonAnimation> keep(this);  // listeners may let go of the node
  SkeletonNode::update(dt);
  // Runs after the base update so that the bound nodes are placed by the bones as that update left
  // them, not by those of the frame before.
  updateBindings();
  updateFades(dt);
}

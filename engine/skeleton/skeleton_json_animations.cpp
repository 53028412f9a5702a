// Reading skeleton JSON: animations and their timelines (bones, slots, constraints, deform,
// events, draw order) and the keys' curves.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/attachment_timeline.h"
#include "engine/skeleton/color_timeline.h"
#include "engine/skeleton/deform_timeline.h"
#include "engine/skeleton/draw_order_timeline.h"
#include "engine/skeleton/event_timeline.h"
#include "engine/skeleton/ik_constraint_timeline.h"
#include "engine/skeleton/path_constraint_timeline.h"
#include "engine/skeleton/rotate_timeline.h"
#include "engine/skeleton/scale_timeline.h"
#include "engine/skeleton/shear_timeline.h"
#include "engine/skeleton/skeleton_json_reader.h"
#include "engine/skeleton/transform_constraint_timeline.h"
#include "engine/skeleton/translate_timeline.h"
#include "engine/skeleton/vertex_attachment.h"

namespace engine::skeleton {

namespace {

using Json = SkeletonJsonReader::Json;

}  // namespace

// Turns the "animations" object of the JSON into Animation objects in data_. readAnimation sends
// each group of keys to its reader, which checks the times, fills a timeline and passes it to
// addTimeline; timelines_ and duration_ gather the results until the animation is made from them.
// Names are resolved against data_, so bones, slots, skins, constraints and events must be there
// first. A false return means malformed input and travels up to stop the read, while input that is
// well formed but unusable is noted, skipped and reported as true.
bool SkeletonJsonReader::readCurve(const Json& key, Curve* out, const std::string& where) {
  const Json* found = member(key, "curve");
  if (found == nullptr) {
    *out = Curve::linear();
    return true;
  }
  const Json& curve = *found;
  if (curve.IsString()) {
    std::string text = nameOf(curve);
    if (text == "stepped") {
      *out = Curve::stepped();
    } else if (text == "linear") {
      *out = Curve::linear();
    } else {
      return failAt(where + " \"curve\"", "is not \"linear\", \"stepped\" or a bezier");
    }
    return true;
  }
  // Starts as the control points (0, 0) and (1, 1), the same values an omitted "c2", "c3" or "c4"
  // falls back to. A "curve" of 0.25 with a "c3" of 0.75 and nothing else gives 0.25, 0, 0.75, 1.
  float c[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  if (curve.IsArray()) {
    if (curve.Size() != 4) return failAt(where + " \"curve\"", "does not hold four numbers");
    for (rapidjson::SizeType i = 0; i < 4; ++i)
      if (!toFloat(curve[i], &c[i], where + " \"curve\"")) return false;
  } else if (curve.IsNumber()) {
    // The form with the first number in "curve" and the rest in "c2", "c3", "c4".
    if (!toFloat(curve, &c[0], where + " \"curve\"") || !number(key, "c2", 0.0f, &c[1], where) ||
        !number(key, "c3", 1.0f, &c[2], where) || !number(key, "c4", 1.0f, &c[3], where))
      return false;
  } else {
    return failAt(where + " \"curve\"", "is not \"linear\", \"stepped\" or a bezier");
  }
  *out = Curve::bezier(c[0], c[1], c[2], c[3]);
  return true;
}

// Checks the keys array and that every key is an object with times in order.
bool SkeletonJsonReader::readKeyTimes(const Json& keys, std::vector<float>* times,
                                      const std::string& where, bool* ordered) {
  if (!keys.IsArray()) return failAt(where, "is not an array");
  *ordered = true;
  for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
    const Json& key = keys[i];
    if (!key.IsObject()) return failAt(where + "[" + std::to_string(i) + "]", "is not an object");
    float time = 0.0f;
    // A missing time reads as 0. That suits a first key, but after a key at a later time it counts
    // as a step backwards.
    if (!number(key, "time", 0.0f, &time, where + "[" + std::to_string(i) + "]")) return false;
    // Equal times are in order: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.2 does not. The time is
    // stored either way, so `times` keeps one entry per key and can be indexed like the keys
    // array.
    if (time < 0.0f || (!times->empty() && time < times->back())) *ordered = false;
    times->push_back(time);
  }
  return true;
}

// As readKeyTimes, for a timeline that cannot use keys out of order: then `*ordered` is
// false and the timeline is skipped with a note.
bool SkeletonJsonReader::readOrderedKeyTimes(const Json& keys, std::vector<float>* times,
                                             const std::string& where, bool* ordered) {
  if (!readKeyTimes(keys, times, where, ordered)) return false;
  // Still returns true, so callers have two things to test: a false return means malformed keys
  // and stops the read, while a false `*ordered` means leaving out this one timeline.
  if (!*ordered) note(where + ": keys out of time order; timeline skipped");
  return true;
}

// Fills a timeline that the caller has already made with one frame per key. `readValues` writes
// one key's numbers into a buffer and may also set other things on the frame; the curve is read
// here for every kind. The timeline is handed to addTimeline after the last key, so a failure or
// keys out of order simply destroy it.
template <class T, class ReadValues>
bool SkeletonJsonReader::readKeys(const Json& keys, std::unique_ptr<T> timeline,
                                  const std::string& where, ReadValues readValues) {
  std::vector<float> times;
  bool ordered = true;
  if (!readOrderedKeyTimes(keys, &times, where, &ordered)) return false;
  if (!ordered) return true;
  // One buffer serves all the keys. `readValues` has to write each of its places, or a number from
  // the key before would be stored again.
  std::vector<float> values(static_cast<size_t>(timeline->getValueCount()));
  for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
    const std::string keyWhere = where + "[" + std::to_string(i) + "]";
    Curve curve;
    if (!readValues(keys[i], static_cast<int>(i), values.data(), keyWhere) ||
        !readCurve(keys[i], &curve, keyWhere))
      return false;
    timeline->setFrame(static_cast<int>(i), times[i], values.data());
    timeline->setCurve(static_cast<int>(i), curve);
  }
  addTimeline(std::move(timeline));
  return true;
}

// Reads N numbers per key by the names in `valueKeys`, with N taken from the array's length, which
// has to match the timeline's value count. The defaults are multiplied by `valueScale` too, so a
// default other than 0 belongs with a scale of 1.
template <class T, size_t N>
bool SkeletonJsonReader::readCurveKeys(const Json& keys, std::unique_ptr<T> timeline,
                                       const std::pair<const char*, float> (&valueKeys)[N],
                                       float valueScale, const std::string& where) {
  return readKeys(keys, std::move(timeline), where,
                  [&](const Json& key, int, float* values, const std::string& keyWhere) {
                    // A single value's own name wins when both are present. A rotate key holding
                    // just "value": 30 has no "angle", so 30 is read from "value"; with neither
                    // name the default is used.
                    for (size_t k = 0; k < N; ++k) {
                      // Newer files write a single value as "value".
                      const char* valueKey = N == 1 && !key.HasMember(valueKeys[k].first)
                                                 ? "value"
                                                 : valueKeys[k].first;
                      if (!number(key, valueKey, valueKeys[k].second, &values[k], keyWhere))
                        return false;
                      values[k] *= valueScale;
                    }
                    return true;
                  });
}

bool SkeletonJsonReader::readColorKeys(const Json& keys, int slotIndex, bool withDarkColor,
                                       const std::string& where) {
  // The timeline is made before the keys are checked, so keys that are not an array count as 0
  // frames here and are turned down inside readKeys. The other places that count frames do the
  // same.
  int frames = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
  return readKeys(
      keys, std::make_unique<ColorTimeline>(frames, propertyIds(), slotIndex, withDarkColor), where,
      [&](const Json& key, int, float* values, const std::string& keyWhere) {
        // Two-colour keys name the colour "light" and add "dark" (its alpha unused).
        Color4F light, dark{0.0f, 0.0f, 0.0f, 1.0f};
        if (!color(key, withDarkColor ? "light" : "color", &light, keyWhere) ||
            (withDarkColor && !color(key, "dark", &dark, keyWhere)))
          return false;
        // Without a dark colour the first four numbers are copied and the rest stay behind, so the
        // buffer of a one-colour timeline is not overrun. The dark alpha is read but has no place
        // in the list.
        const float all[7] = {light.r, light.g, light.b, light.a, dark.r, dark.g, dark.b};
        std::copy(all, all + (withDarkColor ? 7 : 4), values);
        return true;
      });
}

// Collects the usable keys before making the timeline, because its frame count is fixed when it is
// made and skipped keys lower it. With three keys of which one names an unknown attachment, the
// timeline gets two frames, numbered 0 and 1.
bool SkeletonJsonReader::readAttachmentKeys(const Json& keys, int slotIndex,
                                            const std::string& where) {
  std::vector<float> times;
  bool ordered = true;
  if (!readOrderedKeyTimes(keys, &times, where, &ordered)) return false;
  if (!ordered) return true;
  std::vector<std::pair<float, std::string>> frames;
  for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
    std::string name;
    if (!string(keys[i], "name", "", &name, where + "[" + std::to_string(i) + "]")) return false;
    // An empty name is a key in its own right that names no attachment, so it is kept without a
    // look-up.
    if (!name.empty() && !attachmentExists(slotIndex, name)) {
      note(where + "[" + std::to_string(i) + "]: attachment \"" + name +
           "\" not in any skin; key skipped");
      continue;
    }
    frames.emplace_back(times[i], std::move(name));
  }
  if (frames.empty()) return true;
  auto timeline = std::make_unique<AttachmentTimeline>(static_cast<int>(frames.size()),
                                                       propertyIds(), slotIndex);
  for (size_t i = 0; i < frames.size(); ++i)
    timeline->setFrame(static_cast<int>(i), frames[i].first, std::move(frames[i].second));
  addTimeline(std::move(timeline));
  return true;
}

// Takes keys in any time order and sorts them afterwards, so the `ordered` flag is not looked at.
// The sort is stable, so events at one time keep their file order: keys at 0.5, 0.2 and 0.5 come
// out as the second, the first, then the third.
bool SkeletonJsonReader::readEventKeys(const Json& keys, const std::string& where) {
  std::vector<float> times;
  bool ordered = true;
  if (!readKeyTimes(keys, &times, where, &ordered)) return false;
  std::vector<Event> events;
  for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
    const Json& key = keys[i];
    const std::string keyWhere = where + "[" + std::to_string(i) + "]";
    std::string name;
    if (!string(key, "name", "", &name, keyWhere)) return false;
    const EventData* data = data_->findEvent(name);
    if (data == nullptr) {
      note(keyWhere + ": event \"" + name + "\" not defined; key skipped");
      continue;
    }
    Event event;
    // Points at the definition owned by data_. Definitions are held through unique_ptr, so the
    // address stays the same even if the list of events grows.
    event.data = data;
    event.time = times[i];
    // What a key leaves out comes from the event's definition, which is why the definition is
    // looked up before these values are read.
    if (!integer(key, "int", data->intValue, &event.intValue, keyWhere) ||
        !number(key, "float", data->floatValue, &event.floatValue, keyWhere) ||
        !string(key, "string", data->stringValue, &event.stringValue, keyWhere))
      return false;
    // readKeyTimes does not turn down a negative time, it just clears the flag ignored here, so
    // the check is made per key. It comes after the values, so a malformed value still stops the
    // read.
    if (event.time < 0.0f) {
      note(keyWhere + ": negative time; key skipped");
      continue;
    }
    events.push_back(std::move(event));
  }
  if (events.empty()) return true;
  // Keys written out of order still fire in time order.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  auto timeline = std::make_unique<EventTimeline>(static_cast<int>(events.size()));
  for (size_t i = 0; i < events.size(); ++i)
    timeline->setFrame(static_cast<int>(i), std::move(events[i]));
  addTimeline(std::move(timeline));
  return true;
}

// Turns each key's list of moved slots into a full order, where the position is the place in the
// drawing and the number is the slot's index. A key without offsets, or with an empty list of
// them, keeps an empty order. Offsets that contradict each other drop that key and leave the
// others.
bool SkeletonJsonReader::readDrawOrderKeys(const Json& keys, const std::string& where) {
  std::vector<float> times;
  bool ordered = true;
  if (!readOrderedKeyTimes(keys, &times, where, &ordered)) return false;
  if (!ordered) return true;
  size_t slotCount = data_->slots_.size();
  std::vector<std::pair<float, std::vector<int>>> frames;
  for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
    const std::string keyWhere = where + "[" + std::to_string(i) + "]";
    const Json* offsets = nullptr;
    if (!optionalArray(keys[i], "offsets", &offsets, keyWhere)) return false;
    std::vector<int> order;
    bool valid = true;
    if (offsets != nullptr && offsets->Size() > 0) {
      // Moved slots go to index + offset; the others fill the free places in setup order.
      order.assign(slotCount, -1);
      // Indexed by slot, whereas `order` is indexed by place, with -1 marking a place still free.
      std::vector<bool> moved(slotCount, false);
      for (rapidjson::SizeType k = 0; k < offsets->Size() && valid; ++k) {
        const Json& entry = (*offsets)[k];
        const std::string entryWhere = keyWhere + " offsets[" + std::to_string(k) + "]";
        if (!entry.IsObject()) return failAt(entryWhere, "is not an object");
        std::string slotName;
        int offset = 0;
        if (!string(entry, "slot", "", &slotName, entryWhere) ||
            !integer(entry, "offset", 0, &offset, entryWhere))
          return false;
        int slot = data_->findSlotIndex(slotName);
        if (slot < 0) {
          note(entryWhere + ": slot \"" + slotName + "\" not found; key skipped");
          valid = false;
          break;
        }
        long target = static_cast<long>(slot) + offset;
        // Three things spoil an order: a slot listed twice, a target before the first or past the
        // last place, and a place another slot has already taken. The range tests come before
        // `order` is indexed with the target.
        if (moved[static_cast<size_t>(slot)] || target < 0 ||
            target >= static_cast<long>(slotCount) || order[static_cast<size_t>(target)] >= 0) {
          note(entryWhere + ": offsets do not make an order; key skipped");
          valid = false;
          break;
        }
        moved[static_cast<size_t>(slot)] = true;
        order[static_cast<size_t>(target)] = slot;
      }
      if (valid) {
        // With four slots and slot 0 moved by 2, `order` is -1, -1, 0, -1 at this point. The free
        // places then take slots 1, 2 and 3 in turn, which gives 1, 2, 0, 3.
        size_t next = 0;
        for (size_t place = 0; place < slotCount; ++place) {
          if (order[place] >= 0) continue;
          // Cannot run off the end: each moved slot has taken exactly one place, so there are as
          // many unmoved slots left as free places.
          while (moved[next])
            ++next;
          order[place] = static_cast<int>(next++);
        }
      }
    }
    if (valid) frames.emplace_back(times[i], std::move(order));
  }
  if (frames.empty()) return true;
  auto timeline =
      std::make_unique<DrawOrderTimeline>(static_cast<int>(frames.size()), propertyIds());
  for (size_t i = 0; i < frames.size(); ++i)
    timeline->setFrame(static_cast<int>(i), frames[i].first, std::move(frames[i].second));
  addTimeline(std::move(timeline));
  return true;
}

// Takes ownership of a finished timeline for the animation being read. A timeline without frames,
// as an empty keys array gives, is dropped before its duration is asked for. The animation lasts
// as long as its longest timeline, and that length has to be read before the pointer is moved
// away.
void SkeletonJsonReader::addTimeline(std::unique_ptr<Timeline> timeline) {
  if (timeline->getFrameCount() == 0) return;
  duration_ = std::max(duration_, timeline->getDuration());
  timelines_.push_back(std::move(timeline));
}

bool SkeletonJsonReader::readAnimations(const Json& doc) {
  const Json* animations = nullptr;
  if (!optionalObject(doc, "animations", &animations, "")) return false;
  if (animations == nullptr) return true;
  for (auto a = animations->MemberBegin(); a != animations->MemberEnd(); ++a) {
    std::string name = nameOf(a->name);
    // The first malformed animation ends the loop; those read before it are already in data_.
    if (!readAnimation(name, a->value)) return false;
  }
  return true;
}

// Walks the shape shared by bones, slots and path constraints: group, then name, then timeline
// kind, then keys. `find` turns a name into an index, negative when unknown, and `readTimeline`
// gets that index with the kind and its keys. An unknown name costs its own timelines and no
// others.
template <class Find, class ReadTimeline>
bool SkeletonJsonReader::readTimelineGroups(const Json& map, const char* key, const char* what,
                                            const std::string& where, Find find,
                                            ReadTimeline readTimeline) {
  const Json* groups = nullptr;
  if (!optionalObject(map, key, &groups, where)) return false;
  if (groups == nullptr) return true;
  for (auto g = groups->MemberBegin(); g != groups->MemberEnd(); ++g) {
    std::string name = nameOf(g->name);
    const std::string groupWhere = where + " " + what + " \"" + name + "\"";
    if (!g->value.IsObject()) return failAt(groupWhere, "is not an object");
    int index = find(name);
    if (index < 0) {
      note(groupWhere + " not found; its timelines are skipped");
      continue;
    }
    for (auto t = g->value.MemberBegin(); t != g->value.MemberEnd(); ++t) {
      std::string kind = nameOf(t->name);
      if (!readTimeline(index, kind, t->value, groupWhere + " \"" + kind + "\"")) return false;
    }
  }
  return true;
}

bool SkeletonJsonReader::readAnimation(const std::string& name, const Json& map) {
  const std::string where = "animation \"" + name + "\"";
  if (!map.IsObject()) return failAt(where, "is not an object");
  // A skipped second animation of the same name leaves its timelines behind, so the list is
  // emptied before anything is added.
  timelines_.clear();
  duration_ = 0.0f;

  auto boneTimeline = [this](int bone, const std::string& kind, const Json& keys,
                             const std::string& tWhere) {
    int frames = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
    if (kind == "rotate") {
      static constexpr std::pair<const char*, float> kKeys[] = {{"angle", 0.0f}};
      return readCurveKeys(keys, std::make_unique<RotateTimeline>(frames, bone), kKeys, 1.0f,
                           tWhere);
    }
    if (kind == "translate") {
      static constexpr std::pair<const char*, float> kKeys[] = {{"x", 0.0f}, {"y", 0.0f}};
      // Translations are lengths and take the skeleton's scale. Angles, scale factors and shears
      // keep the numbers in the file.
      return readCurveKeys(keys, std::make_unique<TranslateTimeline>(frames, bone), kKeys, scale_,
                           tWhere);
    }
    if (kind == "scale") {
      // An axis left out means no change, which is 1 for a factor and 0 for the offsets of the
      // other kinds.
      static constexpr std::pair<const char*, float> kKeys[] = {{"x", 1.0f}, {"y", 1.0f}};
      return readCurveKeys(keys, std::make_unique<ScaleTimeline>(frames, bone), kKeys, 1.0f,
                           tWhere);
    }
    if (kind == "shear") {
      static constexpr std::pair<const char*, float> kKeys[] = {{"x", 0.0f}, {"y", 0.0f}};
      return readCurveKeys(keys, std::make_unique<ShearTimeline>(frames, bone), kKeys, 1.0f,
                           tWhere);
    }
    // Returning true lets the rest of the animation load when a file holds a kind this reader does
    // not know.
    note(tWhere + ": timeline kind not supported; skipped");
    return true;
  };
  auto slotTimeline = [this](int slot, const std::string& kind, const Json& keys,
                             const std::string& tWhere) {
    if (kind == "attachment") return readAttachmentKeys(keys, slot, tWhere);
    if (kind == "color" || kind == "rgba") return readColorKeys(keys, slot, false, tWhere);
    if (kind == "twoColor" || kind == "rgba2") {
      // A note and nothing more: the keys must still be read in the two-colour form, because their
      // main colour stands under "light" and the one-colour form would look for "color".
      if (!data_->slots_[static_cast<size_t>(slot)].hasDarkColor)
        note(tWhere + ": the slot has no dark colour; the keys' dark colours are not drawn");
      return readColorKeys(keys, slot, true, tWhere);
    }
    note(tWhere + ": timeline kind not supported; skipped");
    return true;
  };
  if (!readTimelineGroups(
          map, "bones", "bone", where,
          [this](const std::string& bone) { return data_->findBoneIndex(bone); }, boneTimeline) ||
      !readTimelineGroups(
          map, "slots", "slot", where,
          [this](const std::string& slot) { return data_->findSlotIndex(slot); }, slotTimeline))
    return false;

  if (!readConstraintTimelines(map, where)) return false;

  // Deform keys by skin, slot and attachment: directly under "deform" (or the older "ffd"),
  // or in the newer form under "attachments", as each attachment's "deform".
  for (const char* key : {"deform", "ffd"}) {
    if (const Json* skins = member(map, key);
        skins != nullptr && !readDeformGroups(*skins, nullptr, where + " \"" + key + "\""))
      return false;
  }
  if (const Json* skins = member(map, "attachments");
      skins != nullptr && !readDeformGroups(*skins, "deform", where + " \"attachments\""))
    return false;

  if (const Json* events = member(map, "events");
      events != nullptr && !readEventKeys(*events, where + " \"events\""))
    return false;

  // The lower-case spelling is tried when "drawOrder" is absent. A "drawOrder" that is present but
  // null counts as found, so it gives no timeline and "draworder" is not looked at.
  auto drawOrder = map.FindMember("drawOrder");
  if (drawOrder == map.MemberEnd()) drawOrder = map.FindMember("draworder");
  if (drawOrder != map.MemberEnd() && !drawOrder->value.IsNull() &&
      !readDrawOrderKeys(drawOrder->value, where + " \"drawOrder\""))
    return false;

  // Checked after the whole animation has been read, so a malformed duplicate still stops the
  // read. The first animation of a name is the one kept.
  if (data_->findAnimation(name) != nullptr) {
    note(where + ": a second animation of that name is skipped");
    return true;
  }
  data_->animations_.push_back(std::make_unique<Animation>(name, std::move(timelines_), duration_));
  // A moved-from vector is valid but its contents are not specified, so it is emptied explicitly.
  timelines_.clear();
  return true;
}

// Expands each key, which gives a run of numbers starting at "offset", to the attachment's full
// deform length. Numbers outside the run stay at the base: the setup vertices when unweighted,
// zero when weighted. Keys whose run does not fit are skipped, so the timeline is made once the
// usable ones are counted.
bool SkeletonJsonReader::readDeformKeys(const Json& keys, int slotIndex,
                                        const VertexAttachment& attachment,
                                        const std::string& where) {
  std::vector<float> times;
  bool ordered = true;
  if (!readOrderedKeyTimes(keys, &times, where, &ordered)) return false;
  if (!ordered) return true;
  // Unweighted keys give offsets from the setup vertices and hold the vertices themselves;
  // weighted keys give and hold offsets of each bone's weight.
  const size_t length = attachment.getDeformLength();
  const bool weighted = attachment.isWeighted();
  struct Key {
    float time;
    std::vector<float> values;
    Curve curve;
  };
  std::vector<Key> frames;
  for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
    const Json& key = keys[i];
    const std::string keyWhere = where + "[" + std::to_string(i) + "]";
    int offset = 0;
    const Json* vertices = nullptr;
    Key frame{times[i], {}, {}};
    if (!integer(key, "offset", 0, &offset, keyWhere) ||
        !optionalArray(key, "vertices", &vertices, keyWhere) ||
        !readCurve(key, &frame.curve, keyWhere))
      return false;
    size_t given = vertices != nullptr ? vertices->Size() : 0;
    // The order of the tests matters: a negative offset must be caught before the cast, and one
    // past the end before the subtraction, which would wrap round. With a length of 8, offset 6
    // takes two numbers but not three, and offset 8 is accepted with none.
    if (offset < 0 || static_cast<size_t>(offset) > length ||
        given > length - static_cast<size_t>(offset)) {
      note(keyWhere + ": " + std::to_string(given) + " numbers from " + std::to_string(offset) +
           " do not fit the attachment's " + std::to_string(length) + "; key skipped");
      continue;
    }
    if (weighted) {
      frame.values.assign(length, 0.0f);
    } else {
      // The run is added on top of this copy, so getVertices() must hold getDeformLength() numbers
      // for an unweighted attachment.
      frame.values = attachment.getVertices();
    }
    for (size_t k = 0; k < given; ++k) {
      float delta = 0.0f;
      if (!toFloat((*vertices)[static_cast<rapidjson::SizeType>(k)], &delta,
                   keyWhere + " \"vertices\""))
        return false;
      // The scale applies to the offset alone; the base is used as the attachment holds it. With a
      // base of 10, 20, 30, 40, an offset of 2, the numbers 1 and -1 and a scale of 2, the key
      // holds 10, 20, 32, 38.
      frame.values[static_cast<size_t>(offset) + k] += delta * scale_;
    }
    frames.push_back(std::move(frame));
  }
  if (frames.empty() || length == 0) return true;
  auto timeline = std::make_unique<DeformTimeline>(static_cast<int>(frames.size()), propertyIds(),
                                                   slotIndex, attachment);
  for (size_t i = 0; i < frames.size(); ++i) {
    timeline->setFrame(static_cast<int>(i), frames[i].time, frames[i].values.data());
    timeline->setCurve(static_cast<int>(i), frames[i].curve);
  }
  addTimeline(std::move(timeline));
  return true;
}

// Walks skin, slot and attachment names down to the deform keys. With `nested` null the
// attachment's value is the keys array itself; otherwise the value is an object and the keys are
// its member of that name. Unknown skins, slots and attachments are noted and passed over.
bool SkeletonJsonReader::readDeformGroups(const Json& skins, const char* nested,
                                          const std::string& where) {
  if (!skins.IsObject()) return failAt(where, "is not an object");
  for (auto s = skins.MemberBegin(); s != skins.MemberEnd(); ++s) {
    const std::string skinName = nameOf(s->name);
    const std::string skinWhere = where + " skin \"" + skinName + "\"";
    if (!s->value.IsObject()) return failAt(skinWhere, "is not an object");
    const Skin* skin = data_->findSkin(skinName);
    if (skin == nullptr) {
      note(skinWhere + " not found; its deform keys are skipped");
      continue;
    }
    for (auto slot = s->value.MemberBegin(); slot != s->value.MemberEnd(); ++slot) {
      const std::string slotWhere = skinWhere + " slot \"" + nameOf(slot->name) + "\"";
      if (!slot->value.IsObject()) return failAt(slotWhere, "is not an object");
      int slotIndex = data_->findSlotIndex(nameOf(slot->name));
      if (slotIndex < 0) {
        note(slotWhere + " not found; its deform keys are skipped");
        continue;
      }
      for (auto a = slot->value.MemberBegin(); a != slot->value.MemberEnd(); ++a) {
        const std::string attachmentWhere = slotWhere + " attachment \"" + nameOf(a->name) + "\"";
        const Json* keys = &a->value;
        if (nested != nullptr) {
          if (!a->value.IsObject()) return failAt(attachmentWhere, "is not an object");
          keys = member(a->value, nested);
          if (keys == nullptr) continue;  // other kinds of attachment keys
        }
        // Looks in the skin named by the group and in no other, so keys filed under the wrong skin
        // are skipped even if another skin has that attachment.
        const Attachment* attachment = skin->getAttachment(slotIndex, nameOf(a->name));
        // The cast to VertexAttachment below rests on this test: whatever is neither a region nor
        // a point is taken to have vertices. A new attachment type without vertices has to be
        // excluded here as well.
        if (attachment == nullptr || attachment->getType() == AttachmentType::Region ||
            attachment->getType() == AttachmentType::Point) {
          note(attachmentWhere +
               ": no attachment with vertices of that name; its deform keys "
               "are skipped");
          continue;
        }
        if (!readDeformKeys(*keys, slotIndex, *static_cast<const VertexAttachment*>(attachment),
                            attachmentWhere + " deform"))
          return false;
      }
    }
  }
  return true;
}

// Reads the three kinds of constraint keys. IK and transform constraints have their keys directly
// under the constraint's name and share readLists; path constraints have a level of timeline kinds
// in between, so they go through readTimelineGroups like bones and slots.
bool SkeletonJsonReader::readConstraintTimelines(const Json& map, const std::string& where) {
  // "ik" and "transform": constraint name -> keys.
  auto readLists = [&](const char* key, const char* what, auto find, auto read) {
    const Json* lists = nullptr;
    if (!optionalObject(map, key, &lists, where)) return false;
    if (lists == nullptr) return true;
    for (auto c = lists->MemberBegin(); c != lists->MemberEnd(); ++c) {
      const std::string name = nameOf(c->name);
      const std::string cWhere = where + " " + what + " \"" + name + "\"";
      int index = find(name);
      if (index < 0) {
        note(cWhere + " not found; its keys are skipped");
        continue;
      }
      int frames = c->value.IsArray() ? static_cast<int>(c->value.Size()) : 0;
      if (!read(index, frames, c->value, cWhere)) return false;
    }
    return true;
  };
  auto readIk = [this](int index, int frames, const Json& keys, const std::string& cWhere) {
    auto timeline = std::make_unique<IkConstraintTimeline>(frames, propertyIds(), index);
    // Kept because the timeline itself is moved into readKeys, while the callback must still set
    // the bend direction and flags on it. The pointer stays good while the callback runs, as
    // readKeys holds the timeline until the last key is done.
    IkConstraintTimeline* keyed = timeline.get();
    // Supplies the bend direction for keys that do not give one. "compress" and "stretch" do not
    // look at the setup and default to false.
    const IkConstraintData& setup = data_->ikConstraints_[static_cast<size_t>(index)];
    return readKeys(
        keys, std::move(timeline), cWhere,
        [&](const Json& key, int frame, float* values, const std::string& keyWhere) {
          bool bendPositive = true, compress = false, stretch = false;
          if (!number(key, "mix", 1.0f, &values[0], keyWhere) ||
              !number(key, "softness", 0.0f, &values[1], keyWhere) ||
              !boolean(key, "bendPositive", setup.bendDirection > 0, &bendPositive, keyWhere) ||
              !boolean(key, "compress", false, &compress, keyWhere) ||
              !boolean(key, "stretch", false, &stretch, keyWhere))
            return false;
          // Softness is a length and scales with the skeleton; the mix is a plain share and does
          // not.
          values[1] *= scale_;
          // The direction and the two flags are not among the numbers in `values`, so they are set
          // on the frame directly.
          keyed->setHeld(frame, bendPositive ? 1 : -1, compress, stretch);
          return true;
        });
  };
  auto readTransform = [this](int index, int frames, const Json& keys, const std::string& cWhere) {
    return readKeys(keys,
                    std::make_unique<TransformConstraintTimeline>(frames, propertyIds(), index),
                    cWhere, [&](const Json& key, int, float* values, const std::string& keyWhere) {
                      return readTransformMixes(key, values, keyWhere);
                    });
  };
  if (!readLists(
          "ik", "IK constraint",
          [this](const std::string& name) { return data_->findIkConstraintIndex(name); }, readIk) ||
      !readLists(
          "transform", "transform constraint",
          [this](const std::string& name) { return data_->findTransformConstraintIndex(name); },
          readTransform))
    return false;

  auto pathTimeline = [this](int index, const std::string& kind, const Json& keys,
                             const std::string& tWhere) {
    int frames = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
    // The constraint's modes decide whether the keys are lengths, so path constraints must be read
    // before the animations.
    const PathConstraintData& setup = data_->pathConstraints_[static_cast<size_t>(index)];
    if (kind == "mix") {
      return readKeys(keys,
                      std::make_unique<PathConstraintTimeline>(TimelineKind::PathMix, frames,
                                                               propertyIds(), index),
                      tWhere, [&](const Json& key, int, float* values, const std::string& kWhere) {
                        return readPathMixes(key, values, kWhere);
                      });
    }
    if (kind == "position" || kind == "spacing") {
      bool position = kind == "position";
      // Lengths are scaled with the skeleton; fractions of the path are not.
      bool isLength = position ? setup.positionMode == PathPositionMode::Fixed
                               : setup.spacingMode == PathSpacingMode::Length ||
                                     setup.spacingMode == PathSpacingMode::Fixed;
      // The name is also the key looked up in the file, and being a single value it may be written
      // as "value" instead. At a scale of 0.5, a spacing of 20 becomes 10 in the Length and Fixed
      // modes and stays 20 in the others.
      const std::pair<const char*, float> valueKeys[1] = {
          {position ? "position" : "spacing", 0.0f}};
      return readCurveKeys(keys,
                           std::make_unique<PathConstraintTimeline>(
                               position ? TimelineKind::PathPosition : TimelineKind::PathSpacing,
                               frames, propertyIds(), index),
                           valueKeys, isLength ? scale_ : 1.0f, tWhere);
    }
    note(tWhere + ": timeline kind not supported; skipped");
    return true;
  };
  return readTimelineGroups(
      map, "path", "path constraint", where,
      [this](const std::string& name) { return data_->findPathConstraintIndex(name); },
      pathTimeline);
}

}  // namespace engine::skeleton

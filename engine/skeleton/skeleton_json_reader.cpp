// Reading skeleton JSON: the read as a whole, typed members, the header, bones, slots and
// events.
#include "engine/skeleton/skeleton_json_reader.h"

#include <rapidjson/error/en.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/skeleton/update_order.h"

namespace engine::skeleton {

namespace {

using Json = SkeletonJsonReader::Json;

// Past this many skip notes for one file, the rest are counted in one line.
constexpr int kMaxNotes = 20;

}  // namespace

// Returns null on failure, with the reason in error_. Nothing here resets error_, notes_ or
// jsonBones_, so a second read with the same reader would start from what the first one left.
std::shared_ptr<SkeletonData> SkeletonJsonReader::read(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
  rapidjson::Document doc;
  // Iterative parsing: deeply nested input cannot exhaust the stack.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  // The offset counts from the start of the parsed text, so it does not include a byte order mark
  // removed above.
  if (doc.HasParseError()) {
    fail("offset " + std::to_string(doc.GetErrorOffset()) + ": " +
         rapidjson::GetParseError_En(doc.GetParseError()));
    return nullptr;
  }
  if (!doc.IsObject()) {
    fail("the top level is not an object");
    return nullptr;
  }
  data_ = std::make_shared<SkeletonData>();
  data_->name_ = name_;
  data_->atlas_ = atlas_;
  // The order is a dependency chain: slots look up bones by name, and constraints look up both
  // bones and slots. The first step to return false stops the rest, and its message is already in
  // error_.
  if (!readHeader(doc) || !readBones(doc) || !readSlots(doc) || !readSkins(doc) ||
      !resolveLinkedMeshes() || !readConstraints(doc) || !readEvents(doc) || !readAnimations(doc))
    return nullptr;
  // Needs the finished bones and constraints, so it comes after all the steps above have
  // succeeded.
  data_->updateOrder_ = buildUpdateOrder(*data_);
  // notes_ goes on counting past the limit. With 25 notes, 20 were logged one by one and this line
  // reports 5 more.
  if (notes_ > kMaxNotes)
    logWarning("skeleton %s: %d more references skipped", name_.c_str(), notes_ - kMaxNotes);
  // The move hands over the reader's own reference. A plain return of a member would copy the
  // pointer and leave the reader sharing the skeleton.
  return std::move(data_);
}

// Keeps the first message, which is the closest to the cause, and always returns false so that
// callers can write `return fail(...)`.
bool SkeletonJsonReader::fail(const std::string& what) {
  if (error_.empty()) error_ = what;
  return false;
}

// An empty `where` stands for the top level of the document, and the message then goes out without
// a leading space.
bool SkeletonJsonReader::failAt(const std::string& where, const std::string& what) {
  return fail(where.empty() ? what : where + " " + what);
}

// "where "key"": names a member in a fault.
std::string SkeletonJsonReader::at(const std::string& where, const char* key) {
  // For "bones[3]" and "x" the result is bones[3] "x".
  std::string quoted = std::string("\"") + key + "\"";
  return where.empty() ? quoted : where + " " + quoted;
}

// A skipped reference: one log line each (up to a limit).
void SkeletonJsonReader::note(const std::string& what) {
  // The count is raised before the test, so notes 1 to 20 are logged and later ones are only
  // counted for the summary in read().
  if (++notes_ <= kMaxNotes) logWarning("skeleton %s: %s", name_.c_str(), what.c_str());
}

// The member, or null when it is missing or written as null.
const Json* SkeletonJsonReader::member(const Json& obj, const char* key) {
  // RapidJSON requires an object for FindMember, which is why callers check IsObject() before they
  // read members. Treating null as missing makes the typed readers fall back to their defaults for
  // it.
  auto it = obj.FindMember(key);
  return it == obj.MemberEnd() || it->value.IsNull() ? nullptr : &it->value;
}

// A missing member gives `def`, while a member of the wrong type is a fault rather than a
// fallback. `out` is written only on success.
bool SkeletonJsonReader::number(const Json& obj, const char* key, float def, float* out,
                                const std::string& where) {
  const Json* value = member(obj, key);
  if (value == nullptr) {
    *out = def;
    return true;
  }
  return toFloat(*value, out, at(where, key));
}

bool SkeletonJsonReader::toFloat(const Json& v, float* out, const std::string& where) {
  if (!v.IsNumber()) return failAt(where, "is not a number");
  float f = static_cast<float>(v.GetDouble());
  // A value such as 1e39 fits a double but not a float and turns into infinity in the cast.
  // Stopping it here keeps infinities out of the skeleton's numbers.
  if (!std::isfinite(f)) return failAt(where, "is out of range");
  *out = f;
  return true;
}

bool SkeletonJsonReader::integer(const Json& obj, const char* key, int def, int* out,
                                 const std::string& where) {
  const Json* value = member(obj, key);
  if (value == nullptr) {
    *out = def;
    return true;
  }
  return toInt(*value, out, at(where, key));
}

// Accepts whole numbers however they are written: 3 and 3.0 both give 3, while 2.5 and 3000000000
// are faults.
bool SkeletonJsonReader::toInt(const Json& v, int* out, const std::string& where) {
  if (v.IsInt()) {
    *out = v.GetInt();
    return true;
  }
  if (v.IsNumber()) {
    double d = v.GetDouble();
    // The range is tested before the cast, because converting an out-of-range double to int is
    // undefined in C++.
    if (d >= -2147483648.0 && d <= 2147483647.0 && d == std::floor(d)) {
      *out = static_cast<int>(d);
      return true;
    }
  }
  return failAt(where, "is not an integer");
}

bool SkeletonJsonReader::boolean(const Json& obj, const char* key, bool def, bool* out,
                                 const std::string& where) {
  const Json* value = member(obj, key);
  if (value == nullptr) {
    *out = def;
    return true;
  }
  // Strict on purpose of type: 0, 1 and "true" in quotes are faults, not booleans.
  if (!value->IsBool()) return failAt(at(where, key), "is not a boolean");
  *out = value->GetBool();
  return true;
}

bool SkeletonJsonReader::string(const Json& obj, const char* key, const std::string& def,
                                std::string* out, const std::string& where) {
  const Json* value = member(obj, key);
  if (value == nullptr) {
    *out = def;
    return true;
  }
  if (!value->IsString()) return failAt(at(where, key), "is not a string");
  *out = nameOf(*value);
  return true;
}

// "RRGGBBAA" or "RRGGBB".
bool SkeletonJsonReader::color(const Json& obj, const char* key, Color4F* out,
                               const std::string& where) {
  std::string text;
  // A missing colour leaves `out` as it was, so the caller's initial value serves as the default.
  if (!string(obj, key, "", &text, where)) return false;
  if (text.empty()) return true;
  if (text.size() != 8 && text.size() != 6)
    return failAt(at(where, key), "is not a colour \"RRGGBBAA\"");
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Two hex digits make one channel. "FF8000" runs the loop three times, giving 255, 128 and 0, or
  // about 1, 0.502 and 0; the fourth channel, alpha, keeps its initial 1.
  for (size_t c = 0; c * 2 < text.size(); ++c) {
    int value = 0;
    for (size_t k = 0; k < 2; ++k) {
      char h = text[c * 2 + k];
      int digit = h >= '0' && h <= '9'   ? h - '0'
                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                  : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                         : -1;
      // The digit is -1 for a character that is not hexadecimal in either case. Nothing has been
      // written to `out` yet, so a bad colour never leaves a half-set one.
      if (digit < 0) return failAt(at(where, key), "is not a colour \"RRGGBBAA\"");
      value = value * 16 + digit;
    }
    channels[c] = static_cast<float>(value) / 255.0f;
  }
  *out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// A member that, when present, must be an object / an array.
bool SkeletonJsonReader::optionalObject(const Json& obj, const char* key, const Json** out,
                                        const std::string& where) {
  *out = member(obj, key);
  // True with a null `*out` means the member is absent, so callers must test the pointer before
  // using it.
  if (*out != nullptr && !(*out)->IsObject()) return failAt(at(where, key), "is not an object");
  return true;
}

bool SkeletonJsonReader::optionalArray(const Json& obj, const char* key, const Json** out,
                                       const std::string& where) {
  *out = member(obj, key);
  if (*out != nullptr && !(*out)->IsArray()) return failAt(at(where, key), "is not an array");
  return true;
}

std::string SkeletonJsonReader::nameOf(const Json& key) {
  // Passing the length keeps text with an embedded null character whole. It serves for string
  // values and member names alike.
  return std::string(key.GetString(), key.GetStringLength());
}

bool SkeletonJsonReader::readHeader(const Json& doc) {
  const Json* header = nullptr;
  if (!optionalObject(doc, "skeleton", &header, "")) return false;
  if (header == nullptr) return true;
  const std::string where = "\"skeleton\"";
  std::string version;
  // "spine" is read first so that it can be the default for "version"; when both are present,
  // "version" wins.
  if (!string(*header, "hash", "", &data_->hash_, where) ||
      !string(*header, "spine", "", &version, where) ||
      !string(*header, "version", version, &data_->version_, where) ||
      !string(*header, "images", "", &data_->imagesPath_, where) ||
      !number(*header, "x", 0.0f, &data_->x_, where) ||
      !number(*header, "y", 0.0f, &data_->y_, where) ||
      !number(*header, "width", 0.0f, &data_->width_, where) ||
      !number(*header, "height", 0.0f, &data_->height_, where))
    return false;
  data_->x_ *= scale_;
  data_->y_ *= scale_;
  data_->width_ *= scale_;
  data_->height_ *= scale_;
  return true;
}

// Tries "transform", then "inherit", then the pair of booleans. The first that holds text decides,
// so the booleans are ignored when either key is set.
bool SkeletonJsonReader::readTransformMode(const Json& bone, BoneData* out,
                                           const std::string& where) {
  std::string mode;
  if (!string(bone, "transform", "", &mode, where)) return false;
  if (mode.empty() && !string(bone, "inherit", "", &mode, where)) return false;
  if (mode.empty()) {
    // The older form: two booleans.
    bool inheritRotation = true, inheritScale = true;
    if (!boolean(bone, "inheritRotation", true, &inheritRotation, where) ||
        !boolean(bone, "inheritScale", true, &inheritScale, where))
      return false;
    // The case with both off must be tested first, or the test for rotation alone would catch it.
    // Only "inheritScale" false gives NoScale.
    out->transformMode = !inheritRotation && !inheritScale ? TransformMode::OnlyTranslation
                         : !inheritRotation                ? TransformMode::NoRotationOrReflection
                         : !inheritScale                   ? TransformMode::NoScale
                                                           : TransformMode::Normal;
    return true;
  }
  static constexpr std::pair<const char*, TransformMode> kModes[] = {
      {"normal", TransformMode::Normal},
      {"onlyTranslation", TransformMode::OnlyTranslation},
      {"noRotationOrReflection", TransformMode::NoRotationOrReflection},
      {"noScale", TransformMode::NoScale},
      {"noScaleOrReflection", TransformMode::NoScaleOrReflection},
  };
  for (const auto& [text, value] : kModes) {
    if (mode == text) {
      out->transformMode = value;
      return true;
    }
  }
  note(where + ": unknown transform \"" + mode + "\"; taken as normal");
  out->transformMode = TransformMode::Normal;
  return true;
}

// A parent must be listed before its children, since it is looked up among the bones stored so
// far. This gives each stored parent a lower index than its children. Skipping a bone also skips
// those that name it as parent, unless another bone of that name was stored.
bool SkeletonJsonReader::readBones(const Json& doc) {
  const Json* bones = nullptr;
  if (!optionalArray(doc, "bones", &bones, "")) return false;
  if (bones == nullptr) return true;
  for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
    const Json& map = (*bones)[i];
    const std::string where = "bones[" + std::to_string(i) + "]";
    // jsonBones_ maps a position in the JSON array to a bone index, with -1 for a skipped bone.
    // The entry is added before any skip so that positions stay aligned: bones root, root, arm
    // give 0, -1, 1.
    jsonBones_.push_back(-1);
    if (!map.IsObject()) return failAt(where, "is not an object");
    BoneData bone;
    std::string parent;
    if (!string(map, "name", "", &bone.name, where) || !string(map, "parent", "", &parent, where))
      return false;
    if (bone.name.empty()) return failAt(where, "has no name");
    // The skips come before the numeric members are read, so a bad number in a skipped bone is not
    // a fault.
    if (data_->findBoneIndex(bone.name) >= 0) {
      note(where + ": a second bone \"" + bone.name + "\" is skipped");
      continue;
    }
    if (!parent.empty()) {
      bone.parent = data_->findBoneIndex(parent);
      if (bone.parent < 0) {
        note("bone \"" + bone.name + "\": parent \"" + parent + "\" not found; skipped");
        continue;
      }
    }
    if (!number(map, "length", 0.0f, &bone.length, where) ||
        !number(map, "x", 0.0f, &bone.x, where) || !number(map, "y", 0.0f, &bone.y, where) ||
        !number(map, "rotation", 0.0f, &bone.rotation, where) ||
        !number(map, "scaleX", 1.0f, &bone.scaleX, where) ||
        !number(map, "scaleY", 1.0f, &bone.scaleY, where) ||
        !number(map, "shearX", 0.0f, &bone.shearX, where) ||
        !number(map, "shearY", 0.0f, &bone.shearY, where) || !readTransformMode(map, &bone, where))
      return false;
    // Only the lengths are scaled. Scaling the scale factors as well would apply the scale again
    // at each level of the hierarchy.
    bone.length *= scale_;
    bone.x *= scale_;
    bone.y *= scale_;
    // The index must equal the bone's position in bones_, so it is taken just before the push.
    // Skipped bones leave no gaps.
    bone.index = static_cast<int>(data_->bones_.size());
    jsonBones_.back() = bone.index;
    data_->bones_.push_back(std::move(bone));
  }
  return true;
}

bool SkeletonJsonReader::readSlots(const Json& doc) {
  const Json* slots = nullptr;
  if (!optionalArray(doc, "slots", &slots, "")) return false;
  if (slots == nullptr) return true;
  for (rapidjson::SizeType i = 0; i < slots->Size(); ++i) {
    const Json& map = (*slots)[i];
    const std::string where = "slots[" + std::to_string(i) + "]";
    if (!map.IsObject()) return failAt(where, "is not an object");
    SlotData slot;
    std::string bone, blend;
    if (!string(map, "name", "", &slot.name, where) || !string(map, "bone", "", &bone, where) ||
        !color(map, "color", &slot.color, where) || !color(map, "dark", &slot.darkColor, where) ||
        !string(map, "attachment", "", &slot.attachmentName, where) ||
        !string(map, "blend", "normal", &blend, where))
      return false;
    if (slot.name.empty()) return failAt(where, "has no name");
    // Tests for the member itself, since color() returns true both when it is missing and when it
    // was read. A null counts as missing.
    slot.hasDarkColor = member(map, "dark") != nullptr;
    // Set after color(), so an alpha given in an eight-digit "dark" is overwritten.
    slot.darkColor.a = 1.0f;
    if (data_->findSlotIndex(slot.name) >= 0) {
      note(where + ": a second slot \"" + slot.name + "\" is skipped");
      continue;
    }
    // A slot always needs a bone. This check is what lets a stored slot's bone index be used
    // without testing for a negative value.
    slot.bone = data_->findBoneIndex(bone);
    if (slot.bone < 0) {
      note("slot \"" + slot.name + "\": bone \"" + bone + "\" not found; skipped");
      continue;
    }
    if (blend == "normal") {
      slot.blendMode = BlendMode::Normal;
    } else if (blend == "additive") {
      slot.blendMode = BlendMode::Additive;
    } else if (blend == "multiply") {
      slot.blendMode = BlendMode::Multiply;
    } else if (blend == "screen") {
      slot.blendMode = BlendMode::Screen;
    } else {
      // An unknown blend costs only the note: blendMode keeps the value SlotData was created with,
      // and the slot is stored.
      note("slot \"" + slot.name + "\": unknown blend \"" + blend + "\"; drawn normally");
    }
    slot.index = static_cast<int>(data_->slots_.size());
    data_->slots_.push_back(std::move(slot));
  }
  return true;
}

// Unlike bones and slots, events are an object whose member names are the event names, so there is
// no "name" member to read.
bool SkeletonJsonReader::readEvents(const Json& doc) {
  const Json* events = nullptr;
  if (!optionalObject(doc, "events", &events, "")) return false;
  if (events == nullptr) return true;
  for (auto e = events->MemberBegin(); e != events->MemberEnd(); ++e) {
    const std::string where = "event \"" + nameOf(e->name) + "\"";
    if (!e->value.IsObject()) return failAt(where, "is not an object");
    // Each event has its own allocation, so its address stays the same when the list grows.
    auto event = std::make_unique<EventData>();
    event->name = nameOf(e->name);
    if (!integer(e->value, "int", 0, &event->intValue, where) ||
        !number(e->value, "float", 0.0f, &event->floatValue, where) ||
        !string(e->value, "string", "", &event->stringValue, where) ||
        !string(e->value, "audio", "", &event->audioPath, where))
      return false;
    // RapidJSON keeps repeated member names, so the same event can turn up twice. The first one
    // wins and the later one is dropped without a note, though its members have been checked by
    // then.
    if (data_->findEvent(event->name) != nullptr) continue;
    data_->events_.push_back(std::move(event));
  }
  return true;
}

}  // namespace engine::skeleton

// Reading skeleton JSON. Structural faults (bad JSON, a value of the wrong type, broken
// vertex data) fail the whole read; references to things that do not exist are skipped with
// a log line so that the rest of the skeleton still works.
#include "engine/skeleton/skeleton_json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/atlas_attachment_loader.h"
#include "engine/skeleton/attachment_timeline.h"
#include "engine/skeleton/bounding_box_attachment.h"
#include "engine/skeleton/clipping_attachment.h"
#include "engine/skeleton/color_timeline.h"
#include "engine/skeleton/draw_order_timeline.h"
#include "engine/skeleton/event_timeline.h"
#include "engine/skeleton/path_attachment.h"
#include "engine/skeleton/point_attachment.h"
#include "engine/skeleton/rotate_timeline.h"
#include "engine/skeleton/scale_timeline.h"
#include "engine/skeleton/shear_timeline.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/translate_timeline.h"

namespace engine::skeleton {

namespace {

using Json = rapidjson::Value;

// Meshes index their vertices with 16 bits.
constexpr size_t kMaxVertices = 65535;
// Past this many skip notes for one file, the rest are counted in one line.
constexpr int kMaxNotes = 20;

// A mesh that borrows the vertices of another mesh, resolved once every skin is read.
struct PendingLinkedMesh {
  // Has its atlas region, colour and size when it is queued; resolveLinkedMeshes adds the
  // vertices, UVs, triangles and hull length of the parent.
  std::unique_ptr<MeshAttachment> mesh;
  std::string key;       // the name it is stored under in its skin
  // Not owned. The skin belongs to data_->skins_, which holds unique_ptrs, so this pointer stays
  // good while later skins are added.
  Skin* skin = nullptr;  // where it goes
  // Used both to store the mesh and to look up its parent, so the two must belong to the same
  // slot.
  int slotIndex = 0;
  std::string parentSkin;  // empty: the default skin
  std::string parent;
};

}  // namespace

// The state of one read; a friend of SkeletonData, which it fills.
class SkeletonJsonReader {
 public:
  // `name` is kept by reference and must outlive the reader. The loader's pointer comes from the
  // member atlas_, since the parameter has been moved from by then; this relies on atlas_ being
  // declared before loader_.
  SkeletonJsonReader(const std::string& name, std::shared_ptr<Atlas> atlas, float scale)
      : name_(name), atlas_(std::move(atlas)), loader_(atlas_.get()), scale_(scale) {}

  const std::string& error() const { return error_; }

  // Good for one call per reader: the note count, the bone table and the error are not reset, and
  // the data is moved out at the end. Names and texts are copied into std::string on the way, so
  // neither `text` nor the parsed document is needed afterwards.
  std::shared_ptr<SkeletonData> read(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
    rapidjson::Document doc;
    // Iterative parsing: deeply nested input cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
      // The offset counts from the start of the text as parsed, so a byte order mark removed above
      // is not included.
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
    // The order matters, because each stage looks up what earlier ones stored: bones find their
    // parents, slots their bones, skins their slots and bones, linked meshes any skin, and
    // animations all of these plus the events. The || chain stops at the first stage that fails,
    // leaving its message in error_.
    if (!readHeader(doc) || !readBones(doc) || !readSlots(doc) || !readSkins(doc) ||
        !resolveLinkedMeshes() || !readEvents(doc) || !readAnimations(doc))
      return nullptr;
    // notes_ goes on counting past the limit. With 25 skipped references, 20 are logged one by one
    // and this line reports the other 5.
    if (notes_ > kMaxNotes)
      logWarning("skeleton %s: %d more references skipped", name_.c_str(), notes_ - kMaxNotes);
    // data_ is a member, so without std::move the pointer would be copied and the reader would
    // keep a share in the data.
    return std::move(data_);
  }

 private:
  // faults and notes

  bool fail(const std::string& what) {
    // The first fault wins, so a caller that adds a vaguer message while backing out cannot hide
    // the exact one. The result is false in every case, which lets callers write `return
    // fail(...)`.
    if (error_.empty()) error_ = what;
    return false;
  }

  // `where` is empty for members of the top level; the test keeps the message from starting with a
  // stray space.
  bool failAt(const std::string& where, const std::string& what) {
    return fail(where.empty() ? what : where + " " + what);
  }

  // "where "key"": names a member in a fault.
  static std::string at(const std::string& where, const char* key) {
    // For example, at("bones[2]", "x") gives bones[2] "x", and a fault built on it reads: bones[2]
    // "x" is not a number.
    std::string quoted = std::string("\"") + key + "\"";
    return where.empty() ? quoted : where + " " + quoted;
  }

  // A skipped reference: one log line each (up to a limit).
  void note(const std::string& what) {
    // Counts first and then decides whether to log, so that read() can tell how many were held
    // back. Unlike fail(), this does not stop the read.
    if (++notes_ <= kMaxNotes) logWarning("skeleton %s: %s", name_.c_str(), what.c_str());
  }

  // typed members: a missing member gives the default, a member of the wrong type fails

  // The member, or null when it is missing or written as null.
  static const Json* member(const Json& obj, const char* key) {
    // `obj` must already be known to be an object, as FindMember requires it; callers check that
    // before they read members. If a key is written twice, the first one is found.
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() || it->value.IsNull() ? nullptr : &it->value;
  }

  // The pattern of the typed readers: false means a fault has been recorded and the caller should
  // give up, true means *out is set, from the file or from the default. `where` goes into the
  // message alone and has no effect on the value.
  bool number(const Json& obj, const char* key, float def, float* out, const std::string& where) {
    const Json* value = member(obj, key);
    if (value == nullptr) {
      *out = def;
      return true;
    }
    return toFloat(*value, out, at(where, key));
  }

  bool toFloat(const Json& v, float* out, const std::string& where) {
    if (!v.IsNumber()) return failAt(where, "is not a number");
    // Narrowing can turn a large but valid JSON number into infinity: 1e300 fits a double and not
    // a float. The check below rejects it before it can spread through poses and bounds. *out is
    // left as it was on failure.
    float f = static_cast<float>(v.GetDouble());
    if (!std::isfinite(f)) return failAt(where, "is out of range");
    *out = f;
    return true;
  }

  bool integer(const Json& obj, const char* key, int def, int* out, const std::string& where) {
    const Json* value = member(obj, key);
    if (value == nullptr) {
      *out = def;
      return true;
    }
    return toInt(*value, out, at(where, key));
  }

  // Accepts whole numbers however they are written, so 3 and 3.0 both give 3, while 3.5 and
  // 3000000000 are faults.
  bool toInt(const Json& v, int* out, const std::string& where) {
    if (v.IsInt()) {
      *out = v.GetInt();
      return true;
    }
    if (v.IsNumber()) {
      double d = v.GetDouble();
      // The range is tested before the cast, because converting a double that does not fit an int
      // is undefined behaviour.
      if (d >= -2147483648.0 && d <= 2147483647.0 && d == std::floor(d)) {
        *out = static_cast<int>(d);
        return true;
      }
    }
    return failAt(where, "is not an integer");
  }

  bool boolean(const Json& obj, const char* key, bool def, bool* out, const std::string& where) {
    const Json* value = member(obj, key);
    if (value == nullptr) {
      *out = def;
      return true;
    }
    if (!value->IsBool()) return failAt(at(where, key), "is not a boolean");
    *out = value->GetBool();
    return true;
  }

  // A member written as "" gives an empty string and not `def`; the default is for a missing or
  // null member.
  bool string(const Json& obj, const char* key, const std::string& def, std::string* out,
              const std::string& where) {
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
  bool color(const Json& obj, const char* key, Color4F* out, const std::string& where) {
    std::string text;
    if (!string(obj, key, "", &text, where)) return false;
    // A missing, null or empty colour leaves *out untouched, so the value the caller's Color4F
    // already holds is the default.
    if (text.empty()) return true;
    if (text.size() != 8 && text.size() != 6)
      return failAt(at(where, key), "is not a colour \"RRGGBBAA\"");
    // Starting from 1 makes the alpha of a six-digit colour opaque, since the loop below then
    // fills just the first three channels.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t c = 0; c * 2 < text.size(); ++c) {
      int value = 0;
      for (size_t k = 0; k < 2; ++k) {
        char h = text[c * 2 + k];
        int digit = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
        if (digit < 0) return failAt(at(where, key), "is not a colour \"RRGGBBAA\"");
        // Two hex digits make one channel: "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about
        // 0.502.
        value = value * 16 + digit;
      }
      channels[c] = static_cast<float>(value) / 255.0f;
    }
    *out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }

  // A member that, when present, must be an object / an array.
  bool optionalObject(const Json& obj, const char* key, const Json** out,
                      const std::string& where) {
    *out = member(obj, key);
    // A missing member is a success with *out set to null, so callers must test the pointer before
    // using it.
    if (*out != nullptr && !(*out)->IsObject()) return failAt(at(where, key), "is not an object");
    return true;
  }

  bool optionalArray(const Json& obj, const char* key, const Json** out, const std::string& where) {
    *out = member(obj, key);
    if (*out != nullptr && !(*out)->IsArray()) return failAt(at(where, key), "is not an array");
    return true;
  }

  // Takes the length from the JSON value and not from a terminating zero, so a name with an
  // embedded zero character is kept whole. Used for member names and string values alike.
  static std::string nameOf(const Json& key) {
    return std::string(key.GetString(), key.GetStringLength());
  }

  // the parts of the file

  bool readHeader(const Json& doc) {
    const Json* header = nullptr;
    if (!optionalObject(doc, "skeleton", &header, "")) return false;
    if (header == nullptr) return true;
    const std::string where = "\"skeleton\"";
    std::string version;
    // "spine" is read first because its value is the default for "version": a file with both takes
    // "version", a file with just "spine" still gets a version.
    if (!string(*header, "hash", "", &data_->hash_, where) ||
        !string(*header, "spine", "", &version, where) ||
        !string(*header, "version", version, &data_->version_, where) ||
        !string(*header, "images", "", &data_->imagesPath_, where) ||
        !number(*header, "x", 0.0f, &data_->x_, where) ||
        !number(*header, "y", 0.0f, &data_->y_, where) ||
        !number(*header, "width", 0.0f, &data_->width_, where) ||
        !number(*header, "height", 0.0f, &data_->height_, where))
      return false;
    // Scaled after the whole header has been read, so each number is multiplied exactly once.
    data_->x_ *= scale_;
    data_->y_ *= scale_;
    data_->width_ *= scale_;
    data_->height_ *= scale_;
    return true;
  }

  // Tries three spellings in turn: "transform", then "inherit", then the pair of booleans. The
  // booleans are looked at when neither name is given; a name, even an unknown one, settles the
  // mode without them.
  bool readTransformMode(const Json& bone, BoneData* out, const std::string& where) {
    std::string mode;
    if (!string(bone, "transform", "", &mode, where)) return false;
    if (mode.empty() && !string(bone, "inherit", "", &mode, where)) return false;
    if (mode.empty()) {
      // The older form: two booleans.
      bool inheritRotation = true, inheritScale = true;
      if (!boolean(bone, "inheritRotation", true, &inheritRotation, where) ||
          !boolean(bone, "inheritScale", true, &inheritScale, where))
        return false;
      // Both off must be tested first, or it would be taken for the rotation case. For example,
      // inheritRotation false with inheritScale true gives NoRotationOrReflection, and both true
      // give Normal.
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

  // Fills data_->bones_ and, beside it, jsonBones_, which maps positions in the file to positions
  // in the list. The two drift apart as soon as one bone is skipped, and weighted vertices name
  // bones by file position.
  bool readBones(const Json& doc) {
    const Json* bones = nullptr;
    if (!optionalArray(doc, "bones", &bones, "")) return false;
    if (bones == nullptr) return true;
    for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
      const Json& map = (*bones)[i];
      const std::string where = "bones[" + std::to_string(i) + "]";
      // Pushed before anything can skip the bone, so there is one entry per file bone whatever
      // happens below. If the file lists a, a, b, the table ends up as 0, -1, 1.
      jsonBones_.push_back(-1);
      if (!map.IsObject()) return failAt(where, "is not an object");
      BoneData bone;
      std::string parent;
      if (!string(map, "name", "", &bone.name, where) || !string(map, "parent", "", &parent, where))
        return false;
      if (bone.name.empty()) return failAt(where, "has no name");
      // Look-ups are by name and return the first match, so a second bone of the same name could
      // not be reached.
      if (data_->findBoneIndex(bone.name) >= 0) {
        note(where + ": a second bone \"" + bone.name + "\" is skipped");
        continue;
      }
      if (!parent.empty()) {
        // The search covers the bones stored so far, so a parent written later in the file counts
        // as not found. This is what keeps parents before children in the list. Children of a
        // skipped bone are skipped in turn, for the same reason.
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
          !number(map, "shearY", 0.0f, &bone.shearY, where) ||
          !readTransformMode(map, &bone, where))
        return false;
      // Lengths and positions are in skeleton units and take the scale; rotation, scale and shear
      // do not depend on it.
      bone.length *= scale_;
      bone.x *= scale_;
      bone.y *= scale_;
      // The index has to equal the position the bone is about to take, since findBone uses one as
      // the other. Set before the push, while size() is still that position.
      bone.index = static_cast<int>(data_->bones_.size());
      jsonBones_.back() = bone.index;
      data_->bones_.push_back(std::move(bone));
    }
    return true;
  }

  bool readSlots(const Json& doc) {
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
          !color(map, "color", &slot.color, where) ||
          !string(map, "attachment", "", &slot.attachmentName, where) ||
          !string(map, "blend", "normal", &blend, where))
        return false;
      if (slot.name.empty()) return failAt(where, "has no name");
      if (data_->findSlotIndex(slot.name) >= 0) {
        note(where + ": a second slot \"" + slot.name + "\" is skipped");
        continue;
      }
      // A slot without a "bone" looks up an empty name. Bones with empty names are refused in
      // readBones, so this gives -1 and the slot is skipped like one whose bone is unknown.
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
        note("slot \"" + slot.name + "\": unknown blend \"" + blend + "\"; drawn normally");
      }
      // As with bones, the index is the position in the list. Skipped slots leave no gap, so
      // indices can differ from the positions in the file; attachments and timelines therefore
      // find their slots by name.
      slot.index = static_cast<int>(data_->slots_.size());
      data_->slots_.push_back(std::move(slot));
    }
    return true;
  }

  // Both layouts end in readSkin, which takes a skin name and an object of slot name ->
  // attachments. The object form hands over its members directly; the array form wraps the same
  // object in an entry with "name" and "attachments".
  bool readSkins(const Json& doc) {
    const Json* found = member(doc, "skins");
    if (found == nullptr) return checkSetupAttachments();
    const Json& skins = *found;
    if (skins.IsObject()) {
      // The older form: skin name -> slots.
      for (auto s = skins.MemberBegin(); s != skins.MemberEnd(); ++s) {
        if (!readSkin(nameOf(s->name), s->value)) return false;
      }
    } else if (skins.IsArray()) {
      for (rapidjson::SizeType i = 0; i < skins.Size(); ++i) {
        const Json& skin = skins[i];
        const std::string where = "skins[" + std::to_string(i) + "]";
        if (!skin.IsObject()) return failAt(where, "is not an object");
        std::string name;
        if (!string(skin, "name", "", &name, where)) return false;
        if (name.empty()) return failAt(where, "has no name");
        const Json* attachments = nullptr;
        if (!optionalObject(skin, "attachments", &attachments, where)) return false;
        // Stands in for missing "attachments", so that the skin is still created, with nothing in
        // it, and can be found by name. It is static because readSkin takes a reference and the
        // value does not change.
        static const Json kEmpty(rapidjson::kObjectType);
        if (!readSkin(name, attachments != nullptr ? *attachments : kEmpty)) return false;
      }
    } else {
      return failAt("\"skins\"", "is neither an object nor an array");
    }
    return checkSetupAttachments();
  }

  // Registers the skin before reading its slots. An unknown slot or a repeated skin name is noted
  // and passed over, while a value of the wrong type ends the whole read.
  bool readSkin(const std::string& skinName, const Json& slots) {
    const std::string where = "skin \"" + skinName + "\"";
    if (!slots.IsObject()) return failAt(where, "is not an object");
    if (data_->findSkin(skinName) != nullptr) {
      note(where + ": a second skin of that name is skipped");
      return true;
    }
    data_->skins_.push_back(std::make_unique<Skin>(skinName));
    // Points at the Skin object itself and not at the vector's element, so this pointer,
    // defaultSkin_ and those kept in pending linked meshes survive the growth of skins_.
    Skin* skin = data_->skins_.back().get();
    if (skinName == "default") data_->defaultSkin_ = skin;
    for (auto s = slots.MemberBegin(); s != slots.MemberEnd(); ++s) {
      std::string slotName = nameOf(s->name);
      const std::string slotWhere = where + " slot \"" + slotName + "\"";
      if (!s->value.IsObject()) return failAt(slotWhere, "is not an object");
      // An attachment is stored under the slot's index, which is why the slots must be complete
      // before the skins are read.
      int slotIndex = data_->findSlotIndex(slotName);
      if (slotIndex < 0) {
        note(where + ": slot \"" + slotName + "\" not found; its attachments are skipped");
        continue;
      }
      for (auto a = s->value.MemberBegin(); a != s->value.MemberEnd(); ++a) {
        if (!readAttachment(skin, slotIndex, nameOf(a->name), a->value,
                            slotWhere + " attachment \"" + nameOf(a->name) + "\""))
          return false;
      }
    }
    return true;
  }

  // Reads `vertexCount` vertices: x, y pairs, or the weighted form (bone count, then bone
  // index, x, y, weight per bone) when the array is longer than the pairs would be.
  bool readVertices(const Json& map, size_t vertexCount, VertexAttachment* attachment,
                    const std::string& where, bool* skip) {
    const Json* array = nullptr;
    if (!optionalArray(map, "vertices", &array, where)) return false;
    if (array == nullptr) return failAt(where, "has no \"vertices\"");
    std::vector<float> numbers;
    // All numbers are converted first, whichever form they have, because the length of the array
    // is what tells the two forms apart.
    numbers.reserve(array->Size());
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
      float f = 0.0f;
      if (!toFloat((*array)[i], &f, where + " \"vertices\"")) return false;
      numbers.push_back(f);
    }
    // The forms cannot be confused: a weighted vertex takes at least five numbers (a count and
    // four for one bone) and a plain one exactly two. For 4 vertices, 8 numbers are plain pairs
    // and weighted data has 20 or more. Zero vertices with an empty array also end here.
    if (numbers.size() == vertexCount * 2) {
      for (float& f : numbers)
        f *= scale_;
      attachment->setVertices({}, std::move(numbers), static_cast<int>(vertexCount));
      return true;
    }
    std::vector<int> bones;
    std::vector<float> weighted;
    size_t i = 0;
    // Splits the mixed list in two: `bones` gets the bone count and then the bone indices of each
    // vertex, `weighted` gets x, y and weight per bone. The numbers 2, 0, 5, 6, 0.75, 1, 7, 8,
    // 0.25 with scale 1 and no skipped bones become bones 2, 0, 1 and weighted 5, 6, 0.75, 7, 8,
    // 0.25.
    for (size_t v = 0; v < vertexCount; ++v) {
      if (i >= numbers.size()) return failAt(where, "\"vertices\" ends early");
      float countValue = numbers[i++];
      // The count is checked as a float before the cast: it must be whole, at least 1 and no more
      // than the number of bones in the file. That also keeps count * 4 below from overflowing.
      if (countValue < 1.0f || countValue != std::floor(countValue) ||
          countValue > static_cast<float>(jsonBones_.size()))
        return failAt(where, "\"vertices\" has a bad bone count");
      size_t count = static_cast<size_t>(countValue);
      // Checked once for the whole vertex, so the reads of numbers[i] to numbers[i + 2] below need
      // no test of their own. i is at most the size here, so the subtraction cannot wrap.
      if (numbers.size() - i < count * 4) return failAt(where, "\"vertices\" ends early");
      bones.push_back(static_cast<int>(count));
      for (size_t k = 0; k < count; ++k) {
        float boneValue = numbers[i++];
        if (boneValue < 0.0f || boneValue != std::floor(boneValue) ||
            boneValue >= static_cast<float>(jsonBones_.size()))
          return failAt(where, "\"vertices\" names a bone that does not exist");
        // From the bone's position in the file to its position in the data. Using the file's
        // number directly would tie the vertex to the wrong bone once an earlier bone had been
        // skipped.
        int bone = jsonBones_[static_cast<size_t>(boneValue)];
        if (bone < 0) {
          // The bone was skipped above; the attachment cannot follow it.
          note(where + ": weighted to a skipped bone; skipped");
          *skip = true;
          // A success that stores no vertices. The caller must look at *skip as well as the result
          // and drop the attachment without failing the read.
          return true;
        }
        bones.push_back(bone);
        weighted.push_back(numbers[i] * scale_);
        weighted.push_back(numbers[i + 1] * scale_);
        // The weight is a share and not a length, so it is the one value of the three that is not
        // scaled.
        weighted.push_back(numbers[i + 2]);
        i += 3;
      }
    }
    // Numbers left over mean that the counts and the data disagree, so the vertices read so far
    // cannot be relied on either.
    if (i != numbers.size()) return failAt(where, "\"vertices\" has extra numbers");
    attachment->setVertices(std::move(bones), std::move(weighted), static_cast<int>(vertexCount));
    return true;
  }

  bool vertexCount(const Json& map, size_t* out, const std::string& where) {
    int count = 0;
    if (!integer(map, "vertexCount", 0, &count, where)) return false;
    // A missing count reads as 0, which passes and then calls for an empty "vertices" array. The
    // negative test comes first because the cast would turn -1 into a huge number.
    if (count < 0 || static_cast<size_t>(count) > kMaxVertices)
      return failAt(where, "\"vertexCount\" is out of range");
    *out = static_cast<size_t>(count);
    return true;
  }

  // The number of vertices is not written for a mesh: it is half the length of "uvs". Triangles,
  // hull and vertices are then checked against it, so uvs must be read first.
  bool readMesh(const Json& map, MeshAttachment* mesh, const std::string& where, bool* skip) {
    const Json* uvs = nullptr;
    const Json* triangles = nullptr;
    if (!optionalArray(map, "uvs", &uvs, where) ||
        !optionalArray(map, "triangles", &triangles, where))
      return false;
    if (uvs == nullptr) return failAt(where, "has no \"uvs\"");
    if (triangles == nullptr) return failAt(where, "has no \"triangles\"");
    if (uvs->Size() % 2 != 0 || uvs->Size() / 2 > kMaxVertices)
      return failAt(where, "\"uvs\" does not hold x, y pairs");
    size_t count = uvs->Size() / 2;
    std::vector<float> regionUVs;
    regionUVs.reserve(uvs->Size());
    for (rapidjson::SizeType i = 0; i < uvs->Size(); ++i) {
      float f = 0.0f;
      if (!toFloat((*uvs)[i], &f, where + " \"uvs\"")) return false;
      regionUVs.push_back(f);
    }
    if (triangles->Size() % 3 != 0) return failAt(where, "\"triangles\" is not a list of threes");
    std::vector<uint16_t> indices;
    indices.reserve(triangles->Size());
    for (rapidjson::SizeType i = 0; i < triangles->Size(); ++i) {
      int index = 0;
      if (!toInt((*triangles)[i], &index, where + " \"triangles\"")) return false;
      // Drawing uses these indices without looking them up by name or position again, so a bad one
      // has to be caught here. With 4 vertices, 0 to 3 are accepted. The limit on `count` also
      // makes the cast to 16 bits lossless.
      if (index < 0 || static_cast<size_t>(index) >= count)
        return failAt(where, "\"triangles\" names a vertex that does not exist");
      indices.push_back(static_cast<uint16_t>(index));
    }
    int hull = 0;
    if (!integer(map, "hull", 0, &hull, where)) return false;
    if (hull < 0 || static_cast<size_t>(hull) > count)
      return failAt(where, "\"hull\" is out of range");
    if (!readVertices(map, count, mesh, where, skip)) return false;
    mesh->setRegionUVs(std::move(regionUVs));
    mesh->setTriangles(std::move(indices));
    mesh->setHullLength(hull);
    return true;
  }

  // Returns false for a fault that ends the read, and true when the attachment was stored, queued
  // as a linked mesh or skipped with a note. Nothing is put in the skin until the attachment has
  // been read completely.
  bool readAttachment(Skin* skin, int slotIndex, const std::string& key, const Json& map,
                      const std::string& where) {
    if (!map.IsObject()) return failAt(where, "is not an object");
    std::string type, name, path;
    // Each name falls back on the one before it. `key` is what the skin stores the attachment
    // under, `name` is the attachment's own name and `path` finds the picture in the atlas. With
    // key "head" and no "name" or "path", all three are "head".
    if (!string(map, "type", "region", &type, where) || !string(map, "name", key, &name, where) ||
        !string(map, "path", name, &path, where))
      return false;

    if (type == "region" || type == "regionsequence") {
      std::unique_ptr<RegionAttachment> region = loader_.newRegionAttachment(name, path);
      // The atlas is asked first, so when the picture is missing the attachment is skipped before
      // its numbers are read, and faults in those go unreported.
      if (!region) {
        note(where + ": region \"" + path + "\" not in the atlas; skipped");
        return true;
      }
      float x, y, sx, sy, rotation, width, height;
      Color4F tint;
      if (!number(map, "x", 0.0f, &x, where) || !number(map, "y", 0.0f, &y, where) ||
          !number(map, "scaleX", 1.0f, &sx, where) || !number(map, "scaleY", 1.0f, &sy, where) ||
          !number(map, "rotation", 0.0f, &rotation, where) ||
          !number(map, "width", 32.0f, &width, where) ||
          !number(map, "height", 32.0f, &height, where) || !color(map, "color", &tint, where))
        return false;
      region->setX(x * scale_);
      region->setY(y * scale_);
      region->setScaleX(sx);
      region->setScaleY(sy);
      region->setRotation(rotation);
      region->setWidth(width * scale_);
      region->setHeight(height * scale_);
      region->setColor(tint);
      // Called after all the setters, so that it works from the final position, scale, rotation
      // and size.
      region->updateOffset();
      skin->setAttachment(slotIndex, key, std::move(region));
      return true;
    }

    // The type names a mesh but does not decide how its vertices are read: readVertices tells
    // plain from weighted by the length of the array. Of the four, "linkedmesh" alone takes
    // another path.
    if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh" || type == "linkedmesh") {
      std::unique_ptr<MeshAttachment> mesh = loader_.newMeshAttachment(name, path);
      if (!mesh) {
        note(where + ": region \"" + path + "\" not in the atlas; skipped");
        return true;
      }
      Color4F tint;
      float width, height;
      if (!color(map, "color", &tint, where) || !number(map, "width", 0.0f, &width, where) ||
          !number(map, "height", 0.0f, &height, where))
        return false;
      mesh->setColor(tint);
      mesh->setSize(width * scale_, height * scale_);
      // The parent may belong to a skin that comes later in the file, so it is not looked up yet.
      // Just its names are kept; "uvs", "triangles" and "vertices" in this entry are not read.
      if (type == "linkedmesh") {
        PendingLinkedMesh pending;
        if (!string(map, "skin", "", &pending.parentSkin, where) ||
            !string(map, "parent", "", &pending.parent, where))
          return false;
        // A missing parent name is a fault in the file itself and fails the read, whereas a name
        // that leads to no mesh is skipped later with a note.
        if (pending.parent.empty()) return failAt(where, "has no \"parent\"");
        pending.mesh = std::move(mesh);
        pending.key = key;
        pending.skin = skin;
        pending.slotIndex = slotIndex;
        linkedMeshes_.push_back(std::move(pending));
        return true;
      }
      bool skip = false;
      if (!readMesh(map, mesh.get(), where, &skip)) return false;
      // With `skip` set the mesh is destroyed on return and the skin has no entry for the key.
      if (!skip) skin->setAttachment(slotIndex, key, std::move(mesh));
      return true;
    }

    std::unique_ptr<Attachment> other;
    bool skip = false;
    if (type == "boundingbox") {
      auto box = std::make_unique<BoundingBoxAttachment>(name);
      size_t count = 0;
      if (!vertexCount(map, &count, where) || !readVertices(map, count, box.get(), where, &skip))
        return false;
      other = std::move(box);
    } else if (type == "clipping") {
      auto clip = std::make_unique<ClippingAttachment>(name);
      size_t count = 0;
      std::string end;
      if (!vertexCount(map, &count, where) || !readVertices(map, count, clip.get(), where, &skip) ||
          !string(map, "end", "", &end, where))
        return false;
      // -1 stands both for no "end" and for an end slot that was not found; the second case is not
      // noted.
      clip->setEndSlot(end.empty() ? -1 : data_->findSlotIndex(end));
      other = std::move(clip);
    } else if (type == "path") {
      auto pathAttachment = std::make_unique<PathAttachment>(name);
      size_t count = 0;
      bool closed = false, constantSpeed = true;
      const Json* lengths = nullptr;
      if (!vertexCount(map, &count, where) ||
          !readVertices(map, count, pathAttachment.get(), where, &skip) ||
          !boolean(map, "closed", false, &closed, where) ||
          !boolean(map, "constantSpeed", true, &constantSpeed, where) ||
          !optionalArray(map, "lengths", &lengths, where))
        return false;
      std::vector<float> values;
      if (lengths != nullptr) {
        for (rapidjson::SizeType i = 0; i < lengths->Size(); ++i) {
          float f = 0.0f;
          if (!toFloat((*lengths)[i], &f, where + " \"lengths\"")) return false;
          // Lengths are distances along the path, so they take the same scale as its vertices.
          values.push_back(f * scale_);
        }
      }
      pathAttachment->setClosed(closed);
      pathAttachment->setConstantSpeed(constantSpeed);
      pathAttachment->setLengths(std::move(values));
      other = std::move(pathAttachment);
    } else if (type == "point") {
      auto point = std::make_unique<PointAttachment>(name);
      float x, y, rotation;
      if (!number(map, "x", 0.0f, &x, where) || !number(map, "y", 0.0f, &y, where) ||
          !number(map, "rotation", 0.0f, &rotation, where))
        return false;
      point->set(x * scale_, y * scale_, rotation);
      other = std::move(point);
    } else {
      note(where + ": unknown attachment type \"" + type + "\"; skipped");
      return true;
    }
    // Set by readVertices when a weight refers to a skipped bone; `other` is then dropped here.
    // The reason has already been noted.
    if (skip) return true;
    // Kept so that game code can find it by name; drawing passes over it.
    logDebug("skeleton %s: %s is a %s attachment: kept, not drawn", name_.c_str(), where.c_str(),
             type.c_str());
    skin->setAttachment(slotIndex, key, std::move(other));
    return true;
  }

  // Runs after readSkins, when any skin named as a source has been created. Each mesh keeps the
  // region, colour and size read for it and takes its geometry from the parent. A parent that is
  // missing costs the linked mesh and not the read, so this returns true in every case.
  bool resolveLinkedMeshes() {
    for (PendingLinkedMesh& pending : linkedMeshes_) {
      // An empty skin name selects the default skin, which is null when the file has none; that
      // ends in the same note as an unknown skin.
      const Skin* source = pending.parentSkin.empty() ? data_->getDefaultSkin()
                                                      : data_->findSkin(pending.parentSkin);
      const Attachment* parent =
          source != nullptr ? source->getAttachment(pending.slotIndex, pending.parent) : nullptr;
      // The type is tested before the static_cast below, which checks nothing itself: a region
      // stored under the parent's name would otherwise be read as a mesh.
      if (parent == nullptr || parent->getType() != AttachmentType::Mesh) {
        note("linked mesh \"" + pending.key + "\": parent mesh \"" + pending.parent +
             "\" not found; skipped");
        continue;
      }
      const auto* parentMesh = static_cast<const MeshAttachment*>(parent);
      pending.mesh->setVertices(parentMesh->getBones(), parentMesh->getVertices(),
                                parentMesh->getVertexCount());
      pending.mesh->setRegionUVs(parentMesh->getRegionUVs());
      pending.mesh->setTriangles(parentMesh->getTriangles());
      pending.mesh->setHullLength(parentMesh->getHullLength());
      pending.skin->setAttachment(pending.slotIndex, pending.key, std::move(pending.mesh));
    }
    // The entries that were resolved have given up their meshes by now; the rest are destroyed
    // here with theirs.
    linkedMeshes_.clear();
    return true;
  }

  // Whether any skin has an attachment of that name for the slot.
  bool attachmentExists(int slotIndex, const std::string& name) const {
    // Takes time in proportion to the number of skins and is asked once per attachment key, among
    // others.
    for (const auto& skin : data_->skins_)
      if (skin->getAttachment(slotIndex, name) != nullptr) return true;
    return false;
  }

  bool checkSetupAttachments() {
    for (SlotData& slot : data_->slots_) {
      if (slot.attachmentName.empty() || attachmentExists(slot.index, slot.attachmentName))
        continue;
      note("slot \"" + slot.name + "\": attachment \"" + slot.attachmentName +
           "\" not in any skin; the slot starts empty");
      slot.attachmentName.clear();
    }
    return true;
  }

  bool readEvents(const Json& doc) {
    const Json* events = nullptr;
    if (!optionalObject(doc, "events", &events, "")) return false;
    if (events == nullptr) return true;
    for (auto e = events->MemberBegin(); e != events->MemberEnd(); ++e) {
      const std::string where = "event \"" + nameOf(e->name) + "\"";
      if (!e->value.IsObject()) return failAt(where, "is not an object");
      auto event = std::make_unique<EventData>();
      event->name = nameOf(e->name);
      // These values are the defaults for keys that fire the event; readEventKeys replaces the
      // ones a key states itself.
      if (!integer(e->value, "int", 0, &event->intValue, where) ||
          !number(e->value, "float", 0.0f, &event->floatValue, where) ||
          !string(e->value, "string", "", &event->stringValue, where) ||
          !string(e->value, "audio", "", &event->audioPath, where))
        return false;
      // The JSON parser keeps repeated members, so a name can turn up twice. The first definition
      // stays. The test comes after the members are read, so a fault in the repeated one still
      // fails the read.
      if (data_->findEvent(event->name) != nullptr) continue;
      data_->events_.push_back(std::move(event));
    }
    return true;
  }

  // keys

  bool readCurve(const Json& key, Curve* out, const std::string& where) {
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
    // These starting values are overwritten in both numeric forms. In the split form the defaults
    // passed for c2, c3 and c4 are the same 0, 1, 1, so "curve": 0.25 alone gives bezier(0.25, 0,
    // 1, 1).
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
  bool readKeyTimes(const Json& keys, std::vector<float>* times, const std::string& where,
                    bool* ordered) {
    // Once this has returned true, callers may index `keys` and read members of each key without
    // checking types again.
    if (!keys.IsArray()) return failAt(where, "is not an array");
    *ordered = true;
    for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
      const Json& key = keys[i];
      if (!key.IsObject()) return failAt(where + "[" + std::to_string(i) + "]", "is not an object");
      float time = 0.0f;
      if (!number(key, "time", 0.0f, &time, where + "[" + std::to_string(i) + "]")) return false;
      // Equal times are in order: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 and a first time below
      // zero do not. Bad order is reported through the flag and not as a fault, so each caller can
      // choose what to do about it.
      if (time < 0.0f || (!times->empty() && time < times->back())) *ordered = false;
      times->push_back(time);
    }
    return true;
  }

  // As readKeyTimes, for a timeline that cannot use keys out of order: then `*ordered` is
  // false and the timeline is skipped with a note.
  bool readOrderedKeyTimes(const Json& keys, std::vector<float>* times, const std::string& where,
                           bool* ordered) {
    if (!readKeyTimes(keys, times, where, ordered)) return false;
    // Returns true all the same; callers must test `ordered` themselves and leave without building
    // the timeline.
    if (!*ordered) note(where + ": keys out of time order; timeline skipped");
    return true;
  }

  // Reads a numeric timeline: `valueKeys` name the values of each key (with their defaults).
  template <class T, size_t N>
  bool readCurveKeys(const Json& keys, std::unique_ptr<T> timeline,
                     const std::pair<const char*, float> (&valueKeys)[N], float valueScale,
                     const std::string& where) {
    // The caller makes the timeline with one frame per key, so i serves as both key and frame
    // number and no key may be left out here. N is deduced from the length of valueKeys and is the
    // number of values in a frame.
    std::vector<float> times;
    bool ordered = true;
    if (!readOrderedKeyTimes(keys, &times, where, &ordered)) return false;
    if (!ordered) return true;
    for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
      const Json& key = keys[i];
      const std::string keyWhere = where + "[" + std::to_string(i) + "]";
      float values[N];
      for (size_t k = 0; k < N; ++k) {
        // Newer files write a single value as "value".
        const char* valueKey =
            N == 1 && !key.HasMember(valueKeys[k].first) ? "value" : valueKeys[k].first;
        // A key that has neither name gets the default of that value, so a scale key with just
        // "x": 2 gives 2, 1.
        if (!number(key, valueKey, valueKeys[k].second, &values[k], keyWhere)) return false;
        // The scale for translations, 1 for the other kinds. A translation of 10 with a scale of
        // 0.5 is stored as 5.
        values[k] *= valueScale;
      }
      Curve curve;
      if (!readCurve(key, &curve, keyWhere)) return false;
      timeline->setFrame(static_cast<int>(i), times[i], values);
      timeline->setCurve(static_cast<int>(i), curve);
    }
    addTimeline(std::move(timeline));
    return true;
  }

  bool readColorKeys(const Json& keys, int slotIndex, const std::string& where) {
    std::vector<float> times;
    bool ordered = true;
    if (!readOrderedKeyTimes(keys, &times, where, &ordered)) return false;
    if (!ordered) return true;
    auto timeline =
        std::make_unique<ColorTimeline>(static_cast<int>(keys.Size()), boneCount(), slotIndex);
    for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
      const std::string keyWhere = where + "[" + std::to_string(i) + "]";
      Color4F c;
      Curve curve;
      if (!color(keys[i], "color", &c, keyWhere) || !readCurve(keys[i], &curve, keyWhere))
        return false;
      const float values[4] = {c.r, c.g, c.b, c.a};
      timeline->setFrame(static_cast<int>(i), times[i], values);
      timeline->setCurve(static_cast<int>(i), curve);
    }
    addTimeline(std::move(timeline));
    return true;
  }

  bool readAttachmentKeys(const Json& keys, int slotIndex, const std::string& where) {
    // Frames are gathered in a list before the timeline is made, because its constructor wants the
    // frame count and keys may be dropped on the way.
    std::vector<float> times;
    bool ordered = true;
    if (!readOrderedKeyTimes(keys, &times, where, &ordered)) return false;
    if (!ordered) return true;
    std::vector<std::pair<float, std::string>> frames;
    for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
      std::string name;
      if (!string(keys[i], "name", "", &name, where + "[" + std::to_string(i) + "]")) return false;
      // An empty name is a valid key and is kept without a look-up. A name is accepted if any skin
      // has it for this slot, as the skin in use is not known while reading.
      if (!name.empty() && !attachmentExists(slotIndex, name)) {
        note(where + "[" + std::to_string(i) + "]: attachment \"" + name +
             "\" not in any skin; key skipped");
        continue;
      }
      // Dropped keys do not leave a hole: the frames that remain are numbered from 0 and keep
      // their own times.
      frames.emplace_back(times[i], std::move(name));
    }
    if (frames.empty()) return true;
    auto timeline = std::make_unique<AttachmentTimeline>(static_cast<int>(frames.size()),
                                                         boneCount(), slotIndex);
    for (size_t i = 0; i < frames.size(); ++i)
      timeline->setFrame(static_cast<int>(i), frames[i].first, std::move(frames[i].second));
    addTimeline(std::move(timeline));
    return true;
  }

  // Differs from the other key readers in using readKeyTimes directly and ignoring `ordered`:
  // events can be sorted afterwards, so a wrong order does not cost the timeline.
  bool readEventKeys(const Json& keys, const std::string& where) {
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
      // Points into the data's own event list, whose entries sit behind unique_ptr; readEvents has
      // finished by now, so the pointer stays good as long as the data does.
      event.data = data;
      event.time = times[i];
      // What the key leaves out comes from the event's definition. If the event is defined with
      // int 3 and the key states just "float", the key fires with 3.
      if (!integer(key, "int", data->intValue, &event.intValue, keyWhere) ||
          !number(key, "float", data->floatValue, &event.floatValue, keyWhere) ||
          !string(key, "string", data->stringValue, &event.stringValue, keyWhere))
        return false;
      // A negative time loses this one key, where the other timelines would be skipped as a whole.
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
    // Made after the sort, from the keys that were kept, so the frame count fits. The stable sort
    // leaves events of equal time in file order.
    auto timeline = std::make_unique<EventTimeline>(static_cast<int>(events.size()));
    for (size_t i = 0; i < events.size(); ++i)
      timeline->setFrame(static_cast<int>(i), std::move(events[i]));
    addTimeline(std::move(timeline));
    return true;
  }

  // Turns each key's list of moves into a complete order: order[place] is the index of the slot
  // drawn at that place. A key that cannot be made into an order is skipped alone, and the
  // timeline keeps the others.
  bool readDrawOrderKeys(const Json& keys, const std::string& where) {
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
      // Stays empty when the key has no offsets, and is passed on that way instead of as the list
      // 0, 1, 2 and so on.
      std::vector<int> order;
      bool valid = true;
      if (offsets != nullptr && offsets->Size() > 0) {
        // Moved slots go to index + offset; the others fill the free places in setup order.
        order.assign(slotCount, -1);
        // Indexed by slot, whereas `order` is indexed by place; both are needed to see a slot
        // moved twice and a place taken twice.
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
          // Rejects a slot that was already moved, a target outside the list and a place that is
          // already taken. Together these make sure that every slot ends up in the order exactly
          // once.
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
          // With four slots and slot 0 moved by 2, `order` is -1, -1, 0, -1 before this step. The
          // free places then take slots 1, 2 and 3 in turn, which gives 1, 2, 0, 3.
          size_t next = 0;
          for (size_t place = 0; place < slotCount; ++place) {
            if (order[place] >= 0) continue;
            // Cannot run past the end: each moved slot has taken one place, so there are as many
            // unmoved slots left as free places.
            while (moved[next])
              ++next;
            order[place] = static_cast<int>(next++);
          }
        }
      }
      if (valid) frames.emplace_back(times[i], std::move(order));
    }
    if (frames.empty()) return true;
    auto timeline = std::make_unique<DrawOrderTimeline>(static_cast<int>(frames.size()),
                                                        boneCount(), static_cast<int>(slotCount));
    for (size_t i = 0; i < frames.size(); ++i)
      timeline->setFrame(static_cast<int>(i), frames[i].first, std::move(frames[i].second));
    addTimeline(std::move(timeline));
    return true;
  }

  void addTimeline(std::unique_ptr<Timeline> timeline) {
    // An empty key array gets this far with a timeline of no frames; it is dropped before its
    // duration is asked for.
    if (timeline->getFrameCount() == 0) return;
    // The animation lasts as long as its longest timeline: with timelines of 0.5 and 1.2 seconds
    // it ends at 1.2.
    duration_ = std::max(duration_, timeline->getDuration());
    timelines_.push_back(std::move(timeline));
  }

  // Final by the time it is used, as readBones has finished before any animation is read.
  int boneCount() const { return static_cast<int>(data_->bones_.size()); }

  bool readAnimations(const Json& doc) {
    const Json* animations = nullptr;
    if (!optionalObject(doc, "animations", &animations, "")) return false;
    if (animations == nullptr) return true;
    for (auto a = animations->MemberBegin(); a != animations->MemberEnd(); ++a) {
      std::string name = nameOf(a->name);
      if (!readAnimation(name, a->value)) return false;
    }
    return true;
  }

  // Reads the timelines under `map[key]`: one object per bone or slot (`what`), named by its
  // member name. `find` gives its index (-1: not found, its timelines skipped with a note);
  // `readTimeline(index, kind, keys, where)` reads one of its timelines.
  template <class Find, class ReadTimeline>
  bool readTimelineGroups(const Json& map, const char* key, const char* what,
                          const std::string& where, Find find, ReadTimeline readTimeline) {
    const Json* groups = nullptr;
    if (!optionalObject(map, key, &groups, where)) return false;
    if (groups == nullptr) return true;
    for (auto g = groups->MemberBegin(); g != groups->MemberEnd(); ++g) {
      std::string name = nameOf(g->name);
      const std::string groupWhere = where + " " + what + " \"" + name + "\"";
      if (!g->value.IsObject()) return failAt(groupWhere, "is not an object");
      // A bone or slot that is not found is passed over before its contents are looked at, so
      // faults inside it are not reported.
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

  bool readAnimation(const std::string& name, const Json& map) {
    const std::string where = "animation \"" + name + "\"";
    if (!map.IsObject()) return failAt(where, "is not an object");
    // Cleared at the start as well as at the end, because an animation skipped as a duplicate
    // leaves its timelines and duration behind.
    timelines_.clear();
    duration_ = 0.0f;

    auto boneTimeline = [this](int bone, const std::string& kind, const Json& keys,
                               const std::string& tWhere) {
      // The timeline is constructed before its keys are checked. For anything but an array the
      // count is 0, and readKeyTimes then reports the fault.
      int frames = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
      if (kind == "rotate") {
        // The defaults are what a key means when it omits a value: 0 for angles, offsets and
        // shear, and 1 for scale, where 0 would flatten the bone.
        static constexpr std::pair<const char*, float> kKeys[] = {{"angle", 0.0f}};
        return readCurveKeys(keys, std::make_unique<RotateTimeline>(frames, bone), kKeys, 1.0f,
                             tWhere);
      }
      if (kind == "translate") {
        static constexpr std::pair<const char*, float> kKeys[] = {{"x", 0.0f}, {"y", 0.0f}};
        return readCurveKeys(keys, std::make_unique<TranslateTimeline>(frames, bone), kKeys, scale_,
                             tWhere);
      }
      if (kind == "scale") {
        static constexpr std::pair<const char*, float> kKeys[] = {{"x", 1.0f}, {"y", 1.0f}};
        return readCurveKeys(keys, std::make_unique<ScaleTimeline>(frames, bone), kKeys, 1.0f,
                             tWhere);
      }
      if (kind == "shear") {
        static constexpr std::pair<const char*, float> kKeys[] = {{"x", 0.0f}, {"y", 0.0f}};
        return readCurveKeys(keys, std::make_unique<ShearTimeline>(frames, bone), kKeys, 1.0f,
                             tWhere);
      }
      note(tWhere + ": timeline kind not supported; skipped");
      return true;
    };
    auto slotTimeline = [this](int slot, const std::string& kind, const Json& keys,
                               const std::string& tWhere) {
      if (kind == "attachment") return readAttachmentKeys(keys, slot, tWhere);
      if (kind == "color" || kind == "rgba") return readColorKeys(keys, slot, tWhere);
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

    // One note per kind and animation, however many timelines it holds, so that a file using them
    // heavily does not use up the log limit.
    for (const char* unsupported : {"ik", "transform", "path", "deform", "ffd"}) {
      if (map.HasMember(unsupported))
        note(where + ": \"" + unsupported + "\" timelines are not supported; skipped");
    }

    if (const Json* events = member(map, "events");
        events != nullptr && !readEventKeys(*events, where + " \"events\""))
      return false;

    // "drawOrder" has priority: if it is there, even as null, the lower-case spelling is not
    // looked for.
    auto drawOrder = map.FindMember("drawOrder");
    if (drawOrder == map.MemberEnd()) drawOrder = map.FindMember("draworder");
    if (drawOrder != map.MemberEnd() && !drawOrder->value.IsNull() &&
        !readDrawOrderKeys(drawOrder->value, where + " \"drawOrder\""))
      return false;

    // Tested after the timelines have been read, so a fault inside the repeated animation fails
    // the read like any other.
    if (data_->findAnimation(name) != nullptr) {
      note(where + ": a second animation of that name is skipped");
      return true;
    }
    data_->animations_.push_back(
        std::make_unique<Animation>(name, std::move(timelines_), duration_));
    timelines_.clear();
    return true;
  }

  // A reference to the string given to the constructor, which readSkeletonData keeps alive during
  // the read.
  const std::string& name_;
  std::shared_ptr<Atlas> atlas_;
  // Works on a plain pointer to the atlas that atlas_ holds. Keep it declared after atlas_, so
  // that it is constructed later and destroyed earlier.
  AtlasAttachmentLoader loader_;
  // Multiplies what is a distance: positions, sizes, lengths and translation keys. Angles, scale
  // factors, weights and UVs are stored as read. Checked by readSkeletonData to be finite and not
  // zero.
  float scale_;
  // Null until the text has parsed, and again after a successful read. After a fault the
  // half-filled data stays here and goes with the reader.
  std::shared_ptr<SkeletonData> data_;
  std::string error_;
  int notes_ = 0;
  std::vector<int> jsonBones_;  // bone index for each entry of the file's "bones" (-1: skipped)
  std::vector<PendingLinkedMesh> linkedMeshes_;
  std::vector<std::unique_ptr<Timeline>> timelines_;  // of the animation being read
  float duration_ = 0.0f;
};

SkeletonJson::SkeletonJson(std::shared_ptr<Atlas> atlas) : atlas_(std::move(atlas)) {}

std::shared_ptr<SkeletonData> SkeletonJson::readSkeletonData(std::string_view json,
                                                             const std::string& name) {
  // Cleared first, so that after a successful read no message from an earlier one is left.
  error_.clear();
  // A scale of 0 would collapse every position and size to nothing, and NaN or infinity would
  // spread to all of them. A negative scale is let through.
  if (!std::isfinite(scale_) || scale_ == 0.0f) {
    error_ = "the scale is not a usable number";
    logError("skeleton %s: %s", name.c_str(), error_.c_str());
    return nullptr;
  }
  // A new reader for each call, since its state belongs to one read and is not reset.
  SkeletonJsonReader reader(name, atlas_, scale_);
  std::shared_ptr<SkeletonData> data = reader.read(json);
  if (!data) {
    error_ = reader.error();
    logError("skeleton %s: %s", name.c_str(), error_.c_str());
    return nullptr;
  }
  return data;
}

std::shared_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& file) {
  std::string text;
  // This failure returns before readSkeletonData is reached, so it sets and logs its own message,
  // replacing any earlier one.
  if (!FileUtils::shared().readFile(file, &text)) {
    error_ = "cannot be read";
    logError("skeleton %s: %s", file.c_str(), error_.c_str());
    return nullptr;
  }
  // The path also becomes the data's name, which is how log lines about this skeleton refer to it.
  return readSkeletonData(text, file);
}

}  // namespace engine::skeleton

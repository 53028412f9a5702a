// SkeletonJsonReader: the state of one read of skeleton JSON into SkeletonData, shared by the
// reader's source files (header, bones and slots; skins and attachments; constraints;
// animations). Private to the skeleton JSON reader; safe off the game thread.
//
// Structural faults (bad JSON, a value of the wrong type, broken vertex data) fail the whole
// read; references to things that do not exist, and items that cannot work, are skipped with
// a log line naming the file and the item so that the rest of the skeleton still works.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/color.h"
#include "engine/skeleton/atlas_attachment_loader.h"
#include "engine/skeleton/curve.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/timeline.h"

namespace engine::skeleton {

class Atlas;
class MeshAttachment;
class VertexAttachment;

class SkeletonJsonReader {
 public:
  using Json = rapidjson::Value;

  SkeletonJsonReader(const std::string& name, std::shared_ptr<Atlas> atlas, float scale)
      : name_(name), atlas_(std::move(atlas)), loader_(atlas_.get()), scale_(scale) {}

  const std::string& error() const { return error_; }
  /// The skeleton data, or null with error() saying why.
  std::shared_ptr<SkeletonData> read(std::string_view text);

 private:
  // A mesh that borrows the vertices of another mesh, resolved once every skin is read.
  struct PendingLinkedMesh {
    std::unique_ptr<MeshAttachment> mesh;
    std::string key;       // the name it is stored under in its skin
    Skin* skin = nullptr;  // where it goes
    int slotIndex = 0;
    std::string parentSkin;  // empty: the default skin
    std::string parent;
    bool inheritsDeform = true;  // the parent's deform keys move it too
    std::string where;
  };

  // faults and notes
  bool fail(const std::string& what);
  bool failAt(const std::string& where, const std::string& what);
  /// "where "key"": names a member in a fault.
  static std::string at(const std::string& where, const char* key);
  /// A skipped reference or item: one log line each (up to a limit).
  void note(const std::string& what);

  // typed members: a missing member gives the default, a member of the wrong type fails
  /// The member, or null when it is missing or written as null.
  static const Json* member(const Json& obj, const char* key);
  bool number(const Json& obj, const char* key, float def, float* out, const std::string& where);
  bool toFloat(const Json& v, float* out, const std::string& where);
  bool integer(const Json& obj, const char* key, int def, int* out, const std::string& where);
  bool toInt(const Json& v, int* out, const std::string& where);
  bool boolean(const Json& obj, const char* key, bool def, bool* out, const std::string& where);
  bool string(const Json& obj, const char* key, const std::string& def, std::string* out,
              const std::string& where);
  /// "RRGGBBAA" or "RRGGBB"; a missing member leaves `out` as it is.
  bool color(const Json& obj, const char* key, Color4F* out, const std::string& where);
  /// A member that, when present, must be an object / an array.
  bool optionalObject(const Json& obj, const char* key, const Json** out, const std::string& where);
  bool optionalArray(const Json& obj, const char* key, const Json** out, const std::string& where);
  static std::string nameOf(const Json& key);

  // header, bones, slots, events (skeleton_json_reader.cpp)
  bool readHeader(const Json& doc);
  bool readTransformMode(const Json& bone, BoneData* out, const std::string& where);
  bool readBones(const Json& doc);
  bool readSlots(const Json& doc);
  bool readEvents(const Json& doc);

  // skins and attachments (skeleton_json_skins.cpp)
  bool readSkins(const Json& doc);
  bool readSkin(const std::string& skinName, const Json& slots);
  /// Reads `vertexCount` vertices: x, y pairs, or the weighted form (bone count, then bone
  /// index, x, y, weight per bone) when the array is longer than the pairs would be.
  bool readVertices(const Json& map, size_t vertexCount, VertexAttachment* attachment,
                    const std::string& where, bool* skip);
  bool vertexCount(const Json& map, size_t* out, const std::string& where);
  bool readMesh(const Json& map, MeshAttachment* mesh, const std::string& where, bool* skip);
  bool readAttachment(Skin* skin, int slotIndex, const std::string& key, const Json& map,
                      const std::string& where);
  bool resolveLinkedMeshes();
  /// Whether any skin has an attachment of that name for the slot.
  bool attachmentExists(int slotIndex, const std::string& name) const;
  bool checkSetupAttachments();

  // constraints (skeleton_json_constraints.cpp)
  bool readConstraints(const Json& doc);
  bool readIkConstraint(const Json& map, const std::string& where);
  bool readTransformConstraint(const Json& map, const std::string& where);
  bool readPathConstraint(const Json& map, const std::string& where);
  /// The name, order, bones and target bone every constraint has; false in `*usable` (noted)
  /// when a bone or the target is missing.
  template <class Data>
  bool readConstraintBase(const Json& map, const std::string& where, bool targetIsSlot, Data* out,
                          bool* usable);
  /// Whether the constraint would move what it reads: `reads` is a moved bone or hangs
  /// below one (noted).
  bool readsWhatItMoves(const std::vector<int>& moved, const std::vector<int>& reads,
                        const std::string& what);
  /// The six mixes of a transform constraint or its key, in either form files write them.
  bool readTransformMixes(const Json& map, float* mixes, const std::string& where);
  /// The rotate, x and y mixes of a path constraint or its key.
  bool readPathMixes(const Json& map, float* mixes, const std::string& where);

  // keys and animations (skeleton_json_animations.cpp)
  bool readCurve(const Json& key, Curve* out, const std::string& where);
  /// Checks the keys array and that every key is an object with times in order.
  bool readKeyTimes(const Json& keys, std::vector<float>* times, const std::string& where,
                    bool* ordered);
  /// As readKeyTimes, for a timeline that cannot use keys out of order: then `*ordered` is
  /// false and the timeline is skipped with a note.
  bool readOrderedKeyTimes(const Json& keys, std::vector<float>* times, const std::string& where,
                           bool* ordered);
  /// Reads a timeline of eased keys: `readValues(key, frame, values, where)` reads one key's
  /// values.
  template <class T, class ReadValues>
  bool readKeys(const Json& keys, std::unique_ptr<T> timeline, const std::string& where,
                ReadValues readValues);
  /// Reads a numeric timeline: `valueKeys` name the values of each key (with their defaults).
  template <class T, size_t N>
  bool readCurveKeys(const Json& keys, std::unique_ptr<T> timeline,
                     const std::pair<const char*, float> (&valueKeys)[N], float valueScale,
                     const std::string& where);
  bool readColorKeys(const Json& keys, int slotIndex, bool withDarkColor, const std::string& where);
  bool readAttachmentKeys(const Json& keys, int slotIndex, const std::string& where);
  bool readEventKeys(const Json& keys, const std::string& where);
  bool readDrawOrderKeys(const Json& keys, const std::string& where);
  bool readDeformKeys(const Json& keys, int slotIndex, const VertexAttachment& attachment,
                      const std::string& where);
  /// Deform timelines by skin, slot and attachment; `nested` names the member of each
  /// attachment that holds the keys (the newer form), or is null when the attachment holds
  /// them itself.
  bool readDeformGroups(const Json& skins, const char* nested, const std::string& where);
  bool readConstraintTimelines(const Json& map, const std::string& where);
  void addTimeline(std::unique_ptr<Timeline> timeline);
  PropertyIds propertyIds() const { return PropertyIds::of(*data_); }
  bool readAnimations(const Json& doc);
  /// Reads the timelines under `map[key]`: one object per bone, slot or constraint (`what`),
  /// named by its member name. `find` gives its index (-1: not found, its timelines skipped
  /// with a note); `readTimeline(index, kind, keys, where)` reads one of its timelines.
  template <class Find, class ReadTimeline>
  bool readTimelineGroups(const Json& map, const char* key, const char* what,
                          const std::string& where, Find find, ReadTimeline readTimeline);
  bool readAnimation(const std::string& name, const Json& map);

  const std::string& name_;
  std::shared_ptr<Atlas> atlas_;
  AtlasAttachmentLoader loader_;
  float scale_;
  std::shared_ptr<SkeletonData> data_;
  std::string error_;
  int notes_ = 0;
  std::vector<int> jsonBones_;  // bone index for each entry of the file's "bones" (-1: skipped)
  std::vector<PendingLinkedMesh> linkedMeshes_;
  std::vector<std::unique_ptr<Timeline>> timelines_;  // of the animation being read
  float duration_ = 0.0f;
};

}  // namespace engine::skeleton

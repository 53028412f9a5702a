// Reading skeleton JSON: IK, transform and path constraints. A constraint naming a bone or
// target that does not exist, or one that would read what it moves (its target hangs below
// the bones it moves), is skipped with a note; the rest of the skeleton still works.
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/skeleton_json_reader.h"
#include "engine/skeleton/update_order.h"

namespace engine::skeleton {

namespace {

using Json = SkeletonJsonReader::Json;

// Whether `bone` is `ancestor` or hangs below it.
bool isAtOrBelow(const SkeletonData& data, int bone, int ancestor) {
  // Walks the parent links upward, starting with the bone itself, so a bone counts as being at its
  // own level. A negative index ends the walk, and a negative start gives false at once. The walk
  // ends because readBones accepts only parents that were stored earlier, so the index falls at
  // each step.
  for (int b = bone; b >= 0; b = data.getBones()[static_cast<size_t>(b)].parent)
    if (b == ancestor) return true;
  return false;
}

// A linear scan over one list of constraints. The readers pass their own kind's list, so an IK and
// a path constraint may share a name, while two of the same kind may not.
template <class T>
bool nameTaken(const std::vector<T>& items, const std::string& name) {
  for (const T& item : items)
    if (item.name == name) return true;
  return false;
}

}  // namespace

// Looks up bones and slots by name in data_, so both must have been read before. False means
// malformed input and ends the whole read; a constraint that is merely skipped still gives true.
bool SkeletonJsonReader::readConstraints(const Json& doc) {
  struct Kind {
    const char* key;
    bool (SkeletonJsonReader::*read)(const Json&, const std::string&);
  };
  // Pairs each key with the member function that reads one entry of its array, so the loop below
  // treats the three kinds alike.
  static constexpr Kind kKinds[] = {
      {"ik", &SkeletonJsonReader::readIkConstraint},
      {"transform", &SkeletonJsonReader::readTransformConstraint},
      {"path", &SkeletonJsonReader::readPathConstraint},
  };
  for (const Kind& kind : kKinds) {
    const Json* list = nullptr;
    if (!optionalArray(doc, kind.key, &list, "")) return false;
    if (list == nullptr) continue;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
      // Gives faults a position, such as "ik[2]" for the third entry, since the name of the
      // constraint is not known yet.
      const std::string where = std::string(kind.key) + "[" + std::to_string(i) + "]";
      if (!(*list)[i].IsObject()) return failAt(where, "is not an object");
      if (!(this->*kind.read)((*list)[i], where)) return false;
    }
  }
  return true;
}

// Two results are kept apart here: the return value is false only for malformed input, while
// `usable` is false for a well-formed constraint that has to be skipped. The caller must check
// both, and must not store `out` unless `usable` is true.
template <class Data>
bool SkeletonJsonReader::readConstraintBase(const Json& map, const std::string& where,
                                            bool targetIsSlot, Data* out, bool* usable) {
  *usable = false;
  std::string target;
  const Json* bones = nullptr;
  if (!string(map, "name", "", &out->name, where) ||
      !integer(map, "order", 0, &out->order, where) ||
      !optionalArray(map, "bones", &bones, where) || !string(map, "target", "", &target, where))
    return false;
  if (out->name.empty()) return failAt(where, "has no name");
  const std::string what = "constraint \"" + out->name + "\"";
  if (bones != nullptr) {
    for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
      if (!(*bones)[i].IsString())
        return failAt(at(where, "bones"), "holds a name that is not a string");
      std::string name = nameOf((*bones)[i]);
      int bone = data_->findBoneIndex(name);
      // One missing bone drops the whole constraint. `out->bones` may be partly filled by then,
      // which does no harm because `usable` is still false.
      if (bone < 0) {
        note(what + ": bone \"" + name + "\" not found; skipped");
        return true;
      }
      out->bones.push_back(bone);
    }
  }
  // Covers a missing, null or empty "bones" alike. Past this point the callers can rely on at
  // least one bone.
  if (out->bones.empty()) {
    note(what + ": no bones to move; skipped");
    return true;
  }
  // Bone and slot indices count in separate lists, so the same flag has to decide both this lookup
  // and how the caller later uses the target.
  out->target = targetIsSlot ? data_->findSlotIndex(target) : data_->findBoneIndex(target);
  if (out->target < 0) {
    note(what + ": target " + (targetIsSlot ? "slot" : "bone") + " \"" + target +
         "\" not found; skipped");
    return true;
  }
  *usable = true;
  return true;
}

// Returns true when the constraint has to be skipped. Each bone read is tested against each bone
// moved. If bone 2 is moved and bone 5 is read, with parents 5 to 3 to 2, the walk up from 5 meets
// 2 and that is a cycle. Reading a bone above the moved ones is fine.
bool SkeletonJsonReader::readsWhatItMoves(const std::vector<int>& moved,
                                          const std::vector<int>& reads, const std::string& what) {
  for (int read : reads) {
    for (int bone : moved) {
      if (!isAtOrBelow(*data_, read, bone)) continue;
      note(what + ": it reads bone \"" + data_->getBones()[static_cast<size_t>(read)].name +
           "\", which moves with bone \"" + data_->getBones()[static_cast<size_t>(bone)].name +
           "\" that it moves (a cycle); skipped");
      return true;
    }
  }
  return false;
}

bool SkeletonJsonReader::readIkConstraint(const Json& map, const std::string& where) {
  IkConstraintData c;
  bool usable = false, bendPositive = true;
  // The remaining members are read even when the base found the constraint unusable, so a wrongly
  // typed value is a fault in a skipped constraint too.
  if (!readConstraintBase(map, where, false, &c, &usable) ||
      !number(map, "mix", 1.0f, &c.mix, where) ||
      !number(map, "softness", 0.0f, &c.softness, where) ||
      !boolean(map, "bendPositive", true, &bendPositive, where) ||
      !boolean(map, "compress", false, &c.compress, where) ||
      !boolean(map, "stretch", false, &c.stretch, where) ||
      !boolean(map, "uniform", false, &c.uniform, where))
    return false;
  if (!usable) return true;
  const std::string what = "IK constraint \"" + c.name + "\"";
  // Softness is a length, so it follows the skeleton's scale; the mix is a fraction and does not.
  c.softness *= scale_;
  c.bendDirection = bendPositive ? 1 : -1;
  // The first constraint of a name wins. Only stored ones are compared, so one that was skipped
  // earlier does not reserve its name.
  if (nameTaken(data_->ikConstraints_, c.name)) {
    note(what + ": a second constraint of that name is skipped");
    return true;
  }
  if (c.bones.size() > 2) {
    note(what + ": moves " + std::to_string(c.bones.size()) + " bones, not 1 or 2; skipped");
    return true;
  }
  // The order of the list matters: with bone 4 the child of bone 3, [3, 4] passes and [4, 3] is
  // skipped. Naming one bone twice fails as well, as a bone is not its own parent.
  if (c.bones.size() == 2 &&
      data_->getBones()[static_cast<size_t>(c.bones[1])].parent != c.bones[0]) {
    note(what + ": its second bone is not the child of its first; skipped");
    return true;
  }
  if (readsWhatItMoves(c.bones, {c.target}, what)) return true;
  data_->ikConstraints_.push_back(std::move(c));
  return true;
}

bool SkeletonJsonReader::readTransformMixes(const Json& map, float* mixes,
                                            const std::string& where) {
  // The older form has one mix for both axes of position and of scale.
  float rotate = 1.0f, translate = 1.0f, scale = 1.0f, shear = 1.0f;
  // The order of these calls matters, since each result is the default of a later one. With
  // "translateMix" 0.5 alone, mixX becomes 0.5 and mixY copies it. Adding "mixX" 0.2 makes both
  // 0.2, unless "mixY" is given too. The slots of `mixes` are rotate, x, y, scale x, scale y and
  // shear y, so it needs room for six.
  if (!number(map, "rotateMix", 1.0f, &rotate, where) ||
      !number(map, "translateMix", 1.0f, &translate, where) ||
      !number(map, "scaleMix", 1.0f, &scale, where) ||
      !number(map, "shearMix", 1.0f, &shear, where) ||
      !number(map, "mixRotate", rotate, &mixes[0], where) ||
      !number(map, "mixX", translate, &mixes[1], where) ||
      !number(map, "mixY", mixes[1], &mixes[2], where) ||
      !number(map, "mixScaleX", scale, &mixes[3], where) ||
      !number(map, "mixScaleY", mixes[3], &mixes[4], where) ||
      !number(map, "mixShearY", shear, &mixes[5], where))
    return false;
  return true;
}

// Works as readTransformMixes does, but fills three slots: rotate, x and y. With "translateMix"
// 0.5 and "mixY" 1, the result for x is 0.5 and for y is 1.
bool SkeletonJsonReader::readPathMixes(const Json& map, float* mixes, const std::string& where) {
  float rotate = 1.0f, translate = 1.0f;
  if (!number(map, "rotateMix", 1.0f, &rotate, where) ||
      !number(map, "translateMix", 1.0f, &translate, where) ||
      !number(map, "mixRotate", rotate, &mixes[0], where) ||
      !number(map, "mixX", translate, &mixes[1], where) ||
      !number(map, "mixY", mixes[1], &mixes[2], where))
    return false;
  return true;
}

bool SkeletonJsonReader::readTransformConstraint(const Json& map, const std::string& where) {
  TransformConstraintData c;
  bool usable = false;
  // Left unset here; the values are used only after readTransformMixes has succeeded and so has
  // written all six.
  float mixes[6];
  if (!readConstraintBase(map, where, false, &c, &usable) ||
      !readTransformMixes(map, mixes, where) ||
      !number(map, "rotation", 0.0f, &c.offsetRotation, where) ||
      !number(map, "x", 0.0f, &c.offsetX, where) || !number(map, "y", 0.0f, &c.offsetY, where) ||
      !number(map, "scaleX", 0.0f, &c.offsetScaleX, where) ||
      !number(map, "scaleY", 0.0f, &c.offsetScaleY, where) ||
      !number(map, "shearY", 0.0f, &c.offsetShearY, where) ||
      !boolean(map, "local", false, &c.local, where) ||
      !boolean(map, "relative", false, &c.relative, where))
    return false;
  if (!usable) return true;
  const std::string what = "transform constraint \"" + c.name + "\"";
  c.mixRotate = mixes[0];
  c.mixX = mixes[1];
  c.mixY = mixes[2];
  c.mixScaleX = mixes[3];
  c.mixScaleY = mixes[4];
  c.mixShearY = mixes[5];
  // Only the position offsets are lengths. Rotation, scale and shear offsets do not depend on the
  // size of the skeleton.
  c.offsetX *= scale_;
  c.offsetY *= scale_;
  if (nameTaken(data_->transformConstraints_, c.name)) {
    note(what + ": a second constraint of that name is skipped");
    return true;
  }
  if (readsWhatItMoves(c.bones, {c.target}, what)) return true;
  data_->transformConstraints_.push_back(std::move(c));
  return true;
}

bool SkeletonJsonReader::readPathConstraint(const Json& map, const std::string& where) {
  PathConstraintData c;
  bool usable = false;
  std::string positionMode, spacingMode, rotateMode;
  float mixes[3];
  // The target is a slot here, not a bone. The mode texts default to names found in the tables
  // below, so a missing mode never causes a note.
  if (!readConstraintBase(map, where, true, &c, &usable) ||
      !string(map, "positionMode", "percent", &positionMode, where) ||
      !string(map, "spacingMode", "length", &spacingMode, where) ||
      !string(map, "rotateMode", "tangent", &rotateMode, where) ||
      !number(map, "rotation", 0.0f, &c.offsetRotation, where) ||
      !number(map, "position", 0.0f, &c.position, where) ||
      !number(map, "spacing", 0.0f, &c.spacing, where) || !readPathMixes(map, mixes, where))
    return false;
  if (!usable) return true;
  const std::string what = "path constraint \"" + c.name + "\"";
  c.mixRotate = mixes[0];
  c.mixX = mixes[1];
  c.mixY = mixes[2];
  static constexpr std::pair<const char*, PathPositionMode> kPositions[] = {
      {"fixed", PathPositionMode::Fixed}, {"percent", PathPositionMode::Percent}};
  static constexpr std::pair<const char*, PathSpacingMode> kSpacings[] = {
      {"length", PathSpacingMode::Length},
      {"fixed", PathSpacingMode::Fixed},
      {"percent", PathSpacingMode::Percent},
      {"proportional", PathSpacingMode::Proportional}};
  static constexpr std::pair<const char*, PathRotateMode> kRotations[] = {
      {"tangent", PathRotateMode::Tangent},
      {"chain", PathRotateMode::Chain},
      {"chainScale", PathRotateMode::ChainScale}};
  // Matches the text exactly, including case. When nothing matches, `out` is left alone and keeps
  // the value PathConstraintData was created with; the constraint itself is still used.
  auto pick = [&](const auto& table, const std::string& text, const char* key, auto* out) {
    for (const auto& [name, value] : table) {
      if (text == name) {
        *out = value;
        return;
      }
    }
    note(what + ": unknown " + key + " \"" + text + "\"; the default is used");
  };
  // The modes have to be settled before the scaling below, which depends on them.
  pick(kPositions, positionMode, "positionMode", &c.positionMode);
  pick(kSpacings, spacingMode, "spacingMode", &c.spacingMode);
  pick(kRotations, rotateMode, "rotateMode", &c.rotateMode);
  // Lengths are scaled with the skeleton; fractions of the path are not.
  if (c.positionMode == PathPositionMode::Fixed) c.position *= scale_;
  // With a scale of 0.5, a spacing of 40 in Length or Fixed mode becomes 20, while a spacing of
  // 0.25 in Percent mode stays 0.25.
  if (c.spacingMode == PathSpacingMode::Length || c.spacingMode == PathSpacingMode::Fixed)
    c.spacing *= scale_;
  if (nameTaken(data_->pathConstraints_, c.name)) {
    note(what + ": a second constraint of that name is skipped");
    return true;
  }
  // c.target is a slot index and cannot be compared with bone indices, so the test gets the bones
  // that bonesUnderPath returns for that slot instead.
  if (readsWhatItMoves(c.bones, bonesUnderPath(*data_, c.target), what)) return true;
  data_->pathConstraints_.push_back(std::move(c));
  return true;
}

}  // namespace engine::skeleton

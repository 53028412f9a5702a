// Reading skeleton JSON: skins and their attachments (regions, meshes and linked meshes,
// bounding boxes, clipping outlines, paths, points).
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/skeleton/bounding_box_attachment.h"
#include "engine/skeleton/clipping_attachment.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/path_attachment.h"
#include "engine/skeleton/point_attachment.h"
#include "engine/skeleton/region_attachment.h"
#include "engine/skeleton/skeleton_json_reader.h"

namespace engine::skeleton {

namespace {

using Json = SkeletonJsonReader::Json;

// Meshes index their vertices with 16 bits.
constexpr size_t kMaxVertices = 65535;
// Clipping outlines are cut into convex pieces every frame, at a cost that grows with the cube
// of their corners in the worst case; artists' outlines have a few dozen.
constexpr size_t kMaxClippingVertices = 128;

}  // namespace

// Accepts both layouts of "skins" and hands each skin to readSkin, so the two forms differ only in
// where the name and the slots come from. Even a file without skins goes through
// checkSetupAttachments: with no skin to hold them, the attachment names the slots start with are
// cleared there.
bool SkeletonJsonReader::readSkins(const Json& doc) {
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
      // In the array form the name is an ordinary member that may be missing. A skin without one
      // could not be looked up later, so it fails the read instead of being skipped.
      if (name.empty()) return failAt(where, "has no name");
      const Json* attachments = nullptr;
      if (!optionalObject(skin, "attachments", &attachments, where)) return false;
      // Stands in for a missing "attachments", so that such a skin is still added, only empty. It
      // is never written to, so reads on several threads can share it.
      static const Json kEmpty(rapidjson::kObjectType);
      if (!readSkin(name, attachments != nullptr ? *attachments : kEmpty)) return false;
    }
  } else {
    return failAt("\"skins\"", "is neither an object nor an array");
  }
  return checkSetupAttachments();
}

// Adds one skin and fills it slot by slot. A value of the wrong type returns false and ends the
// whole read; an unknown slot or a repeated skin name is only noted, and reading goes on.
bool SkeletonJsonReader::readSkin(const std::string& skinName, const Json& slots) {
  const std::string where = "skin \"" + skinName + "\"";
  if (!slots.IsObject()) return failAt(where, "is not an object");
  // rapidjson keeps repeated member names, so duplicates can turn up in the object form as well as
  // in the array form. The first skin wins, and the attachments of the second are not looked at.
  if (data_->findSkin(skinName) != nullptr) {
    note(where + ": a second skin of that name is skipped");
    return true;
  }
  // The skin is owned through a unique_ptr, so the raw pointer stays good when the vector grows
  // for later skins. Linked meshes rely on this: they hold the pointer until resolveLinkedMeshes
  // runs.
  data_->skins_.push_back(std::make_unique<Skin>(skinName));
  Skin* skin = data_->skins_.back().get();
  if (skinName == "default") data_->defaultSkin_ = skin;
  for (auto s = slots.MemberBegin(); s != slots.MemberEnd(); ++s) {
    std::string slotName = nameOf(s->name);
    const std::string slotWhere = where + " slot \"" + slotName + "\"";
    // Checked before the slot is looked up, so a malformed value fails the read even under a slot
    // name that would have been skipped.
    if (!s->value.IsObject()) return failAt(slotWhere, "is not an object");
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
bool SkeletonJsonReader::readVertices(const Json& map, size_t vertexCount,
                                      VertexAttachment* attachment, const std::string& where,
                                      bool* skip) {
  const Json* array = nullptr;
  if (!optionalArray(map, "vertices", &array, where)) return false;
  if (array == nullptr) return failAt(where, "has no \"vertices\"");
  // Everything is converted to float first, before the form is known. Bone counts and bone indices
  // therefore arrive as floats too, which is why they are tested for being whole numbers below.
  std::vector<float> numbers;
  numbers.reserve(array->Size());
  for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
    float f = 0.0f;
    if (!toFloat((*array)[i], &f, where + " \"vertices\"")) return false;
    numbers.push_back(f);
  }
  // The length alone tells the forms apart. A weighted vertex takes at least 5 numbers (a count
  // and one group of 4), so for 1 or more vertices a complete weighted array cannot have the
  // length of the pairs: 4 vertices are 8 numbers as pairs and at least 20 weighted.
  if (numbers.size() == vertexCount * 2) {
    for (float& f : numbers)
      f *= scale_;
    attachment->setVertices({}, std::move(numbers), static_cast<int>(vertexCount));
    return true;
  }
  // `bones` gets a count and then that many bone indices per vertex; `weighted` gets x, y, weight
  // per bone. With scale 1 and a bone table of {0, 1}, one vertex written as 2, 0, 10, 0, 0.5, 1,
  // -10, 0, 0.5 gives bones {2, 0, 1} and weighted {10, 0, 0.5, -10, 0, 0.5}.
  std::vector<int> bones;
  std::vector<float> weighted;
  size_t i = 0;
  for (size_t v = 0; v < vertexCount; ++v) {
    if (i >= numbers.size()) return failAt(where, "\"vertices\" ends early");
    float countValue = numbers[i++];
    // The value must be whole, at least 1 and no more than the number of bones in the file. The
    // upper limit is tested before the cast to size_t, so an absurdly large float is never
    // converted.
    if (countValue < 1.0f || countValue != std::floor(countValue) ||
        countValue > static_cast<float>(jsonBones_.size()))
      return failAt(where, "\"vertices\" has a bad bone count");
    size_t count = static_cast<size_t>(countValue);
    // Checks the whole vertex at once, 4 numbers per bone, so the reads in the loop below need no
    // bounds checks of their own. The subtraction cannot wrap, because `i` never passes the end.
    if (numbers.size() - i < count * 4) return failAt(where, "\"vertices\" ends early");
    bones.push_back(static_cast<int>(count));
    for (size_t k = 0; k < count; ++k) {
      float boneValue = numbers[i++];
      if (boneValue < 0.0f || boneValue != std::floor(boneValue) ||
          boneValue >= static_cast<float>(jsonBones_.size()))
        return failAt(where, "\"vertices\" names a bone that does not exist");
      // The file counts bones by their place in its own list, which differs from the skeleton's
      // index once a bone has been skipped. With a table of {0, -1, 1}, file bone 2 is skeleton
      // bone 1, and file bone 1 has nothing to follow.
      int bone = jsonBones_[static_cast<size_t>(boneValue)];
      if (bone < 0) {
        // The bone was skipped above; the attachment cannot follow it.
        note(where + ": weighted to a skipped bone; skipped");
        *skip = true;
        return true;
      }
      bones.push_back(bone);
      // Positions are lengths and take the scale; the weight is a share and must stay as written.
      weighted.push_back(numbers[i] * scale_);
      weighted.push_back(numbers[i + 1] * scale_);
      weighted.push_back(numbers[i + 2]);
      i += 3;
    }
  }
  // Numbers left over mean that the array and the vertex count disagree, so what was read up to
  // here cannot be relied on either.
  if (i != numbers.size()) return failAt(where, "\"vertices\" has extra numbers");
  attachment->setVertices(std::move(bones), std::move(weighted), static_cast<int>(vertexCount));
  return true;
}

// For attachments that state their vertex count; meshes take theirs from "uvs" instead. A missing
// member gives 0, which readVertices then accepts only with an empty "vertices" array. The sign is
// tested before the cast, as a negative int would become a huge size_t.
bool SkeletonJsonReader::vertexCount(const Json& map, size_t* out, const std::string& where) {
  int count = 0;
  if (!integer(map, "vertexCount", 0, &count, where)) return false;
  if (count < 0 || static_cast<size_t>(count) > kMaxVertices)
    return failAt(where, "\"vertexCount\" is out of range");
  *out = static_cast<size_t>(count);
  return true;
}

// The number of UV pairs sets the vertex count, and triangles, hull and vertices are all checked
// against it. UVs, triangles and hull come before readVertices, so faults in them fail the read
// even when the mesh ends up skipped for its bones.
bool SkeletonJsonReader::readMesh(const Json& map, MeshAttachment* mesh, const std::string& where,
                                  bool* skip) {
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
    // `count` is at most 65535, so an index that passes is at most 65534 and the cast to 16 bits
    // below loses nothing.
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

// Builds one attachment and stores it in the skin under `key`, the name slots and linked meshes
// look it up by. Returns true for a skipped attachment as well; false means the read has failed.
bool SkeletonJsonReader::readAttachment(Skin* skin, int slotIndex, const std::string& key,
                                        const Json& map, const std::string& where) {
  if (!map.IsObject()) return failAt(where, "is not an object");
  std::string type, name, path;
  // The defaults chain, so the order matters: the name falls back to the key, and the path to the
  // name just read. Key "head" with name "head-1" and no path looks for "head-1" in the atlas.
  if (!string(map, "type", "region", &type, where) || !string(map, "name", key, &name, where) ||
      !string(map, "path", name, &path, where))
    return false;

  if (type == "region" || type == "regionsequence") {
    std::unique_ptr<RegionAttachment> region = loader_.newRegionAttachment(name, path);
    if (!region) {
      note(where + ": region \"" + path + "\" not in the atlas; skipped");
      return true;
    }
    float x, y, sx, sy, rotation, width, height;
    Color4F tint;
    // The width and height defaults are in file units and are scaled like written values: at scale
    // 0.5 a region without a size becomes 16 by 16. Scale factors and rotation are not lengths and
    // stay as they are.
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
    // Comes after all the setters, so that it works from the final values.
    region->updateOffset();
    skin->setAttachment(slotIndex, key, std::move(region));
    return true;
  }

  // The first three names are read alike: whether a mesh is weighted is decided by the length of
  // its "vertices", not by its type.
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
    // A linked mesh has its own atlas region, tint and size, but its geometry comes from the
    // parent, which may not have been read yet. It is queued here and is not in the skin until
    // resolveLinkedMeshes puts it there.
    if (type == "linkedmesh") {
      PendingLinkedMesh pending;
      if (!string(map, "skin", "", &pending.parentSkin, where) ||
          !string(map, "parent", "", &pending.parent, where) ||
          !boolean(map, "deform", true, &pending.inheritsDeform, where))
        return false;
      if (pending.parent.empty()) return failAt(where, "has no \"parent\"");
      pending.mesh = std::move(mesh);
      pending.key = key;
      pending.skin = skin;
      pending.slotIndex = slotIndex;
      pending.where = where;
      linkedMeshes_.push_back(std::move(pending));
      return true;
    }
    bool skip = false;
    if (!readMesh(map, mesh.get(), where, &skip)) return false;
    if (!skip) skin->setAttachment(slotIndex, key, std::move(mesh));
    return true;
  }

  // The remaining types need nothing from the atlas. Each branch leaves its result in `other`, and
  // the shared end of the method drops it if `skip` was set or else stores it.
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
    // The two size checks are passed over when `skip` is set, since readVertices has already
    // logged why the attachment is dropped.
    if (!skip && count < 3) {
      note(where + ": a clipping outline needs 3 vertices, it has " + std::to_string(count) +
           "; skipped");
      return true;
    }
    if (!skip && count > kMaxClippingVertices) {
      note(where + ": a clipping outline of " + std::to_string(count) +
           " vertices is more than the " + std::to_string(kMaxClippingVertices) +
           " drawing cuts to; skipped");
      return true;
    }
    // A missing "end" and an unknown slot name both give a negative index, but only the unknown
    // name is worth a note.
    int endSlot = end.empty() ? -1 : data_->findSlotIndex(end);
    if (!end.empty() && endSlot < 0)
      note(where + ": end slot \"" + end + "\" not found; it clips to the last slot");
    clip->setEndSlot(endSlot);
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
        // Path lengths are distances, so they take the same scale as the vertices.
        values.push_back(f * scale_);
      }
    }
    // Counts of 6 and 9 pass; 3 has too few points, and 7 does not divide into threes.
    if (!skip && (count < 6 || count % 3 != 0)) {
      note(where + ": a path needs 3 vertices a point and 2 points, it has " +
           std::to_string(count) + " vertices; skipped");
      return true;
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
  if (skip) return true;
  if (type == "boundingbox" || type == "point") {
    // Kept so that game code can find it by name; drawing passes over it.
    logDebug("skeleton %s: %s is a %s attachment: kept, not drawn", name_.c_str(), where.c_str(),
             type.c_str());
  }
  skin->setAttachment(slotIndex, key, std::move(other));
  return true;
}

// Copies geometry from parent meshes into the queued linked meshes and moves these into their
// skins. Each pass settles the ones whose parent is already in a skin. If C borrows from B, B from
// A, and C is queued first, the first pass places B and the second places C.
bool SkeletonJsonReader::resolveLinkedMeshes() {
  // A linked mesh may borrow from another linked mesh: resolve in passes until nothing moves.
  bool progress = true;
  while (progress && !linkedMeshes_.empty()) {
    progress = false;
    for (PendingLinkedMesh& pending : linkedMeshes_) {
      const Skin* source = pending.parentSkin.empty() ? data_->getDefaultSkin()
                                                      : data_->findSkin(pending.parentSkin);
      const Attachment* parent =
          source != nullptr ? source->getAttachment(pending.slotIndex, pending.parent) : nullptr;
      // The parent may still be waiting in the queue, so this is not yet an error. An attachment
      // of another type counts as no parent, which also makes the cast below valid.
      if (parent == nullptr || parent->getType() != AttachmentType::Mesh) continue;
      // Set for a dropped duplicate too. Either way the entry leaves the queue after this pass, so
      // every further pass has a shorter queue and the loop must end.
      progress = true;
      if (pending.skin->getAttachment(pending.slotIndex, pending.key) != nullptr) {
        // It would replace an attachment other meshes may already borrow from.
        note(pending.where + ": a second attachment of that name; skipped");
        pending.mesh.reset();
        continue;
      }
      const auto* parentMesh = static_cast<const MeshAttachment*>(parent);
      // The parent's vertices were scaled when they were read, so they are copied as they are;
      // scaling them again would shrink or enlarge the linked mesh.
      pending.mesh->setVertices(parentMesh->getBones(), parentMesh->getVertices(),
                                parentMesh->getVertexCount());
      pending.mesh->setRegionUVs(parentMesh->getRegionUVs());
      pending.mesh->setTriangles(parentMesh->getTriangles());
      pending.mesh->setHullLength(parentMesh->getHullLength());
      // Passes on the parent's own deform source rather than the parent itself, so in a chain of
      // linked meshes the source is handed down from mesh to mesh.
      if (pending.inheritsDeform) pending.mesh->setDeformSource(parentMesh->getDeformSource());
      pending.skin->setAttachment(pending.slotIndex, pending.key, std::move(pending.mesh));
    }
    // A null mesh marks an entry that was placed or dropped. Erasing waits until the loop is over,
    // because it would invalidate the iteration above.
    std::erase_if(linkedMeshes_, [](const PendingLinkedMesh& p) { return !p.mesh; });
  }
  // What is left has a parent that is missing or is not a mesh, or belongs to a ring: two meshes
  // that name each other as parent never get placed.
  for (const PendingLinkedMesh& pending : linkedMeshes_)
    note("linked mesh \"" + pending.key + "\": parent mesh \"" + pending.parent +
         "\" not found; skipped");
  linkedMeshes_.clear();
  return true;
}

// Whether any skin has an attachment of that name for the slot.
bool SkeletonJsonReader::attachmentExists(int slotIndex, const std::string& name) const {
  // Every skin counts, not just the default one, because a slot may start with an attachment that
  // only some skins provide.
  for (const auto& skin : data_->skins_)
    if (skin->getAttachment(slotIndex, name) != nullptr) return true;
  return false;
}

// Clears start attachments that no skin can supply, so later code does not meet a name that leads
// nowhere. This is never a fault: the result is always true, which lets readSkins return it
// directly.
bool SkeletonJsonReader::checkSetupAttachments() {
  for (SlotData& slot : data_->slots_) {
    if (slot.attachmentName.empty() || attachmentExists(slot.index, slot.attachmentName)) continue;
    note("slot \"" + slot.name + "\": attachment \"" + slot.attachmentName +
         "\" not in any skin; the slot starts empty");
    slot.attachmentName.clear();
  }
  return true;
}

}  // namespace engine::skeleton

// Sprite frames from texture-packer property lists (formats 0 to 3).
#include "engine/render/sprite_frame_cache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/plist_reader.h"
#include "engine/render/render_setup.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
// The numbers of a "{{x,y},{w,h}}" or "{x,y}" text, in order.
std::vector<float> numbersIn(const std::string& text) {
  // Everything that cannot start a number is skipped, so braces, commas and spaces need no
  // parsing: "{{2,4},{60,40}}" gives 2, 4, 60, 40. Callers check the count to tell a rectangle
  // from a point.
  std::vector<float> numbers;
  const char* p = text.c_str();
  while (*p != '\0') {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
      char* end = nullptr;
      float v = std::strtof(p, &end);
      // A lone sign or dot is not a number; stepping over it keeps the loop moving.
      if (end == p) {
        ++p;
        continue;
      }
      numbers.push_back(v);
      p = end;
    } else {
      ++p;
    }
  }
  return numbers;
}

bool parseRect(const Value* value, Rect* out) {
  if (value == nullptr) return false;
  std::vector<float> n = numbersIn(value->asString());
  // Anything but exactly four numbers is refused, and `out` is then left untouched.
  if (n.size() != 4) return false;
  *out = {n[0], n[1], n[2], n[3]};
  return true;
}

bool parsePoint(const Value* value, Vec2* out) {
  if (value == nullptr) return false;
  std::vector<float> n = numbersIn(value->asString());
  if (n.size() != 2) return false;
  *out = {n[0], n[1]};
  return true;
}

// Texts such as "-inf" or "1e99" parse to infinity; they are stopped here together with finite
// values of a million or more.
bool isSane(float v) {
  return std::isfinite(v) && std::fabs(v) < 1.0e6f;
}

// Offsets may be negative, but a rectangle's width and height may not. Zero sizes pass.
bool isSaneFrame(const Rect& rect, const Vec2& offset, const Size& original) {
  return isSane(rect.origin.x) && isSane(rect.origin.y) && isSane(rect.size.width) &&
         isSane(rect.size.height) && rect.size.width >= 0.0f && rect.size.height >= 0.0f &&
         isSane(offset.x) && isSane(offset.y) && isSane(original.width) && isSane(original.height);
}

// The slash stays on, so a file name can be appended directly: "ui/a.plist" gives "ui/", and a
// path without a slash gives an empty text.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder name, not an extension: "v1.2/atlas" becomes
  // "v1.2/atlas.png", whereas "ui/a.plist" becomes "ui/a.png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
  return path.substr(0, dot) + ".png";
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
  // Made on the first call, which also registers the purge hook once. The object is never deleted,
  // so it stays usable while other statics are being destroyed.
  static SpriteFrameCache* cache = [] {
    auto* c = new SpriteFrameCache();
    registerRenderPurgeHook();
    return c;
  }();
  return *cache;
}

SpriteFrameCache::SpriteFrameCache() = default;

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  return addFramesFromFile(plist, "", nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
  return addFramesFromFile(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
  if (texture == nullptr) {
    logWarning("SpriteFrameCache: atlas %s: the texture is null", plist.c_str());
    return false;
  }
  return addFramesFromFile(plist, "", texture);
}

// The file-loading overloads meet here. The texture is chosen in this order: the one passed in,
// the file passed in, the name in the atlas metadata, and last a PNG named like the atlas. No
// frame is added unless both the list and a texture are available.
bool SpriteFrameCache::addFramesFromFile(const std::string& plist, const std::string& textureFile,
                                         Texture2D* texture) {
  std::string full = FileUtils::shared().fullPathForFilename(plist);
  if (full.empty()) {
    logWarning("SpriteFrameCache: atlas %s: file not found", plist.c_str());
    return false;
  }
  Value root;
  if (!PlistReader::readFile(full, &root)) return false;  // logged by the reader
  if (root.getType() != Value::Type::Map) {
    logWarning("SpriteFrameCache: atlas %s: the top level is not a dict", plist.c_str());
    return false;
  }
  const ValueMap& dict = root.asMap();
  RefPtr<Texture2D> tex = texture;
  if (!tex) {
    std::string file = textureFile;
    if (file.empty()) {
      const Value* meta = dict.count("metadata") ? &dict.at("metadata") : nullptr;
      if (meta != nullptr) {
        if (const Value* name = meta->find("textureFileName"); name != nullptr)
          file = name->asString();
        // The second key counts only when the first is absent or empty.
        if (file.empty())
          if (const Value* real = meta->find("realTextureFileName"); real != nullptr)
            file = real->asString();
      }
      if (!file.empty()) {
        // Names in the metadata are relative to the atlas.
        std::string beside = folderOf(full) + file;
        // For "ui/atlas.plist" naming "atlas.png", "ui/atlas.png" is tried first; if it does not
        // exist, the bare name goes to the texture cache as it stands.
        if (FileUtils::shared().isFileExist(beside)) file = beside;
      } else {
        file = withPngExtension(full);
      }
    }
    tex = TextureCache::shared().addImage(file);
    if (!tex) {
      logWarning("SpriteFrameCache: atlas %s: its texture %s cannot be loaded", plist.c_str(),
                 file.c_str());
      return false;
    }
  }
  // The resolved path becomes the key in framesOfFile_; the lookup and removal by file resolve
  // their argument the same way to find it again.
  if (!addSpriteFramesWithDictionary(dict, tex.get(), full)) return false;
  return true;
}

// Turns the "frames" dict into SpriteFrames, recording each name under `name` for later removal. A
// bad entry is logged and skipped while the rest are still added, so true does not mean that every
// frame was accepted.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture,
                                                     const std::string& name) {
  if (texture == nullptr) return false;
  auto framesIt = dictionary.find("frames");
  if (framesIt == dictionary.end() || framesIt->second.getType() != Value::Type::Map) {
    logWarning("SpriteFrameCache: atlas %s: no \"frames\" dict", name.c_str());
    return false;
  }
  // A list that states no format is read as format 0.
  int format = 0;
  if (auto meta = dictionary.find("metadata"); meta != dictionary.end())
    if (const Value* f = meta->second.find("format"); f != nullptr) format = f->asInt();
  if (format < 0 || format > 3) {
    logWarning("SpriteFrameCache: atlas %s: format %d is not supported", name.c_str(), format);
    return false;
  }
  // The entry is created before any frame is accepted and may stay empty, which is why
  // isSpriteFramesWithFileLoaded also checks for emptiness.
  std::set<std::string>& names = framesOfFile_[name];
  for (const auto& [frameName, entry] : framesIt->second.asMap()) {
    if (entry.getType() != Value::Type::Map) {
      logWarning("SpriteFrameCache: atlas %s: frame %s is not a dict", name.c_str(),
                 frameName.c_str());
      continue;
    }
    Rect rect;
    Vec2 offset;
    Size original;
    bool rotated = false;
    bool ok = true;
    // Format 0 keeps each number under its own key. Width and height must be present, and the sign
    // of the original size is dropped.
    if (format == 0) {
      rect = {entry["x"].asFloat(), entry["y"].asFloat(), entry["width"].asFloat(),
              entry["height"].asFloat()};
      offset = {entry["offsetX"].asFloat(), entry["offsetY"].asFloat()};
      original = {std::fabs(entry["originalWidth"].asFloat()),
                  std::fabs(entry["originalHeight"].asFloat())};
      ok = entry.find("width") != nullptr && entry.find("height") != nullptr;
    } else if (format == 1 || format == 2) {
      // Formats 1 and 2 keep geometry as text. Offset and source size may be absent, but a
      // malformed one rejects the frame. Rotation is read for format 2 only.
      Vec2 size;
      ok = parseRect(entry.find("frame"), &rect);
      if (ok && entry.find("offset") != nullptr) ok = parsePoint(entry.find("offset"), &offset);
      if (ok && entry.find("sourceSize") != nullptr) {
        ok = parsePoint(entry.find("sourceSize"), &size);
        original = {size.x, size.y};
      }
      if (format == 2) rotated = entry["rotated"].asBool();
    } else {
      // Format 3 uses other key names for the same values and adds aliases.
      Vec2 size;
      ok = parseRect(entry.find("textureRect"), &rect);
      if (ok && entry.find("spriteOffset") != nullptr)
        ok = parsePoint(entry.find("spriteOffset"), &offset);
      if (ok && entry.find("spriteSourceSize") != nullptr) {
        ok = parsePoint(entry.find("spriteSourceSize"), &size);
        original = {size.x, size.y};
      }
      rotated = entry["textureRotated"].asBool();
      if (ok) {
        for (const Value& alias : entry["aliases"].asVector()) {
          std::string a = alias.asString();
          // An alias stores the frame's name rather than the frame, so it follows whatever frame
          // currently has that name. An alias equal to the name itself is useless and is left out.
          if (!a.empty() && a != frameName) aliases_[a] = frameName;
        }
      }
    }
    if (!ok || !isSaneFrame(rect, offset, original)) {
      logWarning("SpriteFrameCache: atlas %s: frame %s has a bad rectangle, offset or size",
                 name.c_str(), frameName.c_str());
      continue;
    }
    // Without a usable source size the frame counts as untrimmed: a 60x40 rectangle gets an
    // original size of 60x40.
    if (original.width <= 0.0f || original.height <= 0.0f) original = rect.size;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
    if (frame == nullptr) continue;
    // A name that already exists is replaced, so the atlas loaded last wins.
    frames_[frameName] = frame;
    names.insert(frameName);
  }
  return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  std::string full = FileUtils::shared().fullPathForFilename(plist);
  // When the path cannot be resolved the given text is the key, which also finds sets added
  // through addSpriteFramesWithDictionary under a name of their own.
  auto it = framesOfFile_.find(full.empty() ? plist : full);
  return it != framesOfFile_.end() && !it->second.empty();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame == nullptr || name.empty()) {
    logWarning("SpriteFrameCache: addSpriteFrame %s: no frame or no name", name.c_str());
    return;
  }
  // The name is not recorded under any file, so removing an atlas leaves this frame in place
  // unless that atlas lists the same name.
  frames_[name] = frame;
}

// Real names win over aliases, and an alias is followed one step only. The cache keeps its own
// reference, so a caller that needs the frame after a removal must hold one too.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  if (it == frames_.end()) {
    auto alias = aliases_.find(name);
    if (alias != aliases_.end()) it = frames_.find(alias->second);
  }
  if (it == frames_.end()) {
    logWarningOnce("sprite-frame:" + name, "SpriteFrameCache: no sprite frame named %s",
                   name.c_str());
    return nullptr;
  }
  return it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  frames_.erase(name);
  // Striking the name from the file sets keeps a later removal by file from erasing a new frame
  // added under the same name.
  for (auto& [file, names] : framesOfFile_)
    names.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  std::string full = FileUtils::shared().fullPathForFilename(plist);
  auto it = framesOfFile_.find(full.empty() ? plist : full);
  if (it == framesOfFile_.end()) return;
  // The frames go first, because erasing the file's entry destroys the set of names being walked.
  for (const auto& name : it->second)
    frames_.erase(name);
  framesOfFile_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // Asking a file-based frame for its texture may load the picture just for this comparison.
    if (it->second->getTexture() == texture) {
      // The names are struck before the frame is erased, since it->first is gone with the entry;
      // erase then returns the next one to visit.
      for (auto& [file, names] : framesOfFile_)
        names.erase(it->first);
      it = frames_.erase(it);
    } else {
      ++it;
    }
  }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // A count of one means the map holds the last reference. A Sprite keeps the texture and
    // rectangle but not the frame, so a frame it is showing can be dropped here without changing
    // the sprite.
    if (it->second->referenceCount() == 1) {
      for (auto& [file, names] : framesOfFile_)
        names.erase(it->first);
      it = frames_.erase(it);
    } else {
      ++it;
    }
  }
}

void SpriteFrameCache::removeSpriteFrames() {
  // All three maps are emptied together, so no alias or file entry is left naming a frame that is
  // gone.
  frames_.clear();
  aliases_.clear();
  framesOfFile_.clear();
}

}  // namespace engine

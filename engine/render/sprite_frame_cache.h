// SpriteFrameCache: sprite frames by name, read from the property-list atlases
// that texture packers write (formats 0 to 3) or added one by one. Game thread.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/ref_ptr.h"
#include "engine/base/value.h"
#include "engine/render/sprite_frame.h"

namespace engine {

class Texture2D;

class SpriteFrameCache {
 public:
  static SpriteFrameCache& shared();

  /// Adds the frames of an atlas; its texture is the one its metadata names, or
  /// the plist's name with ".png". False (logged, naming the file) when the file is
  /// missing or not an atlas; frames with bad entries are skipped (logged).
  bool addSpriteFramesWithFile(const std::string& plist);
  /// The same with the texture file given.
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
  bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
  /// Adds the frames of an atlas already read into a value (`name` for log lines).
  bool addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture,
                                     const std::string& name);
  /// Whether the atlas file has been added (and not removed since).
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  /// The frame, or null (logged once per name).
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeSpriteFramesFromTexture(Texture2D* texture);
  /// Drops the frames nobody else holds.
  void removeUnusedSpriteFrames();
  void removeSpriteFrames();
  size_t getSpriteFrameCount() const { return frames_.size(); }

 private:
  SpriteFrameCache();
  bool addFramesFromFile(const std::string& plist, const std::string& textureFile,
                         Texture2D* texture);

  std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
  std::unordered_map<std::string, std::string> aliases_;
  // atlas file (full path) -> frame names it added
  std::unordered_map<std::string, std::set<std::string>> framesOfFile_;
};

}  // namespace engine

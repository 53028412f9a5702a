// ZRSkeletonDataCache: the process-wide cache of parsed skeleton data, keyed by the skeleton
// file name exactly as given, shared by every skeleton node made from the same files. Entries
// may be added from the preloader's worker threads (parsing only); reference counts, page
// textures and removals stay on the game thread. It also keeps the slot-texture registry the
// atlas page loader looks in first.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/base/ref_ptr.h"
#include "engine/skeleton/atlas.h"
#include "framework/skeleton/zr_skeleton_data.h"

namespace engine {
class Texture2D;
}
namespace engine::skeleton {
class SkeletonData;
}

class ZRSkeletonDataCache {
 public:
  /// Called on the game thread once an asynchronous load is done (the entry may still be
  /// missing when the files could not be read; the cache logged why).
  using AsyncCallback = std::function<void(const std::string& skeletonFile,
                                           const std::string& atlasFile, void* userData)>;
  /// Loads a pair in the background and calls `callback` on the game thread afterwards (the
  /// layout preloader installs one).
  using AsyncLoader =
      std::function<void(const std::string& skeletonFile, const std::string& atlasFile,
                         void* userData, AsyncCallback callback)>;

  /// The cache (created on first use, never destroyed). Any thread.
  static ZRSkeletonDataCache* getInstance();

  // ---- entries ----

  /// The cached entry, or null. The pointer is only for the game thread: a worker may ask
  /// whether an entry exists but must not keep or use it. Any thread.
  ZRSkeletonData* getSkeletonData(const std::string& skeletonFile);
  /// The cached entry, or else reads the atlas (no textures yet) and the skeleton file at
  /// scale 1 and caches them. Null, with one log line naming both files, when either cannot be
  /// read. Any thread (the result as for getSkeletonData).
  ZRSkeletonData* addSkeletonData(const std::string& skeletonFile, const std::string& atlasFile);
  /// Caches data parsed elsewhere under skeletonFile; false (nothing changes) when an entry
  /// exists already. Any thread.
  bool addSkeletonData(const std::string& skeletonFile,
                       std::shared_ptr<engine::skeleton::SkeletonData> data,
                       std::shared_ptr<engine::skeleton::Atlas> atlas);
  /// Loads the pair in the background (through the installed loader) and calls `callback`
  /// with the file names and `userData` on the game thread. Without a loader the pair is
  /// loaded on the game thread at the next tick. Game thread.
  void addSkeletonDataAsync(const std::string& skeletonFile, const std::string& atlasFile,
                            void* userData, AsyncCallback callback);
  /// Installs the background loader (empty: load at the next tick). Game thread.
  void setAsyncLoader(AsyncLoader loader) { asyncLoader_ = std::move(loader); }

  /// Forgets the entry (nodes using it keep it alive). Game thread.
  void removeSkeletonData(const std::string& skeletonFile);
  /// Forgets every entry no node uses (held by the cache alone). Game thread.
  void removeUnusedSkeletonData();
  /// Forgets every entry. Game thread.
  void removeAllSkeletonData();
  /// Number of entries. Any thread.
  size_t getSkeletonDataCount() const;

  // ---- slot-texture registry (game thread) ----

  /// Registers `texture` under `key` (replacing what was there; null removes the key).
  void addSlotTexture(const std::string& key, engine::Texture2D* texture);
  /// The texture under `key`, or null.
  engine::Texture2D* getSlotTexture(const std::string& key) const;
  void removeSlotTexture(const std::string& key);

  /// Gets an atlas page's texture: the slot-texture registry under the page name first, then
  /// the texture cache. Game thread.
  const engine::skeleton::PageLoader& getPageLoader() const { return pageLoader_; }

 private:
  ZRSkeletonDataCache();

  // guards entries_ (workers add entries while the game thread reads and removes them)
  mutable std::mutex mutex_;
  // skeleton file -> entry; the map holds one reference of each
  std::map<std::string, engine::RefPtr<ZRSkeletonData>> entries_;

  // game thread only
  std::unordered_map<std::string, engine::RefPtr<engine::Texture2D>> slotTextures_;
  engine::skeleton::PageLoader pageLoader_;
  AsyncLoader asyncLoader_;
};

// ZRSkeletonDataCache: the cache map under its mutex, parsing on any thread, removal and the
// slot-texture registry on the game thread.
#include "framework/skeleton/zr_skeleton_data_cache.h"

#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture2d.h"
#include "engine/scheduler/scheduler.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/skeleton/texture_cache_page_loader.h"

// Keeps one shared holder per skeleton file name and hands out raw pointers to it. A lookup that
// misses reads the atlas and then the skeleton without holding the mutex, which guards just the
// entry map, and takes the lock again to insert. Page textures are resolved separately by the page
// loader built in the constructor, which asks the slot-texture registry before the texture cache.
// Removal moves holders out of the map under the lock and lets them go once it is released.
ZRSkeletonDataCache* ZRSkeletonDataCache::getInstance() {
  // Lives for the process: skeleton nodes may be released during static destruction.
  static ZRSkeletonDataCache* cache = new ZRSkeletonDataCache();
  return cache;
}

ZRSkeletonDataCache::ZRSkeletonDataCache() {
  // Safe to capture this: the loader is kept by the cache, which lives for the process.
  pageLoader_ = [this](const std::string& name, const std::string& path) {
    auto it = slotTextures_.find(name);
    if (it != slotTextures_.end() && it->second) {
      engine::skeleton::PageTexture page;
      page.texture = it->second;
      page.width = it->second->getPixelsWide();
      page.height = it->second->getPixelsHigh();
      return page;
    }
    return engine::skeleton::loadPageFromTextureCache(name, path);
  };
}

// ---------------------------------------------------------------- entries

// Any thread.
ZRSkeletonData* ZRSkeletonDataCache::getSkeletonData(const std::string& skeletonFile) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(skeletonFile);
  return it == entries_.end() ? nullptr : it->second.get();
}

// Any thread: reading and parsing touch neither GL nor reference counts.
ZRSkeletonData* ZRSkeletonDataCache::addSkeletonData(const std::string& skeletonFile,
                                                     const std::string& atlasFile) {
  // The key is the skeleton file alone, so a hit ignores atlasFile: asking for the same skeleton
  // with another atlas returns the entry made first. This call takes and drops the mutex itself,
  // and the mutex is not recursive, so it must not move below the lock.
  if (ZRSkeletonData* cached = getSkeletonData(skeletonFile)) return cached;
  std::shared_ptr<engine::skeleton::Atlas> atlas = engine::skeleton::Atlas::readFile(atlasFile);
  if (!atlas) {
    engine::logError("create ossa atlas failed: %s, %s", skeletonFile.c_str(), atlasFile.c_str());
    return nullptr;
  }
  // Checked ahead of the reader so that a missing file is logged differently from one that cannot
  // be parsed.
  if (skeletonFile.empty() ||
      engine::FileUtils::shared().fullPathForFilename(skeletonFile).empty()) {
    engine::logError("create ossa json failed: %s, %s", skeletonFile.c_str(), atlasFile.c_str());
    return nullptr;
  }
  engine::skeleton::SkeletonJson reader(atlas);
  reader.setScale(1.0f);
  std::shared_ptr<engine::skeleton::SkeletonData> data = reader.readSkeletonDataFile(skeletonFile);
  if (!data) {
    engine::logError("create ossa data failed: %s, %s", skeletonFile.c_str(), atlasFile.c_str());
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Another thread may have cached the same file meanwhile: the first entry stays, and the
  // copy read here (without textures) is dropped.
  auto [it, inserted] = entries_.try_emplace(skeletonFile);
  // try_emplace has put in an empty pointer, which is filled before the lock is dropped, so no
  // other thread can find a null entry. The map takes over the new object's first reference, which
  // is why a count of 1 later means that no node holds it.
  if (inserted) {
    it->second = engine::RefPtr<ZRSkeletonData>::adopt(
        new ZRSkeletonData(std::move(data), std::move(atlas)));
  }
  return it->second.get();
}

// Any thread.
bool ZRSkeletonDataCache::addSkeletonData(const std::string& skeletonFile,
                                          std::shared_ptr<engine::skeleton::SkeletonData> data,
                                          std::shared_ptr<engine::skeleton::Atlas> atlas) {
  if (!data) {
    engine::logError("create ossa data failed: %s, %s", skeletonFile.c_str(), "(no data)");
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto [it, inserted] = entries_.try_emplace(skeletonFile);
  if (!inserted) return false;
  it->second =
      engine::RefPtr<ZRSkeletonData>::adopt(new ZRSkeletonData(std::move(data), std::move(atlas)));
  return true;
}

void ZRSkeletonDataCache::addSkeletonDataAsync(const std::string& skeletonFile,
                                               const std::string& atlasFile, void* userData,
                                               AsyncCallback callback) {
  if (asyncLoader_) {
    asyncLoader_(skeletonFile, atlasFile, userData, std::move(callback));
    return;
  }
  // Safe to capture this: the cache lives for the process.
  engine::Scheduler::shared().runOnGameThread(
      [this, skeletonFile, atlasFile, userData, callback = std::move(callback)] {
        addSkeletonData(skeletonFile, atlasFile);
        if (callback) callback(skeletonFile, atlasFile, userData);
      });
}

void ZRSkeletonDataCache::removeSkeletonData(const std::string& skeletonFile) {
  engine::RefPtr<ZRSkeletonData> removed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(skeletonFile);
    if (it == entries_.end()) return;
    removed = std::move(it->second);
    entries_.erase(it);
  }
  // Released here, outside the lock: freeing page textures is slow and runs engine code.
}

void ZRSkeletonDataCache::removeUnusedSkeletonData() {
  // Declared outside the locked block so that the collected holders are destroyed after the mutex
  // is released.
  std::vector<engine::RefPtr<ZRSkeletonData>> removed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      // Reference counts change on the game thread only, so reading them here is safe.
      if (it->second->referenceCount() == 1) {
        removed.push_back(std::move(it->second));
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void ZRSkeletonDataCache::removeAllSkeletonData() {
  std::map<std::string, engine::RefPtr<ZRSkeletonData>> removed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping empties the map in one short step; the old entries are destroyed when the function
    // returns, after the lock is gone.
    removed.swap(entries_);
  }
}

size_t ZRSkeletonDataCache::getSkeletonDataCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

// ---------------------------------------------------------------- slot textures

void ZRSkeletonDataCache::addSlotTexture(const std::string& key, engine::Texture2D* texture) {
  if (texture == nullptr) {
    slotTextures_.erase(key);
    return;
  }
  slotTextures_[key] = texture;
}

engine::Texture2D* ZRSkeletonDataCache::getSlotTexture(const std::string& key) const {
  auto it = slotTextures_.find(key);
  return it == slotTextures_.end() ? nullptr : it->second.get();
}

void ZRSkeletonDataCache::removeSlotTexture(const std::string& key) {
  slotTextures_.erase(key);
}

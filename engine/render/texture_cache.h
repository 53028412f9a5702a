// TextureCache: one texture per picture file, keyed by its full path (or by a
// key of the caller's for images added directly). Loads now, or in the
// background: worker threads read and decode, the game thread uploads and calls
// back. The director's purge drops the textures nobody else holds.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"

namespace engine {

class TextureCache {
 public:
  /// Called on the game thread with the texture, or null when the picture could not be loaded.
  using Callback = std::function<void(Texture2D* texture)>;
  /// Called on the game thread with the path asked for.
  using FailureCallback = std::function<void(const std::string& path)>;

  /// The process-wide cache (lives for the process). Game thread.
  static TextureCache& shared();

  // loading

  /// The texture of a picture file, loaded now when not cached. Null, with one log
  /// line naming the file and the reason, when it is missing or not a picture.
  Texture2D* addImage(const std::string& path);
  /// Makes a texture of the image and caches it under `key`, replacing an older
  /// entry of that key; null for an empty image or key.
  Texture2D* addImage(Image* image, const std::string& key);
  /// Loads in the background; `callback` runs on the game thread at a later tick,
  /// with null when the picture cannot be loaded. Asking again for a file being
  /// loaded adds a callback to the same load.
  void addImageAsync(const std::string& path, Callback callback);
  /// The same with separate callbacks for success and failure.
  void addImageAsync(const std::string& path, Callback onSuccess, FailureCallback onFailure);
  /// Drops the callbacks waiting for a file (the load itself finishes and is cached).
  void unbindImageAsync(const std::string& path);
  void unbindAllImageAsync();
  /// Stops the worker threads once each has finished the file in hand; loads no worker has
  /// started are dropped with their callbacks. The next background load starts the workers
  /// again. A host ends its run with it, so that no thread of the game outlives the run.
  void stopWorkers();

  // lookup and removal

  /// The cached texture for a key or file name, or null.
  Texture2D* getTextureForKey(const std::string& key) const;
  /// The key a texture is cached under, or "".
  std::string getKeyForTexture(const Texture2D* texture) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  /// Drops the textures that only the cache holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t getTextureCount() const { return textures_.size(); }
  /// Background loads asked for and not yet called back.
  size_t getPendingAsyncCount() const { return pending_.size(); }
  /// One line per texture: key, size and bytes, and the total.
  std::string getCachedTextureInfo() const;

 private:
  struct Request {
    std::string key;  // full path
    bool premultiply = true;
  };
  struct Waiter {
    Callback onSuccess;
    FailureCallback onFailure;
    std::string askedPath;
  };

  TextureCache();
  std::string keyFor(const std::string& path) const;
  void startWorkers();
  // Worker thread body: takes requests until stopWorkers.
  void workerLoop();
  void finishAsync(const std::string& key, bool ok, ImageData&& data, const std::string& error);

  std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
  std::unordered_map<std::string, std::vector<Waiter>> pending_;  // game thread

  // Guards requests_, workers_, workersStarted_ and stopping_, shared by the game thread and
  // the workers.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> requests_;
  std::vector<std::thread> workers_;
  bool workersStarted_ = false;
  bool stopping_ = false;
};

}  // namespace engine

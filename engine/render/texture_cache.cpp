// The texture cache: synchronous loads, background loads and removal.
#include "engine/render/texture_cache.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "engine/base/background_work.h"
#include "engine/base/log.h"
#include "engine/base/thread_name.h"
#include "engine/platform/file_utils.h"
#include "engine/render/render_setup.h"
#include "engine/scheduler/scheduler.h"

namespace engine {

namespace {
// Keeps textures under the full path of their picture file, or under a key the caller picks, and
// loads each file once however many ask for it. A synchronous load reads, decodes and makes the
// texture in one call. A background load queues a request for worker threads, which read and
// decode; the game thread then makes the texture and answers the waiting callbacks. The textures
// and the pending waiters are used without a lock, so they belong to the game thread; the mutex
// guards the request queue, the worker list and the stop flags.
RefPtr<Texture2D> makeTexture(ImageData& data, const std::string& key) {
  RefPtr<Texture2D> texture = Texture2D::create();
  if (!texture->initWithData(data.pixels.data(), data.pixels.size(), data.format, data.width,
                             data.height, data.premultiplied))
    return nullptr;
  texture->setPath(key);
  return texture;
}
}  // namespace

TextureCache& TextureCache::shared() {
  // Lives for the process: its worker threads sleep on its queue until the end.
  static TextureCache* cache = [] {
    auto* c = new TextureCache();
    registerRenderPurgeHook();
    return c;
  }();
  return *cache;
}

TextureCache::TextureCache() = default;

// Two names that resolve to the same file share one entry. An empty result means the file was not
// found, and callers test for that before they use the key.
std::string TextureCache::keyFor(const std::string& path) const {
  return FileUtils::shared().fullPathForFilename(path);
}

// The returned pointer is borrowed: the cache entry holds the reference, so a caller that keeps
// the texture past its removal must retain it.
Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) {
    logWarning("TextureCache: addImage: the file name is empty");
    return nullptr;
  }
  std::string key = keyFor(path);
  if (key.empty()) {
    // A key of an image added directly works as a name too.
    auto direct = textures_.find(path);
    if (direct != textures_.end()) return direct->second.get();
    logWarning("TextureCache: image %s: file not found", path.c_str());
    return nullptr;
  }
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second.get();
  std::string bytes;
  if (!FileUtils::shared().readFile(key, &bytes, FileUtils::FileKind::Picture))
    return nullptr;  // logged by readFile
  ImageData data;
  std::string error;
  if (!Image::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                     Image::isPremultipliedAlphaEnabled(), &data, &error)) {
    logWarning("TextureCache: image %s: %s", path.c_str(), error.c_str());
    return nullptr;
  }
  RefPtr<Texture2D> texture = makeTexture(data, key);
  if (!texture) return nullptr;
  textures_[key] = texture;
  return texture.get();
}

// The key is stored as given, without resolving it to a full path; that is why the lookups by name
// also try the plain string.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
  if (image == nullptr || image->isEmpty() || key.empty()) {
    logWarning("TextureCache: addImage %s: no image or no key", key.c_str());
    return nullptr;
  }
  RefPtr<Texture2D> texture = Texture2D::create();
  if (!texture->initWithImage(image)) return nullptr;
  texture->setPath(key);
  // A new image under a known key replaces the old entry: its picture is the one asked for.
  textures_[key] = texture;
  return texture.get();
}

void TextureCache::addImageAsync(const std::string& path, Callback callback) {
  // One callback serves both outcomes: it gets the texture, or null on failure.
  addImageAsync(path, callback, [callback](const std::string&) {
    if (callback) callback(nullptr);
  });
}

void TextureCache::addImageAsync(const std::string& path, Callback onSuccess,
                                 FailureCallback onFailure) {
  std::string key = path.empty() ? std::string() : keyFor(path);
  if (key.empty()) {
    RefPtr<Texture2D> direct;
    if (auto it = textures_.find(path); !path.empty() && it != textures_.end()) direct = it->second;
    if (!direct) logWarning("TextureCache: image %s: file not found", path.c_str());
    // The captured RefPtr keeps the texture alive until the callback runs, even if the cache drops
    // it in between.
    Scheduler::shared().runOnGameThread([direct, path, onSuccess, onFailure] {
      if (direct) {
        if (onSuccess) onSuccess(direct.get());
      } else if (onFailure) {
        onFailure(path);
      }
    });
    return;
  }
  if (auto it = textures_.find(key); it != textures_.end()) {
    RefPtr<Texture2D> texture = it->second;
    Scheduler::shared().runOnGameThread([texture, onSuccess] {
      if (onSuccess) onSuccess(texture.get());
    });
    return;
  }
  // The first request for a key creates the entry and queues the work; later ones only add their
  // callbacks. Three calls for one file before it is loaded give one request and three waiters.
  auto [entry, isNew] = pending_.try_emplace(key);
  entry->second.push_back({std::move(onSuccess), std::move(onFailure), path});
  if (!isNew) return;  // the file is already being loaded
  // Counted before a worker can see it, so its end never comes first.
  BackgroundWork::begin();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The premultiply setting is read here, on the asking thread, so a later change does not
    // affect a request already queued.
    requests_.push_back({key, Image::isPremultipliedAlphaEnabled()});
  }
  startWorkers();
  wake_.notify_one();
}

void TextureCache::startWorkers() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (workersStarted_) return;
  workersStarted_ = true;
  unsigned cores = std::thread::hardware_concurrency();
  // Half the cores, from one to four: 6 cores give 3 workers, 16 give 4. hardware_concurrency may
  // return 0 when the count is unknown, which gives 1.
  unsigned count = std::clamp(cores / 2, 1u, 4u);
  for (unsigned i = 0; i < count; ++i) {
    // Safe to capture this: the cache lives for the process and joins its workers in
    // stopWorkers.
    setThreadName(workers_.emplace_back([this] { workerLoop(); }), "whelpwise-image");
  }
}

// A worker busy with a picture finishes it and posts its result before it sees the flag; requests
// still in the queue are dropped.
void TextureCache::stopWorkers() {
  std::vector<std::thread> workers;
  std::deque<Request> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    workers.swap(workers_);
    dropped.swap(requests_);
  }
  wake_.notify_all();
  // Joined without holding the mutex, because each worker needs it to wake up and see the flag.
  for (std::thread& worker : workers)
    worker.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With the flags reset, the next background load starts new workers.
    stopping_ = false;
    workersStarted_ = false;
  }
  // A dropped load is no longer pending: asking for the file again starts a new one.
  for (const Request& request : dropped) {
    pending_.erase(request.key);
    BackgroundWork::end();
  }
}

// Runs on a worker thread: reads and decodes; the game thread makes the texture.
void TextureCache::workerLoop() {
  for (;;) {
    Request request;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The condition is checked under the lock, so a request queued before the wait began is not
      // missed, and a spurious wake-up goes back to sleep.
      wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
      if (stopping_) return;
      request = std::move(requests_.front());
      requests_.pop_front();
    }
    // Shared so that copying the posted task copies a pointer and not the pixels.
    auto data = std::make_shared<ImageData>();
    std::string error;
    std::string bytes;
    bool ok = false;
    if (FileUtils::shared().readFile(request.key, &bytes, FileUtils::FileKind::Picture)) {
      ok = Image::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                         request.premultiply, data.get(), &error);
    }
    // Safe to capture this: the cache lives for the process.
    Scheduler::shared().runOnGameThread([this, key = request.key, ok, data, error] {
      finishAsync(key, ok, std::move(*data), error);
    });
    // Ended only after the result is posted, so the work still counts as running until its
    // hand-over is queued.
    BackgroundWork::end();
  }
}

void TextureCache::finishAsync(const std::string& key, bool ok, ImageData&& data,
                               const std::string& error) {
  std::vector<Waiter> waiters;
  // The waiters are taken out before any callback runs, so a callback may ask for images again
  // without disturbing this loop.
  if (auto node = pending_.extract(key); !node.empty()) waiters = std::move(node.mapped());
  RefPtr<Texture2D> texture;
  if (ok) {
    auto it = textures_.find(key);
    if (it != textures_.end()) {
      texture = it->second;  // loaded synchronously meanwhile
    } else {
      texture = makeTexture(data, key);
      if (texture) textures_[key] = texture;
    }
  } else if (!error.empty()) {
    logWarning("TextureCache: image %s: %s", key.c_str(), error.c_str());
  }
  for (auto& waiter : waiters) {
    if (texture) {
      if (waiter.onSuccess) waiter.onSuccess(texture.get());
    } else if (waiter.onFailure) {
      waiter.onFailure(waiter.askedPath);
    }
  }
}

// Only the callbacks are dropped. The entry stays, so the load goes on, its texture is still
// cached, and a new request for the file joins it.
void TextureCache::unbindImageAsync(const std::string& path) {
  std::string key = keyFor(path);
  auto it = pending_.find(key.empty() ? path : key);
  if (it != pending_.end()) it->second.clear();
}

void TextureCache::unbindAllImageAsync() {
  for (auto& [key, waiters] : pending_)
    waiters.clear();
}

// Looks up only, never loads: first the key as given, then its full path.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  if (key.empty()) return nullptr;
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second.get();
  std::string full = keyFor(key);
  if (full.empty()) return nullptr;
  it = textures_.find(full);
  return it != textures_.end() ? it->second.get() : nullptr;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
  for (const auto& [key, t] : textures_)
    if (t.get() == texture) return key;
  return "";
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (texture == nullptr) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  if (textures_.erase(key) > 0) return;
  std::string full = keyFor(key);
  if (!full.empty()) textures_.erase(full);
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 means that the cache's own reference is the last one.
    it = it->second->referenceCount() == 1 ? textures_.erase(it) : std::next(it);
  }
}

void TextureCache::removeAllTextures() {
  textures_.clear();
}

std::string TextureCache::getCachedTextureInfo() const {
  std::ostringstream out;
  size_t total = 0;
  std::vector<std::string> keys;
  for (const auto& [key, t] : textures_)
    keys.push_back(key);
  // Sorted because the map's order is unspecified, so that two reports can be compared.
  std::sort(keys.begin(), keys.end());
  for (const auto& key : keys) {
    const Texture2D* t = textures_.at(key).get();
    out << "\"" << key << "\" " << t->getPixelsWide() << "x" << t->getPixelsHigh() << " "
        << t->getMemoryBytes() / 1024 << " KB, held " << t->referenceCount() << "\n";
    // Summed in bytes and divided at the end, so the total can exceed the sum of the rows: two
    // textures of 1536 bytes show 1 KB each but 3 KB together.
    total += t->getMemoryBytes();
  }
  out << textures_.size() << " textures, " << total / 1024 << " KB\n";
  return out.str();
}

}  // namespace engine

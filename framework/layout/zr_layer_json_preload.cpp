// ZRLayerJsonPreload: the two workers scan files and parse skeleton data; the game thread loads
// pictures, starts nested requests and fires callbacks and events. Results reach the game thread
// through the scheduler's game-thread queue, so none waits for a poll that may not come.
#include "framework/layout/zr_layer_json_preload.h"

#include <algorithm>

#include "engine/base/background_work.h"
#include "engine/base/log.h"
#include "engine/base/thread_name.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/scheduler/scheduler.h"
#include "engine/skeleton/atlas.h"
#include "framework/layout/layout_read_utils.h"
#include "framework/layout/zr_json.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/layout/zr_layer_json_1x.h"
#include "framework/layout/zr_layer_json_2x.h"
#include "framework/skeleton/zr_skeleton_data_cache.h"

using layout_read::fullPathOrName;

namespace {
ZRLayerJsonPreload* g_instance = nullptr;  // game thread
}  // namespace

ZRLayerJsonPreload* ZRLayerJsonPreload::getInstance() {
  // The preloader lives for the process. At exit only its workers are stopped and joined; the
  // object itself stays, since queued game-thread work may still name it.
  struct Holder {
    ZRLayerJsonPreload* instance = new ZRLayerJsonPreload();
    ~Holder() { instance->shutdown(); }
  };
  static Holder holder;
  g_instance = holder.instance;
  return holder.instance;
}

ZRLayerJsonPreload* ZRLayerJsonPreload::peekInstance() {
  return g_instance;
}

ZRLayerJsonPreload::ZRLayerJsonPreload() {
  // What the workers use must outlive them at exit: statics made before this one are
  // destroyed after it, so they are made now.
  engine::FileUtils::shared();
  engine::Scheduler::shared();
  engine::setLogSink(engine::setLogSink(nullptr));
  ZRSkeletonDataCache* cache = ZRSkeletonDataCache::getInstance();
  cache->setAsyncLoader([](const std::string& skeletonFile, const std::string& atlasFile,
                           void* userData, ZRSkeletonDataCache::AsyncCallback callback) {
    getInstance()->asyncPreloadOssa(
        skeletonFile, atlasFile, userData,
        [skeletonFile, atlasFile, callback](const std::string&, void* data) {
          if (callback) callback(skeletonFile, atlasFile, data);
        });
  });
}

ZRLayerJsonPreload::~ZRLayerJsonPreload() {
  shutdown();
}

void ZRLayerJsonPreload::startWorkers() {
  workers_.reserve(kWorkerCount);
  for (int i = 0; i < kWorkerCount; ++i)
    // Safe to capture this: the preloader lives for the process and joins its workers in
    // stopWorkers.
    engine::setThreadName(workers_.emplace_back([this] { workerLoop(); }), "whelpwise-load");
}

void ZRLayerJsonPreload::stopWorkers() {
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    stopping_ = true;
  }
  workerWake_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
  // Requests no worker took are dropped with the workers; each was the queued step of one
  // accepted request, which now never completes.
  std::lock_guard<std::mutex> lock(requestMutex_);
  for (size_t i = 0; i < requests_.size(); ++i) {
    engine::BackgroundWork::end();
    if (taskCount_ > 0) --taskCount_;
  }
  requests_.clear();
  stopping_ = false;
}

void ZRLayerJsonPreload::shutdown() {
  stopWorkers();
  isShutDown_ = true;
}

// ---------------------------------------------------------------- requests

void ZRLayerJsonPreload::asyncPreload(const std::string& layoutFile, void* userData,
                                      PreloadCallback callback) {
  engine::EventDispatcher::shared().dispatchCustomEvent(kStartEvent, userData);
  auto request = std::make_unique<PreloadInfo>();
  request->firstFile = layoutFile;
  request->userData = userData;
  request->callback = std::move(callback);
  asyncPreload(std::move(request));
}

void ZRLayerJsonPreload::asyncPreloadOssa(const std::string& skeletonFile,
                                          const std::string& atlasFile, void* userData,
                                          PreloadCallback callback) {
  engine::EventDispatcher::shared().dispatchCustomEvent(kStartEvent, userData);
  auto request = std::make_unique<PreloadInfo>();
  request->firstFile = skeletonFile;
  request->secondFile = atlasFile;
  request->userData = userData;
  request->callback = std::move(callback);
  asyncPreload(std::move(request));
}

void ZRLayerJsonPreload::asyncPreload(std::unique_ptr<PreloadInfo> request) {
  if (request == nullptr) return;
  if (isShutDown_) {
    engine::logWarning("ZRLayerJsonPreload: %s: %s", request->firstFile.c_str(),
                       "the preloader has stopped");
    return;
  }
  if (workers_.empty()) startWorkers();
  // Follow-ups belong to a request already counted.
  if (request->followUp == nullptr) ++taskCount_;
  // Counted before a worker can see it, so its end never comes first.
  engine::BackgroundWork::begin();
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    requests_.push_back(std::move(request));
  }
  workerWake_.notify_one();
}

// ---------------------------------------------------------------- workers

void ZRLayerJsonPreload::workerLoop() {
  for (;;) {
    std::unique_ptr<PreloadInfo> request;
    {
      std::unique_lock<std::mutex> lock(requestMutex_);
      workerWake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
      if (stopping_) return;
      request = std::move(requests_.front());
      requests_.pop_front();
    }
    std::unique_ptr<PreloadJsonResourceInfo> info = process(std::move(request));
    {
      std::lock_guard<std::mutex> lock(resultMutex_);
      results_.push_back(std::move(info));
    }
    // Safe to capture this: the preloader lives for the process.
    engine::Scheduler::shared().runOnGameThread([this] { pumpResults(); });
    engine::BackgroundWork::end();
  }
}

std::unique_ptr<PreloadJsonResourceInfo> ZRLayerJsonPreload::process(
    std::unique_ptr<PreloadInfo> request) {
  if (request->followUp != nullptr) {
    // The pictures of the atlas pages are in the texture cache by now; only parsing is done
    // here (the cache keeps textures and reference counts to the game thread).
    std::unique_ptr<PreloadJsonResourceInfo> info = std::move(request->followUp);
    for (const auto& [skeletonFile, atlasFile] : info->skeletons) {
      ZRSkeletonDataCache::getInstance()->addSkeletonData(skeletonFile, atlasFile);
    }
    info->skeletonsParsed = true;
    return info;
  }
  auto info = std::make_unique<PreloadJsonResourceInfo>();
  info->request = std::move(request);
  if (info->request->isSkeletonRequest()) {
    parseOssaJson(info.get());
  } else {
    parseJson(info.get());
  }
  return info;
}

void ZRLayerJsonPreload::parseJson(PreloadJsonResourceInfo* info) {
  if (info == nullptr || info->request == nullptr) return;
  const std::string& file = info->request->firstFile;
  std::unique_ptr<ZRJson> json = ZRJson::parseFile(file);
  if (json == nullptr) return;  // nothing to load; logged by the reader
  if (ZRLayerJson::isJson1x(json.get())) {
    ZRLayerJson1x::collectResources(json.get(), file, info);
  } else {
    ZRLayerJson2x::collectResources(json.get(), info);
  }
}

void ZRLayerJsonPreload::parseOssaJson(PreloadJsonResourceInfo* info) {
  if (info == nullptr || info->request == nullptr) return;
  const PreloadInfo& request = *info->request;
  if (parseAtlasFile(request.secondFile, info)) {
    info->skeletons.emplace(request.firstFile, request.secondFile);
  }
}

bool ZRLayerJsonPreload::parseAtlasFile(const std::string& atlasFile,
                                        PreloadJsonResourceInfo* info) {
  if (info == nullptr) return false;
  std::shared_ptr<engine::skeleton::Atlas> atlas = engine::skeleton::Atlas::readFile(atlasFile);
  if (atlas == nullptr) return false;  // logged by the reader
  for (const auto& page : atlas->getPages())
    info->addImage(page->path);
  return true;
}

// ---------------------------------------------------------------- the game thread

void ZRLayerJsonPreload::pumpResults() {
  while (!batchBusy_) {
    std::unique_ptr<PreloadJsonResourceInfo> info;
    {
      std::lock_guard<std::mutex> lock(resultMutex_);
      if (results_.empty()) return;
      info = std::move(results_.front());
      results_.pop_front();
    }
    handleResult(std::move(info));
  }
}

void ZRLayerJsonPreload::handleResult(std::unique_ptr<PreloadJsonResourceInfo> info) {
  preloadNestedLayouts(info.get());
  if (info->skeletonsParsed) {
    // Parsed on a worker, the data has no page textures yet; they are in the texture cache.
    for (const auto& [skeletonFile, atlasFile] : info->skeletons) {
      if (ZRSkeletonData* data =
              ZRSkeletonDataCache::getInstance()->getSkeletonData(skeletonFile)) {
        data->loadPages();
      }
    }
    doCallback(std::move(info));
    return;
  }
  startImageBatch(std::move(info));
}

void ZRLayerJsonPreload::preloadNestedLayouts(PreloadJsonResourceInfo* info) {
  if (info->nestedLayouts.empty()) return;
  const LayoutIncludeChain chain =
      info->request->includedBy.including(fullPathOrName(info->request->firstFile));
  std::set<std::string> nested;
  nested.swap(info->nestedLayouts);
  for (const std::string& file : nested) {
    const std::string refusal = chain.refusal(fullPathOrName(file));
    if (!refusal.empty()) {
      engine::logWarning("ZRLayerJsonPreload: %s: nested layout %s %s; refused",
                         info->request->firstFile.c_str(), file.c_str(), refusal.c_str());
      continue;
    }
    engine::EventDispatcher::shared().dispatchCustomEvent(kStartEvent, nullptr);
    auto request = std::make_unique<PreloadInfo>();
    request->firstFile = file;
    request->includedBy = chain;
    asyncPreload(std::move(request));
  }
}

void ZRLayerJsonPreload::startImageBatch(std::unique_ptr<PreloadJsonResourceInfo> info) {
  batchBusy_ = true;
  batchReported_ = 0;
  batchSize_ = info->images.size();
  std::vector<std::string> images(info->images.begin(), info->images.end());
  batchInfo_ = std::move(info);
  if (images.empty()) {
    imageReported();  // nothing to load: the batch ends at once
    return;
  }
  engine::TextureCache& cache = engine::TextureCache::shared();
  for (const std::string& image : images) {
    // Success and failure both count: a picture that cannot be loaded does not hold up the
    // request.
    // Safe to capture this: the preloader lives for the process.
    cache.addImageAsync(
        image, [this](engine::Texture2D*) { imageReported(); },
        [this](const std::string&) { imageReported(); });
  }
}

void ZRLayerJsonPreload::imageReported() {
  ++batchReported_;
  if (batchReported_ != std::max<size_t>(batchSize_, 1)) return;
  // The batch ends at the next tick, after every texture callback of this one.
  // Safe to capture this: the preloader lives for the process.
  engine::Scheduler::shared().runOnGameThread([this] { endImageBatch(); });
}

void ZRLayerJsonPreload::endImageBatch() {
  std::unique_ptr<PreloadJsonResourceInfo> info = std::move(batchInfo_);
  batchBusy_ = false;
  if (info != nullptr) {
    if (!info->skeletons.empty()) {
      auto followUp = std::make_unique<PreloadInfo>();
      followUp->firstFile = info->request->firstFile;
      followUp->followUp = std::move(info);
      asyncPreload(std::move(followUp));
    } else {
      doCallback(std::move(info));
    }
  }
  pumpResults();
}

void ZRLayerJsonPreload::doCallback(std::unique_ptr<PreloadJsonResourceInfo> info) {
  if (info == nullptr || info->request == nullptr) return;
  std::unique_ptr<PreloadInfo> request = std::move(info->request);
  info.reset();
  if (taskCount_ > 0) --taskCount_;
  if (request->callback) {
    PreloadCallback callback = std::move(request->callback);
    callback(request->firstFile, request->userData);
  }
  engine::EventDispatcher::shared().dispatchCustomEvent(kCompleteEvent, request->userData);
}

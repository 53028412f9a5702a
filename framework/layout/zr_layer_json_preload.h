// ZRLayerJsonPreload: loads what a scene's layouts and skeletons need before the scene is
// shown, without blocking the game: two worker threads read and scan the files, the game thread
// loads the pictures into the texture cache, the workers then parse the skeleton data into the
// skeleton-data cache. "AsyncPreloadStartNotification" and "AsyncPreloadCompleteNotification"
// bracket every request.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/ref.h"
#include "framework/layout/preload_json_resource_info.h"

class ZRLayerJsonPreload : public engine::Ref {
 public:
  /// Dispatched (with the request's user data) when a request is accepted.
  static constexpr const char* kStartEvent = "AsyncPreloadStartNotification";
  /// Dispatched (with the request's user data) when a request is done.
  static constexpr const char* kCompleteEvent = "AsyncPreloadCompleteNotification";
  static constexpr int kWorkerCount = 2;

  /// The process-wide preloader, created on first use (its workers with its first request); it
  /// also becomes the skeleton-data cache's background loader. Game thread.
  static ZRLayerJsonPreload* getInstance();
  /// The preloader when it has been made, else null (nothing is made). Game thread.
  static ZRLayerJsonPreload* peekInstance();

  // ---- requests (game thread; every request ends with its callback and complete event) ----

  /// Preloads a layout file: its pictures, its skeletons and its nested layouts (which become
  /// requests of their own, each with its own start and complete events).
  void asyncPreload(const std::string& layoutFile, void* userData, PreloadCallback callback);
  /// Preloads a skeleton: its atlas pages, then its data into the skeleton-data cache.
  void asyncPreloadOssa(const std::string& skeletonFile, const std::string& atlasFile,
                        void* userData, PreloadCallback callback);
  /// Queues a request (no start event: the public calls above dispatch it).
  void asyncPreload(std::unique_ptr<PreloadInfo> request);
  /// Requests accepted and not yet completed. Game thread.
  int getTaskCount() const { return taskCount_; }

  // ---- the steps (the scans are safe from any thread) ----

  /// Scans a layout request's file (either version) into `info`; a missing or unreadable file
  /// gives nothing to load.
  static void parseJson(PreloadJsonResourceInfo* info);
  /// A skeleton request: the atlas pages, and the skeleton pair.
  static void parseOssaJson(PreloadJsonResourceInfo* info);
  /// Adds the page pictures of an atlas that exist; false (logged) when the atlas cannot be
  /// read or parsed, so that its skeleton is not queued.
  static bool parseAtlasFile(const std::string& atlasFile, PreloadJsonResourceInfo* info);
  /// Calls the request's callback, dispatches the complete event and frees the request.
  /// Game thread.
  void doCallback(std::unique_ptr<PreloadJsonResourceInfo> info);

  /// Stops the workers (they finish the file in hand; queued requests are dropped without
  /// their callbacks); the next request starts them again. A host ends its run with it, so
  /// that no thread of the game outlives the run. Game thread.
  void stopWorkers();
  /// Stops the workers for good: called at process exit; later requests are refused with a
  /// log line. Game thread.
  void shutdown();

 private:
  ZRLayerJsonPreload();
  ~ZRLayerJsonPreload() override;

  void startWorkers();
  // Worker thread body: scans requests until the workers are stopped. Runs off the game thread.
  void workerLoop();
  // Scans one request. Runs off the game thread.
  std::unique_ptr<PreloadJsonResourceInfo> process(std::unique_ptr<PreloadInfo> request);
  // Takes results while no picture batch is loading. Game thread.
  void pumpResults();
  void handleResult(std::unique_ptr<PreloadJsonResourceInfo> info);
  void startImageBatch(std::unique_ptr<PreloadJsonResourceInfo> info);
  void imageReported();
  void endImageBatch();
  void preloadNestedLayouts(PreloadJsonResourceInfo* info);

  // Guards requests_ and stopping_; workerWake_ waits on it with a predicate, so a request
  // queued between a worker's look and its sleep still wakes it.
  std::mutex requestMutex_;
  std::condition_variable workerWake_;
  std::deque<std::unique_ptr<PreloadInfo>> requests_;
  bool stopping_ = false;

  // Guards results_, filled by the workers and emptied by the game thread.
  std::mutex resultMutex_;
  std::deque<std::unique_ptr<PreloadJsonResourceInfo>> results_;

  std::vector<std::thread> workers_;

  // game thread only
  int taskCount_ = 0;
  bool batchBusy_ = false;
  std::unique_ptr<PreloadJsonResourceInfo> batchInfo_;
  size_t batchReported_ = 0;
  size_t batchSize_ = 0;
  bool isShutDown_ = false;
};

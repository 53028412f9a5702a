// ImageFileWriter: writes pictures to files on a thread of its own, so that encoding a
// screenshot does not hold up the game's frames. Each write is answered on the game thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/image.h"

namespace engine {

class ImageFileWriter {
 public:
  /// Hears whether the file was written (a failure is logged with the path).
  using Done = std::function<void(bool ok, const std::string& path)>;

  /// The process-wide writer; its thread ("whelpwise-write") starts with the first write and
  /// runs until stop().
  static ImageFileWriter& shared();

  /// Writes `pixels` to `path` as Image::saveToFile does (PNG or JPEG by the extension;
  /// `isToRGB` drops alpha). `done` runs on the game thread at the scheduler's next update
  /// after the file is written, or in finishAll. Game thread.
  void write(ImageData pixels, std::string path, bool isToRGB, Done done);
  /// Waits for every write asked for so far and calls the `done` of each that has not had
  /// it yet; a host calls it before it stops, so that no picture is cut short. Game thread.
  void finishAll();
  /// Finishes every write as finishAll does, then ends the writer's thread, so that none of
  /// the game's threads outlives a run; the next write starts it again. Game thread.
  void stop();
  /// Writes asked for whose `done` has not run yet. Game thread.
  size_t unfinishedCount() const { return waiting_.size(); }

 private:
  // What the writer's thread sees of a write; the callback stays on the game thread.
  struct Job {
    uint64_t id = 0;
    ImageData pixels;
    std::string path;
    bool isToRGB = false;
  };

  ImageFileWriter() = default;
  void workerLoop();
  /// Calls `done` of the writes finished so far. Game thread.
  void deliverWritten();

  std::mutex mutex_;                    // guards queued_, written_, isWriting_ and isStopping_
  std::condition_variable wake_;        // a job was queued
  std::condition_variable jobWritten_;  // a job was written
  std::deque<Job> queued_;
  std::vector<std::pair<uint64_t, bool>> written_;  // ids and whether they were written
  bool isWriting_ = false;
  bool isStopping_ = false;  // the thread is asked to end once the queue is empty

  // game thread only: the writer's thread while it runs
  std::thread worker_;

  // game thread only: the callbacks of unfinished writes, with their paths
  std::map<uint64_t, std::pair<Done, std::string>> waiting_;
  uint64_t nextId_ = 1;
};

}  // namespace engine

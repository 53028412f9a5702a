// The writer's queue, its thread and the hand-back of finished writes to the game thread.
#include "engine/render/image_file_writer.h"

#include "engine/base/thread_name.h"
#include "engine/scheduler/scheduler.h"

namespace engine {

ImageFileWriter& ImageFileWriter::shared() {
  // Never destroyed: its thread may still be asleep on the queue while the process exits
  // without a stop().
  static ImageFileWriter* writer = new ImageFileWriter;
  return *writer;
}

void ImageFileWriter::write(ImageData pixels, std::string path, bool isToRGB, Done done) {
  const uint64_t id = nextId_++;
  waiting_.emplace(id, std::make_pair(std::move(done), path));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back({id, std::move(pixels), std::move(path), isToRGB});
  }
  if (!worker_.joinable()) {
    worker_ = std::thread([this] { workerLoop(); });
    setThreadName(worker_, "whelpwise-write");
  }
  wake_.notify_one();
}

// Runs on the writer's thread: encodes and writes; the game thread hears of it.
void ImageFileWriter::workerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return !queued_.empty() || isStopping_; });
      if (queued_.empty()) return;  // stopping, and nothing left to write
      job = std::move(queued_.front());
      queued_.pop_front();
      isWriting_ = true;
    }
    const bool ok = Image::saveDataToFile(job.pixels, job.path, job.isToRGB);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      written_.emplace_back(job.id, ok);
      isWriting_ = false;
    }
    jobWritten_.notify_all();
    Scheduler::shared().runOnGameThread([this] { deliverWritten(); });
  }
}

void ImageFileWriter::deliverWritten() {
  std::vector<std::pair<uint64_t, bool>> written;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    written.swap(written_);
  }
  for (const auto& [id, ok] : written) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) continue;
    auto [done, path] = std::move(it->second);
    waiting_.erase(it);
    if (done) done(ok, path);
  }
}

void ImageFileWriter::finishAll() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    jobWritten_.wait(lock, [this] { return queued_.empty() && !isWriting_; });
  }
  deliverWritten();
}

void ImageFileWriter::stop() {
  finishAll();
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    isStopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  isStopping_ = false;
}

}  // namespace engine

// Pictures written on the image writer's thread: each write is answered once, on the game
// thread, in the order asked; finishAll leaves none unwritten (run under ThreadSanitizer).
#include "engine/render/image_file_writer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/engine/render/picture_folder_test.h"
#include "tests/harness/thread_names.h"

namespace engine::testing {
namespace {

class ImageFileWriterTest : public PictureFolderTest {
 protected:
  ImageFileWriterTest() : PictureFolderTest("image_file_writer") {}
  void TearDown() override {
    ImageFileWriter::shared().finishAll();
    PictureFolderTest::TearDown();
  }
  static ImageData solid(uint8_t value) {
    ImageData data;
    data.width = 40;
    data.height = 30;
    data.pixels.assign(40 * 30 * 4, value);
    return data;
  }
};

TEST_F(ImageFileWriterTest, EachWriteIsAnsweredOnceOnTheGameThreadInOrder) {
  const std::thread::id gameThread = std::this_thread::get_id();
  std::vector<std::pair<std::string, bool>> answers;
  bool onGameThread = true;
  auto done = [&](bool ok, const std::string& path) {
    onGameThread = onGameThread && std::this_thread::get_id() == gameThread;
    answers.emplace_back(path, ok);
  };
  const std::vector<std::string> paths = {dir_ + "a.png", dir_ + "b.jpg", dir_ + "c.bmp",
                                          dir_ + "missing/d.png", dir_ + "e.png"};
  for (size_t i = 0; i < paths.size(); ++i)
    ImageFileWriter::shared().write(solid(static_cast<uint8_t>(40 * i)), paths[i], i == 4, done);
  EXPECT_TRUE(answers.empty());  // nothing is answered while the caller is still in its frame
  EXPECT_EQ(ImageFileWriter::shared().unfinishedCount(), paths.size());
  // Answers come with the game thread's updates...
  for (int frame = 0; frame < 600 && answers.size() < 2; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    step();
  }
  ASSERT_GE(answers.size(), 2u);
  // ...and all of them at the latest when the host finishes.
  ImageFileWriter::shared().finishAll();
  EXPECT_TRUE(onGameThread);
  EXPECT_EQ(ImageFileWriter::shared().unfinishedCount(), 0u);
  const std::vector<std::pair<std::string, bool>> expected = {
      {paths[0], true}, {paths[1], true}, {paths[2], false}, {paths[3], false}, {paths[4], true}};
  EXPECT_EQ(answers, expected);
  RefPtr<Image> written = Image::create();
  ASSERT_TRUE(written->initWithImageFile(paths[4]));
  EXPECT_FALSE(written->hasAlpha());  // written as RGB
  EXPECT_EQ(written->getPixel(5, 5), (Color4B{160, 160, 160, 255}));
  step();  // a delivery queued for a write already answered finds nothing to do
  EXPECT_EQ(answers.size(), paths.size());
}

TEST_F(ImageFileWriterTest, StopWritesWhatWasAskedForAndEndsTheThreadUntilTheNextWrite) {
  std::vector<std::string> written;
  auto done = [&](bool ok, const std::string& path) {
    if (ok) written.push_back(path);
  };
  for (int i = 0; i < 3; ++i)
    ImageFileWriter::shared().write(solid(9), dir_ + std::to_string(i) + ".png", false, done);
  ImageFileWriter::shared().stop();
  EXPECT_EQ(written.size(), 3u);  // none dropped
  EXPECT_EQ(whelpwise_testing::threadsNamed("whelpwise-write"), 0);
  ImageFileWriter::shared().stop();  // stopped already: nothing to do

  ImageFileWriter::shared().write(solid(9), dir_ + "again.png", false, done);
  EXPECT_EQ(whelpwise_testing::threadsNamed("whelpwise-write"), 1);
  ImageFileWriter::shared().finishAll();
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written.back(), dir_ + "again.png");
}

}  // namespace
}  // namespace engine::testing

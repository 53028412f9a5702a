// The sounds of the generated asset pack, as the player gets them: every ".mp3" is a real MP3
// file, and the SDL_mixer backend (decoding it) and the silent backend (walking its frames)
// give it the same length.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/audio/audio_engine.h"
#include "engine/audio/sdl_mixer_audio_backend.h"
#include "engine/audio/sound_file_info.h"
#include "engine/platform/file_utils.h"
#include "tests/harness/headless_test.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioEngine;

// Checks the generated sounds in two ways: a direct probe of the bytes, then the lengths reported
// by the two playback backends. SetUp builds one sorted list of names, which the probe loop,
// durations() and the final comparison share, so both maps hold the same keys. The backend is
// global state in AudioEngine, and durations() measures whichever is in use, so the switch must
// come before the call.
class PackSoundsTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    engine::FileUtils::shared().setSearchPaths({WHELPWISE_GENERATED_ASSETS_DIR "/"});
    for (const auto& entry : fs::directory_iterator(WHELPWISE_GENERATED_ASSETS_DIR "/sound"))
      files_.push_back("sound/" + entry.path().filename().string());
    // Directory iteration has no promised order; sorting keeps runs and their messages comparable.
    std::sort(files_.begin(), files_.end());
  }
  void TearDown() override {
    AudioEngine::end();
    engine::FileUtils::resetShared();
    HeadlessTest::TearDown();
  }

  // Every file's length as the backend in use reports it, seconds.
  std::map<std::string, float> durations() {
    std::map<std::string, float> out;
    for (const std::string& file : files_) {
      // A fatal ASSERT cannot be used in a function that returns a value, so a failed play is
      // recorded and the loop goes on.
      int id = AudioEngine::play2d(file);
      EXPECT_GE(id, 0) << file;
      out[file] = AudioEngine::getDuration(id);
      AudioEngine::stop(id);
    }
    return out;
  }

  std::vector<std::string> files_;
};

TEST_F(PackSoundsTest, EveryMp3IsRealAndBothBackendsAgreeOnItsLength) {
  int mp3Count = 0;
  for (const std::string& file : files_) {
    SCOPED_TRACE(file);
    std::ifstream in(fs::path(WHELPWISE_GENERATED_ASSETS_DIR) / file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::SoundFileInfo info;
    std::string error;
    ASSERT_TRUE(engine::probeSoundFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       &info, &error))
        << error;
    const bool namedMp3 = file.ends_with(".mp3");
    // Works both ways: MP3 bytes under another name fail as well.
    EXPECT_EQ(info.format == engine::SoundFormat::Mp3, namedMp3);
    EXPECT_TRUE(info.damage.empty()) << info.damage;
    mp3Count += namedMp3 ? 1 : 0;
  }
  // Keeps an almost empty sound folder from passing.
  EXPECT_GT(mp3Count, 40);

  engine::SdlMixerAudioBackend::Options options;
  options.driver = "dummy";
  std::string error;
  auto mixer = engine::SdlMixerAudioBackend::open(options, &error);
  // The skip comes after the probe loop, so the bytes have been checked even where no mixer opens.
  if (!mixer) GTEST_SKIP() << "SDL's dummy audio driver does not open here: " << error;
  AudioEngine::useBackend(std::move(mixer));
  std::map<std::string, float> decoded = durations();
  AudioEngine::useSilentBackend();
  std::map<std::string, float> walked = durations();

  // One MP3 frame at the pack's 44.1 kHz.
  constexpr float kFrame = 1152.0f / 44100.0f;
  float largest = 0.0f;
  for (const std::string& file : files_) {
    // Two zero lengths would agree with each other, so agreement alone is not enough.
    EXPECT_GT(walked[file], 0.0f) << file;
    // The tolerance is about 26.1 ms.
    EXPECT_NEAR(walked[file], decoded[file], kFrame) << file;
    largest = std::max(largest, std::abs(walked[file] - decoded[file]));
  }
  RecordProperty("largest_length_difference_ms", std::to_string(largest * 1000.0f));
}

}  // namespace

// The SDL_mixer backend on SDL's "dummy" driver, which mixes at real speed into nothing: the
// channel ends come from SDL's audio thread as they would from a sound card. The waits below
// only bound how long a sound may take to end; nothing here measures speed.
#include "engine/audio/sdl_mixer_audio_backend.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "tests/engine/audio/test_tone.h"
#include "tests/harness/headless_test.h"

namespace engine {
namespace {

using namespace engine::testing;
using std::chrono::steady_clock;

class SdlMixerAudioBackendTest : public HeadlessTest {
 protected:
  // The sound files are written before the engine gets its backend. Where the driver does not
  // open, the test is skipped, but GoogleTest still calls TearDown, which therefore has to work
  // without the SDL backend installed.
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::make_unique<SoundFolder>();
    folder_->write("sound/tone.wav", wavTone(0.1, 22050));
    folder_->write("sound/half.wav", wavTone(0.5, 22050, 2));
    folder_->write("sound/second.wav", wavTone(1.0, 22050));
    std::string error;
    SdlMixerAudioBackend::Options options;
    options.driver = "dummy";
    auto backend = SdlMixerAudioBackend::open(options, &error);
    if (!backend) GTEST_SKIP() << "SDL's dummy audio driver does not open here: " << error;
    EXPECT_EQ(backend->driverName(), "dummy");
    AudioEngine::useBackend(std::move(backend));
  }
  // Undoes SetUp in reverse: the engine ends while the sound files still exist, then the folder
  // goes, then the base fixture.
  void TearDown() override {
    AudioEngine::end();
    folder_.reset();
    HeadlessTest::TearDown();
  }

  // Steps frames that follow the real time until `done` holds or `limit` seconds have passed.
  template <class Predicate>
  bool runUntil(Predicate done, double limit = 5.0) {
    // The condition is tested before the first step, so one that already holds costs no frame. A
    // false result means that time ran out.
    auto start = steady_clock::now();
    auto last = start;
    while (!done()) {
      if (std::chrono::duration<double>(steady_clock::now() - start).count() > limit) return false;
      // The pause gives SDL's audio thread time to mix instead of keeping a processor busy with
      // checks.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      auto now = steady_clock::now();
      // Steps by the time really passed, so a sleep that lasts longer than asked just makes a
      // longer frame and the engine keeps up with the audio thread.
      step(std::chrono::duration<float>(now - last).count());
      last = now;
    }
    return true;
  }
  void runFor(double seconds) {
    auto end = steady_clock::now() + std::chrono::duration<double>(seconds);
    // The extra second of limit makes the condition end the wait, not the limit, so the result
    // needs no check.
    runUntil([&] { return steady_clock::now() >= end; }, seconds + 1.0);
  }

  std::unique_ptr<SoundFolder> folder_;
};

// What the mixer hands the (dummy) device: the left channel of its 16-bit stereo output,
// taken after mixing. Output frames follow one another whatever the timing of the threads.
class MixCapture {
 public:
  // The device must be open already. Format and channel count are checked because onMix reads the
  // raw bytes as interleaved 16-bit stereo. SDL_mixer then holds this object's address, which is
  // why it cannot be copied.
  MixCapture() {
    int channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&rate_, &format, &channels), 1);
    EXPECT_EQ(format, AUDIO_S16SYS);
    EXPECT_EQ(channels, 2);
    Mix_SetPostMix(&MixCapture::onMix, this);
  }
  // Unhooks the callback before the mutex and the samples are destroyed. As a local of a test, the
  // object goes before TearDown ends the engine.
  ~MixCapture() { Mix_SetPostMix(nullptr, nullptr); }
  MixCapture(const MixCapture&) = delete;
  MixCapture& operator=(const MixCapture&) = delete;

  int rate() const { return rate_; }
  // Returns a copy made under the lock, since the audio thread may be appending at the same
  // moment.
  std::vector<int16_t> left() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return left_;
  }

 private:
  // SDL's audio thread.
  static void onMix(void* self, Uint8* stream, int length) {
    // SDL_mixer takes a plain function, so the object comes back through the user pointer given at
    // registration.
    auto* capture = static_cast<MixCapture*>(self);
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    std::lock_guard<std::mutex> lock(capture->mutex_);
    // `length` is in bytes and a sample takes two. Steps of 2 pick the left of each pair: 8 bytes
    // hold 4 samples, of which 0 and 2 are kept.
    for (int i = 0; i + 1 < length / 2; i += 2)
      capture->left_.push_back(samples[i]);
  }

  int rate_ = 0;
  mutable std::mutex mutex_;  // guards left_
  std::vector<int16_t> left_;
};

// Above this the output counts as sound: 1% of full scale, far below the tones' 30%.
constexpr int kAudible = 330;

// The first and one past the last audible sample, or {0, 0} for silence.
std::pair<size_t, size_t> audibleSpan(const std::vector<int16_t>& samples) {
  // These starting values make silence come out as first > last, which the return turns into {0,
  // 0}.
  size_t first = samples.size();
  size_t last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) <= kAudible) continue;
    first = std::min(first, i);
    // Just the outermost audible samples matter, so the quiet ones where a wave crosses zero do
    // not split the span. Audible samples at 3 and 7 give {3, 8}.
    last = i + 1;
  }
  return first < last ? std::pair{first, last} : std::pair<size_t, size_t>{0, 0};
}

// The pitch of a sine from its upward zero crossings between two samples, hertz.
double pitchHz(const std::vector<int16_t>& samples, size_t from, size_t to, int rate) {
  int crossings = 0;
  size_t firstCrossing = 0;
  size_t lastCrossing = 0;
  // Starts one past `from` because each sample is compared with the one before it, and stays
  // within the samples whatever `to` is.
  for (size_t i = from + 1; i < to && i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings++ == 0) firstCrossing = i;
      lastCrossing = i;
    }
  }
  // One crossing makes no full period, and the division below would be by zero.
  if (crossings < 2) return 0.0;
  // n crossings enclose n - 1 periods. For example 45 crossings over 4410 samples at 44100 Hz are
  // 44 periods in 0.1 s, or 440 Hz.
  return (crossings - 1) * static_cast<double>(rate) /
         static_cast<double>(lastCrossing - firstCrossing);
}

TEST_F(SdlMixerAudioBackendTest, RealMp3PlaysForItsLengthAtItsPitchAndBothBackendsAgree) {
  struct Case {
    const char* file;
    Mp3Tone tone;
    double hertz;
  } cases[] = {
      {"sound/effect.mp3", mp3Tone(0.5, 440.0), 440.0},
      {"sound/voice.mp3", mp3Tone(0.4, 660.0, {44100, 2, false, true, false}), 660.0},
  };
  // Filled in the order of the cases, so the second loop can look up the same file by index.
  std::vector<float> mixerDurations;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    folder_->write(c.file, c.tone.bytes);
    // A new capture for each file, hooked in before playing, so it has the very start of this
    // sound and nothing of the previous one.
    MixCapture capture;
    int id = AudioEngine::play2d(c.file);
    ASSERT_GE(id, 0);
    mixerDurations.push_back(AudioEngine::getDuration(id));
    EXPECT_NEAR(mixerDurations.back(), c.tone.seconds(), c.tone.frameSeconds());
    // An id whose sound has ended reports the Error state, so this waits for the natural end.
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == AudioState::Error; }));
    // A little longer, so that anything still sounding after the reported end would be captured
    // and lengthen the span.
    runFor(0.05);

    std::vector<int16_t> heard = capture.left();
    auto [first, last] = audibleSpan(heard);
    ASSERT_LT(first, last) << "nothing was heard";
    const double rate = capture.rate();
    // The length heard is measured from the output itself, apart from the duration the engine
    // reports, and may differ by one MP3 frame.
    EXPECT_NEAR((last - first) / rate, c.tone.seconds(), c.tone.frameSeconds());
    // Leaves out 20 ms at either end, 882 samples at 44100 Hz, so the pitch comes from the steady
    // middle of the tone.
    const auto margin = static_cast<size_t>(0.02 * rate);
    EXPECT_NEAR(pitchHz(heard, first + margin, last - margin, capture.rate()), c.hertz,
                c.hertz * 0.01);
  }

  // The same files now play without SDL_mixer, and both backends must report about the same
  // length.
  AudioEngine::useSilentBackend();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].file);
    int id = AudioEngine::play2d(cases[i].file);
    ASSERT_GE(id, 0);
    // 0.00001 s is less than one sample at 44100 Hz, so the silent backend must be right to the
    // sample, while the mixer is allowed one frame.
    EXPECT_NEAR(AudioEngine::getDuration(id), cases[i].tone.seconds(), 1e-5);
    EXPECT_NEAR(AudioEngine::getDuration(id), mixerDurations[i], cases[i].tone.frameSeconds());
  }
}

TEST_F(SdlMixerAudioBackendTest, LoopingMp3MusicStartsOverAtItsEnd) {
  // Two notes, the root and the major third above it; every pass starts on the root.
  Mp3Tone tune = mp3Tune(0.5, 330.0);
  folder_->write("sound/BGM.mp3", tune.bytes);
  MixCapture capture;
  int id = AudioEngine::play2d("sound/BGM.mp3", true, 1.0f, true);
  ASSERT_GE(id, 0);
  EXPECT_NEAR(AudioEngine::getDuration(id), 0.5, 1e-3);
  // 1.3 s cover two passes of 0.5 s and part of a third. The checks reach 0.95 s into the sound,
  // which leaves time for it to begin.
  runFor(1.3);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);

  std::vector<int16_t> heard = capture.left();
  const int rate = capture.rate();
  const size_t start = audibleSpan(heard).first;
  // Turns seconds since the first audible sample into an index, so the delay before the sound
  // began does not matter.
  const auto at = [&](double seconds) { return start + static_cast<size_t>(seconds * rate); };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // Without enough samples the windows below would be cut short and give a misleading pitch.
    ASSERT_GT(heard.size(), at(pass * 0.5 + 0.45));
    // The windows, 0.01 to 0.2 s and 0.26 to 0.45 s of a pass, keep clear of the note change in
    // the middle and of the loop point. Hearing the root again in pass 1 shows that the loop went
    // back to the start.
    EXPECT_NEAR(pitchHz(heard, at(pass * 0.5 + 0.01), at(pass * 0.5 + 0.2), rate), 330.0, 3.3);
    // A major third is four semitones: 330 × 2^(4/12) is about 415.8 Hz, and 4.2 is 1% of that.
    EXPECT_NEAR(pitchHz(heard, at(pass * 0.5 + 0.26), at(pass * 0.5 + 0.45), rate),
                330.0 * std::pow(2.0, 4.0 / 12.0), 4.2);
  }
}

TEST_F(SdlMixerAudioBackendTest, DamagedMp3PlaysWhatItHoldsOrFailsWithALogLine) {
  Mp3Tone tone = mp3Tone(1.0, 440.0, {44100, 1, true, true, false});
  struct Case {
    const char* file;
    std::string bytes;
    bool plays;
  } cases[] = {
      {"sound/cut.mp3", damagedMp3(tone, Mp3Damage::CutInHalf), true},
      {"sound/broken.mp3", damagedMp3(tone, Mp3Damage::NoiseInTheMiddle), true},
      {"sound/huge_tag.mp3", damagedMp3(tone, Mp3Damage::HugeId3Size), false},
  };
  std::vector<float> mixerDurations;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    folder_->write(c.file, c.bytes);
    int id = AudioEngine::play2d(c.file);
    ASSERT_EQ(id >= 0, c.plays);
    // Also stored for the file that does not play, so that positions in the list match the cases.
    mixerDurations.push_back(AudioEngine::getDuration(id));
    if (c.plays) {
      // The damaged file must lose some of its second but still play a good part of it.
      EXPECT_GT(mixerDurations.back(), 0.2f);
      EXPECT_LT(mixerDurations.back(), tone.seconds());
      EXPECT_TRUE(runUntil([&] { return AudioEngine::getState(id) == AudioState::Error; }));
    } else {
      EXPECT_TRUE(logContains(std::string("audio ") + c.file + ": cannot decode"));
    }
  }

  // The silent backend plays the same files, for as long where the file is only cut short
  // (its log lines are the silent backend's tests').
  AudioEngine::useSilentBackend();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].file);
    int id = AudioEngine::play2d(cases[i].file);
    EXPECT_EQ(id >= 0, cases[i].plays);
    if (i == 0) {
      EXPECT_NEAR(AudioEngine::getDuration(id), mixerDurations[i], tone.frameSeconds());
    }
  }
}

TEST_F(SdlMixerAudioBackendTest, ASoundPlaysToItsEndAndCallsBackOnce) {
  int id = AudioEngine::play2d("sound/tone.wav", false, 0.5f);
  ASSERT_GE(id, 0);
  EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
  EXPECT_NEAR(AudioEngine::getDuration(id), 0.1, 0.005);
  int calls = 0;
  std::thread::id thread;
  // The callback refers to locals of this test, which outlive the sound because the wait below
  // lasts until it has ended.
  AudioEngine::setFinishCallback(id, [&](int audioId, const std::string& file) {
    ++calls;
    thread = std::this_thread::get_id();
    EXPECT_EQ(audioId, id);
    EXPECT_EQ(file, "sound/tone.wav");
  });
  ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == AudioState::Error; }));
  // Further frames would show a second call if the end were reported twice.
  runFor(0.05);
  EXPECT_EQ(calls, 1);
  // The mixer notices the end on SDL's audio thread, yet the callback has to run on the thread
  // that steps the frames.
  EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(SdlMixerAudioBackendTest, LoopingPausedAndStoppedSoundsDoNotEnd) {
  int looping = AudioEngine::play2d("sound/tone.wav", true);
  // Long enough not to end before the pause even on a busy machine.
  int paused = AudioEngine::play2d("sound/second.wav");
  int stopped = AudioEngine::play2d("sound/second.wav");
  int calls = 0;
  for (int id : {looping, paused, stopped})
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
  AudioEngine::pause(paused);
  AudioEngine::stop(stopped);
  // Longer than second.wav's 1.0 s and about twelve passes of tone.wav, so a paused or stopped
  // sound that ran on, or a loop reported as an end, would have called back by now.
  runFor(1.2);
  EXPECT_EQ(AudioEngine::getState(looping), AudioState::Playing);
  EXPECT_EQ(AudioEngine::getState(paused), AudioState::Paused);
  EXPECT_EQ(AudioEngine::getState(stopped), AudioState::Error);
  EXPECT_EQ(calls, 0);

  AudioEngine::resume(paused);
  AudioEngine::setLoop(looping, false);  // plays out its pass, then ends
  ASSERT_TRUE(runUntil([&] { return AudioEngine::getPlayingAudioCount() == 0; }));
  // The resumed sound and the former loop each end once. The stopped one stays silent: stop() is
  // not a natural finish.
  EXPECT_EQ(calls, 2);
}

TEST_F(SdlMixerAudioBackendTest, VolumesPositionsAndAllButOne) {
  int music = AudioEngine::play2d("sound/half.wav", true, 0.8f, true);
  int effect = AudioEngine::play2d("sound/half.wav", true);
  AudioEngine::setMasterEffectVolume(0.3f, music);
  AudioEngine::setVolume(effect, 0.5f);
  AudioEngine::pauseAllExcept(music);
  EXPECT_EQ(AudioEngine::getState(effect), AudioState::Paused);
  AudioEngine::resumeAllExcept(music);
  EXPECT_EQ(AudioEngine::getState(effect), AudioState::Playing);

  // 0.6 s lies past the end of the 0.5 s sound and is refused; 0.45 s lies inside it and is
  // accepted.
  EXPECT_FALSE(AudioEngine::setCurrentTime(effect, 0.6f));
  ASSERT_TRUE(AudioEngine::setCurrentTime(effect, 0.45f));
  EXPECT_NEAR(AudioEngine::getCurrentTime(effect), 0.45, 0.05);
  // The tail plays out and the sound goes round again, looping.
  runFor(0.3);
  EXPECT_EQ(AudioEngine::getState(effect), AudioState::Playing);
  // From 0.45 s, another 0.3 s runs over the end to about 0.25 s of the next pass. A smaller time
  // than the one set proves that it went round.
  EXPECT_LT(AudioEngine::getCurrentTime(effect), 0.45f);

  // The count is 1 because the sound left out of the stop still plays.
  AudioEngine::stopAllExcept(music);
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
  AudioEngine::stopAll();
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(SdlMixerAudioBackendTest, ManySoundsAtOnceGrowTheMixer) {
  std::vector<int> ids;
  // 40 sounds at once are far more than the 8 channels SDL_mixer starts with, so a fixed set would
  // turn some away.
  for (int i = 0; i < 40; ++i)
    ids.push_back(AudioEngine::play2d("sound/tone.wav"));
  for (int id : ids)
    ASSERT_GE(id, 0);
  ASSERT_TRUE(runUntil([&] { return AudioEngine::getPlayingAudioCount() == 0; }));
  // Channels freed by ended sounds are used again.
  int again = AudioEngine::play2d("sound/tone.wav");
  EXPECT_EQ(AudioEngine::getState(again), AudioState::Playing);
}

TEST_F(SdlMixerAudioBackendTest, UndecodableFilesGiveNoSound) {
  // Plain text under an .mp3 name: the content decides, not the extension. Playing gives the
  // invalid id and a log line, preloading gives false, and a good file still loads afterwards.
  folder_->write("sound/bad.mp3", "no sound in here");
  EXPECT_EQ(AudioEngine::play2d("sound/bad.mp3"), AudioEngine::kInvalidAudioId);
  EXPECT_TRUE(logContains("audio sound/bad.mp3: cannot decode"));
  EXPECT_FALSE(AudioEngine::preload("sound/bad.mp3"));
  EXPECT_TRUE(AudioEngine::preload("sound/tone.wav"));
}

TEST_F(SdlMixerAudioBackendTest, LazyInitOpensTheDeviceWhenThereIsOne) {
  // Gives up the backend opened by SetUp, since lazyInit has to open the device itself and a
  // process can have one at a time.
  AudioEngine::end();
  SystemClock realTime;  // on the virtual clock lazyInit stays silent
  Clock::setCurrent(&realTime);
  // Steers lazyInit, which takes no options here, to the dummy driver instead of a sound card. It
  // is unset right after the call so that later tests do not inherit it.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  bool audible = AudioEngine::lazyInit();
  unsetenv("SDL_AUDIODRIVER");
  // The fixture's clock comes back before the checks, and before `realTime` goes out of scope and
  // leaves the current clock dangling.
  Clock::setCurrent(&clock());
  EXPECT_TRUE(audible);
  EXPECT_STREQ(AudioEngine::getBackend()->name(), "SDL_mixer");
  std::string error;
  // The device opened by lazyInit is still in use, so a second open gives null and a reason, not a
  // second backend.
  EXPECT_EQ(SdlMixerAudioBackend::open({}, &error), nullptr);  // one device per process
  EXPECT_NE(error.find("already open"), std::string::npos);
}

}  // namespace
}  // namespace engine

// The asset pack tool: manifest lines, the pictures, tones and tunes it writes, and how a
// second run rewrites only what changed and removes only what it made.
#include "tools/asset_pack/asset_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/mp3_stream.h"
#include "engine/audio/wav_header.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"
#include "tests/harness/image_file.h"
#include "tests/harness/temp_folder.h"
#include "tools/asset_pack/asset_manifest.h"
#include "tools/asset_pack/pcm_sound.h"

namespace asset_pack {
namespace {

namespace fs = std::filesystem;

TEST(AssetManifest, ReadsEveryKindOfLine) {
  std::vector<AssetEntry> entries;
  std::vector<std::string> errors;
  // The message after the check is evaluated only when the check fails, so errors[0] is read only
  // for a refused manifest, which is expected to have left an error.
  ASSERT_TRUE(readManifest(R"(# comment

image game/img/btn_play.png 240x120 roundrect #FF8800
  image "game/img/big bg.jpg" 64X32 circle #10203040 Two  words
image a.png 1x1 rect #abcdef "  spaced  "
sound sound/button.mp3 0.25 440
font "fonts/Arial Rounded MT Bold.ttf" DejaVuSans-Bold.ttf
music sound/BGM_hall.mp3 4 294
)",
                           "m.txt", &entries, &errors))
      << errors[0];
  // This stops the test on a wrong count, because the checks below index up to entries[5].
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].kind, AssetEntry::Kind::Image);
  EXPECT_EQ(entries[0].path, "game/img/btn_play.png");
  EXPECT_EQ(entries[0].image.width, 240);
  EXPECT_EQ(entries[0].image.height, 120);
  EXPECT_EQ(entries[0].image.shape, Shape::RoundedRectangle);
  // Each pair of hex digits is one channel: FF is 255, 88 is 8 * 16 + 8 = 136, and 00 is 0. With
  // no fourth pair the alpha is 255.
  EXPECT_EQ(entries[0].image.color, (Rgba{255, 136, 0, 255}));
  EXPECT_EQ(entries[0].image.label, "");
  EXPECT_EQ(entries[0].origin, "m.txt:3");
  EXPECT_EQ(entries[1].path, "game/img/big bg.jpg");
  // This line also covers the looser spellings: it is indented, its size has a capital X, and
  // "circle" gives the same shape as "ellipse".
  EXPECT_EQ(entries[1].image.shape, Shape::Ellipse);
  // Eight digits put the alpha last: 10, 20, 30 and 40 are 16, 32, 48 and 64.
  EXPECT_EQ(entries[1].image.color, (Rgba{16, 32, 48, 64}));
  // Unquoted label words are joined by a single space, however many stood between them. The quoted
  // label of the next picture keeps its spaces, at both ends too.
  EXPECT_EQ(entries[1].image.label, "Two words");
  EXPECT_EQ(entries[2].image.label, "  spaced  ");
  EXPECT_EQ(entries[3].kind, AssetEntry::Kind::Sound);
  EXPECT_DOUBLE_EQ(entries[3].sound.seconds, 0.25);
  EXPECT_DOUBLE_EQ(entries[3].sound.hertz, 440);
  EXPECT_EQ(entries[4].kind, AssetEntry::Kind::Font);
  EXPECT_EQ(entries[4].path, "fonts/Arial Rounded MT Bold.ttf");
  EXPECT_EQ(entries[4].font.face, "DejaVuSans-Bold.ttf");
  EXPECT_EQ(entries[5].kind, AssetEntry::Kind::Music);
  // Music fills the same sound fields as a sound line, so only the kind tells the two apart.
  EXPECT_DOUBLE_EQ(entries[5].sound.seconds, 4.0);
  EXPECT_DOUBLE_EQ(entries[5].sound.hertz, 294);
}

TEST(AssetManifest, BadLinesAreNamed) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Each row pairs one bad line with a fragment of its message, so the wording around the fragment
  // may change. Several rows sit outside a limit, such as 0 and 5000 for a side of 1 to 4096
  // pixels. Others test the notation: "1e1" and "inf" are refused although a general number parser
  // would take them.
  const Case cases[] = {
      {"picture a.png 1x1 rect #000000", "unknown kind 'picture'"},
      {"image", "'image' needs a path"},
      {"image a.png 10x10 rect", "'image' needs PATH WIDTHxHEIGHT"},
      {"image a.gif 10x10 rect #000000", "must end in .png, .jpg or .jpeg"},
      {"image a.png 10 rect #000000", "size '10' is not WIDTHxHEIGHT"},
      {"image a.png 0x10 rect #000000", "must be 1 to 4096 pixels a side"},
      {"image a.png 5000x10 rect #000000", "must be 1 to 4096 pixels a side"},
      {"image a.png 10x10 star #000000", "shape 'star' is not rect"},
      {"image a.png 10x10 rect #00000", "colour '#00000' is not #RRGGBB"},
      {"image a.png 10x10 rect #00000G", "colour '#00000G'"},
      {"image /abs.png 10x10 rect #000000", "must be relative"},
      {"image ../up.png 10x10 rect #000000", "must be relative"},
      {"image a//b.png 10x10 rect #000000", "must be relative"},
      {"image \"a.png 10x10 rect #000000", "no closing"},
      {"image \"a\"b.png 10x10 rect #000000", "must be followed by a space"},
      {"sound s.mp3 0.5", "'sound' needs PATH SECONDS HZ"},
      {"sound s.mp3 0.5 440 loud", "'sound' takes only PATH SECONDS HZ"},
      {"sound s.flac 0.5 440", "must end in .mp3, .wav or .ogg"},
      {"sound s.mp3 0 440", "length '0' must be"},
      {"sound s.mp3 31 440", "length '31' must be"},
      {"sound s.mp3 1e1 440", "length '1e1' must be"},
      {"sound s.mp3 0.5 10", "pitch '10' must be"},
      {"sound s.mp3 0.5 inf", "pitch 'inf' must be"},
      {"music m.mp3 4", "'music' needs PATH SECONDS HZ"},
      {"music m.png 4 262", "must end in .mp3, .wav or .ogg"},
      {"font f.ttf", "'font' needs PATH FACE"},
      {"font f.otf DejaVuSans.ttf", "must end in .ttf"},
      {"font f.ttf ../../etc/passwd.ttf", "must be a .ttf file name"},
      {"font f.ttf DejaVuSans.otf", "must be a .ttf file name"},
  };
  for (const Case& c : cases) {
    std::vector<AssetEntry> entries;
    std::vector<std::string> errors;
    EXPECT_FALSE(readManifest(std::string("# first\n") + c.line, "m.txt", &entries, &errors))
        << c.line;
    // One bad line gives exactly one error, even where more could be said about it. The assertion
    // also guards the errors[0] reads below.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(errors[0].rfind("m.txt: line 2: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.line << " -> " << errors[0];
    EXPECT_TRUE(entries.empty());
  }
}

// The three reads append to the same two vectors, so five entries from three manifests reach the
// merge. The second s.mp3 agrees with the first and is dropped silently, while t.mp3 differs in
// length (0.6 against 0.5) and the last s.mp3 differs in kind.
TEST(AssetManifest, RepeatsMustAgree) {
  std::vector<AssetEntry> entries;
  std::vector<std::string> errors;
  ASSERT_TRUE(
      readManifest("sound s.mp3 0.5 440\nsound t.mp3 0.5 440\n", "a.txt", &entries, &errors));
  ASSERT_TRUE(
      readManifest("sound s.mp3 0.5 440\nsound t.mp3 0.6 440\n", "b.txt", &entries, &errors));
  // The same numbers as a tune are another sound.
  ASSERT_TRUE(readManifest("music s.mp3 0.5 440\n", "c.txt", &entries, &errors));
  // The merge still reduces the list when it returns false, so a caller has to look at the result
  // and not just at the entries.
  EXPECT_FALSE(mergeRepeatedPaths(&entries, &errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "b.txt:2: t.mp3 is already described differently at a.txt:2");
  // The conflict is reported against a.txt, where the path was first described, and not against
  // the agreeing repeat in b.txt.
  EXPECT_EQ(errors[1], "c.txt:1: s.mp3 is already described differently at a.txt:1");
  // One entry is left for each path, s.mp3 and t.mp3, conflicts included.
  ASSERT_EQ(entries.size(), 2u);
}

// Gives each test its own folder and one set of options. A test first calls writeManifest, which
// stores a manifest and adds it to the options, then runs buildPack with them and looks at the
// files below "out".
class AssetPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = whelpwise_testing::processTempFolder(std::string("asset_pack_") + info->name());
    // Files left from an earlier run would change the written, unchanged and removed counts, so
    // the folder starts empty.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The output folder is only named here, not created: buildPack has to make it, and a test
    // checks that a refused build leaves none.
    options_.outDir = (dir_ / "out").string();
    options_.fontDir = WHELPWISE_DEJAVU_DIR;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Each call adds one more manifest, in call order. To change an existing one, write to its path
  // directly, or it would be listed twice.
  void writeManifest(const std::string& name, const std::string& text) {
    fs::path path = dir_ / name;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a build reads it.
    std::ofstream(path) << text;
    options_.manifests.push_back(path.string());
  }
  // Binary mode and stream buffer iterators keep every byte, whitespace included. A file that
  // cannot be opened reads as an empty string.
  static std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  PackOptions options_;
};

TEST_F(AssetPackTest, WritesPicturesOfTheAskedSizeAndColour) {
  writeManifest("m.txt",
                "image game/img/btn_play.png 240x120 rect #FF8800\n"
                "image game/img/ball.jpg 100x60 ellipse #3060D080 Ball\n");
  PackReport report;
  ASSERT_TRUE(buildPack(options_, &report)) << report.errors[0];
  EXPECT_EQ(report.written, 2);

  engine::RefPtr<engine::Image> button = engine::Image::create();
  ASSERT_TRUE(
      engine::testing::readImageFile(button.get(), (dir_ / "out/game/img/btn_play.png").string()));
  EXPECT_EQ(button->getWidth(), 240);
  EXPECT_EQ(button->getHeight(), 120);
  // Inside the rim and left of the centred name: the fill colour; the rim is darker.
  EXPECT_EQ(button->getPixel(8, 60), (engine::Color4B{255, 136, 0, 255}));
  // The fill's red is 255, so a value below 200 at the left edge can only be the darker rim.
  engine::Color4B rim = button->getPixel(0, 60);
  EXPECT_LT(rim.r, 200);
  // The name is written across the middle.
  bool hasText = false;
  // Row 60 is the middle of the 120 rows, and columns 40 to 199 stay clear of both rims. The
  // orange fill has red 255 and green 136, so a pixel with both below 100 belongs to the text.
  for (int x = 40; x < 200 && !hasText; ++x) {
    engine::Color4B p = button->getPixel(x, 60);
    hasText = p.r < 100 && p.g < 100;
  }
  EXPECT_TRUE(hasText);

  // An ellipse leaves the corners transparent; its alpha is the colour's. The content is PNG
  // whatever the name says.
  std::string bytes = readAll(dir_ / "out/game/img/ball.jpg");
  // Guards the substr below, which throws if its start lies beyond the end of the string.
  ASSERT_GT(bytes.size(), 8u);
  // The PNG signature has these three letters after its first byte.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  engine::RefPtr<engine::Image> ball = engine::Image::create();
  ASSERT_TRUE(
      ball->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(ball->getWidth(), 100);
  EXPECT_EQ(ball->getHeight(), 60);
  EXPECT_EQ(ball->getPixel(0, 0).a, 0);
  // This point is 8 pixels in from the left at half height, so it lies inside the ellipse. The
  // colour's last pair, 80, is 128.
  EXPECT_EQ(ball->getPixel(8, 30).a, 128);
}

TEST_F(AssetPackTest, AFrameIsABandRoundATransparentMiddleWithItsNameAtTheBottom) {
  writeManifest("m.txt", "image game/img/frame.png 400x300 frame #2060C0 Frame\n");
  PackReport report;
  ASSERT_TRUE(buildPack(options_, &report)) << report.errors[0];
  engine::RefPtr<engine::Image> frame = engine::Image::create();
  ASSERT_TRUE(
      engine::testing::readImageFile(frame.get(), (dir_ / "out/game/img/frame.png").string()));
  // The band is 30 pixels wide (a tenth of 300): fill colour inside its rims, nothing within.
  EXPECT_EQ(frame->getPixel(15, 150), (engine::Color4B{32, 96, 192, 255}));
  EXPECT_EQ(frame->getPixel(200, 15), (engine::Color4B{32, 96, 192, 255}));
  EXPECT_EQ(frame->getPixel(200, 150).a, 0);
  // Column 40 is ten pixels past the band's inner edge at 30, so the middle is clear close to the
  // band as well as at the centre.
  EXPECT_EQ(frame->getPixel(40, 150).a, 0);
  // The name is in the bottom band, not in the middle.
  bool hasText = false;
  // Row 285 is halfway down the bottom band, which covers rows 270 to 299. The fill's red is only
  // 32, so a pixel above 200 in all three channels is the light text.
  for (int x = 100; x < 300 && !hasText; ++x) {
    engine::Color4B p = frame->getPixel(x, 285);
    hasText = p.r > 200 && p.g > 200 && p.b > 200;
  }
  EXPECT_TRUE(hasText);
}

TEST_F(AssetPackTest, WritesMp3AsAnEncoderDoesAndWaveForWav) {
  writeManifest("m.txt",
                "sound sound/button.mp3 0.25 440\nmusic sound/BGM_hall.mp3 2 294\n"
                "sound sound/camera.wav 1.5 1000\n");
  PackReport report;
  ASSERT_TRUE(buildPack(options_, &report));

  // MP3: an ID3v2 tag, an Info frame with LAME's tag ("Xing" for the variable-rate effect,
  // "Info" for the constant-rate music), the audio, an ID3v1 tag; exactly the asked length.
  struct Mp3Case {
    const char* path;
    double seconds;
    uint16_t channels;
    const char* infoName;
    size_t sideInfoBytes;  // what the Info frame's name follows, after the frame header
  };
  // The 17 and 32 are the side information sizes of MPEG-1 Layer III frames for mono and stereo,
  // so they must change together with the channel count.
  for (const Mp3Case& c : {Mp3Case{"out/sound/button.mp3", 0.25, 1, "Xing", 17},
                           Mp3Case{"out/sound/BGM_hall.mp3", 2.0, 2, "Info", 32}}) {
    SCOPED_TRACE(c.path);
    std::string bytes = readAll(dir_ / c.path);
    engine::Mp3StreamInfo mp3;
    std::string error;
    ASSERT_TRUE(engine::readMp3Stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      &mp3, &error))
        << error;
    EXPECT_EQ(bytes.substr(0, 3), "ID3");
    // An ID3v2 header alone takes 10 bytes, so the audio must start after it.
    EXPECT_GT(mp3.audioStart, 10u);
    EXPECT_EQ(bytes.compare(mp3.audioEnd, 3, "TAG"), 0);
    // An ID3v1 tag is always 128 bytes long and stands at the very end of the file.
    EXPECT_EQ(mp3.audioEnd, bytes.size() - 128);
    // The name follows the 4-byte frame header and the side information: 21 bytes into the first
    // frame for mono, 36 for stereo.
    EXPECT_EQ(bytes.find(c.infoName, mp3.audioStart), mp3.audioStart + 4 + c.sideInfoBytes);
    EXPECT_TRUE(mp3.hasEncoderTag);
    EXPECT_FALSE(mp3.isDamaged());
    EXPECT_EQ(mp3.first.sampleRate, 44100u);
    EXPECT_EQ(mp3.first.channels, c.channels);
    // 0.25 s gives 11025 samples and 2 s gives 88200, both exact in a double, so the cast cuts
    // nothing off. Encoder padding must not be counted.
    EXPECT_EQ(mp3.playableSamples(), static_cast<uint64_t>(c.seconds * 44100));
  }

  engine::WavHeader wav;
  std::string error;
  std::string bytes = readAll(dir_ / "out/sound/camera.wav");
  ASSERT_TRUE(engine::parseWavHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     &wav, &error))
      << error;
  EXPECT_EQ(wav.formatTag, 1);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bitsPerSample, 16);
  EXPECT_EQ(wav.sampleRate, 44100u);
  // The tolerance is a little over four samples at 44100 Hz.
  EXPECT_NEAR(wav.durationSeconds(), 1.5, 1e-4);
  // The tone is a sine: its loudest sample is near 30% of full scale, and it fades in.
  int peak = 0;
  // The samples start after a 44-byte header, low byte first. The casts to uint8_t matter: a
  // signed char of 0x80 or more would fill the high byte with ones.
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                       (static_cast<uint8_t>(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  // 30% of 32767 is about 9830.
  EXPECT_NEAR(peak, 9830, 100);
  EXPECT_EQ(bytes[44], 0);
}

TEST(PlaceholderTune, LastsWholeNotesAndLoopsWithoutASeam) {
  PcmSound tune = makeTune(1.1, 262.0);
  // The checks below index the samples as interleaved left and right pairs, so they rely on two
  // channels.
  ASSERT_EQ(tune.channels, 2);
  // 1.1 s is rounded to four notes of a quarter second.
  EXPECT_EQ(tune.frames(), 4u * 11025u);
  int peak = 0;
  for (int16_t sample : tune.samples)
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  // Near 30% of full scale: the notes decay from their start.
  EXPECT_GT(peak, 8500);
  // The 30% level is a ceiling that no sample may pass; the lower bound leaves room for the decay.
  EXPECT_LE(peak, 9830);
  // The end fades to silence and the start rises from it, so the loop point does not click.
  for (size_t i : {size_t{0}, size_t{1}, tune.samples.size() - 2, tune.samples.size() - 1})
    EXPECT_LT(std::abs(tune.samples[i]), 100) << i;
  // Both channels carry the tune; every note fades out before the next starts.
  for (size_t frame = 0; frame < tune.frames(); ++frame)
    ASSERT_EQ(tune.samples[2 * frame], tune.samples[2 * frame + 1]);
  // This is the left sample of the first note's last frame, frame 11024.
  EXPECT_LT(std::abs(tune.samples[2 * (11025 - 1)]), 100);
}

TEST_F(AssetPackTest, CopiesFontsAndRewritesOnlyWhatChanged) {
  writeManifest("m.txt",
                "font \"fonts/Arial Rounded MT Bold.ttf\" DejaVuSans-Bold.ttf\n"
                "sound s/a.mp3 0.1 440\nsound s/b.mp3 0.1 880\n");
  PackReport report;
  ASSERT_TRUE(buildPack(options_, &report));
  EXPECT_EQ(report.written, 3);
  EXPECT_EQ(readAll(dir_ / "out/fonts/Arial Rounded MT Bold.ttf"),
            readAll(fs::path(WHELPWISE_DEJAVU_DIR) / "DejaVuSans-Bold.ttf"));

  // Again: nothing is rewritten.
  auto stamp = fs::last_write_time(dir_ / "out/s/a.mp3");
  ASSERT_TRUE(buildPack(options_, &report));
  // The same report is passed again and shows 0 and not 3, so each build starts its counts afresh.
  EXPECT_EQ(report.written, 0);
  EXPECT_EQ(report.unchanged, 3);
  // The unchanged time shows that the file itself was left alone, which the counts alone would not
  // prove.
  EXPECT_EQ(fs::last_write_time(dir_ / "out/s/a.mp3"), stamp);

  // One tone changes, one goes away; a file the tool did not make stays.
  std::ofstream(dir_ / "out/s/mine.txt") << "kept";
  // Opening the stream empties the manifest, so this one line replaces all three and the list of
  // manifests stays the same.
  std::ofstream(options_.manifests[0]) << "sound s/a.mp3 0.2 440\n";
  ASSERT_TRUE(buildPack(options_, &report));
  EXPECT_EQ(report.written, 1);
  // The two are b.mp3 and the font, which the manifest no longer names.
  EXPECT_EQ(report.removed, 2);
  EXPECT_TRUE(fs::exists(dir_ / "out/s/a.mp3"));
  EXPECT_FALSE(fs::exists(dir_ / "out/s/b.mp3"));
  EXPECT_FALSE(fs::exists(dir_ / "out/fonts/Arial Rounded MT Bold.ttf"));
  EXPECT_TRUE(fs::exists(dir_ / "out/s/mine.txt"));
}

TEST_F(AssetPackTest, ABadManifestWritesNothing) {
  writeManifest("good.txt", "sound s/a.mp3 0.1 440\n");
  writeManifest("bad.txt", "sound s/b.mp3 0.1\nfont f.ttf NoSuchFace.ttf\n");
  PackReport report;
  EXPECT_FALSE(buildPack(options_, &report));
  // Only the malformed sound line is reported. The unknown face on the next line goes unmentioned,
  // because faces are not looked up once a manifest fails to read.
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_EQ(report.errors[0], "bad.txt: line 1: 'sound' needs PATH SECONDS HZ");
  // Even the sound of the good manifest is not written: all manifests must read before the first
  // file is made.
  EXPECT_FALSE(fs::exists(dir_ / "out"));

  // A face that is not there fails that file, with the reason.
  options_.manifests = {options_.manifests[0]};
  writeManifest("font.txt", "font f.ttf NoSuchFace.ttf\n");
  // Unlike a line that cannot be read, a missing face stops only its own file. The build returns
  // false, yet the sound from good.txt is written.
  EXPECT_FALSE(buildPack(options_, &report));
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].find("font.txt:1: f.ttf: face"), std::string::npos)
      << report.errors[0];
  EXPECT_TRUE(fs::exists(dir_ / "out/s/a.mp3"));
}

}  // namespace
}  // namespace asset_pack

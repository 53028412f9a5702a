// The WAVE header reader: lengths of good files, and the reasons bad ones are refused.
#include "engine/audio/wav_header.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/audio/test_tone.h"

namespace engine {
namespace {

using testing::wavTone;

// Assembles WAVE files chunk by chunk and checks the header fields, the duration and the refusal
// reasons that `parseWavHeader` gives. `fmt` builds the body of a format chunk, `riff` joins
// chunks and fills in their sizes, and `parse` hands the result to the reader. This `putLe`
// overwrites bytes in place and never grows the string, so the target must already be long enough.
// That also lets tests patch a finished file.
void putLe(std::string* s, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    (*s)[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

bool parse(const std::string& bytes, WavHeader* header, std::string* error) {
  return parseWavHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), header,
                        error);
}

// A RIFF/WAVE file made of the given chunks (id + body), sizes filled in.
std::string riff(const std::vector<std::pair<std::string, std::string>>& chunks) {
  // "WAVE" belongs to the body because the RIFF size counts it.
  std::string body = "WAVE";
  for (const auto& [id, data] : chunks) {
    std::string chunk = id + std::string(4, '\0') + data;
    // The size field gives the data without its pad byte: "abc" is stored as size 3 but takes up 4
    // bytes, so that the next chunk starts at an even offset.
    putLe(&chunk, 4, static_cast<uint32_t>(data.size()), 4);
    if (data.size() % 2) chunk.push_back('\0');
    body += chunk;
  }
  std::string out = "RIFF" + std::string(4, '\0') + body;
  putLe(&out, 4, static_cast<uint32_t>(body.size()), 4);
  return out;
}

std::string fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                uint16_t blockAlign = 0, uint32_t byteRate = 0) {
  std::string f(16, '\0');
  // Zero asks for the derived value: 2 channels of 16 bits give 4. For 4-bit mono the integer
  // division gives 0 again, which is how the zero block size case gets its fault.
  if (blockAlign == 0) blockAlign = static_cast<uint16_t>(channels * bits / 8);
  // Worked out after the block size, since it depends on it.
  if (byteRate == 0) byteRate = rate * blockAlign;
  putLe(&f, 0, tag, 2);
  putLe(&f, 2, channels, 2);
  putLe(&f, 4, rate, 4);
  putLe(&f, 8, byteRate, 4);
  putLe(&f, 12, blockAlign, 2);
  putLe(&f, 14, bits, 2);
  return f;
}

TEST(WavHeader, MeasuresGoodFiles) {
  // Grows the 16-byte body to the 40 bytes of the extensible form, whose sub-format starts at
  // offset 24.
  std::string extensible = fmt(0xFFFE, 2, 48000, 16) + std::string(24, '\0');
  putLe(&extensible, 24, 1, 2);  // sub-format: PCM
  std::string fact(4, '\0');
  // 22050 samples at 22050 Hz make one second, whereas 1000 data bytes at 11100 bytes per second
  // would give about 0.09 s. The case therefore passes only if the fact chunk is used.
  putLe(&fact, 0, 22050, 4);
  struct Case {
    const char* name;
    std::string bytes;
    uint16_t channels;
    uint32_t rate;
    double seconds;
  } cases[] = {
      {"mono 16-bit tone", wavTone(0.5), 1, 8000, 0.5},
      {"stereo 8-bit tone", wavTone(0.2, 22050, 2, 8), 2, 22050, 0.2},
      {"odd-sized chunk before the data is padded",
       riff({{"fmt ", fmt(1, 1, 1000, 8)}, {"LIST", "abc"}, {"data", std::string(1500, '\0')}}), 1,
       1000, 1.5},
      {"extensible format", riff({{"fmt ", extensible}, {"data", std::string(19200, '\0')}}), 2,
       48000, 0.1},
      {"IMA ADPCM timed by its fact chunk",
       riff({{"fmt ", fmt(0x11, 1, 22050, 4, 256, 11100)},
             {"fact", fact},
             {"data", std::string(1000, '\0')}}),
       1, 22050, 1.0},
      {"data cut short counts what is there",
       riff({{"fmt ", fmt(1, 1, 1000, 16)}, {"data", std::string(2000, '\0')}})
           .substr(0, 44 + 1000),
       1, 1000, 0.5},
  };
  // The durations follow from data size over byte rate. The extensible case has 19200 / (48000 *
  // 4) = 0.1 s. The cut file keeps 1000 of its 2000 data bytes after a 44-byte header, so 1000 /
  // 2000 = 0.5 s.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WavHeader h;
    std::string error;
    ASSERT_TRUE(parse(c.bytes, &h, &error)) << error;
    EXPECT_EQ(h.channels, c.channels);
    EXPECT_EQ(h.sampleRate, c.rate);
    EXPECT_NEAR(h.durationSeconds(), c.seconds, 1e-6);
    // The data range must lie inside the buffer even when the chunk claims more, as in the cut
    // file.
    EXPECT_LE(h.dataOffset + h.dataSize, c.bytes.size());
  }
}

TEST(WavHeader, RefusesBrokenFiles) {
  std::string pcm = fmt(1, 1, 8000, 16);
  std::string longChunk = riff({{"fmt ", pcm}, {"data", "xx"}});
  // Offset 16 is the size field of the first chunk, after the 12-byte RIFF header and the 4-byte
  // id.
  putLe(&longChunk, 16, 1000, 4);  // "fmt " claims more bytes than the file has
  // Explicit block sizes and byte rates keep a row down to the fault it names. The 12-bit row
  // passes 2, for example, because the derived 12 / 8 would be 1, and the zero rate row passes a
  // byte rate that isn't zero.
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "too short"},
      {"not RIFF", "RIFX" + std::string(40, '\0'), "not a RIFF/WAVE"},
      {"RIFF but not WAVE", std::string("RIFF\x04\0\0\0AVI ", 12) + std::string(30, '\0'),
       "not a RIFF/WAVE"},
      {"no fmt chunk", riff({{"data", "abcd"}}), "before \"fmt \""},
      {"no chunks at all", riff({}), "no \"fmt \""},
      {"no data chunk", riff({{"fmt ", pcm}}), "no \"data\""},
      {"short fmt chunk", riff({{"fmt ", pcm.substr(0, 10)}, {"data", "ab"}}), "too short"},
      {"chunk past the end", longChunk, "past the end"},
      {"no channels", riff({{"fmt ", fmt(1, 0, 8000, 16, 2)}, {"data", "ab"}}), "channel"},
      {"zero rate", riff({{"fmt ", fmt(1, 1, 0, 16, 2, 2)}, {"data", "ab"}}), "sample rate"},
      {"12-bit PCM", riff({{"fmt ", fmt(1, 1, 8000, 12, 2)}, {"data", "ab"}}), "sample size"},
      {"block smaller than a frame", riff({{"fmt ", fmt(1, 2, 8000, 16, 2)}, {"data", "ab"}}),
       "block size"},
      {"zero block size", riff({{"fmt ", fmt(0x11, 1, 8000, 4, 0, 4000)}, {"data", "ab"}}),
       "block"},
      {"unknown format", riff({{"fmt ", fmt(0x55, 2, 44100, 0, 1, 16000)}, {"data", "ab"}}),
       "unsupported WAVE format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WavHeader h;
    std::string error;
    EXPECT_FALSE(parse(c.bytes, &h, &error));
    // Matching part of the message makes sure that the file was refused for the expected reason,
    // not for some other fault met earlier.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine

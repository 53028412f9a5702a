// Property lists into values: every element kind, and the inputs refused.
#include "engine/render/plist_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

// Feeds property lists, from a fixture file and from strings, to PlistReader and checks the values
// that come out or the log line that explains a refusal. The fixture installs a log sink that
// gathers messages in log_, and the refusal test searches that text for the input's name and the
// reason. The sink captures the fixture itself, so TearDown has to unhook it before the object is
// destroyed.
class PlistReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::shared().addSearchPath(WHELPWISE_TEST_DATA_DIR);  // fixtures by full path
    setLogSink(
        [this](LogLevel, std::string_view, std::string_view m) { log_ += std::string(m) + "\n"; });
  }
  void TearDown() override { setLogSink(nullptr); }
  std::string log_;
};

TEST_F(PlistReaderTest, EveryElementKind) {
  ValueMap m = PlistReader::getValueMapFromFile(WHELPWISE_TEST_DATA_DIR "/render/types.plist");
  ASSERT_FALSE(m.empty()) << log_;
  EXPECT_EQ(m["name"].asString(), "a & b");
  EXPECT_EQ(m["count"].getType(), Value::Type::Int);
  EXPECT_EQ(m["count"].asInt(), -42);
  // 5000000000 exceeds 2147483647, the largest signed 32-bit integer, so the type changes rather
  // than the number wrapping.
  EXPECT_EQ(m["big"].getType(), Value::Type::Float) << "past 32 bits, kept as a real";
  EXPECT_DOUBLE_EQ(m["big"].asDouble(), 5000000000.0);
  EXPECT_FLOAT_EQ(m["ratio"].asFloat(), 0.25f);
  EXPECT_EQ(m["on"], Value(true));
  EXPECT_EQ(m["off"], Value(false));
  EXPECT_EQ(m["when"].asString(), "2026-01-01T00:00:00Z");
  EXPECT_EQ(m["blob"].asString(), "SGVsbG8=");
  const ValueVector& list = m["list"].asVector();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].asInt(), 1);
  EXPECT_EQ(list[1]["inner"], Value(""));
  EXPECT_EQ(list[2].getType(), Value::Type::Vector);
}

TEST_F(PlistReaderTest, TopLevelArrayAndBareRoot) {
  Value v;
  ASSERT_TRUE(PlistReader::readString("<plist><array><real>1.5</real></array></plist>", &v, "t"));
  EXPECT_EQ(v.asVector().at(0).asFloat(), 1.5f);
  // The same v is reused, so the array read before must be replaced by the dictionary.
  ASSERT_TRUE(PlistReader::readString("<dict><key>k</key><integer>3</integer></dict>", &v, "t"));
  EXPECT_EQ(v["k"].asInt(), 3);
}

TEST_F(PlistReaderTest, RefusedInputsNameTheInputAndTheReason) {
  // The opening and closing tags balance at 100 each, so the text is valid XML and depth is the
  // one reason to refuse it.
  std::string deep;
  for (int i = 0; i < 100; ++i)
    deep += "<array>";
  for (int i = 0; i < 100; ++i)
    deep += "</array>";
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "not valid XML"},
      {"<plist><dict><key>a</key>", "not valid XML"},
      {"<plist></plist>", "empty"},
      {"<plist><dict><key>a</key></dict></plist>", "has no value"},
      {"<plist><dict><string>x</string></dict></plist>", "has no key"},
      {"<plist><integer>twelve</integer></plist>", "is not a number"},
      {"<plist><real>.</real></plist>", "is not a number"},
      {"<plist><color>red</color></plist>", "unknown element <color>"},
      {"bplist00\x01\x02", "binary property lists"},
      {"<plist>" + deep + "</plist>", "nested deeper"},
  };
  for (const Case& c : cases) {
    log_.clear();
    // 7 is a marker: a reader that cleared or partly filled its output before failing would change
    // it.
    Value v(7);
    EXPECT_FALSE(PlistReader::readString(c.text, &v, "input.plist")) << c.text;
    EXPECT_EQ(v, Value(7)) << "the output is left alone";
    EXPECT_NE(log_.find("input.plist"), std::string::npos) << log_;
    EXPECT_NE(log_.find(c.reason), std::string::npos) << c.text << " -> " << log_;
  }
  EXPECT_TRUE(PlistReader::getValueMapFromFile("/nonexistent/x.plist").empty());
  EXPECT_NE(log_.find("x.plist"), std::string::npos);
  // Emptied so the next match cannot come from an earlier message.
  log_.clear();
  // The file's root is a dictionary, as the first test reads it, so asking for a vector must fail.
  EXPECT_TRUE(
      PlistReader::getValueVectorFromFile(WHELPWISE_TEST_DATA_DIR "/render/types.plist").empty());
  EXPECT_NE(log_.find("not an array"), std::string::npos);
}

}  // namespace
}  // namespace engine

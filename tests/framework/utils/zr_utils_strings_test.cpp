// The string helpers and the parsers of layout, store and host texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/utils/zr_utils.h"

namespace {

using Strings = std::vector<std::string>;

// Feeds short texts to the splitters, parsers and replace helpers and compares the full result,
// mostly through tables of cases. Nothing here needs a host, a fixture or GL, and the tests share
// no state. Many rows hold malformed input, because these parsers report no errors: a bad field
// becomes 0, or the caller's value is left alone. In split itself, the separators are a set of
// characters, a run of them counts as one, a leading one yields an empty field and a trailing one
// yields nothing.
TEST(ZRUtilsSplit, RunsLeadingAndTrailingSeparators) {
  struct Case {
    const char* text;
    const char* separators;
    Strings expected;
  } cases[] = {
      {"a,,b,", ",", {"a", "b"}},  {",a", ",", {"", "a"}},
      {"a", ",", {"a"}},           {"", ",", {""}},
      {",,,", ",", {""}},          {"a b|c", " |", {"a", "b", "c"}},
      {"a| |b", " |", {"a", "b"}}, {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) {
    // Declared inside the loop because split appends and would otherwise carry fields over from
    // the row before.
    Strings out;
    ZRUtils::split(c.text, c.separators, out);
    EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
  }
}

TEST(ZRUtilsSplit, AppendsToWhatTheListHeld) {
  Strings out{"x"};
  ZRUtils::split("a,b", ",", out);
  EXPECT_EQ(out, (Strings{"x", "a", "b"}));
}

// The number of fields is the number of commas plus one, except that empty text gives none: "1,"
// gives 1 and 0. Values beyond the int range stop at its limits instead of wrapping.
TEST(ZRUtilsParseIntString, EveryCommaEndsAFieldAndEmptyFieldsAreZero) {
  struct Case {
    const char* text;
    std::vector<int> expected;
  } cases[] = {
      {"", {}},
      {"1,2,3", {1, 2, 3}},
      {"1,,3", {1, 0, 3}},  // the fields after an empty one are kept
      {",,7", {0, 0, 7}},
      {" -4, +5,x", {-4, 5, 0}},
      {"7", {7}},
      {",", {0, 0}},
      {"1,", {1, 0}},
      {"12,34,", {12, 34, 0}},
      {"99999999999,-99999999999", {2147483647, -2147483647 - 1}},
  };
  for (const auto& c : cases) {
    std::vector<int> out;
    ZRUtils::parseIntString(c.text, out);
    EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
  }
}

TEST(ZRUtilsParseIntString, NeverReadsPastTheEnd) {
  // A view into a longer buffer: reading past its end would pick up the "5".
  std::string buffer = "1,,5";
  std::vector<int> out;
  // The view covers "1,,", so the third field is empty and must be 0. A conversion that relied on
  // a terminating NUL would run on and return 5.
  ZRUtils::parseIntString(std::string_view(buffer).substr(0, 3), out);
  EXPECT_EQ(out, (std::vector<int>{1, 0, 0}));
}

TEST(ZRUtilsParsePosition, BracesSkippedCommaRequired) {
  struct Case {
    const char* text;
    // Starting from -1 separates "left unchanged" from "parsed as 0": "{5}" keeps -1, while "{,}"
    // gives 0 for both.
    float x, y;  // starting from (-1, -1)
  } cases[] = {
      {"{10,20}", 10, 20},  {"{1.5, -2.25}", 1.5f, -2.25f},
      {"[3,4]", 3, 4},  // the first and last characters are skipped whatever they are
      {"{5}", -1, -1},  // no comma: unchanged
      {"", -1, -1},         {"{", -1, -1},
      {"{}", -1, -1},       {"{,}", 0, 0},
      {"{a,b}", 0, 0},      {"1,2", 0, 0},  // "1" and "2" are taken for the braces
      {"{1e3,2}", 1000, 2},
  };
  for (const auto& c : cases) {
    float x = -1, y = -1;
    ZRUtils::parsePositionString(c.text, &x, &y);
    EXPECT_FLOAT_EQ(x, c.x) << c.text;
    EXPECT_FLOAT_EQ(y, c.y) << c.text;
    float cx = -1, cy = -1;
    // The C string version must agree with the other on each row; in addition it accepts null and
    // leaves the outputs alone.
    ZRUtils::parsePositionCString(c.text, &cx, &cy);
    EXPECT_FLOAT_EQ(cx, c.x) << c.text;
    EXPECT_FLOAT_EQ(cy, c.y) << c.text;
  }
  float x = 7, y = 7;
  ZRUtils::parsePositionCString(nullptr, &x, &y);
  EXPECT_EQ(x, 7);
}

// Each number keeps its low 8 bits instead of being clamped: 256 becomes 0, 257 becomes 1 and -1
// becomes 255. An empty field between bars is 0.
TEST(ZRUtilsParseColor, ThreeNumbersLow8Bits) {
  struct Case {
    const char* text;
    engine::Color3B expected;
  } cases[] = {
      {"255|128|0", {255, 128, 0}},
      {"256|257|-1", {0, 1, 255}},
      {"1|2", {0, 0, 0}},  // fewer than two bars: black
      {"", {0, 0, 0}},
      {"10||30", {10, 0, 30}},
      {" 7| 8| 9", {7, 8, 9}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZRUtils::parseColorString(c.text), c.expected) << c.text;
}

// Given a pointer, replace edits the text and returns whether it found the pattern; given a view,
// it returns a changed copy. An empty pattern is refused, although a plain search would find it at
// position 0.
TEST(ZRUtilsReplace, FirstOccurrenceInPlaceOrCopied) {
  std::string text = "a-b-c";
  EXPECT_TRUE(ZRUtils::replace(&text, "-", "+"));
  EXPECT_EQ(text, "a+b-c");
  EXPECT_FALSE(ZRUtils::replace(&text, "x", "y"));
  EXPECT_FALSE(ZRUtils::replace(&text, "", "y"));
  EXPECT_EQ(text, "a+b-c");
  EXPECT_EQ(ZRUtils::replace(std::string_view("abab"), "ab", "c"), "cab");
}

// The search goes on behind the inserted text, so each of the three letters in "aaa" is replaced
// once, which gives six.
TEST(ZRUtilsReplaceAll, EndsEvenWhenTheReplacementHoldsThePattern) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"aaa", "a", "aa", "aaaaaa"},  // would loop for ever if
                                     // searched again from the start
      {"abc", "", "x", "abc"},
      {"abc", "abc", "", ""},
      {"xx", "x", "x", "xx"},
      {"none", "z", "y", "none"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ZRUtils::replaceAll(&text, c.from, c.to);
    EXPECT_EQ(text, c.expected) << c.text << " " << c.from << "->" << c.to;
  }
}

TEST(ZRUtilsStringAddInt, PaddedNumbers) {
  std::string bone = "Fur0";
  ZRUtils::stringAddInt(&bone, 1, 1);
  EXPECT_EQ(bone, "Fur01");
  EXPECT_EQ(ZRUtils::stringAddInt(std::string_view("bug"), 7, 3), "bug007");
  EXPECT_EQ(ZRUtils::stringAddInt(std::string_view("n"), 1234, 2), "n1234");
  // The sign counts towards the width: -7 in width 3 is "-07". Widths of zero or less add no
  // padding.
  EXPECT_EQ(ZRUtils::stringAddInt(std::string_view("n"), -7, 3), "n-07");
  EXPECT_EQ(ZRUtils::stringAddInt(std::string_view("n"), 5, 0), "n5");
  EXPECT_EQ(ZRUtils::stringAddInt(std::string_view("n"), 5, -3), "n5");
}

TEST(ZRUtilsStartEnd, PrefixAndFirstOccurrenceSuffix) {
  EXPECT_TRUE(ZRUtils::startWith("layer_bg", "layer_"));
  EXPECT_FALSE(ZRUtils::startWith("lay", "layer_"));
  EXPECT_TRUE(ZRUtils::startWith("x", ""));
  EXPECT_TRUE(ZRUtils::endWith("a.png", ".png"));
  // The first ".png" is at index 1 and ends at 5, short of the length 9, so the result is false
  // although the text does end with it.
  EXPECT_FALSE(ZRUtils::endWith("a.png.png", ".png"));  // the first occurrence does not end it
  EXPECT_FALSE(ZRUtils::endWith("png", ".png"));
  EXPECT_TRUE(ZRUtils::equals("a", "a"));
  EXPECT_FALSE(ZRUtils::equals("a", "A"));
}

}  // namespace

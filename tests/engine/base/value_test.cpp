// Value conversions and nested containers.
#include <gtest/gtest.h>

#include "engine/base/value.h"

namespace engine {
namespace {

// Compares each `Value` with its reading as every basic type, then checks copying and lookup in
// nested containers. Conversions don't fail: text that isn't a number reads as 0, fractions are
// cut off, and 1e20 is held at the largest int. The string "true" is true as a bool yet 0 as a
// number.
TEST(Value, ConvertsBetweenNumbersStringsAndBools) {
  struct Case {
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    std::string asString;
  };
  const Case cases[] = {
      {Value(3), 3, 3.0, true, "3"},
      {Value(2.5), 2, 2.5, true, "2.5"},
      {Value("17.75"), 17, 17.75, true, "17.75"},
      {Value("true"), 0, 0.0, true, "true"},
      {Value("abc"), 0, 0.0, false, "abc"},
      {Value(false), 0, 0.0, false, "false"},
      {Value(1e20), INT32_MAX, 1e20, true, "1e+20"},
      {Value(), 0, 0.0, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.asInt(), c.asInt) << c.asString;
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble) << c.asString;
    EXPECT_EQ(c.value.asBool(), c.asBool) << c.asString;
    EXPECT_EQ(c.value.asString(), c.asString);
  }
}

TEST(Value, NestedContainersCopyDeeply) {
  ValueMap inner{{"x", Value(1)}};
  Value a(ValueMap{{"list", Value(ValueVector{Value(inner), Value("s")})}});
  Value b = a;
  // Changes an element two levels down in the copy, which would show up in `a` if the containers
  // were shared.
  b.map()["list"].vector()[1] = Value("changed");
  EXPECT_EQ(a["list"].asVector()[1].asString(), "s");
  EXPECT_EQ(b["list"].asVector()[1].asString(), "changed");
  EXPECT_EQ(a["list"].asVector()[0]["x"].asInt(), 1);
  // A missing key, or a lookup in something that isn't a map, gives a null value.
  EXPECT_TRUE(a["missing"].isNull());
  EXPECT_TRUE(Value(5)["x"].isNull());
  EXPECT_TRUE(Value(5).asVector().empty());
}

}  // namespace
}  // namespace engine

// The reader of the nurse's message file, and the file the pack ships.
#include "game/message_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/p122_prepare.h"
#include "tests/game/game_assets_fixture.h"

namespace game_testing {
namespace {

using MessageDataTest = GameAssetsTest;

// Attributes count by position, not by name: key/text, a/b and k/t all give the same pair. An
// element with fewer than two is dropped without failing the parse, while a wrong root or
// malformed XML fails it.
TEST_F(MessageDataTest, ReadsKeyAndTextFromTheFirstTwoAttributes) {
  struct Case {
    const char* name;
    const char* xml;
    bool ok;
    // Flattened in document order, so one vector comparison checks the number of messages, their
    // order and their contents.
    std::vector<std::string> keysAndTexts;  // key, text, key, text...
  };
  const Case cases[] = {
      {"two messages",
       R"(<XML><m key="P001" text="Feed her"/><m a="P002" b="Wash"/></XML>)",
       true,
       {"P001", "Feed her", "P002", "Wash"}},
      {"a third attribute is ignored",
       R"(<XML><m k="P003" t="Hi" extra="x"/></XML>)",
       true,
       {"P003", "Hi"}},
      {"fewer than two attributes are skipped",
       R"(<XML><m key="P001"/><m/><m key="P002" text="Ok"/></XML>)",
       true,
       {"P002", "Ok"}},
      {"text and comments between elements",
       "<XML>text<!-- c --><m k=\"A\" t=\"B\"/></XML>",
       true,
       {"A", "B"}},
      {"entities are decoded",
       R"(<XML><m k="P001" t="Tom &amp; Jerry"/></XML>)",
       true,
       {"P001", "Tom & Jerry"}},
      {"another root", R"(<Messages><m k="A" t="B"/></Messages>)", false, {}},
      {"not XML", "<XML><m k=\"A\"", false, {}},
      {"empty", "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh list for each case, so the failing cases also show that a refused parse leaves no
    // messages behind.
    std::vector<MyMessage> messages;
    EXPECT_EQ(MessageData::parse(c.xml, "test", &messages), c.ok);
    std::vector<std::string> flat;
    for (const MyMessage& m : messages) {
      flat.push_back(m.key);
      flat.push_back(m.text);
    }
    EXPECT_EQ(flat, c.keysAndTexts);
  }
  EXPECT_FALSE(MessageData::parse("<XML/>", "test", nullptr));
}

// A duplicate key is no error, and an unknown key gives an empty string, which the pack test below
// relies on.
TEST_F(MessageDataTest, TheFirstMessageOfAKeyWins) {
  std::vector<MyMessage> messages = {{"P001", "first"}, {"P001", "second"}, {"P002", "other"}};
  EXPECT_EQ(MessageData::textByKey(messages, "P001"), "first");
  EXPECT_EQ(MessageData::textByKey(messages, "P003"), "");
}

TEST_F(MessageDataTest, ThePackHasATextForEveryCareLevel) {
  std::vector<MyMessage> messages;
  // Stops here on failure, since the lookups below would only add nine misleading failures.
  ASSERT_TRUE(MessageData::load(MessageData::kFile, &messages));
  // Keys run from P001 to P009; an absent message and an empty text both fail here.
  for (int n = 1; n <= 9; ++n)
    EXPECT_FALSE(MessageData::textByKey(messages, P122_Prepare::messageKey(n)).empty()) << n;
  EXPECT_FALSE(MessageData::load("ConfigData/missing.xml", &messages));
  EXPECT_TRUE(logContains("ConfigData/missing.xml: cannot be read"));
}

}  // namespace
}  // namespace game_testing

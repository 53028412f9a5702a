// The player's command line: every option read, and bad values refused with a message that
// names the option.
#include "host/desktop/player_options.h"

#include <gtest/gtest.h>

namespace {

// Forwards to parsePlayerOptions, so the tests can write a command line as a braced list. Several
// tests parse twice into the same options object, which works because a successful parse starts
// again from the defaults and keeps nothing of the earlier command line.
PlayerParse parse(std::vector<std::string> args, PlayerOptions* options, std::string* error) {
  return parsePlayerOptions(args, options, error);
}

TEST(PlayerOptions, DefaultsWithoutArguments) {
  PlayerOptions options;
  std::string error;
  ASSERT_EQ(parse({}, &options, &error), PlayerParse::Run);
  EXPECT_FALSE(options.headless);
  EXPECT_EQ(options.width, 1363);
  EXPECT_EQ(options.height, 768);
  // Frames and seed are optionals, so that "not given" stays distinct from 0, which --frames
  // accepts.
  EXPECT_FALSE(options.frames.has_value());
  EXPECT_FALSE(options.seed.has_value());
  EXPECT_TRUE(options.dataDir.empty());
}

TEST(PlayerOptions, ReadsEveryOption) {
  PlayerOptions options;
  std::string error;
  // Mixes the two spellings, "--name value" and "--name=value", and a capital X in the size. The
  // seed is the largest that fits 32 bits; one more, 4294967296, is refused in
  // BadValuesNameTheOption.
  ASSERT_EQ(parse({"--headless",      "--script",
                   "s.txt",           "--screenshot-dir=shots",
                   "--frames",        "12",
                   "--seed",          "4294967295",
                   "--data-dir",      "/tmp/d",
                   "--assets",        "extra",
                   "--size",          "640X360",
                   "--language",      "zh_CN",
                   "--layout",        "game/json/a.json",
                   "--animation",     "aniLogoIn",
                   "--report-startup"},
                  &options, &error),
            PlayerParse::Run)
      << error;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.scriptPath, "s.txt");
  EXPECT_EQ(options.screenshotDir, "shots");
  // Comparing an optional with a plain value also fails when it is empty, so no separate has_value
  // check is needed.
  EXPECT_EQ(options.frames, 12);
  EXPECT_EQ(options.seed, 4294967295UL);
  EXPECT_EQ(options.dataDir, "/tmp/d");
  EXPECT_EQ(options.assetsDir, "extra");
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.height, 360);
  EXPECT_EQ(options.language, engine::LanguageType::Chinese);
  EXPECT_EQ(options.layoutPath, "game/json/a.json");
  EXPECT_EQ(options.animationName, "aniLogoIn");
  EXPECT_TRUE(options.reportStartup);
  EXPECT_FALSE(options.monkeySeconds);
  EXPECT_FALSE(options.fixedStep);
  // The monkey gets a command line of its own because --monkey is refused together with --script,
  // which the first one uses.
  ASSERT_EQ(
      parse({"--monkey=1800", "--contact-sheet", "sheet.png", "--fixed-step"}, &options, &error),
      PlayerParse::Run)
      << error;
  EXPECT_EQ(options.contactSheetPath, "sheet.png");
  EXPECT_EQ(options.monkeySeconds, 1800.0);
  EXPECT_TRUE(options.fixedStep);
}

TEST(PlayerOptions, ReadsWhereARunStartsAndHowMuchItSays) {
  PlayerOptions options;
  std::string error;
  // "medalCount=" is a valid pair with an empty value, whereas a missing '=' or an empty key is an
  // error. "a=b=c" splits at the first '=' into "a" and "b=c".
  ASSERT_EQ(parse({"--scene", "Mainscene", "--dog=Cara", "--set", "Cara=1,1,1,0", "--set",
                   "medalCount=", "--set=a=b=c", "--dump-tree", "tree.json", "--verbose"},
                  &options, &error),
            PlayerParse::Run)
      << error;
  EXPECT_EQ(options.startScene, "Mainscene");
  EXPECT_EQ(options.startDog, "Cara");
  // Every --set is kept, in order; the value is everything after the first '='.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"Cara", "1,1,1,0"}, {"medalCount", ""}, {"a", "b=c"}};
  EXPECT_EQ(options.storeValues, values);
  EXPECT_EQ(options.dumpTreePath, "tree.json");
  EXPECT_TRUE(options.verbose);
  EXPECT_FALSE(options.quiet);
  // --verbose and --quiet exclude each other within one command line only; the --verbose of the
  // parse before does not count.
  ASSERT_EQ(parse({"--quiet"}, &options, &error), PlayerParse::Run);
  EXPECT_TRUE(options.quiet);
  EXPECT_TRUE(options.storeValues.empty());
}

TEST(PlayerOptions, LaterRepeatWinsAndHelpStops) {
  PlayerOptions options;
  std::string error;
  ASSERT_EQ(parse({"--frames", "3", "--frames=0"}, &options, &error), PlayerParse::Run);
  EXPECT_EQ(options.frames, 0);
  // Arguments are read from left to right: a bad value ahead of --help is an error, while --help
  // in front ends the reading before the bad value is reached.
  EXPECT_EQ(parse({"--frames", "x", "--help"}, &options, &error), PlayerParse::Error);
  EXPECT_EQ(parse({"--help", "--frames", "x"}, &options, &error), PlayerParse::Help);
  EXPECT_NE(playerUsage().find("--script FILE"), std::string::npos);
}

TEST(PlayerOptions, BadValuesNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    // A part of the error message, not all of it, so the rest of the wording can change freely.
    const char* mentions;
  };
  // The cases cover missing, malformed and out-of-range values, then options that clash or lack a
  // partner. "--animation aniLogoIn" is such a one: ReadsEveryOption accepts it beside --layout,
  // and here it is refused alone.
  const Case cases[] = {
      {{"--frames"}, "--frames needs"},
      {{"--frames", "-1"}, "--frames -1"},
      {{"--frames", "1.5"}, "--frames 1.5"},
      {{"--frames", "100000001"}, "--frames 100000001"},
      {{"--seed", "-3"}, "--seed -3"},
      {{"--seed", "4294967296"}, "--seed 4294967296"},
      {{"--size", "800"}, "--size 800"},
      {{"--size", "0x600"}, "--size 0x600"},
      {{"--size", "800x9000"}, "--size 800x9000"},
      {{"--size", "800x600x2"}, "--size 800x600x2"},
      {{"--size", "x600"}, "--size x600"},
      {{"--language", "xx"}, "--language xx"},
      {{"--script", ""}, "--script needs"},
      {{"--data-dir="}, "--data-dir needs"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--animation", "aniLogoIn"}, "--animation needs --layout"},
      {{"--scene"}, "--scene needs a scene name or number"},
      {{"--set", "medalCount"}, "--set medalCount: not KEY=VALUE"},
      {{"--set", "=5"}, "--set =5: not KEY=VALUE"},
      {{"--verbose", "--quiet"}, "--verbose and --quiet do not go together"},
      {{"--layout", "a.json", "--scene", "13"}, "--layout shows one layout"},
      {{"--fullscreen"}, "unknown option --fullscreen"},
      {{"--monkey", "0"}, "--monkey 0: not a whole number of seconds"},
      {{"--monkey", "2.5"}, "--monkey 2.5"},
      {{"--monkey", "60", "--script", "s.txt"}, "--monkey plays by itself"},
      {{"--contact-sheet"}, "--contact-sheet needs a PNG file"},
      {{"-x"}, "unknown option -x"},
      {{"play"}, "unexpected argument 'play'"},
  };
  for (const Case& c : cases) {
    PlayerOptions options;
    // 7 is neither the default width of 1363 nor a width used in the cases, so both a reset and a
    // half-stored size would show. For "800x9000", storing 800 before refusing the height would
    // leave 800 here.
    options.width = 7;
    std::string error;
    EXPECT_EQ(parse(c.args, &options, &error), PlayerParse::Error) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(options.width, 7) << "a refused command line leaves the options alone";
  }
  // The numbers are written out because whoever starts the player sees the exit code and not the
  // constant's name; renumbering one has to fail here.
  EXPECT_EQ(kPlayerUsageExitCode, 2);
  EXPECT_EQ(kPlayerScriptFailedExitCode, 3);
}

}  // namespace

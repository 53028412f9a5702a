// The outdoor level in the desktop player, headless and in-process, played by touch from its
// script (tests/data/scripts/outdoor_play.txt) with the visible area of the design size, of a 4:3
// tablet and of a tall phone (drawn at half their pixels, which shows the same): every scene
// visited (the script probes each one's sky), every animal and toy poked, the ball thrown, a
// photograph kept in the album as a real picture with its frame round the beach, the hub reached
// by the menu with the stored progress unchanged, and a log without errors.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/color.h"
#include "tests/game/player_flow.h"

namespace {

using engine::Color4B;
using game_testing::PlayerRun;

// The frame the script chooses (the second) and the beach's sky.
const Color4B kFrame{0x1E, 0x88, 0xE5, 255};
const Color4B kBeach{0xF6, 0xB2, 0x6B, 255};

class OutdoorFlow : public game_testing::LevelFlowTest {
 protected:
  OutdoorFlow() : LevelFlowTest("outdoor_flow") {}
};

TEST_P(OutdoorFlow, EveryScenePokedAPhotoKeptAndBackToTheHub) {
  PlayerRun run(dir_, "outdoor");
  run.options.storeValues = {{"Bruce", "1,1,1,1,1,1,1,1,1"}};
  play(run, "Outdoor", "outdoor_play.txt");
  if (HasFatalFailure()) return;
  // The photograph in the album: the blue frame at its left edge, the beach's sky inside it.
  expectOneFramedPhoto(run, kFrame, 600, 384, kBeach);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OutdoorFlow, game_testing::screenSizes(),
                         game_testing::screenSizeName);

}  // namespace

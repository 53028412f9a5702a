// The dress-up level in the desktop player, headless and in-process, played by touch from its
// script (tests/data/scripts/cosplay_dress_up.txt) with the visible area of the design size, of a
// 4:3 tablet and of a tall phone (drawn at half their pixels, which shows the same): each item seen
// on the dog or her puppy (the script probes them), the frames of the photographs in their
// screenshots, the photograph kept in the album as a real picture with its frame round the scene,
// the store afterwards, a log without errors; and, started again on the same data folder, the hub
// where the dogs still wear their outfits.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/color.h"
#include "engine/render/image.h"
#include "tests/game/player_flow.h"

namespace {

using engine::Color4B;
using game_testing::describe;
using game_testing::near;
using game_testing::PlayerRun;
using game_testing::regionShare;

// The puppy's place, and the colour of the plate she wears.
constexpr float kPuppyX = 450.0f;
constexpr float kPuppyY = 250.0f;
const Color4B kPuppyPlate{0x9B, 0x5D, 0xE5, 255};
// The photograph as the camera layer shows it at the design size (design points, y up).
constexpr float kPhotoLeftBandX = 262.0f;  // inside the frame's left band
constexpr float kPhotoMiddleY = 420.0f;
constexpr float kPhotoSceneX = 700.0f;  // the room inside the frame
constexpr float kPhotoSceneY = 560.0f;
const Color4B kRoom{0xF8, 0xE1, 0xEC, 255};
// The frames, in the order of their buttons.
const Color4B kFrames[] = {{0xE9, 0x1E, 0x63, 255},
                           {0x1E, 0x88, 0xE5, 255},
                           {0x43, 0xA0, 0x47, 255},
                           {0xFB, 0x8C, 0x00, 255}};

class CosplayFlow : public game_testing::LevelFlowTest {
 protected:
  CosplayFlow() : LevelFlowTest("cosplay_flow") {}
};

TEST_P(CosplayFlow, BothDogsAreDressedPhotographedInEachFrameAndKeepTheirOutfits) {
  {
    PlayerRun run(dir_, "dress_up");
    run.options.storeValues = {{"Bruce", "1,1,1,1,1,1,1,1,0"}};
    play(run, "Cosplay", "cosplay_dress_up.txt");
    if (HasFatalFailure()) return;

    // With the design size's area, where the shots' design points cover the whole screen: the
    // puppy's plate on her, then dragged off her again.
    const bool designArea = GetParam().width * 768 == GetParam().height * 1363;
    if (designArea) {
      auto plateShare = [&run](const char* shot) {
        engine::RefPtr<engine::Image> image = run.shot(shot);
        return regionShare(image.get(), kPuppyX, kPuppyY, 80, 85,
                           [](Color4B c) { return near(c, kPuppyPlate); });
      };
      EXPECT_GT(plateShare("3_puppy_dressed"), 0.03f);
      EXPECT_LT(plateShare("4_plate_off"), 0.005f);
    }

    // The frames round the photograph, one after the other, with the room inside.
    if (designArea) {
      const char* shots[] = {"5_frame_1", "6_frame_2", "7_frame_3", "8_frame_4"};
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(shots[i]);
        engine::RefPtr<engine::Image> shot = run.shot(shots[i]);
        const Color4B frame = kFrames[i];
        EXPECT_GT(regionShare(shot.get(), kPhotoLeftBandX, kPhotoMiddleY, 4, 60,
                              [frame](Color4B c) { return near(c, frame); }),
                  0.9f)
            << describe(game_testing::pixelAt(shot.get(), kPhotoLeftBandX, kPhotoMiddleY));
        EXPECT_TRUE(near(game_testing::pixelAt(shot.get(), kPhotoSceneX, kPhotoSceneY), kRoom))
            << describe(game_testing::pixelAt(shot.get(), kPhotoSceneX, kPhotoSceneY));
      }
    }

    // The album holds the last photograph: the orange frame at its left edge, the room inside.
    expectOneFramedPhoto(run, kFrames[3], 700, 200, kRoom);
  }

  // Started again on the same data folder: the hub, the outfits still on (the script probes
  // Bruce's hat).
  PlayerRun restart(dir_, "restart");
  play(restart, "Mainscene", "cosplay_hub_after_restart.txt");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CosplayFlow, game_testing::screenSizes(),
                         game_testing::screenSizeName);

}  // namespace

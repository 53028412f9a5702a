// StandInApplication: a small application for testing the player on its own (its options,
// scripts, frames and screenshots) without the game: a sky, a meadow, the title and a hopping
// dog-shaped blob that jumps to wherever it is tapped (with the common button sound), counting
// the taps in the key-value store.
#pragma once

#include <cstdint>

#include "engine/platform/application.h"

class StandInApplication : public engine::Application {
 public:
  /// The sky's colour: the whole top of the frame shows it.
  static constexpr uint8_t kSkyRed = 120;
  static constexpr uint8_t kSkyGreen = 190;
  static constexpr uint8_t kSkyBlue = 255;
  /// The key the taps are counted under.
  static constexpr const char* kTapCountKey = "StandInTapCount";

  /// The seed the player handed over (--seed), or 0 when none was given.
  static uint32_t seed();
  /// Takes the player's seed for the hops' heights.
  static void setSeed(uint32_t seed);

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

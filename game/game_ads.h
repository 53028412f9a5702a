// GameAds: the advert requests the scenes make through the bridge: the top banner with its
// size, and the counted full-screen (interstitial) advert.
#pragma once

#include "engine/base/size.h"

class GameAds {
 public:
  GameAds() = delete;

  /// The code of the top banner the host places and measures (sent as the character '5').
  static constexpr int kBannerAlignment = 53;
  /// A full-screen advert is shown on every second request unless forced.
  static constexpr int kChartboostEvery = 2;

  /// Asks the host for the top banner with the build's banner ad unit.
  static void showAds();
  /// The top banner's size, design points (0 by 0 when the host does not say).
  static engine::Size getAdsSize();
  /// Counts a full-screen advert request (in-game location); the flags force one.
  static void showChartBoost(bool force1, bool force2);
};

// ZRChartboostLocation: where an interstitial advert is asked for; sent to the host as its
// decimal number.
#pragma once

enum ZRChartboostLocation : int {
  /// From inside the game.
  ZRChartboostLocationInGame = 0,
  /// At application start and from the play button.
  ZRChartboostLocationStartup = 1,
  /// When the application comes back from the background.
  ZRChartboostLocationResume = 2,
};

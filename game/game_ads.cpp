// The scenes' advert requests.
#include "game/game_ads.h"

#include "framework/utils/build_settings.h"
#include "framework/utils/zr_alignment.h"
#include "framework/utils/zr_chartboost_location.h"
#include "framework/utils/zr_utils.h"

namespace {

// The banner's kind code travels as one character: code 53 is '5'.
constexpr char kBannerKind = static_cast<char>(GameAds::kBannerAlignment);

}  // namespace

void GameAds::showAds() {
  // Negative positions and sizes of 0 are the host's own placement codes: top centre, full
  // width, its own height.
  ZRUtils::showAds(BuildSettings::shared().bannerAdUnit(), kBannerKind, -2, -1, 0, 0,
                   ZRAlignmentDefault, {0.0f, 0.0f});
}

engine::Size GameAds::getAdsSize() {
  return ZRUtils::getAdsSize(kBannerKind);
}

void GameAds::showChartBoost(bool force1, bool force2) {
  ZRUtils::showChartboost(kChartboostEvery, force1, force2, ZRChartboostLocationInGame);
}

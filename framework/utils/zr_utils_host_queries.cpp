// The host queries of ZRUtils, the device answers kept for the process, the start-up and
// first-run flags, and the rules for interstitial adverts.
#include <string>

#include "engine/base/log.h"
#include "engine/platform/key_value_store.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

using zr_utils_detail::bridge;

namespace {

// Read with a default of true, so a missing entry counts as a first run. The entry is only ever
// written as false, by start().
const char* const kFirstRunKey = "isFirstRunAfterInstall";
const char* const kFirstRunMarkKey = "isFirstRunAfterInstall2";
const char* const kFirstPlayKey = "isFirstPlay";
const char* const kPlayClickKey = "playClick";
constexpr int64_t kPlayClickMilliseconds = 3000;

// Only the exact text "Y" means yes; an empty answer, "y" or "1" reads as no.
bool isYes(const std::string& answer) {
  return answer == "Y";
}

/// Computes a device answer once and keeps it (`unset` marks "not computed").
bool keptAnswer(int* kept, int unset, bool (*compute)(const std::string&)) {
  // `unset` must be neither 0 nor 1. If it were 0, a kept "no" would look uncomputed and be worked
  // out again on every call. With -2, the first call turns the field into 0 or 1 and later calls
  // only compare.
  if (*kept == unset) *kept = compute(ZRUtils::getDeviceType()) ? 1 : 0;
  return *kept == 1;
}

}  // namespace

// ---- queries ----

std::string ZRUtils::getAlbumFolderPath(const std::string& prefix) {
  return callaction_retstr(ZRActionAlbumFolder, prefix);
}

std::string ZRUtils::getApplicationVersion() {
  return callaction_retstr(ZRActionAppVersion, "");
}

bool ZRUtils::backPressed() {
  return startWith(callaction_retstr(ZRActionBackPressed, ""), "1");
}

std::string ZRUtils::getDeviceType() {
  // Empty text doubles as "not asked yet", so an empty answer from the host is not kept and the
  // next call asks again.
  if (bridge().deviceType.empty()) bridge().deviceType = callaction_retstr(ZRActionDeviceType, "");
  return bridge().deviceType;
}

bool ZRUtils::isAdsVisible() {
  return isYes(callaction_retstr(ZRActionIsBannerVisible, ""));
}

std::string ZRUtils::getTemporaryFolderPath() {
  return callaction_retstr(ZRActionTemporaryFolder, "");
}

bool ZRUtils::isAdsReallyVisible() {
  return isYes(callaction_retstr(ZRActionIsBannerReallyVisible, ""));
}

bool ZRUtils::isNetworkAvailable() {
  return isYes(callaction_retstr(ZRActionIsNetworkAvailable, ""));
}

std::string ZRUtils::getPlatformStoreName() {
  if (bridge().storeName.empty()) bridge().storeName = callaction_retstr(ZRActionStoreName, "");
  return bridge().storeName;
}

bool ZRUtils::isMoreGameEnabled() {
  // The reverse of the isYes queries: everything except "0" counts as enabled, including an empty
  // answer.
  return callaction_retstr(ZRActionIsMoreGameEnabled, "") != "0";
}

engine::Size ZRUtils::getAdsSize(char kind) {
  std::string answer = callaction_retstr(ZRActionBannerSize, std::string(1, kind));
  // The zeros stand for any number that parsePositionString does not write.
  float width = 0.0f;
  float height = 0.0f;
  parsePositionString(answer, &width, &height);
  // Runtime pixels, truncated to whole pixels, then back to design points.
  return {runtime2DesignW(
              static_cast<float>(zr_utils_detail::truncateToInt(static_cast<double>(width)))),
          runtime2DesignH(
              static_cast<float>(zr_utils_detail::truncateToInt(static_cast<double>(height))))};
}

// ---- device and process ----

bool ZRUtils::isLowPerformanceDevice() {
  // "iPhone" is compared whole here, so "iPhone5" is not a low performance device, while Android
  // types are matched by their beginning.
  return keptAnswer(&bridge().lowPerformanceAnswer, -2, [](const std::string& type) {
    return type == "iPhone" || startWith(type, "Android");
  });
}

bool ZRUtils::isIPhone5() {
  return keptAnswer(&bridge().iPhone5Answer, -2,
                    [](const std::string& type) { return type == "iPhone5"; });
}

bool ZRUtils::isSmallScreen() {
  return startWith(getDeviceType(), "iPhone");
}

bool ZRUtils::isIosLowPerformanceDevice() {
  // The marker has to equal the field's starting value in BridgeState, which is -1 here and -2 for
  // the other two answers. Passing -2 would make the untouched -1 pass for a kept "no".
  return keptAnswer(&bridge().oldDeviceAnswer, -1,
                    [](const std::string& type) { return type == "iPad1" || type == "iPhone"; });
}

bool ZRUtils::isIosLowPerformanceDeviceIPad2() {
  // No answer of its own is kept, but getDeviceType keeps the type, so repeated calls normally
  // compare texts without asking the host.
  std::string type = getDeviceType();
  return type == "iPhone" || type == "iPad1" || type == "iPad2";
}

bool ZRUtils::isIosLowPerformanceDeviceIPad2Mini1() {
  return isIosLowPerformanceDeviceIPad2() || getDeviceType() == "iPadMini1";
}

bool ZRUtils::isFirstRunAfterInstall() {
  // Meaningful only after start() has run: in the second process the entry is still missing until
  // start() writes it, and would read as true.
  return engine::KeyValueStore::shared().getBoolForKey(kFirstRunKey, true);
}

// Call it once per process. A second call in the first process would find the mark already false
// and end the first-run state early.
void ZRUtils::start() {
  bridge().isStarted = true;
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  // The mark key is cleared by the first process; from the second start on the first-run
  // flag itself is cleared, so it stays true for the whole first process.
  if (store.getBoolForKey(kFirstRunMarkKey, true)) {
    // Only the mark is written; kFirstRunKey stays missing and so keeps reading as true until the
    // next process starts.
    store.setBoolForKey(kFirstRunMarkKey, false);
  } else {
    store.setBoolForKey(kFirstRunKey, false);
  }
  store.flush();
}

bool ZRUtils::isStarted() {
  return bridge().isStarted;
}

void ZRUtils::setAdsDisabled(bool disabled) {
  // Holds back later advert requests only; a banner already on screen stays until hideAds is
  // called.
  bridge().isAdsDisabled = disabled;
}

bool ZRUtils::isAdsDisabled() {
  return bridge().isAdsDisabled;
}

// ---- interstitial adverts ----

void ZRUtils::showChartboost(ZRChartboostLocation location) {
  if (bridge().isAdsDisabled) return;
  // The location travels as the decimal value of its enumerator, so renumbering the enum changes
  // what the host receives.
  callaction_void(ZRActionChartboost, std::to_string(static_cast<int>(location)));
}

// Counts calls and asks for an advert on the one that reaches `every`. With every = 3 and no force
// flag, calls 1 and 2 only count, call 3 shows and resets, and call 6 shows again. A forced call
// also restarts the count.
void ZRUtils::showChartboost(int every, bool force1, bool force2, ZRChartboostLocation location) {
  ++bridge().interstitialCounter;
  if (bridge().interstitialCounter == every || force1 || force2) {
    showChartboost(location);
    // Reset even when adverts are disabled and showChartboost(location) returned without asking
    // the host.
    bridge().interstitialCounter = 0;
  }
}

void ZRUtils::showChartboostOnAppStartup(bool skip, bool force1, bool force2, int every) {
  // A skipped start or a first run returns before the counter moves, so it does not bring the next
  // advert closer.
  if (skip || isFirstRunAfterInstall()) return;
  showChartboost(every, force1, force2, ZRChartboostLocationStartup);
}

// Shares interstitialCounter with the start-up and play button paths, so calls from all three add
// up towards `every`.
void ZRUtils::showChartboostOnAppResume(bool force1, bool force2, int every) {
  showChartboost(every, force1, force2, ZRChartboostLocationResume);
}

void ZRUtils::showChartboostOnPlayButton(bool ignored, bool force1, bool force2, int every) {
  // A press refused by the throttle returns before the stored flag, the pending flag or the
  // counter is touched.
  if (!canClick(kPlayClickKey, kPlayClickMilliseconds)) return;
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  bool isFirstPlay = store.getBoolForKey(kFirstPlayKey, true);
  // The very first play after installation only records itself below. The next accepted press
  // enters this branch once, lowers the pending flag, and later presses skip it while the flag
  // stays down.
  if (!isFirstPlay && bridge().isPlayButtonInterstitialPending) {
    bridge().isPlayButtonInterstitialPending = false;
    showChartboost(every, force1, force2, ZRChartboostLocationStartup);
  }
  // Works on the value read before the branch above, so the write made here cannot let the same
  // press count towards an advert.
  if (isFirstPlay) {
    store.setBoolForKey(kFirstPlayKey, false);
    store.flush();
  }
}

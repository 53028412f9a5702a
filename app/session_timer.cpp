// The delayed session requests.
#include "app/session_timer.h"

#include "engine/scheduler/scheduler.h"
#include "framework/utils/build_settings.h"
#include "framework/utils/zr_utils.h"

namespace {

/// The requests of every new session: more-games data, then the rating check.
void refreshSession() {
  // Both handlers run these requests, so a change here affects launch and resume alike.
  const BuildSettings& settings = BuildSettings::shared();
  ZRUtils::updateMoreGameData("", true, settings.moreGamesKey());
  ZRUtils::checkRatingOnStartup(nullptr, SessionTimer::kRatingMessage, settings.storePageLink(),
                                false);
}

}  // namespace

SessionTimer* SessionTimer::shared() {
  // The object is created on the first call and never deleted, so the this captured by the
  // scheduled handlers stays valid.
  static SessionTimer* timer = new SessionTimer();
  return timer;
}

void SessionTimer::sessionStart() {
  // Safe to capture this: the timer is the target; it lives for the process.
  engine::Scheduler::shared().schedule([this](float dt) { onSessionStartTimer(dt); }, this, 0.0f, 0,
                                       kDelaySeconds, false, kStartKey);
}

void SessionTimer::sessionResume() {
  // Safe to capture this: the timer is the target; it lives for the process.
  engine::Scheduler::shared().schedule([this](float dt) { onSessionResumeTimer(dt); }, this, 0.0f,
                                       0, kDelaySeconds, false, kResumeKey);
}

void SessionTimer::onSessionStartTimer(float) {
  refreshSession();
  // The two advert calls belong to the launch only; a resume stops after refreshSession().
  ZRUtils::prepareAdsFullScreen(BuildSettings::shared().fullScreenAdUnit());
  ZRUtils::showChartboostOnAppStartup(true, true, true, 1);
}

void SessionTimer::onSessionResumeTimer(float) {
  refreshSession();
}

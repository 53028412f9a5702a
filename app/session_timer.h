// SessionTimer: asks the host for the start-of-session services (more-games data, the rating
// prompt, the full-screen advert) two seconds after launch, and for some of them again two
// seconds after a return that counts as a new session.
#pragma once

#include "engine/base/ref.h"

class SessionTimer : public engine::Ref {
 public:
  /// Seconds between the start (or resume) and the requests.
  static constexpr float kDelaySeconds = 2.0f;
  /// The text of the rating prompt.
  static constexpr const char* kRatingMessage =
      "If you like this game please rate it to keep free updates coming. Thanks!";
  /// The scheduler keys of the two handlers.
  static constexpr const char* kStartKey = "SessionTimer::onSessionStartTimer";
  static constexpr const char* kResumeKey = "SessionTimer::onSessionResumeTimer";

  /// The process-wide timer. It is never freed, so the scheduler may keep it as a target for
  /// as long as the process runs. Game thread only.
  static SessionTimer* shared();

  /// Schedules onSessionStartTimer once, kDelaySeconds from now.
  void sessionStart();
  /// Schedules onSessionResumeTimer once, kDelaySeconds from now.
  void sessionResume();
  /// More-games data, rating check, full-screen advert, start-up interstitial.
  void onSessionStartTimer(float dt);
  /// More-games data and rating check.
  void onSessionResumeTimer(float dt);

 protected:
  SessionTimer() = default;
  ~SessionTimer() override = default;
};

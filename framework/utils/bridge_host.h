// BridgeHost: the host application as the game sees it. Every request is an action number
// plus one text; the host answers callback-shaped requests later through ZRUtils::cppcallback.
// Implementations: the JNI host (host/jni), the desktop host (host/desktop), a scripted one
// in the tests.
#pragma once

#include <optional>
#include <string>

/// The action numbers of the bridge, for hosts that dispatch on them.
enum ZRBridgeAction : int {
  ZRActionOpenURL = 1,
  ZRActionSendEMail = 2,
  ZRActionMessageYesNo = 3,
  ZRActionAlbumFolder = 5,
  ZRActionMessage = 7,
  ZRActionSharePhoto = 8,
  ZRActionShowBanner = 12,
  ZRActionHideBanner = 13,
  ZRActionSplashFinished = 14,
  /// Not a request: the host's notification that cached textures should be dropped (a value).
  ZRActionPurgeTextures = 15,
  ZRActionMenuKey = 16,
  ZRActionAddToAlbum = 17,
  ZRActionAppVersion = 18,
  ZRActionShowMoreGameButton = 19,
  ZRActionHideMoreGameButton = 20,
  ZRActionUpdateMoreGameData = 21,
  ZRActionCheckRating = 22,
  ZRActionPromptRating = 23,
  ZRActionSetMoreGameFolder = 24,
  ZRActionMoreGameDialog = 25,
  ZRActionMessage3Button = 27,
  ZRActionListFolder = 28,
  ZRActionAwardDialog = 29,
  ZRActionCamera = 30,
  ZRActionChartboost = 31,
  ZRActionBackPressed = 32,
  ZRActionDeviceType = 33,
  ZRActionIsBannerVisible = 36,
  ZRActionTemporaryFolder = 40,
  ZRActionPrepareFullScreenAd = 41,
  ZRActionShowFullScreenAd = 42,
  ZRActionAnalyticsEvent = 43,
  ZRActionStartRecord = 45,
  ZRActionStopRecord = 46,
  ZRActionPlayLastRecord = 47,
  ZRActionStopPlaying = 48,
  ZRActionClearNotifications = 49,
  ZRActionAddNotification = 50,
  /// Not a request: the host's notification that carries a custom event ("name,payload").
  ZRActionCustomEvent = 56,
  ZRActionIsBannerReallyVisible = 57,
  ZRActionParentsPage = 63,
  ZRActionIsNetworkAvailable = 64,
  /// Not a request: the host's notification that sound may play again.
  ZRActionRestoreSound = 76,
  ZRActionStoreName = 78,
  ZRActionIsMoreGameEnabled = 79,
  ZRActionBannerSize = 102,
};

/// Every member is called on the game thread.
class BridgeHost {
 public:
  virtual ~BridgeHost() = default;

  /// A request without answer. False when the host cannot be reached (nothing was sent).
  virtual bool callVoid(int action, const std::string& text) = 0;
  /// A request the host answers later through ZRUtils::cppcallback with this tag as the value
  /// and this action. False when the host cannot be reached.
  virtual bool callVoidCallback(int action, int tag, const std::string& text) = 0;
  /// A request answered at once. No value when the host cannot be reached; an empty string is
  /// the host's empty answer.
  virtual std::optional<std::string> callRetString(int action, const std::string& text) = 0;
};

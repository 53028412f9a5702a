// ZRUtils, the host bridge: the three request primitives, the host's answers and
// notifications, the requests and queries built on them, the device tests and the counted
// interstitial adverts.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "framework/utils/zr_alignment.h"
#include "framework/utils/zr_chartboost_location.h"

class BridgeHost;

/// The callback of a callback-shaped request: the answer's value (the tag of the request it
/// answers) and its text. Called on the game thread.
using ZRActionCallback = std::function<void(int value, const std::string& text)>;

/// Every function runs on the game thread unless its comment says otherwise.
namespace ZRUtils {

// ---- the host bridge: primitives ----

/// Installs the host the requests go to (null: none, every request is dropped and every
/// query answers the empty string).
void setBridgeHost(std::shared_ptr<BridgeHost> host);
/// The installed host, or null.
BridgeHost* getBridgeHost();

/// A request without answer; nothing is sent when the host cannot be reached.
void callaction_void(int action, const std::string& text);
/// A request answered later: `callback` replaces the registered callback first (even when
/// the host cannot be reached), then the request is sent.
void callaction_void_callback(int action, int tag, const std::string& text,
                              ZRActionCallback callback);
/// A request answered at once; the empty string when the host cannot be reached.
std::string callaction_retstr(int action, const std::string& text);

/// The host's answer to a callback-shaped request (`value` is the request's tag, `action`
/// its action) or one of its notifications (value 15, actions 56 and 76). It only records
/// the answer and hands the work to the game thread. May run off the game thread.
void cppcallback(int value, std::string_view text, int action);
/// The host asking the game for a text: always the empty string. May run off the game thread.
std::string javaActionRetString(int code);

/// Empties the registered callback.
void clearActionCallback();
/// Whether a callback is registered.
bool hasActionCallback();
/// The built-in handling of an arriving answer of `action`: 76 restores sound and is
/// handled (true); every other action is left to the registered callback (false).
bool handleActionCallback(int action);
/// Whether an answer waits in the pending slot. May run off the game thread.
bool hasPendingAnswer();
/// What the host's value-15 notification runs on the game thread: dropping the textures no
/// node uses. Null restores the default (the engine's texture cache).
void setUnusedTexturePurge(std::function<void()> purge);

// ---- the host bridge: requests without answer ----

/// Opens a link in the platform's browser or store.
void openURL(const std::string& link);
/// The mail composer with a picture attached; a null part is left empty.
void sendEMail(const char* to, const char* subject, const char* body, const char* attachment);
/// Shares a picture file; a null text or service identifier is left empty.
void facebookUploadPhoto(const std::string& imagePath, const char* text, const char* serviceId);
void sharePhoto(const std::string& imagePath, const char* text, const char* serviceId);
/// The banner advert. Negative x and y, and width and height of 0 or less, are the host's
/// own placement codes and are sent unconverted; `offset` is in design points. Refused before
/// `start` (logged as an error; nothing is sent and the game goes on).
void showAds(const std::string& adUnit, char kind, int x, int y, int width, int height,
             ZRAlignment alignment, engine::Vec2 offset);
/// Hides the banner.
void hideAds();
/// The more-games button; x and y below 0 are placement codes and are sent unconverted.
void showMoreGameButton(int x, int y, int width, int height, const std::string& key,
                        const std::string& link, ZRAlignment alignment, char kind);
void hideMoreGameButton();
/// Refreshes the more-games data; like the banner, refused before `start` (logged as an
/// error; nothing is sent and the game goes on).
void updateMoreGameData(const std::string& first, bool flag, const std::string& key);
/// Rating prompt: action 23 when `prompt`, else 22 (the host decides). A null title is empty.
void callRating(bool prompt, const char* title, const std::string& message, const std::string& link,
                bool flag);
void checkRatingOnStartup(const char* title, const std::string& message, const std::string& link,
                          bool flag);
void promptForRating(const char* title, const std::string& message, const std::string& link,
                     bool flag);
void setMoreGameFolder(const std::string& folder);
void showMoreGameDialog(const std::string& first, const std::string& second);
void showAwardDialog(const std::string& first, const std::string& second);
/// Loads, then shows, the full-screen advert (nothing when ads are disabled).
void prepareAdsFullScreen(const std::string& adUnit);
void showAdsFullScreen();
/// An analytics event with its further texts, up to the first null among them.
void umengEvent(const std::string& event, std::initializer_list<const char*> arguments);
void umengEvent0(const std::string& event);
void umengEvent1(const std::string& event, const std::string& argument);
void talkingStopRecord();
void talkingStopPlaying(bool flag);
void clearAllLocalNotifications();
/// A local notification `seconds` from now; a null extra is left empty.
void addLocalNotification(const std::string& message, float seconds, bool flag, const char* extra);
void showForParentDialog(const std::string& first, const std::string& second);

// ---- the host bridge: requests answered through the callback ----

/// A two-button message box; the title is left out when null.
void showMessageYesNo(const std::string& message, int tag, ZRActionCallback callback);
void showMessageYesNo(const char* title, const std::string& message, int tag,
                      ZRActionCallback callback);
/// A one-button message box. It empties the registered callback.
void showMessage(const std::string& message);
void showMessage(const char* title, const std::string& message);
/// A message box with up to three buttons, text sent unchanged.
void showMessage3Button(const std::string& text, int tag, ZRActionCallback callback);
/// A null title leaves its field empty; a null button2 or button3 is left out.
void showMessage3Button(const char* title, const std::string& message, const std::string& button1,
                        const char* button2, const char* button3, int tag,
                        ZRActionCallback callback);
/// The camera or the album; a null extra is left empty.
void showARCamera(int tag, const std::string& first, bool flag1, bool flag2, bool flag3, bool flag4,
                  ZRActionCallback callback, bool flag5, const char* extra);
void selectPhotoFromDeviceAlbum(int tag, ZRActionCallback callback, bool flag);
void selectPhotoFromDeviceCamera(int tag, ZRActionCallback callback, bool flag);
/// Starts voice recording; the numbers are the host's, sent in order with "%f".
void talkingStartRecord(float a, float b, float c, bool flag, float d, int tag,
                        ZRActionCallback callback);
/// Plays the last recording; `value` is the host's, sent with "%f".
void talkingStartPlayLast(float value, int tag, ZRActionCallback callback);

// ---- the host bridge: queries ----

/// The album folder for pictures named with `prefix`, without the final "/".
std::string getAlbumFolderPath(const std::string& prefix);
/// The application version text.
std::string getApplicationVersion();
/// Whether the host consumed the back key.
bool backPressed();
/// Asked until the host gives a non-empty answer, then kept.
std::string getDeviceType();
/// Whether the host says the banner is shown ("Y").
bool isAdsVisible();
/// The host's temporary folder (its path ends with "/").
std::string getTemporaryFolderPath();
/// Whether the banner is actually on screen ("Y").
bool isAdsReallyVisible();
bool isNetworkAvailable();
/// Asked until the host gives a non-empty answer, then kept.
std::string getPlatformStoreName();
/// True unless the host answers exactly "0" (so also when it cannot be reached).
bool isMoreGameEnabled();
/// The banner of that kind, design points; 0 by 0 when the host's answer has no comma.
engine::Size getAdsSize(char kind);

// ---- the host bridge: device and process ----

/// Device-type tests; the first three are computed once and kept.
bool isLowPerformanceDevice();
bool isIPhone5();
bool isSmallScreen();
bool isIosLowPerformanceDevice();
bool isIosLowPerformanceDeviceIPad2();
bool isIosLowPerformanceDeviceIPad2Mini1();
inline bool isIosRetina() {
  return true;
}
inline int getDeviceOSVersion() {
  return 0;
}
inline void onAppResume(bool newSession) {}
/// True during the whole first process after installation.
bool isFirstRunAfterInstall();
/// Must come before any other bridge call: sets the started flag and the first-run flags.
void start();
/// Whether `start` has run in this process.
bool isStarted();
/// When set, the advert requests send nothing.
void setAdsDisabled(bool disabled);
bool isAdsDisabled();

// ---- interstitial adverts ----

/// An interstitial at once (nothing when ads are disabled).
void showChartboost(ZRChartboostLocation location);
/// Counts the request; shows one every `every` requests, or at once when forced.
void showChartboost(int every, bool force1, bool force2, ZRChartboostLocation location);
/// The counted rule at start-up; nothing in the first process after installation.
void showChartboostOnAppStartup(bool skip, bool force1, bool force2, int every);
/// The counted rule when the application comes back.
void showChartboostOnAppResume(bool force1, bool force2, int every);
/// Nothing on the very first press after installation; later, the first accepted press
/// of each process may show one.
void showChartboostOnPlayButton(bool ignored, bool force1, bool force2, int every);

}  // namespace ZRUtils

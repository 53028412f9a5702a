// The host requests of ZRUtils: the ones without answer (links, mail, sharing, adverts,
// rating, analytics, notifications) and the ones answered later through the registered
// callback (message boxes, camera, voice recording).
#include <string>

#include "engine/base/log.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

using zr_utils_detail::boolText;
using zr_utils_detail::bridge;
using zr_utils_detail::format;
using zr_utils_detail::orEmpty;

namespace {

/// Texts joined by a separator.
std::string join(std::initializer_list<std::string_view> parts, char separator) {
  std::string out;
  // The flag is needed because testing whether the output is empty would lose the separator after
  // an empty first part: {"", "m"} must give "|m", so that later fields keep their position.
  bool isFirst = true;
  for (std::string_view part : parts) {
    if (!isFirst) out += separator;
    out.append(part);
    isFirst = false;
  }
  return out;
}

/// Refuses a request made before ZRUtils::start: the caller's fault, logged as an error; the
/// request is dropped and the game goes on.
bool requireStarted(const char* function) {
  // Callers test this first, before they convert or send anything.
  if (bridge().isStarted) return true;
  engine::logError("%s: %s", function, "please call ::start");
  return false;
}

std::string titledText(const char* title, const std::string& message) {
  // A null title sends the message without a separator, while an empty one still sends "|message".
  return title != nullptr ? join({title, message}, '|') : message;
}

}  // namespace

// ---- requests without answer ----

void ZRUtils::openURL(const std::string& link) {
  callaction_void(ZRActionOpenURL, link);
}

void ZRUtils::sendEMail(const char* to, const char* subject, const char* body,
                        const char* attachment) {
  // All four fields are sent even when null: "a", "b", null, null gives "a|b||".
  callaction_void(ZRActionSendEMail,
                  join({orEmpty(to), orEmpty(subject), orEmpty(body), orEmpty(attachment)}, '|'));
}

void ZRUtils::facebookUploadPhoto(const std::string& imagePath, const char* text,
                                  const char* serviceId) {
  // The order sent differs from the parameters: service identifier, picture path, then text.
  callaction_void(ZRActionSharePhoto, join({orEmpty(serviceId), imagePath, orEmpty(text)}, '|'));
}

void ZRUtils::sharePhoto(const std::string& imagePath, const char* text, const char* serviceId) {
  facebookUploadPhoto(imagePath, text, serviceId);
}

void ZRUtils::showAds(const std::string& adUnit, char kind, int x, int y, int width, int height,
                      ZRAlignment alignment, engine::Vec2 offset) {
  // The start test comes before the disabled test, so a call made too early is logged even when
  // adverts are switched off.
  if (!requireStarted("showAds")) return;
  if (bridge().isAdsDisabled) return;
  // Negative positions and sizes of 0 or less are the host's own placement codes.
  if (x >= 0) x = design2RuntimeX(static_cast<float>(x), alignment);
  // Each value is judged on its own, so x may be a placement code while y is a real position.
  if (y >= 0) y = design2RuntimeY(static_cast<float>(y), alignment);
  // Here 0 is left alone, unlike for x and y, where 0 is a real position and gets converted.
  if (width > 0) width = design2RuntimeW(static_cast<float>(width));
  if (height > 0) height = design2RuntimeH(static_cast<float>(height));
  // The offset is cut to whole points before the conversion: at two pixels a point, 2.7 becomes 2
  // and then 4 pixels, not 5. It is a length, so the alignment plays no part.
  int offsetWidth = design2RuntimeW(
      static_cast<float>(zr_utils_detail::truncateToInt(static_cast<double>(offset.x))));
  int offsetHeight = design2RuntimeH(
      static_cast<float>(zr_utils_detail::truncateToInt(static_cast<double>(offset.y))));
  // The ad unit stands in sixth place, between the sizes and the two offsets; the order of these
  // eight fields must stay.
  callaction_void(ZRActionShowBanner, format("%c,%d,%d,%d,%d,%s,%d,%d", kind, x, y, width, height,
                                             adUnit.c_str(), offsetWidth, offsetHeight));
}

void ZRUtils::hideAds() {
  // The disabled flag is not tested, so a banner shown earlier can still be taken away after
  // adverts are switched off.
  callaction_void(ZRActionHideBanner, "");
}

void ZRUtils::showMoreGameButton(int x, int y, int width, int height, const std::string& key,
                                 const std::string& link, ZRAlignment alignment, char kind) {
  if (x >= 0) x = design2RuntimeX(static_cast<float>(x), alignment);
  if (y >= 0) y = design2RuntimeY(static_cast<float>(y), alignment);
  // Sizes have no placement codes here and are converted whatever their value, unlike in showAds.
  width = design2RuntimeW(static_cast<float>(width));
  height = design2RuntimeH(static_cast<float>(height));
  callaction_void(ZRActionShowMoreGameButton,
                  format("%d,%d,%d,%d,%c", x, y, width, height, kind) + "," + key + "," + link);
}

void ZRUtils::hideMoreGameButton() {
  callaction_void(ZRActionHideMoreGameButton, "");
}

void ZRUtils::updateMoreGameData(const std::string& first, bool flag, const std::string& key) {
  if (!requireStarted("updateMoreGameData")) return;
  // Only the start test applies; the data is refreshed even when adverts are disabled.
  callaction_void(ZRActionUpdateMoreGameData, join({first, boolText(flag), key}, ','));
}

void ZRUtils::callRating(bool prompt, const char* title, const std::string& message,
                         const std::string& link, bool flag) {
  // Both actions carry the same four fields, so the two wrappers below differ only in the action
  // they pick.
  callaction_void(prompt ? ZRActionPromptRating : ZRActionCheckRating,
                  join({orEmpty(title), message, link, boolText(flag)}, ','));
}

void ZRUtils::checkRatingOnStartup(const char* title, const std::string& message,
                                   const std::string& link, bool flag) {
  callRating(false, title, message, link, flag);
}

void ZRUtils::promptForRating(const char* title, const std::string& message,
                              const std::string& link, bool flag) {
  callRating(true, title, message, link, flag);
}

void ZRUtils::setMoreGameFolder(const std::string& folder) {
  callaction_void(ZRActionSetMoreGameFolder, folder);
}

void ZRUtils::showMoreGameDialog(const std::string& first, const std::string& second) {
  callaction_void(ZRActionMoreGameDialog, join({first, second}, ','));
}

void ZRUtils::showAwardDialog(const std::string& first, const std::string& second) {
  // The separator belongs to the action: "|" here, but "," for the more-games dialog above. They
  // cannot be swapped freely.
  callaction_void(ZRActionAwardDialog, join({first, second}, '|'));
}

void ZRUtils::prepareAdsFullScreen(const std::string& adUnit) {
  // Preparing and showing test the flag separately, so adverts disabled between the two calls are
  // not shown. Neither call asks whether start has run.
  if (bridge().isAdsDisabled) return;
  callaction_void(ZRActionPrepareFullScreenAd, adUnit);
}

void ZRUtils::showAdsFullScreen() {
  if (bridge().isAdsDisabled) return;
  callaction_void(ZRActionShowFullScreenAd, "");
}

void ZRUtils::umengEvent(const std::string& event, std::initializer_list<const char*> arguments) {
  std::string text = event;
  for (const char* argument : arguments) {
    // This must come before the append, since adding a null pointer to a string is undefined.
    // {"a", nullptr, "b"} after event "buy" sends "buy,a".
    if (argument == nullptr) break;  // the null that ends the list
    text += ',';
    text += argument;
  }
  callaction_void(ZRActionAnalyticsEvent, text);
}

void ZRUtils::umengEvent0(const std::string& event) {
  umengEvent(event, {});
}

void ZRUtils::umengEvent1(const std::string& event, const std::string& argument) {
  // An empty argument still adds its comma: event "e" sends "e,", where umengEvent0 sends "e".
  umengEvent(event, {argument.c_str()});
}

void ZRUtils::talkingStopRecord() {
  callaction_void(ZRActionStopRecord, "");
}

void ZRUtils::talkingStopPlaying(bool flag) {
  callaction_void(ZRActionStopPlaying, boolText(flag));
}

void ZRUtils::clearAllLocalNotifications() {
  callaction_void(ZRActionClearNotifications, "");
}

void ZRUtils::addLocalNotification(const std::string& message, float seconds, bool flag,
                                   const char* extra) {
  // The seconds go out with six decimals, 90 as "90.000000". The temporary that format returns
  // lives until the whole call ends, so the view join takes of it stays valid.
  callaction_void(
      ZRActionAddNotification,
      join({message, format("%f", static_cast<double>(seconds)), boolText(flag), orEmpty(extra)},
           '|'));
}

void ZRUtils::showForParentDialog(const std::string& first, const std::string& second) {
  callaction_void(ZRActionParentsPage, join({first, second}, '|'));
}

// ---- requests answered through the callback ----

void ZRUtils::showMessageYesNo(const std::string& message, int tag, ZRActionCallback callback) {
  // There is one registered callback for all requests, so opening this box displaces the callback
  // of a request still waiting for its answer. The tag comes back as the callback's value.
  callaction_void_callback(ZRActionMessageYesNo, tag, message, std::move(callback));
}

void ZRUtils::showMessageYesNo(const char* title, const std::string& message, int tag,
                               ZRActionCallback callback) {
  callaction_void_callback(ZRActionMessageYesNo, tag, titledText(title, message),
                           std::move(callback));
}

void ZRUtils::showMessage(const std::string& message) {
  // The null callback takes the place of the registered one, so the answer to this box has no
  // callback to reach. The tag -1 only fills the field.
  callaction_void_callback(ZRActionMessage, -1, message, nullptr);
}

void ZRUtils::showMessage(const char* title, const std::string& message) {
  callaction_void_callback(ZRActionMessage, -1, titledText(title, message), nullptr);
}

void ZRUtils::showMessage3Button(const std::string& text, int tag, ZRActionCallback callback) {
  callaction_void_callback(ZRActionMessage3Button, tag, text, std::move(callback));
}

void ZRUtils::showMessage3Button(const char* title, const std::string& message,
                                 const std::string& button1, const char* button2,
                                 const char* button3, int tag, ZRActionCallback callback) {
  // The title field is always present here, even when empty, unlike in the two-button box.
  std::string text = join({orEmpty(title), message, button1}, '|');
  if (button2 != nullptr) text += std::string("|") + button2;
  // Buttons are known by position alone: with a null title, message "m", button1 "A", a null
  // button2 and button3 "C" the text is "|m|A|C", and "C" stands second.
  if (button3 != nullptr) text += std::string("|") + button3;
  callaction_void_callback(ZRActionMessage3Button, tag, text, std::move(callback));
}

void ZRUtils::showARCamera(int tag, const std::string& first, bool flag1, bool flag2, bool flag3,
                           bool flag4, ZRActionCallback callback, bool flag5, const char* extra) {
  // The five flags follow one another in the text although the callback parts the last one from
  // the others in the parameter list.
  callaction_void_callback(ZRActionCamera, tag,
                           join({first, boolText(flag1), boolText(flag2), boolText(flag3),
                                 boolText(flag4), boolText(flag5), orEmpty(extra)},
                                '|'),
                           std::move(callback));
}

void ZRUtils::selectPhotoFromDeviceAlbum(int tag, ZRActionCallback callback, bool flag) {
  // The marker and its flag travel together in the last "|" field, parted by a comma. The string
  // outlives the call, so the pointer passed on stays valid.
  std::string extra = std::string("OPEN_ALBUM,") + boolText(flag);
  showARCamera(tag, "", false, false, false, false, std::move(callback), false, extra.c_str());
}

void ZRUtils::selectPhotoFromDeviceCamera(int tag, ZRActionCallback callback, bool flag) {
  // Album and camera use the same action and differ only in this marker, so a callback serving
  // both needs different tags to tell their answers apart.
  std::string extra = std::string("OPEN_CAMERA,") + boolText(flag);
  showARCamera(tag, "", false, false, false, false, std::move(callback), false, extra.c_str());
}

void ZRUtils::talkingStartRecord(float a, float b, float c, bool flag, float d, int tag,
                                 ZRActionCallback callback) {
  // The flag is sent as a single character among the numbers: 1, 0.5, 2, true, 3 gives
  // "1.000000,0.500000,2.000000,1,3.000000".
  callaction_void_callback(ZRActionStartRecord, tag,
                           format("%f,%f,%f,%c,%f", static_cast<double>(a), static_cast<double>(b),
                                  static_cast<double>(c), flag ? '1' : '0', static_cast<double>(d)),
                           std::move(callback));
}

void ZRUtils::talkingStartPlayLast(float value, int tag, ZRActionCallback callback) {
  callaction_void_callback(ZRActionPlayLastRecord, tag, format("%f", static_cast<double>(value)),
                           std::move(callback));
}

// The desktop host's answers. Texts that may carry build settings (ad units, store links, the
// more-games key) are never written to the log: only the request's name is.
#include "host/desktop/desktop_bridge_host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "framework/utils/zr_utils.h"
#include "host/desktop/desktop_notices.h"

namespace {

// Answers the game's platform requests on a desktop, using a data folder, an outbox file and an
// optional message-box callback in place of a phone's services. Requests without a result go
// through callVoid(), which shows a notice where noticeFor() supplies one and otherwise hands over
// to answerVoid(). Message boxes go through callVoidCallback(), which turns the pressed button
// into text and sends it back under the request's tag, while callRetString() answers queries
// directly. The album, temporary folder and outbox all hang off dataDir_, which is fixed at
// construction and also bounds what listFolder() will list.
std::string withoutFinalSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// The data folder as an absolute path without "." or ".." parts: the folders the host answers
// are absolute, as a phone's are.
std::string absoluteFolder(const std::string& folder) {
  // If the path cannot be made absolute, the folder as given is normalised instead, and if that
  // fails too it is used unchanged. The final slash must go because the other methods append
  // "/Album", "/tmp" and "/" themselves.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  std::optional<std::string> normal =
      engine::FileUtils::normalisePath(error ? folder : absolute.string());
  return withoutFinalSlash(normal.value_or(folder));
}

// Keeps empty parts: "a||b" gives "a", "" and "b", and an empty text gives one empty part. The
// result therefore has at least one element, which is why parseMessageBox() may read parts[0]
// unchecked.
std::vector<std::string> splitBars(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

/// What a logged no-op is called in the log.
const char* requestName(int action) {
  switch (action) {
    case ZRActionOpenURL:
      return "open link";
    case ZRActionShowBanner:
      return "show banner";
    case ZRActionHideBanner:
      return "hide banner";
    case ZRActionSplashFinished:
      return "splash finished";
    case ZRActionMenuKey:
      return "menu key";
    case ZRActionAddToAlbum:
      return "add to album";
    case ZRActionShowMoreGameButton:
      return "show more-games button";
    case ZRActionHideMoreGameButton:
      return "hide more-games button";
    case ZRActionUpdateMoreGameData:
      return "more-games data";
    case ZRActionCheckRating:
      return "rating check";
    case ZRActionPromptRating:
      return "rating prompt";
    case ZRActionSetMoreGameFolder:
      return "more-games folder";
    case ZRActionMoreGameDialog:
      return "more-games dialog";
    case ZRActionAwardDialog:
      return "award dialog";
    case ZRActionCamera:
      return "camera";
    case ZRActionChartboost:
      return "interstitial";
    case ZRActionPrepareFullScreenAd:
      return "prepare full-screen advert";
    case ZRActionShowFullScreenAd:
      return "show full-screen advert";
    case ZRActionAnalyticsEvent:
      return "analytics event";
    case ZRActionStartRecord:
      return "start recording";
    case ZRActionStopRecord:
      return "stop recording";
    case ZRActionPlayLastRecord:
      return "play recording";
    case ZRActionStopPlaying:
      return "stop playing";
    case ZRActionClearNotifications:
      return "clear notifications";
    case ZRActionAddNotification:
      return "add notification";
    case ZRActionParentsPage:
      return "parents' page";
    default:
      // The callers log the action's number beside the name, so a request without a name of its
      // own can still be told apart.
      return "request";
  }
}

}  // namespace

// The folder is read from options_, not from the parameter, which has been moved from by then.
// Members are initialised in the order the class declares them, so options_ must stay declared
// before dataDir_.
DesktopBridgeHost::DesktopBridgeHost(Options options)
    : options_(std::move(options)),
      dataDir_(absoluteFolder(options_.dataDir.empty()
                                  ? engine::FileUtils::shared().getWritablePath()
                                  : options_.dataDir)) {}

// Makes the folder on request. A failure is only logged and the path is still returned, so a
// caller may be given a folder that does not exist. The path has no final slash, unlike
// temporaryFolder()'s.
std::string DesktopBridgeHost::albumFolder() const {
  std::string folder = dataDir_ + "/Album";
  if (!engine::FileUtils::shared().createDirectory(folder))
    engine::logWarning("desktop host: album folder %s: %s", folder.c_str(), "cannot be created");
  return folder;
}

std::string DesktopBridgeHost::temporaryFolder() const {
  std::string folder = dataDir_ + "/tmp";
  if (!engine::FileUtils::shared().createDirectory(folder))
    engine::logWarning("desktop host: temporary folder %s: %s", folder.c_str(),
                       "cannot be created");
  return folder + "/";
}

std::string DesktopBridgeHost::outboxPath() const {
  return dataDir_ + "/outbox.log";
}

std::string DesktopBridgeHost::answerText(int action, int buttonIndex) {
  // Yes is button 0 but is answered "1", and No is button 1 but is answered "0". Other boxes
  // answer with the index itself, so the third button gives "2".
  if (action == ZRActionMessageYesNo) return buttonIndex == 0 ? "1" : "0";
  return std::to_string(buttonIndex);
}

// Splits a request's text into title, message and button labels. The buttons list comes back with
// at least one label in each case, and callVoidCallback() relies on that when it falls back to
// button 0.
DesktopMessageBox DesktopBridgeHost::parseMessageBox(int action, int tag, const std::string& text) {
  DesktopMessageBox box;
  box.action = action;
  box.tag = tag;
  std::vector<std::string> parts = splitBars(text);
  if (action == ZRActionMessage3Button) {
    box.title = parts[0];
    if (parts.size() > 1) box.message = parts[1];
    // Takes three labels at most: "Title|Text|A|B|C|D" gives A, B and C, and D is dropped.
    for (size_t i = 2; i < parts.size() && box.buttons.size() < 3; ++i)
      box.buttons.push_back(parts[i]);
    if (box.buttons.empty()) box.buttons.push_back("OK");
    return box;
  }
  // "title|message", or the message alone.
  if (parts.size() >= 2) {
    box.title = parts[0];
    // Cut from the original text and not taken from parts[1], so bars inside the message survive:
    // "Note|a|b" has the title "Note" and the message "a|b".
    box.message = text.substr(parts[0].size() + 1);
  } else {
    box.message = text;
  }
  if (action == ZRActionMessageYesNo) {
    box.buttons = {"Yes", "No"};
  } else {
    box.buttons = {"OK"};
  }
  return box;
}

// Makes any text fit on one outbox line, so that one entry is one line. Backslashes are doubled so
// that a real line break, written \n, differs from a backslash followed by an n in the text,
// written \\n.
std::string DesktopBridgeHost::outboxLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\t':
        line += "\\t";
        break;
      default:
        // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 letters,
        // would otherwise be negative and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          // Needs five bytes: a backslash, x, two hex digits and the final null.
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
          line += escape;
        } else {
          line += c;
        }
    }
  }
  return line;
}

bool DesktopBridgeHost::appendToOutbox(const char* kind, const std::string& text) const {
  FILE* f = std::fopen(outboxPath().c_str(), "a");
  if (f == nullptr) {
    engine::logWarning("desktop host: outbox %s: %s", outboxPath().c_str(), "cannot be written");
    return false;
  }
  bool written = std::fprintf(f, "%s: %s\n", kind, outboxLine(text).c_str()) > 0;
  // fclose() stands first so that the file is closed even when the print failed. Its result counts
  // too, because buffered text may only reach the disk, and fail, at this point.
  written = std::fclose(f) == 0 && written;
  if (!written) {
    engine::logWarning("desktop host: outbox %s: %s", outboxPath().c_str(), "cannot be written");
  }
  return written;
}

bool DesktopBridgeHost::isInsideDataFolder(const std::string& path) const {
  // Normalising first takes out "..", so a path cannot start with the data folder and then climb
  // out of it. The comparison includes the slash: for "/home/data", "/home/data/x" is inside and
  // "/home/data2" is not. A relative path is refused.
  std::optional<std::string> normal = engine::FileUtils::normalisePath(path);
  return normal && engine::FileUtils::isAbsolutePath(*normal) &&
         (*normal == dataDir_ || normal->rfind(dataDir_ + "/", 0) == 0);
}

// Returns each matching name followed by a bar, as in "a.png|b.png|". The answer is empty when
// nothing matches, and also when the folder is refused, missing or cannot be resolved.
std::string DesktopBridgeHost::listFolder(const std::string& text) const {
  // "folder|suffix"; the folder may hold bars of its own, the suffix holds none.
  size_t bar = text.rfind('|');
  // With "a|b|.png" the folder is "a|b" and the suffix ".png". Without a bar the whole text is the
  // folder, and the empty suffix matches every name.
  std::string folder = bar == std::string::npos ? text : text.substr(0, bar);
  std::string suffix = bar == std::string::npos ? std::string() : text.substr(bar + 1);
  std::string answer;
  // The host lists its own folders only, as a phone's host lists only what the game may see.
  if (!isInsideDataFolder(folder)) {
    engine::logWarning("desktop host: list %s: outside the data folder %s; refused", folder.c_str(),
                       dataDir_.c_str());
    return answer;
  }
  engine::FileUtils& files = engine::FileUtils::shared();
  if (!files.isDirectoryExist(folder)) return answer;
  std::error_code error;
  // Resolved through links because the targets compared with it below are resolved as well; the
  // folder as spelled might not match them.
  const std::filesystem::path realFolder = std::filesystem::canonical(folder, error);
  if (error) return answer;
  for (const std::string& name : files.listFiles(folder)) {
    // A name with a bar in it would read as two names in the answer, so it is left out, as are
    // names starting with a dot.
    if (name.empty() || name[0] == '.' || name.find('|') != std::string::npos) continue;
    // The length test must come first: with a name shorter than the suffix the subtraction would
    // wrap round and compare() would throw.
    if (name.size() < suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // Plain files, and links only to plain files inside the same folder.
    const std::filesystem::path entry = std::filesystem::path(folder) / name;
    if (std::filesystem::is_symlink(entry, error)) {
      std::filesystem::path target = std::filesystem::canonical(entry, error);
      // A broken link sets the error, and a target in another folder, even a subfolder of this
      // one, has a different parent. Both are skipped.
      if (error || target.parent_path() != realFolder) continue;
    }
    if (!std::filesystem::is_regular_file(entry, error)) continue;
    answer += name + "|";
  }
  return answer;
}

// Returns true on every path, a failed mail included: the request counts as handled and failures
// show only in the log.
bool DesktopBridgeHost::callVoid(int action, const std::string& text) {
  std::optional<DesktopMessageBox> box = noticeFor(action, text, outboxPath());
  if (!box) return answerVoid(action, text);
  // A mail is written to the outbox before the box names it; one that cannot be written is
  // reported by the outbox alone, not by a box that says it was written.
  if (action == ZRActionSendEMail && !writeMail(text)) return true;
  engine::logMessage(engine::LogLevel::Info, engine::kLogTag, "desktop host: notice %s",
                     box->logText.c_str());
  // The answer is ignored, since a notice has no caller waiting for a button.
  if (options_.answerMessageBox) options_.answerMessageBox(*box);
  return true;
}

bool DesktopBridgeHost::writeMail(const std::string& text) const {
  // A failure is logged by the outbox, a success here: one line either way.
  if (!appendToOutbox("mail", text)) return false;
  engine::logDebug("desktop host: %s %s", "mail written to", outboxPath().c_str());
  return true;
}

bool DesktopBridgeHost::answerVoid(int action, const std::string& text) {
  switch (action) {
    case ZRActionSendEMail:
      writeMail(text);
      return true;
    case ZRActionSharePhoto:
      if (appendToOutbox("share", text))
        engine::logDebug("desktop host: %s %s", "sharing written to", outboxPath().c_str());
      return true;
    case ZRActionAddToAlbum:
      engine::logDebug("desktop host: %s %s", "picture kept in the album:", text.c_str());
      return true;
    case ZRActionAnalyticsEvent: {
      // Only the part before the first comma is logged: "level,3" is logged as "level". Without a
      // comma find() gives npos and the whole text is taken.
      std::string event = text.substr(0, text.find(','));
      engine::logDebug("desktop host: %s %s", "analytics event", event.c_str());
      return true;
    }
    default:
      engine::logDebug("desktop host: %s (action %d): nothing to do on the desktop",
                       requestName(action), action);
      return true;
  }
}

bool DesktopBridgeHost::callVoidCallback(int action, int tag, const std::string& text) {
  if (action != ZRActionMessageYesNo && action != ZRActionMessage &&
      action != ZRActionMessage3Button) {
    // The camera and voice recording have no desktop counterpart: no answer comes.
    engine::logDebug("desktop host: %s (action %d): not available on the desktop",
                     requestName(action), action);
    // True although nothing was done, and cppcallback() is not called for this tag.
    return true;
  }
  DesktopMessageBox box = parseMessageBox(action, tag, text);
  // Without a callback, or with an index outside the box's buttons such as -1, the first button
  // counts as pressed. For a yes/no box that means Yes, sent back as "1".
  int pressed = options_.answerMessageBox ? options_.answerMessageBox(box) : 0;
  if (pressed < 0 || pressed >= static_cast<int>(box.buttons.size())) pressed = 0;
  // Answered like a phone's host: the answer is delivered at the game's next tick.
  ZRUtils::cppcallback(tag, answerText(action, pressed), action);
  return true;
}

// The forms of the answers differ by query, "Y" or "N" for some and "0" for others, so a new case
// must use the form its own caller compares with.
std::optional<std::string> DesktopBridgeHost::callRetString(int action, const std::string& text) {
  switch (action) {
    case ZRActionAlbumFolder:
      return albumFolder();
    case ZRActionAppVersion:
      return options_.applicationVersion;
    case ZRActionListFolder:
      return listFolder(text);
    case ZRActionBackPressed:
      return std::string("0");
    case ZRActionDeviceType:
      return std::string("Desktop");
    case ZRActionIsBannerVisible:
    case ZRActionIsBannerReallyVisible:
      return std::string("N");
    case ZRActionTemporaryFolder:
      return temporaryFolder();
    case ZRActionIsNetworkAvailable:
      return std::string("Y");
    case ZRActionStoreName:
      return std::string("Desktop");
    case ZRActionIsMoreGameEnabled:
      return std::string("0");
    case ZRActionBannerSize:
      return std::string("{0,0}");
    default:
      engine::logDebug("desktop host: query (action %d): %s", action, "no answer on the desktop");
      // An unknown query gets an empty text and not an empty optional, so it still counts as
      // answered.
      return std::string();
  }
}

// DesktopBridgeHost: the host application of the desktop player, in-process. Message boxes
// are answered by a hook (a script when headless, a window's dialog otherwise) or by their
// first button; the same hook shows what a phone would show for the rating prompt, a page
// opened, the page for parents and a mail (desktop_notices.h). The album and temporary folders
// live under the user's data folder, and only folders there are listed; mail and sharing are
// written to an outbox file there; adverts and analytics are logged no-ops. It needs no window
// system: the SDL dialog hook is a separate library.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/utils/bridge_host.h"

/// A message box the game asked for.
struct DesktopMessageBox {
  /// The request's action: 3 (yes/no), 7 (one button) or 27 (up to three buttons).
  int action = 0;
  /// The request's tag, sent back as the answer's value.
  int tag = 0;
  std::string title;
  std::string message;
  /// The labels, first button first.
  std::vector<std::string> buttons;
  /// Shown for information (a request without answer): the pressed button goes nowhere.
  bool isNotice = false;
  /// A notice's log line: what the box says, without the build settings it may show (links).
  std::string logText;
};

class DesktopBridgeHost : public BridgeHost {
 public:
  /// Answers a message box with the index of the pressed button (0 = the first; an index
  /// outside the buttons counts as 0).
  using MessageBoxAnswer = std::function<int(const DesktopMessageBox& box)>;

  struct Options {
    /// The user's data folder (the player's --data-dir); "" means the engine's writable folder.
    std::string dataDir;
    /// The answer to the version query.
    std::string applicationVersion = WHELPWISE_APP_VERSION;
    /// Null: every box is answered with its first button.
    MessageBoxAnswer answerMessageBox;
  };

  explicit DesktopBridgeHost(Options options);
  DesktopBridgeHost() : DesktopBridgeHost(Options{}) {}

  /// Replaces the message-box hook (null: the first button).
  void setMessageBoxAnswer(MessageBoxAnswer answer) {
    options_.answerMessageBox = std::move(answer);
  }

  /// The data folder as an absolute path, without its final "/".
  const std::string& dataDir() const { return dataDir_; }
  /// Where saved pictures go (created on demand), without the final "/".
  std::string albumFolder() const;
  /// The temporary folder (created on demand), with its final "/".
  std::string temporaryFolder() const;
  /// The file mail and sharing requests are appended to.
  std::string outboxPath() const;

  /// The answer text of a pressed button: yes/no boxes answer "1" for the first button (yes)
  /// and "0" for the second; other boxes the button's index in decimal.
  static std::string answerText(int action, int buttonIndex);
  /// The box a request's text describes ("title|message|button1|button2|button3" as the
  /// action prescribes; a box without a title has only the message).
  static DesktopMessageBox parseMessageBox(int action, int tag, const std::string& text);
  /// A request's text as one line of the outbox: a backslash and every control character
  /// (line breaks included) written as an escape.
  static std::string outboxLine(const std::string& text);

  // BridgeHost; every call is on the game thread
  bool callVoid(int action, const std::string& text) override;
  bool callVoidCallback(int action, int tag, const std::string& text) override;
  std::optional<std::string> callRetString(int action, const std::string& text) override;

 private:
  /// The request's own work; callVoid then shows its notice.
  bool answerVoid(int action, const std::string& text);
  // Appends one line; false, logged, when the outbox cannot be written.
  bool appendToOutbox(const char* kind, const std::string& text) const;
  // Writes a mail to the outbox; false, logged, when it cannot be.
  bool writeMail(const std::string& text) const;
  // Whether a path lies in the data folder (after "." and ".." parts are resolved).
  bool isInsideDataFolder(const std::string& path) const;
  // The files of a folder inside the data folder whose names end with the suffix, each
  // followed by a bar; links are followed only to files in the same folder.
  std::string listFolder(const std::string& text) const;

  Options options_;
  std::string dataDir_;
};

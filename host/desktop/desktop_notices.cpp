// Reading the requests' texts for their boxes. Fields are split as the requests join them: the
// rating prompt's "title,message,link,flag" (the message may hold commas: the link and the flag
// are the last two fields), the parents' page "key|link", a mail "to|subject|body|attachment".
#include "host/desktop/desktop_notices.h"

#include "framework/utils/bridge_host.h"

namespace {

/// The part of `text` before the first `separator` (all of it when there is none), and the rest.
std::pair<std::string, std::string> splitFirst(const std::string& text, char separator) {
  size_t at = text.find(separator);
  if (at == std::string::npos) return {text, ""};
  return {text.substr(0, at), text.substr(at + 1)};
}

/// `logDetail`: what the log line may add to the title (never a link: links are build settings).
DesktopMessageBox notice(int action, std::string title, std::string message,
                         std::vector<std::string> buttons, const std::string& logDetail) {
  DesktopMessageBox box;
  box.logText = "\"" + title + "\"" + (logDetail.empty() ? "" : ": " + logDetail);
  box.action = action;
  box.tag = -1;
  box.isNotice = true;
  box.title = std::move(title);
  box.message = std::move(message);
  box.buttons = std::move(buttons);
  return box;
}

}  // namespace

std::optional<DesktopMessageBox> noticeFor(int action, const std::string& text,
                                           const std::string& outboxPath) {
  switch (action) {
    case ZRActionPromptRating: {
      auto [title, rest] = splitFirst(text, ',');
      // Drop the flag and the link from the end.
      for (int field = 0; field < 2; ++field) {
        size_t comma = rest.rfind(',');
        rest = comma == std::string::npos ? std::string() : rest.substr(0, comma);
      }
      std::string message = rest.empty() ? "Would you rate Whelpwise?" : rest;
      return notice(action, title.empty() ? "Rate Whelpwise" : title, message, {"Rate", "Later"},
                    message);
    }
    case ZRActionOpenURL:
      return notice(action, "Open a page", "The game opens this page:\n" + text, {"OK"},
                    "a page of the game's settings");
    case ZRActionParentsPage: {
      std::string link = splitFirst(text, '|').second;
      return notice(action, "For parents", "The page for parents:\n" + (link.empty() ? text : link),
                    {"OK"}, "the parents' page of the game's settings");
    }
    case ZRActionSendEMail: {
      auto [to, rest] = splitFirst(text, '|');
      std::string subject = splitFirst(rest, '|').first;
      std::string message = "A mail";
      if (!to.empty()) message += " to " + to;
      if (!subject.empty()) message += " (\"" + subject + "\")";
      return notice(action, "Mail", message + " was written to the outbox:\n" + outboxPath, {"OK"},
                    "written to the outbox " + outboxPath);
    }
    default:
      return std::nullopt;
  }
}

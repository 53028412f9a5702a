// The message boxes a phone's host shows for requests that expect no answer: the rating prompt,
// a page opened from the game ("Like us"), the page for parents, and a mail (here written to
// the outbox). The desktop host shows them through its message-box hook; what is pressed goes
// nowhere.
#pragma once

#include <optional>
#include <string>

#include "host/desktop/desktop_bridge_host.h"

/// The box for a request without answer, or none for an action that shows nothing. `text` is
/// the request's text; `outboxPath` the file a mail was written to.
std::optional<DesktopMessageBox> noticeFor(int action, const std::string& text,
                                           const std::string& outboxPath);

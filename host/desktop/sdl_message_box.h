// The desktop player's message boxes in a window: SDL's own dialog. Kept apart from the
// desktop host so that headless runs and the host's tests need no SDL.
#pragma once

#include "host/desktop/desktop_bridge_host.h"

/// A message-box hook that shows the box with SDL_ShowMessageBox and answers the pressed
/// button; when SDL cannot show it, the first button (logged).
DesktopBridgeHost::MessageBoxAnswer makeSdlMessageBoxAnswer();

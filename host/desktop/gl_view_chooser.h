// Chooses the desktop player's view: a window when there is a display, the
// headless EGL view otherwise (or when WHELPWISE_HEADLESS=1 asks for it).
#pragma once

#include <string>

#include "engine/platform/view.h"

namespace engine {

/// Whether a window could be shown: DISPLAY or WAYLAND_DISPLAY is set and
/// WHELPWISE_HEADLESS is not "1".
bool hasDisplay();

/// A window view, or the headless view when there is no display or the window
/// cannot be made (said once in the log). Null when neither works. `isHeadless`
/// tells which one it is.
View* createGLView(const std::string& name, Size frameSize, bool* isHeadless = nullptr);

}  // namespace engine

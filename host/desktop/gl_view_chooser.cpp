// Window or headless: the desktop player's choice of view.
#include "host/desktop/gl_view_chooser.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/headless_gl_view.h"
#include "host/desktop/sdl_gl_view.h"

namespace engine {

namespace {
// Picks the view from environment variables first and from the outcome of opening a window second,
// so a display that is announced but unusable still ends in the headless view.
bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}
}  // namespace

bool hasDisplay() {
  const char* headless = std::getenv("WHELPWISE_HEADLESS");
  // Just the exact text "1" counts here; "true" or "0" leaves the decision to the display
  // variables.
  if (headless != nullptr && std::strcmp(headless, "1") == 0) return false;
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

View* createGLView(const std::string& name, Size frameSize, bool* isHeadless) {
  if (hasDisplay()) {
    if (View* window = SdlGLView::create(name, frameSize)) {
      if (isHeadless != nullptr) *isHeadless = false;
      return window;
    }
    logWarning("View: the window cannot be opened; drawing headless");
  } else {
    logDebug("View: no display; drawing headless");
  }
  View* headless = HeadlessGLView::create(name, frameSize);
  // When neither view can be made the flag is false, so a caller has to test the returned pointer
  // first.
  if (isHeadless != nullptr) *isHeadless = headless != nullptr;
  return headless;
}

}  // namespace engine

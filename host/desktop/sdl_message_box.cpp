// SDL_ShowMessageBox for the desktop host's message boxes.
#include "host/desktop/sdl_message_box.h"

#include <SDL.h>

#include <vector>

#include "engine/base/log.h"

// Builds a hook that shows a box as an SDL dialog and waits for the answer. Each button's id is
// its index in box.buttons, so the id SDL reports is the answer itself.
DesktopBridgeHost::MessageBoxAnswer makeSdlMessageBoxAnswer() {
  return [](const DesktopMessageBox& box) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
      Uint32 flags = 0;
      // With two buttons, Return presses 0 and Escape presses 1; a single button gets both keys.
      if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (i + 1 == box.buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons.push_back({flags, static_cast<int>(i), box.buttons[i].c_str()});
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = SDL_GL_GetCurrentWindow();
    data.title = box.title.empty() ? "Whelpwise" : box.title.c_str();
    data.message = box.message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
      engine::logWarning("desktop host: message box: %s", SDL_GetError());
      return 0;
    }
    // A negative id means that no button was pressed, which counts as the first.
    return pressed < 0 ? 0 : pressed;
  };
}

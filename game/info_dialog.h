// InfoDialog: the welcome scene's information dialog: the layout "infoDialog/infoDialog.json"
// in a modal dialog, with its close, like-us, contact-us and rate-us buttons.
#pragma once

#include <string>

#include "framework/zr_touch_event.h"

namespace engine {
class Node;
}
class GVModalDialog;

class InfoDialog {
 public:
  InfoDialog() = delete;

  static constexpr const char* kLayoutFile = "infoDialog/infoDialog.json";
  /// The z-order of the dialog in its parent.
  static constexpr int kZOrder = 1000;
  /// The feedback mail's subject; the application version follows it.
  static constexpr const char* kFeedbackSubject = "Feedback about Whelpwise!(Android) V";
  /// The build setting of the social page shown in Chinese (the other languages use
  /// BuildSettings::kSocialPageLink).
  static constexpr const char* kChineseSocialPageLink = "social_page_link_chinese";
  /// The language number of Chinese.
  static constexpr int kLanguageChinese = 1;

  /// Plays the popup sound, builds the dialog and shows it (bounce) in `parent`; the dialog,
  /// or null (logged) when the layout cannot be built or there is no parent.
  static GVModalDialog* show(engine::Node* parent);
  /// What a click on one of the dialog's buttons does, by the button's name.
  static void onButtonClick(engine::Node* node, ZRTouchEvent* event);
  /// The maker's social page for the game's language.
  static std::string socialPageLink();
};

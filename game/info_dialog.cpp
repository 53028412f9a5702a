// The information dialog of the welcome scene.
#include "game/info_dialog.h"

#include "app/common.h"
#include "app/config_language_setting.h"
#include "components/gv_modal_dialog.h"
#include "components/gv_toolbar.h"
#include "engine/base/log.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/build_settings.h"
#include "framework/utils/zr_utils.h"
#include "game/p_base.h"

namespace {

// Builds the information dialog from its layout, shows it in a parent node and answers the clicks
// on its buttons. One handler serves all four buttons and picks the action from the clicked node's
// name, so the names listed here must match the ones it compares. No state is kept between calls:
// the close button finds its dialog by walking up from the clicked node.
constexpr const char* kButtons[] = {"close", "likeUs", "contactUs", "rateUs"};

/// The modal dialog that holds the node, or null.
GVModalDialog* dialogHolding(engine::Node* node) {
  // The walk starts at the node itself and ends at the root, so a button at any depth in the
  // layout finds its dialog.
  for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
    if (auto* dialog = dynamic_cast<GVModalDialog*>(n)) return dialog;
  }
  return nullptr;
}

}  // namespace

GVModalDialog* InfoDialog::show(engine::Node* parent) {
  if (parent == nullptr) return nullptr;
  Common::sound.play("Common:popup");
  ZRLayerJson* layout = ZRLayerJson::create(kLayoutFile);
  if (layout == nullptr) {
    engine::logError("%s: %s", "InfoDialog", "the information dialog cannot be built");
    return nullptr;
  }
  layout->setIgnoreAnchorPointForPosition(true);
  layout->setAnchorPoint({0.5f, 0.5f});
  for (const char* name : kButtons) {
    // A button missing from the layout is only logged; the dialog still opens with the others.
    if (layout->setSubNodeOnClick(name, onButtonClick, -1, 0, true) == nullptr)
      engine::logWarning("%s: %s %s", "InfoDialog", "the layout has no button", name);
  }
  // The dialog's back key presses the button tagged "back": here that is "close".
  if (engine::Node* close = layout->getSubNode("close")) close->setTag(kGVTagBack);
  GVModalDialog* dialog = GVModalDialog::create(layout, true);
  // Nothing has been added to the parent yet, so it stays unchanged on this return.
  if (dialog == nullptr) return nullptr;
  parent->addChild(dialog, kZOrder);
  dialog->show(kGVDialogAnimationBounce);
  return dialog;
}

void InfoDialog::onButtonClick(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr) return;
  const std::string& name = node->getName();
  const BuildSettings& settings = BuildSettings::shared();
  if (name == "close") {
    Common::sound.play("Common:close");
    if (GVModalDialog* dialog = dialogHolding(node)) dialog->close(-1);
  } else if (name == "likeUs") {
    ZRUtils::openURL(socialPageLink());
  } else if (name == "contactUs") {
    Common::sound.play("Common:button");
    // Address and subject go in their own fields of the mail request.
    std::string address = settings.feedbackAddress();
    // The version follows the subject text directly: version 1.2 gives a subject ending in "V1.2".
    std::string subject = std::string(kFeedbackSubject) + ZRUtils::getApplicationVersion();
    ZRUtils::sendEMail(address.c_str(), subject.c_str(), nullptr, nullptr);
  } else if (name == "rateUs") {
    Common::sound.play("Common:button");
    ZRUtils::promptForRating(nullptr, PBase::kRatingMessage, settings.storePageLink(), false);
  }
}

std::string InfoDialog::socialPageLink() {
  const BuildSettings& settings = BuildSettings::shared();
  if (ConfigLanguageSetting::instance()->getCurLanguage() == kLanguageChinese) {
    // An empty Chinese setting falls through to the link the other languages use.
    std::string chinese = settings.get(kChineseSocialPageLink);
    if (!chinese.empty()) return chinese;
  }
  return settings.socialPageLink();
}

// The front panel choice: its choices, the one let go on, the stored panel and the notice to the
// operation level.
#include "game/levels/operation/p004_operation_panel_choose.h"

#include <string>

#include "app/common.h"
#include "app/game_data_manager.h"
#include "components/gv_toolbar.h"
#include "engine/base/log.h"
#include "engine/events/notification_center.h"
#include "engine/platform/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "game/levels/operation/p004_operation_dialog_opening.h"

// Lets the player pick a numbered panel in a modal dialog and passes the number on through the
// game data. init() gathers and marks the choice sprites, onTouchToolEnd() turns a marked sprite's
// node tag into selectedPanel_, and close() stores that number before it posts the notice.
P004_Operation_PanelChoose::P004_Operation_PanelChoose() : P004_Operation_FixBase(kLayoutFile) {}
P004_Operation_PanelChoose::~P004_Operation_PanelChoose() = default;

P004_Operation_PanelChoose* P004_Operation_PanelChoose::create() {
  auto* dialog = new P004_Operation_PanelChoose();
  return engine::autoreleaseIfInitialised(dialog, dialog->init());
}

P004_Operation_PanelChoose* P004_Operation_PanelChoose::showPanelChoose() {
  return p004_operation::showOverRunningScene<P004_Operation_PanelChoose>(
      "P004_Operation_PanelChoose");
}

bool P004_Operation_PanelChoose::init() {
  if (!initWithLayout()) return false;
  choiceLayer_ = layout_->getSubLayer(kNodeChoices);
  if (choiceLayer_ == nullptr) {
    engine::logError("%s: %s \"%s\" %s %s", "P004_Operation_PanelChoose", "no layer", kNodeChoices,
                     "in", kLayoutFile);
    // Still a success: the dialog opens with no choices, and closing it stores 0.
    return true;
  }
  for (int i = 0; i < layout_->getSubNodeCount(); ++i) {
    auto* choice = dynamic_cast<ZRSprite*>(layout_->getSubNodeByIndex(i));
    const char* key = layout_->getSubKeyByIndex(i);
    // The null test comes first because the cast fails for a node that is no ZRSprite.
    if (choice == nullptr || choice->getParent() != choiceLayer_.get() ||
        std::string(key).find(kChoiceKey) == std::string::npos)
      continue;
    choice->setUserTag(kChoiceUserTag);
    addListener(choice);
    if (engine::Node* mark = choice->getChildByTag(kMarkTag)) mark->setVisible(false);
    choices_.emplace_back(choice);
  }
  return true;
}

void P004_Operation_PanelChoose::onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {
  ZRBase* base = ZRBase::convertToZRBase(node);
  if (base == nullptr || base->getUserTag() != kChoiceUserTag) return;
  selectedPanel_ = node->getTag();
  close(-1);
}

void P004_Operation_PanelChoose::close(int type) {
  if (isClosed_) return;
  isClosed_ = true;
  // selectedPanel_ is still read after the modal close, so this reference keeps the dialog alive
  // until the notice is out.
  engine::RefPtr<P004_Operation_PanelChoose> keep(this);
  GVModalDialog::close(type);
  // Must precede the notice: callBackChoosePanel() reads the number back. With tag 103, if within
  // its range, it loads panel3.png; the 0 of an unchosen panel is meant to complete no step.
  GameDataManager::getInstance()->setPanelNum(selectedPanel_);
  engine::NotificationCenter::shared().postNotification(kNotifyChoosePanel);
}

// ToolDialog: opening a tool's dialog over the level, finishing it, and telling an interruption.
#include "game/tool_dialog.h"

#include "app/common.h"
#include "components/gv_modal_dialog.h"
#include "engine/base/log.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "game/p_base.h"

// Shows a layout as a modal dialog over a level and tells a finished dialog from an interrupted
// one. Both open and reopen call watchClose, which gives each showing a new shared state; finish
// marks that state before closing, and the close callback reads it to decide whether to report an
// interruption.
bool ToolDialog::open(PBase* level, const std::string& layoutFile, const Options& options,
                      std::function<void()> onInterrupted) {
  if (level == nullptr) return false;
  ZRLayerJson* layout = ZRLayerJson::create(layoutFile);
  if (layout == nullptr) {
    engine::logError("%s: %s %s", "ToolDialog", "no dialog layout", layoutFile.c_str());
    return false;
  }
  const engine::Size& window = level->getWindowSize();
  layout->setIgnoreAnchorPointForPosition(false);
  layout->setAnchorPoint({0.5f, 0.5f});
  layout->setPosition({window.width / 2.0f, window.height / 2.0f});
  layout->setScale(options.scale);
  // Found by scripts under its file's name ("P001_LensDailog").
  std::string name = ZRUtils::getFileName(layoutFile);
  // A name without a dot is kept whole, since rfind then returns npos.
  layout->setName(name.substr(0, name.rfind('.')));
  GVModalDialog* dialog = GVModalDialog::create(layout, options.removeOnClose);
  if (dialog == nullptr) return false;

  // Members change only once layout and dialog both exist, so a failed open leaves an earlier
  // dialog's record as it was.
  options_ = options;
  dialog_ = dialog;
  layout_ = layout;
  onInterrupted_ = std::move(onInterrupted);
  watchClose();
  level->addChild(dialog, kZOrder);
  dialog->show(options.animationType);
  if (options.showSound != nullptr) Common::sound.play(options.showSound);
  return true;
}

bool ToolDialog::reopen() {
  GVModalDialog* dialog = dialog_.get();
  if (dialog == nullptr || dialog->isShowing()) return false;
  watchClose();
  dialog->show(options_.animationType);
  if (options_.showSound != nullptr) Common::sound.play(options_.showSound);
  return true;
}

void ToolDialog::watchClose() {
  // A new state for each showing lets a reopened dialog start neither closed nor finished.
  auto state = std::make_shared<State>();
  state_ = state;
  // The callback holds the state, not this object: it may outlive a level's copy of it.
  if (GVModalDialog* dialog = dialog_.get()) {
    dialog->setOnDialogClose([state, onInterrupted = onInterrupted_](GVModalDialog*) {
      // A repeated close notice is ignored, so one showing reports at most one interruption.
      if (state->isClosed) return;
      state->isClosed = true;
      if (!state->isFinished && onInterrupted) onInterrupted();
    });
  }
}

bool ToolDialog::finish() {
  if (state_ == nullptr || state_->isClosed || state_->isFinished) return false;
  // Must be set before close, or the callback would take the finished dialog for an interrupted
  // one.
  state_->isFinished = true;
  if (options_.finishSound != nullptr) Common::sound.play(options_.finishSound);
  if (GVModalDialog* dialog = dialog_.get()) {
    dialog->close(-1);
  } else {
    // With no dialog left to send a close notice, the state is closed by hand.
    state_->isClosed = true;
  }
  return true;
}

bool ToolDialog::isOpen() const {
  return state_ != nullptr && !state_->isClosed && !state_->isFinished && dialog_.get() != nullptr;
}

// ToolDialog: a task a tool opens in a dialog of its own (the bugs under a magnifying lens, the
// claws under a clipper, a medicine mixed from three ingredients): the dialog's layout shown as a
// modal dialog over the level, above the level's menu so that the back key closes the dialog
// before it leaves the level. The task closes it with finish(); any other close (the back key,
// the dialog's close button) is an interruption, reported once so that the level can give the
// tool back and let the task be done again. A dialog that keeps its task's progress stays with
// the level when it closes and is shown again by reopen().
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/screen_scale.h"
#include "components/gv_modal_dialog.h"
#include "engine/base/weak_ref.h"
#include "framework/layout/zr_layer_json.h"

class PBase;

class ToolDialog {
 public:
  /// Above the level's overlay layer and its menu (z-order 1000).
  static constexpr int kZOrder = 1001;

  struct Options {
    /// The layout's scale: the global height scale unless said otherwise.
    float scale = TO_SCALE_HEIGHT;
    /// GVModalDialog's show and close animation.
    int animationType = 2;
    /// Played when the dialog shows, and when finish() closes it.
    const char* showSound = "Common:popup";
    const char* finishSound = "Common:close";
    /// The dialog leaves the level when it closes; false keeps it, hidden, for reopen().
    bool removeOnClose = true;
  };

  ToolDialog() = default;

  /// Builds `layoutFile`, centred in the window, and shows it as a dialog added to `level`.
  /// `onInterrupted` runs (once, on the game thread) when the dialog closes other than by
  /// finish(). False (logged, nothing shown) when the layout cannot be read.
  bool open(PBase* level, const std::string& layoutFile, const Options& options,
            std::function<void()> onInterrupted);
  /// Shows a dialog kept by removeOnClose false again, as it was left, with the show sound; its
  /// next close is told as for open(). False when there is no such dialog, or it still shows
  /// (it is visible until a closing has ended).
  bool reopen();
  /// Closes the dialog as done by its task, with the finish sound; true only the first time
  /// (later calls, or calls after an interruption, do nothing).
  bool finish();

  /// The dialog is open and its task has neither finished nor been interrupted.
  bool isOpen() const;
  /// The dialog's layout while it exists, else null.
  ZRLayerJson* getLayout() const { return layout_.get(); }
  GVModalDialog* getDialog() const { return dialog_.get(); }

 private:
  /// A fresh state for the dialog's next close.
  void watchClose();

  struct State {
    bool isClosed = false;
    bool isFinished = false;
  };
  engine::WeakRef<GVModalDialog> dialog_;
  engine::WeakRef<ZRLayerJson> layout_;
  std::shared_ptr<State> state_;
  Options options_;
  std::function<void()> onInterrupted_;
};

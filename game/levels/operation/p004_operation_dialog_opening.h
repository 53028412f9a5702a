// How the operation level's dialogs open: made, the opening sound, added to the running scene
// over the level (with the tag and z-order the level looks for) and shown with the bounce.
#pragma once

#include "app/common.h"
#include "components/gv_modal_dialog.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"

namespace p004_operation {

/// The dialogs are added to the running scene with this tag, at this z-order.
inline constexpr int kDialogTag = 1000;
inline constexpr int kDialogZOrder = 1;
inline constexpr const char* kSoundOpen = "Common:popup";

/// A new `Dialog` (its create()) shown over the running scene; null when there is no running
/// scene or it cannot be made (both logged, under `name`).
template <class Dialog>
Dialog* showOverRunningScene(const char* name) {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) {
    engine::logError("%s: %s", name, "no running scene to open in");
    return nullptr;
  }
  Dialog* dialog = Dialog::create();
  if (dialog == nullptr) return nullptr;
  Common::sound.play(kSoundOpen);
  scene->addChild(dialog, kDialogZOrder, kDialogTag);
  dialog->show(kGVDialogAnimationBounce);
  return dialog;
}

}  // namespace p004_operation

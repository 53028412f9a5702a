// P001ClawDialog: the look-after level's claw dialog, opened when the clipper touches one of
// the dog's claws: her paw with its long claws; the clipper's blade cuts a claw it is dragged
// over, and when the last claw has fallen the dialog closes and the claws are done.
#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"
#include "framework/zr_sprite.h"
#include "game/tool_dialog.h"

namespace engine {
class Node;
}
class P001_LookAfter;
class ZRTouchEvent;

class P001ClawDialog : public engine::Ref {
 public:
  static constexpr const char* kClipperNode = "nailclipper";
  /// The clipper's blade (a child of the clipper) and the paw picture of a claw layer.
  static constexpr int kBladeTag = 99;
  static constexpr int kPawTag = 101;
  static constexpr const char* kClawImage = "game/P001/nial/fingernail_02.png";
  static constexpr const char* kClipperOpenImage = "game/P001/nailclipper_open.png";
  static constexpr const char* kClipperClosedImage = "game/P001/nailclipper_close.png";
  static constexpr const char* kSoundClip = "P001:NailClipper";
  /// The clipper comes in from below after the dialog's own entrance (design points, seconds).
  static constexpr float kClipperStartY = -200.0f;
  static constexpr float kClipperEntranceDelay = 0.8f;
  static constexpr float kClipperEntranceSeconds = 0.4f;
  /// A cut claw falls and fades (design points, seconds).
  static constexpr float kClawFall = 150.0f;
  static constexpr float kClawFallDelay = 0.2f;
  static constexpr float kClawFallSeconds = 0.3f;
  static constexpr float kClawGoneSeconds = 0.3f;
  /// Each half of the clipper's snip, seconds.
  static constexpr float kSnipSeconds = 0.2f;
  static constexpr float kClipperFadeSeconds = 0.2f;

  /// Opens the dialog over `level` with the current dog's paw; null (logged) when the dialog's
  /// layout cannot be read.
  static engine::RefPtr<P001ClawDialog> open(P001_LookAfter* level);

  // ---- the clipper's touch callbacks ----

  /// Every touch is taken.
  bool onClipperTouchAble(engine::Node* node, ZRTouchEvent* event);
  /// A move that brings the blade over a claw cuts it and is refused; any other is allowed.
  bool onClipperWillMoveTo(engine::Node* node, ZRTouchEvent* event);
  void onClipperMoveEnd(engine::Node* node, ZRTouchEvent* event) {}

  // ---- state ----

  ZRSprite* getClipper() const { return clipper_.get(); }
  /// The claws still to cut.
  const std::vector<engine::RefPtr<ZRSprite>>& getClaws() const { return claws_; }
  ToolDialog& getToolDialog() { return dialog_; }

 private:
  P001ClawDialog() = default;
  bool build(P001_LookAfter* level);
  void cutClaw(ZRSprite* claw);
  /// A cut claw has fallen: the last one ends the dialog (once).
  void onClawFallen();

  engine::WeakRef<P001_LookAfter> level_;
  ToolDialog dialog_;
  engine::RefPtr<ZRSprite> clipper_;
  std::vector<engine::RefPtr<ZRSprite>> claws_;
};

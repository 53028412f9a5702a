// P004_Operation_FixBase: the operation level's dialogs around the clinic's equipment (the
// machine repair and the front panel choice): a modal dialog over a layout of its own, with a
// small tool protocol inside it (sprites dragged within the dialog, put back where they rest)
// and a blinking arrow that points where a tool is to go.
#pragma once

#include <string>

#include "components/gv_modal_dialog.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/zr_sprite.h"

class P004_Operation_FixBase : public GVModalDialog {
 public:
  static constexpr const char* kArrowFile = "game/common/arrowtip.png";
  /// The arrow waits hidden here, under the content; it blinks over it.
  static constexpr engine::Vec2 kArrowParking{-100.0f, -100.0f};
  static constexpr int kZOrderArrowWaiting = 20;
  static constexpr int kZOrderArrowShown = 103;
  /// The arrow stands this far below the point it shows, pointing up at it.
  static constexpr float kArrowBelowPoint = 55.0f;
  static constexpr float kArrowFadeInSeconds = 0.5f;
  static constexpr float kArrowFadeOutSeconds = 0.25f;

  // ---- the dialog's tool protocol (what the dialogs override; each accepts a null event) ----

  /// A tool's touch-able callback; false refuses the touch.
  virtual bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) { return true; }
  /// A tool's will-move-to callback; false keeps it in place for this move.
  virtual bool onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) { return true; }
  virtual void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {}

  /// Makes a sprite a tool of the dialog (as the levels' tools are, with the dialog's reactions).
  void addListener(engine::Node* sprite);
  /// Saves position, scale, z-order and rotation.
  static void saveToolStatus(engine::Node* node);
  /// Moves the tool back to its saved state in `duration` seconds with the dialog's touches off
  /// meanwhile; then onNotifyOverToolRestored.
  void restoreToolStatus(engine::Node* node, float duration, bool stopActions);
  /// The dialog takes touches again and the tool its saved z-order.
  void onNotifyOverToolRestored(engine::Node* node);

  // ---- the arrow ----

  /// Puts the arrow below `point` (the dialog's space) and makes it blink at once.
  void beginHealGuideLisiteningWithPosition(const engine::Vec2& point);
  void shakePromptHeal(float dt);
  /// Stops and hides the arrow.
  void stopHealSpriteGuide();

  // ---- parts ----

  ZRLayerJson* getLayout() const { return layout_.get(); }
  ZRSprite* getArrow() const { return arrow_.get(); }

 protected:
  explicit P004_Operation_FixBase(std::string layoutFile);
  ~P004_Operation_FixBase() override;
  /// Builds the layout (centred in the visible area, respecting its anchor) and the arrow, and
  /// initialises the modal dialog on the layout; false (logged) when the layout cannot be read.
  bool initWithLayout();
  /// A framework node of the layout by its name, or null (logged).
  ZRSprite* layoutSprite(const std::string& name) const;

  std::string layoutFile_;
  engine::Size visibleSize_;
  engine::Vec2 visibleOrigin_;
  engine::Vec2 visibleCenter_;
  engine::RefPtr<ZRLayerJson> layout_;
  engine::RefPtr<ZRSprite> arrow_;
};

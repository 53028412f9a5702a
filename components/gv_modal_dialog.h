// GVModalDialog: puts an interactive node (the content) in front of the running scene. A dark
// mask fades in behind it, the content springs in, touches outside it are caught before they
// reach the scene, and the back key closes the dialog or presses its back or close button.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"
#include "framework/zr_layer.h"

namespace engine {
class LayerColor;
}

class GVToolbar;

/// The show and close animations.
enum GVModalDialogAnimationType : int {
  /// Scales past its size and back.
  kGVDialogAnimationBounce = 1,
  /// Grows with an ease-back; closes shrinking and fading.
  kGVDialogAnimationEaseBack = 2,
};

class GVModalDialog : public ZRLayer {
 public:
  using DialogCallback = std::function<void(GVModalDialog* dialog)>;

  // local z-orders of the dialog's children
  static constexpr int kZOrderBackKey = -1;
  static constexpr int kZOrderMask = 1;
  static constexpr int kZOrderContent = 100;
  /// Seconds after close() until the dialog hides, and until it removes itself (when it was
  /// made for one showing).
  static constexpr float kHideDelay = 0.6f;
  static constexpr float kRemoveDelay = 0.7f;
  /// Tag of the dialog's delayed hide and removal; showing again stops them.
  static constexpr int kTagCloseHide = 3190;

  /// A hidden dialog around `content` (a framework node without a parent, or one that is
  /// taken from its parent); with `removeOnClose` it leaves its parent after closing. Null
  /// (logged) without content. Autoreleased.
  static GVModalDialog* create(ZRBase* content, bool removeOnClose);

  // ---- showing and closing ----

  /// Shows the dialog with the animation (nothing while it is visible, closing included).
  virtual void show(GVModalDialogAnimationType type);
  virtual void show(int type);
  /// Closes it with the animation; -1 means the type of the last show. Nothing when the dialog
  /// is hidden or already closing.
  virtual void close(int type = -1);
  /// Presses the content's back (3103) or close (3104) button as a tap would, or closes the
  /// dialog when there is no such button with a click callback.
  void invokeOrClose();
  /// The dialog is visible.
  bool isShowing() const { return isVisible(); }
  /// Visible and the show animation has ended (false again once closing begins).
  bool isShown() const { return isVisible() && shown_; }
  bool isClosing() const { return closing_; }
  /// The type of the last show.
  int getAnimationType() const { return animationType_; }

  // ---- parts ----

  engine::Node* getContentNode() const { return contentNode_.get(); }
  ZRBase* getContent() const;
  engine::LayerColor* getMask() const { return mask_.get(); }
  /// The invisible toolbar that receives the back key, or null.
  GVToolbar* getBackKeyNode() const { return backKeyNode_.get(); }

  // ---- settings ----

  /// Opacity (0-255) the mask fades to when the dialog shows.
  void setMaskOpacity(uint8_t opacity) { maskOpacity_ = opacity; }
  uint8_t getMaskOpacity() const { return maskOpacity_; }
  /// Seconds the mask takes to fade in and out.
  void setMaskDuration(float seconds) { maskDuration_ = seconds; }
  float getMaskDuration() const { return maskDuration_; }
  /// Called with the dialog when the show animation ends.
  void setOnDialogShown(DialogCallback callback) { onShown_ = std::move(callback); }
  /// Called with the dialog when closing begins.
  void setOnDialogClose(DialogCallback callback) { onClose_ = std::move(callback); }
  /// True: a tap outside the content runs invokeOrClose; false: it does nothing (it is still
  /// caught).
  void setClickOutsideClose(bool close);
  /// A tap outside the content calls this instead (the dialog's node, the event).
  void setOnClickOutside(ZRTouchCallback callback);
  /// True attaches the back-key receiver (once); false removes it.
  void setKeyEscapeClose(bool close);

  // ---- what subclasses override ----

  /// Hides the dialog after kHideDelay (and removes it after kRemoveDelay when asked), by
  /// actions tagged kTagCloseHide.
  virtual void doCloseHide();
  virtual void doShowAnimation(int type);
  virtual void doCloseAnimation(int type);
  /// The show animation ended.
  virtual void onDialogShown();
  /// Claims every touch the content left while the dialog is visible and enabled; only one
  /// outside the content can become a click (the outside tap).
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

 protected:
  GVModalDialog() = default;
  ~GVModalDialog() override;
  using ZRLayer::init;
  virtual bool init(ZRBase* content, bool removeOnClose);

  engine::WeakRef<engine::Node> contentNode_;
  engine::RefPtr<engine::LayerColor> mask_;
  engine::RefPtr<GVToolbar> backKeyNode_;
  uint8_t maskOpacity_ = 150;
  float maskDuration_ = 0.5f;
  bool removeOnClose_ = false;
  bool shown_ = false;
  bool closing_ = false;
  int animationType_ = 0;
  DialogCallback onShown_;
  DialogCallback onClose_;
};

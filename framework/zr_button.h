// ZRButton: an image view with a title label, a click sound and animated feedback: a bounce when
// clicked, a squash while pressed, and an idle animation that keeps inviting a tap. Every
// animation scales about the saved scale (saveCurrentScale, taken when the button is shown).
#pragma once

#include <string>

#include "engine/base/color.h"
#include "engine/base/vec2.h"
#include "framework/zr_sprite_image_view.h"

namespace engine {
class Label;
}

class ZRButton : public ZRSpriteImageView {
 public:
  /// What a click shows.
  enum ClickAniType : int {
    kClickAniNone = 0,
    /// A scale bounce on click.
    kClickAniBounce = 1,
    /// A squash while the finger is on the button, springing back when it leaves or lifts.
    kClickAniSquash = 2,
  };
  /// What the button does while idle.
  enum NormalAniType : int {
    kNormalAniNone = 0,
    /// A bounce every 5.6 seconds.
    kNormalAniBounce = 1,
    /// Shrinks to 0.8 and back, 2 seconds a breath.
    kNormalAniBreathe = 2,
    /// Squeezes in x then in y.
    kNormalAniWobble = 3,
  };

  // action tags used on the button node
  static constexpr int kTagClickBounce = 6387;
  static constexpr int kTagIdle = 6388;
  static constexpr int kTagJump = 6389;
  static constexpr int kTagSquash = 6390;
  static constexpr int kTagSpringBack = 6391;

  /// Defaults copied into every button created afterwards.
  static inline int s_defaultClickAniType = kClickAniNone;
  static inline int s_defaultNormalAniType = kNormalAniNone;
  static inline std::string s_defaultClickSoundName;
  static void setDefaultClickAniType(int type) { s_defaultClickAniType = type; }
  static void setDefaultNormalAniType(int type) { s_defaultNormalAniType = type; }
  static void setDefaultClickSoundName(const std::string& name) { s_defaultClickSoundName = name; }

  // ---- creation (autoreleased, null on failure) ----

  /// The picture of a file.
  static ZRButton* create(const std::string& file);
  /// A button without a picture.
  static ZRButton* create();

  // ---- animations ----

  /// Type 2 on a running button also makes it movable, so that finger moves are reported.
  void setClickAniType(int type);
  virtual int getClickAniType() const { return clickAniType_; }
  /// Restarts the idle animation on a running button.
  void setNormalAniType(int type);
  virtual int getNormalAniType() const { return normalAniType_; }
  /// (Re)starts the idle animation of the normal animation type.
  void playNormalAni();
  /// Starts the click bounce; false while one is still running.
  bool playClickAniScale();
  /// Hops in place until stopped (by a click bounce or another animation); the button ends
  /// where it started.
  void playJumpAni();
  /// Stops the hopping and puts the button back where the hopping began.
  void stopJumpAni();
  /// Whether a squash holds the button (type 2).
  bool isPressed() const { return pressed_; }

  // ---- sound ----

  /// Sound key played on every click; empty for none.
  virtual void setClickSoundName(const std::string& name) { clickSoundName_ = name; }
  virtual const std::string& getClickSoundName() const { return clickSoundName_; }

  // ---- title ----

  /// Creates the title (a system-font label, centred) when missing and shows `text` ("" for
  /// null); an empty text hides the title.
  void setTitle(const char* text);
  /// A title in a TrueType font (size in design points), only when there is none yet.
  void setTitle(const char* text, const std::string& fontFile, float fontSize,
                const engine::Color3B& color);
  /// A title in a system font by name, only when there is none yet.
  void setTitleSystemFont(const char* text, const std::string& fontName, float fontSize,
                          const engine::Color3B& color);
  /// Changes the TrueType font file (creating the title when missing).
  void setTitleFont(const std::string& fontFile);
  /// Design points; the TrueType size when a font file is set, else the system font size.
  void setTitleFontSize(float fontSize);
  void setTitleColor(const engine::Color3B& color);
  /// The title label, or null before a title was set.
  engine::Label* getTitleControl() const;

  // ---- hooks ----

  bool doEventTouchAble(engine::Node* node, ZRTouchEvent* event) override;
  void doEventClick(engine::Node* node, ZRTouchEvent* event) override;
  bool doEventWillMoveTo(engine::Node* node, ZRTouchEvent* event) override;
  void doEventTouchEnded(engine::Node* node, ZRTouchEvent* event) override;
  /// Saves the scale the animations return to, starts the idle animation.
  void onEnterTransitionDidFinish() override;

 protected:
  ZRButton();
  ~ZRButton() override;

  /// Adds a new title label to the protected node, centred and hidden.
  void installTitle(engine::Label* label);
  void runSquash();
  void runSpringOff();

  std::string clickSoundName_;
  int clickAniType_ = kClickAniNone;
  int normalAniType_ = kNormalAniNone;
  bool pressed_ = false;
  engine::RefPtr<engine::Label> title_;
  // where the hopping began, so that stopping it leaves the button in its place
  bool isJumping_ = false;
  engine::Vec2 jumpOrigin_;
};

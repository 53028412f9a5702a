// P004_Operation_bloodCheck: the operation level's microscope. A circular view over a field of
// bobbing blood cells, steered with an on-screen joystick; the player must find the three white
// cells hidden among the red ones. Each found cell is ringed and ticked off; with all three found
// the close button shows, and closing records the check as over ("bloodcheckover" tells the
// level, which counts its blood sample).
#pragma once

#include <vector>

#include "components/dz_joy_stick.h"
#include "components/gv_modal_dialog.h"
#include "engine/base/rect.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/zr_button.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"

namespace engine {
class ClippingNode;
class DrawNode;
}  // namespace engine

class P004_Operation_bloodCheck : public GVModalDialog {
 public:
  static constexpr const char* kLayoutFile = "game/json/P004_Operation_blood.json";

  // ---- layout names ----

  static constexpr const char* kNodeView = "img_view";
  static constexpr const char* kNodeField = "img_eyethroyteBG";
  static constexpr const char* kNodeClose = "Button_Close";
  static constexpr const char* kNodeMarks = "layer_circle";
  /// The check-off marks: children of "layer_circle" whose name holds this.
  static constexpr const char* kMarkKey = "leukocyte";
  /// The empty circle of the n-th mark is "img_circle" + n (1 ... 3).
  static constexpr const char* kEmptyMarkPrefix = "img_circle";
  static constexpr const char* kNodeCells = "layer_cell";
  static constexpr const char* kWhiteCellKey = "img_whitecell";
  static constexpr const char* kRedCellKey = "redcell";
  static constexpr const char* kNodeJoystickBase = "img_joyStick";
  static constexpr const char* kNodeJoystickKnob = "img_joyStick_0";
  /// The ring put on a found cell (its node name, for scripts).
  static constexpr const char* kRingFile = "game/P004/leukocyteline.png";
  static constexpr const char* kRingName = "leukocyteline";

  // ---- the game ----

  static constexpr int kTargetCount = 3;
  /// A white cell's node tag while it is still to be found.
  static constexpr int kCellNotFound = 1;
  /// The view moves this many design points a frame per unit of the joystick's direction.
  static constexpr float kViewSpeed = 3.0f;
  static constexpr float kFindReach = 20.0f;
  static constexpr int kStencilSegments = 50;
  static constexpr int kZOrderCells = 10;
  static constexpr int kZOrderJoystick = 50;
  static constexpr float kJoystickFadeSeconds = 0.3f;
  static constexpr int kClickAnimationType = 2;
  static constexpr uint8_t kMaskOpacity = 255;
  static constexpr const char* kSoundFound = "General:correct01";
  static constexpr const char* kNotifyBloodCheckOver = "bloodcheckover";

  /// A hidden dialog (autoreleased), or null (logged) when its layout cannot be read.
  static P004_Operation_bloodCheck* create();
  /// Creates the dialog, adds it to the running scene (tag 1000, z-order 1) and shows it with
  /// the bounce; null when it cannot be made or there is no running scene.
  static P004_Operation_bloodCheck* showBloodCheck();

  // ---- the joystick ----

  /// The joystick is held in the direction `input` (a unit vector): the view moves.
  void joyStickControl(engine::Vec2 input);
  /// The joystick is let go: the view stops.
  void joyStickControlEnd(engine::Vec2 input);

  /// Closes once (later calls do nothing): the modal close with the last animation, the check
  /// stored as over or not, and "bloodcheckover" posted. The back key and the close button lead
  /// here.
  virtual void close();
  /// Every other way of closing the dialog goes through close() too.
  void close(int type) override;

  // ---- what tests look at ----

  ZRSprite* getView() const { return view_.get(); }
  ZRSprite* getField() const { return field_.get(); }
  ZRButton* getCloseButton() const { return closeButton_.get(); }
  engine::DrawNode* getStencil() const { return stencil_.get(); }
  engine::ClippingNode* getClippingNode() const { return clipper_.get(); }
  DZJoyStick* getJoyStick() const { return joyStick_.get(); }
  const std::vector<engine::RefPtr<ZRSprite>>& getMarks() const { return marks_; }
  const std::vector<engine::RefPtr<ZRSprite>>& getWhiteCells() const { return whiteCells_; }
  const std::vector<engine::RefPtr<ZRSprite>>& getRedCells() const { return redCells_; }
  const std::vector<engine::RefPtr<ZRSprite>>& getTargets() const { return targets_; }
  /// The rectangle the view's centre stays in (world space).
  engine::Rect getViewLimits() const;
  engine::Vec2 getVelocity() const { return velocity_; }
  bool isMoving() const { return isMoving_; }
  int getFoundCount() const { return foundCount_; }
  bool isCheckOver() const { return isCheckOver_; }

  /// The view's move of this frame while the joystick is held.
  void update(float dt) override;

 protected:
  P004_Operation_bloodCheck();
  ~P004_Operation_bloodCheck() override;
  using GVModalDialog::init;
  bool init() override;

  void initClippingNode();
  void initJoyStick();
  /// Every cell bobs for ever, each group of red cells at its own pace.
  void shakeCell();
  /// Moves the view (within the field) and looks for a white cell under it.
  void stateCheck();
  void findWhiteCell();

 private:
  void chooseTargets();
  void onCellFound(ZRSprite* cell);
  /// Moves the view and the stencil together by `offset` (design points).
  void moveView(const engine::Vec2& offset);

  engine::Size visibleSize_;
  engine::Vec2 visibleOrigin_;
  engine::RefPtr<ZRLayerJson> layout_;
  engine::RefPtr<ZRSprite> view_;
  engine::RefPtr<ZRSprite> field_;
  engine::Size fieldSize_;
  engine::RefPtr<ZRButton> closeButton_;
  engine::RefPtr<ZRLayer> cellLayer_;
  std::vector<engine::RefPtr<ZRSprite>> marks_;
  std::vector<engine::RefPtr<ZRSprite>> whiteCells_;
  std::vector<engine::RefPtr<ZRSprite>> redCells_;
  std::vector<engine::RefPtr<ZRSprite>> targets_;
  engine::RefPtr<engine::ClippingNode> clipper_;
  engine::RefPtr<engine::DrawNode> stencil_;
  engine::RefPtr<DZJoyStick> joyStick_;

  engine::Vec2 input_;
  engine::Vec2 velocity_;
  bool isMoving_ = false;
  int foundCount_ = 0;
  bool isCheckOver_ = false;
  bool isClosed_ = false;
};

// P004_Operation_PanelChoose: the choice of a new front panel for the repaired equipment. Each
// panel of the sheet is a choice; the one the player lets go on is stored and the dialog closes,
// telling the operation level ("choosepanel"), which puts the panel on the equipment.
#pragma once

#include <vector>

#include "engine/base/ref_ptr.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/levels/operation/p004_operation_fix_base.h"

class P004_Operation_PanelChoose : public P004_Operation_FixBase {
 public:
  static constexpr const char* kLayoutFile = "game/json/P004_Fix_ChoosePanel.json";
  static constexpr const char* kNodeChoices = "layer_choosepanel";
  /// The choices are the children of "layer_choosepanel" whose name holds this; their node tag
  /// is the panel's number.
  static constexpr const char* kChoiceKey = "img_color_";
  /// A choice's user tag.
  static constexpr float kChoiceUserTag = 997.0f;
  /// A choice's child with this tag (its mark) is hidden.
  static constexpr int kMarkTag = 1000;
  static constexpr const char* kNotifyChoosePanel = "choosepanel";

  /// A hidden dialog (autoreleased), or null (logged) when its layout cannot be read.
  static P004_Operation_PanelChoose* create();
  /// Creates the dialog, adds it to the running scene and shows it with the bounce; null when
  /// it cannot be made or there is no running scene.
  static P004_Operation_PanelChoose* showPanelChoose();

  /// Closes once: the modal close, the selected panel stored (0 when none was chosen) and
  /// "choosepanel" posted.
  void close(int type = -1) override;

  bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) override { return true; }
  bool onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) override { return false; }
  void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) override;

  const std::vector<engine::RefPtr<ZRSprite>>& getChoices() const { return choices_; }
  int getSelectedPanel() const { return selectedPanel_; }

 protected:
  P004_Operation_PanelChoose();
  ~P004_Operation_PanelChoose() override;
  using GVModalDialog::init;
  bool init() override;

 private:
  engine::RefPtr<ZRLayer> choiceLayer_;
  std::vector<engine::RefPtr<ZRSprite>> choices_;
  int selectedPanel_ = 0;
  bool isClosed_ = false;
};

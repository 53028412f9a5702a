// GVPopupMenu: a toolbar whose main button unfolds the other buttons in a horizontal and a
// vertical row, away from the nearest screen edges, and folds them back under itself. Fixed
// buttons stay in view, next to the main button, when the menu is folded.
#pragma once

#include <string>
#include <vector>

#include "components/gv_toolbar.h"
#include "engine/base/size.h"

class GVPopupMenu : public GVToolbar {
 public:
  /// The tag of the move actions that unfold and fold the buttons.
  static constexpr int kMoveActionTag = 9681;
  /// Seconds a button takes to unfold or fold.
  static constexpr float kMoveDuration = 0.2f;

  /// Autoreleased, null on failure. Every button click goes to `clickCallback`.
  static GVPopupMenu* create(ZRTouchCallback clickCallback);

  // ---- buttons (arguments as for GVToolbar::addButton) ----

  /// The button that opens and closes the menu; its scaled size is the rows' step.
  ZRButton* setMainButton(const std::string& file, float x, float y, int tag, float scale,
                          const char* selectedSuffix, const std::string& selectedExtra, int zOrder,
                          int touchPriority);
  /// Appends a button to a row (placed on the main button until the menu opens).
  ZRButton* addHorizontalButton(const std::string& file, int tag, float scale,
                                const char* selectedSuffix, const std::string& selectedExtra,
                                int touchPriority);
  ZRButton* addVerticalButton(const std::string& file, int tag, float scale,
                              const char* selectedSuffix, const std::string& selectedExtra,
                              int touchPriority);
  /// The same, for a button that stays visible when the menu is folded.
  ZRButton* addFixedHorizontalButton(const std::string& file, int tag, float scale,
                                     const char* selectedSuffix, const std::string& selectedExtra,
                                     int touchPriority);
  ZRButton* addFixedVerticalButton(const std::string& file, int tag, float scale,
                                   const char* selectedSuffix, const std::string& selectedExtra,
                                   int touchPriority);
  /// addFixedVerticalButton; `ignored` is not used.
  ZRButton* setVerticalMoreGameButton(const std::string& file, int tag, float scale,
                                      const char* selectedSuffix, const std::string& selectedExtra,
                                      int ignored, int touchPriority);
  /// Replace a row's tags (a copy) and fold it at once.
  void setHorizontalButtonTags(const std::vector<int>& tags);
  void setVerticalButtonTags(const std::vector<int>& tags);
  /// Another button becomes the main one; both rows fold at once.
  void setMainButtonTag(int tag);
  int getMainButtonTag() const { return mainTag_; }
  /// Removes a button (after the fold when the menu is open) and its tag from every row.
  void removeItem(int tag);

  // ---- opening and closing ----
  // `notify`: the click callback then hears of it as a click of the main button, with no
  // event.

  void openMenu(bool notify);
  /// Only when open, unless `force` (which also folds at once instead of animating).
  void closeMenu(bool notify, bool force);
  void toggleMenu(bool notify);
  bool isOpened() const { return opened_; }
  /// The main button shows its "_opened" picture while the menu is open.
  void refreshMainItem();

  // ---- settings ----

  int getHorizontalButtonCount() const { return static_cast<int>(horizontalTags_.size()); }
  int getVerticalButtonCount() const { return static_cast<int>(verticalTags_.size()); }
  /// Gap between neighbouring buttons, design points.
  int getButtonSpace() const { return buttonSpace_; }
  void setButtonSpace(int space) { buttonSpace_ = space; }
  /// Whether a touch anywhere else folds the open menu.
  void setAutoCloseMenu(bool autoClose) { autoClose_ = autoClose; }
  bool isAutoCloseMenu() const { return autoClose_; }
  /// Index of the first entry equal to `tag`, or -1.
  static int getTagIndex(const std::vector<int>& tags, int tag);
  /// The main button's content size times its scale, design points.
  const engine::Size& getMainSize() const { return mainSize_; }

  // ---- overrides ----

  /// The main button toggles the menu; every click then goes on as for the toolbar.
  void onMenuButtonClick(engine::Node* node, ZRTouchEvent* event) override;
  /// Enters folded.
  void onEnter() override;

 protected:
  GVPopupMenu() = default;
  using GVToolbar::init;
  bool init(ZRTouchCallback clickCallback) override;

  void openNow();
  void closeNow(bool animated);
  /// Folds a row onto the main button (fixed buttons next to it).
  void foldRow(const std::vector<int>& tags, const std::vector<int>& fixedTags, bool vertical,
               bool animated);
  /// Directions away from the nearest edges: +1 / -1 per axis, and the step per axis.
  void rowGeometry(engine::Vec2* direction, engine::Vec2* step) const;
  void notifyMainClick();
  ZRButton* addRowButton(std::vector<int>* row, std::vector<int>* fixedRow, const std::string& file,
                         int tag, float scale, const char* selectedSuffix,
                         const std::string& selectedExtra, int touchPriority);

  int mainTag_ = kGVTagMenu;
  engine::Size mainSize_;
  std::vector<int> horizontalTags_;
  std::vector<int> verticalTags_;
  std::vector<int> fixedHorizontalTags_;
  std::vector<int> fixedVerticalTags_;
  int buttonSpace_ = 10;
  bool autoClose_ = false;
  bool opened_ = false;
};

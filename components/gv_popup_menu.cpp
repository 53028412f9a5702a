// GVPopupMenu: unfolding and folding the rows, the main button's picture and auto-closing.
#include "components/gv_popup_menu.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/weakly.h"
#include "engine/platform/director.h"
#include "framework/zr_button.h"

namespace {
/// The picture the main button shows while the menu is open: its file with "_opened".
constexpr const char* kOpenedSuffix = "_";
// Kept apart from the suffix because refreshMainItem() passes both parts when the menu opens but
// just the "_" when it takes them off again.
constexpr const char* kOpenedExtra = "opened";
}  // namespace

GVPopupMenu* GVPopupMenu::create(ZRTouchCallback clickCallback) {
  auto* menu = new GVPopupMenu();
  return engine::autoreleaseIfInitialised(menu, menu->init(std::move(clickCallback)));
}

bool GVPopupMenu::init(ZRTouchCallback clickCallback) {
  if (!GVToolbar::init(std::move(clickCallback))) return false;
  invisibleBackKey_ = true;
  // The menu itself sees every touch that no button took, without claiming it: with auto
  // close on, such a touch folds the open menu.
  takeWindowTouches(false);
  // Returning false leaves the touch unclaimed, so whatever lies behind the menu can still react
  // to it. closeMenu() without force does nothing on a folded menu, so the callback is notified
  // only when a touch really folds it.
  setOnTouchAble(engine::weakly(this, [](GVPopupMenu* menu, engine::Node*, ZRTouchEvent*) {
    if (menu->autoClose_) menu->closeMenu(true, false);
    return false;
  }));
  return true;
}

void GVPopupMenu::onEnter() {
  GVToolbar::onEnter();
  // The old state is read before the flag is cleared, because refreshMainItem() picks the picture
  // from opened_. If the menu was folded already, its picture needs no change.
  const bool wasOpen = opened_;
  opened_ = false;
  foldRow(horizontalTags_, fixedHorizontalTags_, false, false);
  foldRow(verticalTags_, fixedVerticalTags_, true, false);
  if (wasOpen) refreshMainItem();
}

// ---------------------------------------------------------------- buttons

ZRButton* GVPopupMenu::setMainButton(const std::string& file, float x, float y, int tag,
                                     float scale, const char* selectedSuffix,
                                     const std::string& selectedExtra, int zOrder,
                                     int touchPriority) {
  // The tag is stored even when the button cannot be made. openNow() and foldRow() then find no
  // main button and return without moving anything.
  mainTag_ = tag;
  ZRButton* button =
      addButton(file, x, y, tag, scale, selectedSuffix, selectedExtra, zOrder, touchPriority);
  if (button != nullptr) {
    const engine::Size& size = button->getContentSize();
    // The drawn size, not the picture's: a 100 x 80 picture at scale 0.5 is stored as 50 x 40.
    // rowGeometry() builds the row steps from it.
    mainSize_ = {size.width * button->getScaleX(), size.height * button->getScaleY()};
  }
  return button;
}

ZRButton* GVPopupMenu::addRowButton(std::vector<int>* row, std::vector<int>* fixedRow,
                                    const std::string& file, int tag, float scale,
                                    const char* selectedSuffix, const std::string& selectedExtra,
                                    int touchPriority) {
  // A fixed button's tag goes into both lists: the row list gives it a place when the menu opens,
  // the fixed list keeps it from being hidden when the menu folds. The tag is recorded before the
  // button exists, so it counts towards the row even if creation fails; the layout loops skip tags
  // without a button.
  row->push_back(tag);
  if (fixedRow != nullptr) fixedRow->push_back(tag);
  // The zero position is a placeholder; openNow() and foldRow() work out the real one from the
  // main button.
  return addButton(file, 0.0f, 0.0f, tag, scale, selectedSuffix, selectedExtra, 0, touchPriority);
}

ZRButton* GVPopupMenu::addHorizontalButton(const std::string& file, int tag, float scale,
                                           const char* selectedSuffix,
                                           const std::string& selectedExtra, int touchPriority) {
  return addRowButton(&horizontalTags_, nullptr, file, tag, scale, selectedSuffix, selectedExtra,
                      touchPriority);
}

ZRButton* GVPopupMenu::addVerticalButton(const std::string& file, int tag, float scale,
                                         const char* selectedSuffix,
                                         const std::string& selectedExtra, int touchPriority) {
  return addRowButton(&verticalTags_, nullptr, file, tag, scale, selectedSuffix, selectedExtra,
                      touchPriority);
}

ZRButton* GVPopupMenu::addFixedHorizontalButton(const std::string& file, int tag, float scale,
                                                const char* selectedSuffix,
                                                const std::string& selectedExtra,
                                                int touchPriority) {
  return addRowButton(&horizontalTags_, &fixedHorizontalTags_, file, tag, scale, selectedSuffix,
                      selectedExtra, touchPriority);
}

ZRButton* GVPopupMenu::addFixedVerticalButton(const std::string& file, int tag, float scale,
                                              const char* selectedSuffix,
                                              const std::string& selectedExtra, int touchPriority) {
  return addRowButton(&verticalTags_, &fixedVerticalTags_, file, tag, scale, selectedSuffix,
                      selectedExtra, touchPriority);
}

ZRButton* GVPopupMenu::setVerticalMoreGameButton(const std::string& file, int tag, float scale,
                                                 const char* selectedSuffix,
                                                 const std::string& selectedExtra, int ignored,
                                                 int touchPriority) {
  return addFixedVerticalButton(file, tag, scale, selectedSuffix, selectedExtra, touchPriority);
}

void GVPopupMenu::setHorizontalButtonTags(const std::vector<int>& tags) {
  // The fixed list is left alone: a new tag that is also in it folds to a place beside the main
  // button, the others are hidden on it. The fold walks the new tags, so a button whose tag was
  // dropped is not moved.
  horizontalTags_ = tags;
  foldRow(horizontalTags_, fixedHorizontalTags_, false, false);
}

void GVPopupMenu::setVerticalButtonTags(const std::vector<int>& tags) {
  verticalTags_ = tags;
  foldRow(verticalTags_, fixedVerticalTags_, true, false);
}

void GVPopupMenu::setMainButtonTag(int tag) {
  // The tag has to change first, since foldRow() looks the main button up by it, both to find the
  // folding point and to skip that button within the rows.
  mainTag_ = tag;
  foldRow(horizontalTags_, fixedHorizontalTags_, false, false);
  foldRow(verticalTags_, fixedVerticalTags_, true, false);
}

void GVPopupMenu::removeItem(int tag) {
  // The reference keeps the button alive while closeMenu() runs the click callback, which might
  // remove it. An unknown tag ends here and leaves the rows as they are.
  engine::RefPtr<ZRButton> button = getButtonByTag(tag);
  if (!button) return;
  if (opened_) {
    // The fold must come before the tag is erased below, or foldRow() would not find the button
    // and it would stay unfolded until removed. The move takes 0.2 s and the removal waits 0.5 s.
    // The removal action carries no move tag, so reopening the menu in between does not cancel it.
    closeMenu(true, false);
    // It leaves once the fold has carried it under the main button.
    button->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                               engine::RemoveSelf::create(true)));
  } else {
    button->removeFromParentAndCleanup(true);
  }
  // A fixed button's tag sits in two lists, so all four are searched. Repeated entries go too: {7,
  // 9, 7} without 7 becomes {9}.
  for (std::vector<int>* row :
       {&horizontalTags_, &verticalTags_, &fixedHorizontalTags_, &fixedVerticalTags_}) {
    row->erase(std::remove(row->begin(), row->end(), tag), row->end());
  }
}

int GVPopupMenu::getTagIndex(const std::vector<int>& tags, int tag) {
  auto it = std::find(tags.begin(), tags.end(), tag);
  return it == tags.end() ? -1 : static_cast<int>(it - tags.begin());
}

// ---------------------------------------------------------------- geometry

void GVPopupMenu::rowGeometry(engine::Vec2* direction, engine::Vec2* step) const {
  // Callers check first that the main button exists, as it is used here without a test. The world
  // position is needed for comparison with the window; the rows themselves are laid out in the
  // menu's own space.
  ZRButton* main = getButtonByTag(mainTag_);
  const engine::Size window = engine::Director::getInstance()->getWinSize();
  const engine::Vec2 world = main->getPositionWorld();
  // Rows unfold towards the middle of the window, away from the nearest edges.
  direction->x = world.x > window.width / 2.0f ? -1.0f : 1.0f;
  // In a 1024 x 768 window a main button at (60, 700) gives (1, -1): the horizontal row grows
  // towards larger x, the vertical one towards smaller y. A button exactly in the middle counts as
  // +1.
  direction->y = world.y > window.height / 2.0f ? -1.0f : 1.0f;
  const auto space = static_cast<float>(buttonSpace_);
  // The distance from one button's position to the next. A main button of 50 x 40 with the default
  // gap of 10 gives steps of 60 and 50, whatever size the row buttons have.
  step->x = space + mainSize_.width;
  step->y = space + mainSize_.height;
}

// ---------------------------------------------------------------- opening and closing

void GVPopupMenu::openNow() {
  ZRButton* main = getButtonByTag(mainTag_);
  // Without a main button there is no point to unfold from, so the menu stays marked as folded.
  if (opened_ || main == nullptr) return;
  opened_ = true;
  engine::Vec2 direction, step;
  rowGeometry(&direction, &step);
  const engine::Vec2 origin = main->getPosition();
  for (bool vertical : {false, true}) {
    const std::vector<int>& tags = vertical ? verticalTags_ : horizontalTags_;
    int k = 0;
    for (int tag : tags) {
      ZRButton* button = getButtonByTag(tag);
      // Tags without a button, and the main button itself, take up no place, so the row closes up
      // without holes.
      if (button == nullptr || button == main) continue;
      ++k;
      const auto n = static_cast<float>(k);
      // Counting starts at 1, one step away from the main button. From y = 700 with a step of 50
      // and direction -1, the second vertical button goes to 700 - 2 * 50 = 600.
      engine::Vec2 place = vertical ? engine::Vec2{origin.x, origin.y + n * step.y * direction.y}
                                    : engine::Vec2{origin.x + n * step.x * direction.x, origin.y};
      // A fold still running has to stop, or it would pull the button back and its closing Hide
      // would make it vanish from the open menu.
      button->stopActionByTag(kMoveActionTag);
      // Show comes first so that a hidden button is seen during the whole move. The easing carries
      // it slightly past its place and back.
      engine::Action* unfold = engine::Sequence::create(
          engine::Show::create(),
          engine::EaseBackOut::create(engine::MoveTo::create(kMoveDuration, place)));
      unfold->setTag(kMoveActionTag);
      button->runAction(unfold);
    }
  }
  refreshMainItem();
}

void GVPopupMenu::foldRow(const std::vector<int>& tags, const std::vector<int>& fixedTags,
                          bool vertical, bool animated) {
  ZRButton* main = getButtonByTag(mainTag_);
  if (main == nullptr) return;
  engine::Vec2 direction, step;
  rowGeometry(&direction, &step);
  const engine::Vec2 origin = main->getPosition();
  for (size_t i = 0; i < tags.size(); ++i) {
    ZRButton* button = getButtonByTag(tags[i]);
    if (button == nullptr || button == main) continue;
    // The folded place comes from the position in the fixed list, not in the row. With row {1, 2,
    // 3} and fixed {3}, button 3 is third when open but moves up to the first place when folded.
    const int fixedIndex = getTagIndex(fixedTags, tags[i]);
    if (fixedIndex == -1) {
      if (animated) {
        button->stopActionByTag(kMoveActionTag);
        // Hiding follows the move, so the button is seen sliding under the main button before it
        // disappears.
        engine::Action* fold = engine::Sequence::create(
            engine::MoveTo::create(kMoveDuration, origin), engine::Hide::create());
        fold->setTag(kMoveActionTag);
        button->runAction(fold);
      } else {
        button->setVisible(false);
        button->setPosition(origin);
      }
    } else {
      const auto n = static_cast<float>(fixedIndex + 1);
      engine::Vec2 place = vertical ? engine::Vec2{origin.x, origin.y + n * step.y * direction.y}
                                    : engine::Vec2{origin.x + n * step.x * direction.x, origin.y};
      if (animated) {
        button->stopActionByTag(kMoveActionTag);
        engine::Action* fold = engine::MoveTo::create(kMoveDuration, place);
        fold->setTag(kMoveActionTag);
        button->runAction(fold);
      } else {
        button->setPosition(place);
      }
    }
    // At once, the row is also put under the main button, the first entry nearest to it.
    if (!animated) reorderChild(button, main->getLocalZOrder() - 1 - static_cast<int>(i));
  }
}

void GVPopupMenu::closeNow(bool animated) {
  // Cleared before refreshMainItem() reads it. The old value is not tested here, so a forced close
  // can fold a menu again that is already folded.
  opened_ = false;
  foldRow(horizontalTags_, fixedHorizontalTags_, false, animated);
  foldRow(verticalTags_, fixedVerticalTags_, true, animated);
  refreshMainItem();
}

void GVPopupMenu::notifyMainClick() {
  // The base class is called by name on purpose: this class's own onMenuButtonClick() would toggle
  // the menu again.
  if (ZRButton* main = getButtonByTag(mainTag_)) GVToolbar::onMenuButtonClick(main, nullptr);
}

void GVPopupMenu::openMenu(bool notify) {
  // The click callback may release the menu, so a reference is held until the method returns. The
  // notification is sent even if the menu was open already.
  engine::RefPtr<GVPopupMenu> keep(this);
  if (!opened_) openNow();
  if (notify) notifyMainClick();
}

void GVPopupMenu::closeMenu(bool notify, bool force) {
  // A folded menu without force returns before the notification, so the callback hears nothing.
  if (!opened_ && !force) return;
  engine::RefPtr<GVPopupMenu> keep(this);
  closeNow(!force);
  if (notify) notifyMainClick();
}

void GVPopupMenu::toggleMenu(bool notify) {
  engine::RefPtr<GVPopupMenu> keep(this);
  if (opened_) {
    closeNow(true);
  } else {
    openNow();
  }
  if (notify) notifyMainClick();
}

void GVPopupMenu::refreshMainItem() {
  // A missing button, or one that is no ZRSprite, gives null and leaves the picture alone.
  auto* main = dynamic_cast<ZRSprite*>(getButtonByTag(mainTag_));
  if (main == nullptr) return;
  if (opened_) {
    main->loadSpriteTextureAddSuffix(kOpenedSuffix, kOpenedExtra, false);
  } else {
    main->loadSpriteTextureRemoveSuffix(kOpenedSuffix, false);
  }
}

void GVPopupMenu::onMenuButtonClick(engine::Node* node, ZRTouchEvent* event) {
  engine::RefPtr<GVPopupMenu> keep(this);
  // No notification here, because the next line passes on the real click with its event; asking
  // for one would report it twice. Toggling first means isOpened() already tells the new state
  // when the click is passed on.
  if (node != nullptr && node == getButtonByTag(mainTag_)) toggleMenu(false);
  GVToolbar::onMenuButtonClick(node, event);
}

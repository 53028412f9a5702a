// The dress-up level's panels and touches: the tabs that choose a category, the items put on by
// a tap or a drag onto the dog, a worn item taken off by a tap, the flight onto the dog and the
// slide back into the panel.
#include <cmath>
#include <cstdio>

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/weakly.h"
#include "engine/events/touch.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/zr_action_hide.h"
#include "game/levels/cosplay/p008_cosplay.h"

namespace {

// Turns touches on tabs and item thumbnails into clothes on the dogs. A tab click stores the
// current type and slot and refills the panel; item touches then read that pair to find the model,
// the drag picture and the worn item. One drag sprite is shared by all items, and the flags worn_
// and tap_, set when a touch begins, decide what the later move, click and end handlers do.
// Flights, slides and click pauses go through runLocked, which counts locks so that overlapping
// ones are released separately.
constexpr const char* kPressedSuffix = "_";
constexpr const char* kPressedLook = "1";
constexpr const char* kNormalLook = "2";

}  // namespace

// ---------------------------------------------------------------- locking

void P008_Cosplay::runLocked(engine::Node* node, std::vector<engine::FiniteTimeAction*> actions) {
  // Without a node nothing is run and no lock is taken, so the count stays balanced.
  if (node == nullptr) return;
  // Locked at once, not by the sequence's first step one frame later: a second touch in
  // between must find the level busy.
  ++lockCount_;
  // The release is appended as the last step, so the lock lasts exactly as long as the actions
  // before it.
  actions.push_back(engine::CallFunc::create(engine::weakly(this, [](P008_Cosplay* level) {
    if (level->lockCount_ > 0) --level->lockCount_;
  })));
  node->runAction(engine::Sequence::create(actions));
}

// ---------------------------------------------------------------- the panels

void P008_Cosplay::updateItem(P008Obj* obj) {
  if (obj == nullptr) return;
  // dragImagePath, flyToNode and the item handlers work from this pair, so it must change together
  // with the pictures in the panel.
  currentType_ = obj->getType();
  currentSlot_ = obj->getSlot();
  for (int index = 0; index < kItemCount; ++index)
    showItem(index, *obj);
}

void P008_Cosplay::showItem(int index, const P008Obj& obj) {
  const size_t at = static_cast<size_t>(index);
  // Ids start at 1 because 0 stands for an empty slot in dressUp and getCurrentId.
  const int id = index + 1;
  char file[256];
  if (ZRSprite* shadow = itemShadows_[at].get()) {
    std::snprintf(file, sizeof file, kItemShadowFormat, obj.getSlot() + 1);
    shadow->loadSpriteTexture(file, false, true);
  }
  ZRSprite* image = itemImages_[at].get();
  if (image == nullptr) return;
  image->setTag(id);
  std::snprintf(file, sizeof file, kItemImageFormat, obj.getCategory(), id);
  image->loadSpriteTexture(file, false, true);
  const float width = image->getContentSize().width;
  // Pictures are only ever shrunk: one twice as wide as kThumbnailWidth gets 0.5, a narrower one
  // keeps its size. The width has to be read after the new texture is loaded.
  image->setScale(width > kThumbnailWidth ? kThumbnailWidth / width : 1.0f);
}

std::string P008_Cosplay::dragImagePath(int id) const {
  // Same numbering as P008Obj::getCategory(): puppy (1) and glasses (1) give 1 x 3 + 1 + 1 = 5.
  const int category = currentType_ * DogModel::kSlotCount + currentSlot_ + 1;
  char folder[128];
  std::snprintf(folder, sizeof folder, kDragFolderFormat, category);
  char file[256];
  std::snprintf(file, sizeof file, kDragImageFormat, folder, category, id);
  return file;
}

void P008_Cosplay::resetItemPos() {
  if (bar_ == nullptr || items_ == nullptr || sceneJson_ == nullptr) return;
  // The two panels may hang under different parents, so their positions are compared in the
  // layout's space.
  auto inLayout = [this](engine::Node* node) {
    return sceneJson_->convertToNodeSpace(
        node->getParent()->convertToWorldSpace(node->getPosition()));
  };
  // inLayout uses the parent unchecked, so this test has to come before its first call.
  if (bar_->getParent() == nullptr || items_->getParent() == nullptr) return;
  const float shortBy =
      std::fabs(inLayout(bar_.get()).x - inLayout(items_.get()).x) - kMinPanelDistance;
  // Negative means the panels are too close: with a distance of 250 and a minimum of 300 the items
  // move 50 to the left. A wide enough gap is left alone.
  if (shortBy < 0.0f) items_->runAction(engine::MoveBy::create(kPanelMoveSeconds, {shortBy, 0.0f}));
}

DogModel* P008_Cosplay::getDogByType(P008DogType type, engine::Rect* rect) const {
  if (dog_ == nullptr || puppy_ == nullptr) return nullptr;
  const std::pair<DogModel*, ZRLayer*> models[] = {{dog_.get(), dogPlace_.get()},
                                                   {puppy_.get(), puppyPlace_.get()}};
  for (const auto& [model, place] : models) {
    if (model->getDogType() != type) continue;
    // A model without a place layer yields an empty rectangle; when no model matches, the caller's
    // rectangle is not touched.
    if (rect != nullptr) *rect = place != nullptr ? place->getContentRectInWorld() : engine::Rect();
    return model;
  }
  return nullptr;
}

engine::Rect P008_Cosplay::getRectByType(P008DogType type) const {
  engine::Rect rect;
  getDogByType(type, &rect);
  return rect;
}

void P008_Cosplay::flyToNode(ZRLayer* item) {
  engine::RefPtr<ZRLayer> keepItem(item);
  DogModel* model = getDogByType(currentType_);
  // With nothing to fly or nobody to wear it, the thumbnail goes back at once and no lock is
  // taken.
  if (dragSprite_ == nullptr || model == nullptr) {
    if (item != nullptr) item->restoreSavedPosition(0.0f);
    if (dragSprite_ != nullptr) dragSprite_->setVisible(false);
    return;
  }
  engine::Node* target = model->getNodeByType(currentSlot_);
  // MoveTo works in the parent's coordinates, so the slot's node is converted into the space of
  // the drag sprite's parent. Without such a node the sprite stays where it is.
  const engine::Vec2 landing = target != nullptr ? getNodePosition(target, dragSprite_->getParent())
                                                 : dragSprite_->getPosition();
  // The sprite must stop following the thumbnail, or the two would compete for its position during
  // the flight.
  dragSprite_->followNode(nullptr);
  const int slot = currentSlot_;
  const int id = dragSprite_->getTag();
  // The landing step runs later, when the model or thumbnail may be gone, so it holds them weakly
  // and takes slot and id by value.
  engine::WeakRef<DogModel> wearer(model);
  engine::WeakRef<ZRLayer> back(item);
  runLocked(dragSprite_.get(),
            {engine::MoveTo::create(kFlySeconds, landing), engine::Hide::create(),
             engine::CallFunc::create([wearer, slot, id, back] {
               if (DogModel* dog = wearer.get()) dog->dressUp(slot, id);
               if (ZRLayer* thumbnail = back.get()) thumbnail->restoreSavedPosition(0.0f);
             })});
}

// ---------------------------------------------------------------- tabs

namespace {

/// The index (0-5) of `node` among `nodes`, -1 when it is none of them.
template <class Array>
int indexOf(const Array& nodes, const engine::Node* node) {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (node != nullptr && nodes[i].get() == node) return static_cast<int>(i);
  // A null node ends here too, so an empty entry in the array can never match it.
  return -1;
}

}  // namespace

bool P008_Cosplay::doBarTouchAble(engine::Node* node, ZRTouchEvent* event) {
  // Set before the checks, so even a refused touch puts off the hint.
  idleTime_ = kIdleAfterTouch;
  const int index = indexOf(tabClicks_, node);
  ZRSprite* image = index >= 0 ? tabImages_[static_cast<size_t>(index)].get() : nullptr;
  // The selected tab refuses the touch, so its category is not loaded again.
  if (!isPlayEnabled() || image == nullptr || image == selectedTab_.get()) return false;
  image->loadSpriteTextureAddSuffix(kPressedSuffix, kPressedLook, false);
  return true;
}

void P008_Cosplay::doBarClick(engine::Node* node, ZRTouchEvent* event) {
  auto* click = dynamic_cast<ZRLayer*>(node);
  if (!isPlayEnabled() || click == nullptr || !click->isEnabled()) return;
  const int index = indexOf(tabClicks_, node);
  auto* obj = dynamic_cast<P008Obj*>(click->getUserRef());
  if (index < 0 || obj == nullptr) return;
  engine::RefPtr<ZRLayer> keep(click);
  updateItem(obj);
  // The old tab is reset before selectedTab_ moves on, as this is the only record of which one was
  // lit.
  if (selectedTab_ != nullptr)
    selectedTab_->loadSpriteTextureAddSuffix(kPressedSuffix, kNormalLook, false);
  selectedTab_ = tabImages_[static_cast<size_t>(index)];
  if (selectedTab_ != nullptr)
    selectedTab_->loadSpriteTextureAddSuffix(kPressedSuffix, kPressedLook, false);
  Common::sound.play(kSoundTab);
  // The tab rests for a moment; switched off now so that no touch slips in before.
  click->setEnabled(false, true);
  // The sequence runs on the tab's own layer, which is why the step can capture the plain pointer.
  click->runAction(engine::Sequence::create(
      engine::DelayTime::create(kTabLockSeconds),
      engine::CallFunc::create([click] { click->setEnabled(true, true); })));
}

void P008_Cosplay::doBarTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  if (!isPlayEnabled()) return;
  const int index = indexOf(tabClicks_, node);
  ZRSprite* image = index >= 0 ? tabImages_[static_cast<size_t>(index)].get() : nullptr;
  // Undoes the pressed look of a touch that did not select the tab; a tab that doBarClick has just
  // selected keeps it.
  if (image != nullptr && image != selectedTab_.get())
    image->loadSpriteTextureAddSuffix(kPressedSuffix, kNormalLook, false);
}

// ---------------------------------------------------------------- items

bool P008_Cosplay::doItemTouchBegin(engine::Node* node, ZRTouchEvent* event) {
  idleTime_ = kIdleAfterItemTouch;
  if (!isPlayEnabled() || node == nullptr || sceneJson_ == nullptr) return false;
  DogModel* model = getDogByType(currentType_);
  const int id = node->getTag();
  const int wornId = model != nullptr ? model->getCurrentId(currentSlot_) : 0;
  // Touching the item already worn starts no drag: worn_ makes the move and end handlers return,
  // and the click takes the item off.
  if (wornId > 0 && wornId == id) {
    worn_ = true;
    return true;
  }
  worn_ = false;
  const std::string file = dragImagePath(id);
  // Created on the first touch and reused afterwards with a new texture, so the layout holds one
  // drag sprite at most.
  if (dragSprite_ == nullptr) {
    dragSprite_ = ZRSprite::create(file);
    if (dragSprite_ == nullptr) return false;
    dragSprite_->setName(kNameDragSprite);
    sceneJson_->addChild(dragSprite_.get(), kZOrderDragSprite);
  } else {
    dragSprite_->loadSpriteTexture(file, false, true);
  }
  dragSprite_->setTag(id);
  dragSprite_->setPosition(getNodePosition(node, sceneJson_.get()));
  dragSprite_->followNode(node, {}, true, true);
  // Hidden until the finger moves far enough or a click arrives.
  dragSprite_->setVisible(false);
  tap_ = true;
  playButton2Sound();
  return true;
}

void P008_Cosplay::doItemTouchMove(engine::Node* node, ZRTouchEvent* event) {
  if (!isPlayEnabled() || worn_ || node == nullptr || event == nullptr) return;
  // Either axis alone can end the tap. Once tap_ is cleared it stays so for this touch, even if
  // the finger returns to its start.
  if (std::fabs(event->worldOffset.x) < kTapDistance &&
      std::fabs(event->worldOffset.y) < kTapDistance)
    return;
  if (dragSprite_ != nullptr) dragSprite_->setVisible(true);
  if (event->touch != nullptr && node->getParent() != nullptr)
    node->setPosition(node->getParent()->convertToNodeSpace(event->touch->getLocation()));
  tap_ = false;
}

void P008_Cosplay::doItemClick(engine::Node* node, ZRTouchEvent* event) {
  if (!isPlayEnabled() || node == nullptr) return;
  engine::RefPtr<engine::Node> keep(node);
  if (worn_) {
    // Id 0 empties the slot.
    if (DogModel* model = getDogByType(currentType_)) model->dressUp(currentSlot_, 0);
  } else {
    if (dragSprite_ != nullptr) dragSprite_->setVisible(true);
    // A tap never moved the thumbnail, so there is none to put back after the flight. A dragged
    // item is left to doItemTouchEnd.
    if (tap_) flyToNode(nullptr);
  }
  // This lock may overlap that of the flight; the count falls to zero only when both have ended.
  runLocked(node, {engine::DelayTime::create(kItemClickLockSeconds)});
}

void P008_Cosplay::doItemTouchEnd(engine::Node* node, ZRTouchEvent* event) {
  auto* item = dynamic_cast<ZRLayer*>(node);
  if (!isPlayEnabled() || worn_ || item == nullptr) return;
  const engine::Rect place = getRectByType(currentType_);
  // The width test rejects the empty rectangle returned for a missing model or place, so the item
  // slides back.
  if (place.size.width > 0.0f && item->getContentRectInWorld().intersectsRect(place)) {
    flyToNode(item);
    return;
  }
  std::vector<engine::FiniteTimeAction*> back{
      engine::MoveTo::create(kSlideBackSeconds, item->getSavedPosition())};
  // Queued after the move, so the drag sprite accompanies the thumbnail back and then disappears.
  if (dragSprite_ != nullptr) back.push_back(ZRActionHide::create(dragSprite_.get()));
  runLocked(item, std::move(back));
}

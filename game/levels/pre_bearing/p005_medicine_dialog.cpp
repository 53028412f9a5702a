// P005MedicineDialog: building the dialog and its recipe, pouring the medicines, and the
// bottle's way from mixed to poured onto the spoon.
#include "game/levels/pre_bearing/p005_medicine_dialog.h"

#include <algorithm>

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"
#include "game/levels/pre_bearing/p005_pre_bearing.h"

// Runs a medicine-mixing dialog: build draws a recipe and connects the layout's parts, and open
// returns null if build fails. A medicine dragged onto the funnel goes from onMedicineWillMoveTo
// to pourMedicine, which records it and starts two strands, the pouring animation that ends in
// onPoured and the bottle's reaction in onPouredIntoBottle one frame later. The bottle's completed
// animations then lead through mixing, capping and pouring out to finishMixing, which tells the
// level. Both strands share recipeLeft_, lastPoured_ and pouring_. Missing animations are stepped
// over, so the recipe can still be completed.
engine::RefPtr<P005MedicineDialog> P005MedicineDialog::open(P005_PreBearing* level) {
  auto dialog = engine::RefPtr<P005MedicineDialog>::adopt(new P005MedicineDialog());
  if (!dialog->build(level)) return nullptr;
  return dialog;
}

bool P005MedicineDialog::build(P005_PreBearing* level) {
  if (level == nullptr) return false;
  level_ = level;
  ToolDialog::Options options;
  // It keeps what was poured when it is closed early.
  options.removeOnClose = false;
  if (!dialog_.open(level, P005_PreBearing::kMedicineDialogFile, options,
                    engine::weakly(this, &P005MedicineDialog::onInterrupted)))
    return false;
  ZRLayerJson* layout = dialog_.getLayout();
  auto missing = [](const char* what, const std::string& name) {
    engine::logError("%s: %s \"%s\" %s %s", "P005MedicineDialog", what, name.c_str(), "in",
                     P005_PreBearing::kMedicineDialogFile);
  };

  // The bottle and the medicine being poured (nothing shows of it until a medicine's skin).
  if ((bottle_ = layout->getSubSkeleton(kNodeBottle)) != nullptr) {
    bottle_->stopAllAnimation();
    // Completions are filtered by track, so only animations played on kTrackBottle drive the chain
    // in onBottleCompleted.
    bottle_->setCompleteListener(engine::weakly(
        this, [](P005MedicineDialog* dialog, engine::skeleton::TrackEntry* entry, int) {
          if (entry != nullptr && entry->getTrackIndex() == kTrackBottle)
            dialog->onBottleCompleted();
        }));
  } else {
    missing("no skeleton", kNodeBottle);
  }
  if ((pour_ = layout->getSubSkeleton(kNodePour)) != nullptr) {
    pour_->saveCurrentPosition();
    // An emptied medicine reappears at this place and travels home from here.
    pourPlace_ = pour_->getPosition();
    pour_->setVisible(true);
    pour_->setSkin("");
    pour_->setCompleteListener(engine::weakly(
        this, [](P005MedicineDialog* dialog, engine::skeleton::TrackEntry* entry, int) {
          if (entry != nullptr && entry->getTrackIndex() == kTrackPour) dialog->onPoured();
        }));
  } else {
    missing("no skeleton", kNodePour);
  }

  // The six medicines.
  for (int number = 1; number <= kMedicineCount; ++number) {
    const std::string name = ZRUtils::stringAddInt(kMedicinePrefix, number, 0);
    ZRSprite* medicine = layout->getSubSprite(name);
    if (medicine == nullptr) {
      missing("no medicine", name);
      continue;
    }
    // The number travels with the sprite as its user tag; onMedicineWillMoveTo reads it back to
    // find the medicine's record.
    medicine->setUserTag(static_cast<float>(number));
    medicine->setUserString(kMedicineUserString);
    level->addListenerTo(medicine);
    // The array is indexed by the medicine's number, starting at 1. A medicine missing from the
    // layout stays null, so users of getMedicine have to check.
    medicines_[static_cast<size_t>(number)] = medicine;
  }

  // The recipe: three different medicines, shown on the card.
  ZRUtils::randomize();
  // Duplicates are drawn again: 4, 4, 2, 5 gives the recipe 4, 2, 5. The loop ends only if
  // kRecipeCount is not larger than kMedicineCount.
  while (static_cast<int>(recipe_.size()) < kRecipeCount) {
    const int number = ZRUtils::randomInt(kMedicineCount) + 1;
    if (std::find(recipe_.begin(), recipe_.end(), number) == recipe_.end())
      recipe_.push_back(number);
  }
  // recipe_ stays complete for checking what belongs, while recipeLeft_ shrinks with each pour and
  // tells how far the bottle is.
  recipeLeft_ = recipe_;
  for (int i = 0; i < kRecipeCount; ++i) {
    const int number = recipe_[static_cast<size_t>(i)];
    const std::string name = ZRUtils::stringAddInt(kRecipePrefix, i + 1, 0);
    ZRSprite* picture = layout->getSubSprite(name);
    ZRSprite* medicine = getMedicine(number);
    // The card borrows the medicine's own picture, so the two match. A missing medicine was
    // already logged above, so only a missing picture is logged here.
    if (picture != nullptr && medicine != nullptr)
      picture->loadSpriteTexture(medicine->getSpriteFileName(), false, true);
    else if (picture == nullptr)
      missing("no recipe picture", name);
  }
  for (int number = 1; number <= kMedicineCount; ++number) {
    if (ZRSprite* medicine = getMedicine(number)) {
      const bool inRecipe = std::find(recipe_.begin(), recipe_.end(), number) != recipe_.end();
      medicine->setName(inRecipe ? kNameInRecipe : kNameNotInRecipe);
    }
  }

  // The drop target, and the close button that closes it early.
  funnel_ = dynamic_cast<ZRSprite*>(layout->getChildByName(kNodeFunnel));
  // The dialog still opens without a funnel, but onMedicineWillMoveTo then refuses to pour.
  if (funnel_ == nullptr) missing("no sprite", kNodeFunnel);
  if (auto* close = dynamic_cast<ZRButton*>(layout->getSubNode(kNodeClose))) {
    close->setClickAniType(ZRButton::kClickAniSquash);
    close->noClickMoveEffect();
    close->setTag(3104);
    close->setOnClick(engine::weakly(this, [](P005MedicineDialog* dialog) {
      if (GVModalDialog* modal = dialog->dialog_.getDialog()) modal->close(-1);
      Common::sound.play("Common:close");
    }));
  } else {
    missing("no button", kNodeClose);
  }
  return true;
}

bool P005MedicineDialog::reopen() {
  return dialog_.reopen();
}

// ---------------------------------------------------------------- the medicines

bool P005MedicineDialog::isMedicine(const ZRSprite* sprite) const {
  // Compares pointers, not names or tags, since names change during play.
  return sprite != nullptr &&
         std::any_of(medicines_.begin(), medicines_.end(),
                     [sprite](const engine::RefPtr<ZRSprite>& m) { return m.get() == sprite; });
}

ZRSprite* P005MedicineDialog::getMedicine(int number) const {
  if (number < 1 || number > kMedicineCount) return nullptr;
  return medicines_[static_cast<size_t>(number)].get();
}

bool P005MedicineDialog::isPoured(int number) const {
  return number >= 1 && number <= kMedicineCount && poured_[static_cast<size_t>(number)];
}

void P005MedicineDialog::onMedicineTouchAble(ZRSprite* medicine) {
  // Raised above its neighbours for the drag; onInterrupted sets the order back to 0.
  medicine->setLocalZOrder(kZOrderDragged);
  medicine->setMoveAble(true);
  medicine->setClickAble(true);
  Common::sound.play(kSoundTake);
}

void P005MedicineDialog::onMedicineWillMoveTo(ZRSprite* medicine) {
  const int number = static_cast<int>(medicine->getUserTag());
  // Poured or not is the dialog's own record: a tag the layout or another step gives the
  // medicine neither fakes nor hides it.
  if (funnel_ == nullptr || isPoured(number) || isPouring()) return;
  if (std::find(recipe_.begin(), recipe_.end(), number) == recipe_.end()) return;
  // Overlap with the funnel is enough to pour; the finger does not have to let go.
  if (!PBase::isOneCollideWithOne(medicine, funnel_.get(), false)) return;
  pourMedicine(medicine, number);
}

void P005MedicineDialog::pourMedicine(ZRSprite* medicine, int number) {
  engine::RefPtr<P005MedicineDialog> keep(this);
  // The record is made before any animation starts, so further move events of the same drag fail
  // the check in onMedicineWillMoveTo and cannot pour twice.
  poured_[static_cast<size_t>(number)] = true;
  std::erase(recipeLeft_, number);
  pouring_ = medicine;
  lastPoured_ = number;
  medicine->setName(kNamePoured);
  medicine->setVisible(false);
  // Hidden and no longer movable, the medicine slips out of the finger's control and waits at the
  // pouring place for onPoured.
  medicine->setMoveAble(false);
  medicine->setPosition(pourPlace_);
  Common::sound.play(kSoundPour);
  if (pour_ != nullptr && pour_->getAnimation(kAniPourMedicine) != nullptr) {
    pour_->setSkin(ZRUtils::stringAddInt(kPourSkinPrefix, number, 0));
    pour_->setVisible(true);
    pour_->playAnimation(kAniPourMedicine, false, kTrackPour);
  } else {
    // Without its animation the medicine is poured at once.
    onPoured();
  }
  // Scheduled after either branch. It depends on recipeLeft_ and lastPoured_ rather than pouring_,
  // so it works even if onPoured has already cleared that.
  nextFrame(&P005MedicineDialog::onPouredIntoBottle);
}

void P005MedicineDialog::onPoured() {
  engine::RefPtr<P005MedicineDialog> keep(this);
  engine::RefPtr<ZRSprite> medicine = pouring_;
  // Cleared before the medicine is handled, which allows the next pour and makes a second call
  // return without effect.
  pouring_ = nullptr;
  if (pour_ != nullptr) pour_->setVisible(false);
  if (medicine == nullptr) return;
  medicine->setVisible(true);
  medicine->loadSpriteTextureAddSuffix("_", "2", false);
  // The medicine slides from the pouring place, set in pourMedicine, to the position saved for it.
  medicine->restoreSavedPosition(kReturnSeconds);
}

void P005MedicineDialog::onPouredIntoBottle() {
  // The bottle fills by what is left of the recipe: the first layer, the second, then mixed.
  std::string animation;
  // With the recipe 4, 2, 5 poured as 2, 5, 4, two are left after the first and the first layer of
  // 2 plays; one is left after the second and the second layer of 5 plays; none is left after the
  // third and the mixing plays.
  switch (recipeLeft_.size()) {
    case 2:
      animation = ZRUtils::stringAddInt(kAniFirstPrefix, lastPoured_, 0);
      break;
    case 1:
      animation = ZRUtils::stringAddInt(kAniSecondPrefix, lastPoured_, 0);
      break;
    case 0:
      animation = kAniMixed;
      break;
    default:
      return;
  }
  // A missing layer animation is simply skipped, as the next pour does not depend on it.
  if (bottle_ != nullptr && bottle_->getAnimation(animation) != nullptr) {
    bottle_->playAnimation(animation, false, kTrackBottle);
  } else if (recipeLeft_.empty()) {
    // Without the bottle's animations the medicine is mixed at once.
    finishMixing();
  }
}

void P005MedicineDialog::onBottleCompleted() {
  // Only three names continue the chain: mixed leads to the cap, the cap to pouring out, and
  // pouring out to the end. A finished layer matches none, so the bottle waits for the next
  // medicine.
  const std::string ended = bottle_->getAnimationName(kTrackBottle);
  if (ended == kAniMixed) {
    nextFrame(&P005MedicineDialog::capBottle);
  } else if (ended == kAniCap) {
    bottle_->playAnimation(kAniPourOut, false, kTrackBottle);
  } else if (ended == kAniPourOut) {
    finishMixing();
  }
}

void P005MedicineDialog::capBottle() {
  if (bottle_ != nullptr) bottle_->playAnimation(kAniCap, false, kTrackBottle);
  Common::sound.play(kSoundShake);
}

void P005MedicineDialog::finishMixing() {
  // Holds the dialog until finish has run, even if the level lets go of it inside onMedicineMixed.
  engine::RefPtr<P005MedicineDialog> keep(this);
  if (P005_PreBearing* level = level_.get()) level->onMedicineMixed();
  dialog_.finish();
}

void P005MedicineDialog::onInterrupted() {
  // A medicine dragged when the dialog closed goes home; one being poured comes back emptied.
  for (int number = 1; number <= kMedicineCount; ++number) {
    ZRSprite* medicine = getMedicine(number);
    // The one being poured is skipped because onPoured still has to empty it and send it home.
    if (medicine == nullptr || medicine == pouring_.get()) continue;
    medicine->setLocalZOrder(0);
    medicine->restoreSavedPosition(0.0f);
  }
}

// The level's timer runs the callback with a delay of 0. If the level is gone, the step is
// dropped.
void P005MedicineDialog::nextFrame(void (P005MedicineDialog::*callback)()) {
  P005_PreBearing* level = level_.get();
  if (level == nullptr) return;
  level->runAfter(0.0f, engine::weakly(this, callback));
}

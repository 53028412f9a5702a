// P005MedicineDialog: the pre-bearing level's medicine dialog, opened from the bottle: a recipe
// card shows three of six medicines; each of them dragged onto the bottle's funnel is poured in
// (a medicine not in the recipe, or one dragged while another pours, slides back); with the
// third the bottle is shaken, capped and poured onto the spoon, the bottle goes and the dialog
// closes. Closed early (its close button, the back key) it keeps what was poured and shows again
// from the bottle.
#pragma once

#include <array>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_sprite.h"
#include "game/tool_dialog.h"

class P005_PreBearing;

class P005MedicineDialog : public engine::Ref {
 public:
  static constexpr const char* kNodeBottle = "bottleAni";
  static constexpr const char* kNodePour = "mediAni";
  static constexpr const char* kNodeFunnel = "bottlespoon1";
  static constexpr const char* kNodeClose = "close";
  /// The medicines "medi1" ... "medi6" and the recipe's pictures "peifang1" ... "peifang3".
  static constexpr const char* kMedicinePrefix = "medi";
  static constexpr const char* kRecipePrefix = "peifang";
  static constexpr int kMedicineCount = 6;
  static constexpr int kRecipeCount = 3;
  /// The medicines' user string.
  static constexpr const char* kMedicineUserString = "spoon";
  /// The medicines answer to these names besides their layout names (scripts find them by
  /// these): in the recipe and still to pour, not in the recipe, poured.
  static constexpr const char* kNameInRecipe = "medicine_in_recipe";
  static constexpr const char* kNameNotInRecipe = "medicine_not_in_recipe";
  static constexpr const char* kNamePoured = "medicine_poured";
  // the pouring skeleton: a skin per medicine, one animation
  static constexpr const char* kPourSkinPrefix = "medicament";
  static constexpr const char* kAniPourMedicine = "aniMedic";
  static constexpr int kTrackPour = 0;
  // the bottle: one animation per poured medicine, then shaken, capped and poured out
  static constexpr const char* kAniFirstPrefix = "aniMedic";
  static constexpr const char* kAniSecondPrefix = "aniMedic7-";
  static constexpr const char* kAniMixed = "aniMedicall";
  static constexpr const char* kAniCap = "aniClose";
  static constexpr const char* kAniPourOut = "aniPour";
  static constexpr int kTrackBottle = 1;
  static constexpr const char* kSoundPour = "P005:pour";
  static constexpr const char* kSoundShake = "General:shake";
  static constexpr const char* kSoundTake = "General:sfx_03";
  /// In front of the others while dragged (the dialog's space).
  static constexpr int kZOrderDragged = 1000;
  /// An emptied medicine returns in this time (seconds).
  static constexpr float kReturnSeconds = 0.2f;

  /// Builds the dialog over `level` and shows it; null (logged) when its layout cannot be read.
  static engine::RefPtr<P005MedicineDialog> open(P005_PreBearing* level);
  /// Shows it again as it was left; false while it still shows.
  bool reopen();

  // ---- the medicines' touches (through the level's callbacks) ----

  bool isMedicine(const ZRSprite* sprite) const;
  /// Taken up: in front, movable, its sound.
  void onMedicineTouchAble(ZRSprite* medicine);
  /// A medicine of the recipe over the funnel is poured, unless one is pouring or it was.
  void onMedicineWillMoveTo(ZRSprite* medicine);

  // ---- state ----

  /// The three recipe numbers (1 ... 6, all different), in the order drawn.
  const std::vector<int>& getRecipe() const { return recipe_; }
  /// The recipe numbers still to pour.
  const std::vector<int>& getRecipeLeft() const { return recipeLeft_; }
  /// Whether medicine `number` (1 ... 6) has been poured; its own flag, whatever its tag says.
  bool isPoured(int number) const;
  bool isPouring() const { return pouring_ != nullptr; }
  /// The medicine "medi" + `number`, or null.
  ZRSprite* getMedicine(int number) const;
  ZRSkeletonAnimation* getBottle() const { return bottle_.get(); }
  ZRSkeletonAnimation* getPour() const { return pour_.get(); }
  ZRSprite* getFunnel() const { return funnel_.get(); }
  ToolDialog& getToolDialog() { return dialog_; }

 private:
  P005MedicineDialog() = default;
  bool build(P005_PreBearing* level);
  void pourMedicine(ZRSprite* medicine, int number);
  /// The poured medicine is back, emptied.
  void onPoured();
  /// The bottle's animation for what is left of the recipe now that one more is in.
  void onPouredIntoBottle();
  void onBottleCompleted();
  void capBottle();
  /// Poured onto the spoon: the level's bottle goes, the dialog closes (once).
  void finishMixing();
  /// Closed early: the medicines not poured go back to their places.
  void onInterrupted();
  /// `callback` in the next frame, while this dialog lives.
  void nextFrame(void (P005MedicineDialog::*callback)());

  engine::WeakRef<P005_PreBearing> level_;
  ToolDialog dialog_;
  engine::RefPtr<ZRSkeletonAnimation> bottle_;
  engine::RefPtr<ZRSkeletonAnimation> pour_;
  engine::RefPtr<ZRSprite> funnel_;
  /// Indexed by number (0 unused).
  std::array<engine::RefPtr<ZRSprite>, kMedicineCount + 1> medicines_{};
  std::array<bool, kMedicineCount + 1> poured_{};
  std::vector<int> recipe_;
  std::vector<int> recipeLeft_;
  /// The medicine being poured, and the number poured last.
  engine::RefPtr<ZRSprite> pouring_;
  int lastPoured_ = 0;
  /// The pouring skeleton's place (its parent's space): where a poured medicine waits.
  engine::Vec2 pourPlace_;
};

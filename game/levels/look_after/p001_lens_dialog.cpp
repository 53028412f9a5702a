// P001LensDialog: building the dialog, the bugs' hops and their squash.
#include "game/levels/look_after/p001_lens_dialog.h"

#include <algorithm>

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/utils/zr_utils.h"
#include "game/levels/look_after/p001_look_after.h"

// Runs the bug hunt under the lens, from laying out the bugs to the report back to the level.
// Building gathers the spots and puts each bug on a random free one; update() then makes all live
// bugs hop to other free spots at intervals. A short tap takes a bug off the live list, returns
// its spot and squashes it, and hopping and further taps wait until it is gone. When no live bug
// is left, the dialog finishes and the level is told. A spot is either free or held by one live
// bug.
engine::RefPtr<P001LensDialog> P001LensDialog::open(P001_LookAfter* level) {
  auto dialog = engine::RefPtr<P001LensDialog>::adopt(new P001LensDialog());
  if (!dialog->build(level)) return nullptr;
  return dialog;
}

// Fails only for a null level or a dialog that does not open; missing pictures, spots or bugs do
// not stop it.
bool P001LensDialog::build(P001_LookAfter* level) {
  if (level == nullptr) return false;
  level_ = level;
  // The back key closes the dialog: the lens comes back and the spot can be found again.
  if (!dialog_.open(level, P001_LookAfter::kLensDialogFile, {},
                    engine::weakly(level, &P001_LookAfter::onLensDialogDone, false)))
    return false;
  ZRLayerJson* layout = dialog_.getLayout();

  if (ZRSprite* picture = layout->getSubSprite(kLensPictureNode))
    picture->loadSpriteTexture(level->getLensPicture(), false, true);

  // The spots, in the space the bugs hop in.
  engine::Node* bugSpace = nullptr;
  // The first spot's parent sets the space for all positions. Without it no spot is collected, and
  // the bugs stay where the layout put them.
  if (engine::Node* first = layout->getSubNode(ZRUtils::stringAddInt(kSpotPrefix, 1, 0)))
    bugSpace = first->getParent();
  for (int i = 1; i <= kSpotCount; ++i) {
    engine::Node* spot = layout->getSubNode(ZRUtils::stringAddInt(kSpotPrefix, i, 0));
    if (spot == nullptr || spot->getParent() == nullptr || bugSpace == nullptr) {
      engine::logWarning("%s: %s %s%d %s %s", "P001LensDialog", "no spot", kSpotPrefix, i, "in",
                         P001_LookAfter::kLensDialogFile);
      continue;
    }
    // Spots may have different parents, so each position goes through world space into the one the
    // bugs move in.
    spots_.push_back(
        bugSpace->convertToNodeSpace(spot->getParent()->convertToWorldSpace(spot->getPosition())));
  }
  freeSpots_ = spots_;

  // Bugs are found under the same names as the spots, which is why all spot positions are read
  // before the first bug is moved.
  for (int i = 1; i <= kBugCount; ++i) {
    ZRSprite* bug = layout->getSubSprite(ZRUtils::stringAddInt(kSpotPrefix, i, 0));
    if (bug == nullptr) continue;
    bug->setUserTag(0.0f);
    bug->noClickMoveEffect();
    bug->setOpacity(255);
    bug->saveCurrentOpacity();
    bug->setOnClick(
        engine::weakly(this, [](P001LensDialog* dialog, engine::Node* node, ZRTouchEvent* event) {
          dialog->onBugTapped(dynamic_cast<ZRSprite*>(node), event);
        }));
    // The layout position is the fallback spot, kept when there is no free one to hand out.
    LiveBug live{bug, bug->getPosition()};
    if (!freeSpots_.empty()) {
      live.spot = takeFreeSpot();
      bug->setPosition(live.spot);
    }
    liveBugs_.push_back(live);
  }
  isBugsMoving_ = true;
  // The clock starts now, so the first hop comes after a full interval.
  lastHopMs_ = ZRUtils::millisecond();
  if (liveBugs_.empty()) {
    // A dialog without bugs has nothing to do: it is done in the next frame.
    engine::logWarning("%s: %s %s", "P001LensDialog", "no bugs in",
                       P001_LookAfter::kLensDialogFile);
    // Put off to the next frame because open() has not yet returned the dialog to its caller. The
    // null bug skips the squash bookkeeping, and the empty list lets onBugGone finish.
    level->runAfter(
        0.0f, engine::weakly(this, [](P001LensDialog* dialog) { dialog->onBugGone(nullptr); }));
  }
  return true;
}

// Removes a random spot from the free list and hands it to the caller. An empty list gives the
// zero position, so callers check for that first.
engine::Vec2 P001LensDialog::takeFreeSpot() {
  if (freeSpots_.empty()) return {};
  const size_t pick = static_cast<size_t>(ZRUtils::randomInt(static_cast<int>(freeSpots_.size())));
  const engine::Vec2 spot = freeSpots_[pick];
  freeSpots_.erase(freeSpots_.begin() + static_cast<std::ptrdiff_t>(pick));
  return spot;
}

// The pointers are borrowed: the dialog's own list holds the references. A bug being squashed is
// no longer included.
std::vector<ZRSprite*> P001LensDialog::getLiveBugs() const {
  std::vector<ZRSprite*> bugs;
  for (const LiveBug& bug : liveBugs_)
    bugs.push_back(bug.sprite.get());
  return bugs;
}

// A bug that is not live, such as one already squashed, gives the zero position.
engine::Vec2 P001LensDialog::getSpotOf(const ZRSprite* bug) const {
  for (const LiveBug& live : liveBugs_)
    if (live.sprite.get() == bug) return live.spot;
  return {};
}

// ---------------------------------------------------------------- hopping

void P001LensDialog::update() {
  if (!isBugsMoving_ || liveBugs_.empty() || squashing_ != nullptr) return;
  const int64_t now = ZRUtils::millisecond();
  // The wait grows with the number of bugs: three bugs hop every three intervals, a single one
  // every interval, so the last bugs are the liveliest.
  if (now - lastHopMs_ < static_cast<int64_t>(liveBugs_.size()) * kHopIntervalPerBugMs) return;
  lastHopMs_ = now;
  hopAll();
}

void P001LensDialog::hopAll() {
  for (size_t i = 0; i < liveBugs_.size(); ++i) {
    LiveBug& live = liveBugs_[i];
    // With every spot taken there is nowhere to go, and the bugs stay put.
    if (freeSpots_.empty()) break;
    // The new spot is taken before the old one is given back, so a bug always moves.
    const engine::Vec2 next = takeFreeSpot();
    // The old spot is free for the next bug in the same round. With A on 1, B on 2 and 3 free, A
    // takes 3, then B can only take 1, and 2 ends up free.
    freeSpots_.push_back(live.spot);
    live.spot = next;
    ZRSprite* bug = live.sprite.get();
    bug->stopActionByTag(kHopActionTag);
    auto* worm = dynamic_cast<ZRSkeletonAnimation*>(bug->getChildByTag(kWormTag));
    // The delayed callback below uses the worm after this method has returned, so it carries a
    // reference of its own.
    engine::RefPtr<ZRSkeletonAnimation> heldWorm(worm);
    // Bug number i waits i times the stagger, so the bugs jump one after another. The worm plays
    // its hop once and then goes back to the looping crawl.
    engine::Action* hop = bug->runAction(engine::Sequence::create(
        engine::DelayTime::create(kHopStaggerSeconds * static_cast<float>(i)),
        engine::CallFunc::create([heldWorm] {
          if (heldWorm == nullptr) return;
          heldWorm->playAnimation(kWormHop, false, 0);
          heldWorm->addAnimation(kWormCrawl, true, 0);
        }),
        engine::JumpTo::create(kHopSeconds, next, kHopHeight, 1)));
    // The tag lets the next round or a squash stop this hop without touching the bug's other
    // actions.
    if (hop != nullptr) hop->setTag(kHopActionTag);
  }
}

// ---------------------------------------------------------------- squashing

bool P001LensDialog::onBugTapped(ZRSprite* bug, const ZRTouchEvent* event) {
  // One squash at a time: until onBugGone clears squashing_, other taps are refused.
  if (bug == nullptr || event == nullptr || squashing_ != nullptr) return false;
  // Both limits are included; a shorter touch or a longer press does not count as a tap.
  if (event->elapsed < kTapMinMs || event->elapsed > kTapMaxMs) return false;
  auto it = std::find_if(liveBugs_.begin(), liveBugs_.end(),
                         [bug](const LiveBug& live) { return live.sprite.get() == bug; });
  // A bug already squashed never counts again.
  if (it == liveBugs_.end()) return false;
  engine::RefPtr<P001LensDialog> keep(this);
  // The spot must be read before the erase, which makes the iterator invalid.
  freeSpots_.push_back(it->spot);
  liveBugs_.erase(it);
  squashing_ = bug;
  bug->setTag(kSquashTag);
  // Ends a hop in progress, so the bug is squashed where it is at that moment.
  bug->stopAllActions();
  if (auto* worm = dynamic_cast<ZRSkeletonAnimation*>(bug->getChildByTag(kWormTag)))
    worm->stopAllAnimation();
  bug->noClickMoveEffect();
  bug->setOpacity(0);
  dealBug(bug);
  return true;
}

void P001LensDialog::dealBug(ZRSprite* bug) {
  if (bug == nullptr) return;
  bug->setOpacity(255);
  bug->setClickAble(false);
  bug->loadSpriteTextureAddSuffix("_", "1", false);
  if (engine::Node* worm = bug->getChildByTag(kWormTag)) worm->setVisible(false);
  Common::sound.play(kSoundSquash);
  bug->stopActionByTag(kHopActionTag);
  // The report comes before RemoveSelf, while the bug is still in the scene, and carries its own
  // reference to the bug. The dialog is bound weakly, so a fade still running does not keep it
  // alive.
  bug->runAction(engine::Sequence::create(
      engine::FadeOut::create(kSquashFadeSeconds), engine::DelayTime::create(kSquashGoneSeconds),
      engine::Hide::create(),
      engine::CallFunc::create(
          engine::weakly(this, &P001LensDialog::onBugGone, engine::RefPtr<ZRSprite>(bug))),
      engine::RemoveSelf::create(true)));
}

void P001LensDialog::onBugGone(ZRSprite* bug) {
  engine::RefPtr<P001LensDialog> keep(this);
  // Lets hopping and tapping go on if bugs remain.
  if (bug != nullptr && bug == squashing_.get()) squashing_ = nullptr;
  if (!liveBugs_.empty()) return;
  isBugsMoving_ = false;
  // Only the call that actually finishes the dialog goes on to report, so the level hears of it
  // once.
  if (!dialog_.finish()) return;
  if (P001_LookAfter* level = level_.get()) level->onLensDialogDone(true);
}

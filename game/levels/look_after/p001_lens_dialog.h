// P001LensDialog: the look-after level's lens dialog, opened when the lens finds a bug spot in
// the dog's fur: a close-up of her fur with three bugs hopping between eight spots; a quick tap
// (50 to 300 ms) squashes one; when the last is gone the dialog closes and the lens has found
// one more spot.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "framework/zr_sprite.h"
#include "game/tool_dialog.h"

class P001_LookAfter;
class ZRTouchEvent;

class P001LensDialog : public engine::Ref {
 public:
  /// The spots are the dialog's nodes "bug1" ... "bug8"; "bug1" ... "bug3" are the bugs.
  static constexpr const char* kSpotPrefix = "bug";
  static constexpr const char* kLensPictureNode = "lenspopup";
  static constexpr int kSpotCount = 8;
  static constexpr int kBugCount = 3;
  /// The bug's worm skeleton (a child), the tag of its hop, the tag of the bug being squashed.
  static constexpr int kWormTag = 100;
  static constexpr int kHopActionTag = 2;
  static constexpr int kSquashTag = 1000;
  static constexpr const char* kWormHop = "aniWorm02";
  static constexpr const char* kWormCrawl = "aniWorm01";
  static constexpr const char* kSoundSquash = "P001:bug";
  /// The bugs hop every (live bugs x this) milliseconds, one after the other.
  static constexpr int64_t kHopIntervalPerBugMs = 600;
  static constexpr float kHopStaggerSeconds = 0.6f;
  static constexpr float kHopSeconds = 0.6f;
  /// Design points.
  static constexpr float kHopHeight = 20.0f;
  /// A tap squashes a bug when the finger stayed down this long (milliseconds, inclusive).
  static constexpr int64_t kTapMinMs = 50;
  static constexpr int64_t kTapMaxMs = 300;
  static constexpr float kSquashFadeSeconds = 0.2f;
  static constexpr float kSquashGoneSeconds = 0.4f;

  /// Opens the dialog over `level` for the spot its lens found; null (logged) when the
  /// dialog's layout cannot be read.
  static engine::RefPtr<P001LensDialog> open(P001_LookAfter* level);

  /// Every frame: the bugs hop on when it is time.
  void update();
  /// A tap on a bug: squashes it when the tap is quick enough and no bug is being squashed.
  /// Whether it counted.
  bool onBugTapped(ZRSprite* bug, const ZRTouchEvent* event);
  /// The squash of one bug: its squashed picture, its sound, and its fade.
  void dealBug(ZRSprite* bug);

  // ---- state ----

  int getLiveBugCount() const { return static_cast<int>(liveBugs_.size()); }
  /// The live bugs in hop order.
  std::vector<ZRSprite*> getLiveBugs() const;
  /// The spot a live bug has hopped (or is hopping) to; (0, 0) for another node.
  engine::Vec2 getSpotOf(const ZRSprite* bug) const;
  const std::vector<engine::Vec2>& getSpots() const { return spots_; }
  const std::vector<engine::Vec2>& getFreeSpots() const { return freeSpots_; }
  bool isBugsMoving() const { return isBugsMoving_; }
  bool isSquashing() const { return squashing_ != nullptr; }
  ToolDialog& getToolDialog() { return dialog_; }

 private:
  struct LiveBug {
    engine::RefPtr<ZRSprite> sprite;
    /// Its spot: where it sits, or where its hop lands.
    engine::Vec2 spot;
  };

  P001LensDialog() = default;
  bool build(P001_LookAfter* level);
  /// A free spot at random, taken out of the free list.
  engine::Vec2 takeFreeSpot();
  void hopAll();
  void onBugGone(ZRSprite* bug);

  engine::WeakRef<P001_LookAfter> level_;
  ToolDialog dialog_;
  std::vector<engine::Vec2> spots_;
  std::vector<engine::Vec2> freeSpots_;
  std::vector<LiveBug> liveBugs_;
  /// The bug being squashed (it has left the live list); the hops wait for it.
  engine::RefPtr<ZRSprite> squashing_;
  bool isBugsMoving_ = false;
  int64_t lastHopMs_ = 0;
};

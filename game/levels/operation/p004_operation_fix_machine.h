// P004_Operation_FixMachine: the repair of the clinic's equipment, opened when the operation
// level's screwdriver reaches its front panel. The player unscrews the cover's four bolts with
// the dialog's screwdriver (each drops onto a tray that slides away), puts the three loose gears
// onto their axles, and joins the three cut wires (blue, red, green) by stretching a cut end to
// its partner; with every gear in place and every wire joined the gears turn, a magic particle
// plays and the dialog closes, reporting the repair as done. Closed early (the back key) it
// reports it as not done.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/levels/operation/p004_operation_fix_base.h"
#include "game/p_base.h"

namespace engine {
class ParticleSystemQuad;
}

class P004_Operation_FixMachine : public P004_Operation_FixBase {
 public:
  /// Called once when the dialog closes, with whether the equipment was repaired.
  using RepairClosedCallback = std::function<void(bool repaired)>;

  static constexpr const char* kLayoutFile = "game/json/P004_Operation_Fix.json";

  // ---- layout names ----

  static constexpr const char* kNodeOpenPanel = "layer_openpanel";
  /// The cover's bolts are the children of "layer_openpanel" whose name holds this.
  static constexpr const char* kBoltKey = "img_blottop";
  static constexpr const char* kNodeScrewdriver = "img_screwDirver";
  static constexpr const char* kNodeTray = "img_generlDisk";
  static constexpr const char* kNodeCover = "img_panel";
  static constexpr const char* kNodeGearLayer = "layer_gear";
  static constexpr const char* kNodeInside = "layer_fixmechine";
  static constexpr const char* kNodeDisk = "img_disk";
  static constexpr const char* kNodeBottom = "img_buttom";
  /// The gears "img_gear1" ..., their axles "img_gear1BG" ..., their loose pieces
  /// "img_geartouch1" ...; a piece goes on the gear with its node tag.
  static constexpr const char* kGearPrefix = "img_gear";
  static constexpr const char* kGearPlaceSuffix = "BG";
  static constexpr const char* kGearPiecePrefix = "img_geartouch";
  static constexpr int kGearCount = 3;
  static constexpr int kBoltCount = 4;
  static constexpr int kWireCount = 3;
  static constexpr int kScrewdriverTag = 1000;
  /// A bolt's node tag while it is screwed in.
  static constexpr int kBoltScrewed = 1;

  // ---- the wires ----

  /// A handle stretches its wire to the right (even tags) or to the left (odd tags).
  static constexpr int kStretchRight = 0;
  static constexpr int kStretchLeft = 1;
  struct WireNames {
    const char* rightHandle;
    const char* leftHandle;
    const char* rightWire;
    const char* leftWire;
    const char* spark;
  };
  /// Blue (handle tags 0 and 1), red (2, 3), green (4, 5).
  static constexpr WireNames kWires[kWireCount] = {
      {"img_blue1T", "img_blue2T", "img_blueBG", "img_blueBG_0", "particles/LanDian.plist"},
      {"img_red1T", "img_red2T", "img_redBG", "img_redBG_0", "particles/HongDian.plist"},
      {"img_green1T", "img_green2T", "img_greenBG", "img_greenBG_0", "particles/LvDian.plist"},
  };

  // ---- pictures, particles, sounds ----

  static constexpr const char* kBoltLooseFile = "game/P004/bolt_2.png";
  /// The mark of a joined wire: the stars of a finished treatment, under the one name the pack
  /// ships them by (a name differing only in case is another file to a case-sensitive system).
  static constexpr const char* kJoinParticleFile = PBase::kTickParticleFile;
  static constexpr const char* kMagicParticleFile = "particles/magic.plist";
  static constexpr const char* kSoundClose = "Common:close";
  static constexpr const char* kSoundMoveIn = "General:sfx_02_1";
  static constexpr const char* kSoundTouch = "P004:gear_1";
  static constexpr const char* kSoundScrew = "P004:Screwdriver";
  static constexpr const char* kSoundCorrect = "General:correct01";
  static constexpr const char* kSoundElectricity = "P004:Electricity";
  static constexpr const char* kSoundGear = "P004:Gear";
  static constexpr const char* kSoundFinish = "General:finish01";

  // ---- times (seconds) and geometry (design points) ----

  static constexpr float kScrewdriverRiseDelay = 1.0f;
  static constexpr float kScrewdriverRiseSeconds = 0.5f;
  static constexpr engine::Vec2 kScrewdriverRise{0.0f, 300.0f};
  /// The screwdriver shakes after this long left alone.
  static constexpr float kScrewShakeDelay = 2.0f;
  static constexpr float kScrewShakeDistance = 10.0f;
  /// Where the screwdriver's tip goes from the finger.
  static constexpr engine::Vec2 kScrewdriverFromFinger{-120.0f, 140.0f};
  static constexpr float kScrewdriverToFingerSeconds = 0.2f;
  static constexpr float kBoltReach = 40.0f;
  static constexpr float kTraySlide = 450.0f;
  static constexpr float kBoltStepSeconds = 0.3f;
  static constexpr float kBoltTurn = -180.0f;
  static constexpr float kBoltJumpHeight = 150.0f;
  static constexpr float kPiecesRise = 230.0f;
  static constexpr float kPiecesRiseSeconds = 0.2f;
  static constexpr float kGearReach = 20.0f;
  static constexpr float kGearBusySeconds = 0.2f;
  static constexpr float kDiskDrop = -500.0f;
  static constexpr float kPieceRestoreSeconds = 0.3f;
  /// A wire is joined when its cut end comes this close to its partner.
  static constexpr float kWireJoinReach = 20.0f;
  static constexpr float kMagicDelay = 0.7f;
  static constexpr float kCloseDelay = 1.5f;
  static constexpr int kZOrderEffect = 103;

  // ---- creation and closing ----

  /// A hidden dialog (autoreleased), or null (logged) when its layout cannot be read.
  static P004_Operation_FixMachine* create();
  /// Creates the dialog, adds it to the running scene and shows it with the bounce; null when
  /// it cannot be made or there is no running scene.
  static P004_Operation_FixMachine* showFixMachine();
  void setOnDialogClose(RepairClosedCallback callback) { onRepairClosed_ = std::move(callback); }
  /// Closes the dialog once (later calls do nothing): the close sound, the modal close with the
  /// last animation, then the close callback with the repaired flag. The screwdriver's pointer
  /// and pending shake, its rise and the sparks end with it.
  void close(int type = -1) override;

  // ---- the repair ----

  void initScrewAndGear();
  void initWire();
  /// Makes a handle a wire handle: horizontal moves only, swallowing its touches.
  void addWireListener(ZRSprite* handle);
  /// The screwdriver, left alone, shakes.
  void shakeScrew(float dt);
  void stopShakeScrew();
  /// The screwdriver shakes 2 s from now, left alone.
  void scheduleScrewShake();
  /// Unscrews a bolt the screwdriver's tip is on.
  void dealWithScrew();
  /// Puts the piece on its gear when it is close enough.
  void dealWithGear(ZRSprite* piece);
  /// With every gear placed and every wire joined the gears turn and the dialog closes.
  void rotateGear();

  bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) override;
  bool onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) override;
  void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) override;
  bool onTouchWireBegin(engine::Node* node, ZRTouchEvent* event);
  bool onTouchWireMoveing(engine::Node* node, ZRTouchEvent* event);
  void onTouchWireEnd(engine::Node* node, ZRTouchEvent* event);
  /// Starts a stretch: the length shown is the distance from the wire's end to the handle.
  void dealWithWireTouchBegin(ZRSprite* wire, int direction, const engine::Vec2& handlePosition);
  /// Stretches the wire by `dx` (design points) and joins it when the handle reaches its
  /// partner.
  void dealWithWireTouchMove(ZRSprite* wire, ZRSprite* handle, ZRSprite* partner, float dx,
                             float fullWidth, int direction);

  // ---- what tests look at ----

  ZRSprite* getScrewdriver() const { return screwdriver_.get(); }
  ZRSprite* getTray() const { return tray_.get(); }
  ZRSprite* getCover() const { return cover_.get(); }
  const std::vector<engine::RefPtr<ZRSprite>>& getBolts() const { return bolts_; }
  ZRLayer* getInside() const { return inside_.get(); }
  ZRLayer* getGearLayer() const { return gearLayer_.get(); }
  ZRSprite* getDisk() const { return disk_.get(); }
  ZRSprite* getGear(int index) const;
  ZRSprite* getGearPiece(int index) const;
  ZRSprite* getGearPlace(int index) const;
  /// The handle of a tag 0 ... 5 (see kWires), and the wire it stretches.
  ZRSprite* getHandle(int tag) const;
  ZRSprite* getWire(int tag) const;
  float getFullWidth(int colour) const;
  engine::ParticleSystemQuad* getSpark() const { return spark_.get(); }
  int getBoltsRemoved() const { return boltsRemoved_; }
  int getGearsPlaced() const { return gearsPlaced_; }
  int getWiresJoined() const { return wiresJoined_; }
  bool isBusy() const { return isBusy_; }
  bool isRepaired() const { return isRepaired_; }
  bool isWireTouched() const { return isWireTouched_; }
  float getStretchLength() const { return stretchLength_; }
  bool isScrewShakeScheduled() const;

  /// "layer_gear" shows when the dialog enters the scene.
  void onEnter() override;

 protected:
  P004_Operation_FixMachine();
  ~P004_Operation_FixMachine() override;
  using GVModalDialog::init;
  bool init() override;

 private:
  /// The bolt's way to the tray and away; the cover opens after the last.
  void unscrewBolt(ZRSprite* bolt);
  void onBoltAway(ZRSprite* bolt);
  void openCover();
  /// Whether `node` is the screwdriver and the cover is off (it is going, or gone).
  bool isScrewdriverGone(engine::Node* node) const;
  /// How far the wire reaches from its fixed end to the handle at `handlePosition` (the wire's
  /// parent space).
  static float stretchFromHandle(ZRSprite* wire, int direction, const engine::Vec2& handlePosition);
  /// The shown part of a wire: its first `length` points (right) or its last (left).
  void showWirePart(ZRSprite* wire, float length, float fullWidth, int direction);
  void stopSpark();
  int colourOf(int handleTag) const { return handleTag / 2; }
  int partnerTagOf(int handleTag) const { return handleTag ^ 1; }

  // the cover
  engine::RefPtr<ZRLayer> openPanel_;
  std::vector<engine::RefPtr<ZRSprite>> bolts_;
  engine::RefPtr<ZRSprite> screwdriver_;
  engine::RefPtr<ZRSprite> tray_;
  engine::Vec2 trayTarget_;
  engine::RefPtr<ZRSprite> cover_;
  // the inside
  engine::RefPtr<ZRLayer> gearLayer_;
  engine::RefPtr<ZRLayer> inside_;
  std::array<engine::RefPtr<ZRSprite>, kGearCount> gears_{};
  std::array<engine::RefPtr<ZRSprite>, kGearCount> gearPlaces_{};
  std::array<engine::RefPtr<ZRSprite>, kGearCount> gearPieces_{};
  engine::RefPtr<ZRSprite> disk_;
  engine::RefPtr<ZRSprite> bottom_;
  // the wires, by handle tag (the wire a handle stretches has the same index)
  std::array<engine::RefPtr<ZRSprite>, kWireCount * 2> handles_{};
  std::array<engine::RefPtr<ZRSprite>, kWireCount * 2> wires_{};
  std::array<float, kWireCount> fullWidths_{};
  engine::RefPtr<engine::ParticleSystemQuad> spark_;

  // counters and flags
  int boltsRemoved_ = 0;
  int gearsPlaced_ = 0;
  int wiresJoined_ = 0;
  bool isBusy_ = false;
  bool isRepaired_ = false;
  bool isWireTouched_ = false;
  bool isClosed_ = false;
  float stretchLength_ = 0.0f;
  RepairClosedCallback onRepairClosed_;
};

// PBase: the scene layer every care level, the hub and the welcome scene derive from. It holds
// what they share: the screen geometry, the scene layout, the in-level popup menu, the photo
// layer, the top ad banner and the shift of the top-edge controls out of its way, sound groups
// and music, the tool protocol with its medical records and step accounting, the idle and heal
// guide prompts, step particles, and the end of a level (level-up, hearts, result card).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/scene_row.h"
#include "app/session_timer.h"
#include "engine/base/rect.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/medical_record.h"

namespace engine {
class Action;
class Event;
class LayerColor;
class Scene;
class Touch;
}  // namespace engine

class GVPopupMenu;
class GVSnapshotLayer;
class P122_Prepare;
class ZRLayerJson;
class ZRSkeletonAnimation;

class PBase : public ZRLayer {
 public:
  // ---- z-orders and tags ----

  /// The overlay layer (carrying the popup menu) and the prepare layer.
  static constexpr int kZOrderOverlay = 1000;
  static constexpr int kZOrderPrepare = 1000;
  /// The popup menu inside the overlay layer.
  static constexpr int kZOrderPopupMenu = 1000;
  /// The grey strip behind the top banner.
  static constexpr int kZOrderBannerBacking = 8000;
  /// The photo layer, the photo frame and the corner logo.
  static constexpr int kZOrderSnapshot = 9000;
  /// The guide arrows on the level layer.
  static constexpr int kZOrderGuideArrow = 20;
  /// Particles of addParticleEffect, and the blinking heal guide arrow.
  static constexpr int kZOrderEffect = 103;
  // popup-menu and photo-layer button tags (the kit's 3101-3105 are in gv_toolbar.h)
  static constexpr int kTagEmail = 102;
  static constexpr int kTagFacebook = 104;
  static constexpr int kTagCamera = 109;
  static constexpr int kTagPhotos = 110;
  static constexpr int kTagRate = 111;
  static constexpr int kTagMoreGames = 125;
  /// The action tag of shakeNodeWithRotateBy; a node already running it is left alone.
  static constexpr int kRotateShakeActionTag = 2014;

  // ---- times, seconds ----

  /// From the last finished step to gameFinish.
  static constexpr float kGameFinishDelay = 1.0f;
  /// From choosing the idle-prompt tool to its shake.
  static constexpr float kIdlePromptDelay = 3.0f;
  /// From a touch with a heal guide position to the blinking arrow.
  static constexpr float kHealGuideDelay = 1.5f;
  /// From the entering transition's end to the release of unused resources.
  static constexpr float kReleaseResourcesDelay = 0.1f;
  /// Between two checks of the banner's visibility (and the length of the shift moves).
  static constexpr float kBannerRefreshInterval = 0.2f;

  // ---- files ----

  static constexpr const char* kArrowFile = "game/common/arrowtip.png";
  static constexpr const char* kInvisibleTargetFile = "dotGray.png";
  static constexpr const char* kCornerLogoFile = "appIcon.png";
  static constexpr const char* kTickParticleFile = "particles/BiaoJi.plist";
  static constexpr const char* kDoneParticleFile = "particles/donebig.plist";
  static constexpr const char* kFinishParticleFile = "particles/magic.plist";
  /// The prefix of the layout sprite that a finished record's tick is ("tick_" + record name).
  static constexpr const char* kTickPrefix = "tick_";
  /// The rating prompt's message (the same text as the start-of-session prompt).
  static constexpr const char* kRatingMessage = SessionTimer::kRatingMessage;

  // ---- creation ----

  /// A new T (autoreleased, null when its init fails): T's constructor must be reachable from
  /// PBase (public, or PBase a friend). init() runs after construction, so the row of the
  /// scene's number (getGameNumber) drives the creation.
  template <class T, class... Args>
  static T* createLayer(Args&&... args) {
    T* layer = new T(std::forward<Args>(args)...);
    return engine::autoreleaseIfInitialised(layer, static_cast<PBase*>(layer)->init());
  }
  /// A new scene (autoreleased) holding a new T that carries `sceneData`, or null.
  template <class T, class... Args>
  static engine::Scene* createSceneWithLayer(void* sceneData, Args&&... args) {
    T* layer = new T(std::forward<Args>(args)...);
    static_cast<PBase*>(layer)->sceneData_ = sceneData;
    layer = engine::autoreleaseIfInitialised(layer, static_cast<PBase*>(layer)->init());
    return wrapInScene(layer);
  }
  /// A new scene (autoreleased) holding `layer`, or null (also for a null layer).
  static engine::Scene* wrapInScene(PBase* layer);

  // ---- what every scene supplies (the virtual operations of the level base, in order) ----

  /// The scene's number (GameNumber).
  virtual int getGameNumber() const = 0;
  /// Builds the scene layout from `file` (only when there is none yet), centred in the window;
  /// scenes whose row has them (not the hub) then get the two guide arrows.
  virtual void initSceneJson(const std::string& file);
  virtual void initPopupMenu();
  virtual void onPopupMenuClick(engine::Node* node, ZRTouchEvent* event);
  virtual void initAdsBanner();
  /// Asks for the top banner in scenes with the level menu (not the welcome scene).
  virtual void showGameAds();
  virtual void initSnapshot();
  /// Photographs the scene, framed by the picture `frameFile` when it is not empty.
  virtual void showSnapshot(const std::string& frameFile);
  virtual void onSnapshotClick(engine::Node* node, ZRTouchEvent* event);
  /// Hides the menu, the banner backing and the banner before a photograph.
  virtual void onSnapshotBefore();
  virtual void onSnapshotAfter() {}
  /// Shows them again when the photo layer closes.
  virtual void onSnapshotClosed();
  /// A tool's touch-able callback; false refuses the touch.
  virtual bool onTouchToolBegin(engine::Node* node, ZRTouchEvent* event) { return true; }
  /// A tool's will-move-to callback; false keeps it in place for this move.
  virtual bool onTouchToolMoveing(engine::Node* node, ZRTouchEvent* event) { return true; }
  /// A tool's touch-ended callback.
  virtual void onTouchToolEnd(engine::Node* node, ZRTouchEvent* event) {}
  /// A tool is back at rest after restoreToolStatus: touches on, z-order back, step check,
  /// idle prompt again.
  virtual void onNotifyOverToolRestored(engine::Node* node);
  // Touches on the layer itself: every touch that reaches the layer is claimed (so that its
  // end is seen); a disabled layer refuses them. Began starts the heal guide arrow and folds
  // an open popup menu; ended stops the arrow.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  /// Appends a record (not done) with `count` applications still needed.
  virtual void saveMedicalRecord(const std::string& name, int count, heal_state state);
  /// The first record named `name`, which becomes the current record; null (the current
  /// record unchanged) when there is none.
  virtual MedicalRecord* findMedicalRecord(const std::string& name);
  /// The record found last, or null.
  virtual MedicalRecord* getCurrentMedicalRecord();
  /// The first record named `name`, or null; the current record stays as it is.
  const MedicalRecord* getMedicalRecord(const std::string& name) const;
  /// Whether the record named `name` has been counted as finished (false when there is none).
  bool isMedicalRecordDone(const std::string& name) const;
  /// The state of the record named `name` (MedicalRecord::kNotHealed, kInUse, kHealed); -1 when
  /// there is none.
  int getMedicalRecordState(const std::string& name) const;
  /// Sets the state of the record named `name` (nothing when there is none).
  void setMedicalRecordState(const std::string& name, heal_state state);
  /// Takes the record named `name` and its guide records out of the level, for a treatment that
  /// cannot be done (its tool or prop is missing), so that the level still finishes; false when
  /// there is no such record.
  bool removeMedicalRecord(const std::string& name);
  /// Counts one finished step; the last one plays the finish and calls gameFinish 1 s later.
  virtual void oneStepFinished();
  virtual void allCureIsOK() {}
  virtual void onAnimationCompleted(int trackIndex, int loopCount) {}
  virtual void showNextButton() {}
  virtual void hideNextButton() {}
  /// The end of a level: level-up of the current dog, hearts by scene number, result card.
  /// Runs once per scene.
  virtual void gameFinish(float dt);
  /// Called when the introduction is dismissed (or at once when the level has none).
  virtual void gameStart() = 0;

  // ---- tools ----

  /// addListener for each tool of the list, up to the first null.
  void registToolSpriteTouchEvent(std::initializer_list<engine::Node*> tools);
  /// Makes a framework node a tool: no press effect, relative moves, not swallowing, the
  /// three tool reactions as its callbacks; then saveToolStatus.
  void addListener(engine::Node* tool);
  /// Makes a framework node a tool of `owner` (a level, or a dialog with a tool protocol of its
  /// own): no press effect, relative moves, not swallowing, `began`, `willMoveTo` and `ended` as
  /// its callbacks (the owner held weakly: a tool may outlive it in a pending action); then
  /// saveToolStatus. False (logged) for a node without touch behaviour.
  template <class Owner>
  static bool makeTool(engine::Node* tool, Owner* owner,
                       bool (Owner::*began)(engine::Node*, ZRTouchEvent*),
                       bool (Owner::*willMoveTo)(engine::Node*, ZRTouchEvent*),
                       void (Owner::*ended)(engine::Node*, ZRTouchEvent*)) {
    ZRBase* base = prepareTool(tool);
    if (base == nullptr) return false;
    base->bindTouchCallbacks(owner, began, willMoveTo, ended);
    saveToolStatus(tool);
    return true;
  }
  /// Moves a tool back to its saved position, scale and rotation in `duration` seconds (stopping
  /// its actions when asked), and calls `owner`'s `restored`(tool) once that time has passed:
  /// timed on the owner (a level, or a dialog with a tool protocol of its own), so that stopping
  /// the tool's actions cannot lose the call. False (nothing done) without a ZRBase.
  template <class Owner>
  static bool returnTool(Owner* owner, engine::Node* tool, float duration, bool stopActions,
                         void (Owner::*restored)(engine::Node*)) {
    ZRBase* base = ZRBase::convertToZRBase(tool);
    if (base == nullptr) return false;
    if (stopActions) tool->stopAllActions();
    base->restoreSavedPosition(duration);
    base->restoreSavedScale(duration);
    base->restoreSavedRotation(duration);
    engine::RefPtr<engine::Node> held(tool);
    // Safe to capture the owner: scheduled on it, which unschedules it when it goes.
    owner->scheduleOnce([owner, held, restored](float) { (owner->*restored)(held.get()); },
                        duration > 0.0f ? duration : 0.0f, toolRestoredKey(tool));
    return true;
  }
  /// The scheduler key of the pending restore call of one tool.
  static std::string toolRestoredKey(const engine::Node* tool);
  /// Saves position, scale, z-order and rotation in the node's ZRBase (nothing without one).
  static void saveToolStatus(engine::Node* node);
  /// Moves the tool back to its saved state in `duration` seconds (stopping its actions when
  /// asked), with the level's touches off meanwhile; then onNotifyOverToolRestored.
  void restoreToolStatus(engine::Node* node, float duration, bool stopActions);
  /// One application of the tool on `target`: with effect, the finish particle and sound;
  /// then one less application for the record named by the tool's user string.
  void completeOneStep(engine::Node* tool, engine::Node* target, bool withEffect);
  /// The same at `point` (scene layout space), through an invisible target placed there.
  void completeOneStep(engine::Node* tool, const engine::Vec2& point, bool withEffect);
  /// Counts the tool's record as finished once no application is left (tick, particle).
  void checkOneStepIsOK(engine::Node* tool);
  /// Steps the level needs; 0 means "as many as there are records" (set at the first step).
  void setHealCount(int count) { healCount_ = count; }
  int getHealCount() const { return healCount_; }
  int getFinishedSteps() const { return finishedSteps_; }
  /// The level was built without what it cannot be played without (its layout, its dog; the
  /// level logs what is missing): once on the stage it goes back to the hub, nothing stored
  /// changed.
  void setUnplayable() { isUnplayable_ = true; }
  bool isUnplayable() const { return isUnplayable_; }
  const std::vector<MedicalRecord>& getMedicalRecords() const { return medicalRecords_; }
  /// The tool the player holds (levels set it when a tool is picked up); null for none.
  void setToolInHand(ZRSprite* tool) { toolInHand_ = tool; }
  ZRSprite* getToolInHand() const { return toolInHand_.get(); }
  /// The hearts a finished level of `number` wins, as its registered row says (0 for a
  /// number nothing is registered under).
  static int heartsForGameNumber(int number);

  // ---- guide prompts ----

  /// A tool the idle prompt may shake, for the record `name`.
  void registGuideToolSprite(const std::string& name, ZRSprite* tool, bool shakeEnabled);
  void setToolSpriteShakeEnableTrue(const std::string& name);
  const std::vector<GuideRecord>& getGuideRecords() const { return guideRecords_; }
  /// Chooses a tool whose record is not done and schedules its shake in 3 s.
  void beginGuideListening();
  /// Cancels the scheduled shake and chooses again.
  void resetToolSpriteGuide(float dt);
  /// Cancels the scheduled shake and calms every shaking tool (levels call it when a tool is
  /// picked up).
  void stopToolSpriteGuide();
  /// Whether the idle shake is scheduled.
  bool isToolGuideScheduled() const;
  /// The tool chosen for the idle shake, or null.
  ZRSprite* getPromptedTool() const { return promptedTool_.get(); }
  /// Rocks the node and points the first-tool hand at it from the side `positionType`.
  void promptFirstHealTool(engine::Node* node, int positionType);
  /// Where the heal guide arrow is to appear on the next touch (level layer space); (0, 0)
  /// means none.
  void setHealGuidePosition(const engine::Vec2& position) { healGuidePosition_ = position; }
  const engine::Vec2& getHealGuidePosition() const { return healGuidePosition_; }
  /// Moves the arrow to `point` and makes it blink after 1.5 s.
  void beginHealGuideLisiteningWithPosition(const engine::Vec2& point);
  void stopHealSpriteGuide();
  /// The two arrows answer to these names (scripts and checks find them by these).
  static constexpr const char* kNameHealGuideArrow = "heal_guide_arrow";
  static constexpr const char* kNameFirstToolHand = "first_tool_hand";
  ZRSprite* getHealGuideArrow() const { return healGuideArrow_.get(); }
  ZRSprite* getFirstToolHand() const { return firstToolHand_.get(); }

  // ---- prompt movements (usable by dialogs that are not levels; each returns the running
  // action, or null for a null node) ----

  /// For ever: three times up-down-down-up by `distance` (0.3 s each move), then 3 s rest.
  static engine::Action* shakeNode(engine::Node* node, float distance);
  /// For ever: moves by offset, -offset, -offset, offset, `duration` seconds each.
  static engine::Action* shakeNodeWithOutDelay(engine::Node* node, float duration,
                                               const engine::Vec2& offset);
  /// Three small rocks (5, -10, 5 degrees, 0.1 s each) tagged 2014, unless the node runs an
  /// action with that tag already (then that one is returned).
  static engine::Action* shakeNodeWithRotateBy(engine::Node* node);
  /// Four quarter turns of 0.2 s, clockwise or not.
  static engine::Action* rotateNode(engine::Node* node, bool clockwise);

  // ---- collision tests and positions (no state) ----

  /// The two points are at most `radius` apart.
  static bool isOneCollideWithOne(const engine::Vec2& a, const engine::Vec2& b, float radius);
  /// The world boxes of the nodes intersect; with `useCentres`, the centre of a's box plus
  /// `offsetA` lies within 20 points of the centre of b's box plus `offsetB`.
  static bool isOneCollideWithOne(engine::Node* a, engine::Node* b, bool useCentres,
                                  const engine::Vec2& offsetA = {},
                                  const engine::Vec2& offsetB = {});
  /// The node's world box contains the point; with `useBox`, it intersects the rectangle of
  /// half sizes `halfWidth`, `halfHeight` centred on the point (design points, world space).
  static bool isOneCollideWithOne(const engine::Vec2& point, engine::Node* sprite, bool useBox,
                                  float halfWidth, float halfHeight);
  /// The distance between the nodes' positions in world space (0 when one is null).
  static float GetDistance(engine::Node* a, engine::Node* b);
  /// GetDistance at most `radius` (false when one is null).
  static bool isOneCollideWithAnotherOne(engine::Node* a, engine::Node* b, float radius);
  /// The node's position in world space; (0, 0) for no node.
  static engine::Vec2 getWorldPosition(engine::Node* node);
  /// The node's world position in `space`'s coordinates (the node's own parent when null).
  static engine::Vec2 getNodePosition(engine::Node* node, engine::Node* space = nullptr);
  /// The radius of the centre test of isOneCollideWithOne (design points).
  static constexpr float kCentreCollideRadius = 20.0f;

  // ---- particles ----

  /// A self-removing particle system from `file` at `point` in `parent` (the scene layout when
  /// null), z-order 103. Null (logged) when it cannot be made.
  engine::Node* addParticleEffect(const std::string& file, const engine::Vec2& point,
                                  engine::Node* parent = nullptr);
  /// Stores the arguments of the next playParticle (`duration` seconds; 0 or less: until the
  /// system ends).
  void initParticle(engine::Node* target, const std::string& file, float duration,
                    const engine::Vec2& offset, bool relative);
  /// Plays the stored particle: beside the target (relative) or inside it.
  engine::Node* playParticle();
  void playFinish01Particle(engine::Node* target);
  void playEndParticle(engine::Node* target, const engine::Vec2& offset);

  // ---- scene, sounds and banner ----

  std::string getGameName() const;
  /// Preloads "General" and the scene's sound groups.
  void preloadMusicAndSound();
  /// Plays the scene's music.
  void autoPlayMusic();
  /// Follows the banner's visibility: moves the backing and the shift list in `duration` s.
  void refreshAdBanner(float duration);
  /// Appends a node to the banner shift list (held weakly; it must carry "type_zrlayer" or
  /// "type_zrsprite" as its user string and have saved its position).
  void addBannerShiftNode(engine::Node* node);
  bool isBannerShown() const { return bannerShown_; }

  // ---- building a level ----

  /// A skeleton from `path` + ".json" and `path` + ".atlas" at scale 1 (its data shared through
  /// the skeleton cache); null (logged with `owner`, naming the file) when they cannot be read.
  static ZRSkeletonAnimation* loadSkeleton(const std::string& path, const char* owner = "PBase");

  // ---- parts ----

  ZRLayerJson* getSceneJson() const { return sceneJson_.get(); }
  ZRLayer* getOverlayLayer() const { return overlayLayer_.get(); }
  /// The prepare layer until it has been dismissed, else null.
  P122_Prepare* getPrepareLayer() const;
  /// The popup menu while it exists (a level may remove it), else null.
  GVPopupMenu* getPopupMenu() const;
  /// Takes the popup menu out of the scene, for a level with buttons of its own instead; from
  /// then on no menu call of the level base reaches it, even while something still holds it.
  void removePopupMenu();
  /// The photo layer while it exists, else null.
  GVSnapshotLayer* getSnapshotLayer() const;
  engine::LayerColor* getBannerBacking() const { return bannerBacking_.get(); }
  /// The row of the scene's number, as registered when the layer was created (the defaults
  /// when nothing was registered under it): its sounds, hearts, menu and advert rules.
  const SceneRow& getSceneRow() const { return sceneRow_; }
  /// The opaque pointer given to createScene; absent in the game.
  void* getSceneData() const { return sceneData_; }
  void setSceneData(void* data) { sceneData_ = data; }
  /// The scene layout's node (or sprite, or layer) registered as `name`; null without a layout
  /// or such a node.
  engine::Node* layoutNode(const std::string& name) const;
  ZRSprite* layoutSprite(const std::string& name) const;
  ZRLayer* layoutLayer(const std::string& name) const;

  // ---- screen geometry (design points, filled at creation) ----

  const engine::Size& getWindowSize() const { return windowSize_; }
  const engine::Size& getVisibleSize() const { return visibleSize_; }
  const engine::Vec2& getVisibleOrigin() const { return visibleOrigin_; }
  const engine::Rect& getVisibleRect() const { return visibleRect_; }
  const engine::Vec2& getVisibleCenter() const { return visibleCenter_; }
  const engine::Vec2& getBottomCenter() const { return bottomCenter_; }
  const engine::Vec2& getTopCenter() const { return topCenter_; }
  /// (-w, -h): where the guide arrows are parked.
  const engine::Vec2& getOffScreenPoint() const { return offScreenPoint_; }

  // ---- node overrides ----

  /// Adds the layer's own touch listener.
  void onEnter() override;
  /// Banner, idle prompt, music, introduction, release of unused resources.
  void onEnterTransitionDidFinish() override;
  /// Hides the banner; asks for a full-screen advert when the row says so (not from the hub,
  /// the welcome scene and the outdoor level).
  void onExit() override;

 protected:
  PBase();
  ~PBase() override;
  /// The creation of the level base, driven by the registered row of getGameNumber() (a number
  /// nothing is registered under is logged and gets the defaults); derived scenes call it
  /// first from their own init().
  bool init() override;

  /// The idle prompt's shake of the prompted tool.
  void shakePromptTool(float dt);
  /// The heal guide arrow starts blinking.
  void shakePromptHeal(float dt);
  /// Creates the two guide arrows (initSceneJson, scenes whose row has them).
  void initHealGuideSprite();
  /// Moves the prepare layer in over the scene.
  void movePrepareIn();
  /// Drops the skeleton data and the cached data no node uses.
  void releaseUnusedResources();
  /// Puts a tool the idle prompt stopped back where it was chosen.
  void calmPromptedTool();
  /// Hearts a level won and the hub never turned into medals: they become medals now.
  static void creditPendingHearts();
  /// The touch settings every tool shares; the node's ZRBase, or null (logged).
  static ZRBase* prepareTool(engine::Node* tool);
  /// The scene layout, or the layer itself while it has none: where targets and particles go.
  engine::Node* layoutOrSelf();
  /// Stops the heal guide arrow when `touch` is the one that started it; whether it was.
  bool endHealGuideTouch(const engine::Touch* touch);

  // screen geometry
  engine::Size windowSize_;
  engine::Size visibleSize_;
  engine::Vec2 visibleOrigin_;
  engine::Rect visibleRect_;
  engine::Vec2 visibleCenter_;
  engine::Vec2 bottomCenter_;
  engine::Vec2 topCenter_;
  engine::Vec2 offScreenPoint_;

  // scene parts
  SceneRow sceneRow_{.number = kGameReserved11};
  void* sceneData_ = nullptr;
  engine::RefPtr<ZRLayerJson> sceneJson_;
  engine::RefPtr<ZRLayer> overlayLayer_;
  engine::WeakRef<P122_Prepare> prepareLayer_;
  // The menu and the photo layer may be removed by a level: they are watched, not held.
  engine::WeakRef<GVPopupMenu> popupMenu_;
  engine::WeakRef<GVSnapshotLayer> snapshotLayer_;
  engine::RefPtr<engine::LayerColor> bannerBacking_;
  /// Banner height, design points (from the bridge).
  float bannerHeight_ = 0.0f;
  bool bannerShown_ = false;
  /// Nodes pushed down while the banner shows (watched, so a removed node is skipped).
  std::vector<engine::WeakRef<engine::Node>> shiftList_;

  // tools and steps
  std::vector<MedicalRecord> medicalRecords_;
  /// Index into medicalRecords_ of the record found last; -1 for none.
  int currentRecordIndex_ = -1;
  int healCount_ = 0;
  int finishedSteps_ = 0;
  bool isFinishScheduled_ = false;
  bool hasFinished_ = false;
  std::vector<GuideRecord> guideRecords_;
  engine::RefPtr<ZRSprite> toolInHand_;
  engine::RefPtr<ZRSprite> promptedTool_;
  engine::Vec2 promptedToolPosition_;
  engine::RefPtr<ZRSprite> healGuideArrow_;
  engine::RefPtr<ZRSprite> firstToolHand_;
  engine::Vec2 healGuidePosition_;
  bool isHealGuideShowing_ = false;
  /// The touch that started the heal guide arrow; -1 for none.
  int healGuideTouchId_ = -1;

  // the next playParticle
  engine::WeakRef<engine::Node> particleTarget_;
  std::string particleFile_;
  engine::Vec2 particleOffset_;
  float particleDuration_ = 0.0f;
  bool particleRelative_ = false;

  bool hasEnteredTransition_ = false;
  bool isUnplayable_ = false;
};

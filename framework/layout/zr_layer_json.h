// ZRLayerJson: the layer a layout file becomes. It builds the file's node tree as its own
// children, remembers every named node in file order and gives typed look-ups by name; the two
// file versions are read by ZRLayerJson1x and ZRLayerJson2x, which `create` picks between.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/weak_ref.h"
#include "engine/scene/node.h"
#include "framework/layout/zr_json.h"
#include "framework/zr_layer.h"
#include "framework/zr_touch_event.h"

namespace engine {
class Label;
class ParticleSystemQuad;
class TMXTiledMap;
}  // namespace engine

class ZRActionTimeline;
class ZRButton;
class ZRScrollLayer;
class ZRSkeletonAnimation;
class ZRSprite;
class ZRSpriteImageView;

/// The node kinds of layout files, with the codes both readers use.
enum JsonNodeType : int {
  /// Not a kind the readers know: the node and its subtree are skipped.
  kJsonNodeUnknown = 0,
  kJsonNodeLayer = 1,         // ZRLayer
  kJsonNodeSprite = 2,        // ZRSprite (version 1: image view)
  kJsonNodeButton = 3,        // ZRButton
  kJsonNodeLabel = 4,         // engine::Label
  kJsonNodeSkeleton = 5,      // ZRSkeletonAnimation
  kJsonNodeBMFont = 6,        // engine::Label with a bitmap font
  kJsonNodeScrollView = 7,    // ZRHScrollLayer or ZRVScrollLayer
  kJsonNodeListView = 8,      // as 7
  kJsonNodePageView = 9,      // as 7, in page mode
  kJsonNodeImageView = 10,    // ZRSpriteImageView (version 2)
  kJsonNodeParticle = 11,     // engine::ParticleSystemQuad (version 2)
  kJsonNodeLayerJson = 12,    // a nested ZRLayerJson2x (version 2)
  kJsonNodeTMXTiledMap = 13,  // engine::TMXTiledMap (version 2)
};

class ZRLayerJson : public ZRLayer {
 public:
  /// The tag of every running layout timeline action.
  static constexpr int kTimelineActionTag = 32019;

  // ---- creation ----

  /// Reads and parses `file` and builds a ZRLayerJson1x when the top-level object has
  /// "widgetTree", a ZRLayerJson2x otherwise. Null (logged) when the file is missing or not
  /// JSON, or when building fails. Autoreleased.
  static ZRLayerJson* create(const std::string& file);

  // ---- the file ----

  /// The bytes of a file found through the file utilities; empty (logged) when it cannot be
  /// read. Safe from any thread.
  static std::string readJsonFileData(const std::string& file);
  /// The parsed file, or null (logged). Safe from any thread.
  static std::unique_ptr<ZRJson> readJsonFromFile(const std::string& file);
  /// Frees a parsed tree.
  static void disposeJson(std::unique_ptr<ZRJson> json) {}
  /// Whether the object has the key "widgetTree" (a version-1 file).
  static bool isJson1x(const ZRJson* json);
  /// The index-th child of an array or object, null past the end (or for a null json).
  static const ZRJson* Json_getItemAt(const ZRJson* json, int index);
  /// True only when the key exists with the literal true, false when it exists with any other
  /// value, `fallback` when it is missing.
  static bool Json_getBool(const ZRJson* json, const char* key, bool fallback);
  /// The file the layer was built from.
  const std::string& getJsonFileName() const { return jsonFileName_; }

  // ---- look-ups (exact, case-sensitive keys; the first registered match wins) ----

  int getSubNodeCount() const { return static_cast<int>(subKeys_.size()); }
  /// Index of the first entry with the key, or -1.
  int getSubNodeIndexByKey(const std::string& key) const;
  /// The key at `index`; null (logged) for an index out of range.
  const char* getSubKeyByIndex(int index) const;
  /// The key of the first entry holding `node`, or null.
  const char* getSubKeyByNode(const engine::Node* node) const;
  /// The node at `index`, or null (out of range, or the node is gone).
  engine::Node* getSubNodeByIndex(int index) const;
  engine::Node* getSubNode(const std::string& key) const;
  /// The node under `key` when it is a T (or derives from it), else null.
  template <class T>
  T* getSubNodeAs(const std::string& key) const {
    return dynamic_cast<T*>(getSubNode(key));
  }
  ZRBase* getSubBase(const std::string& key) const;
  ZRSprite* getSubSprite(const std::string& key) const;
  ZRSpriteImageView* getSubImageView(const std::string& key) const;
  ZRLayer* getSubLayer(const std::string& key) const;
  ZRButton* getSubButton(const std::string& key) const;
  engine::Label* getSubLabel(const std::string& key) const;
  ZRSkeletonAnimation* getSubSkeleton(const std::string& key) const;
  ZRScrollLayer* getSubScrollLayer(const std::string& key) const;
  engine::ParticleSystemQuad* getSubParticle(const std::string& key) const;
  ZRLayerJson* getSubLayerJson(const std::string& key) const;
  engine::TMXTiledMap* getSubTMXTiledMap(const std::string& key) const;

  // ---- changing the registry ----

  /// Appends the pair (no duplicate check). The node is not retained: the tree owns it.
  void addSubNode(const std::string& key, engine::Node* node);
  /// The first entry with the key now holds `node`; a new entry when there is none.
  void setSubNode(const std::string& key, engine::Node* node);
  /// Removes the node from its parent (cleaning it up when `cleanup`) and drops its entry and
  /// the entries of its registered descendants.
  void removeSubNode(const std::string& key, bool cleanup);
  /// Puts `node` in the place of the node under `key`: same name, parent, local z-order and
  /// tag, and with `copyProperties` the same position, scale, rotation, opacity and colour.
  /// The old node is removed with clean-up and the entries of its registered descendants are
  /// dropped. Nothing happens for a key that is not registered, or for the same node.
  void replaceSubNode(const std::string& key, engine::Node* node, bool copyProperties);
  /// For the framework node under `key`: sets the click callback, the press effect (0 none, 1
  /// the usual one, any other value leaves it), swallowing and the touch priority. Null when
  /// the key is not registered or its node is not a framework node.
  ZRBase* setSubNodeOnClick(const std::string& key, ZRTouchCallback callback, int effectType,
                            int priority, bool swallows);

  // ---- building (the readers override these) ----

  /// Creates the node of a kind (autoreleased), or null for a kind this factory does not make.
  /// `file` / `secondFile`: the skeleton data and atlas files of a skeleton; `horizontal`: the
  /// direction of a scroll layer. `name` is not used here.
  virtual engine::Node* createJsonNodeByType(const std::string& name, int type,
                                             const std::string& file, const std::string& secondFile,
                                             bool horizontal);
  /// Called when a node and its subtree have been read. Does nothing here.
  virtual void readJsonNodeCompleted(const std::string& name, engine::Node* node) {}

  // ---- animations ----
  // Names are the file's animation names (version 1) or named frame ranges (version 2).
  // `target`: for version 2, the node the timeline runs on (null: the layout layer).

  virtual void playAllAnimation(bool stopAll = true, bool loop = false,
                                engine::Node* target = nullptr) = 0;
  virtual void playAnimation(const std::string& name, bool stopAll = true, bool loop = false,
                             engine::Node* target = nullptr) = 0;
  /// Plays only the tracks of the named range (version 2); null here.
  virtual ZRActionTimeline* playAnimationOnly(const std::string& name, bool stopAll = true,
                                              bool loop = false, engine::Node* target = nullptr) {
    return nullptr;
  }
  /// Plays the timeline on `target` with its position frames moved by target's position
  /// (version 2); returns the running copy. Null here.
  virtual ZRActionTimeline* playAnimationRelative(engine::Node* target, const std::string& name,
                                                  bool stopAll = true, bool loop = false) {
    return nullptr;
  }
  virtual void stopAllAnimation() = 0;
  /// Seconds the named animation lasts; 0 when there is none.
  virtual float getAnimationDuration(const std::string& name) = 0;
  /// The layout's master timeline (version 2), or null.
  virtual ZRActionTimeline* getActionTimeline() { return nullptr; }
  /// Records the file name and empties the layer and the registry (the readers call it first,
  /// then build the tree). True.
  virtual bool initFromJson(const ZRJson* json, const std::string& file);

 protected:
  ZRLayerJson() = default;
  ~ZRLayerJson() override;

  /// Registers `node` under `key` and gives it that name (the readers' registration step).
  void registerNode(const std::string& key, engine::Node* node);
  /// Drops the entries of `node` and of every registered node under it.
  void dropEntriesOfSubtree(const engine::Node* node);
  /// Drops the entries whose node is gone or matches `drop`, keeping the order of the rest.
  void dropEntriesIf(const std::function<bool(const engine::Node*)>& drop);
  /// A vertical list starts at its top: moves the items of `list` down when its first item sticks
  /// out above it (and saves their positions).
  static void alignVerticalListToTop(engine::Node* list);

  std::string jsonFileName_;
  // Parallel, in registration order. The nodes belong to the tree; the registry only watches
  // them, so a node freed behind its back reads as null.
  std::vector<std::string> subKeys_;
  std::vector<engine::WeakRef<engine::Node>> subNodes_;
};

// ZRLayerJson2x: the layout layer of a version-2 file (the layout editor's export under
// "Content" -> "Content"): the node tree with background colour and picture layers, nested
// layouts, particles, tile maps and skeletons, and a master timeline that playing copies.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "framework/layout/layout_include_chain.h"
#include "framework/layout/zr_action_timeline.h"
#include "framework/layout/zr_layer_json.h"

struct PreloadJsonResourceInfo;

class ZRLayerJson2x : public ZRLayerJson {
 public:
  /// The tag of the background nodes a layer's options create.
  static constexpr int kBackgroundTag = 32020;
  /// Children are added with local z-orders 10, 20, 30 ... in file order.
  static constexpr int kChildZOrderStep = 10;

  // ---- creation (autoreleased; null, logged, when the file is missing or not JSON) ----

  /// Reads `file` as version 2 whatever it holds.
  static ZRLayerJson2x* create(const std::string& file);
  /// Builds from a parsed file (`file` names it).
  static ZRLayerJson2x* createFromJson(const ZRJson* json, const std::string& file);
  /// An empty layout, to read a file into later (a nested layout before its file is read).
  static ZRLayerJson2x* createEmpty();

  virtual bool initFromJsonFile(const std::string& file);
  /// Builds the tree and the master timeline; false only when the layer cannot be initialised.
  bool initFromJson(const ZRJson* json, const std::string& file) override;

  /// 10 image view, 11 particle system from `file`, 12 an empty nested layout, 13 tile map from
  /// `file`, others the base factory; colour and opacity cascading on for what it makes.
  engine::Node* createJsonNodeByType(const std::string& name, int type, const std::string& file,
                                     const std::string& secondFile, bool horizontal) override;

  // ---- animations (copies of the master timeline run with tag kTimelineActionTag) ----

  ZRActionTimeline* getActionTimeline() override { return timeline_.get(); }
  /// The whole timeline from frame 0, on `target` (null: the layout layer).
  void playAllAnimation(bool stopAll = true, bool loop = false,
                        engine::Node* target = nullptr) override;
  /// The named range; an empty name plays the whole timeline.
  void playAnimation(const std::string& name, bool stopAll = true, bool loop = false,
                     engine::Node* target = nullptr) override;
  /// As playAnimation, keeping only the tracks of the named range; returns the running copy.
  ZRActionTimeline* playAnimationOnly(const std::string& name, bool stopAll = true,
                                      bool loop = false, engine::Node* target = nullptr) override;
  ZRActionTimeline* playAnimationRelative(engine::Node* target, const std::string& name,
                                          bool stopAll = true, bool loop = false) override;
  /// Stops every running copy on the layout layer (also when called from a frame event).
  void stopAllAnimation() override;
  /// Seconds of the named range, or of the whole timeline for an empty name; 0 without a
  /// timeline or at speed 0.
  float getAnimationDuration(const std::string& name) override;

  // ---- reading the options of one node (the reader's steps; subclasses may extend them) ----

  virtual void readJsonNodeOptionsGeneral(const ZRJson* json, engine::Node* node, int type);
  virtual void readJsonNodeOptionsLayer(const ZRJson* json, engine::Node* node);
  virtual void readJsonNodeOptionsSprite(const ZRJson* json, engine::Node* node);
  virtual void readJsonNodeOptionsImageView(const ZRJson* json, engine::Node* node);
  virtual void readJsonNodeOptionsButton(const ZRJson* json, engine::Node* node);
  /// These create their node (null: the node is dropped).
  virtual engine::Node* readJsonNodeOptionsParticle(const ZRJson* json, const std::string& name);
  virtual engine::Node* readJsonNodeOptionsOssa(const ZRJson* json, const std::string& name);
  virtual void readJsonNodeOptionsLabel(const ZRJson* json, engine::Node* node);
  virtual void readJsonNodeOptionsBMFont(const ZRJson* json, engine::Node* node);
  virtual engine::Node* readJsonNodeOptionsScrollLayer(const ZRJson* json, const std::string& name,
                                                       int type);
  virtual engine::Node* readJsonNodeOptionsTMXTiledMap(const ZRJson* json, const std::string& name);
  virtual void readJsonNodeOptionsLayerJson(const ZRJson* json, engine::Node* node);

  /// The kind a "ctype" names, kJsonNodeUnknown for any other.
  static int kindOfCtype(const char* ctype);

  // ---- preloading ----

  /// Adds the pictures, skeletons and nested layout files a parsed version-2 file names to
  /// `info`. Safe from any thread.
  static void collectResources(const ZRJson* json, PreloadJsonResourceInfo* info);

 protected:
  ZRLayerJson2x() = default;
  ~ZRLayerJson2x() override;

  /// Reads a node object and its subtree; `self` is the layer itself for the root, else null.
  /// Null when the node is dropped.
  engine::Node* readNode(const ZRJson* json, engine::Node* self);

  engine::RefPtr<ZRActionTimeline> timeline_;
  /// The layout files that include this one (full paths): a nested layout naming one of them,
  /// or this file, is refused, and so is one nested too deep.
  LayoutIncludeChain includedBy_;

 private:
  /// Runs a copy of the master on `target` (null: this layer) and returns it; null without a
  /// master.
  ZRActionTimeline* startCopy(bool stopAll, engine::Node* target);
  /// Whether the master has the named range; logged when there is a master without it.
  bool hasRange(const std::string& name) const;
  /// Plays the named range on a copy (only its tracks with `onlyRange`) and returns the copy;
  /// an empty name plays the whole timeline and gives null.
  ZRActionTimeline* playRange(const std::string& name, bool stopAll, bool loop,
                              engine::Node* target, bool onlyRange);
  /// Whether the layer options made a background (for scroll layers).
  bool addLayerBackground(const ZRJson* json, engine::Node* node);
};

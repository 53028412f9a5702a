// ZRLayerJson1x: the layout layer of a version-1 file (a top-level "widgetTree"): the node
// tree with positions measured from the parent's anchor point, optional sprite-frame sheets,
// and keyframe animations played with engine actions (ZRJsonAnimation).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/layout/zr_json_animation.h"
#include "framework/layout/zr_layer_json.h"

struct PreloadJsonResourceInfo;

class ZRLayerJson1x : public ZRLayerJson {
 public:
  // ---- creation (autoreleased; null, logged, when the file is missing or not JSON) ----

  /// Reads `file` as version 1 whatever it holds.
  static ZRLayerJson1x* create(const std::string& file);
  /// Builds from a parsed file (`file` names it).
  static ZRLayerJson1x* createFromJson(const ZRJson* json, const std::string& file);

  virtual bool initFromJsonFile(const std::string& file);
  /// Builds the tree and the animations; false only when the layer cannot be initialised.
  bool initFromJson(const ZRJson* json, const std::string& file) override;

  /// The base factory, with colour and opacity cascading on for what it makes.
  engine::Node* createJsonNodeByType(const std::string& name, int type, const std::string& file,
                                     const std::string& secondFile, bool horizontal) override;

  // ---- animations (looping comes from the file and the animated nodes are fixed, so `loop`
  // and `target` are not used) ----

  /// Plays the named animation; an unknown name does nothing.
  void playAnimation(const std::string& name, bool stopAll = true, bool loop = false,
                     engine::Node* target = nullptr) override;
  /// Every animation, in name order.
  void playAllAnimation(bool stopAll = true, bool loop = false,
                        engine::Node* target = nullptr) override;
  virtual void stopAnimation(const std::string& name);
  /// Every animation, in name order.
  void stopAllAnimation() override;
  /// Seconds; 0 for an unknown name.
  float getAnimationDuration(const std::string& name) override;
  virtual bool isAnimationLoop(const std::string& name);
  virtual bool isAnimationPlaying(const std::string& name);
  /// The animation of that name, or null.
  ZRJsonAnimation* getJsonAnimation(const std::string& name) const;
  /// The animation names, in name order.
  std::vector<std::string> getAnimationNames() const;

  /// Whether pictures are sprite-frame names (the file listed sprite-frame sheets).
  bool isSpriteFrameMode() const { return spriteFrameMode_; }

  // ---- preloading ----

  /// Adds the pictures and skeletons a parsed version-1 file names to `info`. `file` is the
  /// layout file (sheet names are relative to its folder). Safe from any thread.
  static void collectResources(const ZRJson* json, const std::string& file,
                               PreloadJsonResourceInfo* info);

 protected:
  ZRLayerJson1x() = default;
  ~ZRLayerJson1x() override;

  /// Reads a node object and its subtree; `self` is the layer itself for the root, else null.
  /// Null when the node is skipped.
  engine::Node* readNode(const ZRJson* json, engine::Node* self, int depth);
  void readAnimation(const ZRJson* json);

  bool spriteFrameMode_ = false;
  std::map<std::string, std::unique_ptr<ZRJsonAnimation>> animations_;

 private:
  void loadSpriteFrameSheets(const ZRJson* json, const std::string& file);
  void applyPanelOptions(const ZRJson* options, engine::Node* node);
  void applyImageOptions(const ZRJson* options, engine::Node* node);
  void applyButtonOptions(const ZRJson* options, engine::Node* node);
  void applyLabelOptions(const ZRJson* options, engine::Node* node);
  void applyBMFontOptions(const ZRJson* options, engine::Node* node);
  engine::Node* createSkeleton(const ZRJson* options, const std::string& name);
  engine::Node* createScrollLayer(const ZRJson* options, const std::string& name, int kind);
  void applyCommonOptions(const ZRJson* options, engine::Node* node);
  /// Loads a picture into a sprite: a sprite-frame name in sprite-frame mode, else a file.
  void loadPicture(engine::Node* node, const std::string& path);
};

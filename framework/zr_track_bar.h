// ZRTrackBar: a page indicator. One small picture (a dot) per page in a row, with a marker
// picture standing in for the selected dot; scroll layers drive it as their pages change.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"

class ZRTrackBar : public ZRLayer {
 public:
  /// The marker's tag and z-order; the dots carry their index as tag and z-order 0.
  static constexpr int kMarkerTag = -1;
  static constexpr int kMarkerZOrder = 1;

  /// An empty bar (autoreleased), null on failure.
  static ZRTrackBar* create();

  /// The dot and marker pictures, the scale of both and the gap between two dots (design
  /// points); rebuilds the dots. A null name leaves that picture unset.
  void setSpriteFile(const char* normalFile, const char* markerFile, float scale = 1.0f,
                     float spacing = 0.0f);
  /// Rebuilds the bar with `count` dots and selects dot 1; 0 or less is ignored.
  void setCount(int count);
  int getCount() const { return count_; }
  /// Puts the marker over dot `index` (hidden in its place) and shows the dot selected
  /// before; an index outside the dots is ignored.
  void setSelectIndex(int index);
  /// -1 while none was ever selected.
  int getSelectedIndex() const { return selectedIndex_; }
  /// Builds the marker and the dots again (all dots shown, the marker hidden).
  void recreateSprites();
  /// The marker, or null while the bar is empty.
  ZRSprite* getMarker() const { return marker_.get(); }
  const std::string& getNormalFile() const { return normalFile_; }
  const std::string& getMarkerFile() const { return markerFile_; }
  float getSpriteScale() const { return scale_; }
  /// Design points.
  float getSpacing() const { return spacing_; }

  /// A new bar with the same pictures, count and selection (touch settings always copied);
  /// the dots are built anew.
  ZRBase* clone(bool copyTouch, bool copyPlainChildren) override;

 protected:
  ZRTrackBar() = default;
  ~ZRTrackBar() override;
  bool init() override;

  int selectedIndex_ = -1;
  int count_ = 0;
  // The names are copied: callers may pass texts that do not outlive the call.
  std::string normalFile_;
  std::string markerFile_;
  float scale_ = 1.0f;
  float spacing_ = 0.0f;
  engine::RefPtr<ZRSprite> marker_;
};

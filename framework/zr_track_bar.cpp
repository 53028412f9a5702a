// ZRTrackBar: building the row of dots and moving the marker.
#include "framework/zr_track_bar.h"

// Lays out a row of dots and lets a marker stand in for the selected one. setSpriteFile and
// setCount store their values and rebuild the children through recreateSprites; setSelectIndex
// then finds a dot by its tag, which is its index. A rebuild leaves the marker hidden and
// selectedIndex_ unchanged, so the marker shows again only after setSelectIndex.
ZRTrackBar::~ZRTrackBar() = default;

ZRTrackBar* ZRTrackBar::create() {
  auto* bar = new ZRTrackBar();
  return engine::autoreleaseIfInitialised(bar, bar->init());
}

bool ZRTrackBar::init() {
  if (!ZRLayer::init()) return false;
  setIgnoreAnchorPointForPosition(false);
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

void ZRTrackBar::setSpriteFile(const char* normalFile, const char* markerFile, float scale,
                               float spacing) {
  normalFile_ = normalFile != nullptr ? normalFile : "";
  markerFile_ = markerFile != nullptr ? markerFile : "";
  scale_ = scale;
  spacing_ = spacing;
  recreateSprites();
}

void ZRTrackBar::setCount(int count) {
  if (count <= 0) return;
  count_ = count;
  recreateSprites();
  setSelectIndex(1);
}

void ZRTrackBar::recreateSprites() {
  removeAllChildrenWithCleanup(true);
  marker_ = nullptr;
  if (count_ <= 0 || normalFile_.empty()) return;
  engine::Size cell;
  if (ZRSprite* marker = ZRSprite::create(markerFile_, true)) {
    marker_ = marker;
    marker->setScale(scale_);
    marker->setAnchorPoint({0.0f, 0.0f});
    marker->setVisible(false);
    addChild(marker, kMarkerZOrder, kMarkerTag);
    // Measured after scaling: a marker 10 points wide at scale 2 gives a cell 20 wide. Without a
    // marker the cell stays zero and the dots are spacing_ apart.
    cell = marker->getBoundingBox().size;
  }
  // Five dots with a cell 20 wide and spacing 4 give 5 * 20 + 4 * 4 = 116; the last dot starts at
  // 4 * 24 = 96, so its cell ends at 116.
  setContentSize(
      {cell.width * static_cast<float>(count_) + static_cast<float>(count_ - 1) * spacing_,
       cell.height});
  for (int i = 0; i < count_; ++i) {
    ZRSprite* dot = ZRSprite::create(normalFile_, true);
    if (dot == nullptr) continue;  // the texture cache named the file and the reason
    dot->setScale(scale_);
    dot->setAnchorPoint({0.0f, 0.0f});
    dot->setPosition(static_cast<float>(i) * (cell.width + spacing_), 0.0f);
    addChild(dot, 0, i);
  }
}

void ZRTrackBar::setSelectIndex(int index) {
  if (index < 0 || index >= count_) return;
  // The previous dot is shown before the new one is hidden, so selecting the same index again
  // still ends with that dot hidden.
  if (selectedIndex_ >= 0) {
    if (engine::Node* previous = getChildByTag(selectedIndex_)) previous->setVisible(true);
  }
  engine::Node* dot = getChildByTag(index);
  if (marker_) {
    marker_->setVisible(true);
    if (dot != nullptr) marker_->setPosition(dot->getPosition());
  }
  selectedIndex_ = index;
  if (dot != nullptr) dot->setVisible(false);
}

ZRBase* ZRTrackBar::clone(bool, bool) {
  engine::RefPtr<ZRTrackBar> copy = create();
  if (!copy) return nullptr;
  copyProperties(this, copy.get(), true);
  copy->normalFile_ = normalFile_;
  copy->markerFile_ = markerFile_;
  copy->scale_ = scale_;
  copy->spacing_ = spacing_;
  copy->count_ = count_;
  // One rebuild once the fields are set; a selection of -1 is then ignored by setSelectIndex.
  copy->recreateSprites();
  copy->setSelectIndex(selectedIndex_);
  return copy.get();
}

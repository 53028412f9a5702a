// The look-after level's magnifier: while the lens is held, a small render texture under it
// shows the room and the dog magnified around the lens, through a round mask, with the crawling
// bugs of the bug spots, which are drawn nowhere else.
#include "game/levels/look_after/p001_look_after.h"

#include "app/screen_scale.h"
#include "engine/base/log.h"
#include "engine/render/blend_func.h"
#include "engine/render/render_texture.h"
#include "framework/layout/zr_layer_json.h"

namespace {

constexpr const char* kVisitModelKey = "P001_LookAfter::visitModel";

}  // namespace

void P001_LookAfter::initRenderModel() {
  magnifier_ = engine::RenderTexture::create(kMagnifierSize, kMagnifierSize);
  if (magnifier_ != nullptr) {
    magnifier_->setScale(TO_SCALE_HEIGHT);
    magnifier_->setAnchorPoint({0.5f, 0.5f});
    magnifier_->setPosition(inLayout({windowSize_.width / 2.0f, windowSize_.height / 2.0f}));
    magnifier_->setVisible(false);
    magnifier_->setName(kNameMagnifier);
    sceneJson_->addChild(magnifier_.get(), kZOrderMagnifier);
  } else {
    engine::logError("%s: %s", "P001_LookAfter", "no magnifier: the lens shows no bugs");
  }
  lensMask_ = layoutSprite(kNodeLensMask);
  if (lensMask_ != nullptr) {
    // What the mask covers keeps its colour as far as the mask is opaque; the rest goes.
    lensMask_->setBlendFunc({engine::blend::kZero, engine::blend::kSrcAlpha});
    lensMask_->setVisible(false);
  }
  for (ZRSprite* node : {background_.get(), bowl_.get()}) {
    if (node == nullptr) continue;
    node->saveCurrentPosition();
    node->saveCurrentScale();
    restoredNodes_.emplace_back(node);
  }
}

void P001_LookAfter::beginVisitModel() {
  if (magnifier_ == nullptr) return;
  magnifier_->setVisible(true);
  // Scheduled on this level: it never outlives it.
  schedule([this](float dt) { visitModel(dt); }, kMagnifierInterval, kVisitModelKey);
}

void P001_LookAfter::endVisitModel() {
  unschedule(kVisitModelKey);
  if (magnifier_ != nullptr) magnifier_->setVisible(false);
}

void P001_LookAfter::visitModel(float dt) {
  if (magnifier_ == nullptr || background_ == nullptr) return;
  const float centre = static_cast<float>(kMagnifierSize) / 2.0f;
  magnifier_->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);

  // "bg" magnified around the point under the magnifier's centre.
  const engine::Vec2 under = background_->convertToNodeSpace(getWorldPosition(magnifier_.get()));
  const engine::Size& size = background_->getContentSize();
  if (size.width > 0.0f && size.height > 0.0f)
    background_->setAnchorPoint({under.x / size.width, under.y / size.height});
  background_->setScale(background_->getSavedScaleX() * kMagnifierZoom,
                        background_->getSavedScaleY() * kMagnifierZoom);
  background_->setPosition({centre, centre});
  for (const engine::RefPtr<ZRSprite>& spot : bugSpots_.anchors())
    spot->setVisible(true);
  visitNode(background_.get());

  if (lensMask_ != nullptr) {
    const bool wasVisible = lensMask_->isVisible();
    lensMask_->setPosition({centre, centre});
    lensMask_->setVisible(true);
    visitNode(lensMask_.get());
    lensMask_->setVisible(wasVisible);
  }
  magnifier_->end();
  afterRender();
}

void P001_LookAfter::visitNode(engine::Node* node) {
  if (magnifier_ != nullptr && node != nullptr) magnifier_->visitNode(node);
}

void P001_LookAfter::afterRender() {
  for (const engine::RefPtr<ZRSprite>& node : restoredNodes_) {
    node->setPosition(node->getSavedPosition());
    node->setScale(node->getSavedScaleX(), node->getSavedScaleY());
    node->setAnchorPoint({0.5f, 0.5f});
  }
  for (const engine::RefPtr<ZRSprite>& spot : bugSpots_.anchors())
    spot->setVisible(false);
}

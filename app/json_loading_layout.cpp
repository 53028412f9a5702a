// The loading layout from its file.
#include "app/json_loading_layout.h"

#include "framework/layout/zr_layer_json.h"

// Forwards the layout interface to a layer read from a file. The object exists only if that layer
// was built, so the other methods use layer_ without a null check, and the reference held in
// layer_ keeps it alive.
std::unique_ptr<JsonLoadingLayout> JsonLoadingLayout::create(const std::string& file) {
  ZRLayerJson* layer = ZRLayerJson::create(file);
  if (layer == nullptr) return nullptr;
  std::unique_ptr<JsonLoadingLayout> layout(new JsonLoadingLayout());
  layout->layer_ = layer;
  return layout;
}

JsonLoadingLayout::~JsonLoadingLayout() = default;

engine::Node* JsonLoadingLayout::getNode() {
  return layer_.get();
}

engine::Node* JsonLoadingLayout::getLight() {
  return layer_->getSubNode("light");
}

void JsonLoadingLayout::playAnimation(const std::string& name) {
  layer_->playAnimation(name);
}

float JsonLoadingLayout::getAnimationDuration(const std::string& name) {
  return layer_->getAnimationDuration(name);
}

// JsonLoadingLayout: the loading layout read from its layout file ("game/json/loading.json"),
// with the sub-sprite "light" and the animations the file defines.
#pragma once

#include <memory>
#include <string>

#include "app/loading_layout.h"
#include "engine/base/ref_ptr.h"

class ZRLayerJson;

class JsonLoadingLayout : public LoadingLayout {
 public:
  /// The layout of `file`, or null (logged by the reader) when it cannot be built.
  static std::unique_ptr<JsonLoadingLayout> create(const std::string& file);
  ~JsonLoadingLayout() override;

  engine::Node* getNode() override;
  engine::Node* getLight() override;
  void playAnimation(const std::string& name) override;
  float getAnimationDuration(const std::string& name) override;

  ZRLayerJson* getLayerJson() const { return layer_.get(); }

 private:
  JsonLoadingLayout() = default;

  engine::RefPtr<ZRLayerJson> layer_;
};

// The loading layout built in code.
#include "app/stand_in_loading_layout.h"

#include "engine/actions/fade_to.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/spawn.h"
#include "engine/platform/director.h"
#include "engine/scene/layer_color.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"

std::unique_ptr<StandInLoadingLayout> StandInLoadingLayout::create(float logoIn, float logoOut) {
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<StandInLoadingLayout> layout(new StandInLoadingLayout());
  engine::Size window = engine::Director::getInstance()->getWinSize();
  layout->root_ = ZRLayer::create();
  if (layout->root_ == nullptr) return nullptr;
  layout->root_->setContentSize(window);
  engine::Vec2 centre(window.width / 2.0f, window.height / 2.0f);

  engine::LayerColor* background =
      engine::LayerColor::create({255, 255, 255, 255}, window.width, window.height);
  engine::LayerColor* logo = engine::LayerColor::create({245, 170, 60, 255}, 320, 200);
  ZRSprite* light = ZRSprite::create();
  if (background == nullptr || logo == nullptr || light == nullptr) return nullptr;
  // A layer ignores its anchor point when positioned by default. Without this line its lower-left
  // corner, not its middle, would land on the centre.
  logo->setIgnoreAnchorPointForPosition(false);
  logo->setAnchorPoint({0.5f, 0.5f});
  logo->setPosition(centre);
  // The logo starts invisible, so "aniLogoIn" has something to fade in from.
  logo->setOpacity(0);
  light->setContentSize({200, 200});
  light->setPosition(centre);
  light->setName("light");
  // The negative order puts the panel behind the light at 0 and the logo at 1.
  layout->root_->addChild(background, -1);
  layout->root_->addChild(light, 0, "light");
  layout->root_->addChild(logo, 1, "logo");
  layout->logo_ = logo;
  layout->light_ = light;
  // These entries also decide which names playAnimation() accepts.
  layout->durations_ = {{"aniLogoIn", logoIn}, {"aniLogoOut", logoOut}};
  return layout;
}

void StandInLoadingLayout::playAnimation(const std::string& name) {
  auto it = durations_.find(name);
  if (it == durations_.end()) return;
  // Playing in and then out leaves "aniLogoIn,aniLogoOut"; unknown names have already returned and
  // are not recorded.
  played_ += (played_.empty() ? "" : ",") + name;
  bool isIn = name == "aniLogoIn";
  // A fade or scale still running would compete with the new pair. The scale is then set to its
  // starting value, but the opacity continues from wherever it was.
  logo_->stopAllActions();
  logo_->setScale(isIn ? 0.6f : 1.0f);
  logo_->runAction(engine::Spawn::create(engine::FadeTo::create(it->second, isIn ? 255 : 0),
                                         engine::ScaleTo::create(it->second, isIn ? 1.0f : 0.6f)));
}

float StandInLoadingLayout::getAnimationDuration(const std::string& name) {
  auto it = durations_.find(name);
  return it == durations_.end() ? 0.0f : it->second;
}

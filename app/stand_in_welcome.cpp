// The stand-in title scene.
#include "app/stand_in_welcome.h"

#include "app/common.h"
#include "app/game_number.h"
#include "app/loading.h"
#include "engine/platform/director.h"
#include "engine/render/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/zr_sprite.h"

engine::Scene* StandInWelcome::createScene() {
  engine::Scene* scene = engine::Scene::create();
  StandInWelcome* layer = create();
  // Unlike the splash, a scene without its layer is of no use here, so either failure gives null.
  if (scene == nullptr || layer == nullptr) return nullptr;
  scene->addChild(layer);
  return scene;
}

StandInWelcome* StandInWelcome::create() {
  auto* layer = new StandInWelcome();
  return engine::autoreleaseIfInitialised(layer, layer->init());
}

bool StandInWelcome::init() {
  if (!ZRLayer::init()) return false;
  engine::Size window = engine::Director::getInstance()->getWinSize();
  engine::Vec2 centre(window.width / 2.0f, window.height / 2.0f);

  engine::LayerColor* sky =
      engine::LayerColor::create({120, 190, 235, 255}, window.width, window.height);
  // The sky and the labels are optional and are skipped when they cannot be created; only a
  // missing button makes init() fail.
  if (sky != nullptr) addChild(sky, -1);
  if (engine::Label* title = engine::Label::createWithSystemFont("Whelpwise", "", 96)) {
    title->setPosition({centre.x, window.height * 0.7f});
    addChild(title, 1);
  }

  playButton_ = ZRSprite::create();
  if (playButton_ == nullptr) return false;
  // The sprite has no picture to take a size from, so it is set by hand. The coloured face gets
  // the same size.
  playButton_->setContentSize({kButtonWidth, kButtonHeight});
  playButton_->setPosition({centre.x, window.height * 0.35f});
  playButton_->setName("play");
  playButton_->setClickAble(true);
  if (engine::LayerColor* face =
          engine::LayerColor::create({245, 170, 60, 255}, kButtonWidth, kButtonHeight))
    playButton_->addChild(face, -1);
  if (engine::Label* label = engine::Label::createWithSystemFont("Play", "", 56)) {
    // Children are placed from the button's lower-left corner, so half of 320 by 120 puts the text
    // at (160, 60), its middle.
    label->setPosition({kButtonWidth / 2.0f, kButtonHeight / 2.0f});
    playButton_->addChild(label, 1);
  }
  // The handler captures nothing, so the button holds no reference back to this layer.
  playButton_->setOnClick([](engine::Node*, ZRTouchEvent*) {
    Common::sound.play("Common:button");
    Loading::gotoScene(kGameMainScene);
  });
  // Order 2 draws the button above the title at 1 and the sky at -1.
  addChild(playButton_, 2);
  return true;
}

// The stand-in hub, registered under number 13.
#include "game/stand_in_main_scene.h"

#include "app/common.h"
#include "app/game_number.h"
#include "app/loading.h"
#include "app/p_loader.h"
#include "engine/platform/director.h"
#include "engine/render/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/zr_sprite.h"

namespace {

// Replaced by the main scene's own entry once it exists.
const PLoader kStandInMainSceneLoader(kGameMainScene, StandInMainScene::createScene);

}  // namespace

// Returns null when either the scene or the layer could not be made, so a caller gets a complete
// scene or none. The data argument is not used.
engine::Scene* StandInMainScene::createScene(void* data) {
  engine::Scene* scene = engine::Scene::create();
  StandInMainScene* layer = create();
  if (scene == nullptr || layer == nullptr) return nullptr;
  scene->addChild(layer);
  return scene;
}

StandInMainScene* StandInMainScene::create() {
  auto* layer = new StandInMainScene();
  return engine::autoreleaseIfInitialised(layer, layer->init());
}

// Only the base's init and the home button decide the result; without the floor or the title the
// layer still comes up.
bool StandInMainScene::init() {
  if (!ZRLayer::init()) return false;
  engine::Size window = engine::Director::getInstance()->getWinSize();
  if (engine::LayerColor* floor =
          engine::LayerColor::create({246, 226, 180, 255}, window.width, window.height))
    addChild(floor, -1);
  if (engine::Label* title = engine::Label::createWithSystemFont("Main scene", "", 80)) {
    title->setTextColor({90, 60, 30, 255});
    // Places are shares of the window's height: at 768 points the title sits at about 476 and the
    // button at about 230.
    title->setPosition({window.width / 2.0f, window.height * 0.62f});
    addChild(title, 1);
  }

  homeButton_ = ZRSprite::create();
  if (homeButton_ == nullptr) return false;
  // The sprite is created without a picture, so its size is set by hand to match the face added
  // below.
  homeButton_->setContentSize({kButtonWidth, kButtonHeight});
  homeButton_->setPosition({window.width / 2.0f, window.height * 0.3f});
  homeButton_->setName("home");
  homeButton_->setClickAble(true);
  if (engine::LayerColor* face =
          engine::LayerColor::create({126, 196, 235, 255}, kButtonWidth, kButtonHeight))
    homeButton_->addChild(face, -1);
  if (engine::Label* label = engine::Label::createWithSystemFont("Home", "", 48)) {
    // This position is in the button's own coordinates: half of 260 by 100 puts the label at (130,
    // 50).
    label->setPosition({kButtonWidth / 2.0f, kButtonHeight / 2.0f});
    homeButton_->addChild(label, 1);
  }
  homeButton_->setOnClick([](engine::Node*, ZRTouchEvent*) {
    Common::sound.play("Common:button");
    Loading::gotoScene(kGameWelcome);
  });
  // The member is a plain pointer; being a child of this layer is what keeps the button alive
  // after init.
  addChild(homeButton_, 2);
  return true;
}

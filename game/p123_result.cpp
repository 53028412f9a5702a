// The result card: hearts won, filled one by one, and the way back to the hub.
#include "game/p123_result.h"

#include <cstdio>

#include "app/common.h"
#include "app/game_number.h"
#include "app/loading.h"
#include "components/gv_modal_dialog.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/p_base.h"

namespace {

// Shows the hearts won on a level and leads back to the hub. initResult hides the heart rows and
// wires the OK button; show then reveals the row for the count, wraps the card in a modal dialog
// and, after a short delay, has addHeart lay a filled picture over each empty heart. The ready_
// flag joins the two halves: OK does nothing until that delayed step has run.
constexpr const char* kHeartLayerPrefix = "layer_heart_";
constexpr const char* kHeartPrefix = "heart_";
constexpr const char* kIconName = "icon";
constexpr const char* kOkName = "ok";

std::string numbered(const char* prefix, int number) {
  return prefix + std::to_string(number);
}

}  // namespace

P123_Result::~P123_Result() = default;

P123_Result* P123_Result::create() {
  auto* layer = new P123_Result();
  return engine::autoreleaseIfInitialised(layer, layer->initResult());
}

bool P123_Result::initResult() {
  if (!initFromJsonFile(kLayoutFile)) return false;
  engine::Size window = engine::Director::getInstance()->getWinSize();
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(false);
  setPosition({window.width / 2.0f, window.height / 2.0f});
  // Each row is laid out for one heart count, so all start hidden and show reveals just the one
  // that matches.
  for (int i = 1; i <= kMaxHearts; ++i) {
    if (ZRLayer* hearts = getSubLayer(numbered(kHeartLayerPrefix, i))) {
      hearts->setIgnoreAnchorPointForPosition(false);
      hearts->setVisible(false);
    }
  }
  if (ZRButton* ok = getOkButton()) {
    ok->setVisible(true);
    ok->setClickAniType(ZRButton::kClickAniSquash);
    ok->noClickMoveEffect();
    // Safe to capture this: the button is this card's child.
    ok->setOnClick([this](engine::Node*, ZRTouchEvent*) { onOkClick(); });
  } else {
    engine::logWarning("%s: %s", kLayoutFile, "no \"ok\" button");
  }
  ready_ = false;
  return true;
}

ZRButton* P123_Result::getOkButton() const {
  return getSubButton(kOkName);
}

void P123_Result::onOkClick() {
  if (!ready_) return;
  // Closing the dialog may drop the last other reference to this card, so a local one holds it
  // until the method ends.
  engine::RefPtr<P123_Result> keep(this);
  Common::sound.play("Common:button");
  if (auto* dialog = dynamic_cast<GVModalDialog*>(getParent())) dialog->close(1);
  Loading::gotoScene(kGameMainScene);
}

// Splits the path, swaps the digits in the name part and joins it again: "P002/heart_02.png" gives
// "P002/heart_01.png". A name without "02" comes back unchanged.
std::string P123_Result::filledHeartFile(const std::string& file) {
  // Only the file's own name changes: a folder such as "P002/" keeps its digits.
  std::string folder = ZRUtils::getFilePath(file);
  std::string name = ZRUtils::getFileName(file);
  ZRUtils::replace(&name, "02", "01");
  return folder + name;
}

void P123_Result::show(PBase* scene, int heartCount) {
  if (scene == nullptr || heartCount <= 0) return;
  if (heartCount > kMaxHearts) {
    engine::logWarning("%s: %s %d", "P123_Result", "no card for hearts", heartCount);
    return;
  }
  engine::RefPtr<P123_Result> keep(this);
  Common::sound.play("Common:popup");
  ZRLayer* hearts = getSubLayer(numbered(kHeartLayerPrefix, heartCount));
  if (hearts != nullptr) hearts->setVisible(true);
  if (ZRSprite* icon = getSubSprite(kIconName)) {
    char file[48];
    // Pictures are numbered from 1 and game numbers from 0, so game 0 loads "1.png".
    std::snprintf(file, sizeof file, "game/common/pass/%d.png", scene->getGameNumber() + 1);
    icon->loadSpriteTexture(file, false, true);
  }

  GVModalDialog* dialog = GVModalDialog::create(this, true);
  if (dialog == nullptr) return;
  scene->addChild(dialog, kZOrderDialog);
  dialog->show(2);

  // The delayed step holds the row weakly, so it does not keep the row alive; if the row is gone
  // or was never found, the hearts are looked up on the card itself.
  engine::WeakRef<engine::Node> heartLayer(hearts);
  // Safe to capture this: the action runs on this node and goes with it.
  runAction(engine::Sequence::create(
      engine::DelayTime::create(kFirstHeartDelay),
      engine::CallFunc::create([this, heartCount, heartLayer] {
        for (int i = 1; i <= heartCount; ++i) {
          auto* layer = dynamic_cast<ZRLayer*>(heartLayer.get());
          ZRSprite* heart = nullptr;
          if (layer != nullptr)
            heart = dynamic_cast<ZRSprite*>(layer->getChildByName(numbered(kHeartPrefix, i)));
          if (heart == nullptr) heart = getSubSprite(numbered(kHeartPrefix, i));
          // Delays count from this step, not from show: with three hearts they are 0, 0.5 and 1
          // second, so the hearts start 0.5, 1 and 1.5 seconds after show.
          addHeart(heart, static_cast<float>(i - 1) * kHeartInterval);
        }
        // Set once the hearts are scheduled, not when they have finished growing, so the player
        // can leave while they still fill.
        ready_ = true;
      }),
      engine::DelayTime::create(static_cast<float>(heartCount) * kHeartInterval)));
}

void P123_Result::addHeart(ZRSprite* heart, float delay) {
  // The parent is needed because the filled copy is added beside the empty heart, as its sibling.
  if (heart == nullptr || heart->getParent() == nullptr) return;
  ZRSprite* filled = ZRSprite::create(filledHeartFile(heart->getSpriteFileName()));
  if (filled == nullptr) {
    engine::logWarning("%s: %s %s", "addHeart", "no filled heart for",
                       heart->getSpriteFileName().c_str());
    return;
  }
  // Both hearts share a parent, so the same position and a z-order one higher put the copy exactly
  // over the empty one.
  filled->setPosition(heart->getPosition());
  filled->setScale(0.0f);
  heart->getParent()->addChild(filled, heart->getLocalZOrder() + 1);
  // Grows past full size to 1.2, plays the sound at the peak, then settles at 1. That takes 0.4
  // seconds, less than kHeartInterval, so one heart is done before the next begins.
  filled->runAction(engine::Sequence::create(
      engine::DelayTime::create(delay),
      engine::EaseBackInOut::create(engine::ScaleTo::create(0.3f, 1.2f)),
      engine::CallFunc::create([] { Common::sound.play("General:heart"); }),
      engine::ScaleTo::create(0.1f, 1.0f)));
}

// The thermometer's read-out dialog: its layout, its timeline of dashes, temperature and
// all-clear, and when it may be closed.
#include "game/levels/examine/p002_examine_thermo.h"

#include <string>
#include <utility>

#include "app/common.h"
#include "components/gv_toolbar.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/platform/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_sprite.h"

namespace {

// Names the dash timer for both schedule() and unschedule(); the two must use the same key, or the
// dashes would keep running under the reading.
constexpr const char* kDashKey = "P002_Examine_thermo::beginCaculate";

}  // namespace

P002_Examine_thermo::~P002_Examine_thermo() {
  // The all-clear beeps until the dialog is gone.
  Common::sound.stop(kSoundThermometer);
}

// Returns an autoreleased dialog, so a caller that wants to keep it must add it to a parent or
// hold a reference.
P002_Examine_thermo* P002_Examine_thermo::create() {
  auto* dialog = new P002_Examine_thermo();
  return engine::autoreleaseIfInitialised(dialog, dialog->initWithLayout());
}

// Returns null when no scene runs or the layout cannot be loaded; onClose is then never called, so
// the caller must handle null itself.
P002_Examine_thermo* P002_Examine_thermo::showThermoWithHandle(std::function<void()> onClose) {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) {
    engine::logError("%s: %s", "P002_Examine_thermo", "no running scene to show in");
    return nullptr;
  }
  P002_Examine_thermo* dialog = create();
  if (dialog == nullptr) return nullptr;
  // An empty std::function throws when called, so the close handler is only installed for a real
  // callback.
  if (onClose) {
    dialog->setOnDialogClose([onClose = std::move(onClose)](GVModalDialog*) { onClose(); });
  }
  Common::sound.play(kSoundPopup);
  scene->addChild(dialog, kZOrder, kTag);
  dialog->show(kGVDialogAnimationBounce);
  return dialog;
}

bool P002_Examine_thermo::initWithLayout() {
  layout_ = ZRLayerJson::create(kLayoutFile);
  if (layout_ == nullptr) {
    engine::logError("%s: %s %s", "P002_Examine_thermo", "no layout", kLayoutFile);
    return false;
  }
  if (engine::Node* close = layout_->getSubNode(kNodeClose)) {
    close->setVisible(false);
    close->setOpacity(0);
  }
  layout_->runActionFadeIn(0.0f);
  // The anchor only counts for positioning once this flag is off; together with the middle anchor
  // it centres the layout in the window.
  layout_->setIgnoreAnchorPointForPosition(false);
  layout_->setAnchorPoint({0.5f, 0.5f});
  const engine::Size window = engine::Director::getInstance()->getWinSize();
  layout_->setPosition({window.width / 2.0f, window.height / 2.0f});
  for (int i = 1; i <= kDashCount; ++i) {
    engine::Node* node = dash(i);
    if (node == nullptr) {
      engine::logWarning("%s: %s %s%d %s %s", "P002_Examine_thermo", "no dash", kDashPrefix, i,
                         "in", kLayoutFile);
      continue;
    }
    // Dash 1 keeps its layout state as the starting light; the others start dark.
    if (i == 1) continue;
    node->setOpacity(0);
    node->setVisible(false);
  }
  if (engine::Node* number = layout_->getSubNode(kNodeNumber)) number->setOpacity(0);

  if (!GVModalDialog::init(layout_.get(), true)) return false;
  // The reading must run its course: neither the back key nor a tap closes it yet.
  setKeyEscapeClose(false);

  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  schedule([this](float dt) { beginCaculate(dt); }, kDashInterval, kDashKey);
  // The timeline: dashes run for kMeasureSeconds, then the temperature shows, and kNumberSeconds
  // later the all-clear replaces it and unlocks closing.
  runAction(engine::Sequence::create(
      engine::DelayTime::create(kMeasureSeconds),
      engine::CallFunc::create(engine::weakly(this, &P002_Examine_thermo::showTemperatureNum)),
      engine::DelayTime::create(kNumberSeconds),
      engine::CallFunc::create(engine::weakly(this, &P002_Examine_thermo::showTemperatureSafe))));
  return true;
}

engine::Node* P002_Examine_thermo::dash(int number) const {
  if (layout_ == nullptr) return nullptr;
  return layout_->getSubNode(std::string(kDashPrefix) + std::to_string(number));
}

// The nodes themselves hold the animation's position, with no separate counter. A dash counts as
// lit only when visible and at full opacity 255; 0 means none is.
int P002_Examine_thermo::getLitDash() const {
  for (int i = 1; i <= kDashCount; ++i) {
    engine::Node* node = dash(i);
    if (node != nullptr && node->isVisible() && node->getOpacity() == 255) return i;
  }
  return 0;
}

void P002_Examine_thermo::beginCaculate(float dt) {
  // The lit dash goes out and the one after it (the first after the last) lights up.
  const int lit = getLitDash();
  if (engine::Node* node = dash(lit)) {
    node->setOpacity(0);
    node->setVisible(false);
  }
  // The remainder wraps the last dash to 1, and also turns 0 (none lit) into 1. If dash 3 were
  // missing from the layout, the tick after dash 2 would light nothing and the next would start
  // again at dash 1.
  if (engine::Node* next = dash(lit % kDashCount + 1)) {
    next->setVisible(true);
    next->setOpacity(255);
  }
}

void P002_Examine_thermo::showTemperatureNum() {
  // The timer stops before the dashes are blanked: a later tick would find none lit and light dash
  // 1 again.
  unschedule(kDashKey);
  for (int i = 1; i <= kDashCount; ++i)
    if (engine::Node* node = dash(i)) node->setOpacity(0);
  // The value is drawn once and kept, even if the number sprite is missing; the picture's file
  // name is built from it.
  temperature_ = kLowestTemperature + ZRUtils::randomInt(kTemperatureSpread);
  if (ZRSprite* number = layout_->getSubSprite(kNodeNumber)) {
    number->loadSpriteTexture(ZRUtils::replace(kNumberFormat, "%d", std::to_string(temperature_)),
                              false, true);
    number->setOpacity(255);
  }
}

void P002_Examine_thermo::showTemperatureSafe() {
  Common::sound.play(kSoundThermometer);
  // Lifts the lock set during initialisation; this happens even when the number sprite is missing,
  // so the dialog can still be closed.
  setClickOutsideClose(true);
  setKeyEscapeClose(true);
  isSafeShown_ = true;
  if (ZRSprite* number = layout_->getSubSprite(kNodeNumber)) {
    // The all-clear reuses the temperature's sprite, so the number disappears as this picture
    // loads.
    number->loadSpriteTexture(kSafeFile, false, true);
    number->setOpacity(255);
    number->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(kBlinkSeconds), engine::FadeIn::create(kBlinkSeconds))));
  }
}

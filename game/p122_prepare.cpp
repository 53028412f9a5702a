// The level introduction: the nurse, her text with its outline, her voice and the dismissal.
#include "game/p122_prepare.h"

#include <cstdio>
#include <iterator>

#include "app/common.h"
#include "app/config_data_template.h"
#include "app/sound_template.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/label.h"
#include "framework/skeleton/zr_skeleton_animation.h"
#include "framework/zr_layer.h"
#include "game/p_base.h"

namespace {

// Runs a level's opening card from hidden layout to dismissal. Creation builds the card invisible
// and loads the class-wide messages; the scene must then add it as a child before asking it to
// move in. The entrance is one action sequence that plays the animation, starts voice and talking
// pose, and a second later lets a tap close the card. A tap starts the exit sequence, which ends
// with the callback and the card's removal. A timer returns the nurse to idle, and leaving the
// scene cuts off a voice still playing.
constexpr const char* kTalkKey = "P122_Prepare::stopTalking";
constexpr const char* kNurseLayer = "nurse";
constexpr const char* kNurseSkeleton = "nurse_ani";
constexpr const char* kTextLayer = "layer";
constexpr const char* kAniIn = "aniIn";
constexpr const char* kAniOut = "aniOut";
constexpr const char* kTalkAnimation = "aniIdle2";
constexpr const char* kIdleAnimation = "aniIdle";
/// The action tags of the entrance sequence and the exit sequence on the layer.
constexpr int kMoveInActionTag = 12201;
constexpr int kMoveOutActionTag = 12202;

}  // namespace

std::vector<MyMessage> P122_Prepare::m_messages;

P122_Prepare::~P122_Prepare() = default;

P122_Prepare* P122_Prepare::create() {
  auto* layer = new P122_Prepare();
  return engine::autoreleaseIfInitialised(layer, layer->initPrepare());
}

bool P122_Prepare::initPrepare() {
  if (!initFromJsonFile(kLayoutFile)) return false;
  engine::Size window = engine::Director::getInstance()->getWinSize();
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(false);
  setPosition({window.width / 2.0f, window.height / 2.0f});
  // Shown by moveIn: until then the card neither draws nor takes touches.
  setVisible(false);

  noClickMoveEffect();
  // Safe to capture this: the callback is kept by this layer itself.
  setOnClick([this](engine::Node*, ZRTouchEvent*) {
    if (mayClose_) moveOut();
  });

  if (ZRLayer* nurseLayer = getSubLayer(kNurseLayer)) {
    nurseLayer->setIgnoreAnchorPointForPosition(false);
    nurseLayer->setRotationSkewY(180.0f);
  }
  nurse_ = getSubSkeleton(kNurseSkeleton);
  // The outline copies start hidden, so only the first label shows; setText still writes to all
  // five, which keeps the copies in step.
  initText("", {175, 53, 90}, false, {123, 24, 44});
  parseData();
  return true;
}

ZRSkeletonAnimation* P122_Prepare::getNurse() const {
  return dynamic_cast<ZRSkeletonAnimation*>(nurse_.get());
}

// ---------------------------------------------------------------- texts

void P122_Prepare::parseData() {
  // The list is shared by all cards, so only the first one reads the file. A failed load leaves it
  // empty, and the next card tries again.
  if (!m_messages.empty()) return;
  MessageData::load(MessageData::kFile, &m_messages);
}

std::string P122_Prepare::getTextByKey(const std::string& key) {
  return MessageData::textByKey(m_messages, key);
}

std::string P122_Prepare::messageKey(int levelPlusOne) {
  char key[16];
  std::snprintf(key, sizeof key, "P%03d", levelPlusOne);
  return key;
}

std::string P122_Prepare::voiceKey(int levelPlusOne) {
  // The largest case fits exactly: two 11-character numbers, 9 fixed characters and the terminator
  // make 32.
  char key[32];
  std::snprintf(key, sizeof key, "P%03d:P%03d_nurse", levelPlusOne, levelPlusOne);
  return key;
}

float P122_Prepare::talkTime(int levelPlusOne) {
  static constexpr float kTimes[] = {5.0f, 3.0f, 4.0f, 3.0f, 3.0f, 4.0f, 6.0f, 4.0f, 6.0f};
  // The range is checked before indexing: 7 reads kTimes[6], 6 seconds, while 0 and 10 give 0.
  if (levelPlusOne < 1 || levelPlusOne > static_cast<int>(std::size(kTimes))) return 0.0f;
  return kTimes[levelPlusOne - 1];
}

void P122_Prepare::initText(const std::string& text, const engine::Color3B& textColor,
                            bool outlineVisible, const engine::Color3B& outlineColor) {
  engine::TTFConfig config;
  config.fontFilePath = kFontFile;
  config.fontSize = kFontSize;
  for (size_t i = 0; i < std::size(kLabelNames); ++i) {
    engine::Label* label = getSubLabel(kLabelNames[i]);
    if (label == nullptr) continue;
    label->setTTFConfig(config);
    // Index 0 of kLabelNames must stay the text label; every later entry is treated as an outline
    // copy.
    if (i == 0) {
      label->setTextColor({textColor.r, textColor.g, textColor.b, 255});
    } else {
      label->setTextColor({outlineColor.r, outlineColor.g, outlineColor.b, 255});
      label->setVisible(outlineVisible);
    }
  }
  setText(text);
}

void P122_Prepare::setText(const std::string& text) {
  for (const char* name : kLabelNames)
    if (engine::Label* label = getSubLabel(name)) label->setString(text);
}

// ---------------------------------------------------------------- showing and dismissing

void P122_Prepare::moveIn(PBase* scene) {
  // A card that is not yet a child of this scene does nothing here; not even the callback runs.
  if (scene == nullptr || getParent() != scene) return;
  // Holds a reference because removeFromParent below can drop the last other one while this method
  // is still running.
  engine::RefPtr<P122_Prepare> keep(this);
  if (ZRLayer* textLayer = getSubLayer(kTextLayer))
    textLayer->setIgnoreAnchorPointForPosition(false);

  // Keys count from 1: game number 0 gives n = 1, the text "P001" and a talk of 5 seconds.
  const int n = scene->getGameNumber() + 1;
  const std::string text = getTextByKey(messageKey(n));
  if (text.empty()) {
    // A level without an introduction starts at once.
    if (callback_) callback_();
    removeFromParent();
    return;
  }
  setText(text);
  setVisible(true);
  playAnimation(kAniIn);
  // Safe to capture this: the action runs on this node and goes with it.
  engine::Action* sequence = runAction(engine::Sequence::create(
      engine::DelayTime::create(getAnimationDuration(kAniIn)),
      engine::CallFunc::create([this, n] { playSound(n); }), engine::DelayTime::create(kCloseDelay),
      engine::CallFunc::create([this] { mayClose_ = true; })));
  if (sequence != nullptr) sequence->setTag(kMoveInActionTag);
}

void P122_Prepare::playSound(int n) {
  if (!isVisible()) return;
  const std::string key = voiceKey(n);
  Common::sound.stop(key);
  if (ConfigDataTemplate<SoundTemplate>::has(key)) {
    Common::sound.play(key);
    // Remembered only when a sound was really started, so stopTalking and onExit have nothing to
    // stop for a level without a configured voice. The talking pose and its timer run either way.
    playingVoice_ = key;
  }
  if (ZRSkeletonAnimation* nurse = getNurse()) nurse->playAnimation(kTalkAnimation, true, 0);
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float) { stopTalking(); }, talkTime(n), kTalkKey);
}

void P122_Prepare::stopTalking() {
  unschedule(kTalkKey);
  if (!playingVoice_.empty()) Common::sound.stop(playingVoice_);
  playingVoice_.clear();
  if (ZRSkeletonAnimation* nurse = getNurse()) nurse->playAnimation(kIdleAnimation, true, 0);
}

void P122_Prepare::moveOut() {
  if (isMovingOut_) return;
  isMovingOut_ = true;
  mayClose_ = false;
  // Stops the rest of the entrance, which could otherwise start the voice or set mayClose_ again
  // during the exit.
  stopActionByTag(kMoveInActionTag);
  playAnimation(kAniOut);
  // Safe to capture this: the action runs on this node and goes with it.
  engine::Action* sequence = runAction(engine::Sequence::create(
      engine::DelayTime::create(getAnimationDuration(kAniOut)), engine::CallFunc::create([this] {
        // The callback or the removal may release the card, so it is held until this function has
        // finished.
        engine::RefPtr<P122_Prepare> keep(this);
        if (callback_) callback_();
        removeFromParent();
      })));
  if (sequence != nullptr) sequence->setTag(kMoveOutActionTag);
}

void P122_Prepare::onExit() {
  // Removing the card cancels the timed end of the talk: the voice must not talk on.
  if (!playingVoice_.empty()) {
    Common::sound.stop(playingVoice_);
    playingVoice_.clear();
  }
  ZRLayerJson1x::onExit();
}

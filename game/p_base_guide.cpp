// The level base's guide prompts: the idle shake of a tool not yet used, the first-tool hand
// and the blinking arrow that shows where the tool in hand is to be applied.
#include "game/p_base.h"

#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "framework/utils/zr_utils.h"

namespace {

constexpr const char* kShakePromptToolKey = "PBase::shakePromptTool";
constexpr const char* kShakePromptHealKey = "PBase::shakePromptHeal";
/// Design points the idle prompt shakes a tool by.
constexpr float kPromptShakeDistance = 10.0f;
/// The action tag of the idle shake on the prompted tool.
constexpr int kPromptShakeActionTag = 2015;
/// The action tag of the first-tool hand's pulse and of the heal arrow's blink.
constexpr int kHandPulseActionTag = 2016;
constexpr int kHealBlinkActionTag = 2017;

}  // namespace

void PBase::registGuideToolSprite(const std::string& name, ZRSprite* tool, bool shakeEnabled) {
  GuideRecord record;
  record.name = name;
  record.tool = tool;
  record.shakeEnabled = shakeEnabled;
  guideRecords_.push_back(std::move(record));
}

void PBase::setToolSpriteShakeEnableTrue(const std::string& name) {
  for (GuideRecord& record : guideRecords_) {
    if (record.name == name) {
      record.shakeEnabled = true;
      return;
    }
  }
}

bool PBase::isToolGuideScheduled() const {
  return isScheduled(kShakePromptToolKey);
}

void PBase::calmPromptedTool() {
  // A tool stopped mid-shake would stay off its place: it goes back to where it was chosen.
  ZRSprite* tool = promptedTool_.get();
  if (tool == nullptr || tool->getActionByTag(kPromptShakeActionTag) == nullptr) return;
  tool->stopActionByTag(kPromptShakeActionTag);
  tool->setPosition(promptedToolPosition_);
}

void PBase::beginGuideListening() {
  ZRUtils::randomize();
  if (guideRecords_.empty()) return;
  // A record that does not exist counts as done: nothing to prompt for.
  auto isDone = [this](const GuideRecord& guide) {
    for (const MedicalRecord& record : medicalRecords_)
      if (record.name == guide.name) return record.done;
    return true;
  };
  std::vector<const GuideRecord*> candidates;
  bool allDone = true;
  for (const GuideRecord& guide : guideRecords_) {
    if (isDone(guide)) continue;
    allDone = false;
    if (guide.shakeEnabled && guide.tool != nullptr) candidates.push_back(&guide);
  }
  if (allDone || candidates.empty()) return;
  const GuideRecord* chosen =
      candidates[static_cast<size_t>(ZRUtils::randomInt(static_cast<int>(candidates.size())))];
  if (isToolGuideScheduled()) return;

  calmPromptedTool();
  promptedTool_ = chosen->tool;
  ZRSprite* tool = promptedTool_.get();
  tool->stopAllActions();
  promptedToolPosition_ = tool->getSavedPosition();
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float dt) { shakePromptTool(dt); }, kIdlePromptDelay, kShakePromptToolKey);
}

void PBase::shakePromptTool(float dt) {
  ZRSprite* tool = promptedTool_.get();
  if (tool == nullptr) return;
  tool->stopActionByTag(kPromptShakeActionTag);
  if (engine::Action* shake = shakeNode(tool, kPromptShakeDistance))
    shake->setTag(kPromptShakeActionTag);
}

void PBase::resetToolSpriteGuide(float dt) {
  unschedule(kShakePromptToolKey);
  beginGuideListening();
}

void PBase::stopToolSpriteGuide() {
  unschedule(kShakePromptToolKey);
  ZRSprite* inHand = toolInHand_.get();
  if (inHand == nullptr) return;
  for (const GuideRecord& guide : guideRecords_) {
    ZRSprite* tool = guide.tool.get();
    if (tool == nullptr || tool->getNumberOfRunningActions() == 0) continue;
    tool->stopAllActions();
    unschedule(kShakePromptToolKey);
    if (tool == inHand) {
      // The tool in hand runs the action it carries as its user object, if any.
      if (auto* action = dynamic_cast<engine::Action*>(tool->getUserObject()))
        tool->runAction(action->clone());
      continue;
    }
    if (ZRBase* base = ZRBase::convertToZRBase(tool))
      tool->runAction(engine::MoveTo::create(0.2f, base->getSavedPosition()));
  }
}

void PBase::promptFirstHealTool(engine::Node* node, int positionType) {
  if (node == nullptr) return;
  stopToolSpriteGuide();
  shakeNodeWithRotateBy(node);
  ZRSprite* hand = firstToolHand_.get();
  if (hand == nullptr) return;

  engine::Vec2 point = node->convertToWorldSpace(node->getAnchorPointInPoints());
  const engine::Size& size = node->getContentSize();
  switch (positionType) {
    case kPositionAbove:
      point.y += size.height;
      break;
    case kPositionLeft:
      point.x -= size.width;
      break;
    case kPositionRight:
      point.x += size.width;
      break;
    case kPositionBelow:
      point.y -= size.height;
      break;
    default:
      point = engine::Vec2();
      break;
  }
  hand->stopActionByTag(kHandPulseActionTag);
  hand->setPosition(convertToNodeSpace(point));
  hand->setVisible(true);
  engine::Action* pulse = hand->runAction(engine::Sequence::create(
      engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.66f),
                                                      engine::ScaleTo::create(0.2f, 0.6f)),
                             5),
      engine::Hide::create(),
      engine::CallFunc::create(engine::weakly(this, &PBase::resetToolSpriteGuide, 0.0f))));
  if (pulse != nullptr) pulse->setTag(kHandPulseActionTag);
}

void PBase::beginHealGuideLisiteningWithPosition(const engine::Vec2& point) {
  ZRSprite* arrow = healGuideArrow_.get();
  if (arrow == nullptr) return;
  arrow->setPosition(point);
  // Safe to capture this: scheduled on this node, which unschedules it when it goes.
  scheduleOnce([this](float dt) { shakePromptHeal(dt); }, kHealGuideDelay, kShakePromptHealKey);
}

void PBase::shakePromptHeal(float dt) {
  ZRSprite* arrow = healGuideArrow_.get();
  if (arrow == nullptr) return;
  arrow->setLocalZOrder(kZOrderEffect);
  arrow->setVisible(true);
  arrow->stopActionByTag(kHealBlinkActionTag);
  engine::Action* blink = arrow->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::FadeIn::create(0.2f), engine::FadeOut::create(0.2f))));
  if (blink != nullptr) blink->setTag(kHealBlinkActionTag);
}

void PBase::stopHealSpriteGuide() {
  unschedule(kShakePromptHealKey);
  ZRSprite* arrow = healGuideArrow_.get();
  if (arrow == nullptr) return;
  arrow->stopAllActions();
  if (arrow->isRunning()) arrow->setVisible(false);
}

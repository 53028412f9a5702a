// The bath level's foam and water: the soap's foam on the dirty patches, the cream's bubbles in
// the tub, what the shower washes away and when that makes her clean, the drops the towel dries,
// and the loose bubbles that rise from a foamy tub and pop when tapped.
#include "game/levels/bath_room/p006_bath_room.h"

#include <algorithm>
#include <cstdio>

#include "app/common.h"
#include "engine/actions/actions.h"
#include "engine/base/weakly.h"
#include "engine/render/particle_system.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_action_delay_time_random.h"

namespace {

/// A foam lands this far around its patch's bone at most, in each direction (design points).
constexpr int kFoamSpread = 100;
/// A cream bubble lands within this much of the cream's spot: left and right, up and down.
constexpr int kBubbleSpreadX = 250;
constexpr int kBubbleSpreadUp = 120;
constexpr int kBubbleSpreadDown = 100;
/// Foam and bubbles fade in over this long (seconds).
constexpr float kFadeInSeconds = 0.3f;
/// A loose bubble starts this far around the dog, waits up to kRiseDelay and rises for
/// kRiseSeconds, drifting sideways by up to kRiseDrift.
constexpr int kRiseSpreadX = 200;
constexpr int kRiseSpreadY = 100;
constexpr float kRiseDelay = 3.0f;
constexpr float kRiseSeconds = 5.0f;
constexpr int kRiseDrift = 50;

/// A random offset between -`spread` and `spread`, as two draws apart.
float spread(int amount) {
  return static_cast<float>(ZRUtils::randomInt(amount) - ZRUtils::randomInt(amount));
}

void eraseFrom(std::vector<engine::RefPtr<ZRSprite>>& list, const ZRSprite* sprite) {
  std::erase_if(list, [sprite](const engine::RefPtr<ZRSprite>& s) { return s.get() == sprite; });
}

}  // namespace

// ---------------------------------------------------------------- the soap's foam

void P006_BathRoom::addBubbles(ZRSprite* dirt) {
  if (dirt == nullptr || dog_ == nullptr) return;
  engine::RefPtr<P006_BathRoom> keep(this);
  const engine::Vec2 offset(spread(kFoamSpread), spread(kFoamSpread));
  const float rotation = static_cast<float>(ZRUtils::randomInt(360));
  const std::string& bone = dirt->getUserString();
  const engine::Vec2 point = dog_->getBoneWorldPosition(bone) + offset;
  // No foam in her eyes.
  for (const engine::RefPtr<ZRSprite>& eye : eyeAnchors_)
    if (eye != nullptr && ZRUtils::calculateAABBInWorld(eye.get()).containsPoint(point)) return;

  ZRSprite* foam = ZRSprite::create(kBubbleImage);
  if (foam == nullptr) return;
  foam->setName(kNameFoam);
  foam->setRotation(rotation);
  sceneJson_->addChild(foam, kZOrderFoam);
  dog_->bindNodeToBone(foam, bone, offset);
  foams_.emplace_back(foam);
  foam->runActionFadeIn(kFadeInSeconds);
  dirt->setTag(dirt->getTag() + 1);
  if (dirt->getTag() > kFoamCoversDirt - 1) {
    // Covered: this foam is the one whose washing cleans the patch.
    dirt->setTag(kFoamCoversDirt);
    foam->setUserRef(dirt);
  }

  if (isSoapDone_) return;
  for (const engine::RefPtr<ZRSprite>& each : dirts_.anchors())
    if (each->getTag() != kFoamCoversDirt) return;
  isSoapDone_ = true;
  ZRSprite* soap = tools_[kTagSoap].get();
  completeOneStep(soap, dirt, true);
  restoreToolStatus(soap, kShortRestoreSeconds, true);
}

// ---------------------------------------------------------------- the cream's bubbles

void P006_BathRoom::addPaopaos() {
  if (creamDot_ == nullptr) return;
  engine::RefPtr<P006_BathRoom> keep(this);
  const engine::Vec2 point =
      creamDot_->getPosition() +
      engine::Vec2(spread(kBubbleSpreadX),
                   static_cast<float>(ZRUtils::randomInt(kBubbleSpreadUp) -
                                      ZRUtils::randomInt(kBubbleSpreadDown)));
  const bool isCrowded =
      std::any_of(bubbles_.begin(), bubbles_.end(), [&point](const engine::RefPtr<ZRSprite>& b) {
        return b->getPosition().distance(point) <= kBubbleSpacing;
      });
  if (!isCrowded) {
    if (ZRSprite* bubble = ZRSprite::create(kBubbleImage)) {
      bubble->setName(kNameBubble);
      bubble->setRotation(static_cast<float>(ZRUtils::randomInt(360)));
      bubble->setPosition(point);
      bubbles_.emplace_back(bubble);
      creamDot_->getParent()->addChild(bubble, kZOrderFoam);
      bubble->runActionFadeIn(kFadeInSeconds);
    }
  }
  if (static_cast<int>(bubbles_.size()) <= kBubblesForCream || isCreamDone_) return;
  isCreamDone_ = true;
  ZRSprite* cream = tools_[kTagCream].get();
  if (creamParticle_ != nullptr) creamParticle_->stopSystem();
  completeOneStep(cream, creamDot_.get(), true);
  stopActionByTag(kCreamActionTag);
  restoreToolStatus(cream, kShortRestoreSeconds, false);
  setToolSpriteShakeEnableTrue(kRecordShower);
  cream->loadSpriteTextureRemoveSuffix("_", false);
  Common::sound.stop(kSoundBubble);
}

// ---------------------------------------------------------------- washing

void P006_BathRoom::dealDelePao() {
  for (const engine::RefPtr<ZRSprite>& washed : removal_) {
    eraseFrom(foams_, washed.get());
    eraseFrom(bubbles_, washed.get());
  }
  removal_.clear();
}

bool P006_BathRoom::checkSoapMark() {
  if (!foams_.empty()) return false;
  return std::all_of(
      dirts_.anchors().begin(), dirts_.anchors().end(),
      [](const engine::RefPtr<ZRSprite>& dirt) { return dirt->getTag() == kDirtWashed; });
}

void P006_BathRoom::checkShowerFinish(ZRSprite* foam) {
  engine::RefPtr<P006_BathRoom> keep(this);
  if (foam != nullptr) {
    if (auto* dirt = dynamic_cast<ZRSprite*>(foam->getUserRef())) {
      dirt->setVisible(false);
      dirt->setTag(kDirtWashed);
      dirt->setName(kNameDirtWashed);
    }
  }
  dealDelePao();
  // The rinse counts when the last foam is gone, even if the shower was put down while it
  // shrank: the record could never be had again otherwise, nothing being left to wash.
  MedicalRecord* record = findMedicalRecord(kRecordShower);
  if (record == nullptr || record->done || record->remaining <= 0 || !checkSoapMark()) return;
  ZRSprite* shower = tools_[kTagShower].get();
  const bool isHeld = shower->isMoveAble();
  shower->setClickAble(true);
  shower->setMoveAble(false);
  completeOneStep(shower, dog_.get(), true);
  restoreToolStatus(shower, kShortRestoreSeconds, true);
  setToolSpriteShakeEnableTrue(kRecordDryer);
  if (!isHeld) return;
  Common::sound.stop(kSoundWater);
  if (sprayParticle_ != nullptr) sprayParticle_->stopSystem();
  shower->setVisible(true);
  if (showerInHand_ != nullptr) showerInHand_->setVisible(false);
}

// ---------------------------------------------------------------- drying

void P006_BathRoom::checkWater() {
  for (const engine::RefPtr<ZRSprite>& drop : drops_.anchors())
    if (drop->isVisible()) return;
  engine::RefPtr<P006_BathRoom> keep(this);
  ZRSprite* towel = tools_[kTagTowel].get();
  ZRSprite* dryer = tools_[kTagDryer].get();
  // The towel completes the hair dryer's record; without the hair dryer, through itself.
  ZRSprite* recordTool = dryer != nullptr ? dryer : towel;
  MedicalRecord* record = findMedicalRecord(kRecordDryer);
  if (record != nullptr && !record->done && record->remaining > 0) {
    completeOneStep(recordTool, towel, true);
    if (dryer != nullptr) restoreToolStatus(dryer, kRestoreSeconds, true);
  }
  towel->setLocalZOrder(kZOrderToolAtRest);
  towel->loadSpriteTextureRemoveSuffix("_", false);
  restoreToolStatus(towel, kRestoreSeconds, true);
  Common::sound.play(kSoundTowel);
  towel->setClickAble(true);
  towel->setMoveAble(false);
}

// ---------------------------------------------------------------- loose bubbles

void P006_BathRoom::addRisingBubbles() {
  if (dog_ == nullptr || sceneJson_ == nullptr) return;
  const float height = windowSize_.height;
  for (int i = 0; i < kRisingBubblesAtOnce; ++i) {
    char file[64];
    std::snprintf(file, sizeof file, "%s%03d.png", kRisingBubbleFolder,
                  ZRUtils::randomInt(kRisingBubblePictures) + 1);
    ZRSprite* bubble = ZRSprite::create(file);
    if (bubble == nullptr) continue;
    bubble->setName(kNameRisingBubble);
    bubble->setVisible(false);
    const engine::Vec2 start =
        dog_->getPosition() + engine::Vec2(spread(kRiseSpreadX), spread(kRiseSpreadY));
    bubble->setPosition(start);
    dog_->getParent()->addChild(bubble, kZOrderRisingBubble);
    bubble->noClickMoveEffect();
    bubble->setOnClick(
        engine::weakly(this, [](P006_BathRoom* level, engine::Node* node, ZRTouchEvent*) {
          level->onRisingBubbleTapped(node);
        }));
    const engine::Vec2 end(
        start.x + spread(kRiseDrift),
        start.y + static_cast<float>(ZRUtils::randomInt(static_cast<int>(height))) + height);
    bubble->runAction(engine::Sequence::create(
        ZRActionDelayTimeRandom::create(0.0f, kRiseDelay), engine::Show::create(),
        engine::MoveTo::create(kRiseSeconds, end), engine::RemoveSelf::create()));
  }
}

void P006_BathRoom::onRisingBubbleTapped(engine::Node* node) {
  auto* bubble = dynamic_cast<ZRSprite*>(node);
  if (bubble == nullptr || !bubble->isVisible()) return;
  addParticleEffect(kPopParticleFile, bubble->getPosition(), bubble->getParent());
  Common::sound.play(kSoundPop);
  bubble->setClickAble(false);
  bubble->setVisible(false);
  bubble->setName(kNameBubblePopped);
}

std::vector<ZRSprite*> P006_BathRoom::getRisingBubbles() const {
  std::vector<ZRSprite*> found;
  engine::Node* parent = dog_ != nullptr ? dog_->getParent() : nullptr;
  if (parent == nullptr) return found;
  for (const engine::RefPtr<engine::Node>& child : parent->getChildren()) {
    if (child->getName() != kNameRisingBubble && child->getName() != kNameBubblePopped) continue;
    if (auto* bubble = dynamic_cast<ZRSprite*>(child.get())) found.push_back(bubble);
  }
  return found;
}

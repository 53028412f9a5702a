// P122_Prepare: the introduction every care level opens with. A nurse tells the player the task
// (a text of the message file), her voice plays for a time that depends on the level, and a tap
// dismisses the card once she has been talking for a second; then the level's game starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/weak_ref.h"
#include "framework/layout/zr_layer_json_1x.h"
#include "game/message_data.h"

namespace engine {
class Label;
}
class PBase;
class ZRSkeletonAnimation;

class P122_Prepare : public ZRLayerJson1x {
 public:
  static constexpr const char* kLayoutFile = "game/json/p122_prepare.json";
  static constexpr const char* kFontFile = "fonts/Arial Rounded MT Bold.ttf";
  /// Design points.
  static constexpr float kFontSize = 32.0f;
  /// The text label and the four offset copies that draw its outline.
  static constexpr const char* kLabelNames[5] = {"label", "label_left", "label_right",
                                                 "label_bottom", "label_top"};
  /// Seconds from the start of the nurse's talk until the card may be dismissed.
  static constexpr float kCloseDelay = 1.0f;

  /// The class-wide messages, loaded once (parseData).
  static std::vector<MyMessage> m_messages;

  /// Built from kLayoutFile, hidden until moveIn; null (logged) when the layout cannot be
  /// read. Autoreleased.
  static P122_Prepare* create();

  // ---- the introduction ----

  /// Called when the card has been dismissed (and at once when the level has no text).
  void setOnCallBack(std::function<void()> callback) { callback_ = std::move(callback); }
  /// Shows the introduction of the level: its text, the entrance, then the nurse's voice.
  /// A level without a text starts at once: the callback runs and the layer goes.
  void moveIn(PBase* scene);
  /// The exit; then the callback and the removal of the layer. Once.
  void moveOut();
  /// Whether a tap dismisses the card now.
  bool isMayClose() const { return mayClose_; }

  // ---- texts and voice ----

  /// The text of the first message with `key` ("" when none).
  static std::string getTextByKey(const std::string& key);
  /// The message key of a level number + 1 ("P001" for 1).
  static std::string messageKey(int levelPlusOne);
  /// Seconds the nurse talks for a level number + 1 (1-9); 0 for others.
  static float talkTime(int levelPlusOne);
  /// The voice key of a level number + 1 ("P001:P001_nurse").
  static std::string voiceKey(int levelPlusOne);
  /// Sets up the five labels: the text colour on "label", the outline colour on the others
  /// (shown only with `outlineVisible`), the font at kFontSize.
  void initText(const std::string& text, const engine::Color3B& textColor, bool outlineVisible,
                const engine::Color3B& outlineColor);
  /// The same text in all five labels.
  void setText(const std::string& text);
  /// The nurse's voice and talking pose for level number + 1 `n` (only while visible).
  void playSound(int n);
  /// Loads the message file into m_messages unless messages are loaded already.
  static void parseData();

  // ---- parts ----

  ZRSkeletonAnimation* getNurse() const;
  /// The voice playing now, "" when none.
  const std::string& getPlayingVoice() const { return playingVoice_; }

  /// Stops a voice still talking when the card goes.
  void onExit() override;

 protected:
  P122_Prepare() = default;
  ~P122_Prepare() override;
  bool initPrepare();
  /// The end of the talk: the voice stops, the nurse idles.
  void stopTalking();

  std::function<void()> callback_;
  bool mayClose_ = false;
  bool isMovingOut_ = false;
  std::string playingVoice_;
  engine::WeakRef<engine::Node> nurse_;
};

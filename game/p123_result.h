// P123_Result: the result card a finished level shows over itself, in a modal dialog: the
// level's icon and the hearts won, filled one after the other; its OK button returns to the hub.
#pragma once

#include <string>

#include "framework/layout/zr_layer_json_1x.h"

class PBase;
class ZRButton;
class ZRSprite;

class P123_Result : public ZRLayerJson1x {
 public:
  static constexpr const char* kLayoutFile = "game/json/p123_result.json";
  /// The most hearts a card shows ("layer_heart_1" to "layer_heart_4").
  static constexpr int kMaxHearts = 4;
  /// Seconds from the card's show to the first filled heart, and between two hearts.
  static constexpr float kFirstHeartDelay = 0.5f;
  static constexpr float kHeartInterval = 0.5f;
  /// The dialog's z-order on the level.
  static constexpr int kZOrderDialog = 1000;

  /// Built from kLayoutFile; null (logged) when the layout cannot be read. Autoreleased.
  static P123_Result* create();

  /// Shows the card over the level with `heartCount` hearts (1 to 4; nothing for other counts
  /// or without a level).
  void show(PBase* scene, int heartCount);
  /// Fills one heart: a copy with the filled picture grows in after `delay` seconds.
  void addHeart(ZRSprite* heart, float delay);
  /// The OK button works (the hearts have been started).
  bool isReady() const { return ready_; }
  /// The filled picture of a heart picture: "02" becomes "01" in the file name only.
  static std::string filledHeartFile(const std::string& file);

  ZRButton* getOkButton() const;

 protected:
  P123_Result() = default;
  ~P123_Result() override;
  bool initResult();
  void onOkClick();

  bool ready_ = false;
};

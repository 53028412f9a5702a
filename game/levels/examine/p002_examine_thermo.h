// P002_Examine_thermo: the thermometer's small read-out, shown while the thermometer is in the
// dog's mouth. Three dashes run while it measures, then the temperature shows (100 to 102 F),
// then "safe" blinks with a beeping sound; only then can a tap outside (or the back key) close
// it, which is when the thermometer's examination counts.
#pragma once

#include <functional>

#include "components/gv_modal_dialog.h"
#include "engine/base/ref_ptr.h"
#include "framework/layout/zr_layer_json.h"

class P002_Examine_thermo : public GVModalDialog {
 public:
  static constexpr const char* kLayoutFile = "game/json/P002_Examine_thermo.json";
  static constexpr const char* kNodeClose = "Button_Close";
  static constexpr const char* kNodeNumber = "img_therNum";
  /// The progress dashes: "img_dash" followed by 1 ... kDashCount.
  static constexpr const char* kDashPrefix = "img_dash";
  static constexpr int kDashCount = 3;
  /// The reading's picture ("%d" is the temperature) and the all-clear.
  static constexpr const char* kNumberFormat = "game/P002/%dF.png";
  static constexpr const char* kSafeFile = "game/P002/safe.png";
  static constexpr int kLowestTemperature = 100;
  static constexpr int kTemperatureSpread = 3;
  static constexpr const char* kSoundPopup = "Common:popup";
  /// Loops from the all-clear until the dialog is gone.
  static constexpr const char* kSoundThermometer = "P002:thermometer";

  // ---- in the running scene ----

  static constexpr int kZOrder = 1;
  static constexpr int kTag = 1000;

  // ---- times (seconds) ----

  static constexpr float kDashInterval = 0.5f;
  /// From the start to the temperature, and from the temperature to the all-clear.
  static constexpr float kMeasureSeconds = 3.0f;
  static constexpr float kNumberSeconds = 2.0f;
  static constexpr float kBlinkSeconds = 0.5f;

  /// A new dialog (autoreleased, hidden), or null (logged) when its layout cannot be read.
  static P002_Examine_thermo* create();
  /// Creates the dialog, plays the popup sound, adds it to the running scene and shows it
  /// (bounce); `onClose` runs when it begins to close. Null (logged) when it cannot be made.
  static P002_Examine_thermo* showThermoWithHandle(std::function<void()> onClose);

  // ---- the timed steps ----

  /// The next dash lights up, the lit one goes out.
  void beginCaculate(float dt);
  /// The dashes stop; the temperature shows.
  void showTemperatureNum();
  /// The all-clear blinks and beeps; from now on the dialog may be closed.
  void showTemperatureSafe();

  // ---- state (for the tests) ----

  ZRLayerJson* getLayout() const { return layout_.get(); }
  /// The dash lit now (1 ... kDashCount), 0 for none.
  int getLitDash() const;
  /// The temperature shown, 0 before it is.
  int getTemperature() const { return temperature_; }
  bool isSafeShown() const { return isSafeShown_; }

 protected:
  P002_Examine_thermo() = default;
  ~P002_Examine_thermo() override;
  /// Builds the layout and the dialog around it and starts the timeline.
  bool initWithLayout();

 private:
  engine::Node* dash(int number) const;

  engine::RefPtr<ZRLayerJson> layout_;
  int temperature_ = 0;
  bool isSafeShown_ = false;
};

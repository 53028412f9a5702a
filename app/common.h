// Common: the game-wide functions: the shared sound controller, the preloading of the sounds
// every scene uses, and the names of the scene numbers.
#pragma once

#include <string>

#include "app/gv_audio_controller.h"
#include "app/sound_template.h"

class Common {
 public:
  Common() = delete;

  /// The one sound controller of the game; it lives for the process.
  static GVAudioControllerT<SoundTemplate>& sound;

  /// Preloads the keys of the group "Common" (at launch and on every scene change).
  static void loadCommonEffect();

  /// The name of a scene number as its registered row gives it ("LookAfter", "Mainscene",
  /// ...); "P" and the number with at least three digits for a number without one (10 gives
  /// "P010").
  static std::string getGameName(int number);
  /// The registered number whose name is `name`; otherwise the decimal number after its first
  /// character ("P011" gives 11). -1 (logged) when neither gives a number, the empty name
  /// included.
  static int getGameNumber(const std::string& name);
};

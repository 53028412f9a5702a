// The records of the level base's tool protocol: one MedicalRecord per treatment a level needs,
// one GuideRecord per tool the idle prompt may shake, and where the first-tool hand points from.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "framework/zr_sprite.h"

/// The state of a medical record.
using heal_state = int;

/// One treatment of a level: the tool sprite whose user string equals `name` performs it.
struct MedicalRecord {
  /// Not healed yet (the state levels create their records with).
  static constexpr heal_state kNotHealed = 0;
  /// A level's own mark for a treatment whose tool is acting right now.
  static constexpr heal_state kInUse = 1;
  /// Healed: the step has been counted.
  static constexpr heal_state kHealed = 2;

  /// Equals the user string of the tool sprite that performs the treatment.
  std::string name;
  heal_state state = kNotHealed;
  /// Applications still needed; completeOneStep subtracts 1.
  int remaining = 0;
  /// The step has been counted as finished (it is never counted twice).
  bool done = false;
};

/// A tool the idle prompt may shake.
struct GuideRecord {
  /// The name of the tool's medical record.
  std::string name;
  /// The tool (kept alive by the record).
  engine::RefPtr<ZRSprite> tool;
  /// Whether the idle prompt may choose it.
  bool shakeEnabled = true;
};

/// Where the first-tool hand points from, relative to the tool.
enum PBase_PositionType : int {
  kPositionAbove = 0,
  kPositionLeft = 1,
  kPositionRight = 2,
  kPositionBelow = 3,
};

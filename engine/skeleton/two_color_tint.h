// TwoColorTint: the program that draws slots with a dark colour (two-colour tint: the
// picture's black turns into the dark colour, its white into the slot's colour) and the
// program states one skeleton node draws them with. Slots whose dark colour is black draw
// with the ordinary program, so only the tinted ones leave the common batches; runs of slots
// with one dark colour share one state and batch among themselves. Game thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/gl_program_state.h"

namespace engine::skeleton {

class TwoColorTint {
 public:
  /// The program's name in the program cache.
  static constexpr const char* kProgramName = "SkeletonTwoColorTint_noMVP";
  /// The vec4 uniform with the dark colour: rgb as drawn (times the alpha for pictures with
  /// premultiplied alpha), a = 1 for such pictures and 0 for straight ones.
  static constexpr const char* kDarkColorUniform = "u_darkColor";

  /// The program, made and cached on first use; null when it cannot be built.
  static GLProgram* getProgram();

  /// Starts a draw of the node: the states handed out before may be given new colours.
  void beginDraw() { used_ = 0; }
  /// A state that draws with the dark colour (the uniform's value); the same state for the
  /// same colour within one draw. Null when the program cannot be built.
  GLProgramState* stateFor(const Color4F& darkColor);

 private:
  std::vector<RefPtr<GLProgramState>> states_;
  std::vector<Color4F> colors_;
  size_t used_ = 0;
};

}  // namespace engine::skeleton

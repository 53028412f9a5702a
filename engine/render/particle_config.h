// ParticleConfig: what a particle-designer property list says about an emitter
// (modes, colours, sizes, spins, rates, position type, blend, texture file or
// embedded texture bytes), read and checked without GL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/value.h"
#include "engine/base/vec2.h"
#include "engine/render/blend_func.h"

namespace engine {

/// How particles move: away from the emitter under gravity and accelerations, or
/// round it on a shrinking or growing radius.
enum class ParticleEmitterMode { Gravity, Radius };

/// What emitted particles follow: nothing (they stay where they were emitted in the
/// world), the emitter's parent, or the emitter itself.
enum class ParticlePositionType { Free, Relative, Grouped };

struct ParticleConfig {
  /// Duration that never ends.
  static constexpr float kDurationInfinity = -1.0f;
  /// An end size (or end radius) of this value keeps the start value.
  static constexpr float kStartSizeEqualToEndSize = -1.0f;
  static constexpr float kStartRadiusEqualToEndRadius = -1.0f;
  /// Most particles one system may hold; larger counts are cut to it (logged).
  static constexpr int kMaxParticles = 10000;
  /// Largest particle size and size variance a file may give, points: well past any effect of
  /// the game. Larger ones are cut to it (logged): every particle is drawn at its size, and the
  /// pixels a frame fills grow with its square.
  static constexpr float kMaxSize = 512.0f;
  /// Most bytes an embedded texture may inflate to.
  static constexpr size_t kMaxTextureBytes = size_t{16} << 20;

  // emission
  int totalParticles = 0;
  /// Seconds the emitter runs; kDurationInfinity for ever.
  float duration = kDurationInfinity;
  /// Particles per second.
  float emissionRate = 0.0f;
  /// Seconds a particle lives, and its variance.
  float life = 0.0f;
  float lifeVar = 0.0f;
  /// Direction of emission, degrees counter-clockwise from +x, and its variance.
  float angle = 0.0f;
  float angleVar = 0.0f;
  /// Where particles start, design points from the emitter, and the variance per axis.
  Vec2 sourcePosition;
  Vec2 posVar;
  /// Position of the emitter node itself as the file gives it (design points).
  Vec2 emitterPosition;

  // look (colour components 0-1, straight alpha; sizes design points; spins degrees)
  Color4F startColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color4F startColorVar{0.0f, 0.0f, 0.0f, 0.0f};
  Color4F endColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color4F endColorVar{0.0f, 0.0f, 0.0f, 0.0f};
  float startSize = 0.0f;
  float startSizeVar = 0.0f;
  float endSize = kStartSizeEqualToEndSize;
  float endSizeVar = 0.0f;
  float startSpin = 0.0f;
  float startSpinVar = 0.0f;
  float endSpin = 0.0f;
  float endSpinVar = 0.0f;

  ParticleEmitterMode mode = ParticleEmitterMode::Gravity;
  // gravity mode (design points per second, and per second squared)
  Vec2 gravity;
  float speed = 0.0f;
  float speedVar = 0.0f;
  float radialAccel = 0.0f;
  float radialAccelVar = 0.0f;
  float tangentialAccel = 0.0f;
  float tangentialAccelVar = 0.0f;
  /// Each particle turns to face the way it moves.
  bool rotationIsDir = false;
  // radius mode (design points; degrees per second)
  float startRadius = 0.0f;
  float startRadiusVar = 0.0f;
  float endRadius = kStartRadiusEqualToEndRadius;
  float endRadiusVar = 0.0f;
  float rotatePerSecond = 0.0f;
  float rotatePerSecondVar = 0.0f;

  BlendFunc blendFunc = BlendFunc::alphaPremultiplied();
  ParticlePositionType positionType = ParticlePositionType::Free;
  /// -1 flips vertical motion (files made for a y-down screen), 1 otherwise.
  float yCoordFlipped = 1.0f;

  // texture
  /// The picture file as the description names it; looked for in `folder` first.
  std::string textureFileName;
  /// Folder of the property list, ending in "/" ("" when not read from a file).
  std::string folder;
  /// Whether the description names a picture (a file or embedded data, readable or not).
  bool namesTexture = false;
  /// The embedded picture (base64 text inflated when compressed), empty when none.
  std::vector<uint8_t> textureImageData;

  /// Reads the particle-designer keys of a dictionary; `name` names the source in log
  /// lines and `folder` (ending in "/" or empty) is where a texture file is looked for.
  /// False (logged) when it is not a particle description. Numbers out of range are
  /// brought into range; a broken embedded texture is dropped (logged). Safe from any thread.
  static bool fromValueMap(const ValueMap& map, const std::string& name, const std::string& folder,
                           ParticleConfig* out);
  /// Parses plist text. Safe from any thread.
  static bool readString(std::string_view text, const std::string& name, ParticleConfig* out);
  /// Reads a plist file found through the file utilities. False (logged, naming the file)
  /// when it is missing or corrupt. Safe from any thread.
  static bool readFile(const std::string& file, ParticleConfig* out);
};

}  // namespace engine

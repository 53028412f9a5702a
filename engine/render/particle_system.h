// ParticleSystem: an emitter node that creates, moves and retires particles every
// frame as its configuration says (gravity or radius mode, colours, sizes, spins,
// emission rate, duration, position type), from a particle-designer property list or
// set up in code. It draws nothing itself: ParticleSystemQuad draws the particles.
// Randomness comes from a seedable source of the system's own, so a seed gives the
// same particles every run. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/value.h"
#include "engine/render/blend_func.h"
#include "engine/render/particle_config.h"
#include "engine/scene/node.h"

namespace engine {

class ParticleSystem : public Node {
 public:
  using Mode = ParticleEmitterMode;
  using PositionType = ParticlePositionType;
  static constexpr float kDurationInfinity = ParticleConfig::kDurationInfinity;
  static constexpr float kStartSizeEqualToEndSize = ParticleConfig::kStartSizeEqualToEndSize;
  static constexpr float kStartRadiusEqualToEndRadius =
      ParticleConfig::kStartRadiusEqualToEndRadius;

  /// One particle; positions in design points relative to where it was emitted from.
  struct Particle {
    Vec2 pos;
    /// The emitter's position when the particle was born (world for Free, parent space
    /// for Relative).
    Vec2 startPos;
    Color4F color;
    Color4F deltaColor;  // per second
    float size = 0.0f;
    float deltaSize = 0.0f;  // per second
    float rotation = 0.0f;   // degrees, clockwise
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;  // seconds
    // gravity mode
    Vec2 dir;  // design points per second
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    // radius mode
    float angle = 0.0f;             // radians
    float degreesPerSecond = 0.0f;  // radians per second
    float radius = 0.0f;
    float deltaRadius = 0.0f;
  };

  // running

  /// Starts emitting again from the beginning; the particles alive are dropped.
  void resetSystem();
  /// Starts emitting again from the beginning; the particles alive live on.
  void startSystem();
  /// Stops emitting; the particles alive live out their lives.
  void stopSystem();
  /// Whether the emitter is emitting.
  bool isActive() const { return isActive_; }
  /// Whether the system holds as many particles as it may.
  bool isFull() const { return particles_.size() >= static_cast<size_t>(config_.totalParticles); }
  /// Particles alive.
  size_t getParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& getParticles() const { return particles_; }
  /// Removes the node from its parent once it has stopped and its last particle died.
  void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
  /// Seeds the system's random source (the same seed gives the same particles).
  void setRandomSeed(uint32_t seed);
  /// Seconds the emitter has run.
  float getElapsed() const { return elapsed_; }

  // configuration

  /// The whole configuration; set it to change many values at once (the particles
  /// alive are kept, up to the new total).
  const ParticleConfig& getConfig() const { return config_; }
  /// The property list the system was made from ("" when made in code).
  const std::string& getPlistFile() const { return plistFile_; }
  virtual void setConfig(const ParticleConfig& config);
  int getTotalParticles() const { return config_.totalParticles; }
  /// Most particles alive at once (clamped to ParticleConfig::kMaxParticles).
  virtual void setTotalParticles(int count);
  /// Seconds the emitter runs; kDurationInfinity for ever.
  float getDuration() const { return config_.duration; }
  void setDuration(float seconds);
  /// Particles per second.
  float getEmissionRate() const { return config_.emissionRate; }
  void setEmissionRate(float perSecond);
  float getLife() const { return config_.life; }
  /// Seconds a particle lives, and the variance.
  void setLife(float seconds) { config_.life = saneNumber(seconds); }
  void setLifeVar(float seconds) { config_.lifeVar = saneNumber(seconds); }
  /// Degrees counter-clockwise from +x.
  void setAngle(float degrees) { config_.angle = saneNumber(degrees); }
  void setAngleVar(float degrees) { config_.angleVar = saneNumber(degrees); }
  Mode getEmitterMode() const { return config_.mode; }
  void setEmitterMode(Mode mode) { config_.mode = mode; }
  PositionType getPositionType() const { return config_.positionType; }
  void setPositionType(PositionType type) { config_.positionType = type; }
  /// Where particles start, design points from the emitter, and the variance per axis.
  const Vec2& getSourcePosition() const { return config_.sourcePosition; }
  void setSourcePosition(const Vec2& position) { config_.sourcePosition = position; }
  void setPosVar(const Vec2& variance) { config_.posVar = variance; }
  // gravity mode: design points per second (squared)
  void setGravity(const Vec2& gravity) { config_.gravity = gravity; }
  void setSpeed(float speed) { config_.speed = saneNumber(speed); }
  void setSpeedVar(float speed) { config_.speedVar = saneNumber(speed); }
  void setRadialAccel(float accel) { config_.radialAccel = saneNumber(accel); }
  void setTangentialAccel(float accel) { config_.tangentialAccel = saneNumber(accel); }
  // radius mode: design points, degrees per second
  void setStartRadius(float radius) { config_.startRadius = saneNumber(radius); }
  void setEndRadius(float radius) { config_.endRadius = saneNumber(radius); }
  void setRotatePerSecond(float degrees) { config_.rotatePerSecond = saneNumber(degrees); }
  // look: sizes in design points, spins in degrees, colours 0-1
  void setStartSize(float size) { config_.startSize = saneNumber(size); }
  void setStartSizeVar(float size) { config_.startSizeVar = saneNumber(size); }
  void setEndSize(float size) { config_.endSize = saneNumber(size); }
  void setEndSizeVar(float size) { config_.endSizeVar = saneNumber(size); }
  void setStartSpin(float degrees) { config_.startSpin = saneNumber(degrees); }
  void setEndSpin(float degrees) { config_.endSpin = saneNumber(degrees); }
  void setStartColor(const Color4F& color) { config_.startColor = color; }
  void setStartColorVar(const Color4F& color) { config_.startColorVar = color; }
  void setEndColor(const Color4F& color) { config_.endColor = color; }
  void setEndColorVar(const Color4F& color) { config_.endColorVar = color; }
  /// The blend function as set; drawing adapts it to the texture's premultiplication.
  const BlendFunc& getBlendFunc() const { return config_.blendFunc; }
  virtual void setBlendFunc(const BlendFunc& blendFunc);

  // scene

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

 protected:
  ParticleSystem();
  ~ParticleSystem() override;
  bool init() override;
  /// The system of a plist file; an unreadable file leaves an empty, stopped system.
  virtual bool initWithFile(const std::string& plistFile);
  virtual bool initWithConfig(const ParticleConfig& config);
  virtual bool initWithTotalParticles(int count);
  /// An empty system that has already finished (what an unreadable description gives).
  bool initEmpty();

  /// The emitter's position as particles of its position type measure it (world for
  /// Free, parent space for Relative, unused for Grouped).
  Vec2 currentEmitterPosition() const;
  /// Where a particle is drawn in node space, given currentEmitterPosition().
  Vec2 drawPositionOf(const Particle& particle, const Vec2& emitterPosition) const {
    return config_.positionType == PositionType::Grouped
               ? particle.pos
               : particle.pos - (emitterPosition - particle.startPos);
  }
  static float saneNumber(float v);

  ParticleConfig config_;
  std::vector<Particle> particles_;
  /// The file the system came from ("" when made in code).
  std::string plistFile_;

 private:
  void addParticle();
  void initParticle(Particle* particle);
  /// A number in [-1, 1] from the system's random source.
  float randomMinus1To1();

  bool isActive_ = true;
  bool autoRemoveOnFinish_ = false;
  double emitCounter_ = 0.0;
  float elapsed_ = 0.0f;
  uint32_t randomState_ = 1;
  Vec2 emitterPosition_;  // currentEmitterPosition() for the particles being emitted
};

}  // namespace engine

// The particle simulation: emission at the configured rate, the two motion modes,
// colour, size and spin over a particle's life, and the end of the emitter.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>

#include "engine/base/log.h"

namespace engine {

namespace {

// Simulates an emitter's particles on the CPU. The init methods fill config_, and entering the
// scene schedules update, which first emits new particles through addParticle and initParticle,
// then ages, moves or removes the live ones. Random choices and rates of change are fixed at a
// particle's birth, so later updates just add delta times dt. Emission stops when the duration
// runs out or stopSystem is called, but live particles play to their end. Then the node can remove
// itself from its parent.
constexpr float kPi = 3.14159265358979f;
float radians(float degrees) {
  return degrees * kPi / 180.0f;
}

// Mixes a seed so that near seeds give unrelated sequences (never 0, which xorshift keeps).
uint32_t mixSeed(uint32_t seed) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  auto s = static_cast<uint32_t>(z ^ (z >> 31));
  return s != 0 ? s : 0x6D2B79F5u;
}

// Seeds for systems nobody seeded: different per system and per run.
uint32_t nextDefaultSeed() {
  // The random device is read once, when the counter is first used. The step is odd, so the 32-bit
  // counter passes through all its values before one repeats, and the atomic add lets systems be
  // created on several threads.
  static std::atomic<uint32_t> counter{std::random_device{}()};
  return counter.fetch_add(0x9E3779B9u);
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

ParticleSystem::ParticleSystem() {
  setRandomSeed(nextDefaultSeed());
}
ParticleSystem::~ParticleSystem() = default;

float ParticleSystem::saneNumber(float v) {
  return std::isfinite(v) ? std::clamp(v, -1.0e6f, 1.0e6f) : 0.0f;
}

bool ParticleSystem::init() {
  return initWithTotalParticles(150);
}

// The reset configuration has an emission rate of 0, so the system is active but emits nothing
// until a rate is set.
bool ParticleSystem::initWithTotalParticles(int count) {
  if (!Node::init()) return false;
  config_ = ParticleConfig{};
  setTotalParticles(count);
  isActive_ = true;
  return true;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
  if (!Node::init()) return false;
  setConfig(config);
  setPosition(config.emitterPosition);
  isActive_ = true;
  return true;
}

// The file name is remembered even when reading fails. The result is then that of initEmpty: true,
// with an inactive system without particles.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
  plistFile_ = plistFile;
  ParticleConfig config;
  // A file that cannot be read (logged) gives an empty system.
  if (!ParticleConfig::readFile(plistFile, &config)) return initEmpty();
  return initWithConfig(config);
}

bool ParticleSystem::initEmpty() {
  if (!Node::init()) return false;
  config_ = ParticleConfig{};
  particles_.clear();
  isActive_ = false;
  return true;
}

// Copies everything, then sends three fields through their setters again, because a configuration
// filled in by hand may hold values that fromValueMap would have bounded. The other fields are
// taken as they are.
void ParticleSystem::setConfig(const ParticleConfig& config) {
  config_ = config;
  setTotalParticles(config.totalParticles);
  setDuration(config.duration);
  setEmissionRate(config.emissionRate);
}

void ParticleSystem::setTotalParticles(int count) {
  if (count > ParticleConfig::kMaxParticles) {
    logWarning("Particles: %d particles asked for; %d are used", count,
               ParticleConfig::kMaxParticles);
    count = ParticleConfig::kMaxParticles;
  }
  config_.totalParticles = std::max(0, count);
  // Lowering the count drops live particles from the end at once. The reserve below lets update
  // emit up to the limit without reallocating.
  if (particles_.size() > static_cast<size_t>(config_.totalParticles))
    particles_.resize(static_cast<size_t>(config_.totalParticles));
  particles_.reserve(static_cast<size_t>(config_.totalParticles));
}

void ParticleSystem::setDuration(float seconds) {
  // A duration of 0 is kept as a real one, not taken for endless; negative and non-finite values
  // become kDurationInfinity.
  config_.duration = std::isfinite(seconds) && seconds >= 0.0f ? seconds : kDurationInfinity;
}

void ParticleSystem::setEmissionRate(float perSecond) {
  config_.emissionRate =
      std::isfinite(perSecond) && perSecond > 0.0f ? std::min(perSecond, 1.0e6f) : 0.0f;
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
  config_.blendFunc = blendFunc;
}

void ParticleSystem::setRandomSeed(uint32_t seed) {
  randomState_ = mixSeed(seed);
}

// The result lies in [-1, 1): the top 24 bits, which a float holds exactly, are divided by 2^23
// and shifted down by 1. A state of 0x80000000 would give 0. The state must not be 0, or xorshift
// would stay there.
float ParticleSystem::randomMinus1To1() {
  // xorshift32: small, fast and the same on every platform.
  uint32_t x = randomState_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  randomState_ = x;
  return static_cast<float>(x >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

// ---------------------------------------------------------------- running

void ParticleSystem::resetSystem() {
  isActive_ = true;
  elapsed_ = 0.0f;
  emitCounter_ = 0.0;
  particles_.clear();
}

// Unlike resetSystem, this keeps the particles already alive and restarts just the clock and the
// emission counter.
void ParticleSystem::startSystem() {
  isActive_ = true;
  elapsed_ = 0.0f;
  emitCounter_ = 0.0;
}

void ParticleSystem::stopSystem() {
  isActive_ = false;
  elapsed_ = config_.duration;
  emitCounter_ = 0.0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void ParticleSystem::addParticle() {
  particles_.emplace_back();
  initParticle(&particles_.back());
}

// Fills a particle from the configuration, each value being its base plus variance times a random
// number. The draws share one sequence, so adding, removing or reordering one changes what a given
// seed produces.
void ParticleSystem::initParticle(Particle* p) {
  const ParticleConfig& c = config_;
  p->timeToLive = std::max(0.0f, c.life + c.lifeVar * randomMinus1To1());
  float life = p->timeToLive;
  // Spreads a change over the lifetime: going from size 32 to 8 in 2 seconds gives -12 per second.
  // A lifetime of 0 gives 0 instead of a division by zero.
  auto perSecond = [life](float delta) { return life > 0.0f ? delta / life : 0.0f; };

  p->pos = {c.sourcePosition.x + c.posVar.x * randomMinus1To1(),
            c.sourcePosition.y + c.posVar.y * randomMinus1To1()};

  auto vary = [this](const Color4F& base, const Color4F& var) {
    float r = clamp01(base.r + var.r * randomMinus1To1());
    float g = clamp01(base.g + var.g * randomMinus1To1());
    float b = clamp01(base.b + var.b * randomMinus1To1());
    float a = clamp01(base.a + var.a * randomMinus1To1());
    return Color4F{r, g, b, a};
  };
  Color4F start = vary(c.startColor, c.startColorVar);
  Color4F end = vary(c.endColor, c.endColorVar);
  p->color = start;
  p->deltaColor = {perSecond(end.r - start.r), perSecond(end.g - start.g),
                   perSecond(end.b - start.b), perSecond(end.a - start.a)};

  float startSize = std::max(0.0f, c.startSize + c.startSizeVar * randomMinus1To1());
  p->size = startSize;
  // The sentinel is tested on the configured value, before variance is added, and skips the draw
  // for the end size.
  if (c.endSize == kStartSizeEqualToEndSize) {
    p->deltaSize = 0.0f;
  } else {
    float endSize = std::max(0.0f, c.endSize + c.endSizeVar * randomMinus1To1());
    p->deltaSize = perSecond(endSize - startSize);
  }

  float startSpin = c.startSpin + c.startSpinVar * randomMinus1To1();
  float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
  p->rotation = startSpin;
  p->deltaRotation = perSecond(endSpin - startSpin);

  // Uses the position update stored for this batch, so particles emitted together share one
  // origin.
  p->startPos = emitterPosition_;

  float a = radians(c.angle + c.angleVar * randomMinus1To1());
  if (c.mode == Mode::Gravity) {
    Vec2 v{std::cos(a), std::sin(a)};
    float s = c.speed + c.speedVar * randomMinus1To1();
    p->dir = v * s;
    p->radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
    p->tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
    // Stores the negated direction in degrees, so a particle moving along (0, 1) gets -90. This
    // replaces the start spin at birth; deltaRotation still applies afterwards.
    if (c.rotationIsDir) p->rotation = -std::atan2(p->dir.y, p->dir.x) * 180.0f / kPi;
  } else {
    float startRadius = c.startRadius + c.startRadiusVar * randomMinus1To1();
    float endRadius = c.endRadius + c.endRadiusVar * randomMinus1To1();
    p->radius = startRadius;
    p->deltaRadius =
        c.endRadius == kStartRadiusEqualToEndRadius ? 0.0f : perSecond(endRadius - startRadius);
    p->angle = a;
    // Despite its name the field holds radians per second, matching p->angle, which update passes
    // to cos and sin.
    p->degreesPerSecond = radians(c.rotatePerSecond + c.rotatePerSecondVar * randomMinus1To1());
  }
}

void ParticleSystem::update(float dt) {
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  const ParticleConfig& c = config_;
  if (isActive_ && c.emissionRate > 0.0f) {
    double rate = 1.0 / static_cast<double>(c.emissionRate);
    size_t total = static_cast<size_t>(c.totalParticles);
    // Time is not saved up while the system is full, so a long full spell does not end in a burst.
    if (particles_.size() < total) emitCounter_ += static_cast<double>(dt);
    // Here rate is seconds per particle. At 10 per second and dt 0.25 the counter holds 2.5
    // intervals: 2 particles are emitted and 0.05 seconds carry over. The inner min keeps the
    // unsigned subtraction from wrapping, and the outer one limits emission to the free room.
    auto emit = static_cast<size_t>(
        std::min(static_cast<double>(total - std::min(total, particles_.size())),
                 std::floor(emitCounter_ / rate)));
    if (emit > 0) emitterPosition_ = currentEmitterPosition();
    for (size_t i = 0; i < emit; ++i)
      addParticle();
    emitCounter_ -= rate * static_cast<double>(emit);
    elapsed_ += dt;
    // Checked after emitting, and strictly: with a duration of 1 and steps of 0.25, the fifth
    // update still emits and then stops the system.
    if (c.duration != kDurationInfinity && c.duration < elapsed_) stopSystem();
  }

  // Particles emitted above are also advanced by the full dt here, so one whose life is no longer
  // than dt is gone before update returns.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0.0f) {
      // Order does not matter: the last particle takes the dead one's place.
      p = particles_.back();
      particles_.pop_back();
      // The index stays put, because the particle just moved into this slot has not been advanced
      // yet.
      continue;
    }
    if (c.mode == Mode::Gravity) {
      Vec2 radial = p.pos.normalized();
      // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1). Velocity
      // is updated before position, so this step's acceleration already affects the move.
      Vec2 tangential{-radial.y, radial.x};
      Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
      p.dir += accel * dt;
      p.pos += p.dir * (dt * c.yCoordFlipped);
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // The minus signs put the particle opposite its angle: angle 0 with radius 10 gives x = -10.
      p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * c.yCoordFlipped};
    }
    // Colours need no clamp here, since both ends were clamped at birth and the change is spread
    // over the particle's life.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
  // Runs after the loop, once nothing more is read from particles_. A system that is still active
  // stays even when it has no particles.
  if (!isActive_ && particles_.empty() && autoRemoveOnFinish_ && parent_ != nullptr) {
    // Removing may release the last reference to this node.
    RefPtr<ParticleSystem> hold(this);
    unscheduleUpdate();
    parent_->removeChild(this, true);
  }
}

// Gives the origin in the space the particles stay in: world space for Free, the parent's space
// for Relative, and zero for Grouped, whose particles move with the node.
Vec2 ParticleSystem::currentEmitterPosition() const {
  switch (config_.positionType) {
    case PositionType::Free:
      return convertToWorldSpace(Vec2{});
    case PositionType::Relative:
      return position_;
    case PositionType::Grouped:
      break;
  }
  return {};
}

}  // namespace engine

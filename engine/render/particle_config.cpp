// Reading particle-designer dictionaries: every number is made finite and bounded,
// blend factors are checked, and the embedded texture is decoded.
#include "engine/render/particle_config.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/plist_reader.h"
#include "engine/render/zip_utils.h"

namespace engine {

namespace {

// Bound that number() applies on both sides of zero. It also makes the cast in integer() well
// defined: 1,000,000 fits an int, and a float holds every whole number up to it exactly.
constexpr double kLimit = 1.0e6;

// The number as the file states it, before any bound; `fallback` when absent or not a number.
double asked(const ValueMap& map, std::string_view key, double fallback) {
  auto it = map.find(key);
  if (it == map.end()) return fallback;
  Value::Type type = it->second.getType();
  // Strings and booleans count as numbers, converted by asDouble(); other types, such as a nested
  // map, give the fallback.
  if (type != Value::Type::Int && type != Value::Type::Float && type != Value::Type::String &&
      type != Value::Type::Bool)
    return fallback;
  return it->second.asDouble();
}

// A number member, finite and within +-kLimit; `fallback` when absent or not a number.
float number(const ValueMap& map, std::string_view key, float fallback) {
  double d = asked(map, key, static_cast<double>(fallback));
  // This check comes before the clamp because std::clamp would let NaN through and turn an
  // infinity into the limit; both give the fallback instead.
  if (!std::isfinite(d)) return fallback;
  return static_cast<float>(std::clamp(d, -kLimit, kLimit));
}

// Reads through number(), so the value is bounded first and the cast then drops the fraction
// towards zero: 2.9 gives 2 and -0.5 gives 0.
int integer(const ValueMap& map, std::string_view key, int fallback) {
  float f = number(map, key, static_cast<float>(fallback));
  return static_cast<int>(f);
}

bool has(const ValueMap& map, std::string_view key) {
  return map.find(key) != map.end();
}

// A particle size (or size variance) within +-kMaxSize; a larger one is cut, with a log line
// that gives what was asked.
float size(const ValueMap& map, std::string_view key, float fallback, const std::string& name) {
  // Taken from asked() rather than number(), whose clamp to kLimit would hide the real figure from
  // the log line below.
  double value = asked(map, key, static_cast<double>(fallback));
  if (!std::isfinite(value)) return fallback;
  constexpr double kMax = static_cast<double>(ParticleConfig::kMaxSize);
  if (std::fabs(value) > kMax) {
    logWarning("Particles: %s: %s of %g asked for; %g is used", name.c_str(),
               std::string(key).c_str(), value, value < 0 ? -kMax : kMax);
    // The sign survives the cut: 600 becomes 512 and -600 becomes -512.
    value = std::clamp(value, -kMax, kMax);
  }
  return static_cast<float>(value);
}

// Builds four keys from the prefix, so "startColor" reads "startColorRed" and so on. Each
// component falls back on its own, so a file may give only some of them.
Color4F color(const ValueMap& map, const char* prefix, Color4F fallback) {
  std::string p(prefix);
  return {number(map, p + "Red", fallback.r), number(map, p + "Green", fallback.g),
          number(map, p + "Blue", fallback.b), number(map, p + "Alpha", fallback.a)};
}

// `source` matters for one value only, 0x0308, which is accepted as a source factor but not as a
// destination. Files state factors as plain numbers, so 771 matches 0x0303.
bool isBlendFactor(int v, bool source) {
  switch (v) {
    case 0:
    case 1:
    case 0x0300:
    case 0x0301:
    case 0x0302:
    case 0x0303:
    case 0x0304:
    case 0x0305:
    case 0x0306:
    case 0x0307:
      return true;
    case 0x0308:
      return source;  // GL_SRC_ALPHA_SATURATE
    default:
      return false;
  }
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a path without a slash gives "".
std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Resets `*out` first, so a refused dictionary leaves plain defaults and members whose keys are
// absent can fall back on them. `name` is used only in log lines.
bool ParticleConfig::fromValueMap(const ValueMap& map, const std::string& name,
                                  const std::string& folder, ParticleConfig* out) {
  *out = ParticleConfig{};
  // Only the presence of this key is tested; a value that is not a number still passes and gives 0
  // particles.
  if (!has(map, "maxParticles")) {
    logWarning("Particles: %s: not a particle description (no \"maxParticles\")", name.c_str());
    return false;
  }
  ParticleConfig& c = *out;
  c.folder = folder;
  int total = integer(map, "maxParticles", 0);
  if (total < 0) total = 0;
  if (total > kMaxParticles) {
    // Reads the key again because integer() has already bounded it: a request for 5,000,000 is
    // logged as such, not as 1,000,000.
    logWarning("Particles: %s: %.0f particles asked for; %d are used", name.c_str(),
               asked(map, "maxParticles", 0), kMaxParticles);
    total = kMaxParticles;
  }
  c.totalParticles = total;

  c.angle = number(map, "angle", 0.0f);
  c.angleVar = number(map, "angleVariance", 0.0f);
  c.duration = number(map, "duration", kDurationInfinity);
  // Any negative duration becomes the one infinite value, so -5 is stored as -1; 0 stays 0.
  if (c.duration < 0.0f) c.duration = kDurationInfinity;

  int src = integer(map, "blendFuncSource", static_cast<int>(blend::kOne));
  int dst = integer(map, "blendFuncDestination", static_cast<int>(blend::kOneMinusSrcAlpha));
  // The two factors are taken as a pair: one bad factor discards both, and the default set by the
  // reset stays.
  if (isBlendFactor(src, true) && isBlendFactor(dst, false)) {
    c.blendFunc = {static_cast<uint32_t>(src), static_cast<uint32_t>(dst)};
  } else {
    logWarning("Particles: %s: blend factors %d, %d are not GL blend factors; the default is used",
               name.c_str(), src, dst);
  }

  c.startColor = color(map, "startColor", c.startColor);
  c.startColorVar = color(map, "startColorVariance", c.startColorVar);
  c.endColor = color(map, "finishColor", c.endColor);
  c.endColorVar = color(map, "finishColorVariance", c.endColorVar);

  c.startSize = size(map, "startParticleSize", 0.0f, name);
  c.startSizeVar = size(map, "startParticleSizeVariance", 0.0f, name);
  // Without this key the end size is -1, the value that means the particle keeps its start size.
  c.endSize = size(map, "finishParticleSize", kStartSizeEqualToEndSize, name);
  c.endSizeVar = size(map, "finishParticleSizeVariance", 0.0f, name);

  // The file's source position goes to the emitter node; `sourcePosition`, the offset of particles
  // from the emitter, stays at its default.
  c.emitterPosition = {number(map, "sourcePositionx", 0.0f), number(map, "sourcePositiony", 0.0f)};
  c.posVar = {number(map, "sourcePositionVariancex", 0.0f),
              number(map, "sourcePositionVariancey", 0.0f)};

  c.startSpin = number(map, "rotationStart", 0.0f);
  c.startSpinVar = number(map, "rotationStartVariance", 0.0f);
  c.endSpin = number(map, "rotationEnd", 0.0f);
  c.endSpinVar = number(map, "rotationEndVariance", 0.0f);

  int mode = integer(map, "emitterType", 0);
  // Every value other than 1 selects gravity mode. The members of both modes are read whichever is
  // chosen.
  c.mode = mode == 1 ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
  c.gravity = {number(map, "gravityx", 0.0f), number(map, "gravityy", 0.0f)};
  c.speed = number(map, "speed", 0.0f);
  c.speedVar = number(map, "speedVariance", 0.0f);
  c.radialAccel = number(map, "radialAcceleration", 0.0f);
  c.radialAccelVar = number(map, "radialAccelVariance", 0.0f);
  c.tangentialAccel = number(map, "tangentialAcceleration", 0.0f);
  c.tangentialAccelVar = number(map, "tangentialAccelVariance", 0.0f);
  if (auto it = map.find("rotationIsDir"); it != map.end()) c.rotationIsDir = it->second.asBool();
  // The file's "max" radius is where particles start and its "min" radius where they end. An
  // absent "minRadius" gives 0, replacing the struct's default of -1, so particles then move to
  // the centre.
  c.startRadius = number(map, "maxRadius", 0.0f);
  c.startRadiusVar = number(map, "maxRadiusVariance", 0.0f);
  c.endRadius = number(map, "minRadius", 0.0f);
  c.endRadiusVar = number(map, "minRadiusVariance", 0.0f);
  c.rotatePerSecond = number(map, "rotatePerSecond", 0.0f);
  c.rotatePerSecondVar = number(map, "rotatePerSecondVariance", 0.0f);

  c.life = number(map, "particleLifespan", 0.0f);
  c.lifeVar = number(map, "particleLifespanVariance", 0.0f);
  // The rate that keeps the system full, unless the file names one.
  float rate = number(map, "emissionRate", 0.0f);
  // A rate of 0 or less counts as not given. The derived one uses the count after the cut and the
  // life read above: 200 particles living 4 seconds give 50 per second. With no positive life the
  // whole count is emitted per second, which also avoids dividing by zero.
  if (rate > 0.0f)
    c.emissionRate = rate;
  else
    c.emissionRate = c.life > 0.0f ? static_cast<float>(total) / c.life : static_cast<float>(total);

  // Values other than 1 and 2 leave the default, Free.
  int positionType = integer(map, "positionType", 0);
  if (positionType == 1)
    c.positionType = ParticlePositionType::Relative;
  else if (positionType == 2)
    c.positionType = ParticlePositionType::Grouped;
  // Only the sign counts: -0.5 gives -1, while 0 or an absent key gives 1.
  c.yCoordFlipped = number(map, "yCoordFlipped", 1.0f) < 0.0f ? -1.0f : 1.0f;

  if (auto it = map.find("textureFileName"); it != map.end()) {
    c.textureFileName = it->second.asString();
    c.namesTexture = !c.textureFileName.empty();
  }
  if (auto it = map.find("textureImageData"); it != map.end()) {
    std::string text = it->second.asString();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!text.empty()) {
      // Set before decoding, so the description still counts as naming a picture when its data
      // turns out to be unreadable.
      c.namesTexture = true;
      if (!ZipUtils::base64Decode(text, &bytes, &error)) {
        logWarning("Particles: %s: textureImageData: %s", name.c_str(), error.c_str());
      } else if (ZipUtils::isGzip(bytes.data(), bytes.size()) ||
                 ZipUtils::isZlib(bytes.data(), bytes.size())) {
        std::vector<uint8_t> inflated;
        // The size cap, 16 MiB, keeps a small compressed string from expanding into an unbounded
        // amount of memory.
        if (ZipUtils::inflate(bytes.data(), bytes.size(), &inflated, &error, kMaxTextureBytes))
          c.textureImageData = std::move(inflated);
        else
          logWarning("Particles: %s: textureImageData: %s", name.c_str(), error.c_str());
      } else {
        c.textureImageData = std::move(bytes);  // stored without compression
      }
    }
  }
  // A dropped texture or replaced blend factors do not fail the read; the other values remain
  // usable.
  return true;
}

bool ParticleConfig::readString(std::string_view text, const std::string& name,
                                ParticleConfig* out) {
  *out = ParticleConfig{};
  Value root;
  if (!PlistReader::readString(text, &root, name)) return false;  // logged
  if (root.getType() != Value::Type::Map) {
    logWarning("Particles: %s: the property list does not hold a dictionary", name.c_str());
    return false;
  }
  // Text has no location of its own, so the folder is left empty.
  return fromValueMap(root.asMap(), name, "", out);
}

bool ParticleConfig::readFile(const std::string& file, ParticleConfig* out) {
  *out = ParticleConfig{};
  if (file.empty()) {
    logWarning("Particles: the file name is empty");
    return false;
  }
  // Log lines keep the name as the caller gave it, while the folder passed on below comes from
  // this resolved path, so a texture is looked for beside the property list actually found.
  std::string path = FileUtils::shared().fullPathForFilename(file);
  if (path.empty()) {
    logWarning("Particles: %s: the file does not exist", file.c_str());
    return false;
  }
  Value root;
  if (!PlistReader::readFile(path, &root)) return false;  // logged, naming the file
  if (root.getType() != Value::Type::Map) {
    logWarning("Particles: %s: the property list does not hold a dictionary", file.c_str());
    return false;
  }
  return fromValueMap(root.asMap(), file, directoryOf(path), out);
}

}  // namespace engine

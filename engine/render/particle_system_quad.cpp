// Particle quads: the texture of a description, blend adaptation and the vertices.
#include "engine/render/particle_system_quad.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {
// Finds a particle system's picture and draws its live particles as coloured, rotated squares in
// one batch. The create functions each run an init path; initWithConfig goes on to loadTexture,
// which tries picture files first and embedded data second. The texture and blend setters end in
// updateBlendFunc, which derives drawBlend_ and premultiplyColors_ from the configured blend
// function and the current texture. draw relies on those two, so they must be derived again
// whenever the texture or the blend function changes.
constexpr float kPi = 3.14159265358979f;

// Clamps before scaling because a byte cannot hold values outside 0-1; adding 0.5 rounds to
// nearest, so 0.5 gives 128 and 1.0 gives 255.
uint8_t channel(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

ParticleSystemQuad::~ParticleSystemQuad() = default;

ParticleSystemQuad* ParticleSystemQuad::create() {
  auto* system = new ParticleSystemQuad();
  return autoreleaseIfInitialised(system, system->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
  auto* system = new ParticleSystemQuad();
  return autoreleaseIfInitialised(system, system->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary,
                                               const std::string& folder) {
  auto* system = new ParticleSystemQuad();
  ParticleConfig config;
  // A description that cannot be read still leads to a usable object, through initEmpty.
  // plistFile_ is not set here, so only `folder` and the bare name guide the texture search.
  bool ok = ParticleConfig::fromValueMap(dictionary, "dictionary", folder, &config)
                ? system->initWithConfig(config)
                : system->initEmpty();
  return autoreleaseIfInitialised(system, ok);
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
  auto* system = new ParticleSystemQuad();
  return autoreleaseIfInitialised(system, system->initWithTotalParticles(count));
}

// The base must store the configuration first: loadTexture reads config_, and plistFile_ where
// there is one.
bool ParticleSystemQuad::initWithConfig(const ParticleConfig& config) {
  if (!ParticleSystem::initWithConfig(config)) return false;
  loadTexture();
  return true;
}

void ParticleSystemQuad::loadTexture() {
  const ParticleConfig& c = config_;
  const std::string& name = plistFile_.empty() ? std::string("particle description") : plistFile_;
  Texture2D* texture = nullptr;
  FileUtils& files = FileUtils::shared();
  if (!c.textureFileName.empty()) {
    // Next to the description first, then beside the description's name as the game
    // gave it (found through the search paths: pictures may live in another asset
    // folder than their description), then by the name as it stands.
    std::vector<std::string> candidates;
    // For "spark.png" in "fx/fire.plist" with folder "/data/fx/", the order is
    // "/data/fx/spark.png", "fx/spark.png", "spark.png". An absolute name is tried only as it
    // stands.
    if (!FileUtils::isAbsolutePath(c.textureFileName)) {
      if (!c.folder.empty()) candidates.push_back(c.folder + c.textureFileName);
      size_t slash = plistFile_.find_last_of('/');
      if (slash != std::string::npos && !FileUtils::isAbsolutePath(plistFile_))
        candidates.push_back(plistFile_.substr(0, slash + 1) + c.textureFileName);
    }
    candidates.push_back(c.textureFileName);
    for (const std::string& candidate : candidates) {
      if (!files.isFileExist(candidate)) continue;
      texture = TextureCache::shared().addImage(candidate);
      // A file that exists but yields no texture does not end the search; the next candidate gets
      // its turn.
      if (texture != nullptr) break;
    }
  }
  if (texture == nullptr && !c.textureImageData.empty()) {
    std::string key =
        c.textureFileName.empty() ? name + "#textureImageData" : c.folder + c.textureFileName;
    // The cache is asked before decoding, so the embedded picture is decoded only when no texture
    // is held under this key.
    texture = TextureCache::shared().getTextureForKey(key);
    if (texture == nullptr) {
      RefPtr<Image> image = Image::create();
      if (image->initWithImageData(c.textureImageData.data(), c.textureImageData.size()))
        texture = TextureCache::shared().addImage(image.get(), key);
    }
  }
  // A description that names no picture is not an error: the flag stays clear and plain squares
  // are drawn.
  if (texture == nullptr && c.namesTexture) {
    logWarning("Particles: %s: the texture %s cannot be loaded; the particles are not drawn",
               name.c_str(), c.textureFileName.empty() ? "(embedded)" : c.textureFileName.c_str());
    textureMissing_ = true;
  }
  if (texture != nullptr) setTexture(texture);
  // Needed even after setTexture, since without a texture nothing else here derives the blend
  // state.
  updateBlendFunc();
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
  Rect rect;
  if (texture != nullptr)
    rect = {0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
            static_cast<float>(texture->getPixelsHigh())};
  setTextureWithRect(texture, rect);
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
  texture_ = texture;
  textureRect_ = rect;
  // A real picture lifts the block that a failed load put on drawing.
  if (texture != nullptr) textureMissing_ = false;
  updateBlendFunc();
}

void ParticleSystemQuad::setBlendFunc(const BlendFunc& blendFunc) {
  // The base call comes first because updateBlendFunc works from config_.blendFunc.
  ParticleSystem::setBlendFunc(blendFunc);
  updateBlendFunc();
}

void ParticleSystemQuad::updateBlendFunc() {
  // Starts from the configured function, not from drawBlend_, so repeated calls do not pile one
  // adaptation on another.
  BlendFunc b = config_.blendFunc;
  // The white texture of a system without a picture is the same either way.
  bool premultipliedTexture = !texture_ || texture_->hasPremultipliedAlpha();
  premultiplyColors_ = false;
  if (premultipliedTexture) {
    if (b.src == blend::kSrcAlpha) {
      // Source alpha over a premultiplied picture would darken it twice; ONE with
      // premultiplied colours gives the picture the factors describe.
      b.src = blend::kOne;
      premultiplyColors_ = true;
    } else if (b == BlendFunc::alphaPremultiplied()) {
      premultiplyColors_ = true;
    }
  } else if (b == BlendFunc::alphaPremultiplied()) {
    b = BlendFunc::alphaNonPremultiplied();
  }
  drawBlend_ = b;
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (renderer == nullptr || particles_.empty() || textureMissing_) return;
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  // The rectangle is in pixels and becomes 0-1 coordinates: x 32 and width 64 in a 128-pixel-wide
  // texture give u0 0.25 and u1 0.75. Without a usable size the full 0-1 range stays, which also
  // avoids dividing by zero.
  if (texture_ && texture_->getPixelsWide() > 0 && texture_->getPixelsHigh() > 0) {
    auto w = static_cast<float>(texture_->getPixelsWide());
    auto h = static_cast<float>(texture_->getPixelsHigh());
    u0 = textureRect_.origin.x / w;
    v0 = textureRect_.origin.y / h;
    u1 = (textureRect_.origin.x + textureRect_.size.width) / w;
    v1 = (textureRect_.origin.y + textureRect_.size.height) / h;
  }
  Vec2 emitter = currentEmitterPosition();
  quads_.resize(particles_.size());
  for (size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    // For position types other than Grouped this subtracts how far the emitter has moved since the
    // birth, so the particle does not follow it.
    Vec2 at = drawPositionOf(p, emitter);
    Color4B color = vertexColor(
        {channel(p.color.r), channel(p.color.g), channel(p.color.b), channel(p.color.a)},
        displayedColor_, displayedOpacity_, premultiplyColors_);
    float s = p.size / 2.0f;
    Quad& q = quads_[i];
    // Corners turned clockwise by the particle's rotation about its centre.
    float r = -p.rotation * kPi / 180.0f;
    // With y up a positive angle turns counter-clockwise, hence the negated r. At rotation 90 and
    // size 20, the top left corner (-10, 10) lands at (10, 10), a clockwise turn.
    float cr = std::cos(r), sr = std::sin(r);
    auto corner = [&](float x, float y) {
      return Vec3{x * cr - y * sr + at.x, x * sr + y * cr + at.y, 0.0f};
    };
    // v grows downwards in the picture, so the bottom corners take v1 and the top ones v0.
    q.bl = {corner(-s, -s), color, {u0, v1}};
    q.br = {corner(s, -s), color, {u1, v1}};
    q.tr = {corner(s, s), color, {u1, v0}};
    q.tl = {corner(-s, s), color, {u0, v0}};
  }
  Material material{texture_.get(), nullptr, drawBlend_};
  renderer->addQuads(globalZOrder_, material, quads_.data(), quads_.size(), transform);
}

}  // namespace engine

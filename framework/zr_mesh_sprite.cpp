// ZRMeshSprite: reading the model, measuring it, and drawing its triangles with the depth test
// on, in a custom command at the node's place in the drawing order.
#include "framework/zr_mesh_sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/vertex.h"

namespace {
// Light that does not face a surface still shows it this bright (0-1).
constexpr float kAmbient = 0.45f;
}  // namespace

ZRMeshSprite::~ZRMeshSprite() = default;

ZRMeshSprite* ZRMeshSprite::create(const std::string& modelPath) {
  auto* sprite = new ZRMeshSprite();
  return engine::autoreleaseIfInitialised(sprite, sprite->initWithFile(modelPath));
}

// The steps run cheapest first, and a failure at any of them leaves the current meshes_ untouched,
// because only initWithMeshes replaces them. A file that reads well but yields no mesh also counts
// as a failure, with its own warning.
bool ZRMeshSprite::initWithFile(const std::string& path) {
  std::string text;
  if (!engine::FileUtils::shared().readFile(path, &text)) return false;  // logged
  std::vector<ZRMeshData> meshes;
  if (!ZRMeshReader::readModel(text, path, &meshes)) return false;  // logged
  if (meshes.empty()) {
    engine::logWarning("model %s: %s", path.c_str(), "no triangles");
    return false;
  }
  return initWithMeshes(std::move(meshes));
}

bool ZRMeshSprite::initWithMeshes(std::vector<ZRMeshData> meshes) {
  if (meshes.empty() || !Node::init()) return false;
  // A second initialisation replaces the model. The old meshes are destroyed here, so pointers
  // handed out earlier by getMeshByIndex or getMeshByName must not be used afterwards.
  meshes_.clear();
  for (ZRMeshData& data : meshes)
    meshes_.push_back(std::make_unique<ZRMesh>(std::move(data)));
  return true;
}

// ---------------------------------------------------------------- meshes

ZRMesh* ZRMeshSprite::getMeshByIndex(size_t index) const {
  // The index is unsigned, so a negative number passed by a caller turns into a huge one and gives
  // null too.
  return index < meshes_.size() ? meshes_[index].get() : nullptr;
}

ZRMesh* ZRMeshSprite::getMeshByName(const std::string& name) const {
  for (const auto& mesh : meshes_) {
    if (mesh->getName() == name) return mesh.get();
  }
  return nullptr;
}

void ZRMeshSprite::resetPoses() {
  for (const auto& mesh : meshes_)
    mesh->resetPose();
}

ZRAABB ZRMeshSprite::getAABB() const {
  ZRAABB box;
  for (const auto& mesh : meshes_) {
    // Hidden meshes are left out, so hiding a part can shrink the box and with it getBoundingBox.
    if (mesh->isVisible()) box.merge(mesh->calculateAABB());
  }
  return box;
}

engine::Rect ZRMeshSprite::getBoundingBox() const {
  ZRAABB box = getAABB().transformed(getNodeToParentTransform());
  if (box.empty) return {getPosition(), engine::Size()};
  // Only x and y survive the projection to a rectangle: a transformed box from (-1, -2, -3) to (4,
  // 5, 6) gives the origin (-1, -2) and the size 5 x 7.
  return {box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y};
}

// ---------------------------------------------------------------- look

void ZRMeshSprite::setTexture(engine::Texture2D* texture) {
  texture_ = texture;
}

bool ZRMeshSprite::setTexture(const std::string& file) {
  engine::Texture2D* texture = engine::TextureCache::shared().addImage(file);
  // On failure the texture set before stays in use.
  if (texture == nullptr) return false;  // the cache named the file and the reason
  texture_ = texture;
  return true;
}

// ---------------------------------------------------------------- drawing

void ZRMeshSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) {
  if (renderer == nullptr || meshes_.empty()) return;
  // The node is held until its command has run, whatever happens to the tree meanwhile.
  engine::RefPtr<ZRMeshSprite> self(this);
  // The transform is captured by value because the reference passed to draw may be gone when the
  // command runs. Poses, visibility, colour and opacity are not captured: drawMeshes reads them
  // when the command runs, so a change made after queuing still shows in this frame.
  renderer->addCustomCommand(
      globalZOrder_, [self, transform](engine::Renderer& r) { self->drawMeshes(r, transform); });
}

void ZRMeshSprite::drawMeshes(engine::Renderer& renderer, const engine::Mat4& transform) const {
  glEnable(GL_DEPTH_TEST);
  // With GL_LEQUAL a surface at the same depth as one already drawn passes, so of two coinciding
  // surfaces the later mesh wins. Depth writing has to be on as well, or the meshes could not hide
  // one another.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  const engine::Color3B& color = displayedColor_;
  const float alpha = static_cast<float>(displayedOpacity_) / 255.0f;
  // One buffer serves all the meshes and is resized for each, which spares an allocation per mesh.
  std::vector<engine::Vertex> vertices;
  for (const auto& mesh : meshes_) {
    if (!mesh->isVisible() || mesh->getTriangleCount() == 0) continue;
    const engine::Mat4 modelView = transform * mesh->getPoseTransform();
    const ZRMeshData& data = mesh->getData();
    vertices.resize(data.vertices.size());
    for (size_t i = 0; i < data.vertices.size(); ++i) {
      const ZRMeshVertex& v = data.vertices[i];
      // The light stands at the viewer: surfaces facing the screen are brightest.
      engine::Vec3 n = modelView.transformVector(v.normal).normalized();
      // The absolute value lights a surface turned away like one facing the viewer. Multiplying by
      // alpha here premultiplies the colour, as the default blend function expects. With colour
      // 200 and opacity 128, a facing surface gets light 0.502 and channel 100, an edge-on one
      // 0.226 and channel 45.
      float light = std::clamp(kAmbient + (1.0f - kAmbient) * std::fabs(n.z), 0.0f, 1.0f) * alpha;
      auto channel = [light](uint8_t c) {
        return static_cast<uint8_t>(std::clamp(static_cast<float>(c) * light + 0.5f, 0.0f, 255.0f));
      };
      // Positions stay in model space and modelView goes to drawTriangles with them; transforming
      // them here too would apply it twice. Only the normals are transformed on this side, for the
      // light.
      vertices[i].position = v.position;
      vertices[i].color = {channel(color.r), channel(color.g), channel(color.b),
                           static_cast<uint8_t>(displayedOpacity_)};
      vertices[i].texCoord = v.texCoord;
    }
    // The arrays are lent, not handed over: vertices is overwritten for the next mesh, so
    // drawTriangles must have used or copied them by the time it returns.
    engine::Triangles triangles{vertices.data(), vertices.size(), data.indices.data(),
                                data.indices.size()};
    engine::Material material{texture_.get(), nullptr, blendFunc_};
    renderer.drawTriangles(material, triangles, modelView);
  }
  // Only the depth test is switched off again, so that what follows is layered by drawing order;
  // the depth function and mask stay as set above.
  glDisable(GL_DEPTH_TEST);
}

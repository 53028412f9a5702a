// Building a skeleton's triangles: batches per page texture and blend mode, colours, meshes,
// slots whose page has no texture, and triangles cut to concave clipping outlines.
#include "engine/skeleton/skeleton_batcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/texture2d.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_test_support.h"
#include "tests/harness/headless_test.h"

namespace engine::skeleton {
namespace {

class SkeletonBatcherTest : public engine::testing::HeadlessTest {
 protected:
  // A texture made without GL (it waits with its pixels until drawn).
  static RefPtr<Texture2D> texture(int w, int h, bool premultiplied) {
    RefPtr<Texture2D> t = Texture2D::create();
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 255);
    t->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, w, h, premultiplied);
    return t;
  }
  static PageLoader loaderOf(RefPtr<Texture2D> t) {
    return [t](const std::string&, const std::string&) {
      return PageTexture{t, t->getPixelsWide(), t->getPixelsHigh()};
    };
  }
};

TEST_F(SkeletonBatcherTest, OneBatchPerRunOfPageTextureAndBlendMode) {
  std::shared_ptr<SkeletonData> data = testing::loadRig();
  ASSERT_TRUE(data);
  RefPtr<Texture2D> page = texture(64, 32, true);
  ASSERT_TRUE(data->getAtlas()->loadPages(loaderOf(page)));
  Skeleton skeleton(data);
  skeleton.updateWorldTransform();
  SkeletonBatcher batcher;
  batcher.build(skeleton, {1, 1, 1, 1});
  // body (normal), arm (additive), eye (normal); the bounding box is not drawn.
  ASSERT_EQ(batcher.getBatches().size(), 3u);
  EXPECT_EQ(batcher.getBatches()[0].blendFunc, BlendFunc::alphaPremultiplied());
  EXPECT_EQ(batcher.getBatches()[1].blendFunc, (BlendFunc{blend::kOne, blend::kOne}));
  EXPECT_EQ(batcher.getBatches()[2].texture, page.get());
  EXPECT_EQ(batcher.getVertices().size(), 12u);
  EXPECT_EQ(batcher.getIndices().size(), 18u);

  // Without the additive arm in between, body and eye share one batch.
  skeleton.findSlot("arm")->setAttachment(nullptr);
  batcher.build(skeleton, {1, 1, 1, 1});
  ASSERT_EQ(batcher.getBatches().size(), 1u);
  const SkeletonBatch& joined = batcher.getBatches()[0];
  EXPECT_EQ(joined.vertexCount, 8u);
  // The second quad's indices count from the batch's first vertex.
  EXPECT_EQ(std::vector<uint16_t>(batcher.getIndices().begin() + 6, batcher.getIndices().end()),
            (std::vector<uint16_t>{4, 5, 6, 6, 7, 4}));
  // The eye's slot alpha (128) is multiplied into premultiplied colours; the tint too.
  EXPECT_EQ(batcher.getVertices()[4].color, (Color4B{128, 128, 128, 128}));
  batcher.build(skeleton, {1, 0, 1, 0.5f});
  EXPECT_EQ(batcher.getVertices()[0].color, (Color4B{128, 0, 128, 128}));
  // Fully transparent slots are left out.
  skeleton.findSlot("eye")->getColor().a = 0.0f;
  batcher.build(skeleton, {1, 1, 1, 1});
  EXPECT_EQ(batcher.getVertices().size(), 4u);
}

TEST_F(SkeletonBatcherTest, StraightPagesMeshesAndPagesWithoutTexture) {
  const char* json = R"({
    "bones": [ { "name": "root" }, { "name": "b", "parent": "root", "x": 10 } ],
    "slots": [ { "name": "m", "bone": "root", "attachment": "m", "blend": "multiply" },
               { "name": "r", "bone": "b", "attachment": "skin", "blend": "screen" } ],
    "skins": { "default": {
      "m": { "m": { "type": "mesh", "path": "skin", "uvs": [ 0, 0, 1, 0, 1, 1, 0, 1 ],
                    "triangles": [ 0, 1, 2, 2, 3, 0 ], "hull": 4,
                    "vertices": [ 0, 0, 16, 0, 16, 16, 0, 16 ] } },
      "r": { "skin": { "width": 16, "height": 16 } } } }
  })";
  std::shared_ptr<Atlas> atlas =
      Atlas::parse("page.png\nsize: 32, 16\nskin\n  xy: 16, 0\n  size: 16, 16\n", "mesh.atlas", "");
  SkeletonJson reader(atlas);
  std::shared_ptr<SkeletonData> data = reader.readSkeletonData(json, "mesh.json");
  ASSERT_TRUE(data) << reader.getError();
  Skeleton skeleton(data);
  skeleton.updateWorldTransform();
  SkeletonBatcher batcher;

  // Not loaded yet: nothing is drawn and the page is named once.
  batcher.build(skeleton, {1, 1, 1, 1});
  batcher.build(skeleton, {1, 1, 1, 1});
  EXPECT_TRUE(batcher.getBatches().empty());
  int mentions = 0;
  for (const std::string& line : logLines())
    if (line.find("page page.png has no texture") != std::string::npos) ++mentions;
  EXPECT_EQ(mentions, 1);

  ASSERT_TRUE(atlas->loadPages(loaderOf(texture(32, 16, false))));
  skeleton.setColor({1, 1, 1, 0.5f});  // a straight page keeps its colours unmultiplied
  batcher.build(skeleton, {1, 1, 1, 1});
  ASSERT_EQ(batcher.getBatches().size(), 2u);
  EXPECT_EQ(batcher.getBatches()[0].blendFunc,
            (BlendFunc{blend::kDstColor, blend::kOneMinusSrcAlpha}));
  EXPECT_EQ(batcher.getBatches()[1].blendFunc, (BlendFunc{blend::kOne, blend::kOneMinusSrcColor}));
  EXPECT_EQ(batcher.getBatches()[0].vertexCount, 4u);
  EXPECT_EQ(batcher.getBatches()[0].indexCount, 6u);
  const Vertex& corner = batcher.getVertices()[2];  // the mesh's (16, 16) vertex
  EXPECT_FLOAT_EQ(corner.position.x, 16.0f);
  EXPECT_FLOAT_EQ(corner.texCoord.x, 1.0f);  // the region is the right half of the page
  EXPECT_FLOAT_EQ(corner.texCoord.y, 1.0f);
  EXPECT_FLOAT_EQ(batcher.getVertices()[0].texCoord.x, 0.5f);
  EXPECT_EQ(corner.color, (Color4B{255, 255, 255, 128}));
  EXPECT_FLOAT_EQ(batcher.getVertices()[4].position.x, 10.0f - 8.0f);  // the region on bone b
}

TEST_F(SkeletonBatcherTest, ClippingOutlinesOfAnyShapeCutTrianglesToTheirArea) {
  // A 100 x 100 square picture under outlines given either way round: an L (the square less
  // its upper right quarter), a notched square with a corner on a straight line, and one
  // without area.
  struct Case {
    const char* what;
    const char* vertices;
    float area;
  } cases[] = {
      {"an L, counter-clockwise", "-50, -50, 50, -50, 50, 0, 0, 0, 0, 50, -50, 50", 7500},
      {"the L clockwise", "-50, 50, 0, 50, 0, 0, 50, 0, 50, -50, -50, -50", 7500},
      {"a square with a V cut into its top and a corner on its bottom edge",
       "-50, -50, 0, -50, 50, -50, 50, 50, 0, 10, -50, 50", 8000},
      {"larger than the picture", "-80, -80, 80, -80, 80, 80, -80, 80", 10000},
      {"a line", "-50, -50, 0, 0, 50, 50", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string json =
        std::string(R"({"bones": [ {"name": "root"} ],
      "slots": [ {"name": "mask", "bone": "root", "attachment": "mask"},
                 {"name": "pic", "bone": "root", "attachment": "skin"} ],
      "skins": { "default": {
        "mask": { "mask": { "type": "clipping", "vertexCount": )") +
        std::to_string(std::count(c.vertices, c.vertices + strlen(c.vertices), ',') / 2 + 1) +
        R"(, "vertices": [ )" + c.vertices + R"( ] } },
        "pic": { "skin": { "width": 100, "height": 100 } } } } })";
    std::shared_ptr<Atlas> atlas =
        Atlas::parse("page.png\nsize: 16, 16\nskin\n  xy: 0, 0\n  size: 16, 16\n", "c.atlas", "");
    ASSERT_TRUE(atlas->loadPages(loaderOf(texture(16, 16, true))));
    SkeletonJson reader(atlas);
    std::shared_ptr<SkeletonData> data = reader.readSkeletonData(json, "clip.json");
    ASSERT_TRUE(data) << reader.getError();
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    SkeletonBatcher batcher;
    batcher.build(skeleton, {1, 1, 1, 1});
    const std::vector<Vertex>& v = batcher.getVertices();
    const std::vector<uint16_t>& idx = batcher.getIndices();
    float area = 0.0f;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      const Vec3& a = v[idx[t]].position;
      const Vec3& b = v[idx[t + 1]].position;
      const Vec3& d = v[idx[t + 2]].position;
      area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2.0f;
    }
    EXPECT_NEAR(area, c.area, 0.5f);
    // Texture coordinates follow the cuts: u runs 0 to 1 left to right, v 1 to 0 bottom up.
    for (const Vertex& vertex : v) {
      EXPECT_NEAR(vertex.texCoord.x, (vertex.position.x + 50.0f) / 100.0f, 1e-4);
      EXPECT_NEAR(vertex.texCoord.y, (50.0f - vertex.position.y) / 100.0f, 1e-4);
    }
  }
}

}  // namespace
}  // namespace engine::skeleton

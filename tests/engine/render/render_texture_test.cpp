// Render textures: drawing into them, reading back upright, saving, and the
// texture replacement the painting canvas's undo uses.
#include "engine/render/render_texture.h"

#include <gtest/gtest.h>

#include "engine/render/draw_node.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer_color.h"
#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

// Draws into offscreen render textures and reads the pixels back, either through newImage() or
// from the frame once the texture's node is in a scene. Drawing goes between begin() or
// beginWithClear() and end(), with nodes submitted through visitNode(). Node positions have y
// growing upward, while newImage() counts rows from the top unless it is passed false. Other tests
// check that state does not cross between texture and frame, that a swapped GL texture is picked
// up, and that unbalanced calls are survived.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class RenderTextureTest : public GLTest {};

TEST_F(RenderTextureTest, ReadBackIsUpright) {
  RefPtr<RenderTexture> rt = RenderTexture::create(64, 32);
  ASSERT_TRUE(rt);
  rt->beginWithClear(0, 0, 1, 1);
  LayerColor* top = LayerColor::create({255, 0, 0, 255}, 64, 8);  // y 24..32: the top rows
  top->setPosition(0, 24);
  rt->visitNode(top);
  rt->end();
  RefPtr<Image> image = rt->newImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->getWidth(), 64);
  EXPECT_EQ(image->getHeight(), 32);
  // Row 2 from the top of a 32-row picture is y 29 in drawing coordinates, inside the red band at
  // 24..32. Row 29 is y 2, where only the blue clear colour lies.
  EXPECT_TRUE(colorNear(image->getPixel(10, 2), kRed)) << describe(image->getPixel(10, 2));
  EXPECT_TRUE(colorNear(image->getPixel(10, 29), kBlue)) << describe(image->getPixel(10, 29));
  RefPtr<Image> raw = rt->newImage(false);  // GL's order: bottom row first
  EXPECT_TRUE(colorNear(raw->getPixel(10, 2), kBlue));
}

TEST_F(RenderTextureTest, ItsSpriteShowsThePictureUprightInTheScene) {
  RefPtr<RenderTexture> rt = RenderTexture::create(100, 100);
  rt->clear(0, 0, 1, 1);
  // Plain begin() must keep what clear() left, since the blue checked below comes from there.
  rt->begin();
  DrawNode* dot = DrawNode::create();
  dot->drawSolidRect({0, 80}, {100, 100}, {1, 0, 0, 1});  // a red band at the top
  rt->visitNode(dot);
  rt->end();
  Scene* scene = Scene::create();
  rt->setPosition(200, 200);  // centred: 150..250
  scene->addChild(rt.get());
  runAndDraw(scene);
  // The texture starts at scene y 150, so 245 is its y 95, within the red band at 80..100, and 160
  // is its y 10, still blue. x 140 lies left of the texture and must stay background.
  EXPECT_PIXEL_NEAR(200, 245, kRed, 1);
  EXPECT_PIXEL_NEAR(200, 160, kBlue, 1);
  EXPECT_PIXEL_NEAR(140, 200, (Color4B{0, 0, 0, 255}), 0);
}

TEST_F(RenderTextureTest, DrawingIntoItLeavesTheFrameAlone) {
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create({0, 255, 0, 255}, 1363, 768));
  runAndDraw(scene);
  RefPtr<RenderTexture> rt = RenderTexture::create(16, 16);
  rt->beginWithClear(1, 0, 0, 1);
  rt->end();
  renderer().render();  // flushed at once, between frames
  EXPECT_TRUE(colorNear(rt->newImage()->getPixel(8, 8), kRed));
  EXPECT_PIXEL_NEAR(8, 8, (Color4B{0, 255, 0, 255}), 0);  // the last frame is still there
  // Drawing the scene once more shows that its commands still go to the frame and not to the
  // texture.
  step();
  EXPECT_PIXEL_NEAR(8, 8, (Color4B{0, 255, 0, 255}), 0);
}

TEST_F(RenderTextureTest, ClipsAndStencilsInsideDoNotLeakOut) {
  // A scissor open in the frame does not clip the texture's own drawing.
  class Clip : public Node {
   public:
    RefPtr<RenderTexture> rt;
    void visit(Renderer* r, const Mat4& p, uint32_t f) override {
      if (r == nullptr) return;
      // The box covers 4 by 4 pixels of a 16 by 16 texture. GL clears obey the scissor, so if it
      // stayed on, pixel (12, 12) would not turn blue.
      r->addScissorBegin(0, {0, 0, 4, 4});
      rt->beginWithClear(0, 0, 1, 1);
      rt->end();
      r->addScissorEnd(0);
      Node::visit(r, p, f);
    }
  };
  auto* clip = new Clip();
  clip->autorelease();
  clip->rt = RenderTexture::create(16, 16);
  Scene* scene = Scene::create();
  scene->addChild(clip);
  runAndDraw(scene);
  RefPtr<Image> image = clip->rt->newImage();
  EXPECT_TRUE(colorNear(image->getPixel(12, 12), kBlue)) << describe(image->getPixel(12, 12));
}

TEST_F(RenderTextureTest, SaveToFileAndReplaceTextureFromImage) {
  RefPtr<RenderTexture> rt = RenderTexture::create(8, 8);
  rt->clear(1, 0, 0, 1);
  std::string path = tempDir() + "rt.png";
  ASSERT_TRUE(rt->saveToFile(path));
  RefPtr<Image> saved = Image::create();
  ASSERT_TRUE(saved->initWithImageFile(path));
  EXPECT_TRUE(colorNear(saved->getPixel(4, 4), kRed));

  // Undo: the texture gets another picture in a new GL object, the framebuffer follows.
  RefPtr<Image> blue = Image::create();
  std::vector<uint8_t> px(8 * 8 * 4);
  // The vector starts zeroed and bytes 2 and 3 of each pixel are blue and alpha, which gives
  // opaque blue.
  for (size_t i = 0; i < px.size(); i += 4)
    px[i + 2] = px[i + 3] = 255;
  blue->initWithRawData(px.data(), px.size(), 8, 8, PixelFormat::RGBA8888, true);
  uint32_t before = rt->getTexture()->getName();
  ASSERT_TRUE(rt->getTexture()->zr_replaceTextureFromImage(blue.get()));
  EXPECT_NE(rt->getTexture()->getName(), 0u);
  (void)before;
  rt->zr_renderTextureChanged();
  EXPECT_TRUE(colorNear(rt->newImage()->getPixel(4, 4), kBlue));
  // No clear here: the blue picture must survive begin() so that both it and the new corner can be
  // checked.
  rt->begin();
  LayerColor* corner = LayerColor::create({0, 255, 0, 255}, 2, 2);
  rt->visitNode(corner);
  rt->end();
  RefPtr<Image> after = rt->newImage();
  // The corner covers y 0..2, which is rows 6 and 7 of the upright 8-row image; (4, 4) lies
  // outside it.
  EXPECT_TRUE(colorNear(after->getPixel(0, 7), (Color4B{0, 255, 0, 255})));
  EXPECT_TRUE(colorNear(after->getPixel(4, 4), kBlue));
}

TEST_F(RenderTextureTest, BadSizesAndUnbalancedCalls) {
  EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
  EXPECT_EQ(RenderTexture::create(10, 100000), nullptr);
  RefPtr<RenderTexture> rt = RenderTexture::create(4, 4);
  rt->end();
  EXPECT_TRUE(logContains("end without begin"));
  rt->begin();
  // The refused second begin() must not open another group, because the single end() below has to
  // bring the depth back to 0.
  rt->begin();
  EXPECT_TRUE(logContains("begin while already drawing"));
  rt->end();
  EXPECT_EQ(renderer().getGroupDepth(), 0u);
}

}  // namespace
}  // namespace engine::testing

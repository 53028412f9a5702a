// The renderer through real GL: ordering, batching, scissor nesting, custom
// commands, blend equations and program states.
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/image_file_writer.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer_color.h"
#include "tests/engine/render/gl_test.h"

namespace engine::testing {
namespace {

// Builds small scenes, draws them through the real renderer, and checks the pixels, the draw call
// counts, the order in which callbacks ran or the log. Visiting a scene queues commands tagged
// with a global z-order; they run later, sorted by it, with ties kept in visit order. Most tests
// therefore arrange nodes so that a wrong sort, a lost state change or a wrong batch shows at a
// probed point. Probes count y upwards from the bottom of a 1363 x 768 frame, while saved pictures
// count rows from the top.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

// A node that queues one custom command drawing nothing but recording its turn.
class Marker : public Node {
 public:
  static Marker* create(std::vector<int>* log, int id) {
    auto* m = new Marker();
    m->log_ = log;
    m->id_ = id;
    m->autorelease();
    return m;
  }
  // The id is recorded when the renderer runs the command, not when the node is visited, so the
  // log shows the order after sorting. The callback takes copies of the log pointer and the id
  // instead of the node, so it does not depend on the node still being there; the vector itself
  // must outlive the frame.
  void draw(Renderer* renderer, const Mat4&, uint32_t) override {
    if (renderer == nullptr) return;
    std::vector<int>* log = log_;
    int id = id_;
    renderer->addCustomCommand(globalZOrder_, [log, id](Renderer&) { log->push_back(id); });
  }

 private:
  std::vector<int>* log_ = nullptr;
  int id_ = 0;
};

// A node that draws a solid rectangle clipped by a scissor box of its own.
class ScissorBox : public Node {
 public:
  static ScissorBox* create(const Rect& box) {
    auto* n = new ScissorBox();
    n->box_ = box;
    n->autorelease();
    return n;
  }
  // Overrides visit rather than draw because the clip has to enclose what the children queue as
  // well. Begin and end carry the same global z-order, so sorting leaves them around children of
  // that z-order; a begin without its end would leave the box open for later nodes.
  void visit(Renderer* renderer, const Mat4& parent, uint32_t flags) override {
    if (renderer == nullptr) return;
    renderer->addScissorBegin(globalZOrder_, box_);
    Node::visit(renderer, parent, flags);
    renderer->addScissorEnd(globalZOrder_);
  }

 private:
  Rect box_;
};

class RendererTest : public GLTest {
 protected:
  // Makes a square centred on (x, y): at the default size, x = 100 covers 90 to 110. No picture
  // file is given, so these sprites can share one batch whatever their colours, which the draw
  // call tests below rely on.
  Sprite* solid(const Color4B& color, float x, float y, float size = 20.0f) {
    Sprite* s = Sprite::create();
    s->setTextureRect({0, 0, size, size});
    s->setColor(color.rgb());
    s->setPosition(x, y);
    return s;
  }
};

TEST_F(RendererTest, GlobalZOrderThenVisitOrder) {
  std::vector<int> order;
  Scene* scene = Scene::create();
  Node* a = Marker::create(&order, 1);
  Node* b = Marker::create(&order, 2);
  Node* c = Marker::create(&order, 3);
  Node* d = Marker::create(&order, 4);
  b->setGlobalZOrder(5.0f);
  c->setGlobalZOrder(-1.0f);
  scene->addChild(a);
  scene->addChild(b);
  scene->addChild(c);
  a->addChild(d);  // visited right after a
  runAndDraw(scene);
  // c at -1 comes first (3), then the nodes at 0 in visit order, a and its child d (1, 4), then b
  // at 5 (2).
  EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 2}));
}

TEST_F(RendererTest, LaterAndHigherDrawsOnTop) {
  Scene* scene = Scene::create();
  Sprite* under = solid(kRed, 100, 100);
  Sprite* over = solid(kGreen, 110, 100);
  Sprite* top = solid(kBlue, 105, 100);
  top->setGlobalZOrder(1.0f);
  scene->addChild(top);  // visited first, drawn last
  scene->addChild(under);
  scene->addChild(over);
  runAndDraw(scene);
  // Across x, red covers 90..110, blue 95..115 and green 100..120. So 92 meets red alone, 102
  // meets all three and must show the highest z-order, and 117 lies past the blue edge.
  EXPECT_PIXEL_NEAR(92, 100, kRed, 2);
  EXPECT_PIXEL_NEAR(102, 100, kBlue, 2);
  EXPECT_PIXEL_NEAR(117, 100, kGreen, 2);
}

TEST_F(RendererTest, DrawCallsFollowTextureRuns) {
  std::string a = writeSolidPng("a.png", 8, 8, kRed);
  std::string b = writeSolidPng("b.png", 8, 8, kGreen);
  struct Case {
    const char* name;
    std::vector<int> textures;  // 0: a, 1: b, in visit order
    unsigned drawCalls;
  };
  const Case cases[] = {
      {"one texture", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"two runs", {0, 0, 0, 1, 1, 1}, 2},
      {"interleaved", {0, 1, 0, 1, 0, 1}, 6},
  };
  for (const Case& c : cases) {
    Scene* scene = Scene::create();
    float x = 20;
    for (int t : c.textures) {
      Sprite* s = Sprite::create(t == 0 ? a : b);
      s->setPosition(x, 50);
      // Pictures 8 wide placed 10 apart never overlap, so merging the interleaved runs would look
      // the same; the expected 6 calls show that the renderer keeps drawing order and does not
      // regroup by texture.
      x += 10;
      scene->addChild(s);
    }
    director()->replaceScene(scene);
    step();
    EXPECT_EQ(renderer().getDrawCallsLastFrame(), c.drawCalls) << c.name;
  }
}

TEST_F(RendererTest, OneTextureAtSeveralZOrdersIsOneCallInDrawingOrder) {
  // Queued apart (the z-order between them differs), drawn together once sorted.
  Scene* scene = Scene::create();
  Sprite* top = solid(kBlue, 105, 100);
  top->setGlobalZOrder(1.0f);
  scene->addChild(solid(kRed, 100, 100));
  scene->addChild(top);
  scene->addChild(solid(kGreen, 110, 100));
  Sprite* under = solid(kBlack, 100, 130);  // 120..140, then red over it from 125
  under->setGlobalZOrder(-1.0f);
  scene->addChild(under);
  scene->addChild(solid(kRed, 100, 135));
  runAndDraw(scene);
  // Sorted, the quads run black, red, green, red, blue. Batches must be formed after that sort:
  // joining them at queue time would either break the run at each change of z-order or draw them
  // in the wrong order.
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 1u);
  EXPECT_PIXEL_NEAR(92, 100, kRed, 2);
  EXPECT_PIXEL_NEAR(102, 100, kBlue, 2);
  EXPECT_PIXEL_NEAR(117, 100, kGreen, 2);
  EXPECT_PIXEL_NEAR(100, 122, kBlack, 2);
  EXPECT_PIXEL_NEAR(100, 130, kRed, 2);  // black, queued after the others, is drawn first
}

TEST_F(RendererTest, MoreQuadsThanSixteenBitIndicesReachSplitIntoCalls) {
  // 16,384 quads fill the first call to 65,536 vertices less one quad's worth: the last
  // quads go to a second call and must land where they were put.
  Scene* scene = Scene::create();
  // With the green one added this makes 16,401 quads, or 65,604 vertices, while a 16-bit index
  // reaches 65,536. Centres repeat over x = 50..149, so the red strip stays far from the green
  // quad, which is queued last and so falls in the second call.
  for (int i = 0; i < 16400; ++i)
    scene->addChild(solid(kRed, 50.0f + static_cast<float>(i % 100), 50, 2.0f));
  scene->addChild(solid(kGreen, 400, 300));
  runAndDraw(scene);
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 2u);
  EXPECT_EQ(renderer().getDrawnVerticesLastFrame(), 16401u * 4);
  EXPECT_PIXEL_NEAR(100, 50, kRed, 2);
  EXPECT_PIXEL_NEAR(400, 300, kGreen, 2);
  EXPECT_PIXEL_NEAR(300, 300, kBlack, 2);
}

TEST_F(RendererTest, BlendAndProgramSplitBatches) {
  std::string a = writeSolidPng("a.png", 8, 8, kRed);
  Scene* scene = Scene::create();
  for (int i = 0; i < 3; ++i)
    scene->addChild(Sprite::create(a));
  // The texture stays the same throughout, so the splits come from state alone: three plain
  // sprites make one call, the additive blend starts a second, and the gray program starts a
  // third.
  Sprite* additive = Sprite::create(a);
  additive->setBlendFunc(BlendFunc::additive());
  scene->addChild(additive);
  Sprite* gray = Sprite::create(a);
  gray->setGLProgram(GLProgramCache::shared().getGLProgram(GLProgram::kGrayScaleNoMVP));
  scene->addChild(gray);
  runAndDraw(scene);
  EXPECT_EQ(renderer().getDrawCallsLastFrame(), 3u);
}

TEST_F(RendererTest, NestedScissorIsTheIntersectionAndTheOuterComesBack) {
  Scene* scene = Scene::create();
  Node* outer = ScissorBox::create({100, 100, 200, 200});  // 100..300
  Node* inner = ScissorBox::create({250, 150, 200, 100});  // 250..450 x 150..250
  // The red fill is as large as the frame and the green one as wide, so the side edges probed
  // below come from the scissor boxes. The boxes overlap in x 250..300, y 150..250, the one area
  // where red may appear.
  LayerColor* fillInner = LayerColor::create({255, 0, 0, 255}, 1363, 768);
  LayerColor* fillAfter = LayerColor::create({0, 255, 0, 255}, 1363, 150);  // y 0..150
  scene->addChild(outer);
  outer->addChild(inner);
  inner->addChild(fillInner);
  // Its y 0..150 meets the outer box in y 100..150, across x 100..300. That is why (150, 120) is
  // green while (320, 120) and (150, 90) stay black.
  outer->addChild(fillAfter);  // drawn after the inner clip ended: outer box only
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(275, 200, kRed, 0);    // in both boxes
  EXPECT_PIXEL_NEAR(320, 200, kBlack, 0);  // in the inner box only
  EXPECT_PIXEL_NEAR(200, 200, kBlack, 0);  // in the outer box only
  EXPECT_PIXEL_NEAR(150, 120, kGreen, 0);  // outer box restored for the later fill
  EXPECT_PIXEL_NEAR(320, 120, kBlack, 0);  // ... and not wider
  EXPECT_PIXEL_NEAR(150, 90, kBlack, 0);
}

TEST_F(RendererTest, DisjointScissorsDrawNothing) {
  Scene* scene = Scene::create();
  // The boxes share no area, so the intersection must become an empty box. A negative width or
  // height makes glScissor fail and keep the previous box, which would let red through at (50,
  // 50); replacing the outer box with the inner one would show red at (225, 225).
  Node* outer = ScissorBox::create({0, 0, 100, 100});
  Node* inner = ScissorBox::create({200, 200, 50, 50});
  inner->addChild(LayerColor::create({255, 0, 0, 255}, 1363, 768));
  outer->addChild(inner);
  scene->addChild(outer);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(50, 50, kBlack, 0);
  EXPECT_PIXEL_NEAR(225, 225, kBlack, 0);
}

TEST_F(RendererTest, BlendEquationAppliesToItsRangeOnly) {
  // White minus the sprite's red leaves cyan; later sprites add again.
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create({255, 255, 255, 255}, 1363, 768));
  class Subtract : public Node {
   public:
    // The equation is set by commands in the queue, not stored with the sprites, so it holds for
    // what follows until changed. Setting Add again after the children keeps the subtraction from
    // reaching the next sibling.
    void visit(Renderer* r, const Mat4& p, uint32_t f) override {
      if (r == nullptr) return;
      r->addBlendEquation(globalZOrder_, BlendEquation::ReverseSubtract);
      Node::visit(r, p, f);
      r->addBlendEquation(globalZOrder_, BlendEquation::Add);
    }
  };
  auto* subtract = new Subtract();
  subtract->autorelease();
  Sprite* red = solid(kRed, 50, 50);
  // Reverse subtraction computes destination minus source after both are multiplied by their
  // factors. With one and one, white less red is 255 - 255, 255 - 0, 255 - 0. A destination factor
  // of one minus source alpha would zero the white first and leave black.
  red->setBlendFunc({blend::kOne, blend::kOne});
  subtract->addChild(red);
  scene->addChild(subtract);
  Sprite* after = solid({0, 0, 255, 255}, 100, 50);
  scene->addChild(after);
  runAndDraw(scene);
  // Alpha is subtracted too: 255 - 255.
  EXPECT_PIXEL_NEAR(50, 50, (Color4B{0, 255, 255, 0}), 1);
  // Opaque blue over white gives blue if addition is back in force; under reverse subtraction the
  // blue sprite could not add its colour.
  EXPECT_PIXEL_NEAR(100, 50, kBlue, 1);
}

TEST_F(RendererTest, ProgramStateUniformsOfEveryKindReachTheShader) {
  // The fragment shader adds up uniforms of each kind; a second texture on unit 1.
  const char* frag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_second;
uniform int u_int;
uniform float u_float;
uniform vec2 u_vec2;
uniform vec3 u_vec3;
uniform vec4 u_vec4;
uniform mat4 u_mat4;
void main() {
  float r = float(u_int) * 0.25 + u_float;             // 0.25 + 0.25
  float g = u_vec2.x + u_vec2.y + u_vec3.z;            // 0.1 + 0.1 + 0.3
  float b = u_vec4.w * (u_mat4 * vec4(1.0, 0.0, 0.0, 1.0)).x;  // 1.0 * 0.5
  vec4 second = texture2D(u_second, v_texCoord);       // pure blue picture
  gl_FragColor = vec4(r, g, b * second.b, 1.0);
}
)";
  GLProgram* program =
      GLProgram::createWithByteArrays(shaders::kPositionTextureColorNoMVPVert, frag);
  ASSERT_NE(program, nullptr);
  GLProgramState* state = GLProgramState::create(program);
  state->setUniformInt("u_int", 1);
  state->setUniformFloat("u_float", 0.25f);
  state->setUniformVec2("u_vec2", {0.1f, 0.1f});
  state->setUniformVec3("u_vec3", {0.0f, 0.0f, 0.3f});
  state->setUniformVec4("u_vec4", 0.0f, 0.0f, 0.0f, 1.0f);
  // Scaling x by 0.5 turns the shader's (1, 0, 0, 1) into x = 0.5, which makes the blue channel
  // 0.5 as well.
  state->setUniformMat4("u_mat4", Mat4::scaling(0.5f, 1.0f, 1.0f));
  Texture2D* blue = TextureCache::shared().addImage(writeSolidPng("blue.png", 4, 4, kBlue));
  ASSERT_TRUE(state->setUniformTexture("u_second", blue));
  EXPECT_EQ(state->getTextureUnit("u_second"), 1);
  Scene* scene = Scene::create();
  Sprite* s = solid({255, 255, 255, 255}, 60, 60);
  s->setGLProgramState(state);
  scene->addChild(s);
  runAndDraw(scene);
  // All three channels come to 0.5, about 128 of 255. A uniform that stays at zero pulls its
  // channel down: without u_int red would be 0.25, about 64, and without u_vec4 or the second
  // texture blue would be 0.
  EXPECT_PIXEL_NEAR(60, 60, (Color4B{128, 128, 128, 255}), 2);
}

TEST_F(RendererTest, ProgramThatDoesNotCompileLogsAndTheNodeDrawsWithTheDefault) {
  // The name oops is declared nowhere, so the fragment shader cannot compile, while the vertex
  // shader is one that other tests use with success.
  GLProgram* broken = GLProgram::createWithByteArrays(shaders::kPositionTextureColorNoMVPVert,
                                                      "void main() { gl_FragColor = oops; }");
  EXPECT_EQ(broken, nullptr);
  EXPECT_TRUE(logContains("does not compile")) << "the info log is written";
  Scene* scene = Scene::create();
  Sprite* s = solid(kGreen, 60, 60);
  s->setGLProgram(broken);  // null: the default program stays
  scene->addChild(s);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(60, 60, kGreen, 1);
}

TEST_F(RendererTest, ProgramsFromFilesAndTheCacheByName) {
  std::string vsh = tempDir() + "tint.vsh", fsh = tempDir() + "tint.fsh";
  FileUtils::shared().writeStringToFile(shaders::kPositionTextureColorNoMVPVert, vsh);
  FileUtils::shared().writeStringToFile(
      "varying vec4 v_color;\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n", fsh);
  GLProgram* program = GLProgram::createWithFilenames(vsh, fsh);
  ASSERT_NE(program, nullptr);
  GLProgramCache::shared().addGLProgram(program, "test-blue");
  EXPECT_EQ(GLProgramCache::shared().getGLProgram("test-blue"), program);
  // The fragment file exists and is valid, so the missing vertex file alone must make creation
  // fail.
  EXPECT_EQ(GLProgram::createWithFilenames(tempDir() + "missing.vsh", fsh), nullptr);
  Scene* scene = Scene::create();
  // The file's fragment shader writes blue and ignores the vertex colour, so a red sprite that
  // turns out blue proves which program drew it.
  Sprite* s = solid(kRed, 60, 60);
  s->setGLProgram(GLProgramCache::shared().getGLProgram("test-blue"));
  scene->addChild(s);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(60, 60, kBlue, 1);
  // The cache is shared beyond this test, so the name is taken out again lest a later test find
  // it.
  GLProgramCache::shared().removeGLProgram("test-blue");
}

TEST_F(RendererTest, CustomCommandDrawsTrianglesInItsPlace) {
  Scene* scene = Scene::create();
  scene->addChild(solid(kRed, 50, 50, 40));
  class Overlay : public Node {
   public:
    void draw(Renderer* r, const Mat4& t, uint32_t) override {
      if (r == nullptr) return;
      // The transform is captured by value because the callback runs after draw has returned, when
      // the reference it was given may no longer be valid. The overlay comes after the red square
      // at an equal z-order, so the triangle lands on top.
      r->addCustomCommand(globalZOrder_, [t](Renderer& renderer) {
        Vertex v[3] = {{{40, 40, 0}, {0, 255, 0, 255}, {0.5f, 0.5f}},
                       {{60, 40, 0}, {0, 255, 0, 255}, {0.5f, 0.5f}},
                       {{50, 60, 0}, {0, 255, 0, 255}, {0.5f, 0.5f}}};
        uint16_t i[3] = {0, 1, 2};
        renderer.drawTriangles({}, {v, 3, i, 3}, t);
      });
    }
  };
  auto* overlay = new Overlay();
  overlay->autorelease();
  scene->addChild(overlay);
  runAndDraw(scene);
  // At y = 45 the triangle spans x 42.5..57.5, so (50, 45) is inside it. (35, 65) lies outside the
  // triangle but within the red square, which covers 30..70.
  EXPECT_PIXEL_NEAR(50, 45, kGreen, 1);
  EXPECT_PIXEL_NEAR(35, 65, kRed, 1);
}

TEST_F(RendererTest, TextProgramsColourGlyphCoverage) {
  // Glyph coverage 255 | 128 | 0 in an A8 texture, drawn red. Glyph textures are
  // made premultiplied: the text programs give premultiplied colours.
  const uint8_t a8[3] = {255, 128, 0};
  RefPtr<Texture2D> glyphs = Texture2D::create();
  ASSERT_TRUE(glyphs->initWithData(a8, 3, PixelFormat::A8, 3, 1, true));
  // Nearest sampling keeps the three coverages apart. Scaled by 10 from a corner anchor at x =
  // 100, the texels fill 100..110, 110..120 and 120..130, and the probes at 105, 115 and 125 hit
  // their middles.
  glyphs->setAliasTexParameters();
  Sprite* text = Sprite::createWithTexture(glyphs.get());
  text->setGLProgram(GLProgramCache::shared().getGLProgram(GLProgram::kTextNoMVP));
  text->setColor({255, 0, 0});
  text->setScale(10.0f);
  text->setAnchorPoint({0, 0});
  text->setPosition(100, 100);
  // Outline: fill (intensity) 255 | 0 | 0, outline coverage (alpha) 255 | 255 | 0.
  const uint8_t ai88[6] = {255, 255, 0, 255, 0, 0};
  RefPtr<Texture2D> outlined = Texture2D::create();
  ASSERT_TRUE(outlined->initWithData(ai88, 6, PixelFormat::AI88, 3, 1, true));
  outlined->setAliasTexParameters();
  GLProgramState* outline =
      GLProgramState::create(GLProgramCache::shared().getGLProgram(GLProgram::kTextOutlineNoMVP));
  // The effect colour is given as floats from 0 to 1, so this is opaque blue, while the sprite's
  // own red colours the fill.
  outline->setUniformColor("u_effectColor", {0, 0, 1, 1});
  Sprite* word = Sprite::createWithTexture(outlined.get());
  word->setGLProgramState(outline);
  word->setColor({255, 0, 0});
  word->setScale(10.0f);
  word->setAnchorPoint({0, 0});
  word->setPosition(100, 200);
  Scene* scene = Scene::create();
  scene->addChild(text);
  scene->addChild(word);
  runAndDraw(scene);
  EXPECT_PIXEL_NEAR(105, 105, kRed, 1);
  EXPECT_PIXEL_NEAR(115, 105, (Color4B{128, 0, 0, 255}), 2);
  EXPECT_PIXEL_NEAR(125, 105, kBlack, 1);
  EXPECT_PIXEL_NEAR(105, 205, kRed, 1);   // fill
  EXPECT_PIXEL_NEAR(115, 205, kBlue, 1);  // outline only
  EXPECT_PIXEL_NEAR(125, 205, kBlack, 1);
}

TEST_F(RendererTest, ScreenshotsToPngAndJpeg) {
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create({0, 0, 255, 255}, 100, 100));
  runAndDraw(scene);
  std::string png = tempDir() + "shot.png", jpg = tempDir() + "shot.jpg";
  std::string later = tempDir() + "later.png";
  ASSERT_TRUE(saveScreenshot(png));
  std::vector<std::string> written;
  // The callback writes to a local vector through a reference, so both answers must arrive before
  // this test returns; finishAll below sees to that.
  auto done = [&written](bool ok, const std::string& path) {
    if (ok) written.push_back(path);
  };
  saveScreenshotAsync(later, done);
  saveScreenshotOfNextFrame(jpg, done);
  // The JPEG request waits for a frame to be drawn, so without this step there would be nothing to
  // capture for it.
  step();
  // Both are written on the writer's thread; their answers come on this one.
  ImageFileWriter::shared().finishAll();
  // Answers come in the order of the requests, although the two use different formats and frames.
  EXPECT_EQ(written, (std::vector<std::string>{later, jpg}));
  for (const std::string& file : {png, jpg, later}) {
    RefPtr<Image> image = Image::create();
    ASSERT_TRUE(image->initWithImageFile(file)) << file;
    EXPECT_EQ(image->getWidth(), 1363);
    EXPECT_EQ(image->getHeight(), 768);
    EXPECT_FALSE(image->hasAlpha());
    // Upright: the blue square is at the bottom left of the picture.
    EXPECT_TRUE(colorNear(image->getPixel(50, 767 - 50), kBlue, 6)) << file;
    // Row 50 from the top is y = 717 from the bottom, far above the 100-high square; an
    // upside-down picture would be blue here. The tolerance of 6 leaves room for JPEG loss.
    EXPECT_TRUE(colorNear(image->getPixel(50, 50), kBlack, 6)) << file;
  }
  // The extension picks the format, and one that is neither PNG nor JPEG is refused.
  EXPECT_FALSE(saveScreenshot(tempDir() + "shot.gif"));
}

TEST_F(RendererTest, BadSubmissionsAreRefused) {
  Vertex v[3] = {};
  // Three vertices allow indices 0 to 2, so 7 would read past the array. The call must refuse it
  // at submission, before anything is queued; the next call, with a null vertex pointer, must add
  // nothing either.
  uint16_t past[3] = {0, 1, 7};
  renderer().addTriangles(0, {}, {v, 3, past, 3}, Mat4::identity());
  renderer().addTriangles(0, {}, {nullptr, 3, past, 3}, Mat4::identity());
  EXPECT_EQ(renderer().getQueuedCommandCount(), 0u);
  EXPECT_TRUE(logContains("past its 3 vertices"));
  renderer().popGroup();  // none open: ignored with a log line
  EXPECT_TRUE(logContains("popGroup without an open group"));
}

}  // namespace
}  // namespace engine::testing

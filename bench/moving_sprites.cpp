// The moving-sprites scene, the bare GLES2 program beside it, and their timing.
#include "bench/moving_sprites.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "bench/figures.h"
#include "engine/actions/actions.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace whelpwise::bench {

namespace {

using namespace engine;

// Measures how fast the engine moves and draws many small sprites, next to a plain GLES2 program
// drawing the same picture. Registration creates one benchmark per sprite count and way of moving;
// each run builds its scene or GL objects, then hands a draw-one-frame function to the common
// timing code. That code reports the figures and stores each frame rate under the case's name. The
// ratio benchmark is registered last because it reads those stored rates, so the names built in
// both places must agree exactly. The engine and the plain program share pixels, starting
// positions and shader sources.
constexpr float kWidth = 1363.0f;
constexpr float kHeight = 768.0f;
constexpr float kSide = 32.0f;
constexpr int kWarmUpFrames = 10;

// Update moves the sprites from the layer's own update; Actions leaves the layer idle and gives
// each sprite an endless engine action instead.
enum class Motion { Update, Actions };
/// Drawn through GL, or queued and dropped (what the engine spends before the driver).
enum class Drawing { Drawn, QueuedOnly };

// ---------------------------------------------------------------- the shared set-up

/// 32 x 32 RGBA pixels: a disc with a soft edge on a transparent ground, premultiplied.
std::vector<uint8_t> spritePixels() {
  std::vector<uint8_t> px(32 * 32 * 4);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The centre lies between pixels 15 and 16, hence 15.5, which keeps the disc symmetric.
      float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
      float d = std::sqrt(dx * dx + dy * dy);
      // Alpha is full inside radius 14 and fades to nothing at 16: a distance of 15 gives (16 -
      // 15) * 127 = 127. The corners, about 21.9 away, get 0.
      auto a = static_cast<uint8_t>(d < 14.0f ? 255 : d < 16.0f ? (16.0f - d) * 127.0f : 0);
      uint8_t* p = &px[static_cast<size_t>((y * 32 + x) * 4)];
      // Each colour is scaled by alpha, as the GL_ONE, GL_ONE_MINUS_SRC_ALPHA blending of the bare
      // program expects. With x = 16 and a = 127 red is 128 * 127 / 255 = 63; the products are
      // computed as int, so they do not wrap at 255.
      p[0] = static_cast<uint8_t>(x * 8 * a / 255);
      p[1] = static_cast<uint8_t>(y * 8 * a / 255);
      p[2] = static_cast<uint8_t>(200 * a / 255);
      p[3] = a;
    }
  }
  return px;
}

/// Where each sprite starts and how it moves (design points, points per frame).
struct Walker {
  Vec2 position;
  Vec2 velocity;
};

// The fixed seed gives the same walkers on each call, so the engine and the bare program move
// identical sets and repetitions are comparable. Braced lists evaluate left to right, which keeps
// the order of the draws fixed too.
std::vector<Walker> walkers(int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), v(-3, 3);
  std::vector<Walker> out(static_cast<size_t>(count));
  for (Walker& w : out) {
    w.position = {x(random), y(random)};
    w.velocity = {v(random), v(random)};
  }
  return out;
}

/// One step of a walker: it bounces off the edges of the design area.
inline Vec2 stepWalker(Walker& w) {
  Vec2 p = w.position + w.velocity;
  // The position is left outside the edge and only the velocity turns. At x = 1362 with velocity 3
  // the walker reaches 1365, turns to -3 and is back at 1362 on the next step, so it cannot get
  // stuck flipping outside.
  if (p.x < 0 || p.x > kWidth) w.velocity.x = -w.velocity.x;
  if (p.y < 0 || p.y > kHeight) w.velocity.y = -w.velocity.y;
  w.position = p;
  return p;
}

// CPU time of the calling thread alone: time spent blocked, and work done on other threads such as
// a driver's, is not counted. Only differences between two readings on the same thread mean
// anything.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Frames per second of each case, one value per repetition, for the ratios.
std::map<std::string, std::vector<double>>& frameRates() {
  static std::map<std::string, std::vector<double>> rates;
  return rates;
}

/// Times the frames of the state's iterations (after a warm-up) and reports them.
template <class DrawFrame>
void timeFrames(benchmark::State& state, const std::string& name, DrawFrame&& drawFrame,
                unsigned (*drawCalls)()) {
  // First frames can carry one-time costs, such as first uploads, so they run before the clocks
  // start.
  for (int i = 0; i < kWarmUpFrames; ++i)
    drawFrame();
  // Waits for the warm-up's GL work, which would otherwise be finished at the expense of the timed
  // frames.
  glFinish();
  const double cpuStart = threadCpuSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  for (auto _ : state)
    drawFrame();
  glFinish();  // the frames are counted once they are drawn
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double cpu = threadCpuSeconds() - cpuStart;
  const auto frames = static_cast<double>(state.iterations());
  // With 300 frames in 2.5 s of wall time this is 120 fps; 1.5 s of thread CPU time over the same
  // frames gives 5 ms per frame.
  const double fps = frames / wall;
  state.counters["fps"] = fps;
  state.counters["cpu_ms"] = cpu * 1000.0 / frames;
  // Read after the loop, so it describes the last frame only, not a total.
  state.counters["draw_calls"] = drawCalls();
  state.counters["vertices"] = Renderer::shared().getDrawnVerticesLastFrame();
  frameRates()[name].push_back(fps);
  reportFigure(name + " fps", fps, "frames per second");
  reportFigure(name + " game_thread_cpu", cpu * 1000.0 / frames, "ms per frame");
  reportFigure(name + " draw_calls", drawCalls(), "per frame");
}

// ---------------------------------------------------------------- the engine's scene

/// The layer a game would write: it moves its sprites in its update.
class WalkingLayer : public Layer {
 public:
  static WalkingLayer* create() {
    auto* layer = new WalkingLayer();
    return autoreleaseIfInitialised(layer, layer->init());
  }
  // The two lists grow together, so one index names a sprite and its walker. The sprite pointers
  // hold no reference: a sprite taken out of the layer would have to leave both lists as well.
  void addWalker(Sprite* sprite, const Walker& walker) {
    addChild(sprite);
    sprites_.push_back(sprite);
    walkers_.push_back(walker);
  }
  // The elapsed time is ignored: a walker takes one step per frame, just as in the bare program,
  // so both do the same movement work at any speed.
  void update(float) override {
    for (size_t i = 0; i < sprites_.size(); ++i)
      sprites_[i]->setPosition(stepWalker(walkers_[i]));
  }

 private:
  std::vector<Sprite*> sprites_;  // children of this layer
  std::vector<Walker> walkers_;
};

// Builds the scene, runs it through the director for the timed frames, then resets the director
// and restores rendering for the next benchmark. The caller must have the director and its view
// set up already.
void runMovingSprites(benchmark::State& state, const std::string& name, Motion motion, int count,
                      Drawing drawing) {
  AutoreleasePool pool;
  Director* director = Director::getInstance();
  std::vector<uint8_t> px = spritePixels();
  RefPtr<Image> image = Image::create();
  image->initWithRawData(px.data(), px.size(), 32, 32, PixelFormat::RGBA8888, true);
  Texture2D* texture = TextureCache::shared().addImage(image.get(), "moving-sprites-bench");

  Scene* scene = Scene::create();
  WalkingLayer* layer = WalkingLayer::create();
  scene->addChild(layer);
  // A separate generator for the actions; the walkers' starting places do not depend on it.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> duration(0.5f, 2.0f), offset(-200.0f, 200.0f);
  for (const Walker& w : walkers(count)) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(w.position);
    if (motion == Motion::Update) {
      layer->addWalker(sprite, w);
    } else {
      layer->addChild(sprite);
      Vec2 by{offset(random), offset(random)};
      float d = duration(random);
      // Each leg takes d seconds and the second undoes the first, so a sprite swings between its
      // start and start + by and does not drift away however long the run lasts.
      sprite->runAction(RepeatForever::create(
          Sequence::create(MoveBy::create(d, by), MoveBy::create(d, Vec2{-by.x, -by.y}))));
    }
  }
  // With actions the layer's lists are empty, so an update would only add a call to the frame.
  if (motion == Motion::Update) layer->scheduleUpdate();
  director->runWithScene(scene);
  // Drained once the director has the scene and the scene has the layer: until something else
  // holds an autoreleased object, the pool's reference is what keeps it alive. Draining here also
  // keeps the set-up's releases out of the timed frames.
  pool.drain();
  // Replaces the drawing step: the scene still queues its commands, and the queue is emptied
  // without being sent to GL.
  if (drawing == Drawing::QueuedOnly)
    director->setFrameRenderer([](Scene*) { Renderer::shared().clearQueue(); });

  View* view = director->getView();
  timeFrames(
      state, name,
      [director, view] {
        view->pollEvents();
        // A fixed step, so the actions advance equally per frame whatever the machine's speed.
        director->stepFrame(1.0f / 60.0f);
      },
      [] { return Renderer::shared().getDrawCallsLastFrame(); });
  director->reset();  // it also takes the renderer out of the director: put it back
  setUpRendering(director);
  // The cache is shared by the whole process; without this the texture would stay under its key
  // after the run.
  TextureCache::shared().removeTextureForKey("moving-sprites-bench");
}

// ---------------------------------------------------------------- the bare program

/// The vertex a bare program would upload: the engine's own layout (position, colour,
/// texture coordinates), so that only the work around it differs.
struct BareVertex {
  float x, y, z;
  uint8_t rgba[4];
  float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates, without padding. The struct is
// uploaded as it lies in memory, with its size as the stride.
static_assert(sizeof(BareVertex) == 24);

// The engine's own sprite shaders, so that the two draw with the same per-vertex and
// per-pixel work; fragment shaders need a float precision, as the engine gives them.
GLuint compileShader(GLenum type, const char* source) {
  // GL joins the two strings into one source; null lengths mean that both are zero-terminated.
  // Compile status is not read here: a shader that failed makes the link fail, which create()
  // checks.
  const char* sources[2] = {"precision mediump float;\n", source};
  GLuint shader = glCreateShader(type);
  if (type == GL_FRAGMENT_SHADER) {
    glShaderSource(shader, 2, sources, nullptr);
  } else {
    glShaderSource(shader, 1, &source, nullptr);
  }
  glCompileShader(shader);
  return shader;
}

/// The program's GL objects, made once in the current context.
struct BareProgram {
  // There is no destructor, so the owner calls destroy() while the context is current. The zero
  // names make that valid after a create() that stopped early, since GL ignores deletion of 0.
  GLuint program = 0;
  GLint projection = -1;
  GLint sampler = -1;
  GLuint texture = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;

  bool create(int quads) {
    program = glCreateProgram();
    GLuint vs = compileShader(GL_VERTEX_SHADER, shaders::kPositionTextureColorNoMVPVert);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, shaders::kPositionTextureColorFrag);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at link time, so they are bound before glLinkProgram. The
    // numbers 0, 1 and 2 are the ones the frame's vertex pointers use.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) return false;
    projection = glGetUniformLocation(program, "u_PMatrix");
    sampler = glGetUniformLocation(program, "u_texture");

    std::vector<uint8_t> px = spritePixels();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps; with only level 0 uploaded, the texture would be
    // incomplete and would not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());

    // The indices never change: two triangles per quad.
    std::vector<uint32_t> indices;
    std::vector<uint16_t> shortIndices;
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // Four vertices per quad: 16384 quads end at index 65535, the last a 16-bit index can hold.
    // Thus 5000 sprites use short indices and 20000, with 80000 vertices, do not. runBareQuads
    // tests the same limit for the extension and the index type, so all three must change
    // together.
    if (quads * 4 <= 65536) {
      for (int q = 0; q < quads; ++q) {
        auto b = static_cast<uint16_t>(q * 4);
        // The second quad gets 4, 5, 6 and 6, 5, 7: two triangles sharing the diagonal from
        // bottom-left to top-right, in the vertex order the frame writes.
        shortIndices.insert(shortIndices.end(),
                            {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                             static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 1),
                             static_cast<uint16_t>(b + 3)});
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(shortIndices.size() * sizeof(uint16_t)),
                   shortIndices.data(), GL_STATIC_DRAW);
    } else {
      // More than 16-bit indices reach: the 32-bit index extension draws them in one call.
      for (int q = 0; q < quads; ++q) {
        auto b = static_cast<uint32_t>(q * 4);
        indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                   indices.data(), GL_STATIC_DRAW);
    }
    return glGetError() == GL_NO_ERROR;
  }

  void destroy() {
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
  }
};

// Needs a current context; without one glGetString may return null, which counts as not supported.
bool hasUintIndices() {
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions != nullptr && std::strstr(extensions, "GL_OES_element_index_uint") != nullptr;
}

void runBareQuads(benchmark::State& state, const std::string& name, int count) {
  View* view = Director::getInstance()->getView();
  // The extension query and the object creation below act on the current context, so this comes
  // first.
  view->makeCurrent();
  if (count * 4 > 65536 && !hasUintIndices()) {
    state.SkipWithError("no GL_OES_element_index_uint for one call of this many quads");
    return;
  }
  BareProgram gl;
  if (!gl.create(count)) {
    state.SkipWithError("the bare program cannot be set up");
    gl.destroy();
    return;
  }
  std::vector<Walker> moving = walkers(count);
  std::vector<BareVertex> vertices(moving.size() * 4);
  const Size frame = view->getFrameSize();
  // Design points to clip space (the frame shows the whole design area).
  const float projection[16] = {
      2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
  const GLenum indexType = count * 4 > 65536 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  // Remembered so that the binding found here can be put back after the run.
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);

  // One whole frame: move the walkers, rewrite the vertices, set the state again and draw
  // everything in one call. State is set every frame rather than assumed to have survived.
  auto drawFrame = [&] {
    view->pollEvents();
    view->makeCurrent();
    for (size_t i = 0; i < moving.size(); ++i) {
      Vec2 p = stepWalker(moving[i]);
      // The walker is the quad's centre: x = 100 spans 84 to 116.
      float x0 = p.x - kSide / 2, y0 = p.y - kSide / 2, x1 = x0 + kSide, y1 = y0 + kSide;
      BareVertex* v = &vertices[i * 4];
      // top-left, bottom-left, top-right, bottom-right; v = 0 is the picture's top row
      v[0] = {x0, y1, 0, {255, 255, 255, 255}, 0, 0};
      v[1] = {x0, y0, 0, {255, 255, 255, 255}, 0, 1};
      v[2] = {x1, y1, 0, {255, 255, 255, 255}, 1, 0};
      v[3] = {x1, y0, 0, {255, 255, 255, 255}, 1, 1};
    }
    glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUseProgram(gl.program);
    // Uniform calls write to the program in use, so they follow glUseProgram. The matrix is stored
    // by columns: x = 0 maps to -1 and x = 1363 to 1.
    glUniformMatrix4fv(gl.projection, 1, GL_FALSE, projection);
    glUniform1i(gl.sampler, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
    // Giving the buffer a new store each frame lets the driver avoid waiting for a draw that still
    // reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BareVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The pointer calls record the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
    // buffer must be bound before them; the last argument is then an offset into it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BareVertex),
                          reinterpret_cast<const void*>(offsetof(BareVertex, x)));
    // GL_TRUE scales the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BareVertex),
                          reinterpret_cast<const void*>(offsetof(BareVertex, rgba)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex),
                          reinterpret_cast<const void*>(offsetof(BareVertex, u)));
    // Six indices per quad, 6000 for 1000 sprites. The null pointer means the start of the bound
    // index buffer.
    glDrawElements(GL_TRIANGLES, count * 6, indexType, nullptr);
    view->swapBuffers();
  };
  timeFrames(state, name, drawFrame, [] { return 1u; });
  gl.destroy();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  // The engine's renderer caches bindings; the bare program changed them behind its back.
  Renderer::shared().invalidateStateCache();
}

// ---------------------------------------------------------------- registration

struct Case {
  int sprites;
  int frames;  // enough for a second or more of frames on a loaded machine
};
constexpr Case kCases[] = {{1000, 600}, {5000, 300}, {20000, 100}};

// Gives, for example, "offscreen/update/1000". The runs and the ratios both build their keys with
// it.
std::string caseName(const std::string& surface, const char* what, int sprites) {
  return surface + "/" + what + "/" + std::to_string(sprites);
}

}  // namespace

// Nothing is drawn here: setUp is called when a benchmark runs, and a false result skips that
// benchmark with the given message. The lambdas outlive this call, so they capture copies. The
// queued-only cases exist only if this is called with "offscreen".
void registerMovingSpritesBenchmarks(const std::string& surface, bool (*setUp)(),
                                     const std::string& unavailable) {
  // The engine's own part of a frame, the same on every surface: registered once.
  if (surface == "offscreen") {
    for (const Case& c : kCases) {
      const std::string name = "moving_sprites_queued_only/update/" + std::to_string(c.sprites);
      benchmark::RegisterBenchmark(
          ("BM_MovingSpritesQueuedOnly/update/" + std::to_string(c.sprites)).c_str(),
          [=](benchmark::State& state) {
            if (!setUp()) {
              state.SkipWithError(unavailable.c_str());
              return;
            }
            runMovingSprites(state, name, Motion::Update, c.sprites, Drawing::QueuedOnly);
          })
          ->Iterations(c.frames)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const Case& c : kCases) {
    for (Motion motion : {Motion::Update, Motion::Actions}) {
      const char* what = motion == Motion::Update ? "update" : "actions";
      const std::string name = "moving_sprites_" + caseName(surface, what, c.sprites);
      benchmark::RegisterBenchmark(
          ("BM_MovingSprites/" + caseName(surface, what, c.sprites)).c_str(),
          [=](benchmark::State& state) {
            if (!setUp()) {
              state.SkipWithError(unavailable.c_str());
              return;
            }
            runMovingSprites(state, name, motion, c.sprites, Drawing::Drawn);
          })
          ->Iterations(c.frames)
          ->Unit(benchmark::kMillisecond);
    }
    // This name is also the key of the bare rate, which the ratio benchmark spells out again
    // below.
    const std::string bare = "bare_gles2_quads_" + surface + "/" + std::to_string(c.sprites);
    benchmark::RegisterBenchmark(
        ("BM_BareGLES2Quads/" + surface + "/" + std::to_string(c.sprites)).c_str(),
        [=](benchmark::State& state) {
          if (!setUp()) {
            state.SkipWithError(unavailable.c_str());
            return;
          }
          runBareQuads(state, bare, c.sprites);
        })
        ->Iterations(c.frames)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark(
      ("BM_MovingSpritesToBareRatios/" + surface).c_str(),
      [surface](benchmark::State& state) {
        for (auto _ : state) {
          // nothing to time: the ratios come from the runs above
        }
        static bool reported = false;  // once, also when repetitions run this again
        if (reported) return;
        reported = true;
        for (const Case& c : kCases) {
          double bare =
              median(frameRates()["bare_gles2_quads_" + surface + "/" + std::to_string(c.sprites)]);
          // Avoids dividing by zero; without a bare rate there is nothing to compare this sprite
          // count with.
          if (bare <= 0.0) continue;
          for (const char* what : {"update", "actions"}) {
            const std::string name = "moving_sprites_" + caseName(surface, what, c.sprites);
            // The median over the repetitions keeps one disturbed run from setting the ratio. An
            // engine rate of 54 fps against 60 bare gives 0.9.
            double engine = median(frameRates()[name]);
            if (engine > 0.0)
              reportFigure(name + " fps_to_bare_gles2", engine / bare, "x (target >= 0.9)");
          }
        }
      })
      ->Iterations(1);
}

}  // namespace whelpwise::bench

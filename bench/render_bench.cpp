// The render module's figures: 5,000 moving sprites from one atlas drawn
// headless at 1363 x 768 (frames per second and draw calls per frame), five frames of 10,000
// particles a file asks to be a million points wide, and the texture cache loading 200 small PNGs
// in the background versus one after another on the game thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/asset_png.h"
#include "bench/bench_setup.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/particle_system_quad.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"

namespace {

using namespace engine;

// The sprite count is repeated in the benchmark's name and in the names of its figures, so a
// change here needs those strings changed too.
constexpr int kSprites = 5000;
constexpr int kFiles = 200;

// Each benchmark in this file calls this first and skips itself with an error when it returns
// false, so a machine without surfaceless EGL runs none of the loops.
bool setUpGL() {
  return whelpwise::bench::setUpHeadlessGL();
}

// A 256 x 256 sheet of 8 x 8 frames of 32 x 32, each its own colour.
Texture2D* makeAtlas() {
  std::vector<uint8_t> px(256 * 256 * 4);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * 256 + x) * 4)];
      // Cells count left to right, then down: the pixel at (40, 40) gives (40 / 32) * 8 + 40 / 32
      // = 9. The largest cell is 63, so the colour bytes below stay in range (63 * 4 = 252, 31 * 8
      // = 248).
      int cell = (y / 32) * 8 + x / 32;
      p[0] = static_cast<uint8_t>(cell * 4);
      p[1] = static_cast<uint8_t>(255 - cell * 4);
      p[2] = static_cast<uint8_t>((x % 32) * 8);
      p[3] = (x % 32 == 0 || y % 32 == 0) ? 0 : 255;  // transparent seams
    }
  RefPtr<Image> image = Image::create();
  image->initWithRawData(px.data(), px.size(), 256, 256, PixelFormat::RGBA8888, false);
  // The seams have colour but zero alpha; premultiplying turns them fully black, so filtering at a
  // cell's edge does not bleed their colour in.
  image->premultiplyAlpha();
  return TextureCache::shared().addImage(image.get(), "bench-atlas");
}

void BM_Sprites5000OneAtlas(benchmark::State& state) {
  if (!setUpGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return;
  }
  AutoreleasePool pool;
  Director* director = Director::getInstance();
  Texture2D* atlas = makeAtlas();
  RefPtr<Scene> scene = Scene::create();
  // A fixed seed repeats the same layout and speeds on each run with the same standard library,
  // which keeps figures comparable.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(0, 1363), y(0, 768), v(-3, 3);
  std::uniform_int_distribution<int> cell(0, 63);
  // These pointers own nothing: the sprites have to stay children of the scene for as long as the
  // loop moves them.
  std::vector<Sprite*> sprites;
  std::vector<Vec2> velocity;
  for (int i = 0; i < kSprites; ++i) {
    int c = cell(random);
    // The frame's corner comes from the cell number: c = 10 is column 2, row 1, so the rectangle
    // starts at (64, 32).
    Sprite* s = Sprite::createWithTexture(
        atlas, {static_cast<float>(c % 8 * 32), static_cast<float>(c / 8 * 32), 32, 32});
    s->setPosition(x(random), y(random));
    s->setRotation(static_cast<float>(i % 360));
    scene->addChild(s);
    sprites.push_back(s);
    velocity.push_back({v(random), v(random)});
  }
  director->runWithScene(scene.get());
  // One frame is stepped before the clock starts, so work done only for a new scene's first frame
  // stays out of the figures.
  director->stepFrame(1.0f / 60.0f);
  unsigned drawCalls = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (size_t i = 0; i < sprites.size(); ++i) {
      Vec2 p = sprites[i]->getPosition() + velocity[i];
      // The position past the edge is still used for this frame, and the turned velocity brings
      // the sprite back on the next: from 1362 at speed 3 it goes to 1365, then to 1362 again.
      if (p.x < 0 || p.x > 1363) velocity[i].x = -velocity[i].x;
      if (p.y < 0 || p.y > 768) velocity[i].y = -velocity[i].y;
      sprites[i]->setPosition(p);
    }
    director->stepFrame(1.0f / 60.0f);
    glFinish();  // the software rasteriser's work belongs to the frame
    drawCalls = Renderer::shared().getDrawCallsLastFrame();
  }
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // Wall-clock rate, taken beside the library's own time per iteration: 300 iterations in 5
  // seconds would give 60.
  double fps = static_cast<double>(state.iterations()) / elapsed.count();
  state.counters["draw_calls"] = drawCalls;
  state.counters["fps"] = fps;
  whelpwise::bench::reportFigure("sprites_5000_one_atlas_fps", fps, "frames per second");
  whelpwise::bench::reportFigure("sprites_5000_one_atlas_draw_calls", drawCalls,
                                 "draw calls per frame");
  // The director and the texture cache are shared by the whole process, so the scene and the atlas
  // are cleared and rendering is set up again for the benchmarks that follow.
  director->reset();
  TextureCache::shared().removeAllTextures();
  setUpRendering(director);
}
// With a fixed count the library does not call the function repeatedly to find one, so the figures
// reported inside it are not repeated while timing settles.
BENCHMARK(BM_Sprites5000OneAtlas)->Unit(benchmark::kMillisecond)->Iterations(300);
// The constant exists so that the call runs during static initialisation, before the benchmarks
// start.
const bool spritesDescribed = whelpwise::bench::describeFigure(
    "BM_Sprites5000OneAtlas", "sprites_5000_one_atlas_1363x768", "ms/frame");

// A particle description that asks for the most particles a system holds, all at once, each a
// million points wide: five frames of it, as the file's sizes are cut to the largest particle
// size.
void BM_ParticlesAMillionPointsWide(benchmark::State& state) {
  if (!setUpGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return;
  }
  // The rate asks for about 16,667 particles in one step of 1/60 second, more than the 10,000
  // allowed, and a lifespan of 10 outlasts the five frames.
  const std::pair<const char*, double> keys[] = {{"maxParticles", 10000},
                                                 {"emissionRate", 1e6},
                                                 {"particleLifespan", 10},
                                                 {"duration", -1},
                                                 {"startParticleSize", 1e6},
                                                 {"finishParticleSize", -1},
                                                 {"startColorAlpha", 1},
                                                 {"finishColorAlpha", 1},
                                                 {"startColorRed", 1},
                                                 {"finishColorRed", 1},
                                                 {"speed", 10},
                                                 {"emitterType", 0},
                                                 {"sourcePositionx", 680},
                                                 {"sourcePositiony", 384},
                                                 {"blendFuncSource", 770},
                                                 {"blendFuncDestination", 771}};
  ValueMap description;
  for (const auto& [key, value] : keys)
    description[key] = Value(value);
  AutoreleasePool pool;
  Director* director = Director::getInstance();
  for (auto _ : state) {
    // Building the particle system and starting its scene are left out of the time; only the five
    // frames and the wait for GL count.
    state.PauseTiming();
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(ParticleSystemQuad::create(description));
    director->runWithScene(scene.get());
    state.ResumeTiming();
    for (int frame = 0; frame < 5; ++frame)
      director->stepFrame(1.0f / 60.0f);
    glFinish();
  }
  director->reset();
  setUpRendering(director);
}
// The single iteration covers all five frames, so the figure is their sum, not a time per frame.
BENCHMARK(BM_ParticlesAMillionPointsWide)->Unit(benchmark::kMillisecond)->Iterations(1);
const bool wideParticlesDescribed = whelpwise::bench::describeFigure(
    "BM_ParticlesAMillionPointsWide", "particles_asked_1e6_points_wide_5_frames", "ms");

// 200 PNGs of 64 x 64 noise (so that decoding has work to do).
const std::vector<std::string>& pngFiles() {
  // The static is filled on the first call, which both loading benchmarks make before their loops,
  // so they read the same files and neither times the writing.
  static std::vector<std::string> files = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "whelpwise_render_bench").string();
    std::filesystem::create_directories(dir);
    std::mt19937 random(11);
    std::vector<std::string> out;
    for (int i = 0; i < kFiles; ++i) {
      std::vector<uint8_t> px(64 * 64 * 4);
      for (auto& b : px)
        b = static_cast<uint8_t>(random());
      std::string path = dir + "/p" + std::to_string(i) + ".png";
      whelpwise::bench::writeAssetPng(path, px.data(), 64, 64);
      out.push_back(path);
    }
    return out;
  }();
  return files;
}

// Mean time of a background pass, kept for the sequential benchmark's ratio. It stays 0 when the
// background benchmark has not run.
double g_backgroundMs = 0.0;

void BM_TextureCacheBackgroundLoad200(benchmark::State& state) {
  if (!setUpGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return;
  }
  AutoreleasePool pool;
  const auto& files = pngFiles();
  Director* director = Director::getInstance();
  double total = 0.0;
  for (auto _ : state) {
    // Both caches are emptied before the clock starts; otherwise later iterations would find the
    // textures already loaded.
    TextureCache::shared().removeAllTextures();
    FileUtils::shared().purgeCachedEntries();
    int done = 0;
    auto start = std::chrono::steady_clock::now();
    for (const auto& f : files)
      TextureCache::shared().addImageAsync(f, [&done](Texture2D*) { ++done; });
    // The wait ends only once all 200 callbacks have run, and frames keep being stepped meanwhile,
    // as in a running game.
    while (done < kFiles)
      director->stepFrame(1.0f / 60.0f);
    glFinish();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    total += elapsed.count();
    // Draining here, after the time is taken, releases each pass's autoreleased objects instead of
    // piling them up over ten passes.
    pool.drain();
  }
  g_backgroundMs = total * 1000.0 / static_cast<double>(state.iterations());
}
// Manual time makes the library report what SetIterationTime was given, which leaves out the cache
// clearing and the draining.
BENCHMARK(BM_TextureCacheBackgroundLoad200)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
const bool backgroundDescribed = whelpwise::bench::describeFigure(
    "BM_TextureCacheBackgroundLoad200", "texture_cache_background_load_200_png", "ms wall time");

void BM_TextureCacheSequentialLoad200(benchmark::State& state) {
  if (!setUpGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return;
  }
  AutoreleasePool pool;
  const auto& files = pngFiles();
  double total = 0.0;
  for (auto _ : state) {
    TextureCache::shared().removeAllTextures();
    FileUtils::shared().purgeCachedEntries();
    auto start = std::chrono::steady_clock::now();
    // Each call finishes its image before the next begins, and no frame is stepped; DoNotOptimize
    // keeps the otherwise unused result.
    for (const auto& f : files)
      benchmark::DoNotOptimize(TextureCache::shared().addImage(f));
    glFinish();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    total += elapsed.count();
    pool.drain();
  }
  double sequentialMs = total * 1000.0 / static_cast<double>(state.iterations());
  // The ratio needs the background benchmark to have run earlier in the same process, so its
  // registration must stay first; when filtered out, the check avoids dividing by zero. With 120
  // ms here and 40 ms there it reports 3.
  if (g_backgroundMs > 0.0)
    whelpwise::bench::reportFigure("texture_cache_background_speedup_200_png",
                                   sequentialMs / g_backgroundMs, "x (sequential / background)");
  TextureCache::shared().removeAllTextures();
}
BENCHMARK(BM_TextureCacheSequentialLoad200)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
const bool sequentialDescribed = whelpwise::bench::describeFigure(
    "BM_TextureCacheSequentialLoad200", "texture_cache_sequential_load_200_png", "ms wall time");

}  // namespace

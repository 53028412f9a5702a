// The painting canvas's figures on a 1024 x 768 picture drawn headless: one finger move of a
// stroke (a 40-point segment of a 24-point pen, stamped every point and flushed into the
// picture), keeping a picture for undo, and a flood fill of most of the picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/figures.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/gl.h"
#include "engine/render/headless_gl_view.h"
#include "engine/render/render_setup.h"
#include "engine/render/texture_cache.h"
#include "framework/draw/zr_canvas.h"
#include "framework/draw/zr_graphics.h"
#include "framework/draw/zr_pen.h"

namespace {

using namespace engine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The undo history's debug lines would bury the table.
bool setUpGL() {
  static bool quiet = [] {
    setLogSink([](LogLevel level, std::string_view tag, std::string_view message) {
      if (level != LogLevel::Debug)
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(message.size()), message.data());
    });
    return true;
  }();
  return quiet && whelpwise::bench::setUpHeadlessGL();
}

// A canvas with a round-ish 24 x 24 brush.
RefPtr<ZRCanvas> makeCanvas() {
  std::vector<uint8_t> px(24 * 24 * 4);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      int dx = x - 12, dy = y - 12;
      uint8_t a = dx * dx + dy * dy <= 144 ? 255 : 0;
      uint8_t* p = &px[static_cast<size_t>((y * 24 + x) * 4)];
      p[0] = a;
      p[3] = a;
    }
  RefPtr<Image> image = Image::create();
  image->initWithRawData(px.data(), px.size(), 24, 24, PixelFormat::RGBA8888, true);
  TextureCache::shared().addImage(image.get(), "bench-brush");
  RefPtr<ZRCanvas> canvas = ZRCanvas::create(kWidth, kHeight);
  canvas->setPen(ZRPen::create("bench-brush"));
  return canvas;
}

void BM_CanvasStrokeMove(benchmark::State& state) {
  if (!setUpGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return;
  }
  AutoreleasePool pool;
  RefPtr<ZRCanvas> canvas = makeCanvas();
  canvas->beginContinuousLine(true);
  Vec2 last{100, 100};
  float dx = 40.0f;
  for (auto _ : state) {
    Vec2 next{last.x + dx, last.y};
    if (next.x > kWidth - 100 || next.x < 100) {
      dx = -dx;
      next = {last.x + dx, last.y};
    }
    canvas->beginDraw();
    canvas->drawLine(last, next);
    canvas->endDraw();
    glFinish();  // the software rasteriser's work belongs to the move
    last = next;
  }
  canvas->endContinuousLine(true);
}
BENCHMARK(BM_CanvasStrokeMove)->Unit(benchmark::kMillisecond);
const bool strokeDescribed = whelpwise::bench::describeFigure(
    "BM_CanvasStrokeMove", "canvas_stroke_move_40_points_1024x768", "ms/move");

void BM_CanvasPushUndo(benchmark::State& state) {
  if (!setUpGL()) {
    state.SkipWithError("EGL surfaceless is not available");
    return;
  }
  AutoreleasePool pool;
  RefPtr<ZRCanvas> canvas = makeCanvas();
  canvas->setEnableUndo(true, 5);
  for (auto _ : state)
    benchmark::DoNotOptimize(canvas->pushUndo());
}
BENCHMARK(BM_CanvasPushUndo)->Unit(benchmark::kMillisecond);
const bool undoDescribed = whelpwise::bench::describeFigure(
    "BM_CanvasPushUndo", "canvas_push_undo_1024x768", "ms/picture");

void BM_FloodFill(benchmark::State& state) {
  // A white picture with a black frame 10 pixels in: the fill covers nearly all of it.
  std::vector<uint8_t> px(static_cast<size_t>(kWidth * kHeight * 4), 255);
  RefPtr<Image> original = Image::create();
  original->initWithRawData(px.data(), px.size(), kWidth, kHeight, PixelFormat::RGBA8888, false);
  for (int x = 10; x < kWidth - 10; ++x) {
    original->setPixel(x, 10, {0, 0, 0, 255});
    original->setPixel(x, kHeight - 11, {0, 0, 0, 255});
  }
  for (int y = 10; y < kHeight - 10; ++y) {
    original->setPixel(10, y, {0, 0, 0, 255});
    original->setPixel(kWidth - 11, y, {0, 0, 0, 255});
  }
  for (auto _ : state) {
    state.PauseTiming();
    RefPtr<Image> image = Image::create();
    image->initWithRawData(original->getData(), original->getDataLen(), kWidth, kHeight,
                           PixelFormat::RGBA8888, false);
    state.ResumeTiming();
    ZRGraphics::fillColor(image.get(), {kWidth / 2.0f, kHeight / 2.0f}, {0, 255, 0, 255},
                          Color4B{0, 0, 0, 255}, 30);
  }
}
BENCHMARK(BM_FloodFill)->Unit(benchmark::kMillisecond);
const bool fillDescribed =
    whelpwise::bench::describeFigure("BM_FloodFill", "flood_fill_1024x768", "ms/fill");

}  // namespace

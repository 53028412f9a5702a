// The figures every care level's benchmark takes alike: a frame of its busiest moment headless
// (the game thread's work up to the queued draw commands) and drawn with EGL, its background
// preload on cold caches, and its building once that preload is done. Each level's benchmark
// brings its busy moment and its two scene functions.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace engine {
class Scene;
}

namespace whelpwise::bench {

/// Runs the frames of `state` at a level's busiest moment (it builds the level and skips with an
/// error when the moment cannot be reached).
using BusyFrames = void (*)(benchmark::State& state);
using CreateScene = engine::Scene* (*)(void* data);
using AsyncLoadSceneResource = bool (*)();

/// `busyFrames` with the renderer taking every draw command and dropping them instead of
/// sending them to GL; the counter "queued_commands" is the most a frame queued.
void busiestFramesHeadless(benchmark::State& state, BusyFrames busyFrames);
/// `busyFrames` drawn in an EGL view (skipped when the machine has none).
void busiestFramesEGL(benchmark::State& state, BusyFrames busyFrames);
/// The background loading the loading scene waits for, on caches emptied before each run.
void preloadOnColdCaches(benchmark::State& state, AsyncLoadSceneResource load);
/// Building the level once its preload is done (what the loading scene does next); an error
/// when it cannot be built or cannot be played.
void buildPreloaded(benchmark::State& state, AsyncLoadSceneResource load, CreateScene create);

/// Registers a level's two loading benchmarks, "BM_<name>Preload" (ten runs, real time) and
/// "BM_<name>Build", with their figures "<figure>_preload" and "<figure>_build" in ms. Returns
/// true so it can initialise a static.
bool registerLoadingBenchmarks(const std::string& name, const std::string& figure,
                               AsyncLoadSceneResource load, CreateScene create);

}  // namespace whelpwise::bench

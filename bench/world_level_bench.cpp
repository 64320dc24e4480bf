// world_level_bench.cpp -- the whole level as the game's room builds it (614
// placements and what their Create events make), at the start position and
// in its busiest camera arena: one game step headless without drawing, and
// one whole frame on the headless context with the real renderer, the step
// and the draw passes (the ground and shadow pass first) timed apart and
// waited for until the renderer has finished the frame.
//
// LevelFrameInBusiestArenaShortcuts draws that frame with the drawing
// shortcuts on and off in turn (on_ms, plain_ms).
//
// Counters of the frame benchmarks, per frame: step_ms (the step without its
// draw passes), draw_ms (the draw passes, the end of the frame and the wait
// for the renderer), frame_median_ms and frame_p90_ms (the median and the
// 90th percentile of step and draw together), draw_calls (draws that reach
// GL), vertices (what those draws hand GL), flushes (batches the vertex
// batch sent) and instances (active instances after the step). The frame
// and step benchmarks also say how loaded the machine was over the run
// (steal_pct, busy_pct: machine_load.h).
//
// The busiest arena is the camera arena with the most instances of the
// level within the culling distance of its point: what is active while the
// camera stands there. The player is brought there with the menus closed,
// and the frames run on until the culling and the camera have settled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/bench_gl.h"
#include "bench/machine_load.h"
#include "bench/game_bench.h"
#include "engine/app/event_passes.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/object/instance.h"
#include "engine/platform/gl_functions.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

using game_ids::kSlot_controlled;
using game_ids::kSlot_escape_menu;
using game_ids::kSlot_ga_uit_menu;
using game_ids::kSlot_hoofd;
using game_ids::kSlot_hspd;
using game_ids::kSlot_menu;
using game_ids::kSlot_title_t;
using game_ids::kSlot_vspd;
using game_ids::kSlot_zspd;

// What the culling keeps active around the camera.
constexpr double kCullDistance = 1400;
// Frames run before a position is measured: the logo intro has gone and the
// title walk has reached its spot; after a move the culling has passed over
// every instance and the camera has eased to the arena.
constexpr int kSettleFrames = 400;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The draw passes of a step, timed by wrapping the frame loop's room drawing.
double s_drawPassMs = 0;
void (*s_drawRoom)() = nullptr;
void TimedDrawRoom() {
  double t = NowMs();
  if (s_drawRoom) s_drawRoom();
  else DrawEventPasses();
  s_drawPassMs += NowMs() - t;
}

int InstanceCount() {
  int n = 0;
  if (Run_Room)
    for (CInstance* inst = Run_Room->m_Active.first; inst; inst = inst->m_pNext) ++n;
  return n;
}

// One whole frame as the window shows it; answers the time of its step
// without the draw passes, and adds the draw time to *drawMs.
double Frame(double* drawMs) {
  double start = NowMs();
  s_drawPassMs = 0;
  GR_D3D_Start_Frame();
  DoAStep();
  double stepped = NowMs();
  GR_D3D_Finish_Frame(false);
  g_GL.Finish();
  *drawMs += s_drawPassMs + (NowMs() - stepped);
  return stepped - start - s_drawPassMs;
}

void Frames(int n) {
  double ignored = 0;
  for (int i = 0; i < n; ++i) Frame(&ignored);
}

int FirstOf(int object) {
  CInstance* found = nullptr;
  for (CInstance* inst = Run_Room->m_Active.first; inst && !found; inst = inst->m_pNext)
    if (inst->m_objectIndex == object) found = inst;
  return found ? found->m_id : -1;
}

struct Arena {
  int id = -1;
  double x = 0, y = 0;
  int near = 0;
};

// The camera arena with the most instances within the culling distance.
Arena BusiestArena() {
  using namespace game_ids;
  const int arenaObjects[] = {kObject_camera_arena, kObject_camera_arena_line, kObject_camera_arena_line_2,
                              kObject_obj_orchard_arena, kObject_obj_brievenbus_area};
  std::vector<CInstance*> all;
  for (CInstance* inst = Run_Room->m_Active.first; inst; inst = inst->m_pNext) all.push_back(inst);
  Arena best;
  for (CInstance* arena : all) {
    bool isArena = false;
    for (int object : arenaObjects) isArena |= arena->m_objectIndex == object;
    if (!isArena) continue;
    int near = 0;
    for (CInstance* inst : all)
      if (std::hypot(inst->m_x - arena->m_x, inst->m_y - arena->m_y) < kCullDistance) ++near;
    if (near > best.near) best = {arena->m_id, arena->m_x, arena->m_y, near};
  }
  return best;
}

Arena s_busiest;

// Started once, with the draw calls counted and the draw passes timed, and
// run past the logo intro to the title screen: the start position.
bool Started(benchmark::State& state) {
  static bool started = [] {
    if (!game_bench::StartGame()) return false;
    // Counted before the first step culls anything.
    s_busiest = BusiestArena();
    bench_gl::CountDraws();
    s_drawRoom = g_FrameLoopDrawRoom;
    g_FrameLoopDrawRoom = TimedDrawRoom;
    Draw_Automatic = true;
    Frames(kSettleFrames);
    return true;
  }();
  if (!started) state.SkipWithError("the game's data file did not load");
  return started;
}

// The player past the title with the menus closed, brought to the busiest
// arena with its head and the camera, at rest; once.
bool InBusiestArena(benchmark::State& state) {
  if (!Started(state)) return false;
  static const Arena arena = [] {
    const Arena found = s_busiest;
    using namespace game_ids;
    int camera = FirstOf(kObject_o_camera), man = FirstOf(kObject_man);
    if (camera < 0 || man < 0 || found.id < 0) return Arena{};
    game::Set(camera, kSlot_menu, 0);
    game::Set(camera, kSlot_escape_menu, 0);
    game::Set(camera, kSlot_ga_uit_menu, 1);
    game::Set(camera, kSlot_title_t, 5);
    game::Set(man, kSlot_controlled, 1);
    for (int id : {man, static_cast<int>(game::Get(man, kSlot_hoofd))}) {
      game::SetBuiltin(id, g_VAR_x, found.x);
      game::SetBuiltin(id, g_VAR_y, found.y);
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
    }
    game::SetBuiltin(camera, g_VAR_x, found.x);
    game::SetBuiltin(camera, g_VAR_y, found.y);
    Frames(kSettleFrames);
    fprintf(stderr, "busiest arena: instance %d (object %d) at (%.0f, %.0f), %d instances within %.0f\n", found.id,
            Instance_Find(found.id) ? Instance_Find(found.id)->m_objectIndex : -1, found.x, found.y, found.near,
            kCullDistance);
    return found;
  }();
  if (arena.id < 0) state.SkipWithError("no camera arena or no player character");
  return arena.id >= 0;
}

void LevelStep(benchmark::State& state) {
  const bench_load::LoadDuringRun load;
  Draw_Automatic = false;
  for (auto _ : state) DoAStep();
  Draw_Automatic = true;
  state.counters["instances"] = InstanceCount();
  load.Report(state);
}

void LevelFrame(benchmark::State& state) {
  double stepMs = 0, drawMs = 0;
  int batches = Graphics::BatchCount();
  bench_gl::g_draws = 0;
  bench_gl::g_vertices = 0;
  std::vector<double> whole;  // each frame's step and draw
  const bench_load::LoadDuringRun load;
  for (auto _ : state) {
    const double drawnBefore = drawMs, step = Frame(&drawMs);
    stepMs += step;
    whole.push_back(step + drawMs - drawnBefore);
  }
  const double frames = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  // The mean above takes in every spell a shared machine gives the frames
  // less of its processors; the median and the 90th percentile show what a
  // frame costs most of the time.
  std::sort(whole.begin(), whole.end());
  if (!whole.empty()) {
    state.counters["frame_median_ms"] = whole[whole.size() / 2];
    state.counters["frame_p90_ms"] = whole[whole.size() * 9 / 10];
  }
  state.counters["step_ms"] = stepMs / frames;
  state.counters["draw_ms"] = drawMs / frames;
  state.counters["draw_calls"] = bench_gl::g_draws / frames;
  state.counters["vertices"] = static_cast<double>(bench_gl::g_vertices) / frames;
  state.counters["flushes"] = (Graphics::BatchCount() - batches) / frames;
  state.counters["instances"] = InstanceCount();
  load.Report(state);
}

void LevelStepAtStart(benchmark::State& state) {
  if (Started(state)) LevelStep(state);
}
BENCHMARK(LevelStepAtStart)->Unit(benchmark::kMillisecond);

void LevelFrameAtStart(benchmark::State& state) {
  if (Started(state)) LevelFrame(state);
}
BENCHMARK(LevelFrameAtStart)->Unit(benchmark::kMillisecond);

void LevelStepInBusiestArena(benchmark::State& state) {
  if (InBusiestArena(state)) LevelStep(state);
}
BENCHMARK(LevelStepInBusiestArena)->Unit(benchmark::kMillisecond);

void LevelFrameInBusiestArena(benchmark::State& state) {
  if (InBusiestArena(state)) LevelFrame(state);
}
BENCHMARK(LevelFrameInBusiestArena)->Unit(benchmark::kMillisecond);

// The whole frame in the busiest arena with the drawing shortcuts on and
// off in alternate frames (on_ms, plain_ms): what they save the game.
void LevelFrameInBusiestArenaShortcuts(benchmark::State& state) {
  if (!InBusiestArena(state)) return;
  double ignored = 0;
  bench_gl::AlternateShortcuts(state, [&] { Frame(&ignored); });
}
BENCHMARK(LevelFrameInBusiestArenaShortcuts)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace

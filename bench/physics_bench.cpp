// physics_bench.cpp -- a pile of N dynamic 16 x 16 boxes dropped in a grid
// onto a floor between two walls (32 pixels per metre, sleeping off), built
// and stepped through the physics built-ins with collision events, beside
// bare Box2D on the same scene with the same iterations, in the same run.
// Timed: creating the bodies plus the first step (the fastest of five runs
// each), and 600 steps of 1/60 s after 60 settling ones (the wrapper's and
// the library's steps alternate), in wall time and, beside it, in the
// thread's processor time (step_cpu_ratio), which a busy machine's
// preemptions leave out.
// The scene is checked: the pile rests on the floor (contacts, no box below
// it or outside the walls) and every box stands where bare Box2D puts it.
// Goals: a step at most 1.15 times the library's, creation plus the first
// step at most twice.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench/machine_load.h"
#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "engine/builtins/physics_builtins.h"
#include "engine/core/code_entry.h"
#include "engine/core/function_table.h"
#include "engine/core/link_record.h"
#include "engine/core/timing.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/object/with_obj_iterator.h"
#include "engine/physics/physics_world.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

namespace {

constexpr float kScale = 1.0f / 32.0f;  // metres per pixel
constexpr int kColumns = 50;
constexpr float kSpacing = 20;     // pixels between box centres
constexpr float kFloorTop = 2000;  // pixels
constexpr float kLeft = 20, kRight = kLeft + 20 + kColumns * kSpacing;  // inner faces of the walls
constexpr int kSettle = 60, kTimed = 600;
constexpr int kIterations = 10;
constexpr int kCreateRuns = 5;

int g_events = 0;
void CountCollision(CInstance*, CInstance*) { ++g_events; }
const CompiledFunctionEntry kCollision = {"osl_Object_box_Collision_0", CompiledFunction(&CountCollision)};

// Each event owns its code entry.
void GiveEvent(int object, int other) {
  auto* code = new CCode(-1, false);
  code->m_kind = CODE_KIND_CODE;
  code->m_pFunc = &kCollision;
  CObjectZU* o = Object_Data(object);
  o->QXCreateEvent(EVENT_COLLISION, other);
  CEvent*& slot = o->m_events[EVENT_COLLISION].events[other];
  CEvent_Free(slot);
  slot = CEvent_WithCode(code);
}

double Call(const char* name, std::initializer_list<double> values) {
  int id = -1;
  if (!Code_Function_Find(name, &id)) return -1;
  std::vector<RValue> args;
  for (double v : values) {
    RValue a{};
    RValue_SetReal(&a, v);
    args.push_back(a);
  }
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  the_functions[id].function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
  return result.kind == VALUE_REAL ? result.val : -1;
}

// A static box of the given half extents (pixels) centred at (x, y).
struct Slab {
  float x, y, hw, hh;
};

struct Pile {
  int n;
  CRoom* room = nullptr;
  int box = 0, wall = 0;
  std::vector<CInstance*> boxes;     // in the order the binding visits them
  std::vector<b2Vec2> starts;        // their first positions (pixels)
  std::vector<b2Body*> bareBoxes;    // the same order
  std::vector<Slab> slabs;
  std::vector<CInstance*> slabInstances;
  b2World* bare = nullptr;

  explicit Pile(int count) : n(count) {
    Timing_Init();
    INITIALIZE_Instance_Class();
    Object_Init();
    Room_Init();
    Wiring_Install();
    InitPhysicsFunctions();
    box = Object_Add();
    wall = Object_Add();
    GiveEvent(box, box);
    GiveEvent(box, wall);
    Create_Object_Lists();
    room_maxid = INSTANCE_FIRST_ID;  // ids above the object indices
    room = new CRoom();
    room->m_speed = 60;
    Run_Room_Set(room);
    New_Room = ROOM_NONE;
    const int rows = (n + kColumns - 1) / kColumns;
    const float top = kFloorTop - 20 - float(rows) * kSpacing;
    slabs = {{(kLeft + kRight) / 2, kFloorTop + 10, (kRight - kLeft) / 2 + 20, 10},
             {kLeft - 10, top - 200 + (kFloorTop - top + 200) / 2, 10, (kFloorTop - top + 200) / 2},
             {kRight + 10, top - 200 + (kFloorTop - top + 200) / 2, 10, (kFloorTop - top + 200) / 2}};
    for (const Slab& s : slabs) slabInstances.push_back(room->AddInstance(s.x, s.y, wall));
    for (int i = 0; i < n; ++i)
      room->AddInstance(kLeft + 20 + float(i % kColumns) * kSpacing, kFloorTop - 20 - float(i / kColumns) * kSpacing,
                        box);
    for (WithObjIterator it(box, nullptr, nullptr); *it; it.Next()) {
      boxes.push_back(*it);
      starts.emplace_back(float((*it)->m_x), float((*it)->m_y));
    }
  }
  ~Pile() {
    delete bare;
    Run_Room_Set(nullptr);
    delete room;  // its instances, then its world
    CPhysicsFixtureFactory::Clear();
    CPhysicsJointFactory::Clear();
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();  // the events delete their code entry
    FINALIZE_Code_Function();
    Room_Free();
    FINALIZE_Instance_Class();
  }
  CPhysicsWorld* world() const { return static_cast<CPhysicsWorld*>(room->m_pPhysicsWorldObject); }

  // A new room world and a new bare world, the boxes back at their starts.
  void Reset() {
    delete world();
    room->m_pPhysicsWorldObject = nullptr;
    CPhysicsFixtureFactory::Clear();
    Call("physics_world_create", {kScale});
    Call("physics_world_gravity", {0, 10});
    world()->m_pWorld->SetAllowSleeping(false);
    for (size_t k = 0; k < boxes.size(); ++k) {
      boxes[k]->m_x = starts[k].x;
      boxes[k]->m_y = starts[k].y;
      boxes[k]->SetImageAngle(0);
    }
    delete bare;
    bare = new b2World(b2Vec2(0, 10));
    bare->SetAllowSleeping(false);
    bareBoxes.clear();
  }
  // The room's bodies through the built-ins: one definition per slab bound
  // to its instance, one box definition bound to the box object.
  void BindWrapped() {
    for (size_t k = 0; k < slabs.size(); ++k) {
      const double f = Call("physics_fixture_create", {});
      Call("physics_fixture_set_box_shape", {f, slabs[k].hw, slabs[k].hh});
      Call("physics_fixture_bind", {f, double(slabInstances[k]->m_id)});
    }
    const double f = Call("physics_fixture_create", {});
    Call("physics_fixture_set_box_shape", {f, 8, 8});
    Call("physics_fixture_set_density", {f, 1});
    Call("physics_fixture_bind", {f, double(box)});
  }
  // The same bodies made directly, in the same order with the same values.
  void BuildBare() {
    b2FixtureDef fd;  // the definition's defaults: friction 0.2, no restitution
    fd.friction = 0.2f;
    b2PolygonShape shape;
    fd.shape = &shape;
    for (const Slab& s : slabs) {
      b2BodyDef bd;
      bd.angle = 0 * -kPhysicsDegToRad;
      bd.position.Set(s.x * kScale, s.y * kScale);
      shape.SetAsBox(s.hw * kScale, s.hh * kScale);
      bare->CreateBody(&bd)->CreateFixture(&fd);
    }
    shape.SetAsBox(8 * kScale, 8 * kScale);
    fd.density = 1;
    for (const b2Vec2& p : starts) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.angle = 0 * -kPhysicsDegToRad;
      bd.position.Set(p.x * kScale, p.y * kScale);
      b2Body* b = bare->CreateBody(&bd);
      b->CreateFixture(&fd);
      bareBoxes.push_back(b);
    }
  }
  void StepWrapped() { Physics_Step(room, 60, false); }
  void StepBare() { bare->Step(1.0f / 60.0f, kIterations, kIterations); }

  // Empty when the pile is what it claims, else what is wrong.
  const char* Check(int eventsOfLastStep, double* largestDifference) const {
    double worst = 0;
    for (size_t k = 0; k < boxes.size(); ++k) {
      const b2Vec2 w = boxes[k]->m_pPhysicsObject->m_pBody->GetPosition();
      const b2Vec2 b = bareBoxes[k]->GetPosition();
      worst = std::fmax(worst, std::fmax(std::fabs(w.x - b.x), std::fabs(w.y - b.y)));
    }
    *largestDifference = worst;
    if (eventsOfLastStep < n) return "too few collision events: the boxes do not touch";
    for (CInstance* i : boxes) {
      if (!std::isfinite(i->m_x) || !std::isfinite(i->m_y)) return "a box has no finite position";
      if (i->m_y > kFloorTop - 7.5 || i->m_x < kLeft || i->m_x > kRight) return "a box left the pile";
    }
    if (worst > 1e-6) return "the boxes do not stand where bare Box2D puts them";
    return nullptr;
  }
};

// The calling thread's processor time: on a shared machine a step is often
// put off for others, which its wall time counts and this does not.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_PhysicsPileAgainstBareBox2D(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const bench_load::LoadDuringRun load;
  Pile pile(static_cast<int>(state.range(0)));
  Clock::duration createWrapped{}, createBare{}, stepWrapped{}, stepBare{};
  double cpuWrapped = 0, cpuBare = 0;
  for (auto _ : state) {
    // Creation is a few milliseconds: the fastest of several runs of each,
    // alternating, stands for it. The last run's worlds go on.
    createWrapped = createBare = Clock::duration::max();
    for (int run = 0; run < kCreateRuns; ++run) {
      pile.Reset();
      auto t0 = Clock::now();
      pile.BindWrapped();
      pile.StepWrapped();
      auto t1 = Clock::now();
      pile.BuildBare();
      pile.StepBare();
      auto t2 = Clock::now();
      createWrapped = std::min(createWrapped, t1 - t0);
      createBare = std::min(createBare, t2 - t1);
    }
    for (int k = 1; k < kSettle; ++k) {
      pile.StepWrapped();
      pile.StepBare();
    }
    for (int k = 0; k < kTimed; ++k) {
      g_events = 0;
      const double c0 = ThreadMs();
      const auto t0 = Clock::now();
      pile.StepWrapped();
      const auto t1 = Clock::now();
      const double c1 = ThreadMs();
      pile.StepBare();
      const auto t2 = Clock::now();
      const double c2 = ThreadMs();
      stepWrapped += t1 - t0;
      stepBare += t2 - t1;
      cpuWrapped += c1 - c0;
      cpuBare += c2 - c1;
    }
  }
  load.Report(state);
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const double stepRatio = ms(stepWrapped) / std::fmax(ms(stepBare), 1e-9);
  const double createRatio = ms(createWrapped) / std::fmax(ms(createBare), 1e-9);
  double difference = 0;
  const char* wrong = pile.Check(g_events, &difference);
  state.counters["step_ratio"] = stepRatio;
  state.counters["step_cpu_ratio"] = cpuWrapped / std::fmax(cpuBare, 1e-9);
  state.counters["step_ms"] = ms(stepWrapped) / kTimed;
  state.counters["bare_step_ms"] = ms(stepBare) / kTimed;
  state.counters["create_ratio"] = createRatio;
  state.counters["create_ms"] = ms(createWrapped);
  state.counters["bare_create_ms"] = ms(createBare);
  state.counters["events"] = g_events;
  state.counters["largest_difference_m"] = difference;
  // The error hides the counters: it carries the figures itself.
  static std::string error;
  char figures[160];
  std::snprintf(figures, sizeof figures, " (step %.3f x bare, creation and first step %.3f x bare)", stepRatio,
                createRatio);
  if (wrong) error = wrong;
  else if (stepRatio > 1.15) error = "a step costs more than 1.15 times bare Box2D's";
  else if (createRatio > 2) error = "creating the bodies and the first step cost more than twice bare Box2D's";
  else return;
  error += figures;
  state.SkipWithError(error.c_str());
}
BENCHMARK(BM_PhysicsPileAgainstBareBox2D)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

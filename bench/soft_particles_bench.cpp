// soft_particles_bench.cpp -- the room world's game step with a pool of
// liquid soft particles in a tank and a crate floating on it, at about
// 2,250 and 9,000 particles (radius 1 pixel, 0.1 metres a pixel). Checks
// that the pool rests in the tank (no particle through the floor) and
// holds the crate up, then reports the microseconds a step at each size and
// per_particle_large_over_small, the cost a particle at four times the count
// over its cost at one: the neighbour grid keeps it near 1 (all pairs
// would make it 4); more than 2 fails.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/timing.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/soft_particles.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

namespace {

// The engine state both pools share (objects, instances, rooms).
struct Engine {
  Engine() {
    Timing_Init();
    Object_Init();
    INITIALIZE_Instance_Class();
    Room_Init();
    Room_Install();
    Physics_Install();
    object = Object_Add();
    Object_Data(object)->m_physicsEnabled = true;
  }
  ~Engine() {
    Run_Room_Set(nullptr);
    CPhysicsFixtureFactory::Clear();
    Room_Free();
    FINALIZE_Instance_Class();
    FINALIZE_Object_Main();
  }
  int object = -1;
};

struct Pool {
  CRoom* room = nullptr;
  CPhysicsWorld* world = nullptr;
  CInstance* crate = nullptr;
  int object;
  float floorTop = 400;

  Pool(int objectIndex, float depth) : object(objectIndex) {
    room = new CRoom();
    room->m_speed = 60;
    Run_Room_Set(room);
    world = new CPhysicsWorld(0.1f, 60);
    world->SetGravity(0, 10);
    room->m_pPhysicsWorldObject = world;
    Bind(200, 410, 120, 10, 0);  // floor, top at 400
    Bind(90, 250, 10, 160, 0);   // walls at 100 and 300
    Bind(310, 250, 10, 160, 0);
    CSoftParticles* p = world->m_pParticles;
    p->m_radius = 0.1f;
    p->BeginParticleGroup(0, 0, 200, floorTop - depth / 2, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0);
    p->ParticleGroupBox(98, depth / 2);
    p->EndParticleGroup();
    for (int s = 0; s < 120; ++s) world->Update(60, false);
    crate = room->AddInstance(200, floorTop - depth - 40, object);
    Bind(200, floorTop - depth - 40, 20, 20, 0.5f, crate);
    for (int s = 0; s < 120; ++s) world->Update(60, false);
    Run_Room_Set(nullptr);
  }
  void Bind(float x, float y, float hw, float hh, float density, CInstance* i = nullptr) {
    if (!i) i = room->AddInstance(x, y, object);
    CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
    f->SetBoxShape(hw * 0.1f, hh * 0.1f);
    f->m_def.density = density;
    world->CreateBody(f, i, 0, 0);
  }
  // The pool rests in the tank and the crate floats on it (its bottom off
  // the floor).
  bool Holds() const {
    for (const b2Vec2& q : world->m_pParticles->m_pos)
      if (q.y * 10 > floorTop || q.x * 10 < 100 || q.x * 10 > 300) return false;
    return crate->m_y + 20 < floorTop - 4;
  }
  ~Pool() { delete room; }  // its instances, then its world
};

void BM_SoftParticlePoolStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Engine engine;
  Pool small(engine.object, 26), large(engine.object, 104);  // about 2,250 and 9,000 particles
  Pool* pools[2] = {&small, &large};
  Clock::duration spent[2]{};
  int steps = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      Run_Room_Set(pools[k]->room);
      const auto t0 = Clock::now();
      pools[k]->world->Update(60, false);
      spent[k] += Clock::now() - t0;
    }
    ++steps;
  }
  Run_Room_Set(nullptr);
  if (!small.Holds() || !large.Holds()) {
    state.SkipWithError("a pool does not rest in its tank under the crate");
    return;
  }
  double perParticle[2];
  for (int k = 0; k < 2; ++k) {
    const int count = pools[k]->world->m_pParticles->Count();
    const double us = std::chrono::duration<double, std::micro>(spent[k]).count() / steps;
    state.counters[k ? "us_per_step_large" : "us_per_step_small"] = us;
    state.counters[k ? "particles_large" : "particles_small"] = count;
    perParticle[k] = us / count;
  }
  const double ratio = perParticle[1] / perParticle[0];
  state.counters["per_particle_large_over_small"] = ratio;
  if (ratio > 2) state.SkipWithError("a particle costs more than twice as much at four times the count");
}
BENCHMARK(BM_SoftParticlePoolStep)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

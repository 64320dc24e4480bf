// physics_bench.cpp -- one game step of a room world of 500 falling boxes on
// a ground (the library's steps, the write-back to instances and the contact
// dispatch) against the library's own step and force clearing of the same
// scene, timed side by side in one run; the wrapper may cost at most half
// as much again.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "engine/core/timing.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/physics/physics_world.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

namespace {

constexpr int kBodies = 500;

struct Scene {
  CRoom* room = nullptr;
  CPhysicsWorld* world = nullptr;
  b2World* plain = nullptr;

  Scene() {
    Timing_Init();
    Object_Init();
    INITIALIZE_Instance_Class();
    Room_Init();
    Wiring_Install();
    room = new CRoom();
    room->m_speed = 60;
    Run_Room_Set(room);
    const int box = Object_Add(), ground = Object_Add();
    world = new CPhysicsWorld(0.1f, 60);
    room->m_pPhysicsWorldObject = world;
    plain = new b2World(b2Vec2(0, 10));
    CPhysicsFixture* boxDef = CPhysicsFixtureFactory::CreateFixture();
    boxDef->SetBoxShape(0.4f, 0.4f);
    boxDef->m_def.density = 1;
    CPhysicsFixture* groundDef = CPhysicsFixtureFactory::CreateFixture();
    groundDef->SetBoxShape(200, 1);
    CInstance* g = room->AddInstance(1000, 800, ground);
    world->CreateBody(groundDef, g, 0, 0);
    b2BodyDef gd;
    gd.position.Set(100, 80);
    plain->CreateBody(&gd)->CreateFixture(&groundDef->m_def);
    for (int i = 0; i < kBodies; ++i) {
      const float x = 200 + float(i % 50) * 20, y = 100 + float(i / 50) * 20;
      world->CreateBody(boxDef, room->AddInstance(x, y, box), 0, 0);
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position.Set(x * 0.1f, y * 0.1f);
      plain->CreateBody(&bd)->CreateFixture(&boxDef->m_def);
    }
  }
  ~Scene() {
    delete plain;
    Run_Room_Set(nullptr);
    delete room;  // its instances, then its world
    CPhysicsFixtureFactory::Clear();
    Room_Free();
    FINALIZE_Instance_Class();
    FINALIZE_Object_Main();
  }
};

void BM_PhysicsUpdateAgainstPlainStep(benchmark::State& state) {
  Scene scene;
  using Clock = std::chrono::steady_clock;
  Clock::duration wrapped{}, plain{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scene.world->Update(60, false);
    const auto t1 = Clock::now();
    scene.plain->Step(1.0f / 60.0f, 10, 10);
    scene.plain->ClearForces();
    const auto t2 = Clock::now();
    wrapped += t1 - t0;
    plain += t2 - t1;
  }
  const double ratio = double(wrapped.count()) / double(plain.count() > 0 ? plain.count() : 1);
  state.counters["ratio"] = ratio;
  if (ratio > 1.5) state.SkipWithError("the world's update costs more than 1.5 times the library's step");
}
BENCHMARK(BM_PhysicsUpdateAgainstPlainStep)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

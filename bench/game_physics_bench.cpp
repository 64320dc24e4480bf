// game_physics_bench.cpp -- the game's collision passes over a level's worth
// of colliders (50 beams, 50 balls and 50 posts): every pair the beams' and
// the balls' passes hand to the collision scripts, once per step, in the
// game's own room loaded from its data file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/room_switch.h"
#include "engine/builtins/variables_registration.h"
#include "engine/object/instance.h"
#include "engine/object/collision.h"
#include "game/common/scripts.h"
#include "game/link/game_link.h"
#include "game/physics/physics_support.h"
#include "bench/game_bench.h"
#include "tests/support/written_game.h"

namespace {

using namespace game_ids;

struct Colliders {
  std::vector<int> beams, balls, posts;
};

int Node(int object, double x, double y, double z, double radius) {
  int id = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), object);
  game::SetBuiltin(id, g_VAR_x, x);
  game::SetBuiltin(id, g_VAR_y, y);
  game::Set(id, kSlot_z, z);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
  game::Set(id, kSlot_mass, 10);
  game::Set(id, kSlot_radius, radius);
  game::Set(id, kSlot_height, 100);
  // Beams take their depth through the camera once the room steps.
  game::Set(id, kSlot_camera, game::Builtin(nullptr, nullptr, g_FUNC_instance_find, {kObject_o_camera, 0}));
  return id;
}

// The game loaded and its room started; the colliders laid out on a grid
// 120 apart, so that neighbours touch now and then as in the garden.
bool StartGame(Colliders* c) {
  if (!game_bench::StartGame()) return false;
  for (int i = 0; i < 150; ++i) {
    double x = 120.0 * (i % 15), y = 120.0 * (i / 15);
    if (i % 3 == 0) {
      int beam = Node(kObject_obj_capsule, x, y, 10, 5);
      game::Set(beam, kSlot_ander, Node(kObject_obj_moveable, x + 100, y + 60, 10, 5));
      c->beams.push_back(beam);
    } else if (i % 3 == 1) {
      c->balls.push_back(Node(kObject_obj_ball, x + 30, y - 10, 10, 10));
    } else {
      c->posts.push_back(Node(kObject_obj_cylinder, x, y, 0, 8));
    }
  }
  return true;
}

void CollisionPasses(benchmark::State& state) {
  static Colliders c;
  static bool started = StartGame(&c);
  if (!started) {
    state.SkipWithError("the game's data file did not load");
    return;
  }
  CInstance* runner = Instance_Find(c.beams[0]);
  auto call = [runner](TCompiledScript script, int a, int b) {
    game::Script(script, runner, runner, {static_cast<double>(a), static_cast<double>(b)});
  };
  for (auto _ : state) {
    for (size_t i = 0; i < c.beams.size(); ++i) {
      for (int ball : c.balls) call(osl_Script_capsule_ball_collision, c.beams[i], ball);
      for (size_t j = i + 1; j < c.beams.size(); ++j) call(osl_Script_capsule_capsule_collision, c.beams[i], c.beams[j]);
      for (int post : c.posts) call(osl_Script_cylinder_capsule_collision, post, c.beams[i]);
    }
    for (size_t i = 0; i < c.balls.size(); ++i) {
      for (size_t j = i + 1; j < c.balls.size(); ++j) call(osl_Script_ball_ball_collision, c.balls[i], c.balls[j]);
      for (int post : c.posts) call(osl_Script_cylinder_ball_collision, post, c.balls[i]);
    }
  }
  size_t pairs = c.beams.size() * (c.balls.size() + c.posts.size()) + c.beams.size() * (c.beams.size() - 1) / 2 +
                 c.balls.size() * (c.balls.size() - 1) / 2 + c.balls.size() * c.posts.size();
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(CollisionPasses)->Unit(benchmark::kMicrosecond);

}  // namespace

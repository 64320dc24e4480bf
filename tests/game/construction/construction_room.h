// construction_room.h -- the game's room for the building and garden
// tests: beams and sheets made through their real Create chain and paired
// by their first step, ends placed at chosen points, holes, stand-in
// instances without events, and the sound requests of the game.
#pragma once

#include <cmath>
#include <optional>

#include "game/world/world_support.h"
#include "tests/game/game_room.h"
#include "tests/game/sound_log.h"

namespace gametest {

class ConstructionRoom : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    // The orchard counts as the world's Create leaves them.
    game::SetGlobal(kSlot_appels, 0);
    game::SetGlobal(kSlot_player_trees_made, 0);
    sounds_.emplace();
  }
  void TearDown() override {
    sounds_.reset();
    GameRoom::TearDown();
  }

  // A beam or sheet paired by its first step, both ends still and at rest on
  // the ground.
  int MakeBeam(int object = kObject_obj_balk, double x = 0, double y = 0) {
    int beam = Make(object, x, y);
    DoAStep();
    return beam;
  }
  // Puts the ends of a beam at a and b, with no speed.
  static void PlaceEnds(int beam, game::Vec3 a, game::Vec3 b) {
    for (auto [id, p] : {std::pair{beam, a}, {game::Ander(beam), b}}) {
      game::SetBuiltin(id, g_VAR_x, p.x);
      game::SetBuiltin(id, g_VAR_y, p.y);
      game::Set(id, kSlot_z, p.z);
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
    }
  }
  static int Place(int object, double x, double y) {
    int id = Make(object, x, y);
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    return id;
  }
  // An instance of an object without events, standing in for one whose
  // variables alone matter (a crown, a tree).
  static int StandIn(double x, double y) { return Place(kObject_object113, x, y); }
  void Destroy(int id) {
    QXRValue target(static_cast<double>(id));
    QXRValue* args[] = {&target};
    QXOSL_instance_destroy(Self(), Self(), 1, args);
  }
  bool Exists(int id) { return QXOSL_instance_exists(Self(), Self(), id); }
  static int Count(int object) {
    int n = 0;
    game::With(nullptr, nullptr, object, [&](CInstance*, CInstance*) { ++n; });
    return n;
  }
  static int Newest(int object) {
    int found = game::kNoone;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) {
      if (found == game::kNoone) found = game::SelfId(s);
    });
    return found;
  }
  // Runs f(id) for every instance of the object, listed first, newest first.
  template <typename F>
  static void With(int object, F f) {
    std::vector<int> ids;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) { ids.push_back(game::SelfId(s)); });
    for (int id : ids) f(id);
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) DoAStep();
  }
  static double Distance2D(int a, int b) { return std::hypot(game::X(a) - game::X(b), game::Y(a) - game::Y(b)); }
  // The sound requests of one asset.
  std::vector<SoundRequest> SoundsOf(double asset) const {
    std::vector<SoundRequest> out;
    for (const SoundRequest& r : sounds_->requests())
      if (r.asset == asset) out.push_back(r);
    return out;
  }

  std::optional<SoundLog> sounds_;
};

}  // namespace gametest

// nature.h -- the trees, their crowns, the leaf pools and the apple keeper:
// scripts and events by the names of their code entries, and the leaf
// pool's update and drawing passes that every pool owner runs.
#pragma once

#include "game/crafting/crafting.h"

GAME_SCRIPT(add_blad);
GAME_SCRIPT(spawn_apple);
GAME_SCRIPT(apples_in_tree);
GAME_SCRIPT(zorg_voor_genoeg_appels);

#define NATURE_EVENT(name) void osl_Object_##name(CInstance* self, CInstance* other)
NATURE_EVENT(obj_blaadjes_Create_0);
NATURE_EVENT(obj_blaadjes_Step_0);
NATURE_EVENT(obj_blaadjes_Draw_72);
NATURE_EVENT(obj_blaadjes_Draw_0);
NATURE_EVENT(obj_tree_Create_0);
NATURE_EVENT(obj_tree_Destroy_0);
NATURE_EVENT(obj_tree_Step_1);
NATURE_EVENT(obj_tree_Step_0);
NATURE_EVENT(obj_tree_Draw_0);
NATURE_EVENT(obj_tree_KeyPress_32);
NATURE_EVENT(obj_tree_fake_Create_0);
NATURE_EVENT(obj_tree_fake_Destroy_0);
NATURE_EVENT(obj_tree_fake_Step_0);
NATURE_EVENT(obj_tree_fake_Draw_0);
NATURE_EVENT(obj_tree_top_Create_0);
NATURE_EVENT(obj_tree_top_Alarm_0);
NATURE_EVENT(obj_tree_top_Step_0);
NATURE_EVENT(obj_tree_top_Draw_72);
NATURE_EVENT(obj_tree_top_Draw_0);

namespace game {

// The velocity arrays of a leaf pool: hs, vs, zs on the crowns, hspd, vspd,
// zspd on the world's own pool.
struct LeafVelocity {
  int h, v, w;
};
constexpr LeafVelocity kCrownLeaves{game_ids::kSlot_hs, game_ids::kSlot_vs, game_ids::kSlot_zs};
constexpr LeafVelocity kPoolLeaves{game_ids::kSlot_hspd, game_ids::kSlot_vspd, game_ids::kSlot_zspd};

// One step of every leaf of the caller's pool: rise, flutter down in the
// wind, lie on the ground.
void UpdateLeaves(CInstance* self, const LeafVelocity& vel);
// The leaves on the ground (Draw Begin) or those in the air (Draw).
void DrawLeaves(CInstance* self, CInstance* other, bool onGround);

// The visibility margins test of trees and crowns against view 0.
bool InWidenedView(CInstance* self, double sx, double sy, double side, double above, double below);

// Runs onTyre() once for each hanging tyre whose tree has this crown. A
// tyre whose tree is gone (felled while the tyre was culled) hangs from
// nothing.
template <typename OnTyre>
void ForEachTyreOn(CInstance* self, CInstance* other, int crown, OnTyre onTyre) {
  With(self, other, game_ids::kObject_obj_autoband, [&](CInstance* ts, CInstance* to) {
    int tree = static_cast<int>(SelfGetOr0(ts, game_ids::kSlot_my_tree));
    if (tree == kNoone || tree == 0 || !ExistsReal(ts, to, tree)) return;
    if (Same(GetOr0(tree, game_ids::kSlot_top), crown)) onTyre();
  });
}

}  // namespace game

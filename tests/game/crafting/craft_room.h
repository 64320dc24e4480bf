// craft_room.h -- the fixture room of the crafting, tool and tree tests: the
// items these tests place carry the item protocol (an item whose own Create
// is not built yet runs its parent's in its place), and helpers that place
// items and count instances, and the sound requests recorded.
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include "game/crafting/crafting.h"
#include "game/nature/nature.h"
#include "tests/game/game_room.h"
#include "tests/game/sound_log.h"


namespace gametest {

// The link record without the level, where the Create and End Step of each
// item these tests place run their parent's for as long as the item's own
// are the placeholder.
// An event that runs the parent's event of the same kind, the stand-in for
// an item event not built yet.
inline void ParentEventOnly(CInstance* self, CInstance* other) { QXOSL_event_inherited(self, other); }

inline void InitLLVMWithItemParents(SLLVMVars* record) {
  InitLLVMWithoutLevel(record);
  static const char* const kStandIns[] = {
      "osl_Object_obj_rock_Create_0",        "osl_Object_obj_gat_Create_0",
      "osl_Object_obj_seed_Create_0",        "osl_Object_obj_apple_Create_0",
      "osl_Object_obj_graspatch_Create_0",   "osl_Object_obj_wol_Create_0",
      "osl_Object_obj_hek_optie_Create_0",   "osl_Object_obj_flower_Create_0",
      "osl_Object_obj_onkruid_Create_0",     "osl_Object_obj_skelter_wiel_Create_0",
      "osl_Object_obj_treasure_map_Create_0", "osl_Object_obj_stok_Create_0",
      "osl_Object_obj_autoband_Create_0",    "osl_Object_obj_balk_Create_0",
      "osl_Object_obj_ladder_Create_0",      "osl_Object_obj_hek_gate_Create_0",
      "osl_Object_obj_skelter_Create_0",     "osl_Object_obj_karretje_Create_0",
      "osl_Object_obj_paaltje_Create_0",     "osl_Object_tree_stump_Create_0",
      "osl_Object_obj_letter_Create_0",
      "osl_Object_obj_wol_Step_2",           "osl_Object_obj_ladder_Step_2",
      "osl_Object_obj_skelter_Step_2",       "osl_Object_obj_karretje_Step_2",
  };
  for (uint32_t i = 0; i < record->nCompiledFunctions; ++i) {
    CompiledFunctionEntry& row = record->pOSLFuncs[i];
    for (const char* name : kStandIns)
      if (std::strcmp(row.pName, name) == 0 && Game_IsPlaceholder(row)) BindEvent(row, row.pName, ParentEventOnly);
  }
}

class CraftRoom : public GameRoom {
 protected:
  RecordInit LinkRecord() const override { return InitLLVMWithItemParents; }
  void SetUp() override {
    GameRoom::SetUp();
    sounds_.emplace();
    game::Set(game::kWorld, kSlot_cull_timer, 0);
    game::Set(game::kWorld, kSlot_wind_x, 0);
    game::Set(game::kWorld, kSlot_wind_y, 0);
  }
  void TearDown() override {
    sounds_.reset();
    GameRoom::TearDown();
  }
  // How many requests of the sound asset the sound scripts were asked for.
  int Heard(double asset) const {
    int n = 0;
    for (const SoundRequest& q : sounds_->requests()) n += q.asset == asset;
    return n;
  }

  // An item of the object at (x, y, z), at rest.
  static int Item(int object, double x, double y, double z = 0) {
    int id = Make(object, x, y);
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    game::Set(id, kSlot_z, z);
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
    return id;
  }
  static int AnderOf(int id) { return static_cast<int>(game::Get(id, kSlot_ander)); }
  bool Alive(int id) const { return QXOSL_instance_exists(Self(), Self(), id); }
  static int Count(int object) {
    int n = 0;
    game::With(nullptr, nullptr, object, [&](CInstance*, CInstance*) { ++n; });
    return n;
  }
  // The instances of exactly this object (not its descendants), oldest first.
  static std::vector<int> All(int object) {
    std::vector<int> ids;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      if (game::ObjectOf(id) == object) ids.insert(ids.begin(), id);
    });
    return ids;
  }
  static std::string Text(int id, int slot) {
    QXRValue v;
    QXOSL_Variable_GetValue(id, slot, ARRAY_INDEX_NONE, &v);
    if ((v.kind & KIND_MASK) != VALUE_STRING || !v.pRefString || !v.pRefString->m_thing) return "";
    return v.pRefString->m_thing;
  }
  void Kill(int id) const { game::Destroy(Self(), Self(), id); }

  std::optional<SoundLog> sounds_;
};

}  // namespace gametest

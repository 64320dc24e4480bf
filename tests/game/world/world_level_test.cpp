// world_level_test.cpp -- the game's room started as the game starts it:
// the world controller's state after its Create, the 614 layout rows
// placed in order and recorded, the named placements and their set-up,
// and placements seeded by their position.
#include <cmath>
#include <optional>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "game/world/world_support.h"
#include "tests/game/game_room.h"
#include "tests/game/sound_log.h"
#include "tools/gamegen/game_tables.h"
#include "tools/gamegen/level_layout.h"

namespace gametest {

// The game's room as the game starts it.
class WorldLevelBase : public GameRoom {
 protected:
  bool BuildsLevel() const override { return true; }
};

}  // namespace gametest

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

class WorldLevel : public WorldLevelBase {
 protected:
  void BeforeRoomStarts() override { sounds_.emplace(); }
  void TearDown() override {
    sounds_.reset();
    GameRoom::TearDown();
  }

  static std::string Text(int id, int slot) {
    QXRValue v;
    game::GetValueAt(id, slot, ARRAY_INDEX_NONE, &v);
    return RValue_Kind(&v) == VALUE_STRING ? std::string(QXGetString(&v, 0)) : std::string("<not a text>");
  }
  static int ObjectOf(int id) { return static_cast<int>(game::GetBuiltin(id, g_VAR_object_index)); }
  // The map entry for a name: its id, or nullopt when the name has none.
  std::optional<int> Placement(const char* name) {
    QXRValue map(game::Get(kWorld, kSlot_level_obj)), key(name), found;
    QXRValue* args[] = {&map, &key};
    QXOSL_CallLegacyFunction(Self(), Self(), found, 2, g_FUNC_ds_map_find_value.index, args);
    if (RValue_Kind(&found) == VALUE_UNDEFINED) return std::nullopt;
    return static_cast<int>(REAL_RValue_Ex(&found));
  }
  double MapSize(double map) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find("ds_map_size", &index));
    QXRValue m(map), size;
    QXRValue* args[] = {&m};
    QXOSL_CallLegacyFunction(Self(), Self(), size, 1, index, args);
    return REAL_RValue_Ex(&size);
  }

  std::optional<SoundLog> sounds_;
};

TEST_F(WorldLevel, CreateGivesEveryWorldVariableItsStartingValue) {
  struct Case {
    int slot;
    double value;
  };
  const Case cases[] = {
      {kSlot_should_cull, 0}, {kSlot_dont_clear, 1}, {kSlot_cull_timer, 0}, {kSlot_appel_spawn_timer, 0},
      {kSlot_no_cull_frames, 30}, {kSlot_culling_enabled, 1}, {kSlot_shadow_surface, kNoone},
      {kSlot_mission_count, 3}, {kSlot_active_mission, kNoone}, {kSlot_mission_complete_timer, 0},
      {kSlot_cur_mission_completed, 0}, {kSlot_music_on, 1}, {kSlot_normal_music, kNoone},
      {kSlot_forest_music, kNoone}, {kSlot_orchard_music, kNoone}, {kSlot_normal_music_vol, 0},
      {kSlot_target_orchard_music_vol, 0}, {kSlot_skelter_completed, 0}, {kSlot_sheep_pen_completed, 0},
      {kSlot_orchard_completed, 0}, {kSlot_house_completed, 0}, {kSlot_ball_collision_counter, 0},
      {kSlot_capsule_collision_counter, 0}, {kSlot_culled_obj_count, 0}, {kSlot_shadow_balls, 0},
      {kSlot_shadow_lines, 0},
      // The first goal check wrote the three goal areas.
      {kSlot_sheep_check_x, 1160}, {kSlot_sheep_check_y, 29}, {kSlot_sheep_check_radius, 400},
      {kSlot_orchard_check_x, -643}, {kSlot_orchard_check_y, 543}, {kSlot_orchard_check_radius, 300},
      {kSlot_house_check_x, 235}, {kSlot_house_check_y, 122}, {kSlot_house_check_radius, 300},
  };
  for (const Case& c : cases) EXPECT_EQ(game::Get(kWorld, c.slot), c.value) << gamegen::SlotVariables()[c.slot];
  const double missions[] = {kScript_mission_apples, kScript_mission_voetbal, kScript_mission_tuin};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(game::GetAt(kWorld, kSlot_missions, i), missions[i]);
    EXPECT_EQ(game::GetAt(kWorld, kSlot_mission_completed_arr, i), 0);
  }
  EXPECT_EQ(missions[0], 93);
  double wind = game::Get(kWorld, kSlot_wind_dir), rot = game::Get(kWorld, kSlot_wind_rot);
  EXPECT_TRUE(wind >= 0 && wind < 360 && rot >= 0 && rot < 360);
  for (int slot : {kSlot_player_trees_made, kSlot_treasure_maps_spawned, kSlot_waypoint_count})
    EXPECT_EQ(game::GetGlobal(slot), 0);
  // The apple count starts at 0 and counts the level's placed apples.
  EXPECT_EQ(game::GetGlobal(kSlot_appels),
            game::Builtin(Self(), Self(), g_FUNC_instance_number, {double(kObject_obj_apple)}));
  for (const LinkVariableRecord* size : {&g_VAR_room_width, &g_VAR_room_height})
    EXPECT_EQ(game::ViewElement0(Instance_Find(world_), *size), 1);
  // The editor, the wind-streak spawner and the falling leaves exist once.
  for (int object : {kObject_editor, kObject_obj_windstreakspawner, kObject_obj_blaadjes})
    EXPECT_EQ(game::Builtin(Self(), Self(), g_FUNC_instance_number, {double(object)}), 1) << object;
  // The background sound loops from the start at gain 0.1 (placed items
  // such as the saw start their own sounds while the layout is placed).
  const SoundRequest* background = nullptr;
  for (const SoundRequest& r : sounds_->requests())
    if (r.asset == 14 && !background) background = &r;
  ASSERT_NE(background, nullptr);
  EXPECT_FALSE(background->world);
  EXPECT_EQ(background->pitch, 1);
  EXPECT_EQ(background->gain, 0.1);
}

TEST_F(WorldLevel, EveryLayoutRowIsPlacedInOrderAndRecordedInTheEditor) {
  const std::vector<gamegen::LayoutRow>& rows = gamegen::LevelLayout();
  ASSERT_EQ(rows.size(), 614u);
  int editor = FirstOf(kObject_editor);
  ASSERT_EQ(game::Get(editor, kSlot_created_obj_count), 614);
  for (size_t n = 0; n < rows.size(); ++n) {
    SCOPED_TRACE("row " + std::to_string(n + 1));
    int id = static_cast<int>(game::GetAt(editor, kSlot_created_obj, static_cast<int>(n)));
    ASSERT_GT(id, 0);
    EXPECT_EQ(ObjectOf(id), rows[n].object);
    // The standing-beam and cross-beam presets move onto the hole or beam
    // they build on; the editor's record keeps their row's position.
    bool movesItself = rows[n].object == kObject_obj_gat_balk || rows[n].object == kObject_obj_gat_balk_kort ||
                       rows[n].object == kObject_obj_dwars_balk;
    if (!movesItself) {
      EXPECT_EQ(game::X(id), rows[n].x);
      EXPECT_EQ(game::Y(id), rows[n].y);
    }
    QXRValue data;
    game::GetValueAt(editor, kSlot_create_data, static_cast<int>(n), &data);
    ASSERT_EQ(RValue_Kind(&data), VALUE_ARRAY);
    const double numbers[] = {double(rows[n].x), double(rows[n].y), double(rows[n].object)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(REAL_RValue_Ex(ARRAY_RVAL_RValue(&data, i)), numbers[i]);
    EXPECT_STREQ(QXGetString(ARRAY_RVAL_RValue(&data, 3), 0), rows[n].name);
  }
  // The characters are the first instances the layout makes.
  EXPECT_EQ(ObjectOf(static_cast<int>(game::GetAt(editor, kSlot_created_obj, 0))), kObject_man);
  EXPECT_EQ(ObjectOf(static_cast<int>(game::GetAt(editor, kSlot_created_obj, 1))), kObject_buurman);
}

TEST_F(WorldLevel, NamedPlacementsAreRegisteredAndSetUp) {
  EXPECT_EQ(MapSize(game::Get(kWorld, kSlot_level_obj)), 7);
  int editor = FirstOf(kObject_editor);
  struct Case {
    const char* name;
    int row;
    int object;
    const char* text;  // the sign's text, null for the others
  };
  const Case cases[] = {
      {"zaag_boom", 155, kObject_obj_tree, nullptr},        {"schaap_achter_hek", 381, kObject_obj_schaap, nullptr},
      {"sign_kart", 386, kObject_obj_bord, "playground"},   {"sign_house", 393, kObject_obj_bord, "shed"},
      {"sign_forest", 470, kObject_obj_bord, "forest"},     {"sign_sheeppen", 581, kObject_obj_bord, "sheep pen"},
      {"sign_orchard", 589, kObject_obj_bord, "orchard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<int> id = Placement(c.name);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, game::GetAt(editor, kSlot_created_obj, c.row - 1));
    EXPECT_EQ(ObjectOf(*id), c.object);
    if (c.text) {
      EXPECT_EQ(Text(*id, kSlot_bord_tekst), c.text);
    }
  }
  EXPECT_FALSE(Placement("no such placement").has_value());
  EXPECT_EQ(game::Get(*Placement("sign_orchard"), kSlot_angle), -100);
  // Of the three sheep only the one behind the fence chases.
  int chasing = 0, sheep = 0;
  game::With(Self(), Self(), kObject_obj_schaap, [&](CInstance* s, CInstance*) {
    ++sheep;
    if (game::Truthy(game::SelfGetOr0(s, kSlot_chase_if_hekjes_destroyed))) {
      ++chasing;
      EXPECT_EQ(game::SelfId(s), *Placement("schaap_achter_hek"));
    }
  });
  EXPECT_EQ(sheep, 3);
  EXPECT_EQ(chasing, 1);
  // Every tree of the layout stands fully grown.
  int trees = 0;
  game::With(Self(), Self(), kObject_obj_tree, [&](CInstance* s, CInstance*) {
    ++trees;
    EXPECT_EQ(game::SelfGet(s, kSlot_grow_t), 1);
  });
  EXPECT_EQ(trees, 19);
}

TEST_F(WorldLevel, APlacementDrawsItsRandomNumbersFromItsPosition) {
  // A beam's Create draws its colour and its direction: the same position
  // gives the same draws, another position others, whatever came before.
  auto place = [&](double x, double y) {
    QXRValue ax(x), ay(y), object(static_cast<double>(kObject_obj_capsule)), name(""), id;
    QXRValue* args[] = {&ax, &ay, &object, &name};
    osl_Script_create_obj(Self(), Self(), id, 4, args);
    int beam = static_cast<int>(REAL_RValue_Ex(&id));
    return std::pair{game::Get(beam, kSlot_color), game::Get(beam, kSlot_start_dir)};
  };
  auto first = place(100, 200);
  QXOSL_random(1);
  auto again = place(100, 200);
  auto elsewhere = place(101, 200);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, elsewhere);
  // An unnamed placement adds no name; each placement is recorded.
  EXPECT_EQ(MapSize(game::Get(kWorld, kSlot_level_obj)), 7);
  EXPECT_EQ(game::Get(FirstOf(kObject_editor), kSlot_created_obj_count), 617);
}

TEST_F(WorldLevel, APlacementOfNoObjectIsRecordedAsMinusOne) {
  QXRValue x(5.0), y(6.0), object(9999.0), name("nothing"), id;
  QXRValue* args[] = {&x, &y, &object, &name};
  osl_Script_create_obj(Self(), Self(), id, 4, args);
  EXPECT_EQ(REAL_RValue_Ex(&id), -1);
  EXPECT_EQ(game::GetAt(FirstOf(kObject_editor), kSlot_created_obj, 614), -1);
  EXPECT_EQ(Placement("nothing"), -1);
}

}  // namespace

namespace {

using namespace gametest;

class WorldLevelRuns : public WorldLevelBase {};

// Every instance's object, position and the numbers its Create drew, but
// for the fixture's own helper instance (made after the level, its Create
// draws from the clock-seeded generator).
struct Placed {
  int object;
  double x, y, z, radius, color, startDir;
  bool operator==(const Placed&) const = default;
};
std::vector<Placed> Snapshot(int helper) {
  std::vector<Placed> out;
  game::With(nullptr, nullptr, -3, [&](CInstance* s, CInstance*) {
    int id = game::SelfId(s);
    if (id == helper) return;
    out.push_back({static_cast<int>(game::GetBuiltin(id, g_VAR_object_index)), game::X(id), game::Y(id),
                   game::SelfGetOr0(s, kSlot_z), game::SelfGetOr0(s, kSlot_radius), game::SelfGetOr0(s, kSlot_color),
                   game::SelfGetOr0(s, kSlot_start_dir)});
  });
  return out;
}

TEST_F(WorldLevelRuns, TwoStartsPlaceTheSameLevelAndItStepsWithEveryBodyFinite) {
  std::vector<Placed> first = Snapshot(self_);
  TearDown();
  SetUp();
  std::vector<Placed> second = Snapshot(self_);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_GT(first.size(), 614u);
  EXPECT_TRUE(first == second);
  for (int step = 0; step < 120; ++step) DoAStep();
  game::With(nullptr, nullptr, kObject_obj_moveable, [&](CInstance* s, CInstance*) {
    int id = game::SelfId(s);
    double z = game::SelfGetOr0(s, kSlot_z);
    ASSERT_TRUE(std::isfinite(game::X(id)) && std::isfinite(game::Y(id)) && std::isfinite(z)) << id;
  });
}

}  // namespace

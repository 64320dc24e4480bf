// level_scripts_test.cpp -- the level scripts nothing in the game calls: a
// fence of linked posts along a line, the list of what is to be brought
// along, the emptying of the level down to the instances marked to
// survive, culled ones included, with the world's lists reset, and the
// older layout placed into the emptied level.
#include <algorithm>
#include <string>

#include "engine/core/function_table.h"
#include "game/world/world_support.h"
#include "tests/game/debug_lines.h"
#include "tests/game/game_room.h"
#include "tests/support/script_errors.h"
#include "tools/gamegen/older_layout.h"

GAME_SCRIPT(create_hek);
GAME_SCRIPT(objects_in_car);
GAME_SCRIPT(clear_objects);
GAME_SCRIPT(script163);

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

class LevelScripts : public GameRoom {
 protected:
  static std::vector<int> All(int object) {
    std::vector<int> out;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) { out.push_back(game::SelfId(s)); });
    std::sort(out.begin(), out.end());
    return out;
  }
  int Count(int object) { return static_cast<int>(game::Builtin(Self(), Self(), g_FUNC_instance_number, {double(object)})); }
};

TEST_F(LevelScripts, AFenceLineGetsLinkedPostsEveryHundredAndFifty) {
  struct Case {
    double x2, y2;
    int posts;
  } cases[] = {{300, 0, 3}, {0, -450, 4}, {70, 0, 1}, {120, 0, 2}};
  for (const Case& c : cases) {
    for (int id : All(kObject_obj_paaltje)) game::Builtin(Self(), Self(), g_FUNC_instance_destroy, {double(id)});
    int pieces = Count(kObject_obj_hek);
    std::vector<int> before = All(kObject_obj_paaltje);
    Call(osl_Script_create_hek, {0, 0, c.x2, c.y2});
    EXPECT_EQ(Count(kObject_obj_hek), pieces + 1);
    std::vector<int> posts;
    for (int id : All(kObject_obj_paaltje))
      if (std::find(before.begin(), before.end(), id) == before.end()) posts.push_back(id);
    ASSERT_EQ(static_cast<int>(posts.size()), c.posts) << c.x2 << ", " << c.y2;
    for (int i = 0; i < c.posts; ++i) {
      double t = c.posts == 1 ? 0 : double(i) / (c.posts - 1);
      EXPECT_NEAR(game::X(posts[i]), c.x2 * t, 2.0001);
      EXPECT_NEAR(game::Y(posts[i]), c.y2 * t, 2.0001);
      EXPECT_EQ(game::Get(posts[i], kSlot_preplaced), 1);
      bool last = i + 1 == c.posts;
      EXPECT_EQ(game::GetOr0(posts[i], kSlot_next_hekjes_count), last ? 0 : 1);
      if (!last) {
        EXPECT_EQ(game::GetAt(posts[i], kSlot_next_hekjes, 0), posts[i + 1]);
      }
    }
  }
}

TEST_F(LevelScripts, ObjectsInTheCarAreTheBroughtOnesWithoutABringParent) {
  QXRValue list;
  osl_Script_objects_in_car(Self(), Self(), list, 0, nullptr);
  ASSERT_EQ(RValue_Kind(&list), VALUE_ARRAY);
  EXPECT_EQ(ARRAY_RVAL_RValue(&list, 0), nullptr) << "empty";
  struct Case {
    double brought;  // -1: no variable
    bool parent;
    bool listed;
  } cases[] = {{1, false, true}, {0.9, false, false}, {2, true, false}, {-1, false, false}, {1, false, true}};
  std::vector<double> want;
  for (const Case& c : cases) {
    int id = Make(kObject_object113, 0, 0);
    if (c.brought >= 0) game::Set(id, kSlot_will_be_brought, c.brought);
    if (c.parent) game::Set(id, kSlot_bring_parent, 0);
    if (c.listed) want.push_back(id);
  }
  osl_Script_objects_in_car(Self(), Self(), list, 0, nullptr);
  std::vector<double> got;
  for (int i = 0; ARRAY_RVAL_RValue(&list, i); ++i) got.push_back(REAL_RValue_Ex(ARRAY_RVAL_RValue(&list, i)));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

// The game's room as the game starts it.
class ClearedLevel : public LevelScripts {
 protected:
  bool BuildsLevel() const override { return true; }
};

TEST_F(ClearedLevel, ClearingKeepsOnlyTheMarkedInstancesAndEmptiesTheLists) {
  // One instance far off is culled first: it goes as well.
  int far = Make(kObject_object113, 9000, 9000);
  game::SetBuiltin(far, g_VAR_x, 9000);
  game::Set(far, kSlot_should_cull, 1);
  game::Set(far, kSlot_camera, camera_);
  Call(osl_Script_cull_object, {double(far)});
  ASSERT_EQ(game::Get(kWorld, kSlot_culled_obj_count), 1);
  game::Set(self_, kSlot_dont_clear, 0);
  DebugLines lines;
  Call(osl_Script_clear_objects, {});
  DoAStep();  // the destroyed instances leave the room at the end of the step
  std::vector<int> left = All(game::kWithAll);
  std::vector<int> kept = {FirstOf(kObject_world), FirstOf(kObject_editor), FirstOf(kObject_o_camera)};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
  CInstance* world = Instance_Find(FirstOf(kObject_world));
  EXPECT_FALSE(game::Truthy(game::Script(osl_Script_instance_exists_real, world, world, {double(far)})));
  std::string text = lines.Text();
  for (const char* name : {"world", "editor", "o_camera"})
    EXPECT_NE(text.find(std::string("kept object ") + name + "\n"), std::string::npos) << name;
  // Only those three are kept (the boundary's own alarms may report too).
  size_t kept_lines = 0;
  for (size_t at = text.find("kept object "); at != std::string::npos; at = text.find("kept object ", at + 1)) ++kept_lines;
  EXPECT_EQ(kept_lines, 3u) << text;
  for (int slot : {kSlot_ball_count, kSlot_capsule_count, kSlot_static_ball_count, kSlot_static_capsule_count,
                   kSlot_misc_collider_count, kSlot_culled_obj_count, kSlot_ball_collision_counter,
                   kSlot_capsule_collision_counter})
    EXPECT_EQ(game::Get(kWorld, slot), 0);
  for (int slot : {kSlot_ball_obj, kSlot_capsule_obj, kSlot_static_ball_obj, kSlot_static_capsule_obj,
                   kSlot_misc_collider})
    EXPECT_EQ(game::GetAt(kWorld, slot, 0), kNoone);
  QXRValue map(game::Get(kWorld, kSlot_level_obj)), key("zaag_boom"), found;
  QXRValue* args[] = {&map, &key};
  QXOSL_CallLegacyFunction(nullptr, nullptr, found, 2, g_FUNC_ds_map_find_value.index, args);
  EXPECT_EQ(RValue_Kind(&found), VALUE_UNDEFINED);
  QXRValue script;
  game::GetValueAt(FirstOf(kObject_editor), kSlot_level_script, ARRAY_INDEX_NONE, &script);
  EXPECT_STREQ(QXGetString(&script, 0), "");
  EXPECT_EQ(game::Get(FirstOf(kObject_editor), kSlot_created_obj_count), 614) << "the records stay";
}

// The older layout, placed where the level was cleared: its 497 rows in
// order, each recorded by the editor, the saw tree its one name, and the
// level it makes runs.
TEST_F(ClearedLevel, TheOlderLayoutPlacesItsRowsInOrderWithTheSawTreeItsOneName) {
  game::Set(self_, kSlot_dont_clear, 1);
  Call(osl_Script_clear_objects, {});
  DoAStep();
  int editor = FirstOf(kObject_editor);
  const int before = static_cast<int>(game::Get(editor, kSlot_created_obj_count));
  EXPECT_EQ(CallList(osl_Script_script163, {}), 0);

  const std::vector<gamegen::LayoutRow>& rows = gamegen::OlderLayout();
  ASSERT_EQ(rows.size(), 497u);
  ASSERT_EQ(game::Get(editor, kSlot_created_obj_count), before + 497);
  std::vector<int> ids;
  for (size_t n = 0; n < rows.size(); ++n) {
    SCOPED_TRACE("row " + std::to_string(n + 1));
    int id = static_cast<int>(game::GetAt(editor, kSlot_created_obj, before + static_cast<int>(n)));
    ASSERT_GT(id, 0);
    EXPECT_EQ(game::GetBuiltin(id, g_VAR_object_index), rows[n].object);
    QXRValue data;
    game::GetValueAt(editor, kSlot_create_data, before + static_cast<int>(n), &data);
    ASSERT_EQ(RValue_Kind(&data), VALUE_ARRAY);
    const double numbers[] = {double(rows[n].x), double(rows[n].y), double(rows[n].object)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(REAL_RValue_Ex(ARRAY_RVAL_RValue(&data, i)), numbers[i]);
    EXPECT_STREQ(QXGetString(ARRAY_RVAL_RValue(&data, 3), 0), rows[n].name);
    ids.push_back(id);
  }
  std::vector<int> distinct = ids;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "each placement its own instance";

  // The named-placement map holds the saw tree of row 175 and nothing else.
  QXRValue map(game::Get(kWorld, kSlot_level_obj)), size;
  QXRValue* sizeArgs[] = {&map};
  int mapSize = -1;
  ASSERT_TRUE(Code_Function_Find("ds_map_size", &mapSize));
  QXOSL_CallLegacyFunction(nullptr, nullptr, size, 1, mapSize, sizeArgs);
  EXPECT_EQ(REAL_RValue_Ex(&size), 1);
  QXRValue key("zaag_boom"), found;
  QXRValue* args[] = {&map, &key};
  QXOSL_CallLegacyFunction(nullptr, nullptr, found, 2, g_FUNC_ds_map_find_value.index, args);
  ASSERT_EQ(RValue_Kind(&found), VALUE_REAL);
  int tree = static_cast<int>(REAL_RValue_Ex(&found));
  EXPECT_EQ(tree, ids[174]);
  EXPECT_EQ(game::GetBuiltin(tree, g_VAR_object_index), kObject_obj_tree);
  EXPECT_EQ(game::X(tree), 1113);
  EXPECT_EQ(game::Y(tree), 1790);
  // The player of the older level starts at its first row.
  EXPECT_EQ(game::X(ids[0]), 199);
  EXPECT_EQ(game::Y(ids[0]), -879);

  // The older level runs: no script error stops the room.
  for (int frame = 0; frame < 60; ++frame) {
    DoAStep();
    ASSERT_EQ(test_errors::TakeLastErrorMessage(), "") << "frame " << frame;
  }
}

}  // namespace

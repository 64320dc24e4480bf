// The resource family's object, room, script, timeline, path and asset
// built-ins as scripts call them: indices are checked before use (a missing
// resource answers its row's value and changes nothing), errors are the
// non-fatal ones, and edits land in the resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/console.h"
#include "engine/core/constants.h"
#include "engine/core/link_record.h"
#include "engine/core/script.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/draw/resource_builtins.h"
#include "engine/object/collision.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/path.h"
#include "engine/object/timeline.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/scoped_value.h"

namespace {

using builtin_test::Call;
using builtin_test::Row0;
using builtin_test::TextOf;
using test_qx::Num;
using test_qx::Str;

using builtin_test::Fn;
double N(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args).val; }
std::string S(const char* name, std::initializer_list<QXRValue> args) { return TextOf(Call(Fn(name), args)); }

class ResourceBuiltins : public builtin_test::ErrorRecorder {
 protected:
  void SetUp() override {
    ErrorRecorder::SetUp();
    g_fileVersion = 800;
    g_isVireo = false;
    InitResourceFunctions();
  }
  void TearDown() override {
    FINALIZE_Object_Main();
    Path_Quit();
    TimeLine_Quit();
    Script_Init();
    Room_Free();
    FINALIZE_Code_Function();
    ErrorRecorder::TearDown();
  }
  // A chain a -> b -> c (c the root); answers {a, b, c}.
  std::vector<int> Chain() {
    const int a = Object_Add(), b = Object_Add(), c = Object_Add();
    Object_Data(a)->m_parentIndex = b;
    Object_Data(b)->m_parentIndex = c;
    PatchParents();
    return {a, b, c};
  }
};

}  // namespace

TEST_F(ResourceBuiltins, MissingResourcesAnswerTheirRowsValue) {
  const int deletedObject = Object_Add();
  Object_Delete(deletedObject);
  const double deleted = deletedObject;
  struct Case {
    const char* name;
    double index;
    double expected;
  };
  const Case cases[] = {
      {"sprite_get_width", -1, -1},     {"sprite_get_number", 5, -1},   {"sprite_exists", 0, 0},
      {"object_exists", deleted, 0},    {"object_get_solid", deleted, 0}, {"object_get_sprite", 9999, -1},
      {"object_get_depth", -1, -1},     {"object_get_parent", 9999, -1}, {"object_get_physics", -1, 0},
      {"room_exists", 0, 0},            {"script_exists", 3, 0},        {"timeline_size", 0, -1},
      {"timeline_max_moment", -4, -1},  {"path_get_length", 2, -1},     {"path_get_closed", 2, 0},
      {"path_get_point_x", 2, -1},      {"font_get_size", 0, 0},        {"font_get_first", 0, -1},
      {"background_get_width", 0, -1},  {"sprite_get_speed", 0, -1},
  };
  FINALIZE_Code_Function();
  g_isVireo = true;  // sprite_get_speed
  InitResourceFunctions();
  FINALIZE_Code_Function();
  g_isVireo = false;
  InitResourceFunctions();
  for (const Case& c : cases) {
    int id = -1;
    if (!Code_Function_Find(c.name, &id)) continue;  // the other generation's row
    EXPECT_EQ(N(c.name, {Num(c.index), Num(0)}), c.expected) << c.name;
  }
  for (const char* name : {"sprite_get_name", "object_get_name", "room_get_name", "script_get_name",
                           "timeline_get_name", "path_get_name", "font_get_name", "background_get_name"})
    EXPECT_EQ(S(name, {Num(-1)}), "<undefined>") << name;
  EXPECT_EQ(S("script_get_text", {Num(0)}), "");
  EXPECT_EQ(S("font_get_fontname", {Num(0)}), "");
  EXPECT_EQ(LastError(), "");  // getters stay silent
}

TEST_F(ResourceBuiltins, ObjectAncestryFollowsTheParentChain) {
  const std::vector<int> o = Chain();
  const int a = o[0], b = o[1], c = o[2];
  EXPECT_EQ(N("object_is_ancestor", {Num(a), Num(a)}), 0);
  EXPECT_EQ(N("object_is_ancestor", {Num(a), Num(c)}), 1);
  EXPECT_EQ(N("object_is_ancestor", {Num(a), Num(b)}), 1);
  EXPECT_EQ(N("object_is_ancestor", {Num(c), Num(a)}), 0);
  EXPECT_EQ(N("object_is_ancestor", {Num(9999), Num(c)}), 0);
  EXPECT_EQ(N("object_get_parent", {Num(a)}), b);
  EXPECT_EQ(N("object_get_parent", {Num(c)}), -1);
  EXPECT_EQ(S("object_get_name", {Num(a)}), "__newobject" + std::to_string(a));
  EXPECT_EQ(N("object_add", {}), c + 1);
}

TEST_F(ResourceBuiltins, ObjectParentsRefuseCyclesAndMissingParents) {
  const std::vector<int> o = Chain();
  const int a = o[0], b = o[1], c = o[2];
  struct Case {
    int object, parent;
    const char* error;  // "" for none
    int parentAfter;
  };
  const Case cases[] = {
      {c, a, "Creating a cycle in the parent relation.", -1},
      {b, a, "Creating a cycle in the parent relation.", c},
      {a, 9999, "Setting a non-existing parent.", b},
      {a, a, "", b},
      {a, c, "", c},
      {b, -5, "", -1},
  };
  for (const Case& k : cases) {
    Clear();
    Call(Fn("object_set_parent"), {Num(k.object), Num(k.parent)});
    EXPECT_EQ(LastError().find(k.error) != std::string::npos && (k.error[0] != '\0') == !LastError().empty(), true)
        << k.object << " " << k.parent << ": " << LastError();
    EXPECT_FALSE(LastWasFatal());
    EXPECT_EQ(Object_Data(k.object)->m_parentIndex, k.parentAfter) << k.object << " " << k.parent;
  }
  EXPECT_EQ(Object_Data(a)->m_pParent, Object_Data(c));
  EXPECT_EQ(Object_Data(b)->m_pParent, nullptr);
}

TEST_F(ResourceBuiltins, ObjectSettersAndDeletion) {
  const int o = Object_Add();
  Call(Fn("object_set_solid"), {Num(o), Num(1)});
  Call(Fn("object_set_visible"), {Num(o), Num(0)});
  Call(Fn("object_set_persistent"), {Num(o), Num(1)});
  Call(Fn("object_set_collisions"), {Num(o), Num(0)});
  Call(Fn("object_set_sprite"), {Num(o), Num(7)});
  Call(Fn("object_set_mask"), {Num(o), Num(3)});
  Call(Fn("object_set_depth"), {Num(o), Num(-20)});
  EXPECT_EQ(N("object_get_solid", {Num(o)}), 1);
  EXPECT_EQ(N("object_get_visible", {Num(o)}), 0);
  EXPECT_EQ(N("object_get_persistent", {Num(o)}), 1);
  EXPECT_EQ(Object_Data(o)->m_flags & OBJECT_COLLISIONS, 0u);
  EXPECT_EQ(N("object_get_sprite", {Num(o)}), 7);
  EXPECT_EQ(N("object_get_mask", {Num(o)}), 3);
  EXPECT_EQ(N("object_get_depth", {Num(o)}), -20);
  // Setters aimed at no object change nothing and say nothing.
  Call(Fn("object_set_solid"), {Num(o + 1), Num(1)});
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(N("object_delete", {Num(o)}), 1);
  EXPECT_EQ(N("object_delete", {Num(o)}), 0);
  EXPECT_TRUE(Reported("Trying to delete non-existing object."));
  EXPECT_FALSE(LastWasFatal());
}

TEST_F(ResourceBuiltins, RoomPropertiesViewsTilesAndStoredInstances) {
  const int r = static_cast<int>(N("room_add", {}));
  EXPECT_EQ(S("room_get_name", {Num(r)}), "__newroom" + std::to_string(r));
  CRoom* room = Room_Data(r);
  Call(Fn("room_set_width"), {Num(r), Num(320)});
  Call(Fn("room_set_height"), {Num(r), Num(200)});
  Call(Fn("room_set_caption"), {Num(r), Str("Level 1")});
  Call(Fn("room_set_code"), {Num(r), Str("x = 1;")});
  Call(Fn("room_set_persistent"), {Num(r), Num(1)});
  Call(Fn("room_set_background_colour"), {Num(r), Num(0x102030), Num(0)});
  Call(Fn("room_set_view_enabled"), {Num(r), Num(1)});
  EXPECT_EQ(room->m_width, 320);
  EXPECT_EQ(room->m_height, 200);
  EXPECT_STREQ(room->m_pCaption, "Level 1");
  EXPECT_STREQ(room->m_pCode, "x = 1;");
  EXPECT_TRUE(room->m_persistent);
  EXPECT_EQ(room->m_colour, 0x102030u);
  EXPECT_FALSE(room->m_showColour);
  EXPECT_TRUE(room->m_enableViews);

  room->m_backgrounds[2].blend = 0x00FF00;
  Call(Fn("room_set_background"),
       {Num(r), Num(2), Num(1), Num(1), Num(5), Num(10), Num(20), Num(0), Num(1), Num(2), Num(3), Num(0.5)});
  const CBackZU& b = room->m_backgrounds[2];
  EXPECT_TRUE(b.visible && b.foreground && !b.htiled && b.vtiled);
  EXPECT_EQ(b.index, 5);
  EXPECT_FLOAT_EQ(b.y, 20);
  EXPECT_FLOAT_EQ(b.vspeed, 3);
  EXPECT_FLOAT_EQ(b.alpha, 0.5f);
  EXPECT_EQ(b.blend, 0x00FF00u);  // left as it was
  // Slot and view numbers outside 0-7 are ignored.
  Call(Fn("room_set_background"),
       {Num(r), Num(8), Num(1), Num(1), Num(5), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(1)});
  Call(Fn("room_set_view"), {Num(r), Num(1), Num(1), Num(10), Num(20), Num(300), Num(200), Num(0), Num(0), Num(600),
                             Num(400), Num(8), Num(9), Num(4), Num(5), Num(-1)});
  Call(Fn("room_set_view"), {Num(r), Num(-1), Num(1), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0), Num(1), Num(1),
                             Num(0), Num(0), Num(0), Num(0), Num(0)});
  EXPECT_TRUE(room->m_views[1].visible);
  EXPECT_FLOAT_EQ(room->m_views[1].wview, 300);
  EXPECT_EQ(room->m_views[1].wport, 600);
  EXPECT_EQ(room->m_views[1].vspeed, 5);
  EXPECT_EQ(room->m_views[0].wport, 640);

  const int id = static_cast<int>(N("room_instance_add", {Num(r), Num(32), Num(48), Num(0)}));
  ASSERT_NE(room->m_pStoredInstances, nullptr);
  EXPECT_EQ(room->m_pStoredInstances->count, 1);
  EXPECT_EQ(room->m_pStoredInstances->items[0]->id, id);
  EXPECT_EQ(N("room_instance_add", {Num(r + 1), Num(0), Num(0), Num(0)}), -1);
  Call(Fn("room_instance_add"), {Num(r), Num(1), Num(2), Num(0)});
  EXPECT_EQ(room->m_pStoredInstances->count, 2);
  Call(Fn("room_instance_clear"), {Num(r)});
  EXPECT_EQ(room->m_pStoredInstances->count, 0);
  Call(Fn("room_instance_clear"), {Num(r + 1)});
  EXPECT_EQ(N("room_duplicate", {Num(r)}), r + 1);
  EXPECT_EQ(N("room_duplicate", {Num(99)}), -1);
  Call(Fn("room_assign"), {Num(r), Num(99)});
  EXPECT_TRUE(Reported("Error assigning a room."));
}

TEST_F(ResourceBuiltins, StoredTilesNeedTheirBackgroundAndClampAlpha) {
  const int r = static_cast<int>(N("room_add", {}));
  Call(Fn("room_tile_add"), {Num(r), Num(0), Num(0), Num(0), Num(16), Num(16), Num(0), Num(0), Num(10)});
  EXPECT_TRUE(Reported("Background does not exist."));
  auto tileCount = [&] { return Room_Data(r)->m_pStoredTiles ? Room_Data(r)->m_pStoredTiles->count : 0; };
  EXPECT_EQ(tileCount(), 0);
  // With a background: the alpha becomes the colour's top byte.
  const int bg = static_cast<int>(N("background_create_colour", {Num(4), Num(4), Num(0xFF)}));
  struct Case {
    double alpha;
    uint32_t colour;
  };
  for (const Case& c : {Case{2, 0xFFFFFFFFu}, Case{0.5, 0x7FFFFFFFu}, Case{-1, 0x00FFFFFFu}}) {
    Call(Fn("room_tile_add_ext"), {Num(r), Num(bg), Num(0), Num(0), Num(4), Num(4), Num(0), Num(0), Num(0), Num(1),
                                   Num(1), Num(c.alpha)});
    const auto* tiles = Room_Data(r)->m_pStoredTiles;
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->items[tiles->count - 1]->colour, c.colour) << c.alpha;
  }
  EXPECT_EQ(N("room_tile_add", {Num(r + 5), Num(bg), Num(0), Num(0), Num(4), Num(4), Num(0), Num(0), Num(0)}), -1);
  EXPECT_EQ(tileCount(), 3);
  Call(Fn("room_tile_clear"), {Num(r)});
  EXPECT_EQ(tileCount(), 0);
  Background_Init();
}

TEST_F(ResourceBuiltins, SecondGenerationViewportsAndCameras) {
  FINALIZE_Code_Function();
  g_isVireo = true;
  InitResourceFunctions();
  const int r = Room_Add();
  EXPECT_EQ(Row0(Call(Fn("room_get_viewport"), {Num(r + 1), Num(0)})), std::vector<double>({0, 0, 0, 0, 0}));
  EXPECT_EQ(Row0(Call(Fn("room_get_viewport"), {Num(r), Num(8)})), std::vector<double>({0, 0, 0, 0, 0}));
  Call(Fn("room_set_viewport"), {Num(r), Num(3), Num(1), Num(10), Num(20), Num(300), Num(200)});
  EXPECT_EQ(Row0(Call(Fn("room_get_viewport"), {Num(r), Num(3)})), std::vector<double>({1, 10, 20, 300, 200}));
  Call(Fn("room_set_camera"), {Num(r), Num(3), Num(42)});
  EXPECT_EQ(N("room_get_camera", {Num(r), Num(3)}), 42);
  EXPECT_EQ(N("room_get_camera", {Num(r), Num(9)}), -1);
  EXPECT_EQ(N("room_get_camera", {Num(r + 1), Num(0)}), -1);
}

namespace {

// A compiled script that records what it saw and answers its argument count.
int g_seenCount = -1;
std::vector<RValue> g_seen;
QXRValue& Recorder(CInstance*, CInstance*, QXRValue& result, int argc, QXRValue** args) {
  g_seenCount = argc;
  g_seen.clear();
  for (int i = 0; i < argc; ++i) g_seen.push_back(*args[i]);
  RValue_SetReal(&result, 100 + argc);
  return result;
}
CompiledFunctionEntry g_recorderEntry{"scr_record", CompiledFunction(Recorder)};

}  // namespace

TEST_F(ResourceBuiltins, ScriptExecuteRunsByIndexWithAtMostFifteenArguments) {
  Script_Table_Begin(1);
  auto* s = new CScript("scr_record");
  s->m_pFunc = &g_recorderEntry;
  Script_Table_Set(0, s);
  EXPECT_EQ(S("script_get_name", {Num(0)}), "scr_record");
  EXPECT_EQ(N("script_exists", {Num(0)}), 1);

  EXPECT_EQ(N("script_execute", {Num(0)}), 100);
  EXPECT_EQ(g_seenCount, 0);
  std::vector<QXRValue> args = {Num(0)};
  for (int i = 1; i <= 20; ++i) args.push_back(Num(i));
  QXRValue result;
  Fn("script_execute")(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
  EXPECT_EQ(g_seenCount, 15);
  EXPECT_EQ(result.val, 115);
  EXPECT_EQ(g_seen.back().val, 15);
  // A string is shared, not copied: the script sees the caller's text.
  QXRValue text = Str("shared");
  const RefString* before = text.pRefString;
  Call(Fn("script_execute"), {Num(0), text});
  EXPECT_EQ(g_seen[0].pRefString, before);

  QXRValue none = Call(Fn("script_execute"), {Num(7)});
  EXPECT_TRUE(Reported("Trying to execute non-existing script."));
  EXPECT_FALSE(LastWasFatal());
  EXPECT_EQ(RValue_Kind(&none), VALUE_UNDEFINED);
}

TEST_F(ResourceBuiltins, ScriptExecuteOfAScriptWithoutCodeReleasesItsArgumentCopies) {
  Script_Table_Begin(1);
  auto* s = new CScript("scr_empty");
  s->m_pCode = new CCode(-1, false);  // a code entry with nothing to run
  Script_Table_Set(0, s);
  QXRValue text = Str("kept");
  const int before = text.pRefString->m_refCount;
  QXRValue result = Call(Fn("script_execute"), {Num(0), text, Num(3)});
  EXPECT_EQ(text.pRefString->m_refCount, before);
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
  EXPECT_FALSE(Reported("Trying to execute non-existing script."));
}

TEST_F(ResourceBuiltins, TimelinesKeepOneMomentPerStepInOrder) {
  const int t = static_cast<int>(N("timeline_add", {}));
  EXPECT_EQ(S("timeline_get_name", {Num(t)}), "__newtimeline" + std::to_string(t));
  EXPECT_EQ(N("timeline_size", {Num(t)}), 0);
  EXPECT_EQ(N("timeline_max_moment", {Num(t)}), 0);
  for (const auto& [step, script] : std::vector<std::pair<int, int>>{{30, 1}, {10, 2}, {30, 3}, {20, 4}})
    Call(Fn("timeline_moment_add_script"), {Num(t), Num(step), Num(script)});
  const CTimeLine* tl = TimeLine_Data(t);
  ASSERT_EQ(tl->GetCount(), 3);
  EXPECT_EQ(tl->GetStep(0), 10);
  EXPECT_EQ(tl->GetStep(2), 30);
  EXPECT_EQ(TimeLine_ScriptIndex(tl->GetEvent(2)), 3);  // the second script at step 30
  EXPECT_EQ(N("timeline_max_moment", {Num(t)}), 30);
  Call(Fn("timeline_moment_clear"), {Num(t), Num(20)});
  EXPECT_EQ(N("timeline_size", {Num(t)}), 2);
  Call(Fn("timeline_clear"), {Num(t)});
  EXPECT_EQ(N("timeline_size", {Num(t)}), 0);
  EXPECT_EQ(N("timeline_delete", {Num(t)}), 1);
  EXPECT_EQ(N("timeline_delete", {Num(t)}), 0);
  EXPECT_TRUE(Reported("Trying to delete non-existing timeline."));
}

TEST_F(ResourceBuiltins, PathsAreBuiltEditedAndReshaped) {
  const int p = static_cast<int>(N("path_add", {}));
  Call(Fn("path_set_kind"), {Num(p), Num(0)});
  Call(Fn("path_set_closed"), {Num(p), Num(0)});
  Call(Fn("path_add_point"), {Num(p), Num(0), Num(0), Num(100)});
  Call(Fn("path_add_point"), {Num(p), Num(100), Num(0), Num(100)});
  EXPECT_EQ(N("path_get_number", {Num(p)}), 2);
  EXPECT_FLOAT_EQ(N("path_get_length", {Num(p)}), 100);
  EXPECT_FLOAT_EQ(N("path_get_time", {Num(p), Num(0.5)}), 50);
  EXPECT_FLOAT_EQ(N("path_get_x", {Num(p), Num(0.25)}), 25);
  EXPECT_EQ(N("path_get_point_x", {Num(p), Num(99)}), 0);
  for (const auto& [set, stored] : std::vector<std::pair<double, double>>{{12, 8}, {-3, 0}, {5, 5}}) {
    Call(Fn("path_set_precision"), {Num(p), Num(set)});
    EXPECT_EQ(N("path_get_precision", {Num(p)}), stored) << set;
  }
  Call(Fn("path_set_kind"), {Num(p), Num(5)});
  EXPECT_EQ(N("path_get_kind", {Num(p)}), 0);
  Call(Fn("path_mirror"), {Num(p)});
  EXPECT_EQ(N("path_get_point_x", {Num(p), Num(0)}), 100);
  EXPECT_EQ(N("path_get_point_x", {Num(p), Num(1)}), 0);
  Call(Fn("path_insert_point"), {Num(p), Num(2), Num(50), Num(50), Num(100)});
  Call(Fn("path_insert_point"), {Num(p), Num(9), Num(1), Num(1), Num(100)});
  EXPECT_EQ(N("path_get_number", {Num(p)}), 3);
  Call(Fn("path_append"), {Num(p), Num(p + 1)});
  EXPECT_TRUE(Reported("Appending a non-existing path."));
  Call(Fn("path_append"), {Num(p + 1), Num(p)});
  EXPECT_TRUE(Reported("Appending to non-existing path."));
  EXPECT_EQ(N("path_get_number", {Num(p)}), 3);
  const int copy = static_cast<int>(N("path_duplicate", {Num(p)}));
  Call(Fn("path_append"), {Num(copy), Num(p)});
  EXPECT_EQ(N("path_get_number", {Num(copy)}), 6);
  EXPECT_EQ(N("path_duplicate", {Num(-1)}), 0);
  EXPECT_TRUE(Reported("Trying to duplicate non-existing path."));
  EXPECT_EQ(N("path_delete", {Num(copy)}), 1);
  EXPECT_EQ(N("path_delete", {Num(copy)}), 0);
  EXPECT_EQ(N("path_get_length", {Num(copy)}), -1);
}

TEST_F(ResourceBuiltins, AssetsAreFoundByNameInTheirOrder) {
  const int o = Object_Add();   // "__newobject0"
  const int p = Path_Add();     // its own name
  const int t = TimeLine_Add();
  EXPECT_EQ(N("asset_get_type", {Str(Object_Name(o))}), 0);
  EXPECT_EQ(N("asset_get_index", {Str(Object_Name(o))}), o);
  EXPECT_EQ(N("asset_get_type", {Str(Path_Name(p))}), 5);
  EXPECT_EQ(N("asset_get_type", {Str(TimeLine_Name(t))}), 8);
  EXPECT_EQ(N("asset_get_index", {Str(TimeLine_Name(t))}), t);
  EXPECT_EQ(N("asset_get_type", {Str("nothing_has_this_name")}), -1);
  EXPECT_EQ(N("asset_get_index", {Str("nothing_has_this_name")}), -1);
  AddRealConstant("my_constant", 42);
  EXPECT_EQ(N("asset_get_index", {Str("my_constant")}), 42);
  EXPECT_EQ(N("asset_get_type", {Str("my_constant")}), -1);
}

TEST_F(ResourceBuiltins, ObjectEventsAreClearedOnlyWhenTheyExist) {
  const int o = Object_Add();
  CObjectZU* obj = Object_Data(o);
  CEvent* slot = obj->QXCreateEvent(3, 0);
  ASSERT_NE(slot, nullptr);
  CEvent_Free(slot);
  obj->m_events[3].events[0] = CEvent_WithCode(new CCode(-1, false));
  ASSERT_NE(obj->GetEventDirect(3, 0), nullptr);
  // Events that cannot exist are nothing to clear, and no fatal error.
  for (const auto& [type, subtype] : std::vector<std::pair<int, int>>{{99, 0}, {3, -1}, {3, 7}, {-1, 0}})
    Call(Fn("object_event_clear"), {Num(o), Num(type), Num(subtype)});
  EXPECT_EQ(LastError(), "");
  EXPECT_NE(obj->GetEventDirect(3, 0), nullptr);
  Call(Fn("object_event_clear"), {Num(o), Num(3), Num(0)});
  EXPECT_EQ(obj->GetEventDirect(3, 0), nullptr);
  Call(Fn("object_event_clear"), {Num(o + 1), Num(3), Num(0)});
}

TEST_F(ResourceBuiltins, SpriteChangesMarkActiveAndDeactivatedInstancesThatShowIt) {
  const int s = Sprite_AddEmpty();
  const int other = Sprite_AddEmpty();
  // Under fast collision a marked instance stands on the tree's dirty list.
  test_support::ScopedValue<bool> fastCollision(option_use_fast_collision, true);
  CRoom room;
  CInstance active(0, 0, 100001, -1, false), deactivated(0, 0, 100002, -1, false), elsewhere(0, 0, 100003, -1, false);
  active.m_spriteIndex = deactivated.m_spriteIndex = s;
  elsewhere.m_spriteIndex = other;
  active.m_pNext = &elsewhere;
  room.m_Active = {&active, &elsewhere, 2};
  room.m_Deactive = {&deactivated, &deactivated, 1};
  Run_Room = &room;
  struct Case {
    const char* name;
    std::vector<QXRValue> args;
    bool marks;
  };
  const std::vector<Case> cases = {
      {"sprite_set_offset", {Num(s), Num(2), Num(3)}, true},
      {"sprite_set_bbox", {Num(s), Num(0), Num(0), Num(4), Num(4)}, true},  // automatic mode: box unchanged
      {"sprite_set_bbox_mode", {Num(s), Num(1)}, true},
      {"sprite_set_precise", {Num(s), Num(0)}, true},
      {"sprite_set_offset", {Num(s + 9), Num(2), Num(3)}, false},
      {"sprite_set_alpha_from_sprite", {Num(s), Num(other)}, false},
  };
  for (const Case& c : cases) {
    for (CInstance* i : {&active, &deactivated, &elsewhere}) {
      i->m_bboxDirty = false;
      CollisionRemove(i);
    }
    std::vector<QXRValue> args = c.args;
    QXRValue result;
    Fn(c.name)(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    EXPECT_EQ(active.m_bboxDirty, c.marks) << c.name;
    EXPECT_EQ(deactivated.m_bboxDirty, c.marks) << c.name;
    EXPECT_FALSE(elsewhere.m_bboxDirty) << c.name;
    EXPECT_EQ(active.m_dirtyLink.Linked(), c.marks) << c.name;
    EXPECT_EQ(deactivated.m_dirtyLink.Linked(), c.marks) << c.name;
    EXPECT_FALSE(elsewhere.m_dirtyLink.Linked()) << c.name;
  }
  EXPECT_EQ(N("sprite_get_xoffset", {Num(s)}), 2);
  EXPECT_EQ(N("sprite_get_bbox_mode", {Num(s)}), 1);
  Run_Room = nullptr;
  room.m_Active = room.m_Deactive = RoomInstanceList{};
  active.m_pNext = nullptr;
  FINALIZE_Sprite_Main();
}

TEST_F(ResourceBuiltins, PrefetchListsReportBadEntriesAndGoOn) {
  TErrStreamConsole log;
  tagIConsole* saved = dbg_csol;
  dbg_csol = &log;
  const int s = Sprite_AddEmpty();
  QXRValue list;
  CreateArray(&list, 3, static_cast<double>(s), 0.0, 99.0);
  QXRValue text = Str("spr");
  SET_RValue_Array(&list, &text, 1);
  EXPECT_EQ(Call(Fn("sprite_prefetch_multi"), {list}).val, 0);
  EXPECT_EQ(Call(Fn("sprite_flush_multi"), {Num(s)}).val, -1);
  EXPECT_EQ(Call(Fn("background_prefetch_multi"), {list}).val, 0);
  Sprite_Data(s)->m_kind = SPRITE_VECTOR;
  EXPECT_EQ(Call(Fn("sprite_prefetch_multi"), {list}).val, -1);
  dbg_csol = saved;
  const std::string out = log.Text() != nullptr ? log.Text() : "";
  for (const char* line : {"sprite_prefetch_multi: array entry 1 has wrong type\n",
                           "sprite_prefetch_multi: Sprite id 99 not found\n",
                           "sprite_flush_multi: parameter should be array of sprite indices\n",
                           "background_prefetch_multi: Background id 0 not found\n",
                           "sprite_prefetch_multi: not supported for vector sprites (sprite id 0)\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  FINALIZE_Sprite_Main();
}

TEST_F(ResourceBuiltins, AnObjectNamedLikeASpriteIsAnObjectWhoseIndexIsTheSprites) {
  Sprite_AddEmpty();
  const int s = Sprite_AddEmpty();
  const int o = Object_Add();
  Object_Data(o)->SetName(Sprite_Name(s));
  EXPECT_EQ(N("asset_get_type", {Str(Sprite_Name(s))}), 0);
  EXPECT_EQ(N("asset_get_index", {Str(Sprite_Name(s))}), s);
  FINALIZE_Sprite_Main();
}

// game_tables_test.cpp -- the game's object table, scripts and code
// entries: the indices, names, parents and events that other code and
// stored data rely on, and the rules that tie events to code entries.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tools/gamegen/game_tables.h"

namespace {

using namespace gamegen;

// A null parent becomes an empty string, which lets the rows below write "" for a root object and
// keeps a std::string from being built from a null pointer.
std::string ParentOf(const GameObject& o) { return o.parent ? o.parent : ""; }

// Joins the suffixes in the order ParseEvents returns them, with a space between but none at
// either end, so an object without events gives "" and the result can be compared with a row as
// one string.
std::string EventNames(const GameObject& o) {
  std::string out;
  for (const GameEvent& e : ParseEvents(o.events)) out += (out.empty() ? "" : " ") + e.Suffix();
  return out;
}

TEST(GameObjects, IndicesNamesParentsAndEventsOthersRelyOn) {
  struct Row {
    int index;
    const char* name;
    const char* parent;
    const char* events;  // code-entry suffixes in table order
  };
  // A sample of the table, not the whole of it. The indices are literal on purpose: inserting or
  // moving an object shifts the later ones, and the name check of the first row behind it fails.
  const Row rows[] = {
      {0, "obj_treasure_map", "obj_letter", "Create_0 Step_0 Draw_73"},
      {2, "world", "", "Create_0 Alarm_1 Alarm_2 Step_0 Step_2 Other_3 Draw_0 Draw_72 Draw_73 KeyPress_82"},
      {7, "editor", "", "Create_0 Step_0 Draw_0 Draw_73"},
      {8, "o_camera", "", "Create_0 Alarm_0 Alarm_1 Step_0 Step_1 Draw_73 KeyPress_115"},
      {13, "camera_arena_line", "camera_arena", "Create_0 Draw_72 Draw_73"},
      {22, "man", "man_parent", "Create_0 Step_0"},
      {24, "buurman", "man_parent", "Create_0 Alarm_7 Step_0 Step_2 Draw_0"},
      {25, "bubble", "", "Create_0 Step_0 Draw_0"},
      {26, "talkie", "", "Create_0 Draw_73"},
      {27, "obj_moveable", "", "Create_0 Step_2"},
      {30, "obj_ball", "obj_moveable", "Create_0 Destroy_0 Alarm_11 Step_0 Draw_0"},
      {42, "obj_tree", "obj_cylinder", "Create_0 Destroy_0 Step_0 Step_1 Draw_0 KeyPress_32"},
      {57, "obj_windstreakspawner", "", "Create_0"},
      {71, "obj_golfplaat", "obj_balk", "Create_0 Step_0 Draw_0"},
      {94, "obj_fundering", "obj_zand_patch", "Create_0"},
      {110, "obj_end_letter", "obj_letter", "Create_0"},
      {111, "intro", "", "Create_0 Alarm_0 Alarm_1 Alarm_2 Alarm_3 Step_0 Draw_73"},
      {112, "obj_orchard_arena", "camera_arena", "Create_0"},
      {113, "object113", "camera_arena", ""},
  };
  const std::vector<GameObject>& objects = GameObjects();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Stops the test before the subscript below could read past the end of a table that is too
    // short.
    ASSERT_LT(static_cast<size_t>(r.index), objects.size());
    const GameObject& o = objects[static_cast<size_t>(r.index)];
    EXPECT_STREQ(o.name, r.name);
    EXPECT_EQ(ParentOf(o), r.parent);
    // The whole string is compared, so an extra event or a different order fails just as a missing
    // event does.
    EXPECT_EQ(EventNames(o), r.events);
  }
}

TEST(GameObjects, TableIsWholeWithUniqueNamesAndParentsThatExistWithoutLoops) {
  const std::vector<GameObject>& objects = GameObjects();
  ASSERT_EQ(objects.size(), 114u);
  std::set<std::string> names;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Position and index must agree because the tests here use the result of ObjectIndex directly
    // as a subscript into this vector.
    EXPECT_EQ(objects[i].index, static_cast<int>(i));
    EXPECT_TRUE(names.insert(objects[i].name).second) << objects[i].name;
  }
  for (const GameObject& o : objects) {
    int steps = 0;
    // Climbs from each object to its root, where the null parent ends the loop. The checks in the
    // body run before the loop's own step, so a negative index for an unknown parent is caught
    // before the cast turns it into a huge subscript.
    for (const GameObject* p = &o; p->parent; p = &objects[static_cast<size_t>(ObjectIndex(p->parent))]) {
      ASSERT_GE(ObjectIndex(p->parent), 0) << o.name << " names the unknown parent " << p->parent;
      // Among 114 objects a chain without a repeat has at most 113 parent links, so a count of 114
      // means that some object came up twice.
      ASSERT_LT(++steps, 114) << o.name << " is its own ancestor";
    }
  }
}

TEST(GameObjects, ParentsTheBehaviourNeeds) {
  // Child -> an ancestor it must have.
  const std::pair<const char*, const char*> needs[] = {
      {"obj_zaag", "obj_capsule"},     {"obj_schaap", "obj_capsule"},      {"obj_skelter", "obj_capsule"},
      {"obj_gieter", "obj_schep"},     {"obj_brush", "obj_schep"},         {"obj_paaltje", "obj_cylinder"},
      {"obj_bord", "obj_cylinder"},    {"obj_ballon", "obj_ball"},         {"obj_muur", "obj_hek"},
      {"obj_boomstronk", "obj_hek"},   {"obj_wire", "obj_rope"},           {"obj_stok", "obj_moveable"},
      {"obj_hammer", "obj_moveable"},  {"obj_scarecrow", "obj_moveable"},  {"obj_hek_oud", "obj_capsule"},
      {"camera_arena_line", "camera_arena"},
  };
  const std::vector<GameObject>& objects = GameObjects();
  for (auto [child, ancestor] : needs) {
    bool found = false;
    // Starts at the child's parent, so an object does not count as its own ancestor, and accepts a
    // match at any depth. There is no step limit: the walk ends on a match or at a null parent,
    // and so relies on the parent chains being free of loops.
    for (const char* p = objects[static_cast<size_t>(ObjectIndex(child))].parent; p && !found;
         p = objects[static_cast<size_t>(ObjectIndex(p))].parent)
      found = std::string(p) == ancestor;
    EXPECT_TRUE(found) << child << " is no " << ancestor;
  }
  // Objects that must stay out of a family.
  for (const char* loose : {"obj_midden_rand", "obj_tree_fake", "obj_bush", "camera_arena_line_2"})
    EXPECT_EQ(objects[static_cast<size_t>(ObjectIndex(loose))].parent, nullptr) << loose;
}

TEST(GameObjects, ObjectsTheWorldDrawsThemselvesAreInvisible) {
  for (const char* name : {"obj_einde_arena", "obj_zand_patch", "obj_fundering"})
    EXPECT_FALSE(GameObjects()[static_cast<size_t>(ObjectIndex(name))].visible) << name;
  const std::vector<GameObject>& o = GameObjects();
  // The ground pass first, the intro's clear last, the camera's overlay late.
  EXPECT_GT(o[static_cast<size_t>(ObjectIndex("world"))].depth, 0);
  // Both comparisons are strict, so no object may share the depth of intro (index 111) or world
  // (index 2). Each of the two is left out of its own comparison, which it could not pass.
  for (const GameObject& other : o) {
    if (std::string(other.name) != "intro") {
      EXPECT_GT(other.depth, o[111].depth) << other.name;
    }
    if (std::string(other.name) != "world") {
      EXPECT_LT(other.depth, o[2].depth) << other.name;
    }
  }
  EXPECT_LT(o[static_cast<size_t>(ObjectIndex("o_camera"))].depth, 0);
}

TEST(GameEvents, CodesParseToTheirTypesAndUnknownCodesAreRefused) {
  struct Case {
    const char* codes;
    std::vector<std::pair<uint32_t, uint32_t>> events;
  };
  // The pairs are type, then subtype. The fourth case shows that the result is sorted by number
  // and not kept as written: A11 stands before A2 in the text, but {2, 2} comes before {2, 11},
  // and D moves from last to first.
  const Case cases[] = {
      {"C", {{0, 0}}},
      {"DE DB Dr", {{8, 0}, {8, 72}, {8, 73}}},
      {"ES BS S", {{3, 0}, {3, 1}, {3, 2}}},
      {"A11 A2 KP32 GE D", {{1, 0}, {2, 2}, {2, 11}, {7, 3}, {9, 32}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const GameEvent& e : ParseEvents(c.codes)) got.emplace_back(e.type, e.subtype);
    EXPECT_EQ(got, c.events) << c.codes;
  }
  // Among the refused forms are A and KP without their number, Ax with a letter in its place, and
  // S1 with a number that S does not take. CC without a space is not read as C twice.
  for (const char* bad : {"X", "A", "KP", "Ax", "CC", "S1"})
    EXPECT_THROW(ParseEvents(bad), std::invalid_argument) << bad;
}

TEST(GameCodeEntries, ScriptsFirstThenEveryEventInObjectOrderWithUniqueNames) {
  const std::vector<CodeEntry>& entries = CodeEntries();
  const std::vector<std::string>& scripts = ScriptNames();
  ASSERT_EQ(scripts.size(), 180u);
  size_t events = 0;
  // An object with an empty event list, such as object113, adds nothing here and so has no code
  // entry.
  for (const GameObject& o : GameObjects()) events += ParseEvents(o.events).size();
  ASSERT_EQ(entries.size(), 180 + events);
  std::set<std::string> names;
  for (size_t i = 0; i < entries.size(); ++i) {
    const CodeEntry& e = entries[i];
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    // The entry index doubles as the script index for the first 180 entries; entry 139, for
    // example, must be osl_Script_string_rpad.
    if (i < 180) {
      EXPECT_TRUE(e.script);
      EXPECT_EQ(e.name, "osl_Script_" + scripts[i]);
    } else {
      ASSERT_FALSE(e.script);
      // Object indices may repeat but not fall, which keeps the events of one object together.
      // Entry 180 follows a script, which has no object to compare with, so its lower bound is 0.
      EXPECT_GE(e.object, i > 180 ? entries[i - 1].object : 0) << e.name;
      EXPECT_EQ(e.name, "osl_Object_" + std::string(GameObjects()[static_cast<size_t>(e.object)].name) + "_" +
                            e.event.Suffix());
    }
  }
}

TEST(GameScripts, IndicesThatCodeAndDataUse) {
  const std::map<int, const char*> fixed = {
      {88, "create_obj"},       {90, "mission_voetbal"},  {93, "mission_apples"},
      {96, "mission_tuin"},     {103, "complete_mission"}, {116, "craft_small_ladder"},
      {125, "combine_treasure_maps"}, {127, "make_rope"}, {136, "world_create"},
      {137, "script163"},       {138, "world_init"},       {139, "string_rpad"},
      {149, "start_level"},     {154, "waypoint_position"}, {179, "sqrt_"},
  };
  for (auto [index, name] : fixed) EXPECT_EQ(ScriptNames()[static_cast<size_t>(index)], name);
  // A set drops duplicates, so equal sizes prove that no script name occurs twice.
  std::set<std::string> unique(ScriptNames().begin(), ScriptNames().end());
  EXPECT_EQ(unique.size(), ScriptNames().size());
}

TEST(GameVariables, GlobalsFirstThenTheHotInstanceVariablesThenTheRestSortedAndUnique) {
  const std::vector<std::string>& slots = SlotVariables();
  const std::vector<std::string>& hot = HotInstanceVariables();
  const std::vector<std::string> globals = {"appels", "player_trees_made", "treasure_maps_spawned",
                                            "waypoint_count"};
  const size_t rest = globals.size() + hot.size();
  // Also guards the iterator ranges below, which reach up to slot rest, and ensures that the
  // sorted part is not empty.
  ASSERT_GT(slots.size(), rest);
  EXPECT_EQ(std::vector<std::string>(slots.begin(), slots.begin() + 4), globals);
  // Every hot name is an instance variable, so each made its slot, in order.
  EXPECT_EQ(std::vector<std::string>(slots.begin() + 4, slots.begin() + static_cast<long>(rest)), hot);
  // Begins at rest + 1 so that the first pair compared is the first two names of the sorted part;
  // the last hot name need not sort before them.
  for (size_t i = rest + 1; i < slots.size(); ++i) EXPECT_LT(slots[i - 1], slots[i]) << "slot " << i;
  // The strict order above rules out duplicates only within the sorted part. The set also finds a
  // name that occurs both there and among the globals or hot names.
  std::set<std::string> slotted(slots.begin(), slots.end());
  EXPECT_EQ(slotted.size(), slots.size());
  for (const std::string& v : UnslottedVariables()) EXPECT_EQ(slotted.count(v), 0u) << v;
  std::set<std::string> functions(CalledFunctions().begin(), CalledFunctions().end());
  EXPECT_EQ(functions.size(), CalledFunctions().size());
}

}  // namespace

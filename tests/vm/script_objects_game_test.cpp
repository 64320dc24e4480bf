// script_objects_game_test.cpp -- a game with script-object collection on
// whose Create event runs bytecode over the standard objects, written by the
// data-file writer with the assembler and started by the real program
// start-up: F.prototype.m = 5; new F().m, Array.prototype,
// Object.getOwnPropertyNames(Array), every standard constructor's
// prototype and length, delete of array elements and of members, and a
// property defined twice through Object.defineProperty. The
// game's own variables take the first slots, or the names the code uses do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/startup_states.h"
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/global_variables.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"
#include "engine/room/run_state.h"
#include "engine/script/js_array.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_global.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"
#include "engine/vm/vm.h"
#include "tests/app/fresh_shell.h"
#include "tests/app/shell_fakes.h"
#include "tests/support/shell_game.h"
#include "tools/datafile/assembler.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/function_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/script_writer.h"
#include "tools/datafile/variable_writer.h"

namespace {

constexpr uint32_t kCollectScriptObjects = 0x8000;

const RValue* Tmp(const RValue& v) { return &v; }

// The standard constructors with the prototype they are built with and the
// length they are given.
struct Constructor {
  const char* name;
  QXObjectBase* const* prototype;
  double length;
};
const Constructor kConstructors[] = {
    {"Object", &g_JSObjectPrototype, 1},         {"Function", &g_JSFunctionPrototype, 0},
    {"Array", &g_JSArrayPrototype, 0},           {"String", &g_JSStringPrototype, 1},
    {"Boolean", &g_JSBooleanPrototype, 0},       {"Number", &g_JSNumberPrototype, 0},
    {"Date", &g_JSDatePrototype, 7},             {"RegExp", &g_JSRegExpPrototype, 2},
    {"Error", &g_JSErrorPrototype, 0},           {"EvalError", &g_JSEvalErrorPrototype, 0},
    {"RangeError", &g_JSRangeErrorPrototype, 0}, {"ReferenceError", &g_JSReferenceErrorPrototype, 0},
    {"SyntaxError", &g_JSSyntaxErrorPrototype, 0}, {"TypeError", &g_JSTypeErrorPrototype, 0},
    {"URIError", &g_JSURIErrorPrototype, 0}};

// The instance-variable table of the data file: a name's position is its slot.
struct Names {
  std::vector<std::string> list;
  int Slot(const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end()) return static_cast<int>(it - list.begin());
    list.push_back(name);
    return static_cast<int>(list.size()) - 1;
  }
  std::string Id(const std::string& name) { return std::to_string(100000 + Slot(name)); }
};

// Bytecode whose built-in calls are bound by name through the function
// chunk's occurrence chains, as the loader binds a game's calls: each call's
// operand holds the distance to the next call of the same built-in.
struct Program {
  std::string text;
  std::map<std::string, std::vector<uint32_t>> calls;  // word positions of the calls
  void Call(const std::string& builtin, int argc) {
    calls[builtin].push_back(static_cast<uint32_t>(datafile::Assemble(text).size()));
    text += "call 0 " + std::to_string(argc) + "\n";
  }
  std::vector<uint32_t> Words() const {
    std::string error;
    std::vector<uint32_t> words = datafile::Assemble(text, &error);
    EXPECT_EQ(error, "");
    for (const auto& [name, at] : calls)
      for (size_t i = 0; i + 1 < at.size(); ++i) words[at[i] + 1] = (at[i + 1] - at[i]) * 4;
    return words;
  }
};

// The for-in steps the game takes and the members its loop adds.
constexpr int kForInSteps = 120, kForInAdded = 100;

struct Game {
  std::vector<uint8_t> bytes;
  Names names;
};

Game BuildGame(bool gameVariablesFirst) {
  using namespace datafile;
  Game game;
  Names& n = game.names;
  // The first slot's name: the game's first variable, or the first the code uses.
  if (gameVariablesFirst)
    for (const char* v : {"hp", "speed", "target"}) n.Slot(v);
  n.Slot("Array");
  Program p;
  auto global = [&](const std::string& name) { return "push.v global." + n.Id(name) + "\n"; };
  auto member = [&](const std::string& name) { return "push.v member." + n.Id(name) + "\n"; };
  auto store = [&](const std::string& name) { return "pop.v.v global." + n.Id(name) + "\n"; };
  auto number = [](int v) { return "push.d " + std::to_string(v) + "\nconv.d.v\n"; };
  // r_array_prototype = Array.prototype; r_slot0 = the member of slot 0 of Array.
  p.text += global("Array") + member("prototype") + store("r_array_prototype");
  p.text += global("Array") + "push.v member.100000\n" + store("r_slot0");
  // F = function () {}; F.prototype.m = 5; r_m = new F().m
  p.text += "push.i 100000\nconv.i.v\n";
  p.Call("@@script_ref@@", 1);
  p.text += store("F") + number(5) + global("F") + member("prototype") + "pop.v.v member." + n.Id("m") + "\n";
  p.text += global("F");
  p.Call("@@new@@", 1);
  p.text += member("m") + store("r_m");
  // r_names = Object.getOwnPropertyNames(Array)
  p.text += global("Array") + global("Object") + global("Object") + member("getOwnPropertyNames") + "callv 1\n" +
            store("r_names");
  // r_<C>_prototype = C.prototype; r_<C>_length = C.length
  for (const Constructor& c : kConstructors) {
    p.text += global(c.name) + member("prototype") + store(std::string("r_") + c.name + "_prototype");
    p.text += global(c.name) + member("length") + store(std::string("r_") + c.name + "_length");
  }
  // a = [1, 2, 3]; r_delete = delete a[1]; r_in = 1 in a
  p.text += number(3) + number(2) + number(1);
  p.Call("@@NewArray@@", 3);
  p.text += store("a") + number(1) + global("a") + "pop.v.x container.100000\n" + store("r_delete");
  p.text += number(1) + global("a") + "set.v.v 11\nconv.b.v\n" + store("r_in");
  // r_delete_past = delete a[7]: no such element
  p.text += number(7) + global("a") + "pop.v.x container.100000\n" + store("r_delete_past");
  // b = [1, 2, 3]; Object.seal(b); r_delete_sealed = delete b[0]
  p.text += number(3) + number(2) + number(1);
  p.Call("@@NewArray@@", 3);
  p.text += store("b") + global("b") + global("Object") + global("Object") + member("seal") + "callv 1\npopz.v\n";
  p.text += number(0) + global("b") + "pop.v.x container.100000\n" + store("r_delete_sealed");
  // o = {}; o.x = 1; r_delete_member = delete o.x; r_x = o.x
  p.Call("@@NewObject@@", 0);
  p.text += store("o") + number(1) + global("o") + "pop.v.v member." + n.Id("x") + "\n";
  p.text += global("o") + "pop.v.x member." + n.Id("x") + "\n" + store("r_delete_member");
  p.text += global("o") + member("x") + store("r_x");
  // d1 = {value: 1, writable: 1, enumerable: 1, configurable: 1}; d2 = {value: 5};
  // o3 = {}; Object.defineProperty(o3, 7, d1); Object.defineProperty(o3, 7, d2)
  for (const char* d : {"d1", "d2"}) {
    p.Call("@@NewObject@@", 0);
    p.text += store(d);
  }
  p.text += number(5) + global("d2") + "pop.v.v member." + n.Id("value") + "\n";
  for (const char* field : {"value", "writable", "enumerable", "configurable"})
    p.text += number(1) + global("d1") + "pop.v.v member." + n.Id(field) + "\n";
  p.Call("@@NewObject@@", 0);
  p.text += store("o3");
  for (const char* d : {"d1", "d2"})
    p.text += global(d) + number(7) + global("o3") + global("Object") + global("Object") + member("defineProperty") +
              "callv 3\npopz.v\n";
  // o2 = {p0: 1, ... p3: 1}; for (name in o2) { r_forin_<i> = name; then,
  // after the first name, o2 gets kForInAdded members more }, each step of
  // the loop written out.
  p.Call("@@NewObject@@", 0);
  p.text += store("o2");
  for (int i = 0; i < 4; ++i) p.text += number(1) + global("o2") + "pop.v.v member." + n.Id("p" + std::to_string(i)) + "\n";
  p.text += global("o2");
  p.Call("@@ForInIterator@@", 1);
  p.text += store("it");
  for (int i = 0; i < kForInSteps; ++i) {
    p.text += global("it");
    p.Call("@@ForInIteratorGetNext@@", 1);
    p.text += store("r_forin_" + std::to_string(i));
    if (i == 0)
      for (int k = 0; k < kForInAdded; ++k)
        p.text += number(2) + global("o2") + "pop.v.v member." + n.Id("added" + std::to_string(k)) + "\n";
  }
  p.text += global("it");
  p.Call("@@ForInIteratorDelete@@", 1);
  p.text += "popz.v\n";
  if (!gameVariablesFirst)
    for (const char* v : {"hp", "speed", "target"}) n.Slot(v);

  DataFileWriter w;
  HeaderSpec header;
  header.majorVersion = 1;
  header.width = header.height = 100;
  header.lastInstanceId = 100001;
  header.roomOrder = {0};
  header.screenFlags |= kCollectScriptObjects;
  WriteHeaderChunk(w, header);
  std::vector<CodeEntrySpec> code(2);
  code[0] = {"osl_Object_obj_probe_Create_0", p.Words(), 0, 0, 0, 0, true};
  code[1] = {"osl_Script_scr_point", Assemble("exit\n"), 0, 0, 0, 0, true};
  std::vector<uint32_t> at = WriteCodeChunk(w, code);
  VariableChunkSpec vars;
  vars.instances = static_cast<uint32_t>(n.list.size());
  for (size_t i = 0; i < n.list.size(); ++i) vars.variables.push_back({n.list[i], -1, static_cast<int32_t>(i), 0, 0});
  WriteVariableChunk(w, vars);
  std::vector<FunctionRefSpec> functions;
  for (const auto& [name, calls] : p.calls)
    functions.push_back({name, static_cast<uint32_t>(calls.size()), at[0] + calls.front() * 4});
  WriteFunctionChunk(w, functions);
  WriteScriptChunk(w, {{"scr_point", 1}});
  ObjectRecord probe;
  probe.name = "obj_probe";
  probe.events = {{EVENT_CREATE, 0, 0}};
  WriteObjects(w, {probe}, header.version);
  RoomRecord room;
  room.name = "rm_probe";
  room.width = room.height = 100;
  room.instances = {{10, 10, 0, 100001}};
  WriteRoomChunk(w, {room});
  game.bytes = w.Finish();
  return game;
}

class ScriptObjectsGame : public ::testing::TestWithParam<bool> {
 protected:
  testsupport::ShellGame shell_;
  Game game;
  void SetUp() override {
    game = BuildGame(GetParam());
    shell_.Prepare("tuffet_script_objects_game_", "script_objects_game.ios", game.bytes);
    if (HasFatalFailure()) return;
    // A script error is kept for the case to report rather than ending the process.
    g_fSuppressErrors = true;
    shell_.Launch();
  }
  void TearDown() override {
    for (RValue& v : read_) FREE_RValue(&v);
    shell_.Quit();
    g_fJSGarbageCollection = true;
    FreeAllObjects();
    JS_ForgetStandardObjects();
    g_fJSGarbageCollection = false;
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
  static void Tick() { testsupport::ShellGame::Tick(); }
  // The value the Create event left in a global.
  RValue Global(const std::string& name) {
    RValue v;
    RValue_SetUnset(&v);
    Variable_Global_GetVar(100000 + game.names.Slot(name), ARRAY_INDEX_NONE, &v);
    read_.push_back(v);
    return v;
  }
  QXObjectBase* GlobalObject(const std::string& name) {
    RValue v = Global(name);
    return RValue_Kind(&v) == VALUE_OBJECT ? v.pObj : nullptr;
  }
  double GlobalNumber(const std::string& name) {
    RValue v = Global(name);
    uint32_t k = RValue_Kind(&v);
    return k == VALUE_REAL || k == VALUE_BOOL ? v.val : -12345;
  }
  std::vector<RValue> read_;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(FirstSlots, ScriptObjectsGame, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "GameVariablesFirst" : "CodeNamesFirst";
                         });

TEST_P(ScriptObjectsGame, BytecodeReachesPrototypesLengthsAndDeletes) {
  ASSERT_TRUE(g_fJSGarbageCollection);
  EXPECT_EQ(std::string(VM_LastError()), "");
  EXPECT_FALSE(Code_Error_Occured);
  ASSERT_NE(g_JSArrayPrototype, nullptr);
  EXPECT_EQ(GlobalObject("r_array_prototype"), g_JSArrayPrototype);
  EXPECT_EQ(RValue_Kind(Tmp(Global("r_slot0"))), VALUE_UNDEFINED);
  EXPECT_EQ(GlobalNumber("r_m"), 5);
  QXObjectBase* names = GlobalObject("r_names");
  ASSERT_NE(names, nullptr);
  std::vector<std::string> listed;
  for (uint32_t i = 0; i < JS_ArrayLength(names); ++i) {
    RValue e;
    JS_ArrayGetElement(names, i, &e);
    listed.push_back(JS_StringText(&e));
    FREE_RValue(&e);
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"isArray", "length", "prototype"}));
  for (const Constructor& c : kConstructors) {
    ASSERT_NE(*c.prototype, nullptr) << c.name;
    EXPECT_EQ(GlobalObject(std::string("r_") + c.name + "_prototype"), *c.prototype) << c.name;
    EXPECT_EQ(GlobalNumber(std::string("r_") + c.name + "_length"), c.length) << c.name;
  }
  EXPECT_EQ(GlobalNumber("r_delete"), 1);  // delete a[1]
  EXPECT_EQ(GlobalNumber("r_in"), 1);      // 1 in a: the element stays, undefined
  EXPECT_EQ(GlobalNumber("r_delete_past"), 0);  // delete a[7]
  QXObjectBase* a = GlobalObject("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(JS_ArrayLength(a), 3u);
  EXPECT_EQ(GlobalNumber("r_delete_sealed"), 0);
  EXPECT_TRUE(JS_HasProperty(GlobalObject("b"), "0"));
  // The second definition gives only a value: the attributes it leaves out
  // are false.
  QXObjectBase* o3 = GlobalObject("o3");
  ASSERT_NE(o3, nullptr);
  RValue seven;
  JS_GetOwnProperty(o3, &seven, "7");
  EXPECT_EQ(JS_NumberOf(&seven), 5);
  EXPECT_EQ(seven.flags & JS_ATTR_ALL, 0u);
  FREE_RValue(&seven);
  EXPECT_EQ(GlobalNumber("r_delete_member"), 1);  // delete o.x
  EXPECT_EQ(RValue_Kind(Tmp(Global("r_x"))), VALUE_UNDEFINED);
}

// Members added inside a for-in loop (enough to move the slot map's entries)
// never make a name be listed twice, nor one of the first members be missed.
TEST_P(ScriptObjectsGame, ForInOverAnObjectThatGrowsListsEachNameOnce) {
  EXPECT_EQ(std::string(VM_LastError()), "");
  std::vector<std::string> listed;
  for (int i = 0; i < kForInSteps; ++i) {
    RValue v = Global("r_forin_" + std::to_string(i));
    if (RValue_Kind(&v) == VALUE_STRING) listed.emplace_back(JS_StringText(&v));
    else EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED) << i;
  }
  ASSERT_LT(listed.size(), static_cast<size_t>(kForInSteps));  // the loop came to its end
  std::vector<std::string> sorted = listed;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name listed twice";
  for (const char* first : {"p0", "p1", "p2", "p3"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), first), 1) << first;
}

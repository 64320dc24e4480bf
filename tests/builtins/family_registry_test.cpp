// family_registry_test.cpp -- one start-up's registration of the built-in
// families: the fixed order with the start-up console line before each
// marked family, row counts of the families that register today, no name
// twice, Function_Replace, and the argument getters' kind messages.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/qx_rvalue.h"
#include "engine/gfx/camera.h"
#include "tests/builtins/builtin_call.h"

using builtin_test::ErrorRecorder;

namespace {

// The start-up console of the test: every line with the number of table
// rows at the moment it was printed.
struct Line {
  std::string text;
  int rows;
};
struct RecordingConsole : tagIConsole {
  std::vector<Line> lines;
  bool Create(const wchar_t*, bool) override { return true; }
  void Output(const char* format, ...) override {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lines.push_back(Line{text, the_numb});
  }
};

struct FamilyRegistry : ErrorRecorder {
  void SetUp() override {
    ErrorRecorder::SetUp();
    FINALIZE_Code_Function();  // an empty table, whatever earlier cases registered
    saved = init_csol;
    init_csol = &console;
    // The game's install names the running row in argument messages.
    g_pfnRunningFunctionName = Function_RunningName;
  }
  void TearDown() override {
    init_csol = saved;
    g_pfnRunningFunctionName = nullptr;
    FINALIZE_Code_Function();
    ErrorRecorder::TearDown();
  }
  // One start-up: the camera family during Init, then InitOSLFunctions.
  void StartUp() {
    CCameraManager::SetupOSLFunctions();
    cameraRows = the_numb;
    InitOSLFunctions();
  }
  static int IdOf(const char* name) {
    int id = -1;
    Code_Function_Find(name, &id);
    return id;
  }
  RecordingConsole console;
  tagIConsole* saved = nullptr;
  int cameraRows = 0;
};

TEST_F(FamilyRegistry, MarkedFamiliesRegisterAfterTheirConsoleLineInTheFixedOrder) {
  StartUp();
  // The family lines; the gamepad layer prints lines of its own in between.
  std::vector<Line> lines;
  for (const Line& l : console.lines)
    if (l.text == "Fini\n" || (l.text.size() > 2 && l.text.compare(l.text.size() - 2, 2, "..") == 0))
      lines.push_back(l);
  std::vector<std::string> texts;
  for (const Line& l : lines) texts.push_back(l.text);
  const std::vector<std::string> expected = {"HighScore..", "Game..",  "Math..",   "Graphic..",  "Action..",
                                             "File..",      "Resource..", "Interaction..", "3D..", "Particle..",
                                             "Misc..",      "DS..",    "Sound..",  "Physics..",  "Gamepad..",
                                             "Buffers..",   "Networking..", "Shaders..", "InitPushFunctions...", "Kopa..", "Fini\n"};
  ASSERT_EQ(texts, expected);
  // Rows each family added between its line and the next one.
  std::map<std::string, int> added;
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    added[lines[i].text] = lines[i + 1].rows - lines[i].rows;
  // The camera rows come first, before the start-up console speaks.
  EXPECT_EQ(lines[0].rows, cameraRows);
  EXPECT_EQ(cameraRows, 47);
  EXPECT_EQ(added["HighScore.."], 0);  // loads the table, registers nothing
  // Families whose rows are all built so far register their full counts.
  // (Camera 47, Game 102, the Resource family's sound rows and the Graphic
  // family's skeleton rows are not built yet, so their counts and the
  // absolute ids behind them cannot be checked here.)
  EXPECT_EQ(added["Math.."], 117);
  EXPECT_EQ(added["File.."], 73);
  EXPECT_EQ(added["Misc.."], 96);
  EXPECT_EQ(added["DS.."], 130);
  EXPECT_EQ(added["Gamepad.."], 21);
  EXPECT_EQ(added["Networking.."], 15);
  // Ids within a family are its start plus the row: the first and the 140th
  // Graphic rows, the Math and Misc families' first and last rows.
  EXPECT_EQ(IdOf("is_bool"), lines[2].rows);
  EXPECT_EQ(IdOf("angle_difference"), lines[3].rows - 1);
  EXPECT_EQ(IdOf("display_get_width"), lines[3].rows);
  EXPECT_EQ(IdOf("draw_primitive_begin"), lines[3].rows + 139);
  EXPECT_EQ(IdOf("event_inherited"), lines[10].rows);
  EXPECT_EQ(IdOf("variable_instance_get_names"), lines[10].rows + 41);
  EXPECT_EQ(IdOf("game_get_speed"), lines[11].rows - 1);
}

TEST_F(FamilyRegistry, NoNameIsRegisteredTwiceInOneStartUp) {
  StartUp();
  ASSERT_GT(the_numb, 0);
  std::map<std::string, int> first;
  for (int id = 0; id < the_numb; ++id) {
    const std::string name = the_functions[id].Name();
    EXPECT_FALSE(name.empty()) << "row " << id;
    EXPECT_NE(the_functions[id].function, nullptr) << name;
    auto [it, added] = first.emplace(name, id);
    EXPECT_TRUE(added) << name << " at rows " << it->second << " and " << id;
    // Every name is found at its own row.
    EXPECT_EQ(IdOf(name.c_str()), it->second) << name;
  }
}

void F_Replacement(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 5); }
void F_Other(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 6); }

TEST_F(FamilyRegistry, ReplaceChangesOnlyTheFirstRowOfExactlyThatName) {
  StartUp();
  std::vector<TRoutine> before;
  for (int id = 0; id < the_numb; ++id) before.push_back(the_functions[id].function);
  const int rows = the_numb;
  for (const char* unknown : {"no_such_function", "", "variable_global_ge", "Variable_Global_Get"})
    Function_Replace(unknown, F_Replacement);
  ASSERT_EQ(the_numb, rows);
  for (int id = 0; id < the_numb; ++id) EXPECT_EQ(the_functions[id].function, before[id]) << id;

  Function_Add("alarm_get", F_Other, 1, false);  // a second row of the name
  Function_Replace("alarm_get", F_Replacement);
  const int first = IdOf("alarm_get");
  EXPECT_LT(first, rows);
  EXPECT_EQ(the_functions[first].function, F_Replacement);
  EXPECT_EQ(the_functions[first].argumentCount, 1);
  EXPECT_EQ(the_functions[rows].function, F_Other);
  for (int id = 0; id < rows; ++id) {
    if (id == first) continue;
    EXPECT_EQ(the_functions[id].function, before[id]) << id;
  }
}

// Each getter refuses one kind with its own message, naming the running
// row and the 1-based position; calls go through the compiled-code path.
TEST_F(FamilyRegistry, GettersRefuseKindsWithTheirOwnMessages) {
  using namespace test_qx;
  StartUp();
  struct Case {
    const char* function;  // a registered built-in that reads the argument
    std::vector<QXRValue> args;
    const char* message;
  };
  QXRValue array;
  CreateArray(&array, 1, 1.0);
  const std::vector<Case> cases = {
      {"variable_global_get", {array}, "variable_global_get argument 1 incorrect type (array) expecting a String (QXGS)"},
      {"alarm_get", {array}, "alarm_get argument 1 incorrect type (array) expecting a Number (QXGI32)"},
      {"game_set_speed", {Undef(), Num(0)}, "game_set_speed argument 1 incorrect type (undefined) expecting a Number (QXGR)"},
      {"game_set_speed", {Num(30), array}, "game_set_speed argument 2 incorrect type (array) expecting a Number (QXGI32)"},
      {"variable_instance_set", {Num(100000), array, Num(1)},
       "variable_instance_set argument 2 incorrect type (array) expecting a String (QXGS)"},
      {"show_debug_overlay", {Str("yes")}, "show_debug_overlay argument 1 incorrect type (string) expecting a Number (QXGB)"},
  };
  for (const Case& c : cases) {
    const int id = IdOf(c.function);
    ASSERT_GE(id, 0) << c.function;
    std::vector<QXRValue> args = c.args;
    std::vector<QXRValue*> pointers;
    for (QXRValue& a : args) pointers.push_back(&a);
    QXRValue result;
    QXOSL_CallLegacyFunction(nullptr, nullptr, result, static_cast<int>(args.size()), id, pointers.data());
    EXPECT_TRUE(Reported(c.message)) << c.function << ": " << LastError();
    EXPECT_TRUE(LastWasFatal()) << c.function;
    Clear();
  }
  // The getters without a built-in of their own here, with a named row.
  struct Direct {
    void (*read)(const RValue* args);
    QXRValue arg;
    const char* message;
  };
  const int row = IdOf("alarm_set");
  const std::vector<Direct> direct = {
      {[](const RValue* a) { QXGetFloat(a, 0); }, array, "alarm_set argument 1 incorrect type (array) expecting a Number (QXGF)"},
      {[](const RValue* a) { QXGetInt64(a, 0); }, array, "alarm_set argument 1 incorrect type (array) expecting a Number"},
      {[](const RValue* a) { QXGetPtrOrInt(a, 0); }, Str("p"),
       "alarm_set argument 1 incorrect type (string) expecting a Number or Pointer"},
      {[](const RValue* a) { QXGetPtr(a, 0); }, Num(3), "alarm_set argument 1 incorrect type (number) expecting a Pointer"},
  };
  for (const Direct& d : direct) {
    g_pFunction = &the_functions[row];
    d.read(&d.arg);
    g_pFunction = nullptr;
    EXPECT_TRUE(Reported(d.message)) << d.message << ": " << LastError();
    Clear();
  }
}

}  // namespace

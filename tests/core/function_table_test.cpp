// function_table_test.cpp -- registration, lookup by name and id, growth,
// shadowing by scripts and extension functions, and long names.
#include "engine/core/function_table.h"
#include "engine/core/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Registers stub routines in the function table and checks which row or id a name resolves to. The
// two stubs are only stored and compared by address, never run here. Ids are row numbers counted
// from zero, so the fixture empties the table before and after each case. Scripts, extension hooks
// and the g_fQXC mode can change what a name resolves to, and TearDown puts those back too.
void FnA(RValue& r, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&r, 1); }
void FnB(RValue& r, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&r, 2); }

class FunctionTable : public ::testing::Test {
 protected:
  // Rows another case registered are gone: ids count from the first row.
  void SetUp() override { FINALIZE_Code_Function(); }
  void TearDown() override {
    FINALIZE_Code_Function();
    Script_Init();
    g_FunctionTableHooks = FunctionTableHooks{};
    g_fQXC = true;
  }
  // The id starts at -7, which is neither a row nor "not found". If the lookup fails without
  // writing -1, the check on the two answers fails.
  static int Find(const char* name) {
    int id = -7;
    bool found = Code_Function_Find(name, &id);
    EXPECT_EQ(found, id != -1) << name;
    return id;
  }
};

TEST_F(FunctionTable, RepeatedNameKeepsBothRowsAndLookupsHitTheFirst) {
  Function_Add("alpha", FnA, 1, false);
  Function_Add("beta", FnA, 2, true);
  Function_Add("alpha", FnA, 3, false);
  EXPECT_EQ(the_numb, 3);
  EXPECT_EQ(Find("alpha"), 0);
  EXPECT_EQ(Find("beta"), 1);

  // "alpha" stands in rows 0 and 2. The replacement goes to the row a lookup would find, so row 2
  // keeps its routine.
  Function_Replace("alpha", FnB);
  EXPECT_EQ(the_functions[0].function, FnB);
  EXPECT_EQ(the_functions[2].function, FnA);
  EXPECT_EQ(the_functions[0].argumentCount, 1);  // only the function changes

  Function_Replace("gamma", FnB);  // no row: nothing changes
  EXPECT_EQ(the_functions[1].function, FnA);
}

TEST_F(FunctionTable, NamesCompareExactly) {
  Function_Add("draw_text", FnA, 3, false);
  EXPECT_EQ(Find("Draw_text"), -1);
  EXPECT_EQ(Find("draw_tex"), -1);
  EXPECT_EQ(Find("draw_text "), -1);
  EXPECT_EQ(Find(""), -1);
  EXPECT_EQ(Find(nullptr), -1);
}

TEST_F(FunctionTable, IdsStayStableWhenTheTableGrows) {
  // The argument count equals the row number, so a row that was mixed up during growth shows in
  // Function_GetArguments.
  for (int i = 0; i < 1201; ++i) Function_Add(("f" + std::to_string(i)).c_str(), i % 2 ? FnA : FnB, i, false);
  EXPECT_EQ(the_numb, 1201);
  // Room grows by 500 rows at a time: 1201 rows need a third step, giving 1500.
  EXPECT_EQ(the_capacity, 1500);
  // Rows on both sides of the growth steps at 500 and 1000, and the last one.
  for (int i : {0, 499, 500, 501, 999, 1000, 1200}) {
    std::string name = "f" + std::to_string(i);
    EXPECT_EQ(Find(name.c_str()), i);
    EXPECT_STREQ(the_functions[i].Name(), name.c_str());
    EXPECT_EQ(Function_GetArguments(i), i);
  }
}

TEST_F(FunctionTable, FiveHundredAndFirstRowMakesRoomForAThousand) {
  for (int i = 0; i < 500; ++i) Function_Add(("f" + std::to_string(i)).c_str(), FnA, 0, false);
  // A table that is exactly full has not grown yet; the next row triggers it.
  EXPECT_EQ(the_capacity, 500);
  Function_Add("f500", FnB, 0, false);
  EXPECT_EQ(the_capacity, 1000);
  EXPECT_EQ(Find("f0"), 0);
  EXPECT_EQ(Find("f500"), 500);
}

TEST_F(FunctionTable, ScriptsAndExtensionsHideBuiltIns) {
  Function_Add("shared", FnA, 0, false);
  Function_Add("ext_only", FnA, 0, false);
  Script_Table_Begin(8);
  Script_Table_Set(7, new CScript("shared"));
  g_FunctionTableHooks.extensionFunctionGetId = [](const char* n) {
    return strcmp(n, "shared") == 0 || strcmp(n, "ext_only") == 0 ? 3 : -1;
  };
  // "shared" exists as a script, an extension function and a built-in, and the script wins.
  // "ext_only" shows that an extension function comes before a built-in.
  EXPECT_EQ(Find("shared"), FUNCTION_ID_SCRIPT + 7);
  EXPECT_EQ(Find("ext_only"), FUNCTION_ID_EXTENSION + 3);
  // Without the hook the built-in in row 1 is visible again.
  g_FunctionTableHooks.extensionFunctionGetId = nullptr;
  EXPECT_EQ(Find("ext_only"), 1);
}

TEST_F(FunctionTable, ScriptExecuteDependsOnTheCodeMode) {
  Function_Add("other", FnA, 0, false);
  Function_Add("script_execute", FnA, -1, false);
  g_fQXC = true;
  EXPECT_EQ(Find("script_execute"), 1);
  g_fQXC = false;
  // The row is still registered, but in this mode the lookup answers with a fixed id instead.
  EXPECT_EQ(Find("script_execute"), FUNCTION_ID_SCRIPT_EXECUTE);
}

TEST_F(FunctionTable, ArgumentsByIdRange) {
  Function_Add("a", FnA, 2, false);
  Function_Add("b", FnA, -1, false);
  struct Case {
    int id;
    int expected;
  };
  // Rows 0 and 1 give their registered counts, and ids outside the rows but below the script range
  // are unknown. The ids 100005 and 499999 answer -1, while 500000 needs the extension hook, which
  // is not set yet.
  for (Case c : {Case{0, 2}, {1, -1}, {2, FUNCTION_ARGUMENTS_UNKNOWN}, {-3, FUNCTION_ARGUMENTS_UNKNOWN},
                 {99999, FUNCTION_ARGUMENTS_UNKNOWN}, {100005, -1}, {499999, -1},
                 {500000, FUNCTION_ARGUMENTS_UNKNOWN}})
    EXPECT_EQ(Function_GetArguments(c.id), c.expected) << c.id;
  g_FunctionTableHooks.extensionGetArguments = [](int id) { return id * 10; };
  // The hook receives the id less 500000: 4 comes in and 40 goes out.
  EXPECT_EQ(Function_GetArguments(500004), 40);
}

TEST_F(FunctionTable, GetTheFunctionWritesOnlyForRowsInUse) {
  Function_Add("a", FnA, 2, false);
  Function_Add("b", FnB, 5, true);
  const char* name = "untouched";
  TRoutine fn = nullptr;
  int argc = -9, flag = -9;
  Code_Function_GET_the_function(1, &name, &fn, &argc, &flag);
  EXPECT_STREQ(name, "b");
  EXPECT_EQ(fn, FnB);
  EXPECT_EQ(argc, 5);
  EXPECT_EQ(flag, 1);
  // Just before the first row, just past the last one in use, and far beyond. The outputs must
  // keep their starting values.
  for (int bad : {-1, 2, 500}) {
    const char* n2 = "untouched";
    int a2 = -9, f2 = -9;
    TRoutine r2 = nullptr;
    Code_Function_GET_the_function(bad, &n2, &r2, &a2, &f2);
    EXPECT_STREQ(n2, "untouched");
    EXPECT_EQ(a2, -9);
    EXPECT_EQ(f2, -9);
    EXPECT_EQ(r2, nullptr);
  }
}

TEST_F(FunctionTable, NamesOfAnyLengthAreKeptWhole) {
  // 63 characters fit the field with the terminator; 64 and longer do not.
  for (size_t length : {63u, 64u, 65u, 300u}) {
    std::string name(length, 'n');
    // The last character comes from the length (3, 4, 5 and 0), so no name is a prefix of another,
    // and the 63-character cut looked up below is not registered.
    name.back() = static_cast<char>('0' + length % 10);
    Function_Add(name.c_str(), FnA, 1, false);
    Function_Add("neighbour", FnB, 0, false);
    int id = Find(name.c_str());
    ASSERT_GE(id, 0) << length;
    EXPECT_EQ(std::string(the_functions[id].Name()), name);
    if (length > 63) {
      EXPECT_EQ(Find(name.substr(0, 63).c_str()), -1) << length;  // a prefix is another name
    }
    EXPECT_STREQ(the_functions[id + 1].Name(), "neighbour");   // the next row is intact
  }
  // Long names survive the move of the rows when the table grows.
  for (int i = 0; i < 600; ++i) Function_Add("filler", FnA, 0, false);
  // Row 2 holds the 64-character name, since each round adds two rows. The fillers bring the table
  // to 608 rows, past its first 500.
  EXPECT_EQ(std::string(the_functions[2].Name()), std::string(63, 'n').append("4"));
}

TEST_F(FunctionTable, RunningNameFollowsTheRunningRow) {
  EXPECT_STREQ(Function_RunningName(), "");
  Function_Add("runs", FnA, 0, false);
  // Points into the row array, so it is set after the row is added; growth would move the rows
  // away from it.
  g_pFunction = &the_functions[0];
  EXPECT_STREQ(Function_RunningName(), "runs");
}

TEST_F(FunctionTable, NotSupportedAnswersMinusOne) {
  RValue r;
  // Starts as undefined so that the real value can only come from the call.
  RValue_SetUndefined(&r);
  F_Platform_Function_Not_Supported(r, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
  EXPECT_EQ(r.val, -1.0);
}

TEST_F(FunctionTable, FinalizeEmptiesTheTableForANewStart) {
  Function_Add("a", FnA, 0, false);
  FINALIZE_Code_Function();
  EXPECT_EQ(the_numb, 0);
  EXPECT_EQ(the_capacity, 0);
  EXPECT_EQ(the_functions, nullptr);
  EXPECT_EQ(Find("a"), -1);
  // The table must be usable again after being emptied, with ids starting from 0.
  Function_Add("b", FnA, 0, false);
  EXPECT_EQ(Find("b"), 0);
}

}  // namespace

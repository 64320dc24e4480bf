// js_construct_builtins_test.cpp -- the construct built-ins' table (names,
// order, argument counts, registered whatever the collection mode) and the
// small ones: typeof, delete, This, Null, Other, GlobalScope, $PRINT.
#include "engine/builtins/js_construct_builtins.h"

#include <gtest/gtest.h>

#include <string>

#include "core/script_object_fixture.h"
#include "script/script_fixture.h"
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "tests/support/recording_console.h"

namespace {

using testjs::NewObject;
using testjs::Obj;

// Fixture for calling the built-ins directly as native routines. Each test starts with no pending
// exception and with g_fSuppressErrors on, so a raised error can be read back from the engine's
// flags. The base fixture is set up first and torn down last.
class ConstructBuiltins : public testobj::FreshObjects {
 protected:
  void SetUp() override {
    FreshObjects::SetUp();
    JS_ClearException();
    g_fSuppressErrors = true;
  }
  // A test may end with an exception still unwinding or with Code_Error_Occured set, as the delete
  // and failure tests do, so both are cleared before the base fixture goes.
  void TearDown() override {
    JS_ClearException();
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    FreshObjects::TearDown();
  }
  // The result starts as undefined, so a built-in that writes nothing reads back as undefined.
  // Strings passed in stay with the caller, which frees them and any string result with
  // FREE_RValue.
  static RValue Run(TRoutine f, std::vector<RValue> args = {}, QXObjectBase* self = nullptr,
                    QXObjectBase* other = nullptr) {
    RValue out;
    RValue_SetUndefined(&out);
    f(out, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(other), static_cast<int>(args.size()),
      args.data());
    return out;
  }
};

}  // namespace

TEST_F(ConstructBuiltins, TheTableRegistersEveryNameInOrderWithItsCount) {
  struct Row {
    const char* name;
    int count;
  } rows[] = {
      {"$PRINT", 1},           {"$FAIL", 1},           {"$ERROR", 1},          {"ERROR", 1},
      {"testFailed", 1},       {"@@typeof@@", 1},      {"@@new@@", 1},         {"@@delete@@", 1},
      {"@@try_hook@@", 2},     {"@@try_unhook@@", 0},  {"@@throw@@", 1},       {"@@finish_catch@@", 0},
      {"@@finish_finally@@", 0}, {"@@script_ref@@", 0}, {"@@instanceof@@", 2}, {"@@This@@", 0},
      {"@@Null@@", 0},         {"@@Other@@", 0},       {"@@GlobalScope@@", 0}, {"@@NewOSLArray@@", 0},
      {"@@NewArray@@", 0},     {"@@NewObject@@", 0},   {"@@NewProperty@@", 0}, {"@@ForInIterator@@", 0},
      {"@@ForInIteratorGetNext@@", 0}, {"@@ForInIteratorDelete@@", 0},
  };
  constexpr int kRows = sizeof rows / sizeof rows[0];
  // The fixed 26 guards the list above, while the next check ties it to the engine's own count; a
  // new built-in needs both the row and this number changed.
  ASSERT_EQ(kRows, 26);
  ASSERT_EQ(JS_ConstructBuiltinCount(), kRows);
  for (bool collecting : {false, true}) {
    g_fJSGarbageCollection = collecting;
    // Emptying the table first makes the rows start at index 0, so on both passes row i of the
    // list can be compared with the_functions[i] and the_numb equals kRows.
    FINALIZE_Code_Function();
    InitJavaScriptFunctions();
    ASSERT_EQ(the_numb, kRows);
    for (int i = 0; i < kRows; ++i) {
      EXPECT_STREQ(the_functions[i].Name(), rows[i].name) << i;
      EXPECT_EQ(the_functions[i].argumentCount, rows[i].count) << rows[i].name;
      EXPECT_TRUE(the_functions[i].flag) << rows[i].name;
      EXPECT_NE(the_functions[i].function, nullptr) << rows[i].name;
    }
  }
  int id = -1;
  EXPECT_TRUE(Code_Function_Find("@@ForInIterator@@", &id));
  FINALIZE_Code_Function();
}

TEST_F(ConstructBuiltins, ThisIsTheBoundSelfAndOtherNullAndScopeAreTheirValues) {
  QXObjectBase* bound = NewObject();
  QXObjectBase* caller = NewObject();
  CScriptRef* method = testobj::BuiltinRef(F_JSThis);
  method->m_boundThis = Obj(bound);
  RValue out;
  RValue_SetUndefined(&out);
  // The call passes caller as self, yet the result must be bound: a bound this takes precedence
  // over the self of the call. The direct calls below have no script reference, so there F_JSThis
  // gives back self.
  ASSERT_EQ(Call_ScriptRef(caller, &out, method, 0, nullptr), 0);
  EXPECT_EQ(out.pObj, bound);
  EXPECT_EQ(Run(F_JSThis, {}, caller).pObj, caller);
  EXPECT_EQ(Run(F_JSOther, {}, caller, bound).pObj, bound);
  RValue null = Run(F_JSNull);
  EXPECT_EQ(RValue_Kind(&null), VALUE_NULL);
  // The scope head is a global, so it is swapped for one call and put back for whatever runs next.
  QXObjectBase* kept = g_pScopeHead;
  g_pScopeHead = caller;
  EXPECT_EQ(Run(F_JSGlobalScope).pObj, caller);
  g_pScopeHead = kept;
  delete method;
}

TEST_F(ConstructBuiltins, DeleteRemovesConfigurablePropertiesOnly) {
  QXObjectBase* o = NewObject();
  o->Add("gone", 1.0, static_cast<int>(JS_ATTR_ALL));
  // Only the writable bit is set, so this property is not configurable and delete must answer 0
  // and leave it in place.
  o->Add("fixed", 2.0, static_cast<int>(JS_ATTR_WRITABLE));
  RValue name;
  RValue_SetUndefined(&name);
  QXCreateString(&name, "gone");
  RValue r = Run(F_JSDelete, {Obj(o), name});
  EXPECT_EQ(RValue_Kind(&r), VALUE_BOOL);
  EXPECT_EQ(r.val, 1);
  EXPECT_FALSE(JS_HasProperty(o, "gone"));
  // The RValue is reused for the next name, so its first string is released before QXCreateString
  // overwrites it.
  FREE_RValue(&name);
  QXCreateString(&name, "fixed");
  EXPECT_EQ(Run(F_JSDelete, {Obj(o), name}).val, 0);
  EXPECT_TRUE(JS_HasProperty(o, "fixed"));
  // A member read into a temporary: the temporary goes, the member stays,
  // and the result is undefined.
  RValue copy;
  JS_GetProperty(o, &copy, "fixed");
  RValue deleted = Run(F_JSDelete, {copy});
  EXPECT_EQ(RValue_Kind(&deleted), VALUE_UNDEFINED);
  EXPECT_TRUE(JS_HasProperty(o, "fixed"));
  // delete of a property of null throws.
  RValue nul;
  nul.v64 = 0;
  nul.flags = 0;
  nul.kind = VALUE_NULL;
  // With a null target there is no object to look in, so the built-in raises a script exception;
  // the test sees it by the unwinding flag, which TearDown clears.
  Run(F_JSDelete, {nul, name});
  EXPECT_TRUE(g_fThrownExceptionUnwinding);
  FREE_RValue(&name);
}

TEST_F(ConstructBuiltins, TypeofAndPrintWriteTheirTexts) {
  RValue s;
  RValue_SetUndefined(&s);
  // The percent sign is deliberate test data: used as a printf format, "% s" would be taken as a
  // conversion, so the text only comes out whole if it is printed as plain data.
  QXCreateString(&s, "100% sure");
  RValue t = Run(F_JSTypeof, {s});
  EXPECT_STREQ(t.pRefString->m_thing, "string");
  FREE_RValue(&t);
  t = Run(F_JSTypeof);
  EXPECT_STREQ(t.pRefString->m_thing, "undefined");
  FREE_RValue(&t);
  ChunkConsole console;
  tagIConsole* kept = dbg_csol;
  dbg_csol = &console;
  Run(F_JSPrint, {s});
  // The recording console lives on the stack, so the global pointer has to be restored before the
  // test returns.
  dbg_csol = kept;
  EXPECT_EQ(console.All(), "100% sure");
  FREE_RValue(&s);
}

TEST_F(ConstructBuiltins, TestFailuresAreFatalErrors) {
  RValue s;
  RValue_SetUndefined(&s);
  QXCreateString(&s, "failed here");
  // Cleared right before the call, so a true flag afterwards can only come from F_JSError.
  Code_Error_Occured = false;
  Run(F_JSError, {s});
  EXPECT_TRUE(Code_Error_Occured);
  FREE_RValue(&s);
}

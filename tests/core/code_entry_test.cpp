// code_entry_test.cpp -- code entries of the constant kind, the code-entry
// table, and the built-in call path of compiled code.
#include <gtest/gtest.h>

#include "engine/core/code_entry.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/function_table.h"
#include "engine/core/link_record.h"
#include "engine/core/qx_rvalue.h"

namespace {

TEST(CodeEntry, ConstantEntryCopiesItsValueSharingTheString) {
  CCode code(-1, false);
  code.m_kind = CODE_KIND_CONSTANT;
  QXCreateString(&code.m_value, "abc");
  RValue result;
  RValue_SetUndefined(&result);
  QXCreateString(&result, "old");
  EXPECT_TRUE(Code_Execute(nullptr, nullptr, &code, &result, 0));
  ASSERT_EQ(RValue_Kind(&result), VALUE_STRING);
  EXPECT_STREQ(result.pRefString->m_thing, "abc");
  EXPECT_EQ(result.pRefString, code.m_value.pRefString);
  EXPECT_EQ(result.pRefString->m_refCount, 2);
  FREE_RValue(&result);
}

TEST(CodeEntry, TableGrowsAndAnswersNullPastTheEntriesInUse) {
  g_fQXC = true;
  int first = Code_CreateEntry(-1, false);
  int second = Code_CreateEntry(5, true);
  EXPECT_EQ(Code_GetEntry(first), nullptr);  // no code
  ASSERT_NE(Code_GetEntry(second), nullptr);
  EXPECT_EQ(Code_GetEntry(second)->m_kind, CODE_KIND_CODE_ALT);
  EXPECT_EQ(Code_GetEntry(second)->m_pFunc, nullptr);  // no link record: unbound
  EXPECT_EQ(Code_GetEntry(g_nCodeCurrEntry), nullptr);
  EXPECT_EQ(g_TotalCodeBlocks, 1);
  delete Code_GetEntry(second);
  EXPECT_EQ(g_TotalCodeBlocks, 0);
  EXPECT_EQ(g_pFirstCode, nullptr);
}

// A code entry bound to a compiled row runs the row with the signature the
// row has: an event with self and other, a script with no arguments.
int g_eventRuns = 0, g_scriptRuns = 0, g_scriptArgc = -1;
void EventRow(CInstance*, CInstance*) { ++g_eventRuns; }
QXRValue& ScriptRow(CInstance*, CInstance*, QXRValue& result, int argc, QXRValue** args) {
  ++g_scriptRuns;
  g_scriptArgc = args ? -2 : argc;
  result = 1.0;
  return result;
}

TEST(CodeEntry, ACompiledRowRunsWithItsOwnSignature) {
  const CompiledFunctionEntry event{"osl_Object_thing_Create_0", CompiledFunction(&EventRow)};
  const CompiledFunctionEntry script{"osl_Script_thing", CompiledFunction(&ScriptRow)};
  for (const CompiledFunctionEntry* row : {&event, &script}) {
    CCode code(-1, false);
    code.m_kind = CODE_KIND_CODE;
    code.m_pFunc = row;
    RValue result;
    RValue_SetUndefined(&result);
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, &code, &result, 0));
  }
  EXPECT_EQ(g_eventRuns, 1);
  EXPECT_EQ(g_scriptRuns, 1);
  EXPECT_EQ(g_scriptArgc, 0);
}

RValue g_seen;
void F_Echo(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  g_seen = result;
  result = args[argc - 1];
  if (RValue_Kind(&result) == VALUE_STRING) result.pRefString->inc();
}

TEST(CompiledCalls, BuiltInCallReleasesTheOldResultAndKeepsArgumentsUncounted) {
  Function_Add("echo", F_Echo, -1, false);
  QXRValue result;
  result = "held";
  RefString* old = result.pRefString;
  old->inc();  // keep it alive to see the release
  QXRValue argument;
  argument = "given";
  QXRValue* args[] = {&argument};
  QXOSL_CallLegacyFunction(nullptr, nullptr, result, 1, 0, args);
  EXPECT_EQ(RValue_Kind(&g_seen), VALUE_UNDEFINED);
  EXPECT_EQ(old->m_refCount, 1);
  old->dec();
  ASSERT_EQ(RValue_Kind(&result), VALUE_STRING);
  EXPECT_STREQ(result.pRefString->m_thing, "given");
  EXPECT_EQ(argument.pRefString->m_refCount, 2);  // the argument and the result
  EXPECT_EQ(g_pFunction, nullptr);
}

// The row of the echo built-in, added when no case has added it yet (the
// cases share one table when they run in one process).
int EchoRow() {
  for (int i = 0; i < the_numb; ++i)
    if (the_functions[i].function == F_Echo) return i;
  Function_Add("echo", F_Echo, -1, false);
  return the_numb - 1;
}

// v = echo(v): the value is both the result and the argument, and the only
// holder of its string; the built-in still reads the string whole.
TEST(CompiledCalls, ResultPassedAsItsOwnArgumentStaysReadableForTheCall) {
  const int index = EchoRow();
  QXRValue v;
  v = "given";
  ASSERT_EQ(v.pRefString->m_refCount, 1);
  QXRValue* args[] = {&v};
  QXOSL_CallLegacyFunction(nullptr, nullptr, v, 1, index, args);
  EXPECT_EQ(RValue_Kind(&g_seen), VALUE_UNDEFINED);
  ASSERT_EQ(RValue_Kind(&v), VALUE_STRING);
  EXPECT_STREQ(v.pRefString->m_thing, "given");
  EXPECT_EQ(v.pRefString->m_refCount, 1);
}

TEST(CompiledCalls, MissingScriptLeavesTheNumberZero) {
  QXRValue result;
  result = "held";
  QXOSL_CallScriptFunction(nullptr, nullptr, result, 0, 42, nullptr);
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
}

}  // namespace

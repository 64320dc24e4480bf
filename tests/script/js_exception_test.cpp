// js_exception_test.cpp -- throws, the handler search over interpreter runs
// and frames (stub frames here), try records and the uncaught report.
#include "engine/script/js_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/compiled_calls.h"
#include "engine/core/error.h"
#include "engine/script/js_array.h"
#include "engine/script/js_global.h"
#include "engine/script/js_json.h"
#include "engine/script/js_regexp.h"
#include "engine/script/js_standard.h"
#include "script_fixture.h"
#include "support/script_errors.h"

using namespace testjs;

namespace {

// A stand-in of the interpreter: runs of frames, each frame with its tries.
struct StubFrame {
  JSTryStack tries;
};
struct StubRun {
  StubRun* outer = nullptr;
  std::vector<std::unique_ptr<StubFrame>> frames;
  int pc = -1;
  StubFrame* Call() {
    frames.push_back(std::make_unique<StubFrame>());
    return frames.back().get();
  }
};
StubRun* g_current = nullptr;

StubRun* Run(VMExec* e) { return reinterpret_cast<StubRun*>(e); }
VMExec* Exec(StubRun* r) { return reinterpret_cast<VMExec*>(r); }

void InstallStubInterpreter() {
  JSInterpreterHooks& h = g_JSInterpreterHooks;
  h.currentRun = [] { return Exec(g_current); };
  h.outerRun = [](VMExec* e) { return Exec(Run(e)->outer); };
  h.currentFrame = [](VMExec* e) -> void* { return Run(e)->frames.empty() ? nullptr : Run(e)->frames.back().get(); };
  h.callDepth = [](VMExec* e) { return static_cast<int>(Run(e)->frames.size()) - 1; };
  h.returnFromFrame = [](VMExec* e) { Run(e)->frames.pop_back(); };
  h.frameTries = [](void* f) { return &static_cast<StubFrame*>(f)->tries; };
  h.resumeAt = [](VMExec* e, int offset) { Run(e)->pc = offset; };
}

void TryHook(int catchOffset, int finallyOffset) {
  RValue result = Undef(), args[2] = {Num(catchOffset), Num(finallyOffset)};
  F_JSTryHook(result, nullptr, nullptr, 2, args);
}

void Builtin(TRoutine routine, RValue* result, int argc = 0, RValue* args = nullptr) {
  routine(*result, nullptr, nullptr, argc, args);
}

class ScriptExceptions : public ScriptCase {
 protected:
  void SetUp() override {
    ScriptCase::SetUp();
    InstallStubInterpreter();
  }
  void TearDown() override {
    g_current = nullptr;
    ScriptCase::TearDown();
  }
};

// The uncaught report goes through the error path and is read back.
class ScriptUncaught : public ScriptExceptions {
 protected:
  void SetUp() override {
    ScriptExceptions::SetUp();
    test_errors::ClearErrorState();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
  }
  void TearDown() override {
    test_errors::ClearErrorState();
    ScriptExceptions::TearDown();
  }
  static std::string Report() {
    return Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
  }
};

}  // namespace

TEST_F(ScriptExceptions, ThrowResumesAtTheCatchOfTheNearestFrameReturningFromInnerFrames) {
  StubRun run;
  g_current = &run;
  run.Call();
  TryHook(100, -1);  // outer try in frame 0
  run.Call();
  TryHook(40, -1);  // inner try in frame 1
  run.Call();
  run.Call();  // frames 2 and 3 have no try
  JSThrowTypeError("bad");
  EXPECT_EQ(run.frames.size(), 2u);
  EXPECT_EQ(run.pc, 40);
  EXPECT_EQ(g_caughtExec, Exec(&run));
  EXPECT_EQ(g_pExceptionSP, run.frames.back().get());
  EXPECT_TRUE(g_fDoExceptionUnwind);
  EXPECT_TRUE(g_fThrownExceptionUnwinding);
  RValue result = Undef();
  Builtin(F_JSFinishCatch, &result);
  EXPECT_FALSE(g_fThrownExceptionUnwinding);
  EXPECT_EQ(g_caughtExec, nullptr);
  // The caught value stays readable until the next throw.
  RValue message;
  JS_GetProperty(g_exceptionVar.pObj, &message, "message");
  EXPECT_EQ(Text(&message), "bad");
  FREE_RValue(&message);
  EXPECT_FALSE(Code_Error_Occured);
}

TEST_F(ScriptExceptions, FinallyWithoutCatchGoesOnOutwardAfterFinishFinally) {
  StubRun outer, inner;
  inner.outer = &outer;
  g_current = &outer;
  outer.Call();
  TryHook(12, -1);
  g_current = &inner;
  inner.Call();
  TryHook(-1, 80);
  RValue five = Num(5), result = Undef();
  Builtin(F_JSThrow, &result, 1, &five);
  EXPECT_EQ(inner.pc, 80);
  EXPECT_EQ(outer.pc, -1);
  Builtin(F_JSFinishFinally, &result);
  EXPECT_EQ(outer.pc, 12);
  EXPECT_EQ(g_caughtExec, Exec(&outer));
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 5);
  EXPECT_FALSE(Code_Error_Occured);

  // After a normal finally nothing happens.
  Builtin(F_JSFinishCatch, &result);
  RValue untouched = Num(9);
  Builtin(F_JSFinishFinally, &untouched);
  EXPECT_EQ(untouched.val, 9);
}

TEST_F(ScriptExceptions, ThrowInsideACatchBlockGoesToItsFinallyNotBackIntoItself) {
  StubRun run;
  g_current = &run;
  run.Call();
  TryHook(40, 80);
  JSThrowTypeError("first");
  EXPECT_EQ(run.pc, 40);
  JSThrowTypeError("second");
  EXPECT_EQ(run.pc, 80);
  EXPECT_FALSE(Code_Error_Occured);
  JSThrowTypeError("third");
  EXPECT_TRUE(Code_Error_Occured);  // nothing left: uncaught
}

TEST_F(ScriptExceptions, TryRecordsComeAndGoOnlyWithARunningFrame) {
  RValue result = Undef();
  TryHook(1, 2);  // no run: nothing
  Builtin(F_JSTryUnHook, &result);
  StubRun run;
  g_current = &run;
  Builtin(F_JSTryUnHook, &result);  // no frame
  StubFrame* frame = run.Call();
  Builtin(F_JSTryUnHook, &result);  // no record: nothing changes
  EXPECT_TRUE(frame->tries.empty());
  TryHook(1, 2);
  TryHook(3, -1);
  ASSERT_EQ(frame->tries.size(), 2u);
  Builtin(F_JSTryUnHook, &result);
  ASSERT_EQ(frame->tries.size(), 1u);
  EXPECT_EQ(frame->tries[0].catchOffset, 1);
  EXPECT_EQ(frame->tries[0].finallyOffset, 2);
}

TEST_F(ScriptUncaught, UncaughtThrowsAreReportedWithTheirTextAndCallStack) {
  RValue five = Num(5), result = Undef();
  Builtin(F_JSThrow, &result, 1, &five);
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_NE(Report().find("Unable to find a handler for exception 5\nNO CALLSTACK\n"), std::string::npos) << Report();
  test_errors::ClearErrorState();
  g_ErrorSettings.launchedFromPlayer = true;
  g_ErrorSettings.noErrorWindow = true;

  // An error made by a constructor under a running script: its callstack
  // is empty all the same, and so is the report's second line.
  RValue error = Undef();
  {
    QXStackTraceNode node("osl_Script_scr_throw");
    SQXStackTrace::s_pStart->line = 3;
    Str message("oops");
    F_JSRangeErrorCall(error, nullptr, nullptr, 1, &message);
  }
  RValue callstack;
  JS_GetOwnProperty(error.pObj, &callstack, "callstack");
  EXPECT_EQ(Text(&callstack), "");
  EXPECT_EQ(callstack.flags & JS_ATTR_ALL, 0u);
  FREE_RValue(&callstack);
  Builtin(F_JSThrow, &result, 1, &error);
  // The error object has no toString of its own here: still reported, with
  // its own name and message.
  EXPECT_NE(Report().find("Unable to find a handler for exception RangeError: oops\n\n"), std::string::npos)
      << Report();
  EXPECT_EQ(Report().find("osl_Script_scr_throw"), std::string::npos) << Report();
}

// The errors the RegExp and JSON built-ins throw, left uncaught: the report
// gives the error's own text, which its prototype's toString makes while
// the throw is still in flight.
TEST_F(ScriptUncaught, UncaughtBuiltinErrorsAreReportedWithTheirText) {
  JS_ErrorObjectSetup();
  JS_ArrayObjectSetup();
  JS_StringSetup();
  JS_RegExpObjectSetup();
  struct Row {
    const char* what;
    std::function<void()> call;
    const char* text;
  } rows[] = {
      {"a RegExp past its budget",
       [] {
         RValue pattern, rx = Undef(), result = Undef();
         RValue_SetUndefined(&pattern);
         QXCreateString(&pattern, "(a+)+b");
         JS_RegExp(rx, nullptr, nullptr, 1, &pattern);
         std::string hostile;
         for (int i = 0; i < 1000; ++i) hostile += std::string(20, 'a') + "c";
         RValue subject;
         RValue_SetUndefined(&subject);
         QXCreateString(&subject, hostile.c_str());
         JS_RegExp_prototype_test(result, reinterpret_cast<CInstance*>(rx.pObj), nullptr, 1, &subject);
         FREE_RValue(&pattern);
         FREE_RValue(&subject);
       },
       "RangeError: RegExp match too complex: backtracking limit reached\n"},
      {"JSON.parse of a broken text",
       [] {
         RValue text, result = Undef();
         RValue_SetUndefined(&text);
         QXCreateString(&text, "{\"a\":");
         JS_JSON_parse(result, nullptr, nullptr, 1, &text);
         FREE_RValue(&text);
       },
       "SyntaxError: JSON.parse - error parsing input data\n"},
      // The join recurses until the native depth is used up; the report is
      // made at that depth, where no toString can be called any more.
      {"the text of an array that holds itself",
       [] {
         QXObjectBase* a = JS_NewArray(1);
         RValue self = JS_ObjectValue(a), result = Undef();
         JS_ArrayPush(a, &self);
         JS_Array_prototype_toString(result, reinterpret_cast<CInstance*>(a), nullptr, 0, nullptr);
         FREE_RValue(&result);
         JS_ArraySetLength(a, 0);
       },
       "RangeError: Maximum call stack size exceeded\n"},
  };
  for (const Row& r : rows) {
    test_errors::ClearErrorState();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
    r.call();
    EXPECT_TRUE(Code_Error_Occured) << r.what;
    EXPECT_NE(Report().find(std::string("Unable to find a handler for exception ") + r.text), std::string::npos)
        << r.what << "\n" << Report();
  }
  JS_ForgetStandardObjects();
}

TEST_F(ScriptExceptions, ErrorConstructorsTakeTheTextOfTheirArgument) {
  RValue error = Undef(), five = Num(5);
  F_JSTypeErrorCall(error, nullptr, nullptr, 1, &five);
  RValue message, name;
  JS_GetProperty(error.pObj, &message, "message");
  JS_GetProperty(error.pObj, &name, "name");
  EXPECT_EQ(Text(&message), "5");
  EXPECT_EQ(Text(&name), "TypeError");
  FREE_RValue(&message);
  FREE_RValue(&name);
  RValue none = Undef();
  F_JSSyntaxErrorCall(error, nullptr, nullptr, 0, nullptr);
  EXPECT_FALSE(JS_HasProperty(error.pObj, "message"));
  F_JSReferenceErrorCall(none, nullptr, nullptr, 1, &none);
  EXPECT_FALSE(JS_HasProperty(none.pObj, "message"));
  RValue result = Undef();
  Builtin(F_JSThrowTypeError, &result);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
}

// exceptions_test.cpp -- try blocks registered by the try built-ins in both
// loops: catch and finally offsets, a finally that throws on to the caller's
// catch, the normal path through a finally, refused handler offsets and
// throws nothing catches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/js_exception.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::VMFixture;

int g_marks = 0;
void Mark(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ++g_marks;
  RValue_SetReal(&result, 0);
}

// Both loops: the release loop, and the debug loop with a debugger attached.
struct Exceptions : VMFixture, vm_test::TryRows, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    VMFixture::SetUp();
    if (GetParam()) VM_SetDebugger(&debugger);
    g_marks = 0;
    RegisterTryRows();
    mark = Builtin("vm_test_mark", Mark, 0);
  }
  void TearDown() override {
    JS_ClearException();
    VMFixture::TearDown();
  }
  std::string Call(int id, int argc) { return "call " + std::to_string(id) + " " + std::to_string(argc) + "\n"; }
  // A try block around body: try_hook(catch, finally) with the offsets of the
  // handler code that follows the head; body must end the head (ret/exit).
  std::string Head(int catchAt, int finallyAt, const std::string& body) {
    return "push.i " + std::to_string(finallyAt) + "\nconv.i.v\npush.i " + std::to_string(catchAt) + "\nconv.i.v\n" +
           Call(tryHook, 2) +
           "popz.v\n" + body;
  }
  static int Bytes(const std::string& source) { return static_cast<int>(datafile::Assemble(source).size() * 4); }
  std::string Throw5() { return "push.d 5\nconv.d.v\n" + Call(throwIt, 1) + "popz.v\n"; }

  vm_test::SilentDebugger debugger;
  int mark = 0;
};

TEST_P(Exceptions, AThrowResumesAtTheCatchWithTheThrownValue) {
  std::string body = Throw5() + Call(unhook, 0) + "popz.v\npush.d 0\nconv.d.v\nret.v\n";
  int catchAt = Bytes(Head(0, -1, body));
  std::string handler = Call(finishCatch, 0) + "popz.v\npush.d 100\nadd.d.v\nret.v\n";
  EXPECT_DOUBLE_EQ(Number(Code(Head(catchAt, -1, body) + handler)), 105.0);
  EXPECT_EQ(VM_LastError(), std::string());
  EXPECT_FALSE(g_fThrownExceptionUnwinding);
  EXPECT_FALSE(g_fDoExceptionUnwind);
  // Without the throw the try block ends normally and the catch never runs.
  std::string quiet = Call(unhook, 0) + "popz.v\npush.d 1\nconv.d.v\nret.v\n";
  int quietCatch = Bytes(Head(0, -1, quiet));
  EXPECT_DOUBLE_EQ(Number(Code(Head(quietCatch, -1, quiet) + handler)), 1.0);
}

TEST_P(Exceptions, AFinallyWithoutCatchRunsAndThrowsOnToTheCallersCatch) {
  // Script 0: try { throw 5 } finally { mark(); finish_finally(); }
  std::string body = Throw5() + Call(unhook, 0) + "popz.v\npush.d 0\nconv.d.v\nret.v\n";
  int finallyAt = Bytes(Head(-1, 0, body));
  std::string fin = "popz.v\n" + Call(mark, 0) + "popz.v\n" + Call(finishFinally, 0) + "popz.v\npush.d 7\nconv.d.v\nret.v\n";
  CCode* inner = Code(Head(-1, finallyAt, body) + fin, "osl_inner");
  // Script 1: the same finally reached normally (the unhook's value stands in for the thrown one).
  std::string normal = Call(unhook, 0);
  int normalFinally = Bytes(Head(-1, 0, normal));
  CCode* quiet = Code(Head(-1, normalFinally, normal) + fin, "osl_quiet");
  Scripts({inner, quiet});
  // The caller: try { scr_inner() } catch (e) { e + 100 }
  std::string outer = "call 100000 0\npopz.v\n" + Call(unhook, 0) + "popz.v\npush.d 0\nconv.d.v\nret.v\n";
  int catchAt = Bytes(Head(0, -1, outer));
  std::string handler = Call(finishCatch, 0) + "popz.v\npush.d 100\nadd.d.v\nret.v\n";
  EXPECT_DOUBLE_EQ(Number(Code(Head(catchAt, -1, outer) + handler, "osl_outer")), 105.0);
  EXPECT_EQ(g_marks, 1);
  EXPECT_EQ(g_VMCallDepth, 0);
  EXPECT_EQ(VM_LastError(), std::string());
  EXPECT_DOUBLE_EQ(Number(Code("call 100001 0\nret.v\n", "osl_call_quiet")), 7.0);
  EXPECT_EQ(g_marks, 2);
  EXPECT_FALSE(g_fThrownExceptionUnwinding);
}

TEST_P(Exceptions, UncaughtThrowsAndRefusedHandlersEndTheRunWithTheReport) {
  RValue r = Run(Code(Throw5() + "push.d 1\nconv.d.v\nret.v\n", "osl_uncaught"));
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  EXPECT_NE(std::string(VM_LastError()).find("Unable to find a handler for exception 5"), std::string::npos);
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_FALSE(g_fThrownExceptionUnwinding);  // over once the outermost run has ended
  // A catch offset inside an instruction, or one whose code reads below the
  // thrown value, is no handler: the throw stays uncaught.
  for (const char* handler : {"", "popz.v\npopz.v\n"}) {
    VM_ClearLastError();
    std::string body = Throw5() + "push.d 1\nconv.d.v\nret.v\n";
    int catchAt = *handler ? Bytes(Head(0, -1, body)) : 4;
    r = Run(Code(Head(catchAt, -1, body) + handler + "push.d 2\nconv.d.v\nret.v\n", "osl_bad_handler"));
    EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED) << catchAt;
    EXPECT_NE(std::string(VM_LastError()).find("Unable to find a handler"), std::string::npos) << catchAt;
  }
  // The next run is not disturbed.
  VM_ClearLastError();
  EXPECT_DOUBLE_EQ(Number(Code("push.d 3\nconv.d.v\nret.v\n")), 3.0);
}

INSTANTIATE_TEST_SUITE_P(BothLoops, Exceptions, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Debug" : "Release"; });

}  // namespace

// breakpoints_test.cpp -- the breakpoint table on live code, the break
// operation on a fake debugger's message loop, conditions and the array
// index check.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_format.h"
#include "engine/core/profiler.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::VMFixture;

// Stands in for an attached debugger. Its message loop counts the stop and returns at once, so a
// stopped run goes straight on to its result.
class FakeDebugger : public VMDebugger {
 public:
  void MessageLoop() override { ++stops; }
  // The condition's bytecode is ignored: value and fail, set by the case, decide the answer, and
  // the count shows whether the engine asked at all.
  double EvaluateCondition(VMBuffer*, bool* failed) override {
    ++conditions;
    *failed = fail;
    return value;
  }
  uint32_t PatchStringCount() const override { return 1; }
  const char* PatchString(uint32_t) const override { return "patched"; }
  int stops = 0;
  int conditions = 0;
  double value = 1;
  bool fail = false;
};

// Each case starts with the debugger attached and g_isVireo on, because conditions are not
// evaluated without that flag. The flag and the stepping globals outlive a case, so TearDown puts
// them back.
struct Breakpoints : VMFixture {
  void SetUp() override {
    VMFixture::SetUp();
    VM_SetDebugger(&debugger);
    g_isVireo = true;
  }
  void TearDown() override {
    g_isVireo = false;
    g_DoSingleStep = false;
    g_DebugStepType = -1;
    VMFixture::TearDown();
  }
  // The offset is in bytes and is added before the cast: 4 is the second word, and 2 falls inside
  // the first.
  uint32_t* At(CCode* code, int offset) { return reinterpret_cast<uint32_t*>(code->m_pVM->m_pBuffer + offset); }
  FakeDebugger debugger;
};

const char* kSum = "pushi 2\npushi 3\nadd.i.i\nconv.i.v\nret.v\n";  // starts at 0, 4, 8, 12, 16

TEST_F(Breakpoints, BreakWordStopsInTheDebugLoopAndRunsTheInstruction) {
  CCode* code = Code(kSum, "osl_sum");
  ASSERT_TRUE(VM::SetBreakpoint(At(code, 4), 0, nullptr));
  VM::WriteBreakpointsToMemory();
  EXPECT_EQ(*At(code, 4), VM_BREAK_WORD);
  // The sum is still 5, so the pushi 3 hidden under the break word ran after the stop.
  EXPECT_DOUBLE_EQ(Number(code), 5.0);
  EXPECT_EQ(debugger.stops, 1);
  EXPECT_EQ(*At(code, 4), VM_BREAK_WORD);  // written back after the stop
  // Without the debugger the prepared handlers run the words as loaded.
  VM_SetDebugger(nullptr);
  EXPECT_DOUBLE_EQ(Number(code), 5.0);
  EXPECT_EQ(debugger.stops, 1);
  VM::ClearBreakpointsFromMemory();
  EXPECT_NE(*At(code, 4), VM_BREAK_WORD);
}

TEST_F(Breakpoints, AStopPausesTheProfilerAndAConditionThatFailsDoesNot) {
  CCode* code = Code(kSum, "osl_sum");
  g_Profiler.m_paused = false;
  // Below one half the condition does not hold, so the first run must neither stop nor pause the
  // profiler.
  debugger.value = 0.2;
  std::vector<uint32_t> condition = datafile::Assemble("pushi 1\npopz.i\n");
  // The length is in bytes: two one-word instructions make 8.
  ASSERT_TRUE(VM::SetBreakpoint(At(code, 4), 8, reinterpret_cast<uint8_t*>(condition.data())));
  VM::WriteBreakpointsToMemory();
  EXPECT_DOUBLE_EQ(Number(code), 5.0);
  EXPECT_EQ(debugger.stops, 0);
  EXPECT_FALSE(g_Profiler.m_paused);
  debugger.value = 1;
  EXPECT_DOUBLE_EQ(Number(code), 5.0);
  EXPECT_EQ(debugger.stops, 1);
  EXPECT_TRUE(g_Profiler.m_paused);
  g_Profiler.m_paused = false;
  g_bProfile = false;
}

TEST_F(Breakpoints, TableSetClearResetAnd255Records) {
  std::string source;
  // Gives 600 one-word instructions, enough for the 256 distinct instruction starts used below.
  for (int i = 0; i < 300; ++i) source += "pushi 1\npopz.i\n";
  CCode* code = Code(source, "osl_long");
  EXPECT_FALSE(VM::SetBreakpoint(At(code, 2), 0, nullptr));  // not an instruction start
  EXPECT_FALSE(VM::SetBreakpoint(reinterpret_cast<uint32_t*>(&debugger), 0, nullptr));  // no live code
  for (int i = 0; i < 255; ++i) EXPECT_TRUE(VM::SetBreakpoint(At(code, 4 * i), 0, nullptr)) << i;
  EXPECT_FALSE(VM::SetBreakpoint(At(code, 4 * 255), 0, nullptr));  // the table is full
  EXPECT_NE(VM::GetBreakpoint(At(code, 4 * 254)), nullptr);
  VM::ClearBreakpoint(At(code, 4 * 10));
  EXPECT_EQ(VM::GetBreakpoint(At(code, 4 * 10)), nullptr);
  // The address refused while the table was full now fits, because clearing one record freed its
  // place.
  EXPECT_TRUE(VM::SetBreakpoint(At(code, 4 * 255), 0, nullptr));
  VM::ResetBreakpoints();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(VM::GetBreakpoint(At(code, 4 * i)), nullptr);
}

TEST_F(Breakpoints, ConditionsStopAboveOneHalfAndAreVerified) {
  CCode* code = Code(kSum, "osl_sum");
  std::vector<uint32_t> condition = datafile::Assemble("pushi 1\npopz.i\n");
  std::vector<uint32_t> broken = datafile::Assemble("popz.i\n");
  // A lone popz.i pops from an empty stack, so the condition is refused and no breakpoint is set.
  EXPECT_FALSE(VM::SetBreakpoint(At(code, 8), 4, reinterpret_cast<uint8_t*>(broken.data())));
  ASSERT_TRUE(VM::SetBreakpoint(At(code, 8), 8, reinterpret_cast<uint8_t*>(condition.data())));
  VM::WriteBreakpointsToMemory();
  // The comparison is strict: exactly 0.5 runs on, slightly more stops.
  debugger.value = 0.5;
  EXPECT_DOUBLE_EQ(Number(code), 5.0);
  EXPECT_EQ(debugger.stops, 0);
  debugger.value = 0.5000001;
  EXPECT_DOUBLE_EQ(Number(code), 5.0);
  EXPECT_EQ(debugger.stops, 1);
  debugger.fail = true;  // an erroring condition stops
  // Zero alone would not stop the run, so the next stop can only come from the failure.
  debugger.value = 0;
  Number(code);
  EXPECT_EQ(debugger.stops, 2);
  // First-generation data: the condition is not asked.
  g_isVireo = false;
  debugger.fail = false;
  int asked = debugger.conditions;
  Number(code);
  EXPECT_EQ(debugger.stops, 3);
  EXPECT_EQ(debugger.conditions, asked);
}

TEST_F(Breakpoints, RecordsDieWithTheirBuffer) {
  CCode* code = Code(kSum, "osl_gone");
  ASSERT_TRUE(VM::SetBreakpoint(At(code, 0), 0, nullptr));
  // Taken while the code is alive, since At reads through its buffer.
  uint32_t* address = At(code, 0);
  // Takes the entry off the fixture's list before the delete, so no pointer to freed code stays
  // there.
  codes.pop_back();
  delete code;
  VM::WriteBreakpointsToMemory();  // writes nothing into freed memory
  EXPECT_EQ(VM::GetBreakpoint(address), nullptr);
}

TEST_F(Breakpoints, ArrayIndexCheckAndOtherSubOperations) {
  CCode* code = Code(kSum, "osl_index");
  VM_PrepareBuffer(code->m_pVM, 0, "osl_index");
  VMExec exec;
  exec.context = VM_CodeContext(code);
  uint8_t stack[16] = {};
  // Both edges of the accepted range 0 to 31999, then the first value outside each.
  const int32_t values[] = {0, 31999, -1, 32000};
  const char* errors[] = {"", "", "Array index must be positive", "Array index must be < 32000"};
  for (int i = 0; i < 4; ++i) {
    VM_ClearLastError();
    exec.stopped = false;
    memcpy(stack, &values[i], 4);
    // Getting the same stack pointer back means the index is checked in place, not popped.
    EXPECT_EQ(DoBreak(0xFFFFFFFFu, 0, stack, nullptr, &exec, true), stack);
    EXPECT_EQ(std::string(VM_LastError()), errors[i]) << values[i];
  }
  EXPECT_EQ(DoBreak(0xFFFF1234u, 0, stack, nullptr, &exec, true), stack);
  EXPECT_EQ(debugger.stops, 0);
}

TEST_F(Breakpoints, SingleStepRequestStopsOnce) {
  CCode* code = Code(kSum, "osl_step");
  // No breakpoint is set here. The stop uses up the request, so the five instructions give one
  // stop, not five.
  g_DoSingleStep = true;
  EXPECT_DOUBLE_EQ(Number(code), 5.0);
  EXPECT_EQ(debugger.stops, 1);
  EXPECT_FALSE(g_DoSingleStep);
  // Patched debugger strings are pushed while the debugger is attached.
  EXPECT_EQ(Text(Code("push.S 0\nconv.s.v\nret.v\n", "osl_patched")), "patched");
}

}  // namespace

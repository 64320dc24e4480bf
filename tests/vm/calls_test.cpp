// calls_test.cpp -- built-ins, scripts, script_execute, extension functions
// and callable values called from bytecode, and with blocks over instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "tests/support/scoped_value.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::Real;
using vm_test::VMFixture;

// Joins the arguments as decimal digits instead of adding them, so their order shows: 1, 2 gives
// 12 while 2, 1 would give 21.
void Sum(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double s = 0;
  for (int i = 0; i < argc; ++i) s = s * 10 + args[i].val;
  RValue_SetReal(&result, s);
}
// Reports the global argument count, which belongs to the script that called this built-in, and
// not the built-in's own argc.
void ArgumentCount(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, g_ArgumentCount); }

// Stands in for the extension packages with functions 0 and 1. The answer mixes id, argument count
// and first argument, so a mistake in one of them changes the number, and the log shows which
// calls arrived.
class FakeExtensions : public VMExtensions {
 public:
  bool Exists(int id) const override { return id == 0 || id == 1; }
  void Call(int id, int argc, RValue* args, RValue* result) override {
    calls.push_back(id);
    // The first argument is read only when there is one, as a call with argc 0 may come without an
    // array.
    RValue_SetReal(result, 100 * id + argc + (argc ? args[0].val : 0));
  }
  std::vector<int> calls;
};

TEST_F(VMFixture, CallsOfBuiltinsScriptsScriptExecuteAndExtensions) {
  int sum = Builtin("vm_test_sum", Sum, 2);
  // The first argument is on top: pushed last.
  CCode* builtin = Code("push.d 2\nconv.d.v\npush.d 1\nconv.d.v\ncall " + std::to_string(sum) + " 2\nret.v\n");
  // The 2 is pushed first and the 1 last, so Sum receives 1, 2 and answers 12.
  EXPECT_DOUBLE_EQ(Number(builtin), 12.0);
  CCode* twice = Code("push.v argument.0\npush.d 2\nmul.d.v\nret.v\n", "osl_twice");
  Scripts({twice});
  // Script 0 is reached through id 100000 and doubles 4 to 8.
  EXPECT_DOUBLE_EQ(Number(Code("push.d 4\nconv.d.v\ncall 100000 1\nret.v\n")), 8.0);
  // script_execute: the first argument names the script, the rest go on.
  EXPECT_DOUBLE_EQ(Number(Code("push.d 5\nconv.d.v\npush.d 0\nconv.d.v\ncall 499999 2\nret.v\n")), 10.0);
  // Just one script is registered, so index 7 names none. The report has to be cleared afterwards,
  // or the check for an empty error further down would fail.
  Run(Code("push.d 7\nconv.d.v\ncall 499999 1\nret.v\n", "osl_bad_exec"));
  EXPECT_NE(std::string(VM_LastError()).find("non-existent script"), std::string::npos);
  VM_ClearLastError();
  // Extension function 0 (id 500000) is an extension call, not a script.
  FakeExtensions ext;
  VM_SetExtensions(&ext);
  // Function 0 with the single argument 3 gives 100 * 0 + 1 + 3 = 4; function 1 without arguments
  // gives 100.
  EXPECT_DOUBLE_EQ(Number(Code("push.d 3\nconv.d.v\ncall 500000 1\nret.v\n", "osl_ext0")), 4.0);
  EXPECT_DOUBLE_EQ(Number(Code("call 500001 0\nret.v\n", "osl_ext1")), 100.0);
  EXPECT_EQ(ext.calls, (std::vector<int>{0, 1}));
  // One no package binds answers undefined and calls nothing.
  RValue unbound = Run(Code("call 500009 0\nret.v\n", "osl_ext9"));
  EXPECT_EQ(RValue_Kind(&unbound), VALUE_UNDEFINED);
  EXPECT_EQ(std::string(VM_LastError()), "");
  // The log is unchanged from before, so id 9 was turned away by Exists without reaching Call.
  EXPECT_EQ(ext.calls, (std::vector<int>{0, 1}));
}

TEST_F(VMFixture, CodeThatNeverTouchesItsLocalsIsMarkedAtPreparation) {
  int sum = Builtin("vm_test_sum", Sum, 2);
  struct Row {
    std::string source;
    bool localsFree;
  };
  // Direct use of local, localself or enclosing variables clears the mark. So does a call whose
  // effect is not known from the instruction: a built-in, script_execute or a call through a
  // value. A direct script call keeps it, since the callee has locals of its own.
  const Row rows[] = {
      {"push.v argument.0\npush.d 1\nadd.d.v\nret.v\n", true},
      {"push.v self.100001\npop.v.v global.100002\npush.v other.100003\nret.v\n", true},
      {"push.d 1\nconv.d.v\ncall 100000 1\nret.v\n", true},
      {"push.v local.100001\nret.v\n", false},
      {"push.d 1\nconv.d.v\npop.v.v local.100001\nexit\n", false},
      {"push.v localself.100001\nret.v\n", false},
      {"push.v enclosing.100001\nret.v\n", false},
      {"push.d 1\nconv.d.v\npush.d 2\nconv.d.v\ncall " + std::to_string(sum) + " 2\nret.v\n", false},  // a built-in may make a closure
      {"push.d 0\nconv.d.v\ncall 499999 1\nret.v\n", false},
      {"push.v\npush.v self.100003\ncallv 0\nret.v\n", false},
  };
  Scripts({Code("push.d 0\nconv.d.v\nret.v\n", "osl_answer_zero")});
  for (const Row& row : rows) {
    CCode* code = Code(row.source, "osl_row");
    // Preparation sets the mark without running the code, so it has to succeed before the mark
    // means something.
    ASSERT_TRUE(VM_PrepareBuffer(code->m_pVM, 0, "osl_row")) << row.source;
    EXPECT_EQ(code->m_pVM->m_localsFree, row.localsFree) << row.source;
  }
}

// Mixes calls that can do without a locals object with calls that need one. If a frame without
// locals disturbed its caller's, the 3 stored before the first call would be lost and the total
// would change.
TEST_F(VMFixture, CallsWithoutLocalsBetweenCallsWithThemGiveTheSameResultsInBothLoops) {
  // 0: no locals; calls 1 and adds 1. 1: keeps its argument doubled in a
  // local. 2: recursion without locals down to script 1.
  Scripts({
      Code("push.v argument.0\ncall 100001 1\npush.d 1\nadd.d.v\nret.v\n", "osl_free"),
      Code("push.v argument.0\npush.d 2\nmul.d.v\npop.v.v local.100001\npush.v local.100001\nret.v\n",
           "osl_with_locals"),
      Code("push.v argument.0\npush.d 1\nset.d.v le\nbf down\npush.v argument.0\ncall 100001 1\nret.v\n"
           "down: push.v argument.0\npush.d 1\nsub.d.v\ncall 100002 1\npush.v argument.0\nadd.v.v\nret.v\n",
           "osl_free_recursion"),
  });
  // The caller's own local outlives both calls.
  CCode* caller = Code(
      "push.d 3\nconv.d.v\npop.v.v local.100001\npush.d 5\nconv.d.v\ncall 100000 1\n"
      "push.v local.100001\nadd.v.v\npush.d 4\nconv.d.v\ncall 100002 1\nadd.v.v\nret.v\n",
      "osl_caller");
  vm_test::SilentDebugger debugger;
  // A null debugger selects the release loop and an attached one the debug loop. The casts give
  // both list elements one type, which the braced list needs.
  for (VMDebugger* d : {static_cast<VMDebugger*>(nullptr), static_cast<VMDebugger*>(&debugger)}) {
    VM_SetDebugger(d);
    // (5 * 2 + 1) + 3, then 2 + 2 + 3 + 4
    EXPECT_DOUBLE_EQ(Number(caller), 25.0) << (d ? "debug loop" : "release loop");
    EXPECT_EQ(VM_LastError(), std::string());
    EXPECT_EQ(g_VMCallDepth, 0);
  }
  // The debugger is a local of this test, so the pointer must be dropped before it goes out of
  // scope.
  VM_SetDebugger(nullptr);
  // Confirms that the run really mixed both kinds; with equal marks the sums above would prove
  // much less.
  EXPECT_TRUE(Script_Data(0)->GetCode()->m_pVM->m_localsFree);
  EXPECT_FALSE(Script_Data(1)->GetCode()->m_pVM->m_localsFree);
}

// Built-ins are plain function pointers without a context argument, so the test hands RefValue its
// object through this global.
CScriptRef* g_ref = nullptr;
void RefValue(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result.pObj = g_ref;
  result.flags = 0;
  result.kind = VALUE_OBJECT;
}

TEST_F(VMFixture, ValueCallsPadArgumentsToTheDeclaredLength) {
  int count = Builtin("vm_test_argument_count", ArgumentCount, 0);
  int ref = Builtin("vm_test_ref", RefValue, 0);
  CCode* callee = Code("call " + std::to_string(count) + " 0\npush.v argument.0\nadd.v.v\nret.v\n", "osl_callee");
  Scripts({callee});
  g_ref = new CScriptRef(0, VALUE_UNSET);
  g_ref->m_callScript = Script_Data(0);
  // The declared length is 3 while the caller passes one argument. The callee therefore counts
  // three, and adding its first argument, 10, gives 13.
  g_ref->Add("length", 3.0, 0);
  // callv 1: arguments, then this, then the callee on top.
  CCode* caller = Code("push.d 10\nconv.d.v\npush.v\ncall " + std::to_string(ref) + " 0\ncallv 1\nret.v\n", "osl_callv");
  EXPECT_DOUBLE_EQ(Number(caller), 13.0);  // three arguments, the first 10
  EXPECT_EQ(VM_LastError(), std::string());
  delete g_ref;
  g_ref = nullptr;
}

// Instances for with blocks: a room list, each in the id table; the first
// visit may destroy one.
std::vector<CInstance*> g_room;
std::vector<int> g_visits;
// Id of the instance the first visit marks as destroyed; 0 means none. A non-zero id must be in
// the id table, because Visit uses the lookup's result unchecked.
int g_killOnFirstVisit = 0;
// Logs the instance the with block has made self. The id is pushed before the size test, so a size
// of 1 identifies the first visit. Destroying sets just the mark, so the instance stays allocated
// and linked while the loop goes on.
void Visit(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  g_visits.push_back(self->m_id);
  if (g_visits.size() == 1 && g_killOnFirstVisit) Instance_Find(g_killOnFirstVisit)->m_marked = true;
  RValue_SetReal(&result, 0);
}

struct WithBlocks : VMFixture {
  // The seams as the case found them come back when it ends, so a later
  // case in the same process finds the program's.
  test_support::ScopedValue<InstanceWorldHooks> savedInstanceWorldHooks_{g_InstanceWorldHooks, InstanceWorldHooks{}};
  RoomInstances world;
  // Declared after the world it points to: members are destroyed in reverse order, so the global
  // pointer is put back before the world goes away.
  test_support::ScopedValue<RoomInstances*> savedRunInstances_{g_RunInstances, &world};

  void SetUp() override {
    VMFixture::SetUp();
    visit = Builtin("vm_test_visit", Visit, 0);
  }
  // The list, the log and the kill id are globals shared by the cases. Without the reset, the next
  // Add would link its instance to a deleted one.
  void TearDown() override {
    for (CInstance* i : g_room) delete i;
    g_room.clear();
    g_visits.clear();
    g_killOnFirstVisit = 0;
    VMFixture::TearDown();
  }
  // Appends an instance to the room's list and the id table.
  void Add(int id) {
    // The instance has to be reachable both ways: the id table serves lookups by id, and the
    // m_pNext chain from the room's first instance serves loops over the room.
    auto* i = new CInstance(0, 0, id, 0, false);
    Instance_AddToIDTable(i);
    if (!g_room.empty()) g_room.back()->m_pNext = i;
    g_room.push_back(i);
    world.m_Active.first = g_room.front();
  }
  // Creates instances with ids from 100001 upwards, runs a with block over the target and returns
  // the ids in visiting order. Target -3 means all instances, -4 noone, and a number such as
  // 100002 one instance by id.
  std::vector<int> Over(int count, int target) {
    for (int i = 0; i < count; ++i) Add(100001 + i);
    CCode* code = Code("push.i " + std::to_string(target) + "\npushenv end\nbody: call " + std::to_string(visit) +
                           " 0\npopz.v\nend: popenv body\nexit\n",
                       "osl_with");
    Run(code);
    return g_visits;
  }
  int visit = 0;
};

TEST_F(WithBlocks, OneTwoAndThreeInstancesInTheirOrders) {
  EXPECT_EQ(Over(1, -3), (std::vector<int>{100001}));
}
TEST_F(WithBlocks, TwoInstancesInListOrder) { EXPECT_EQ(Over(2, -3), (std::vector<int>{100001, 100002})); }
// Unlike two instances, which are visited in list order, three are visited from the end of the
// list. Both orders are pinned because game code can observe them.
TEST_F(WithBlocks, ThreeInstancesFromTheLast) {
  EXPECT_EQ(Over(3, -3), (std::vector<int>{100003, 100002, 100001}));
}
TEST_F(WithBlocks, NooneSkipsTheBodyAndKeepsSelf) {
  EXPECT_EQ(Over(2, -4), std::vector<int>{});
  EXPECT_EQ(VM_LastError(), std::string());
}
TEST_F(WithBlocks, InstancesDestroyedDuringTheBodyAreSkipped) {
  // With three instances the first visit is 100003, so 100001 is marked before its turn comes and
  // has to be left out.
  g_killOnFirstVisit = 100001;
  EXPECT_EQ(Over(3, -3), (std::vector<int>{100003, 100002}));
}
TEST_F(WithBlocks, OneInstanceById) { EXPECT_EQ(Over(3, 100002), (std::vector<int>{100002})); }
// A `ret` inside a with block skips its `popenv`, so returning must itself undo the change of
// self. Each visit made by the caller after a call checks this.
TEST_F(WithBlocks, AScriptReturningFromInsideItsWithBlockGivesItsCallerBackItsSelf) {
  for (int i = 0; i < 2; ++i) Add(100001 + i);
  const std::string visitCall = "call " + std::to_string(visit) + " 0\npopz.v\n";
  // Called twice: the second call goes straight into the script.
  Scripts({Code("push.i 100002\npushenv end\nbody: " + visitCall + "push.d 1\nconv.d.v\nret.v\n"
                "end: popenv body\npush.d 0\nconv.d.v\nret.v\n",
                "osl_returns_inside")});
  // The caller's own with block around the second call ends as it began.
  CCode* caller = Code("call 100000 0\npopz.v\n" + visitCall +
                           "push.i 100002\npushenv end\nbody: call 100000 0\npopz.v\n" + visitCall +
                           "end: popenv body\n" + visitCall + "exit\n",
                       "osl_caller");
  vm_test::SilentDebugger debugger;
  for (VMDebugger* d : {static_cast<VMDebugger*>(nullptr), static_cast<VMDebugger*>(&debugger)}) {
    VM_SetDebugger(d);
    g_visits.clear();
    // Started directly with the first room instance as self, so that the caller's own visits log a
    // known id, 100001.
    VM::Exec(caller, g_room[0], g_room[0], nullptr, nullptr, 0, nullptr, 0, nullptr);
    // The first call logs 100002 and the caller then 100001. Inside the caller's with block the
    // second call logs 100002 and the caller, now 100002 itself, logs the same; after the block
    // self is 100001 again.
    EXPECT_EQ(g_visits, (std::vector<int>{100002, 100001, 100002, 100002, 100001}))
        << (d ? "debug loop" : "release loop");
    EXPECT_EQ(VM_LastError(), std::string());
  }
  VM_SetDebugger(nullptr);
}

}  // namespace

// state_writers_test.cpp -- the debugger's state writers: value records,
// container dumps with their start rules, pokes, the runtime state without
// an interpreter frame, the instance record's physics block, the global
// names already sent and debug_get_callstack.
#include <gtest/gtest.h>

#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/variable_names.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/core/function_table.h"
#include "engine/object/instance.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

using debugger_test::Bytes;
using debugger_test::DebuggerFixture;
using debugger_test::Reader;

// Each test has one writer append to a DebugReply, copies the bytes into a string, and then either
// compares them whole with a record built by Bytes or walks them field by field with a Reader. The
// writers read engine globals such as the container tables, the global object and the generation
// flag, so a test sets those up before it calls the writer. Tests that replace the global object
// or the stack trace head put the old pointer back themselves. Field order and width are the
// contract here: a writer that adds, drops or widens a field shifts everything a Reader takes
// after it.
struct StateWriters : DebuggerFixture {};

// Whole records are compared, so a stray payload fails as surely as a missing one. A real is 12
// bytes (a 4-byte kind and an 8-byte double), an int32 is 8, and undefined and unset are 4. A
// boolean travels as a double, like a real, although its kind differs.
TEST_F(StateWriters, ValueRecordsCarryThePayloadTheirKindHas) {
  RValue real, undefined, text, nullText, i32, boolean, unset;
  RValue_SetReal(&real, 2.5);
  RValue_SetUndefined(&undefined);
  text = debugger_test::Text("hi");
  // A value can be of string kind and hold no string. The writer has to send the text "<null>" for
  // it rather than follow the pointer.
  nullText.kind = VALUE_STRING;
  nullText.flags = 0;
  nullText.pRefString = nullptr;
  i32.kind = VALUE_INT32;
  i32.flags = 0;
  i32.v32 = -7;
  boolean.kind = VALUE_BOOL;
  boolean.flags = 0;
  boolean.val = 1;
  RValue_SetUnset(&unset);
  struct Row {
    const RValue* v;
    std::string bytes;
  } rows[] = {
      {&real, Bytes().U32(VALUE_REAL).F64(2.5).b},
      {&undefined, Bytes().U32(VALUE_UNDEFINED).b},  // the kind word alone
      {&text, Bytes().U32(VALUE_STRING).Str("hi").b},
      {&nullText, Bytes().U32(VALUE_STRING).Str("<null>").b},
      {&i32, Bytes().U32(VALUE_INT32).U32(static_cast<uint32_t>(-7)).b},
      {&boolean, Bytes().U32(VALUE_BOOL).F64(1).b},
      {&unset, Bytes().U32(VALUE_UNSET).b},
  };
  for (const Row& r : rows) {
    DebugReply out;
    VM::WriteRValueToBuffer(r.v, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), out.Size()), r.bytes) << r.v->kind;
  }
  // Only this value owns a string; nullText has the same kind but a null pointer, and the rest are
  // plain numbers or empty kinds.
  FREE_RValue(&text);
}

// The handle is followed through its life: it resolves while the object exists, and stops
// resolving once the object is freed. Neighbouring numbers and the raw address must miss too, so
// the lookup is by exact handle and a client cannot name an object by its address.
TEST_F(StateWriters, PointerKindsGoOutAsHandlesTheEngineFindsAgain) {
  QXObjectBase* object = QXObjectBase::Alloc(0, VALUE_UNSET, false);
  RValue o;
  o.kind = VALUE_OBJECT;
  o.flags = 0;
  o.pObj = object;
  DebugReply out;
  VM::WriteRValueToBuffer(&o, out);
  std::string s(reinterpret_cast<const char*>(out.Data()), out.Size());
  Reader r{s};
  EXPECT_EQ(r.U32(), VALUE_OBJECT);
  uint64_t handle = r.U64();
  EXPECT_NE(handle, reinterpret_cast<uintptr_t>(object));  // never the address
  EXPECT_EQ(DebugHandles::FindObject(handle), object);
  EXPECT_EQ(DebugHandles::FindObject(handle + 1), nullptr);
  EXPECT_EQ(DebugHandles::FindObject(reinterpret_cast<uintptr_t>(object)), nullptr);
  // The handle was read out beforehand, so after this only the number is used and the freed object
  // is not touched.
  QXObjectBase::Free(object);
  EXPECT_EQ(DebugHandles::FindObject(handle), nullptr);  // gone: not found
}

struct DumpRow {
  const char* what;
  int size;
  int start;
  uint32_t sentCount;
  int firstValue;  // value of the first entry sent (-1: none)
};

// A start of -1 asks for the whole list and is honoured at 50 entries but not at 51. Any other
// start sends what remains from there: 51 entries from 1 leave 50, and from 50 leave 1. With 10
// entries and start 60 the difference is -50, which as an unsigned word would announce over four
// billion entries, so it must be held at zero.
TEST_F(StateWriters, ListDumpsFollowTheStartRulesAndNeverSendANegativeCount) {
  const DumpRow rows[] = {
      {"51, start -1: nothing", 51, -1, 0, -1},
      {"50, start -1: all", 50, -1, 50, 0},
      {"51, start 1: fifty", 51, 1, 50, 1},
      {"51, start 50: one", 51, 50, 1, 50},
      {"51, start 51: none", 51, 51, 0, -1},
      {"10, start 60: none, not negative", 10, 60, 0, -1},
      {"0, start 0", 0, 0, 0, -1},
  };
  for (const DumpRow& row : rows) {
    int id = NewList(row.size);
    DebugReply out;
    VM::GetDSList(out, id, row.start);
    std::string s(reinterpret_cast<const char*>(out.Data()), out.Size());
    Reader r{s};
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(row.size)) << row.what;
    EXPECT_EQ(r.U32(), row.sentCount) << row.what;
    if (row.firstValue >= 0) {
      EXPECT_EQ(r.U32(), VALUE_REAL) << row.what;
      // The expected value equals the start index, which relies on NewList storing each entry's
      // index as its value.
      EXPECT_EQ(r.F64(), row.firstValue) << row.what;
    }
    // The header is two words, the full size and the count sent, and each real entry takes 12
    // bytes. Fifty entries therefore make 608 bytes, and a refused dump is the 8-byte header
    // alone.
    EXPECT_EQ(s.size(), 8 + 12 * row.sentCount) << row.what;
    FreeAllDataStructures();
  }
}

// The start is a column index here, and -1 again means everything. 20x20 is 400 cells and goes out
// whole, while 20x21 is 420 and sends no columns unless one is asked for. A column at or past the
// width sends none, even in a grid small enough to go whole.
TEST_F(StateWriters, GridDumpsSendWholeSmallGridsOneColumnOrNothing) {
  struct Row {
    const char* what;
    int w, h, start;
    uint32_t columns;
    int firstValue;
  } rows[] = {
      {"20x21, start -1: too big", 20, 21, -1, 0, -1},
      {"20x20, start -1: all", 20, 20, -1, 20, 0},
      {"20x21, start 3: one column", 20, 21, 3, 1, 300},
      {"20x21, start 20: past the width", 20, 21, 20, 0, -1},
      {"5x5, start 900: past the width", 5, 5, 900, 0, -1},
  };
  for (const Row& row : rows) {
    int id = NewGrid(row.w, row.h);
    DebugReply out;
    VM::GetDSGrid(out, id, row.start);
    std::string s(reinterpret_cast<const char*>(out.Data()), out.Size());
    Reader r{s};
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(row.w)) << row.what;
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(row.h)) << row.what;
    EXPECT_EQ(r.U32(), row.columns) << row.what;
    if (row.firstValue >= 0) {
      EXPECT_EQ(r.U32(), VALUE_REAL);
      EXPECT_EQ(r.F64(), row.firstValue) << row.what;
    }
    // Columns go out at full height: one column of the 20x21 grid is 12 + 12 * 21 = 264 bytes, and
    // the whole 20x20 grid is 12 + 12 * 400 = 4812.
    EXPECT_EQ(s.size(), 12 + 12 * row.columns * static_cast<uint32_t>(row.h)) << row.what;
    FreeAllDataStructures();
  }
}

// Each record starts with the full size and the count sent, so a client can page through a
// container. An id or kind that does not exist gives the single word 0xFFFFFFFF instead, which
// keeps a missing container apart from an empty one, whose record is two zeros.
TEST_F(StateWriters, EveryContainerKindDumpsFromItsStartAndUnknownIdsAreNotFound) {
  int stack = thestacks.FindFree();
  thestacks.slots[stack] = new CDS_Stack;
  int queue = thequeues.FindFree();
  thequeues.slots[queue] = new CDS_Queue;
  int prio = theprio.FindFree();
  theprio.slots[prio] = new CDS_Priority;
  int map = themaps.FindFree();
  themaps.slots[map] = new CDS_Map;
  // The values are 10, 11, 12 and the priorities 5, 4, 3; the map uses those priorities as its
  // keys. Start 1 on the stack skips 12 and leaves 11 and 10, while start 2 on the queue skips 10
  // and 11 and leaves 12.
  for (int i = 0; i < 3; ++i) {
    RValue v, p;
    RValue_SetReal(&v, 10 + i);
    RValue_SetReal(&p, 5 - i);
    thestacks.slots[stack]->Push(&v);
    thequeues.slots[queue]->Enqueue(&v);
    theprio.slots[prio]->Add(&v, &p);
    themaps.slots[map]->Add(&p, &v);
  }
  struct Row {
    uint32_t kind;
    int id, start;
    std::string bytes;
  } rows[] = {
      // The stack from the top down, 1 below the top.
      {DEBUG_DS_STACK, stack, 1, Bytes().U32(3).U32(2).U32(0).F64(11).U32(0).F64(10).b},
      // The queue from the head, 2 after it.
      {DEBUG_DS_QUEUE, queue, 2, Bytes().U32(3).U32(1).U32(0).F64(12).b},
      // The priority queue in storage order with priorities.
      {DEBUG_DS_PRIORITY, prio, 2, Bytes().U32(3).U32(1).U32(0).F64(12).F64(3).b},
      {DEBUG_DS_STACK, stack, 7, Bytes().U32(3).U32(0).b},
      {DEBUG_DS_LIST, 55, 0, Bytes().U32(0xFFFFFFFFu).b},
      {DEBUG_DS_MAP, -1, 0, Bytes().U32(0xFFFFFFFFu).b},
      {DEBUG_DS_GRID, 3, 0, Bytes().U32(0xFFFFFFFFu).b},
      {9, 0, 0, Bytes().U32(0xFFFFFFFFu).b},
  };
  for (const Row& row : rows) {
    DebugReply out;
    VM::GetDS(out, row.kind, row.id, row.start);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), out.Size()), row.bytes)
        << row.kind << " " << row.id << " " << row.start;
  }
  // The map in its walk order, skipping the first entry.
  DebugReply out;
  VM::GetDSMap(out, map, 1);
  std::string s(reinterpret_cast<const char*>(out.Data()), out.Size());
  Reader r{s};
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 2u);
  // The map's walk order need not be insertion order, so the expected second key is taken from the
  // map's own walk rather than written as a number.
  MapStore* second = themaps.slots[map]->FindNext(&themaps.slots[map]->FindFirst()->m_key);
  EXPECT_EQ(r.U32(), VALUE_REAL);
  EXPECT_EQ(r.F64(), second->m_key.val);
}

// The lambdas give every poke the same signature, so one table covers containers with one index
// and grids with two. They capture nothing, which is what lets them convert to plain function
// pointers. The last valid cell is paired with the first one beyond it: list index 2 with 3, grid
// column 3 with 4.
TEST_F(StateWriters, PokesWriteOneCellInsideTheBoundsAndNothingOutside) {
  int list = NewList(3);
  int grid = NewGrid(4, 2);
  int map = themaps.FindFree();
  themaps.slots[map] = new CDS_Map;
  RValue k, v;
  RValue_SetReal(&k, 1);
  RValue_SetReal(&v, 2);
  themaps.slots[map]->Add(&k, &v);
  RValue text = debugger_test::Text("poked");
  struct Row {
    const char* what;
    bool (*poke)(int, int, int, const RValue*);
    int id, a, b;
    bool written;
  } rows[] = {
      {"list 2", [](int id, int a, int, const RValue* x) { return VM::PokeDSList(id, a, x); }, list, 2, 0, true},
      {"list 3", [](int id, int a, int, const RValue* x) { return VM::PokeDSList(id, a, x); }, list, 3, 0, false},
      {"list -1", [](int id, int a, int, const RValue* x) { return VM::PokeDSList(id, a, x); }, list, -1, 0, false},
      {"no list", [](int id, int a, int, const RValue* x) { return VM::PokeDSList(id, a, x); }, 40, 0, 0, false},
      {"grid 3,1", [](int id, int a, int b, const RValue* x) { return VM::PokeDSGrid(id, a, b, x); }, grid, 3, 1, true},
      {"grid 4,0", [](int id, int a, int b, const RValue* x) { return VM::PokeDSGrid(id, a, b, x); }, grid, 4, 0, false},
      {"grid 0,2", [](int id, int a, int b, const RValue* x) { return VM::PokeDSGrid(id, a, b, x); }, grid, 0, 2, false},
      {"map 0", [](int id, int a, int, const RValue* x) { return VM::PokeDSMap(id, a, x); }, map, 0, 0, true},
      {"map 1", [](int id, int a, int, const RValue* x) { return VM::PokeDSMap(id, a, x); }, map, 1, 0, false},
      {"stack", [](int id, int a, int, const RValue* x) { return VM::PokeDSStack(id, a, x); }, 0, 0, 0, false},
      {"queue", [](int id, int a, int, const RValue* x) { return VM::PokeDSQueue(id, a, x); }, 0, 0, 0, false},
      {"priority", [](int id, int a, int, const RValue* x) { return VM::PokeDSPriority(id, a, x); }, 0, 0, 0, false},
  };
  for (const Row& row : rows) EXPECT_EQ(row.poke(row.id, row.a, row.b, &text), row.written) << row.what;
  EXPECT_STREQ(thelists.slots[list]->GetValue(2)->pRefString->m_thing, "poked");
  // The neighbouring entry still holds its index, so the poke at 2 and the refused ones left it
  // alone.
  EXPECT_EQ(thelists.slots[list]->GetValue(1)->val, 1);
  EXPECT_STREQ(thegrids.slots[grid]->Cell(3, 1)->pRefString->m_thing, "poked");
  MapStore* e = themaps.slots[map]->FindFirst();
  EXPECT_EQ(e->m_key.val, 1);  // the key stays
  EXPECT_STREQ(e->m_value.pRefString->m_thing, "poked");
  FREE_RValue(&text);
}

TEST_F(StateWriters, RuntimeStateWithoutAFrameIsEightBytesFFThenTheGlobals) {
  // With a current frame the state would describe that frame, so the test is meaningful only when
  // nothing is executing.
  ASSERT_EQ(g_pCurrentExec, nullptr);
  DebugReply out;
  VM::GetRuntimeState(out, 0);
  std::string s(reinterpret_cast<const char*>(out.Data()), out.Size());
  Reader r{s};
  EXPECT_EQ(r.U64(), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(r.U32(), 0u);  // global variable list: flag off
  EXPECT_EQ(r.Str(), "");  // output block
  // These six words are stepped over without a check; they have to be read so that the fields
  // after them line up.
  for (int i = 0; i < 6; ++i) r.U32();  // structure counts
  EXPECT_EQ(r.U32(), 0u);  // instance ids off
  EXPECT_EQ(r.U32(), 0u);  // render states off
  EXPECT_EQ(r.U32(), 0u);  // surfaces off
  EXPECT_EQ(r.Str(), "");  // no error
  // Nothing may follow the error text, so a field added to the state shows up here even if all
  // earlier ones still match.
  EXPECT_TRUE(r.AtEnd());
}

// The same instance is recorded twice with only the generation flag changed between, so the
// difference in size comes from that flag alone.
TEST_F(StateWriters, AnInstanceWithoutABodyWritesEighteenZeroWordsAndLayerOnlyForSecondGeneration) {
  CInstance* in = new CInstance(5, 6, 100123, -1, false);
  in->m_bboxDirty = false;
  auto record = [&] {
    DebugReply out;
    VM::WriteInstanceBuiltInVariables(out, in);
    return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
  };
  std::string first = record();
  // Fields 1-56 are one word each (the alarms numbered one by one), then
  // the 18-word block.
  size_t before = 4 * 56;
  ASSERT_GE(first.size(), before + 72);
  EXPECT_EQ(first.substr(before, 72), std::string(72, '\0'));
  Reader r{first};
  EXPECT_EQ(r.U32(), 100123u);
  g_isVireo = true;
  std::string second = record();
  EXPECT_EQ(second.size(), first.size() + 4);  // the layer field
  delete in;
}

// Asking is not a pure query: once a table exists, a true answer also marks the name as sent, so
// the second question about 70 gets false. Before Debugger_ResetGlobalNames nothing is remembered,
// and ids such as 100000 are not remembered even with a table.
TEST_F(StateWriters, GlobalNamesAreSentOnceAfterTheStructureMadeTheTable) {
  EXPECT_TRUE(DebuggerNeedsGlobalName(3));  // no table: always
  EXPECT_TRUE(DebuggerNeedsGlobalName(3));
  Debugger_ResetGlobalNames(2);
  Debugger_MarkGlobalNameSent(1);
  EXPECT_FALSE(DebuggerNeedsGlobalName(1));
  EXPECT_TRUE(DebuggerNeedsGlobalName(70));  // grows the table
  EXPECT_FALSE(DebuggerNeedsGlobalName(70));
  EXPECT_TRUE(DebuggerNeedsGlobalName(100000));  // instance ids always
  EXPECT_TRUE(DebuggerNeedsGlobalName(100000));
}

TEST_F(StateWriters, SecondGenerationGlobalsCarryTheirNameOnlyUntilItWasSent) {
  QXObjectBase* saved = g_pGlobal;
  // A fresh global object with a single slot set makes the expected list exactly one variable,
  // whatever the real globals hold.
  g_pGlobal = QXObjectBase::Alloc(0, VALUE_UNSET, false);
  RValue_SetReal(g_pGlobal->GetSlotRef(3), 7);
  g_isVireo = true;
  Debugger_ResetGlobalNames(4);  // as the structure dump leaves it, nothing sent yet
  auto list = [] {
    DebugReply out;
    VM::GetGlobalVariables(out, true);
    return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
  };
  // The name table may be shorter than slot 3 or hold no name there; the writer then sends
  // "<null>", so the expectation is worked out the same way.
  const char* name = g_VariableGlobalNames.count > 3 && g_VariableGlobalNames.items ? g_VariableGlobalNames.items[3] : nullptr;
  EXPECT_EQ(list(), Bytes().U32(1).U32(3).Str(name ? name : "<null>").U32(VALUE_REAL).F64(7).b);
  // The first call marked the name as sent, so this one puts a zero word in its place and keeps
  // the value that follows.
  EXPECT_EQ(list(), Bytes().U32(1).U32(3).U32(0).U32(VALUE_REAL).F64(7).b);
  g_isVireo = false;
  EXPECT_EQ(list(), Bytes().U32(1).U32(3).U32(VALUE_REAL).F64(7).b);  // no name field at all
  // The temporary object is reachable only through g_pGlobal, so it must be freed before the saved
  // pointer overwrites it.
  QXObjectBase::Free(g_pGlobal);
  g_pGlobal = saved;
}

// The nodes link from the innermost call outwards, c to b to a, and the texts come in that order.
// Stored lines count from zero, so 4 prints as ":5" and 0 as ":1"; a line of -1 leaves the suffix
// off.
TEST_F(StateWriters, CallstackOfThreeNodesIsThreeTextsAndTheNumberZero) {
  int id = -1;
  if (!Code_Function_Find("debug_get_callstack", &id)) InitMiscFunctions();
  ASSERT_TRUE(Code_Function_Find("debug_get_callstack", &id));
  SQXStackTrace a{nullptr, "osl_Script_outer", 4};
  SQXStackTrace b{&a, "osl_Object_mid", -1};
  SQXStackTrace c{&b, "osl_Script_inner", 0};
  SQXStackTrace* saved = SQXStackTrace::s_pStart;
  SQXStackTrace::s_pStart = &c;
  RValue result;
  RValue_SetUndefined(&result);
  the_functions[id].function(result, nullptr, nullptr, 0, nullptr);
  // The head is restored before the first assertion, because a failing ASSERT returns at once and
  // would leave it pointing at nodes on this function's stack.
  SQXStackTrace::s_pStart = saved;
  ASSERT_EQ(RValue_Kind(&result), VALUE_ARRAY);
  ASSERT_EQ(result.pRefArray->length, 1);
  const DynamicArrayOfRValue& row = result.pRefArray->pArray[0];
  ASSERT_EQ(row.length, 4);
  EXPECT_STREQ(row.arr[0].pRefString->m_thing, "osl_Script_inner:1");
  EXPECT_STREQ(row.arr[1].pRefString->m_thing, "osl_Object_mid");
  EXPECT_STREQ(row.arr[2].pRefString->m_thing, "osl_Script_outer:5");
  EXPECT_EQ(RValue_Kind(&row.arr[3]), VALUE_REAL);
  EXPECT_EQ(row.arr[3].val, 0);
  FREE_RValue(&result);
}

// The first text fits, but the two together, 33000 characters, do not. The second must vanish
// completely: the output equals the first text exactly, with no partial tail. Writing the output
// also empties the buffer, so the next writer starts afresh.
TEST_F(StateWriters, OutputBufferDropsATextThatWouldOverflowItWhole) {
  std::string big(30000, 'a'), more(3000, 'b');
  Debug_BufferOutput(big.c_str());
  Debug_BufferOutput(more.c_str());
  DebugReply out;
  Debug_WriteOutput(out);
  std::string s(reinterpret_cast<const char*>(out.Data()), out.Size());
  Reader r{s};
  EXPECT_EQ(r.Str(), big);
  DebugReply again;
  Debug_WriteOutput(again);
  EXPECT_EQ(again.Size(), 5u);  // emptied: the empty string
}

}  // namespace

namespace {

// A builtin is a plain function with no context argument, so the captured bytes reach the test
// through this global.
std::string g_callStack;
// The stack is written from inside the running call, while g_pCurrentExec still describes inner
// and its callers; once the script returns, those frames are gone. Each call replaces the earlier
// capture.
void CaptureCallStack(RValue& result, CInstance*, CInstance*, int, RValue*) {
  DebugReply out;
  VM::WriteCallStack(out, g_pCurrentExec, true);
  g_callStack.assign(reinterpret_cast<const char*>(out.Data()), out.Size());
  RValue_SetReal(&result, 0);
}

// Script calls use 100000 plus the script index, so 100000 is inner and 100001 is outer. The
// capture that survives is from the second call: outer gets 9 and inner gets 10. A caller's offset
// is where it resumes, just after its call: outer's call at 24 takes 8 bytes and gives 32, and
// main's second call at 44 gives 52.
TEST_F(StateWriters, TheCallStackNamesEveryCallersCodeReturnOffsetAndArguments) {
  const int capture = Builtin("debugger_test_capture_stack", CaptureCallStack, 0);
  // main calls outer(7), then outer(9); outer calls inner(its argument + 1),
  // and inner writes the stack.
  Scripts({Code("call " + std::to_string(capture) + " 0\nret.v\n", "osl_inner"),
           Code("push.v argument.0\npush.d 1\nadd.d.v\n"  // 0, 8, 20
                "call 100000 1\nret.v\n",                  // 24, 32
                "osl_outer")});
  CCode* main = Code("push.d 7\nconv.d.v\ncall 100001 1\npopz.v\n"  // 0, 12, 16, 24
                     "push.d 9\nconv.d.v\ncall 100001 1\nret.v\n",  // 28, 40, 44, 52
                     "osl_main");
  CCode* outer = Script_Data(1)->GetCode();
  vm_test::SilentDebugger debugger;
  // The same program runs with no debugger and with one set, so both interpreter loops must record
  // the same return offsets.
  for (VMDebugger* d : {static_cast<VMDebugger*>(nullptr), static_cast<VMDebugger*>(&debugger)}) {
    VM_SetDebugger(d);
    const char* loop = d ? "debug loop" : "release loop";
    Number(main);
    Reader r{g_callStack};
    auto argument = [&](double value) {
      EXPECT_EQ(r.U32(), static_cast<uint32_t>(VALUE_REAL)) << loop;
      EXPECT_DOUBLE_EQ(r.F64(), value) << loop;
    };
    // Locals are a count followed by a name word and a value each. Only a real's payload is
    // skipped, so this works as long as every other local is of a kind without one. The Has check
    // stops the loop if a bad count runs past the data.
    auto skipLocals = [&] {
      for (uint32_t n = r.U32(); n > 0 && r.Has(8); --n) {
        r.U32();
        if (r.U32() == static_cast<uint32_t>(VALUE_REAL)) r.F64();
      }
    };
    EXPECT_EQ(r.U32(), 1u) << loop;  // inner's own argument
    argument(10);
    EXPECT_EQ(r.U32(), 2u) << loop;  // two callers
    EXPECT_EQ(r.U64(), DebugHandles::Code(outer->m_pVM)) << loop;
    EXPECT_EQ(r.U32(), 32u) << loop;
    EXPECT_EQ(r.U64(), 0u) << loop;  // self and other: no instances
    EXPECT_EQ(r.U32(), 1u) << loop;
    argument(9);
    skipLocals();
    EXPECT_EQ(r.U64(), DebugHandles::Code(main->m_pVM)) << loop;
    EXPECT_EQ(r.U32(), 52u) << loop;
    EXPECT_EQ(r.U64(), 0u) << loop;
    EXPECT_EQ(r.U32(), 0u) << loop;  // the run was given no arguments
    skipLocals();
    // Reaching the exact end shows that main is the outermost caller and that no frame or field
    // follows it.
    EXPECT_EQ(r.at, g_callStack.size()) << loop;
  }
  // The second pass left the VM pointing at the local debugger, so it is detached before that
  // object goes out of scope.
  VM_SetDebugger(nullptr);
}

}  // namespace

// bytecode_format_test.cpp -- operand sizes, prepared handler and index
// tables, the checks every buffer passes before it can run, and positions
// mapped to source lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/vm/vm_handlers.h"
#include "tests/support/address_cap.h"
#include "tests/vm/vm_fixture.h"

namespace {

using vm_test::VMFixture;

TEST(BytecodeSizes, OneOperandTableServesEveryWalker) {
  const int operand[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  const int stack[16] = {8, 4, 4, 8, 4, 16, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int t = 0; t < 16; ++t) {
    EXPECT_EQ(ParamSize(t), operand[t]) << t;
    EXPECT_EQ(ParamSizeOnStack(t), stack[t]) << t;
  }
  // The debugger's string push steps over its 4-byte operand everywhere.
  EXPECT_EQ(VM_InstructionSize(0x40070000u), 8u);
}

TEST_F(VMFixture, EmptyBufferGetsOneNullHandlerAndOneIndexEntry) {
  VMBuffer buffer;
  VMBuffer_Convert(&buffer);
  auto* instrs = static_cast<const VMInstr*>(buffer.m_pConvertedBuffer);
  auto* index = static_cast<const uint32_t*>(buffer.m_pJumpBuffer);
  ASSERT_NE(instrs, nullptr);
  EXPECT_EQ(instrs[0].handler, nullptr);
  EXPECT_EQ(index[0], 0u);
  EXPECT_TRUE(VM_PrepareBuffer(&buffer, 0, "empty"));
}

TEST_F(VMFixture, PreparedTablesSubstituteTheLoadTimeForms) {
  int builtin = Builtin("vm_test_nothing", [](RValue&, CInstance*, CInstance*, int, RValue*) {}, 0);
  CCode* code = Code(
      "call " + std::to_string(builtin) + " 0\n"
      "call 100000 0\n"
      "call 500000 0\n"
      "call 499999 1\n"
      "call 500001 0\n"
      "pop.v.v local.100001\n"
      "conv.i.v\n"
      "pushi 1\n");
  VMBuffer* b = code->m_pVM;
  VMBuffer_Convert(b);
  auto* instrs = static_cast<const VMInstr*>(b->m_pConvertedBuffer);
  auto* index = static_cast<const uint32_t*>(b->m_pJumpBuffer);
  EXPECT_EQ(instrs[0].handler, DoCallLibrary);
  EXPECT_EQ(instrs[1].handler, DoCallOSL);
  EXPECT_EQ(instrs[2].handler, DoCall);  // extension function 0, not a script
  EXPECT_EQ(instrs[3].handler, DoCall);
  EXPECT_EQ(instrs[4].handler, DoCall);
  EXPECT_EQ(instrs[5].handler, DoPopLocalVariable);
  EXPECT_EQ(instrs[6].handler, DoConvIntToVariable);
  EXPECT_EQ(instrs[7].handler, DoPushImmediate);
  EXPECT_EQ(instrs[8].handler, nullptr);
  // Operand words index 0; every instruction start its number.
  EXPECT_EQ(index[0], 0u);
  EXPECT_EQ(index[1], 0u);
  EXPECT_EQ(index[2], 1u);
  EXPECT_EQ(index[10], 5u);
  EXPECT_EQ(index[12], 6u);
  EXPECT_EQ(index[b->m_size / 4], 8u);
}

// Each malformed buffer is refused before it runs, and the refusal names
// the entry and what is wrong.
TEST_F(VMFixture, VerifierRefusesEveryMalformedBuffer) {
  struct Case {
    const char* what;
    std::string source;
    const char* reason;
  };
  int builtin = Builtin("vm_test_one_argument", [](RValue&, CInstance*, CInstance*, int, RValue*) {}, 1);
  const Case cases[] = {
      {"operand cut off", "word 0x40000000", "operand runs past the end"},
      {"jump into an operand", "word 0x16000002\npush.d 1.0\npopz.d", "jump target"},
      {"jump outside", "word 0x16000040", "jump target"},
      {"pop below the frame", "popz.i", "below the frame"},
      {"wrong item type", "push.d 1.5\npopz.v", "not of the type"},
      {"depths differ at join", "pushi 1\nbt end\npushi 2\nend: exit", "differ where paths join"},
      {"string index", "push.s 99\npopz.s", "string index out of range"},
      {"debug string without debugger", "push.S 0\npopz.S", "debug string index"},
      {"built-in id", "call 99998 0\npopz.v", "built-in function id out of range"},
      {"built-in argument count", "call " + std::to_string(builtin) + " 0\npopz.v", "fewer arguments than it takes"},
      {"script_execute without script", "call 499999 0\npopz.v", "script_execute without a script"},
      {"built-in variable id", "push.v self.499\npopz.v", "built-in variable id out of range"},
      {"break word", "word 0xFFFF0000", "break word"},
      {"pop-env without with", "popenv.exit", "without an open with block"},
      {"no rule", "push.d 1\npush.s 0\nsub.s.d\npopz.d", "no rule"},
      {"comparison kind 0", "pushi 1\npushi 1\nset.i.i 0\npopz.i", "comparison kind"},
      {"stack move copying a value", "push.v\npush.v\npush.v\npop.e.v move 8 0", "copies a value"},
      {"length not whole words", "", "whole number of words"},
  };
  for (const Case& c : cases) {
    CCode* code = c.source.empty() ? nullptr : Code(c.source, "osl_bad");
    if (!code) {
      code = Raw({0x04020001u}, "osl_bad");
      code->m_pVM->m_size = 6;
    }
    VM_ClearLastError();
    RValue r = Run(code);
    EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED) << c.what;
    std::string error = VM_LastError();
    EXPECT_NE(error.find("osl_bad"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(code->m_pVM->m_verified, -1) << c.what;
  }
}

// Code whose fault is the run's own error is accepted and raises that error
// when it gets there: a store to no instance, a call of a script past the
// table, a pop of another first type, a swap of items other than values.
TEST_F(VMFixture, CodeWhoseFaultIsItsRunsOwnErrorRunsUpToIt) {
  struct Case {
    const char* what;
    std::string source;
    const char* error;
  };
  const Case cases[] = {
      {"store to all", "push.d 1\npop.i.d all.100001\nexit", "Pop :: Execution Error - Variable references invalid object (-3)."},
      {"store to noone", "push.d 1\npop.i.d noone.100001\nexit", "Pop :: Execution Error - Variable references invalid object (-4)."},
      {"script index", "call 100005 0\npopz.v\nexit", "call to non-existent script"},
      {"pop of a float", "push.d 1\nword 0x45010000\nword 0xA0000000\npopz.d\nexit",
       "Pop :: Execution Error - Instruction malformed"},
      {"swap of scalars", "pushi 1\npushi 2\ndup.i swap 1 1\npopz.i\npopz.i\nexit", ""},
      {"swap of strings", "push.s 0\npush.s 0\ndup.s swap 1 1\npopz.s\npopz.s\nexit", ""},
  };
  for (const Case& c : cases) {
    CCode* code = Code(c.source, "osl_runs");
    VM_ClearLastError();
    Run(code);
    EXPECT_EQ(code->m_pVM->m_verified, 1) << c.what;
    EXPECT_EQ(std::string(VM_LastError()).rfind(c.error, 0), 0u) << c.what << ": " << VM_LastError();
  }
}

// A run that stops at its bottom frame hands the top 16 bytes of the stack
// over as its result and releases nothing else: an exit, the end of the code
// and a branch to the end are refused with a narrower item on top or a
// string or value beneath, a return with a string or value beneath; a whole
// value over scalars at any depth is accepted.
TEST_F(VMFixture, VerifierRefusesRunsThatStopOverItemsTheyCannotHandOver) {
  struct Case {
    const char* what;
    CCode* code;
    const char* reason;
  };
  const Case refused[] = {
      // pushi 2; exit carrying a stray operand; xor.i.i after it (unreached)
      {"fuzzed exit over an int", Raw({0x04f20002u, 0x7d560003u, 0x24f25656u, 0xf0228000u, 0x1cd800ffu}, "osl_stop"),
       "exit leaves a stack item it can neither"},
      {"exit over a value and a double", Code("push.d 1\nconv.d.v\npush.d 2\nexit", "osl_stop"),
       "exit leaves a stack item it can neither"},
      {"end over a double", Code("push.d 1.5", "osl_stop"), "code ends with a stack item"},
      {"branch to the end over an int", Code("pushi 1\nword 0x16000001", "osl_stop"), "code ends with a stack item"},
      {"exit over a value and a string", Code("push.d 1\nconv.d.s\npush.d 2\nconv.d.v\nexit", "osl_stop"),
       "exit leaves a stack item it can neither"},
      {"end over two values", Code("push.d 1\nconv.d.v\npush.d 2\nconv.d.v", "osl_stop"),
       "code ends with a stack item"},
      {"return over a string", Code("push.d 1\nconv.d.s\npush.d 2\nconv.d.v\nret.v", "osl_stop"),
       "return leaves a string or value beneath"},
  };
  for (const Case& c : refused) {
    VM_ClearLastError();
    RValue r = Run(c.code);
    EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED) << c.what;
    std::string error = VM_LastError();
    EXPECT_NE(error.find("osl_stop"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(c.code->m_pVM->m_verified, -1) << c.what;
  }
  // A whole value on top is the result, even with a 4-byte item beneath it.
  EXPECT_DOUBLE_EQ(Number(Code("pushi 7\npush.d 2.5\nconv.d.v\nexit")), 2.5);
  EXPECT_DOUBLE_EQ(Number(Code("pushi 7\npush.d 3.5\nconv.d.v")), 3.5);
  EXPECT_DOUBLE_EQ(Number(Code("pushi 7\nconv.i.v\nword 0x16000001")), 7.0);
  EXPECT_DOUBLE_EQ(Number(Code("pushi 7\npush.d 1\npushi 4\nconv.i.v\nret.v")), 4.0);
  // An empty stack leaves the result alone.
  CCode* empty = Code("pushi 1\npopz.i\nexit");
  EXPECT_TRUE(VM_PrepareBuffer(empty->m_pVM, 0, "osl_empty"));
  RValue kept;
  RValue_SetReal(&kept, 9.0);
  VM::Exec(empty, nullptr, nullptr, &kept, nullptr, 0, nullptr, 0, nullptr);
  EXPECT_DOUBLE_EQ(kept.val, 9.0);
}

TEST_F(VMFixture, VerifierKeepsTheDeepestStackAndAcceptsWellFormedCode) {
  CCode* code = Code(
      "pushi 3\n"
      "loop: pushi 1\n"
      "sub.i.i\n"
      "dup.i 0\n"
      "pushi 0\n"
      "set.i.i gt\n"
      "bt loop\n"
      "conv.i.v\n"
      "ret.v\n");
  EXPECT_TRUE(VM_PrepareBuffer(code->m_pVM, 0, "osl_loop"));
  EXPECT_EQ(code->m_pVM->m_maxDepth, 16);  // the boxed result
  EXPECT_DOUBLE_EQ(Number(code), 0.0);
  // A built-in registered with fewer arguments than a call passes (as the
  // construct built-ins of literals and function expressions are) gets them all.
  int sum = Builtin("vm_test_count_and_sum", [](RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double s = argc * 100;
    for (int i = 0; i < argc; ++i) s += args[i].val;
    RValue_SetReal(&result, s);
  }, 0);
  EXPECT_DOUBLE_EQ(Number(Code("push.d 2\nconv.d.v\npush.d 1\nconv.d.v\ncall " + std::to_string(sum) + " 2\nret.v\n")),
                   203.0);
  EXPECT_EQ(VM_LastError(), std::string());
}

TEST_F(VMFixture, StackShapesNameEveryItemAndAreUnknownWhereHandlerPathsDisagree) {
  // The entry reaches the exit at 60 with a value alone, the handler at 32
  // with an int beneath it.
  CCode* code = Code(
      "push.s 1\npopz.s\npush.d 1\nconv.d.v\nb join\n"
      "catch: popz.v\npushi 1\npush.d 2\nconv.d.v\nb join\n"
      "join: exit\n");
  VMBuffer* buffer = code->m_pVM;
  ASSERT_TRUE(VM_PrepareBuffer(buffer, 0, "osl_shapes"));
  struct Expected {
    uint32_t offset;
    const char* shape;  // null: unknown
  };
  auto check = [&](const std::vector<Expected>& table) {
    for (const Expected& e : table) {
      std::string shape;
      // The items as text, bottom first.
      const bool known = VM_StackItems(buffer, e.offset, 0, [&shape](char item, uint32_t) { shape.insert(0, 1, item); });
      if (!e.shape) EXPECT_FALSE(known) << e.offset;
      else EXPECT_EQ(known ? shape : "<unknown>", e.shape) << e.offset;
    }
  };
  check({{0, ""}, {8, "s"}, {12, ""}, {24, "8"}, {28, "v"}, {32, nullptr}, {60, "v"}, {2, nullptr}});
  ASSERT_GE(VM_CheckHandler(buffer, 32, nullptr), 0);
  check({{0, ""}, {32, "v"}, {36, ""}, {40, "4"}, {52, "48"}, {56, "4v"}, {60, nullptr}});
}

struct DebugText {
  VMBuffer buffer;
  int32_t records[2] = {0, 0};
  DebugText() {
    buffer.m_pBuffer = reinterpret_cast<uint8_t*>(records);
    buffer.m_size = 8;
  }
  ~DebugText() { buffer.m_pBuffer = nullptr; }
  VMDebugInfo* At(int position) {
    records[1] = position;
    return VM::DebugInfo(&buffer, 0);
  }
};

TEST(BytecodeDebugLines, LineNumbersCountNewlinesAndFollowLineDirectives) {
  DebugText d;
  const char* plain = "a\nb\nc";
  EXPECT_EQ(VM::DebugLineNumber(d.At(0), plain, nullptr), 1);
  EXPECT_EQ(VM::DebugLineNumber(d.At(2), plain, nullptr), 2);
  EXPECT_EQ(VM::DebugLineNumber(d.At(4), plain, nullptr), 3);
  EXPECT_EQ(VM::DebugLineNumber(d.At(400), plain, nullptr), 3);  // clamped to the text
  const char* directive = "x\n#line scr_walk 10\nfirst\nsecond";
  char* name = nullptr;
  EXPECT_EQ(VM::DebugLineNumber(d.At(5), directive, &name), 9);  // on the directive line
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "scr_walk");
  MemoryManager::Free(name);
  EXPECT_EQ(VM::DebugLineNumber(d.At(21), directive, nullptr), 10);
  EXPECT_EQ(VM::DebugLineNumber(d.At(28), directive, nullptr), 11);
  // A directive's number past the int range, or lines that carry it past,
  // are held to the range.
  EXPECT_EQ(VM::DebugLineNumber(d.At(28), "x\n#line a 2147483647\nfirst\nsecond", nullptr), 2147483647);
  EXPECT_EQ(VM::DebugLineNumber(d.At(25), "x\n#line a 4294967300\nfirst", nullptr), 2147483647);
  EXPECT_EQ(VM::DebugLineNumber(d.At(28), "x\n#line a -4294967300\nfirst", nullptr), -2147483648);
  EXPECT_EQ(VM::DebugLineNumber(nullptr, plain, nullptr), -1);
  EXPECT_STREQ(VM::DebugLine(nullptr, plain), "<unknown source line>");
  EXPECT_EQ(VM::DebugInfo(nullptr, 0), nullptr);
}

TEST(BytecodeDebugLines, RecordSearchAndLineTextCutAt255BytesOnACharacter) {
  int32_t records[6] = {0, 0, 8, 2, 16, 4};
  VMBuffer buffer;
  buffer.m_pBuffer = reinterpret_cast<uint8_t*>(records);
  buffer.m_size = 24;
  EXPECT_EQ(VM::DebugInfo(&buffer, 12), reinterpret_cast<VMDebugInfo*>(&records[2]));
  EXPECT_EQ(VM::DebugInfo(&buffer, 100), reinterpret_cast<VMDebugInfo*>(&records[4]));
  records[0] = 4;
  EXPECT_EQ(VM::DebugInfo(&buffer, 2), nullptr);  // before the first record
  // A line of 127 two-byte characters and one more: 254 bytes fit, the next
  // character would pass 255.
  std::string line;
  for (int i = 0; i < 130; ++i) line += "\xC3\xA9";
  std::string text = "a\n" + line + "\nz";
  int32_t at[2] = {0, 5};
  VMBuffer one;
  one.m_pBuffer = reinterpret_cast<uint8_t*>(at);
  one.m_size = 8;
  std::string got = VM::DebugLine(VM::DebugInfo(&one, 0), text.c_str());
  EXPECT_EQ(got.size(), 254u);
  EXPECT_EQ(got, line.substr(0, 254));
  buffer.m_pBuffer = nullptr;
  one.m_pBuffer = nullptr;
}

}  // namespace

// The check of a long entry whose tables memory cannot give (an
// address-space cap in a child) refuses the entry with a message instead of
// ending the program; a short entry is checked as ever afterwards.
TEST_F(VMFixture, ACheckMemoryCannotGiveRefusesTheCode) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap";
  std::vector<uint32_t> words;
  for (int i = 0; i < 400000; ++i) {
    std::vector<uint32_t> push = datafile::Assemble("push.v local.100001\n");
    words.insert(words.end(), push.begin(), push.end());
  }
  const std::vector<uint32_t> pop = datafile::Assemble("popz.v\n");
  for (int i = 0; i < 400000; ++i) words.push_back(pop[0]);
  CCode* longEntry = Raw(words, "osl_long_entry");
  CCode* shortEntry = Code("push.d 1\nconv.d.v\npopz.v\n", "osl_short_entry");
  const int status = RunUnderAddressCapCode(size_t(8) << 20, [&] {
    if (VM_PrepareBuffer(longEntry->m_pVM, 0, "osl_long_entry")) return 10;
    if (VM_CheckBuffer(longEntry->m_pVM, 0, "osl_long_entry").find("out of memory while checking the code") ==
        std::string::npos)
      return 11;
    return VM_PrepareBuffer(shortEntry->m_pVM, 0, "osl_short_entry") ? 0 : 12;
  });
  EXPECT_EQ(status, 0) << "10: accepted under the cap; 11: no message; 12: the next check failed; -1: the child died";
}

// Stacks that grow by long steps and by single items meet at joins as the
// same stack however they were reached; ones that differ do not.
TEST_F(VMFixture, PathsJoinWithTheSameStackHoweverItGrew) {
  std::string pushes;
  for (int i = 0; i < 31; ++i) pushes += "push.v local.100001\n";
  std::string pops;
  for (int i = 0; i < 62; ++i) pops += "popz.v\n";
  // 31 values doubled to 62 in one step; one path pushes and pops one more,
  // another goes down to 40 and back up one by one.
  std::string downAndUp;
  for (int i = 0; i < 22; ++i) downAndUp += "popz.v\n";
  for (int i = 0; i < 22; ++i) downAndUp += "push.v local.100001\n";
  for (const std::string& path : {std::string("push.v local.100001\npopz.v\n"), downAndUp}) {
    const std::string same = pushes + "dup.v 30\npushi 1\nbf join\n" + path + "join: " + pops;
    EXPECT_EQ(VM_CheckBuffer(Code(same)->m_pVM, 0, "osl_join"), "") << path;
  }
  // One path leaves one value more.
  const std::string differ = pushes + "dup.v 30\npushi 1\nbf join\npush.v local.100001\njoin: " + pops;
  EXPECT_NE(VM_CheckBuffer(Code(differ)->m_pVM, 0, "osl_join").find("stack depths differ where paths join"),
            std::string::npos);
}

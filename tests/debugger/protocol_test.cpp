// protocol_test.cpp -- requests handed to the debugger's dispatch as the
// server hands them on: what each command answers, the not-found forms of
// handles the engine never issued, requests that do not fit their packet,
// watches and breakpoints over live code, and the structure and
// debug-information replies byte for byte on a small fixture.
#include <gtest/gtest.h>

#include "engine/core/builtin_variables.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/data_file_debug.h"
#include "engine/debugger/debug_structure.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/object/timeline.h"
#include "tests/debugger/debugger_fixture.h"
#include "tests/support/address_cap.h"

namespace {

using debugger_test::Bare;
using debugger_test::Bytes;
using debugger_test::DebuggerFixture;
using debugger_test::Reader;
using debugger_test::Request;

// Adds one helper to the shared fixture. Array handles are issued by the engine while it writes a
// reply, so a case that wants one has to read it out of a reply, as the development environment
// would.
struct Protocol : DebuggerFixture {
  // The handle the engine gave an array held in a list cell.
  uint64_t ArrayHandle(int rows) {
    // The list is left in its slot and not freed here, because the caller goes on to use a handle
    // to the array inside it. The fixture's TearDown frees the data structures.
    int list = thelists.FindFree();
    thelists.slots[list] = new CDS_List;
    RValue array;
    RValue_SetUndefined(&array);
    for (int r = 0; r < rows; ++r) {
      RValue v;
      RValue_SetReal(&v, r);
      // Row r gets a single cell, in its first column, holding r itself. An array of 11 rows
      // therefore reads 0 to 10 downwards, and a case can tell from a value which row it was sent.
      SET_RValue(&array, &v, r * ARRAY_INDEX_ROW);
    }
    thelists.slots[list]->Add(&array);
    FREE_RValue(&array);
    DebugReply out;
    VM::GetDSList(out, list, 0);
    std::string s(reinterpret_cast<const char*>(out.Data()), out.Size());
    Reader r{s};
    // Two words stand before the first cell. The cell itself is its kind followed by a payload,
    // which for an array is the 64-bit handle.
    r.U32();
    r.U32();
    EXPECT_EQ(r.U32(), VALUE_ARRAY);
    return r.U64();
  }
};

TEST_F(Protocol, ABarePauseHoldsTheGameAndAnswersNothing) {
  EXPECT_TRUE(Send(Bare(eNC_Pause)).empty());
  EXPECT_TRUE(Run_Paused);
  EXPECT_TRUE(Send(Bare(eNC_Resume)).empty());
  EXPECT_FALSE(Run_Paused);
  EXPECT_TRUE(Send(Bare(eNC_Unused)).empty());
  EXPECT_TRUE(Send(Bare(77)).empty());
  // The argument of the step command lands unchanged in g_DebugStepType, which the fixture sets to
  // -1 before each case.
  EXPECT_TRUE(Send(Bare(eNC_Step, 2)).empty());
  EXPECT_EQ(g_DebugStepType, 2);
  EXPECT_EQ(g_SingleStepCurrentLine, -1);  // no frame was current
}

TEST_F(Protocol, ABatchServesItsCommandsAndLeavesUnknownOnesAsTheirWordAlone) {
  // Sub-requests in a batch carry no packet header, just their command word and body, and the
  // reply repeats that form. Command 15 answers with one word, while 99 adds nothing after its own
  // number, so a reader must know which commands have a payload.
  std::string body = Reply(Request(eNC_Batch, Bytes().U32(2).U32(15).U32(99)), eNC_Batch);
  EXPECT_EQ(body, Bytes().U32(2).U32(15).U32(0xFFFFFFFFu).U32(99).b);
  EXPECT_EQ(Reply(Bare(eNC_SelectedInstance), eNC_SelectedInstance), Bytes().U32(0xFFFFFFFFu).b);
}

// A negative count asks for nothing and is answered with itself, whole, by
// the batch, the buffer and the image commands alike.
TEST_F(Protocol, ANegativeCountIsAnsweredWithTheCountAndNoItems) {
  // The counts are -1 and the lowest 32-bit integer when read as signed. The reply body is just
  // those four bytes, so a server that looped on the count as unsigned, or set it to 0 first,
  // would fail here.
  for (uint32_t command : {uint32_t{eNC_Batch}, uint32_t{eNC_Buffers}, uint32_t{eNC_Images}}) {
    for (uint32_t count : {0xFFFFFFFFu, 0x80000000u}) {
      EXPECT_EQ(Reply(Request(command, Bytes().U32(count)), command), Bytes().U32(count).b) << command << " " << count;
    }
  }
  // Inside a batch too.
  EXPECT_EQ(Reply(Request(eNC_Batch, Bytes().U32(1).U32(eNC_Buffers).U32(0xFFFFFFFDu)), eNC_Batch),
            Bytes().U32(1).U32(eNC_Buffers).U32(0xFFFFFFFDu).b);
}

TEST_F(Protocol, ArraysSendTenRowsFromTheStartAndHandlesTheEngineNeverIssuedAreNotFound) {
  uint64_t handle = ArrayHandle(11);
  // Each row gives the handle and start asked for, then the three words expected back: the array's
  // row count, the first row and the number of rows sent. Start -1 asks for the size alone. Start
  // 0 is cut to ten of the 11 rows, start 10 leaves one, and starts 11 and 40 come back as given
  // with no rows. A handle that was not issued gives three zeros, even one just 1 above a real
  // handle.
  struct Row {
    uint64_t handle;
    int32_t start;
    uint32_t rows, first, sent;
  } rows[] = {
      {handle, -1, 11, 0, 0}, {handle, 0, 11, 0, 10}, {handle, 10, 11, 10, 1}, {handle, 11, 11, 11, 0}, {handle, 40, 11, 40, 0},
      {handle + 1, 0, 0, 0, 0}, {0x1234567812345678ull, 0, 0, 0, 0}, {0, -1, 0, 0, 0},
  };
  for (const Row& row : rows) {
    std::string body = Reply(Request(eNC_Arrays, Bytes().U32(1).U64(row.handle).U32(static_cast<uint32_t>(row.start))),
                             eNC_Arrays);
    Reader r{body};
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U64(), row.handle);
    EXPECT_EQ(r.U32(), row.rows) << row.start;
    EXPECT_EQ(r.U32(), row.first) << row.start;
    EXPECT_EQ(r.U32(), row.sent) << row.start;
    for (uint32_t i = 0; i < row.sent; ++i) {
      EXPECT_EQ(r.U32(), 1u);  // one cell a row
      EXPECT_EQ(r.U32(), VALUE_REAL);
      // The cell holds its row number, so for start 10 the one value sent must be 10.
      EXPECT_EQ(r.F64(), row.first + i);
    }
    EXPECT_TRUE(r.AtEnd());
  }
  // Once the game runs on, the handle names nothing.
  DebugHandles::EndPause();
  // The list and its array still exist at this point; what has lapsed is the handle. The request
  // that gave ten rows above now gets the same three zeros as a handle that was never issued.
  std::string body = Reply(Request(eNC_Arrays, Bytes().U32(1).U64(handle).U32(0)), eNC_Arrays);
  EXPECT_EQ(body, Bytes().U32(1).U64(handle).U32(0).U32(0).U32(0).b);
}

TEST_F(Protocol, ScriptObjectsAndInstancesAnswerZeroForWhatDoesNotExist) {
  // Each item comes back as the id or handle asked for, followed by a found word of 0 and no
  // further data. A missing item does not stop the ones after it, so the reply still holds one
  // entry for each of the two asked for.
  EXPECT_EQ(Reply(Request(eNC_ScriptObjects, Bytes().U32(2).U64(0).U64(0x2000000100000000ull)), eNC_ScriptObjects),
            Bytes().U32(2).U64(0).U32(0).U64(0x2000000100000000ull).U32(0).b);
  EXPECT_EQ(Reply(Request(eNC_Instances, Bytes().U32(2).U32(100001).U32(0xFFFFFFFFu)), eNC_Instances),
            Bytes().U32(2).U32(100001).U32(0).U32(0xFFFFFFFFu).U32(0).b);
}

TEST_F(Protocol, BufferPagesAreWholeKilobytesAndThePageBeyondTheEndIsTheLast) {
  // 3000 bytes make pages 0, 1 and 2. The last starts at 2048 and holds 3000 - 2048 = 952 bytes.
  // Pages 5 and 0xFFFFFFFF both fall back to it.
  int id = CreateBuffer(3000, buffer_fixed, 1);
  for (int i = 0; i < 3000; ++i) GetIBuffer(id)->m_pData[i] = static_cast<uint8_t>(i);
  struct Row {
    uint32_t page, start, count;
  } rows[] = {{5, 2048, 952}, {1, 1024, 1024}, {0, 0, 1024}, {0xFFFFFFFFu, 2048, 952}};
  for (const Row& row : rows) {
    std::string body = Reply(Request(eNC_Buffers, Bytes().U32(1).U32(static_cast<uint32_t>(id)).U32(row.page)), eNC_Buffers);
    Reader r{body};
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(id));
    EXPECT_EQ(r.U32(), 3000u);
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(buffer_fixed));
    EXPECT_EQ(r.U32(), 1u);
    r.U32();  // cursor
    EXPECT_EQ(r.U32(), row.start) << row.page;
    EXPECT_EQ(r.U32(), row.count) << row.page;
    // This has to be an ASSERT: the next line indexes the body at r.at, which needs the page's
    // bytes to be there.
    ASSERT_EQ(body.size() - r.at, row.count);
    EXPECT_EQ(static_cast<uint8_t>(body[r.at]), static_cast<uint8_t>(row.start));
  }
  // For an unknown buffer the word that would be its size is 0xFFFFFFFF, and the entry ends there.
  // A reader has to test that word before it reads the remaining fields.
  EXPECT_EQ(Reply(Request(eNC_Buffers, Bytes().U32(1).U32(99).U32(0)), eNC_Buffers), Bytes().U32(1).U32(99).U32(0xFFFFFFFFu).b);
}

TEST_F(Protocol, APokeWritesTheCellItNamesAndAnswersWhetherItDid) {
  int list = NewList(3);
  // The body is the container kind, its id, the index, a further word left at 0, the kind of the
  // value and the value. Value kind 0 is followed by eight bytes of double, and kind 1 by a
  // counted string.
  EXPECT_EQ(Reply(Request(eNC_Poke, Bytes().U32(DEBUG_DS_LIST).U32(static_cast<uint32_t>(list)).U32(1).U32(0).U32(0).F64(9.5)),
                  eNC_Poke),
            Bytes().U32(1).b);
  EXPECT_EQ(thelists.slots[list]->GetValue(1)->val, 9.5);
  // Index 3 is one past the end of a list of three. The poke is refused with 0 and does not extend
  // the list, which the size check at the end confirms.
  EXPECT_EQ(Reply(Request(eNC_Poke, Bytes().U32(DEBUG_DS_LIST).U32(static_cast<uint32_t>(list)).U32(3).U32(0).U32(1).Str("x")),
                  eNC_Poke),
            Bytes().U32(0).b);
  EXPECT_EQ(Reply(Request(eNC_Poke, Bytes().U32(8).U32(0).U32(0).U32(0).U32(0).F64(1)), eNC_Poke), Bytes().U32(0).b);
  EXPECT_EQ(thelists.slots[list]->Size(), 3);
}

TEST_F(Protocol, RequestsThatDoNotFitTheirPacketAreAnsweredWithNothing) {
  // Each body promises more than it carries. The instances count of 4000000000 is negative when
  // read as signed, yet it gets no answer, unlike the negative counts of the batch, buffer and
  // image commands. Counts such as 0x40000000 also catch a size check done in 32 bits, where four
  // bytes an item would multiply out to 0. A batch with one short sub-request is refused whole.
  struct Row {
    const char* what;
    uint32_t command;
    Bytes body;
  } rows[] = {
      {"instances count beyond the bytes", eNC_Instances, Bytes().U32(4000000000u)},
      {"instances one id short", eNC_Instances, Bytes().U32(2).U32(100000)},
      {"objects count", eNC_ScriptObjects, Bytes().U32(3).U64(0)},
      {"arrays count", eNC_Arrays, Bytes().U32(2).U64(0).U32(0)},
      {"containers count", eNC_Containers, Bytes().U32(0x40000000u)},
      {"buffers count", eNC_Buffers, Bytes().U32(7)},
      {"batch count", eNC_Batch, Bytes().U32(1000).U32(15)},
      {"batch sub-request short", eNC_Batch, Bytes().U32(1).U32(eNC_Instances).U32(5)},
      {"poke without its value", eNC_Poke, Bytes().U32(0).U32(0).U32(0).U32(0).U32(0)},
      {"poke string longer than the packet", eNC_Poke, Bytes().U32(0).U32(0).U32(0).U32(0).U32(1).U32(1000)},
      {"ping without flags", eNC_Ping, Bytes().U32(1)},
      {"update without flags", eNC_Update, Bytes()},
      {"images count", eNC_Images, Bytes().U32(3)},
      {"watch code longer than the packet", eNC_Watches, Bytes().U32(1).U32(1).Str("w").U32(4000).U32(0).U32(0).U32(0).U32(0)},
  };
  for (const Row& row : rows) EXPECT_TRUE(Send(Request(row.command, row.body)).empty()) << row.what;
  // A header shorter than its fields, or a length field beyond the packet.
  EXPECT_TRUE(Send(std::string(12, '\0')).empty());
  // The header gives a length of 16 + 8 = 24 bytes, but 22 are handed over, so the length field
  // points past the end of the packet.
  std::string cut = Request(eNC_Instances, Bytes().U32(1).U32(100000));
  EXPECT_TRUE(Send(cut.substr(0, cut.size() - 2)).empty());
}

// A watch's code blob: the words, then its patches.
Bytes Blob(const std::vector<uint32_t>& words, const Bytes& patches) {
  // The length in front is in bytes, not words, so five words are announced as 20. The patches
  // follow the code directly and are not counted in it.
  Bytes b;
  b.U32(static_cast<uint32_t>(words.size() * 4));
  for (uint32_t w : words) b.U32(w);
  b.Raw(patches.b);
  return b;
}
// The four zeros are the counts of variable patches, function patches, strings and string patches,
// in that order. They must be present even when there is nothing to patch.
const Bytes kNoPatches = Bytes().U32(0).U32(0).U32(0).U32(0);

TEST_F(Protocol, WatchesEvaluateTheirCodeAndAnErrorAnswersUnableToEvaluate) {
  std::vector<uint32_t> sum = datafile::Assemble("pushi 2\npushi 3\nadd.i.i\nconv.i.v\nret.v\n");
  std::vector<uint32_t> refused = datafile::Assemble("push.d 1\nword 0x16000001\nword 0x40000000\n");
  Bytes body;
  // Each watch is its id, its text and then its code blob. The reply gives the id and the value,
  // so the failure of watch 8 has to leave the result of watch 7 intact.
  body.U32(2);
  body.U32(7).Str("2+3").Raw(Blob(sum, kNoPatches).b);
  body.U32(8).Str("bad").Raw(Blob(refused, kNoPatches).b);
  std::string reply = Reply(Request(eNC_Watches, body), eNC_Watches);
  Reader r{reply};
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), 7u);
  uint32_t kind = r.U32();
  // The sum may come back as a 32-bit integer or as a double. Reading the width that belongs to
  // the kind keeps the reader in step; otherwise the id of the second watch would be read from the
  // wrong place.
  double value = kind == VALUE_INT32 ? static_cast<int32_t>(r.U32()) : r.F64();
  EXPECT_EQ(value, 5);
  EXPECT_EQ(r.U32(), 8u);
  EXPECT_EQ(r.U32(), VALUE_STRING);
  EXPECT_EQ(r.Str(), "Unable to evaluate");
  EXPECT_TRUE(r.AtEnd());
}

TEST_F(Protocol, AStringPatchMakesAWordPushTheWatchsOwnString) {
  // Word 0 becomes the push of debug string 0 (its operand, word 1, names
  // it); the strings travel with the blob.
  std::vector<uint32_t> words = {0x12345678u, 0};
  for (uint32_t w : datafile::Assemble("conv.s.v\nret.v\n")) words.push_back(w);
  // There are no variable or function patches, one string, and one string patch at byte 4. That
  // offset names the operand word, and the word before it, at byte 0, is the one turned into the
  // push.
  Bytes patches = Bytes().U32(0).U32(0).U32(1).Str("hello").U32(1).U32(4);
  Bytes body;
  body.U32(1).U32(3).Str("s").Raw(Blob(words, patches).b);
  std::string reply = Reply(Request(eNC_Watches, body), eNC_Watches);
  Reader r{reply};
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), VALUE_STRING);
  EXPECT_EQ(r.Str(), "hello");
  EXPECT_TRUE(r.AtEnd());
}

TEST_F(Protocol, ALiveInstanceIsSentWithItsRecord) {
  INITIALIZE_Instance_Class();
  auto* in = new CInstance(3, 4, 100777, -1, false);
  in->m_bboxDirty = false;
  // The request looks instances up by id, so the instance must be in the id table before it is
  // sent.
  Instance_AddToIDTable(in);
  // The object index is kept because the instance is deleted before the reply is checked.
  const int in_objectIndex = in->m_objectIndex;
  std::string reply = Reply(Request(eNC_Instances, Bytes().U32(1).U32(100777)), eNC_Instances);
  // The instance leaves the table before it is deleted, so no entry is left pointing at freed
  // memory. The reply is a string of its own and can still be read afterwards.
  Instance_RemoveFromIDTable(in);
  delete in;
  Reader r{reply};
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 100777u);
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 100777u);  // the record begins with id and object index
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(in_objectIndex));
  EXPECT_EQ(r.F32(), 3.0f);
  EXPECT_EQ(r.F32(), 4.0f);
}

TEST_F(Protocol, CodePatchesMustNameWholeWordsInsideTheBlob) {
  std::vector<uint32_t> sum = datafile::Assemble("pushi 2\npushi 3\nadd.i.i\nconv.i.v\nret.v\n");
  // The code is five words, 20 bytes. Offset 16 is its last word, and a variable patch there
  // already counts as past the end. The function offset 0xFFFFFFF0 would wrap to 0 if 16 were
  // added in 32 bits. A string patch also rewrites the word before its offset, so offset 0 would
  // reach in front of the blob. One bad patch refuses the whole request.
  struct Row {
    const char* what;
    Bytes patches;
  } rows[] = {
      {"variable patch past the end", Bytes().U32(1).Str("x").U32(1).U32(0).U32(16).U32(0).U32(0).U32(0)},
      {"variable patch unaligned", Bytes().U32(1).Str("x").U32(1).U32(0).U32(2).U32(0).U32(0).U32(0)},
      {"function patch past the end", Bytes().U32(0).U32(1).Str("f").U32(1).U32(0xFFFFFFF0u).U32(0).U32(0)},
      {"string patch before the start", Bytes().U32(0).U32(0).U32(0).U32(1).U32(0)},
      {"string patch count beyond the bytes", Bytes().U32(0).U32(0).U32(0).U32(50)},
  };
  for (const Row& row : rows) {
    Bytes body;
    body.U32(1).U32(1).Str("w").Raw(Blob(sum, row.patches).b);
    EXPECT_TRUE(Send(Request(eNC_Watches, body)).empty()) << row.what;
  }
}

// Code, or the string table of code, that memory cannot hold refuses the
// request (no answer, told on the console) instead of ending the program or
// filling a table that was never had. Runs in a child under an
// address-space cap (Release only).
TEST_F(Protocol, CodeOrStringsMemoryCannotHoldRefuseTheWatch) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  constexpr uint32_t kStrings = 16u << 20;  // empty texts of 4 bytes each: a table of 128 MiB
  constexpr uint32_t kCodeBytes = 96u << 20;
  std::vector<uint32_t> sum = datafile::Assemble("pushi 2\npushi 3\nadd.i.i\nconv.i.v\nret.v\n");
  Bytes strings = Bytes().U32(0).U32(0).U32(kStrings);
  // Each empty text is a length word of 0, so the packet really carries the 16777216 strings it
  // announces. The count passes the check against the packet's size, and what fails is the memory
  // for the table.
  strings.b.append(size_t{kStrings} * 4, '\0');
  strings.U32(0);
  Bytes manyStrings, longCode;
  manyStrings.U32(1).U32(1).Str("w").Raw(Blob(sum, strings).b);
  longCode.U32(1).U32(1).Str("w").U32(kCodeBytes);
  longCode.b.append(kCodeBytes, '\0');
  longCode.Raw(kNoPatches.b);
  strings.b = std::string();
  struct Row {
    std::string request;
    const char* message;
  } rows[] = {
      {Request(eNC_Watches, manyStrings), "Debugger: out of memory for the 16777216 strings of the code sent; refused"},
      {Request(eNC_Watches, longCode), "Debugger: out of memory for the 100663296 bytes of the code sent; refused"},
  };
  manyStrings.b = longCode.b = std::string();
  for (const Row& row : rows) {
    // Both blocks, 128 MiB for the table and 96 MiB for the code, are larger than the 64 MiB given
    // here. The child reports through its exit code: 0 for refused with the expected message, 3
    // for a reply that was sent, 4 for a missing message. Its console text is captured inside the
    // child, since the parent sees just the code.
    const int code = RunUnderAddressCapCode(size_t{64} << 20, [&] {
      testing::internal::CaptureStdout();
      const bool answered = !Send(row.request).empty();
      const std::string out = testing::internal::GetCapturedStdout();
      if (answered) return 3;
      return out.find(row.message) != std::string::npos ? 0 : 4;
    });
    EXPECT_EQ(code, 0) << row.message;
  }
}

TEST_F(Protocol, BreakpointsNameCodeByHandleAndOffsetAndNothingElse) {
  CCode* code = Code("pushi 2\npushi 3\nadd.i.i\nconv.i.v\nret.v\n", "osl_sum");
  uint64_t h = DebugHandles::Code(code->m_pVM);
  auto* word = reinterpret_cast<uint32_t*>(code->m_pVM->m_pBuffer + 4);
  // A breakpoint is named by the code's handle plus a byte offset, followed by 1 to set it or 0 to
  // clear it. h + 4 is the second word of the code, the same place that word points to.
  EXPECT_TRUE(Send(Request(eNC_Breakpoints, Bytes().U32(1).U64(h + 4).U32(1))).empty());
  EXPECT_NE(VM::GetBreakpoint(word), nullptr);
  EXPECT_TRUE(bDebug_GotBreakpoints);
  // Offsets outside the code or between words, other kinds, raw addresses.
  for (uint64_t bad : std::vector<uint64_t>{h + 2, h + 20, h + 0xFFFFFFF0ull, h + (uint64_t(1) << 32), uint64_t(0),
                       static_cast<uint64_t>(reinterpret_cast<uintptr_t>(word)), (h & ~(uint64_t(0xF) << 60)) | (uint64_t(2) << 60)}) {
    // Whether these requests are answered is not checked here; what matters is that none leaves a
    // breakpoint, which the count below shows.
    Send(Request(eNC_Breakpoints, Bytes().U32(1).U64(bad).U32(1)));
  }
  int set = 0;
  // An entry with address 0xFFFFFFFF is a free slot. The single one in use must be the breakpoint
  // set at h + 4.
  for (const VM::Breakpoint& b : VM::m_breakpoints) set += b.address != 0xFFFFFFFFu ? 1 : 0;
  EXPECT_EQ(set, 1);
  Send(Request(eNC_Breakpoints, Bytes().U32(1).U64(h + 4).U32(0)));
  EXPECT_EQ(VM::GetBreakpoint(word), nullptr);
}

TEST_F(Protocol, AReplyBeyondTheCapIsNotSent) {
  int id = CreateBuffer(3000, buffer_fixed, 1);
  size_t saved = g_DebuggerReplyLimit;
  // One page of this buffer is 1024 bytes, so its reply cannot fit in 512. The limit is a global
  // and is put back before anything is checked. The same request then succeeds, which shows that
  // the limit stopped the first one.
  g_DebuggerReplyLimit = 512;
  std::vector<std::string> sent = Send(Request(eNC_Buffers, Bytes().U32(1).U32(static_cast<uint32_t>(id)).U32(0)));
  g_DebuggerReplyLimit = saved;
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Send(Request(eNC_Buffers, Bytes().U32(1).U32(static_cast<uint32_t>(id)).U32(0))).size(), 1u);
}

TEST_F(Protocol, TheFirstGenerationFrameRateAverageOfNoFramesIsZero) {
  // The body is a number to be echoed and a word of flags. Flags of 2 leave g_bRoomSpeedSync
  // false, while the second ping, with flags of 0, leaves it true.
  std::string body = Reply(Request(eNC_Ping, Bytes().U32(42).U32(2)), eNC_Ping);
  Reader r{body};
  EXPECT_EQ(r.U32(), 0u);   // running
  EXPECT_EQ(r.U32(), 42u);  // echo
  EXPECT_EQ(r.U32(), 0u);   // no frames: 0
  EXPECT_FALSE(g_bRoomSpeedSync);
  Debug_RecordFrameRate(30);
  Debug_RecordFrameRate(61);
  body = Reply(Request(eNC_Ping, Bytes().U32(1).U32(0)), eNC_Ping);
  Reader again{body};
  again.U32();
  again.U32();
  // (30 + 61) / 2 is 45.5, and the average is sent as a whole number, rounded down.
  EXPECT_EQ(again.U32(), 45u);
  EXPECT_TRUE(g_bRoomSpeedSync);
}

TEST_F(Protocol, ThePingsMemoryFigureLeavesOutTheOutputBufferOnlyOnceItExists) {
  auto figure = [&] {
    std::string body = Reply(Request(eNC_Ping, Bytes().U32(0).U32(0)), eNC_Ping);
    Reader r{body};
    r.U32();  // running
    r.U32();  // echo
    r.U32();  // frame rate
    return static_cast<int64_t>(r.U32());
  };
  // The game's own memory: large enough that no figure below is cut at 0.
  void* game = MEM_ALLOC(4 * kDebugOutputBufferSize);
  // SetUp has called Debug_FreeOutput, so no output buffer exists yet. Taking its size off
  // regardless would make this figure one buffer too low; not taking it off later would make the
  // second one buffer too high.
  const int64_t before = figure();
  // The first console text makes the output buffer: the debugger's memory,
  // not the game's, so the figure stays where it was.
  Debug_BufferOutput("x");
  const int64_t after = figure();
  // The block is freed after the second figure is taken, because both figures must include it to
  // be comparable.
  MEM_FREE(game);
  EXPECT_GT(before, 2 * kDebugOutputBufferSize);
  // The 1024 bytes of tolerance leave room for small allocations between the two pings.
  EXPECT_NEAR(static_cast<double>(after), static_cast<double>(before), 1024.0);
}

TEST_F(Protocol, TheDebugInformationReplyIsTheFileAsLoadedOrTwelveBytes) {
  // This reply has no command word in its header, so it goes through Send and not through Reply,
  // which checks for one. Without a debug file it is the magic, the length 12 and a 0.
  EXPECT_EQ(Send(Bare(eNC_DebugInfo)), std::vector<std::string>{Bytes().U32(kNetDebugMagic).U32(12).U32(0).b});
  std::string file = "DBGI....some debug bytes";
  uint8_t* saved = g_pDebugFile;
  int64_t savedSize = g_DebugFileSize;
  g_pDebugFile = reinterpret_cast<uint8_t*>(file.data());
  g_DebugFileSize = static_cast<int64_t>(file.size());
  std::vector<std::string> sent = Send(Bare(eNC_DebugInfo));
  // The globals point into a local string, so they are restored before the ASSERT, which can leave
  // the function at once.
  g_pDebugFile = saved;
  g_DebugFileSize = savedSize;
  ASSERT_EQ(sent.size(), 1u);
  // The header here is eight bytes, the magic and the total length, and the file follows
  // unchanged. The 24 bytes of this file give a length of 32.
  EXPECT_EQ(sent[0], Bytes().U32(kNetDebugMagic).U32(static_cast<uint32_t>(8 + file.size())).Raw(file).b);
}

TEST_F(Protocol, ARoomWithoutCreationCodeCarriesFourFFBytesAndNoAddress) {
  ASSERT_EQ(Room_Number(), 0);
  int index = Room_Add();
  CRoom* room = Room_Data(index);
  ASSERT_NE(room, nullptr);
  CCode* creation = Code("pushi 1\npopz.i\n", "osl_room_start");
  creation->m_CodeIndex = 9;
  int second = Room_Add();
  Room_Data(second)->m_pCreationCode = creation;
  DebugReply out;
  AddCreationCode(out);
  // The code is detached again before Room_Free, so that freeing the rooms cannot reach a block
  // that still belongs to this case.
  Room_Data(second)->m_pCreationCode = nullptr;
  std::string got(reinterpret_cast<const char*>(out.Data()), out.Size());
  const char* first = room->m_pName;
  const char* next = Room_Data(second)->m_pName;
  // A room with code has a 64-bit handle after its code index; a room without has 0xFFFFFFFF and
  // no handle, so the entries differ in length. The text is built before Room_Free because the
  // names are read from the rooms.
  std::string expected = Bytes()
                             .U32(2)
                             .Str(first ? first : "<null>")
                             .U32(0xFFFFFFFFu)
                             .U32(0)
                             .Str(next ? next : "<null>")
                             .U32(9)
                             .U64(DebugHandles::Code(creation->m_pVM))
                             .U32(0)
                             .b;
  Room_Free();
  EXPECT_EQ(got, expected);
}

TEST_F(Protocol, TheGameStructureListsCodeScriptsAndNamesByteForByte) {
  // A parent code block and a child entry at an offset inside it, and a
  // script over the child.
  CCode* parent = Code("pushi 1\nconv.i.v\nret.v\n", "osl_parent");
  parent->m_CodeIndex = 4;
  CCode* child = new CCode(0, false);
  // Adding the child to codes hands it to the fixture, along with the blocks that Code made.
  codes.push_back(child);
  child->m_CodeIndex = 5;
  child->m_pName = "osl_child";
  child->m_offset = 4;
  child->m_pVM = new VMBuffer;
  child->m_pVM->m_size = parent->m_pVM->m_size;
  child->m_pVM->m_pBuffer = parent->m_pVM->m_pBuffer;  // shared block, not owned
  auto* noCode = new CScript("scr_empty");
  Script_Table_Begin(2);
  auto* withCode = new CScript("osl_child");
  withCode->m_pCode = child;
  Script_Table_Set(0, withCode);
  Script_Table_Set(1, noCode);

  Bytes expected;
  // The length is written as 0 for now and filled in at byte 4 once everything has been added.
  expected.U32(kNetDebugMagic).U32(0).U32(2);
  expected.U32(kDebugTagVersion).U32(9).U32(1);
  expected.U32(kDebugTagCode).U32(static_cast<uint32_t>(g_TotalCodeBlocks));
  // The engine's own list is walked, so the expected order is the list's order and not the order
  // in which this case made the blocks.
  for (CCode* c = g_pFirstCode; c; c = c->m_pNext) {
    expected.U32(static_cast<uint32_t>(c->m_CodeIndex)).Str(c->m_pName ? c->m_pName : "<null>");
    if (c == child || !c->m_pVM) {
      expected.U32(0);  // shares its parent's block: no bytes
    } else {
      expected.U32(static_cast<uint32_t>(c->m_pVM->m_size));
      expected.Raw(std::string(reinterpret_cast<const char*>(c->m_pVM->m_pBuffer), static_cast<size_t>(c->m_pVM->m_size)));
    }
  }
  uint32_t objects = 0;
  if (g_ObjectHash)
    for (auto* n = g_ObjectHash->First(); n; n = g_ObjectHash->Next(n)) objects += n->m_pObj ? 1 : 0;
  ASSERT_EQ(objects, 0u) << "the fixture has no objects";
  expected.U32(kDebugTagObjects).U32(0);
  uint64_t childHandle = DebugHandles::Code(child->m_pVM);
  expected.U32(kDebugTagScripts).U32(2);
  // The first address is the start of the block and the second is the entry point, the child's
  // m_offset of 4 further on.
  expected.U32(5).U64(childHandle).U64(childHandle + 4).Str("osl_child");
  expected.U32(0xFFFFFFFFu).Str("scr_empty");  // no code: no addresses
  expected.U32(kDebugTagNames).U32(static_cast<uint32_t>(the_numb));
  for (int i = 0; i < the_numb; ++i) expected.Str(the_functions[i].Name());
  uint32_t named = 0;
  while (named < static_cast<uint32_t>(builtin_numb) && builtin_variables[named].name) ++named;
  expected.U32(named);
  for (uint32_t i = 0; i < named; ++i) expected.Str(builtin_variables[i].name);
  uint32_t globals = 0;
  // The names are gathered apart because their count goes in front. Slots without a name are
  // skipped but the others keep their index: names in slots 0 and 2 would give a count of 2 with
  // indices 0 and 2.
  Bytes globalNames;
  for (int i = 0; i < g_VariableGlobalNames.count; ++i)
    if (g_VariableGlobalNames.items && g_VariableGlobalNames.items[i]) {
      globalNames.U32(static_cast<uint32_t>(i)).Str(g_VariableGlobalNames.items[i]);
      ++globals;
    }
  expected.U32(globals).Raw(globalNames.b);
  uint32_t instances = 0;
  Bytes instanceNames;
  for (int i = 0; i < g_VariableInstanceNames.count; ++i)
    if (g_VariableInstanceNames.items && g_VariableInstanceNames.items[i]) {
      // Instance variables are sent with 100000 added to their slot, so slot 3 goes out as 100003.
      instanceNames.U32(static_cast<uint32_t>(100000 + i)).Str(g_VariableInstanceNames.items[i]);
      ++instances;
    }
  expected.U32(instances).Raw(instanceNames.b);
  ASSERT_EQ(g_LocalNameRecordCount, 0);
  expected.U32(0);
  expected.U64(DebugHandles::Pointer(g_ppQXString)).U32(static_cast<uint32_t>(std::size(vm_test::g_strings)));
  for (const char* s : vm_test::g_strings) expected.Str(s);
  ASSERT_EQ(Room_Number(), 0);
  expected.U32(kDebugTagCreation).U32(0);
  ASSERT_EQ(TimeLine_Number(), 0);
  expected.U32(kDebugTagTimelines).U32(0);
  WriteU32(reinterpret_cast<uint8_t*>(expected.b.data()) + 4, static_cast<uint32_t>(expected.b.size()));

  std::vector<std::string> sent = Send(Bare(eNC_GameStructure));
  ASSERT_EQ(sent.size(), 1u);
  // The sizes are compared first so that a missing or extra field shows up as a plain number,
  // apart from the long byte comparison that follows.
  EXPECT_EQ(sent[0].size(), expected.b.size());
  EXPECT_EQ(sent[0], expected.b);
  // The child lets go of the shared block, so that cleaning up both codes does not free the
  // parent's buffer twice.
  child->m_pVM->m_pBuffer = nullptr;
}

}  // namespace

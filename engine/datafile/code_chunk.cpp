// code_chunk.cpp -- reading and walking the code table.
#include "engine/datafile/code_chunk.h"

#include <cstring>

#include "engine/core/code_entry.h"
#include "engine/core/console.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/variable_names.h"
#include "engine/datafile/chunk_cursor.h"

namespace {

// Builds the table of code records from the chunk, then walks their bytecode in the image and
// rewrites old-form instruction words in place. Code_Load must come first: it fills the global
// table and notes which record form was read, and Code_Patch relies on both. The records point
// into the image and do not own their bytecode.
constexpr uint32_t kHasOperand = 0x40000000;
constexpr uint32_t kOldRecordSize = 8;
constexpr uint32_t kNewRecordSize = 20;
constexpr uint32_t kComparison = 21;

// Indexed by the old 5-bit opcode. Old 17 to 22 all become 21, so the rewrite must store which
// comparison it was elsewhere in the word.
const uint8_t kOldToNew[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                               20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};

}  // namespace

uint32_t Code_OperandSize(uint32_t word) {
  switch ((word >> 16) & 0xF) {
    case 0:
    case 3:
      return 8;
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:  // debugger strings
      return 4;
    default:
      return 0;
  }
}

uint32_t RewriteOldCodeInstruction(uint32_t word) {
  uint32_t old = (word >> 24) & 0x1F;
  uint32_t now = kOldToNew[old];
  word = (word & ~(0x1Fu << 24)) | (now << 24);
  // Old 19 becomes 21 with 19 - 16 = 3 in bits 8 to 15: 0x53000000 turns into 0x55000300.
  if (now == kComparison) word = (word & ~0xFF00u) | (((old - 16) & 0xFF) << 8);
  return word;
}

void Code_FreeRecords() {
  MEM_FREE(g_pCodeRecords);
  g_pCodeRecords = nullptr;
  g_CodeRecordCount = 0;
}

bool Code_Load(DataChunk& chunk) {
  // The old table goes first, so a load that returns false leaves no table behind.
  Code_FreeRecords();
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  bool newForm = g_subFunctionsOption;
  auto* records = static_cast<CodeRecord*>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(CodeRecord) * (count ? count : 1)));
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    // A zero offset keeps its slot, cleared and not present, so later records keep their index.
    if (!offset) continue;
    ChunkCursor r = c.At(offset, newForm ? kNewRecordSize : kOldRecordSize);
    CodeRecord& record = records[i];
    record.present = true;
    record.name = r.ReadString();
    record.length = r.U32();
    uint32_t bytecode = offset + kOldRecordSize;
    if (newForm) {
      record.locals = r.U16();
      record.argumentWord = r.U16();
      uint32_t field = r.Position();
      // The offset is relative to its own field: for a record at 1000 the field is at 1012, and
      // -212 gives bytecode at 800.
      int64_t at = static_cast<int64_t>(field) + r.S32();
      record.subFunctionOffset = r.U32();
      // A position before the image start becomes one past its end, which
      // the range check below refuses.
      bytecode = at < 0 || at > UINT32_MAX ? chunk.imageLength + 1 : static_cast<uint32_t>(at);
    }
    if (!r.Ok()) break;
    record.bytecode = c.Range(bytecode, record.length);
  }
  if (!c.Ok()) {
    MEM_FREE(records);
    return false;
  }
  g_pCodeRecords = records;
  g_CodeRecordCount = count;
  g_CodeRecordsNew = newForm;
  g_nQXCode = static_cast<int>(count);
  return true;
}

// Must run once per load on old-form code, because a second pass would map the new opcodes again.
bool Code_Patch(DataChunk& chunk) {
  if (!g_pCodeRecords) return true;
  for (uint32_t i = 0; i < g_CodeRecordCount; ++i) {
    CodeRecord& record = g_pCodeRecords[i];
    if (!record.bytecode) continue;
    if (g_CodeRecordsNew && record.subFunctionOffset != 0) continue;
    uint32_t pos = 0;
    while (record.length - pos >= 4 && pos < record.length) {
      uint32_t word;
      memcpy(&word, record.bytecode + pos, 4);
      if (!g_CodeRecordsNew) {
        word = RewriteOldCodeInstruction(word);
        memcpy(record.bytecode + pos, &word, 4);
      }
      // The rewrite keeps the operand flag and bits 16 to 19, so the size is the same before and
      // after it.
      uint32_t size = 4 + ((word & kHasOperand) ? Code_OperandSize(word) : 0);
      if (size > record.length - pos) break;  // an operand cut off by the end of the block
      pos += size;
    }
  }
  (void)chunk;
  return true;
}

// value_serialise.cpp -- the byte form of a value in a buffer: the kind
// word as s32, then a payload by kind (f64, string, u64, s32, or rows of
// nested values for arrays), and its checked reading back.
#include "engine/data/value_serialise.h"

#include <cstdint>

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/global_variables.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/data/buffer.h"
#include "engine/data/value_walk.h"

namespace {

// Arrays nested deeper than this (or met again inside themselves) are
// written as empty arrays, and a form nested deeper is refused on reading:
// both ends stay within a bounded stack.
constexpr int SERIALISE_MAX_NESTING = 1000;

// ---- writing: every item passes through the buffer's scratch value ----

// Each answers the buffer's write result: 0, or -2 when it has no room.
int PutS32(IBuffer* b, double value) {
  RValue* s = &b->m_Scratch;
  FREE_RValue(s);
  RValue_SetReal(s, value);
  return b->Write(buffer_s32, s);
}

int PutF64(IBuffer* b, double value) {
  RValue* s = &b->m_Scratch;
  FREE_RValue(s);
  RValue_SetReal(s, value);
  return b->Write(buffer_f64, s);
}

int PutU64(IBuffer* b, int64_t value) {
  RValue* s = &b->m_Scratch;
  FREE_RValue(s);
  s->v64 = value;
  s->flags = 0;
  s->kind = VALUE_INT64;
  return b->Write(buffer_u64, s);
}

// What a value's byte form cannot hold: a kind written without its payload
// (it reads back as undefined), or null when every part is kept.
const char* Unkept(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_PTR: return "a pointer, which loads as undefined";
    case VALUE_VEC3:
    case VALUE_VEC4:
    case VALUE_VEC44: return "a vector, which loads as undefined";
    case VALUE_OBJECT:
      if (v->pObj && v->pObj->m_kind == OBJECT_KIND_ACCESSOR) return "an accessor, which loads as undefined";
      if (v->pObj && g_pfnJSIsCallableObject && g_pfnJSIsCallableObject(v->pObj))
        return "a method, which loads as undefined";
      return "a struct, which loads as undefined";
    case VALUE_ACCESSOR: return "an accessor, which loads as undefined";
    case VALUE_ITERATOR: return "an iterator, which loads as undefined";
    default: return nullptr;
  }
}

// The buffer form's items: s32 words and counts, f64 numbers, u64 integers
// and the buffer's own strings. Notes the first part of the value the form
// does not keep.
// Once the buffer has no room for an item the walk stops: arrays shared
// over and over (a few dozen of them can stand for 2^40 cells) would
// otherwise be walked whole, every write refused.
struct BufferSink {
  IBuffer* b;
  int maxDepth = SERIALISE_MAX_NESTING;
  const char* lost = nullptr;
  bool full = false;
  uint32_t KindOf(const RValue* v) {
    if (!lost) lost = Unkept(v);
    return RValue_Kind(v);
  }
  void Put(int written) {
    if (written == -2 && !full) {
      full = true;
      if (!lost) lost = "more than the buffer has room for, which is cut there";
    }
  }
  void Kind(int32_t kind) { Put(PutS32(b, kind)); }
  void Real(double value) { Put(PutF64(b, value)); }
  void Text(const char* text) { Put(b->Write(text)); }
  void Count(int32_t n) { Put(PutS32(b, n)); }
  void Int64(int64_t value) { Put(PutU64(b, value)); }
  void Int32(int32_t value) { Put(PutS32(b, value)); }
  void Cut() {
    if (!lost) lost = "an array inside itself or nested too deep, which loads without its rows";
  }
  void Unsupported(uint32_t) {}
  bool Full() const { return full; }
};

const char* WriteValue(const RValue* v, IBuffer* b) {
  BufferSink sink{b};
  value_walk::Write(sink, v);
  FREE_RValue(&b->m_Scratch);
  RValue_SetUndefined(&b->m_Scratch);
  return sink.lost;
}


// ---- reading ----

// The end of the bytes a stream may be read from: the buffer's used size
// (what was written or loaded into it), never the zeros or the stale bytes
// of its allocation behind that.
int32_t WrittenEnd(const IBuffer* b) { return b->m_UsedSize < b->m_Size ? b->m_UsedSize : b->m_Size; }

// Whether the item just read ended within the written bytes (a wrap buffer
// runs on from its start and has no such end).
bool WithinWritten(const IBuffer* b) { return b->m_Type == buffer_wrap || b->m_Cursor <= WrittenEnd(b); }

bool GetItem(IBuffer* b, eBuffer_Type type, RValue* out) { return b->Read(type, out) == 0 && WithinWritten(b); }

bool GetS32(IBuffer* b, int32_t* out) {
  if (!GetItem(b, buffer_s32, &b->m_Scratch)) return false;
  *out = b->m_Scratch.v32;
  return true;
}

// Bytes left to read: every row and every cell takes at least 4 of them,
// which bounds the counts a stream may claim.
int64_t Remaining(const IBuffer* b) {
  if (b->m_Type == buffer_wrap) return b->m_Size;
  const int32_t end = WrittenEnd(b);
  return end > b->m_Cursor ? end - b->m_Cursor : 0;
}

bool CountFits(const IBuffer* b, int32_t count) { return count >= 0 && count <= Remaining(b) / 4; }

bool ReadValue(RValue* v, IBuffer* b, int depth);

// Reads the rows of the array record v holds (v owns it). Rows and cells
// are added as they are read, so storage never runs ahead of the stream.
bool ReadRows(RValue* v, IBuffer* b, int depth) {
  RefDynamicArrayOfRValue* r = v->pRefArray;
  int32_t rows;
  if (!GetS32(b, &rows) || !CountFits(b, rows)) return false;
  if (rows > 0 && depth >= SERIALISE_MAX_NESTING) return false;
  int32_t rowCapacity = 0;
  for (int32_t i = 0; i < rows; ++i) {
    if (i == rowCapacity) {
      rowCapacity = rowCapacity ? (rowCapacity > rows / 2 ? rows : rowCapacity * 2) : (rows < 16 ? rows : 16);
      // A failed growth keeps the old block (and refuses the read).
      auto* grown = static_cast<DynamicArrayOfRValue*>(
          MEM_REALLOC(r->pArray, sizeof(DynamicArrayOfRValue) * static_cast<size_t>(rowCapacity)));
      if (!grown) return false;
      r->pArray = grown;
    }
    r->length = i + 1;
    DynamicArrayOfRValue* row = &r->pArray[i];
    int32_t cells;
    if (!GetS32(b, &cells) || !CountFits(b, cells)) return false;
    int32_t cellCapacity = 0;
    for (int32_t j = 0; j < cells; ++j) {
      if (j == cellCapacity) {
        cellCapacity =
            cellCapacity ? (cellCapacity > cells / 2 ? cells : cellCapacity * 2) : (cells < 16 ? cells : 16);
        if (!ARRAY_ReserveRow(row, cellCapacity)) return false;  // out of memory: the old cells stay
      }
      row->length = j + 1;  // the new cell is the number 0 and owns nothing
      if (!ReadValue(&row->arr[j], b, depth + 1)) return false;
    }
  }
  return true;
}

// Reads one value into v, which owns nothing. On failure v may hold part of
// an array, which the caller releases.
bool ReadValue(RValue* v, IBuffer* b, int depth) {
  int32_t word;
  if (!GetS32(b, &word)) return false;
  v->v64 = 0;
  v->kind = static_cast<uint32_t>(word);
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      if (!GetItem(b, buffer_f64, &b->m_Scratch)) return false;
      v->val = b->m_Scratch.val;
      return true;
    case VALUE_INT64:
      if (!GetItem(b, buffer_u64, &b->m_Scratch)) return false;
      v->v64 = b->m_Scratch.v64;
      return true;
    case VALUE_PTR:
      // A pointer from the stream would point at nothing of this process:
      // its bits are read past and the value is undefined.
      if (!GetItem(b, buffer_u64, &b->m_Scratch)) return false;
      v->kind = VALUE_UNDEFINED;
      return true;
    case VALUE_INT32:
      if (!GetItem(b, buffer_s32, &b->m_Scratch)) return false;
      v->v32 = b->m_Scratch.v32;
      return true;
    case VALUE_STRING: {
      v->pRefString = nullptr;
      char* text = b->ReadString();
      if (text && !WithinWritten(b)) {  // no terminator within the written bytes
        MEM_FREE(text);
        text = nullptr;
      }
      if (!text) return false;
      QXCreateString(v, text);
      MEM_FREE(text);
      return true;
    }
    case VALUE_ARRAY:
      v->pRefArray = ARRAY_RefAlloc(v);
      return v->pRefArray && ReadRows(v, b, depth);
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR:
    case VALUE_ITERATOR:
      // Written as their kind alone: what they pointed at is not in the
      // stream, and a script is never handed a null object.
      v->kind = VALUE_UNDEFINED;
      return true;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
    case VALUE_UNSET:
      return true;
    default:
      // No such kind: the stream is not a value.
      v->kind = VALUE_UNDEFINED;
      return false;
  }
}

constexpr uint32_t kMemberDefault = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;

bool IsSet(const RValue* cell) { return cell && RValue_Kind(cell) != VALUE_UNSET; }

void FreeValues(RValue* values, int count) {
  if (!values) return;
  for (int i = 0; i < count; ++i) FREE_RValue(&values[i]);
  MEM_FREE(values);
}

}  // namespace

const char* Value_Serialise(const RValue& value, IBuffer* buffer) { return WriteValue(&value, buffer); }

bool Value_DeSerialise(RValue& value, IBuffer* buffer) {
  int32_t cursor = buffer->m_Cursor;
  int32_t wrapOffset = buffer->m_WrapOffset;
  RValue read;
  read.v64 = 0;
  read.flags = value.flags;
  read.kind = VALUE_UNDEFINED;
  bool ok = ReadValue(&read, buffer, 0);
  FREE_RValue(&buffer->m_Scratch);
  RValue_SetUndefined(&buffer->m_Scratch);
  if (!ok) {
    FREE_RValue(&read);
    RValue_SetUndefined(&value);
    buffer->m_Cursor = cursor;
    buffer->m_WrapOffset = wrapOffset;
    return false;
  }
  RValue_MoveInto(&value, &read);
  return true;
}

void Variable_Global_Serialise(IBuffer* buffer) {
  int count = g_nGlobalVariables > 0 ? g_nGlobalVariables : 0;
  PutS32(buffer, count);
  RValue unset;
  RValue_SetUnset(&unset);
  for (int slot = 0; slot < count; ++slot) {
    const RValue* cell = g_pGlobal ? g_pGlobal->PeekSlotRef(slot) : nullptr;
    if (const char* lost = Value_Serialise(cell ? *cell : unset, buffer))
      dbg_csol->Output("game_save: global.%s is not kept whole: it holds %s\n",
                       Code_Variable_Find_Name(nullptr, VARIABLE_SCOPE_GLOBAL, VARIABLE_ID_SLOT + slot), lost);
  }
  PutS32(buffer, g_GlobalDeclaredSize);
  for (int i = 0; i < g_GlobalDeclaredSize; ++i) PutS32(buffer, g_pGlobalDeclared[i] ? 1 : 0);
}

bool Variable_Global_Read(IBuffer* buffer, GlobalsBlock* block) {
  *block = GlobalsBlock();
  int32_t cursor = buffer->m_Cursor;
  int32_t count = 0;
  int current = g_nGlobalVariables > 0 ? g_nGlobalVariables : 0;
  if (!GetS32(buffer, &count)) {
    buffer->m_Cursor = cursor;
    return false;
  }
  if (count != current) {
    // Another game's or another version's globals: a fatal script error.
    // Where the error path returns (errors suppressed, a game launched from
    // the player) the load is refused: the slots would be misread.
    buffer->m_Cursor = cursor;
    QXError("Save game format has changed");
    return false;
  }
  if (count > 0 && !g_pGlobal) {
    buffer->m_Cursor = cursor;
    return false;
  }
  // Everything is read into temporaries first: the globals change only once
  // the whole block (and the caller's whole stream) has been read.
  RValue* values = nullptr;
  if (count > 0) {
    if (count > Remaining(buffer) / 4) {
      buffer->m_Cursor = cursor;
      return false;
    }
    values = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(count)));
    if (!values) {
      buffer->m_Cursor = cursor;
      return false;
    }
  }
  int read = 0;
  bool ok = true;
  for (; read < count; ++read) {
    RValue_SetUnset(&values[read]);
    if (!Value_DeSerialise(values[read], buffer)) {
      ok = false;
      break;
    }
  }
  int32_t flagCount = 0;
  uint8_t* flags = nullptr;
  if (ok) ok = GetS32(buffer, &flagCount) && flagCount >= 0 && flagCount <= Remaining(buffer) / 4;
  if (ok && flagCount > 0) {
    flags = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(flagCount)));
    ok = flags != nullptr;
    for (int32_t i = 0; i < flagCount && ok; ++i) {
      int32_t flag = 0;
      ok = GetS32(buffer, &flag);
      flags[i] = flag != 0 ? 1 : 0;
    }
  }
  if (!ok) {
    FreeValues(values, read);
    MEM_FREE(flags);
    buffer->m_Cursor = cursor;
    return false;
  }
  block->values = values;
  block->count = count;
  block->flags = flags;
  block->flagCount = flagCount;
  return true;
}

void Variable_Global_Apply(GlobalsBlock* block) {
  if (block->count > 0 && g_pGlobal) {
    PushContextStack(g_pGlobal);
    for (int slot = 0; slot < block->count; ++slot) {
      RValue* cell = g_pGlobal->GetSlotRef(slot);
      bool wasSet = IsSet(cell);
      uint32_t memberFlags = cell->flags;
      FREE_RValue(cell);
      RValue_MoveInto(cell, &block->values[slot]);
      cell->flags = wasSet ? memberFlags : (IsSet(cell) ? kMemberDefault : 0);
    }
    PopContextStack();
    MEM_FREE(block->values);
  } else {
    FreeValues(block->values, block->count);
  }
  MEM_FREE(g_pGlobalDeclared);
  g_pGlobalDeclared = block->flags;
  g_GlobalDeclaredSize = block->flagCount;
  *block = GlobalsBlock();
}

void Variable_Global_Discard(GlobalsBlock* block) {
  FreeValues(block->values, block->count);
  MEM_FREE(block->flags);
  *block = GlobalsBlock();
}

bool Variable_Global_DeSerialise(IBuffer* buffer) {
  GlobalsBlock block;
  if (!Variable_Global_Read(buffer, &block)) return false;
  Variable_Global_Apply(&block);
  return true;
}

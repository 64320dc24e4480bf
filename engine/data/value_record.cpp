// value_record.cpp -- writing and reading typed value records in the
// current, early and legacy encodings, with every length and count bounded
// by what the stream still holds.
#include "engine/data/value_record.h"

#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/data/stream.h"
#include "engine/data/value_walk.h"

namespace {

// ---- writing ----

// The stream record's items: int32 words and counts, doubles, 64-bit
// integers and length-prefixed texts.
struct StreamSink {
  CStream* s;
  int maxDepth = kValueRecordMaxDepth;
  uint32_t KindOf(const RValue* v) const { return v->kind; }
  void Kind(int32_t kind) { s->WriteInteger(kind); }
  void Real(double value) { s->WriteReal(value); }
  void Text(const char* text) { s->WriteString(text); }
  void Count(int32_t n) { s->WriteInteger(n); }
  void Int64(int64_t value) { s->WriteInteger64(value); }
  void Int32(int32_t value) { s->WriteInteger(value); }
  // The container texts spell each byte in two digits: past half the text
  // limit the text is refused whole (DsTextWriter::Finish), so the rest need
  // not be written.
  bool Full() const { return !Text_Fits(2 * uint64_t(s->GetPosition())); }
  void Cut() { dbg_csol->Output("WriteValue: array holding itself or nested too deep written without rows\n"); }
  void Unsupported(uint32_t kind) {
    if (kind != VALUE_UNDEFINED)
      dbg_csol->Output("Attempting to WriteValue for unsupported type %d\n", static_cast<int>(kind));
  }
};

// ---- reading ----

struct Reader {
  CStream* s;
  bool cut = false;      // a field ran past the end
  bool refused = false;  // a length or count was impossible, or memory ran out
  bool noMemory = false;
  // Bytes that rows and cells already counted will take at the least: a
  // nested count must fit in what is left beside them, so all the counts
  // of a record together never claim more than the stream holds.
  int64_t promised = 0;

  int64_t Remaining() const { return s->GetSize() - s->GetPosition(); }
  int64_t Unpromised() const { return Remaining() - promised; }
  // Refuses the record when memory for a count's values runs out.
  void* Block(size_t bytes) {
    void* block = MEM_ALLOC_CLEAR(bytes);
    if (!block) {
      dbg_csol->Output("ReadValue: not enough memory for %llu bytes; the record is refused\n",
                       static_cast<unsigned long long>(bytes));
      refused = noMemory = true;
    }
    return block;
  }

  int32_t Int32() {
    if (Remaining() < 4) {
      cut = true;
      return 0;
    }
    return s->ReadInteger();
  }
  int64_t Int64() {
    if (Remaining() < 8) {
      cut = true;
      return 0;
    }
    return s->ReadInteger64();
  }
  double Real() {
    if (Remaining() < 8) {
      cut = true;
      return 0.0;
    }
    return s->ReadReal();
  }

  // A length-prefixed text into v: with keepMissing a length of 0 gives a
  // string without text, else the empty string. A length that the stream
  // cannot hold refuses the record.
  void Text(RValue* v, bool keepMissing) {
    int32_t length = Int32();
    if (cut) length = 0;
    if (length < 0 || length > Remaining()) {
      refused = true;
      return;
    }
    if (length == 0) {
      QXCreateString(v, keepMissing ? static_cast<const char*>(nullptr) : "");
      return;
    }
    char small[256];
    char* text = length < static_cast<int32_t>(sizeof small) ? small : static_cast<char*>(Block(size_t(length) + 1));
    if (!text) return;
    s->Read(text, length);
    text[length] = '\0';
    QXCreateString(v, text);
    if (text != small) MEM_FREE(text);
  }

  // Skips a length-prefixed text, answering whether it had any bytes.
  bool SkipText() {
    int32_t length = Int32();
    if (cut) return false;
    if (length < 0 || length > Remaining()) {
      refused = true;
      return false;
    }
    s->SetPosition(s->GetPosition() + length);
    return length > 0;
  }

  void Value(RValue* v, int encoding, int depth);
  void Array(RValue* v, int encoding, int depth);
};

// Smallest record of each encoding: the kind word; the legacy record also
// carries a double and a text length.
int64_t MinRecordBytes(int encoding) { return encoding == VALUE_RECORD_LEGACY ? 16 : 4; }

void Reader::Array(RValue* v, int encoding, int depth) {
  int32_t rows = Int32();
  if (cut) rows = 0;
  // Each row takes at least its cell count, each cell its smallest record.
  const int64_t rowBytes = 4, cellBytes = MinRecordBytes(encoding);
  if (rows < 0 || rows > Unpromised() / rowBytes || (rows > 0 && depth >= kValueRecordMaxDepth)) {
    refused = true;
    return;
  }
  v->flags = 0;
  v->pRefArray = ARRAY_RefAlloc(v);
  if (!v->pRefArray) {
    dbg_csol->Output("ReadValue: not enough memory for an array; the record is refused\n");
    refused = noMemory = true;
    return;
  }
  if (rows == 0) return;
  RefDynamicArrayOfRValue* r = v->pRefArray;
  r->pArray = static_cast<DynamicArrayOfRValue*>(Block(sizeof(DynamicArrayOfRValue) * size_t(rows)));
  if (!r->pArray) return;
  r->length = rows;
  promised += rows * rowBytes;
  for (int i = 0; i < rows && !cut && !refused; ++i) {
    promised -= rowBytes;
    int32_t cells = Int32();
    if (cut) break;
    if (cells < 0 || cells > Unpromised() / cellBytes) {
      refused = true;
      break;
    }
    if (cells == 0) continue;
    DynamicArrayOfRValue& row = r->pArray[i];
    row.arr = static_cast<RValue*>(Block(sizeof(RValue) * size_t(cells)));
    if (!row.arr) break;
    row.length = cells;
    promised += cells * cellBytes;
    for (int j = 0; j < cells && !cut && !refused; ++j) {
      promised -= cellBytes;
      Value(&row.arr[j], encoding, depth + 1);
    }
  }
}

void Reader::Value(RValue* v, int encoding, int depth) {
  FREE_RValue(v);
  RValue_SetUndefined(v);
  uint32_t kind = static_cast<uint32_t>(Int32());
  v->kind = kind;  // 0 (a real 0) when the stream has ended

  if (encoding == VALUE_RECORD_LEGACY) {
    // Every legacy record holds a number and a text; the text wins when it
    // has any bytes. The kind word is not kept.
    v->kind = VALUE_REAL;
    v->val = Real();
    int64_t textAt = s->GetPosition();
    if (SkipText()) {
      s->SetPosition(textAt);
      Text(v, false);
    }
    return;
  }

  switch (kind) {
    case VALUE_REAL:
      v->val = Real();
      return;
    case VALUE_STRING:
      v->kind = VALUE_UNDEFINED;
      Text(v, encoding == VALUE_RECORD_EARLY);
      return;
    case VALUE_ARRAY:
      Array(v, encoding, depth);
      return;
    default:
      break;
  }

  if (encoding == VALUE_RECORD_EARLY) {
    // Other plain kinds keep their kind word with a zero payload; a kind
    // word carrying nesting marks, or unknown, would claim a container or a
    // kind that is not there and reads as undefined.
    if (kind > VALUE_ITERATOR) v->kind = VALUE_UNDEFINED;
    return;
  }

  switch (kind) {
    case VALUE_BOOL:
      v->val = Real();
      return;
    case VALUE_PTR: {
      // An address read from data is never a pointer; only null survives.
      int64_t address = Int64();
      if (address != 0) RValue_SetUndefined(v);
      else v->ptr = nullptr;
      return;
    }
    case VALUE_INT64:
      v->v64 = Int64();
      return;
    case VALUE_INT32:
      v->v32 = Int32();
      return;
    case VALUE_UNDEFINED:
      return;
    default:
      dbg_csol->Output("Attempting to ReadValue for unsupported type %d\n", static_cast<int>(kind));
      RValue_SetUndefined(v);
      return;
  }
}

}  // namespace

void WriteValue(CStream* stream, const RValue* value) {
  if (!stream || !value) return;
  StreamSink sink{stream};
  value_walk::Write(sink, value);
}

bool ReadValue(RValue* value, CStream* stream, int encoding, int64_t promised) {
  if (!value) return false;
  if (!stream) {
    FREE_RValue(value);
    RValue_SetUndefined(value);
    return false;
  }
  Reader reader{stream};
  reader.promised = promised > 0 ? promised : 0;
  reader.Value(value, encoding, 0);
  if (reader.refused) {
    if (!reader.noMemory)
      dbg_csol->Output("%s", kValueRecordRefused);
    FREE_RValue(value);
    RValue_SetUndefined(value);
  }
  if (reader.cut || reader.refused) stream->SetPosition(stream->GetSize());
  return !reader.cut && !reader.refused;
}

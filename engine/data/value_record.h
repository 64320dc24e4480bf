// value_record.h -- the typed value record: a value's int32 kind word and
// its payload in a memory stream, the unit of every container text form.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

class CStream;

// Encodings of ReadValue.
enum : int {
  VALUE_RECORD_CURRENT = 0,
  VALUE_RECORD_LEGACY = 1,  // every record carries a double and a text
  VALUE_RECORD_EARLY = 2,   // the texts of the older accepted versions
};

// Arrays nested deeper than this are neither written nor read.
constexpr int kValueRecordMaxDepth = 256;

// The console line of a record or text refused for a count it cannot hold.
constexpr const char* kValueRecordRefused =
    "ReadValue: a count, length or nesting the text cannot hold; the record is refused\n";

// Appends one record at the stream's position. A kind without a payload
// rule writes only its kind word and prints a notice; an array that holds
// itself, or is nested too deep, is written as an array without rows.
void WriteValue(CStream* stream, const RValue* value);

// Replaces value with the record at the stream's position. Fields cut short
// by the end of the stream read as 0 (an empty text); a length or count that
// is negative or larger than the rest of the stream could hold refuses the
// record: the value is left undefined and the position moved to the end.
// False in both cases. A pointer record never yields an address: a null
// pointer reads back as a null pointer, any other as undefined. promised
// is what records after this one take at the least: the counts inside this
// record, nested ones included, must fit in the stream beside it, so what
// they make stays within a small multiple of the stream's size. A failed
// allocation refuses the record too.
bool ReadValue(RValue* value, CStream* stream, int encoding, int64_t promised = 0);

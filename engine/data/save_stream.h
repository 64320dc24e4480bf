// save_stream.h -- typed item writes and checked reads of the saved-game
// records (rooms, layers, run globals): s32, u32, f32, f64 and zero-ended
// text through a buffer's typed items. A reader stops at its first short or
// malformed item and stays failed, so a record is read whole or refused.
#pragma once

#include <cstdint>

class IBuffer;

struct SaveWriter {
  IBuffer* b;
  void S32(int32_t v);
  void U32(uint32_t v);
  void F32(float v);
  void F64(double v);
  void Bool(bool v) { S32(v ? 1 : 0); }
  // A float field kept as s32: truncated toward zero, a non-number as 0 and
  // values past the s32 range at its ends.
  void TruncF32(float v);
  // Null writes the empty text.
  void Text(const char* text);
};

struct SaveReader {
  IBuffer* b;
  bool ok = true;
  int32_t S32();
  uint32_t U32();
  float F32();
  double F64();
  bool Bool() { return S32() != 0; }
  // A memory-manager copy the caller frees; null (and failed) when the text
  // has no terminator before the end of the data.
  char* Text();
  // Bytes left to read.
  int64_t Remaining() const;
  // A count of records of at least minBytes each: failed when negative or
  // when the data left cannot hold that many.
  int32_t Count(int64_t minBytes);
  void Fail() { ok = false; }
  // Whether bytes more can be read; failed when not.
  bool Has(int64_t bytes);
  // A float item of the buffer type and byte size.
  double Real(int type, int bytes);
};

// An s32 field holding a float: truncated toward zero, non-numbers as 0.
int32_t Save_TruncToS32(double v);

// ds_text.h -- the container text forms: the uppercase hexadecimal text of a
// memory stream holding a version, the kind's header fields and the values
// as typed value records; and the bounded reading of such texts, so that a
// forged text is refused whole before the container is touched.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"
#include "engine/data/stream.h"

// Text versions written; each kind also reads the version one below.
enum : int32_t {
  DS_TEXT_STACK = 102,
  DS_TEXT_QUEUE = 202,
  DS_TEXT_LIST = 302,
  DS_TEXT_MAP = 402,
  DS_TEXT_PRIORITY = 502,
  DS_TEXT_GRID = 602,
};

// Writes a stream holding the version and the values the caller appends,
// then hands out its text.
class DsTextWriter {
 public:
  explicit DsTextWriter(int32_t version) : m_version(version) { m_stream.WriteInteger(version); }
  CStream& Stream() { return m_stream; }
  void Int(int32_t n) { m_stream.WriteInteger(n); }
  void Values(const RValue* values, int64_t n);
  // The text (a new memory-manager text) into *text; null, with the write
  // built-in's refusal reported, when the text would pass the text limit.
  void Finish(char** text) const;

 private:
  CStream m_stream;
  int32_t m_version;
};

// Reads a container text of one kind.
class DsTextReader {
 public:
  // Decodes text and reads its version: false unless the text is
  // hexadecimal and of version current or current - 1. The value encoding
  // is the legacy one with legacy, else the early one for the older version
  // (unless olderIsEarly is false).
  bool Open(const char* text, int32_t current, bool legacy, bool olderIsEarly = true);
  // An int32 header field.
  bool Int(int32_t* n);
  // A count of records that are still to come, each group of perCount
  // records: false when negative or more than the rest of the text could
  // hold.
  bool Count(int32_t* n, int64_t perCount);
  // n records into a new zero-filled block (null for n = 0); false (nothing
  // kept) when a record is refused or the text ends too soon.
  bool Values(RValue** values, int64_t n);

 private:
  CStream m_stream;
  int m_encoding = 0;
  int64_t m_promised = 0;  // bytes the records counted and not yet read take at the least
};

// The text of a kind that is one counted block of values (lists, stacks):
// the version, the count, then the records.
void DsText_WriteBlock(int32_t version, const RValue* values, int32_t count, char** text);
// Reads such a text of version (or the one below) into a new block of
// *count values; false, with nothing kept, unless the text is read whole.
bool DsText_ReadBlock(const char* text, int32_t version, bool legacy, int32_t* count, RValue** values);

// Frees a block of n values made by DsTextReader::Values.
void DS_FreeValueBlock(RValue* values, int64_t n);

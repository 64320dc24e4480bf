// ds_text.cpp -- writing container texts and reading them with every count
// bounded by what the text can hold.
#include "engine/data/ds_text.h"

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/ds_tables.h"
#include "engine/data/value_record.h"

namespace {

// The smallest record of an encoding: its kind word; a legacy record always
// carries a double and a text length too.
int64_t MinRecordBytes(int encoding) { return encoding == VALUE_RECORD_LEGACY ? 16 : 4; }

}  // namespace

// The built-in's name serves only the refusal report, and a version outside the first five counts
// as a grid. The stream position stands for the byte count, so a list with no values, version and
// count at 4 bytes each, is checked as 16 digits.
void DsTextWriter::Finish(char** text) const {
  const char* name = m_version == DS_TEXT_STACK      ? "ds_stack_write"
                     : m_version == DS_TEXT_QUEUE    ? "ds_queue_write"
                     : m_version == DS_TEXT_LIST     ? "ds_list_write"
                     : m_version == DS_TEXT_MAP      ? "ds_map_write"
                     : m_version == DS_TEXT_PRIORITY ? "ds_priority_write"
                                                     : "ds_grid_write";
  // Two hexadecimal digits a byte.
  if (!Text_Allow(2 * uint64_t(m_stream.GetPosition()), name)) {
    *text = nullptr;
    return;
  }
  m_stream.ConvertToString(text);
}

// Writes no count of its own: the caller puts it in with Int first, or a reader cannot size the
// block.
void DsTextWriter::Values(const RValue* values, int64_t n) {
  for (int64_t i = 0; i < n; ++i) WriteValue(&m_stream, &values[i]);
}

// Must succeed before Count or Values, which size records by the encoding chosen here.
bool DsTextReader::Open(const char* text, int32_t current, bool legacy, bool olderIsEarly) {
  if (!text || !*text || !m_stream.ConvertFromString(text)) return false;
  int32_t version = 0;
  if (!Int(&version)) return false;
  if (version != current && version != current - 1) return false;
  // With current 302, a text of version 301 reads as early, or as current when olderIsEarly is
  // false; legacy overrides both.
  m_encoding = legacy                                  ? VALUE_RECORD_LEGACY
               : version == current || !olderIsEarly ? VALUE_RECORD_CURRENT
                                                     : VALUE_RECORD_EARLY;
  return true;
}

// Checks for four bytes first, so a short text fails with *n untouched.
bool DsTextReader::Int(int32_t* n) {
  if (m_stream.GetSize() - m_stream.GetPosition() < 4) return false;
  *n = m_stream.ReadInteger();
  return true;
}

bool DsTextReader::Count(int32_t* n, int64_t perCount) {
  if (!Int(n) || *n < 0) return false;
  int64_t remaining = m_stream.GetSize() - m_stream.GetPosition();
  // Dividing the remainder avoids multiplying the count up to bytes before it is known to be sane:
  // with 40 bytes left and 16-byte legacy records, 2 pass and 3 are refused.
  if (int64_t(*n) * perCount > remaining / MinRecordBytes(m_encoding)) {
    dbg_csol->Output("%s", kValueRecordRefused);
    return false;
  }
  m_promised = int64_t(*n) * perCount * MinRecordBytes(m_encoding);
  return true;
}

bool DsTextReader::Values(RValue** values, int64_t n) {
  *values = nullptr;
  if (n <= 0) return n == 0;
  const int64_t least = MinRecordBytes(m_encoding);
  if (n > (m_stream.GetSize() - m_stream.GetPosition()) / least) return false;
  // What the records counted beyond this block take stays promised to them.
  const int64_t beyond = m_promised > n * least ? m_promised - n * least : 0;
  auto* block = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * size_t(n)));
  if (!block) return false;
  for (int64_t i = 0; i < n; ++i) {
    // The last argument is the least that later records need: for the first of 3 current records,
    // 2 * 4 bytes plus beyond.
    if (!ReadValue(&block[i], &m_stream, m_encoding, (n - 1 - i) * least + beyond)) {
      // Frees all n slots, as those not yet read are still zero and own nothing.
      DS_FreeValueBlock(block, n);
      return false;
    }
  }
  *values = block;
  m_promised = beyond;
  return true;
}

void DsText_WriteBlock(int32_t version, const RValue* values, int32_t count, char** text) {
  DsTextWriter w(version);
  w.Int(count);
  w.Values(values, count);
  w.Finish(text);
}

bool DsText_ReadBlock(const char* text, int32_t version, bool legacy, int32_t* count, RValue** values) {
  DsTextReader r;
  *count = 0;
  *values = nullptr;
  // The order matters: Open sets the encoding, Count checks the number against it, and Values
  // allocates only after that.
  return r.Open(text, version, legacy) && r.Count(count, 1) && r.Values(values, *count);
}

// Takes null, which is what Values gives for n = 0. The values are released before the block,
// since freeing the block alone would leak what they hold.
void DS_FreeValueBlock(RValue* values, int64_t n) {
  if (!values) return;
  DS_ReleaseValues(values, n);
  MEM_FREE(values);
}

// save_stream.cpp -- the typed item writes and checked reads of saved-game
// records.
#include "engine/data/save_stream.h"

#include <cmath>
#include <cstring>

#include "engine/core/file_number.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/buffer.h"

namespace {

void Put(IBuffer* b, eBuffer_Type type, double v) {
  RValue r;
  RValue_SetReal(&r, v);
  b->Write(type, &r);
}

}  // namespace

int32_t Save_TruncToS32(double v) { return FileNumberClamp<int32_t>(v); }

void SaveWriter::S32(int32_t v) { Put(b, buffer_s32, static_cast<double>(v)); }
void SaveWriter::U32(uint32_t v) { Put(b, buffer_u32, static_cast<double>(v)); }
void SaveWriter::F32(float v) { Put(b, buffer_f32, static_cast<double>(v)); }
void SaveWriter::F64(double v) { Put(b, buffer_f64, v); }
void SaveWriter::TruncF32(float v) { S32(Save_TruncToS32(v)); }

void SaveWriter::Text(const char* text) {
  RValue r;
  RValue_SetUndefined(&r);
  QXCreateString(&r, text ? text : "");
  b->Write(buffer_string, &r);
  FREE_RValue(&r);
}

// Items end at the bytes the buffer holds (its used size), not at its
// allocation: a record cut short is not completed with the zeros behind it.
bool SaveReader::Has(int64_t bytes) {
  if (ok && b->m_Type != buffer_wrap && Remaining() < bytes) ok = false;
  return ok;
}

int32_t SaveReader::S32() {
  int32_t v = 0;
  if (Has(4) && !b->ReadS32(&v)) ok = false;
  return ok ? v : 0;
}

uint32_t SaveReader::U32() {
  int32_t s = S32();
  uint32_t v;
  memcpy(&v, &s, 4);
  return v;
}

double SaveReader::Real(int type, int bytes) {
  if (!Has(bytes)) return 0;
  RValue r;
  RValue_SetUndefined(&r);
  if (b->Read(static_cast<eBuffer_Type>(type), &r) != 0) {
    ok = false;
    return 0;
  }
  return r.val;
}

float SaveReader::F32() { return static_cast<float>(Real(buffer_f32, 4)); }
double SaveReader::F64() { return Real(buffer_f64, 8); }

char* SaveReader::Text() {
  if (!ok) return nullptr;
  if (b->m_Type != buffer_wrap) {
    // The buffer's own read would take a text that runs to the end without
    // its terminator; a record cut inside a text is refused here.
    int32_t limit = b->m_UsedSize < b->m_Size ? b->m_UsedSize : b->m_Size;
    int32_t at = b->m_Cursor;
    if (at < 0 || at >= limit || !b->m_pData || !memchr(b->m_pData + at, 0, static_cast<size_t>(limit - at))) {
      ok = false;
      return nullptr;
    }
  }
  char* text = b->ReadString();
  if (!text) ok = false;
  return text;
}

int64_t SaveReader::Remaining() const {
  if (b->m_Type == buffer_wrap) return b->m_Size;
  int32_t limit = b->m_UsedSize < b->m_Size ? b->m_UsedSize : b->m_Size;
  return limit > b->m_Cursor ? limit - b->m_Cursor : 0;
}

int32_t SaveReader::Count(int64_t minBytes) {
  int32_t n = S32();
  if (!ok) return 0;
  if (n < 0 || (minBytes > 0 && static_cast<int64_t>(n) > Remaining() / minBytes)) {
    ok = false;
    return 0;
  }
  return n;
}

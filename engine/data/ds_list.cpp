// ds_list.cpp -- CDS_List: growth, set past the end, stable sort, shuffle,
// clearing with nested ownership, copy and the text form (version 302).
#include "engine/data/ds_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/core/random.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_tables.h"
#include "engine/data/ds_text.h"
#include "engine/data/value_compare.h"

CDS_List::~CDS_List() {
  if (!m_plain && HoldsOwnersOrMarks()) Clear();
  MEM_FREE(m_items);
}

bool CDS_List::HoldsOwnersOrMarks() const {
  // The test runs without branches over runs of 64 entries.
  for (int from = 0; from < m_count; from += 64) {
    const int to = std::min(m_count, from + 64);
    uint32_t any = 0;
    for (int i = from; i < to; ++i) any |= uint32_t(OwnsOrMarks(m_items[i].kind));
    if (any) return true;
  }
  return false;
}

bool CDS_List::Reserve(int64_t capacity) {
  if (capacity <= m_capacity) return true;
  if (capacity > INT32_MAX) return false;
  // Only the slots ever written move; the rest stay unwritten and read as 0.
  auto* grown = static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * size_t(capacity)));
  if (!grown) return false;
  const int32_t written = Written();
  if (written > 0) std::memcpy(static_cast<void*>(grown), m_items, sizeof(RValue) * size_t(written));
  MEM_FREE(m_items);
  m_items = grown;
  m_capacity = static_cast<int32_t>(capacity);
  return true;
}

void CDS_List::WriteZerosUpTo(int64_t end) {
  // Zero bytes are the real 0: a slot never used reads as 0 and owns nothing.
  const int32_t written = Written();
  if (end <= written) return;
  std::memset(static_cast<void*>(m_items + written), 0, sizeof(RValue) * size_t(end - written));
  m_written = static_cast<int32_t>(end);
}

bool CDS_List::Grow(int64_t count) {
  if (count <= m_capacity) return true;
  // Powers of two from 16 slots: appends, inserts and sets past the end stay
  // amortised constant-time, and a block is exactly one allocator size class.
  int64_t capacity = std::max<int64_t>(16, int64_t(std::bit_ceil(uint64_t(count))));
  if (capacity > INT32_MAX) capacity = std::max<int64_t>(count, INT32_MAX);
  return Reserve(capacity);
}

int32_t CDS_List::AddGeneral(const RValue* value) {
  if (m_count >= m_capacity && !Grow(int64_t(m_count) + 1)) return m_count;
  RValue* slot = &m_items[m_count];
  // A free slot owns nothing; one never written gets its whole payload,
  // as the copy of a kind without payload writes none.
  if (m_count >= m_written) slot->v64 = 0;
  Note(value);
  COPY_RValue(slot, value);
  return ++m_count;
}

void CDS_List::Insert(int position, const RValue* value) {
  if (position < 0 || position > m_count) return;
  if (m_count >= m_capacity && !Grow(int64_t(m_count) + 1)) return;
  WriteZerosUpTo(int64_t(m_count) + 1);
  std::memmove(&m_items[position + 1], &m_items[position], sizeof(RValue) * size_t(m_count - position));
  Note(value);
  COPY_RValue(&m_items[position], value);
  ++m_count;
}

RValue* CDS_List::Set(int position, const RValue* value, RValue* out) {
  if (position < 0) return out;
  int64_t count = std::max<int64_t>(m_count, int64_t(position) + 1);
  if (!Grow(count)) return out;
  WriteZerosUpTo(count);
  m_count = static_cast<int32_t>(count);
  RValue* entry = &m_items[position];
  if (out) DS_SetValue(out, entry);
  Note(value);
  DS_SetValue(entry, value);
  return out;
}

void CDS_List::Replace(int position, const RValue* value) {
  if (position < 0 || position >= m_count) return;
  Note(value);
  DS_SetValue(&m_items[position], value);
}

void CDS_List::Delete(int position) {
  if (position < 0 || position >= m_count) return;
  FREE_RValue(&m_items[position]);
  std::memmove(&m_items[position], &m_items[position + 1], sizeof(RValue) * size_t(m_count - position - 1));
  m_written = Written();
  --m_count;
  RValue_SetReal(&m_items[m_count], 0.0);
}

namespace {

// The first of entries [from, to) equal to the real x within tolerance, by
// the ordering's rules: real entries inline, the others through the ordering.
int FindRealFrom(const RValue* items, int from, int to, double x, const RValue* value, double tolerance) {
  for (int i = from; i < to; ++i) {
    const RValue* e = &items[i];
    if ((e->kind & KIND_MASK) == VALUE_REAL) {
      if (!(std::fabs(e->val - x) > tolerance)) return i;
    } else if (QXCompareVal_Mixed(e, value, tolerance) == 0) {
      return i;
    }
  }
  return -1;
}

}  // namespace

int CDS_List::Find(const RValue* value) const {
  const double tolerance = theprec;
  if ((value->kind & KIND_MASK) != VALUE_REAL) {
    for (int i = 0; i < m_count; ++i)
      if (QXCompareVal(&m_items[i], value, tolerance) == 0) return i;
    return -1;
  }
  const double x = value->val;
  int i = 0;
#if defined(__SSE2__)
  // Four entries a step: when all four are reals and none is within the
  // tolerance (the same test, |e - x| > tolerance, two at a time), the step
  // moves on; otherwise the four are tested one by one.
  const __m128d xs = _mm_set1_pd(x);
  const __m128d tol = _mm_set1_pd(tolerance);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
  for (; i + 4 <= m_count; i += 4) {
    const RValue* e = &m_items[i];
    const uint32_t kinds = (e[0].kind | e[1].kind | e[2].kind | e[3].kind) & KIND_MASK;
    const __m128d a = _mm_loadh_pd(_mm_load_sd(&e[0].val), &e[1].val);
    const __m128d b = _mm_loadh_pd(_mm_load_sd(&e[2].val), &e[3].val);
    const __m128d na = _mm_cmpnlt_pd(tol, _mm_and_pd(_mm_sub_pd(a, xs), magnitude));
    const __m128d nb = _mm_cmpnlt_pd(tol, _mm_and_pd(_mm_sub_pd(b, xs), magnitude));
    if (kinds != VALUE_REAL || _mm_movemask_pd(_mm_or_pd(na, nb)) != 0) {
      int found = FindRealFrom(m_items, i, i + 4, x, value, tolerance);
      if (found >= 0) return found;
    }
  }
#endif
  return FindRealFrom(m_items, i, m_count, x, value, tolerance);
}

void CDS_List::Sort(bool ascending) {
  if (m_count < 2) return;
  // Values are plain 16-byte records: moving them bitwise keeps ownership.
  std::stable_sort(m_items, m_items + m_count,
                   [](const RValue& a, const RValue& b) { return QXCompareValSort(&a, &b) < 0; });
  if (!ascending) std::reverse(m_items, m_items + m_count);
}

void CDS_List::Shuffle() {
  if (m_count < 1) return;
  for (int64_t n = int64_t(m_count) * 8; n > 0; --n) {
    int a = QXRandom(m_count);
    int b = QXRandom(m_count);
    std::swap(m_items[a], m_items[b]);
  }
}

void CDS_List::Clear() {
  DS_AutoMutex lock;
  if (m_clearing) return;
  m_clearing = true;
  for (int i = 0; i < m_count; ++i) {
    RValue* entry = &m_items[i];
    if (entry->kind >= DS_MARK_LIST) DS_DestroyNested(entry, this);
    entry->kind &= 0xFFFF;
    FREE_RValue(entry);
    RValue_SetUndefined(entry);
  }
  m_written = Written();
  m_count = 0;
  m_plain = true;  // the slots left hold undefined or the real 0
  m_clearing = false;
}

void CDS_List::Assign(const CDS_List* source) {
  if (source == this) return;
  if (!source) {
    Clear();
    return;
  }
  if (!Reserve(source->m_capacity)) return;
  // The old entries go as plain values: their children are not destroyed.
  // Every slot then holds what the source slot holds; slots the source never
  // wrote are unwritten here too, both reading as 0.
  for (int i = 0, n = Written(); i < n; ++i) FREE_RValue(&m_items[i]);
  const int32_t written = source->Written();
  for (int i = 0; i < written; ++i) {
    COPY_RValue(&m_items[i], &source->m_items[i]);
    m_items[i].kind = DS_Unmarked(m_items[i].kind);
  }
  m_written = written;
  m_count = source->m_count;
  m_plain = source->m_plain;
}

bool CDS_List::Mark(int position, uint32_t mark) {
  RValue* entry = GetValue(position);
  if (!entry) return false;
  m_plain = false;
  DS_ClaimNested(entry, mark, this);
  return true;
}

void CDS_List::WriteToString(char** text) const { DsText_WriteBlock(DS_TEXT_LIST, m_items, m_count, text); }

bool CDS_List::ReadFromString(const char* text, bool legacy) {
  int32_t count = 0;
  RValue* values = nullptr;
  if (!DsText_ReadBlock(text, DS_TEXT_LIST, legacy, &count, &values)) return false;
  Clear();
  DS_ReleaseValues(m_items, Written());
  MEM_FREE(m_items);
  m_items = values;
  m_count = m_capacity = m_written = count;
  m_plain = false;
  return true;
}

void CDS_List::Mark4GC(unsigned* bits, int size) const {
  for (int i = 0; i < m_count; ++i) RVALUE_GC(&m_items[i], bits, size);
}

// ---- the table ----

int FindFreeDsListIndex() { return thelists.FindFree(); }

int DS_CreateList() {
  int id = FindFreeDsListIndex();
  if (id >= 0) thelists.Put(id, new CDS_List());
  return id;
}

bool DS_DestroyList(int id) {
  CDS_List* list = thelists.Get(id);
  if (!list) return false;
  // The slot stays taken while the list clears, so a nested mark naming it
  // cannot reach it through a reused id.
  delete list;
  thelists.Free(id);
  return true;
}

CDS_List* F_DsListGetCDS(int id) {
  CDS_List* list = thelists.Get(id);
  if (!list) DS_IdError();
  return list;
}

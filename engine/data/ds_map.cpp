// ds_map.cpp -- CDS_Map: key equality, add/set/replace/delete, iteration in
// bucket order, clearing with nested ownership, copy and the text forms (the
// hexadecimal version 402 and the older ":" form).
#include "engine/data/ds_map.h"

#include <bit>
#include <cstring>

#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_tables.h"
#include "engine/data/ds_text.h"
#include "engine/data/stream.h"
#include "engine/data/value_compare.h"

namespace {

constexpr int kMaxBuckets = 1 << 24;

int RoundedBucketCount(int buckets) {
  if (buckets < 1) return 256;
  if (buckets > kMaxBuckets) return kMaxBuckets;
  int n = 1;
  while (n < buckets) n <<= 1;
  return n;
}

// Equality of a stored key with a key of the same hash: the container
// ordering within theprec. Two strings sharing one record, or holding the
// same bytes, are equal under that ordering, so they skip it; every other
// pair asks it.
inline bool SameKey(const RValue* stored, const RValue* key) {
  if ((stored->kind & KIND_MASK) == VALUE_STRING && (key->kind & KIND_MASK) == VALUE_STRING) {
    const RefString* a = stored->pRefString;
    const RefString* b = key->pRefString;
    if (a == b) return true;
    if (a && b && a->m_thing && b->m_thing && a->m_size == b->m_size &&
        std::memcmp(a->m_thing, b->m_thing, size_t(a->m_size)) == 0)
      return true;
  }
  return QXCompareVal(stored, key, theprec) == 0;
}

}  // namespace

CDS_Map::CDS_Map(int buckets) {
  int n = RoundedBucketCount(buckets);
  m_mask = n - 1;
  m_buckets = static_cast<Bucket*>(MEM_ALLOC_CLEAR(sizeof(Bucket) * size_t(n)));
  m_occupied = static_cast<uint64_t*>(MEM_ALLOC_CLEAR(sizeof(uint64_t) * size_t((n + 63) / 64)));
}

CDS_Map::~CDS_Map() {
  Clear();
  MEM_FREE(m_buckets);
  MEM_FREE(m_occupied);
}

int CDS_Map::NextBucket(int from) const {
  if (from > m_mask) return -1;
  int word = from >> 6;
  const int words = (m_mask >> 6) + 1;
  uint64_t bits = m_occupied[word] & (~uint64_t(0) << (from & 63));
  while (!bits) {
    if (++word >= words) return -1;
    bits = m_occupied[word];
  }
  return word * 64 + std::countr_zero(bits);
}

int CDS_Map::PreviousBucket(int from) const {
  if (from < 0) return -1;
  int word = from >> 6;
  uint64_t bits = m_occupied[word] & (~uint64_t(0) >> (63 - (from & 63)));
  while (!bits) {
    if (--word < 0) return -1;
    bits = m_occupied[word];
  }
  return word * 64 + 63 - std::countl_zero(bits);
}

DsMapNode* CDS_Map::FirstNode() const {
  int b = m_count ? NextBucket(0) : -1;
  return b < 0 ? nullptr : m_buckets[b].first;
}

DsMapNode* CDS_Map::LastNode() const {
  int b = m_count ? PreviousBucket(m_mask) : -1;
  return b < 0 ? nullptr : m_buckets[b].last;
}

DsMapNode* CDS_Map::NextNode(const DsMapNode* node) const {
  if (node->m_pNext) return node->m_pNext;
  int b = NextBucket(int(node->m_hash & uint32_t(m_mask)) + 1);
  return b < 0 ? nullptr : m_buckets[b].first;
}

DsMapNode* CDS_Map::FindNode(const RValue* key, uint32_t hash) const {
  if (!m_indexed) {
    for (DsMapNode* n = m_buckets[hash & uint32_t(m_mask)].first; n; n = n->m_pNext)
      if (n->m_hash == hash && SameKey(&n->m_store.m_key, key)) return n;
    return nullptr;
  }
  // The run of a hash is in chain order, so the first equal node is the
  // first equal entry of its bucket.
  for (DsMapNode* n = m_index.First(hash); n; n = n->m_pSameHash)
    if (SameKey(&n->m_store.m_key, key)) return n;
  return nullptr;
}

bool CDS_Map::StartIndex() {
  // Every node, in iteration order, so each run keeps chain order.
  for (DsMapNode* n = FirstNode(); n; n = NextNode(n)) {
    if (m_index.Link(n)) continue;
    for (DsMapNode* done = FirstNode(); done != n; done = NextNode(done)) m_index.Unlink(done);
    return false;
  }
  m_indexed = true;
  return true;
}

MapStore* CDS_Map::Find(const RValue* key) const {
  DsMapNode* n = FindNode(key, DS_MapHash(key));
  return n ? &n->m_store : nullptr;
}

DsMapNode* CDS_Map::Append(const RValue* key, const RValue* value, uint32_t hash) {
  if (!m_buckets || !m_occupied) return nullptr;
  auto* n = static_cast<DsMapNode*>(MEM_ALLOC(sizeof(DsMapNode)));
  if (!n) return nullptr;
  n->m_hash = hash;
  // Chains of a few nodes are walked; past two entries a bucket on average
  // the hash index takes over the lookups.
  if (!m_indexed && m_count >= 2 * (m_mask + 1) && !StartIndex()) {
    MEM_FREE(n);
    return nullptr;
  }
  if (m_indexed && !m_index.Link(n)) {
    MEM_FREE(n);
    return nullptr;
  }
  COPY_RValue(&n->m_store.m_key, key);
  n->m_store.m_key.kind = DS_Unmarked(n->m_store.m_key.kind);  // keys never carry marks
  COPY_RValue(&n->m_store.m_value, value);
  const uint32_t b = hash & uint32_t(m_mask);
  Bucket& bucket = m_buckets[b];
  n->m_pNext = nullptr;
  n->m_pPrev = bucket.last;
  if (bucket.last)
    bucket.last->m_pNext = n;
  else
    bucket.first = n;
  bucket.last = n;
  m_occupied[b >> 6] |= uint64_t(1) << (b & 63);
  ++m_count;
  return n;
}

void CDS_Map::Unlink(DsMapNode* n) {
  if (m_indexed) m_index.Unlink(n);
  const uint32_t b = n->m_hash & uint32_t(m_mask);
  Bucket& bucket = m_buckets[b];
  (n->m_pPrev ? n->m_pPrev->m_pNext : bucket.first) = n->m_pNext;
  (n->m_pNext ? n->m_pNext->m_pPrev : bucket.last) = n->m_pPrev;
  if (!bucket.first) m_occupied[b >> 6] &= ~(uint64_t(1) << (b & 63));
  --m_count;
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
  uint32_t hash = DS_MapHash(key);
  if (FindNode(key, hash)) return false;
  return Append(key, value, hash) != nullptr;
}

bool CDS_Map::Add(const char* key, double real, const char* text) {
  RValue k, v;
  RValue_SetUndefined(&k);
  RValue_SetUndefined(&v);
  QXCreateString(&k, key);
  if (text)
    QXCreateString(&v, text);
  else
    RValue_SetReal(&v, real);
  bool added = Add(&k, &v);
  FREE_RValue(&k);
  FREE_RValue(&v);
  return added;
}

RValue* CDS_Map::Set(const RValue* key, const RValue* value, RValue* out) {
  uint32_t hash = DS_MapHash(key);
  DsMapNode* n = FindNode(key, hash);
  if (!n) {
    if (out) DS_SetValue(out, value);
    Append(key, value, hash);
    return out;
  }
  MapStore* e = &n->m_store;
  if (out) DS_SetValue(out, &e->m_value);
  DS_SetValue(&e->m_key, key);
  e->m_key.kind = DS_Unmarked(e->m_key.kind);
  DS_SetValue(&e->m_value, value);
  return out;
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
  uint32_t hash = DS_MapHash(key);
  DsMapNode* n = FindNode(key, hash);
  if (!n) {
    Append(key, value, hash);
    return false;
  }
  DS_SetValue(&n->m_store.m_value, value);
  return true;
}

void CDS_Map::Delete(const RValue* key) {
  DsMapNode* n = FindNode(key, DS_MapHash(key));
  if (!n) return;
  Unlink(n);
  FREE_RValue(&n->m_store.m_key);
  FREE_RValue(&n->m_store.m_value);
  MEM_FREE(n);
}

void CDS_Map::FreeEntries() {
  if (!m_count) return;
  for (int b = NextBucket(0); b >= 0; b = NextBucket(b + 1)) {
    for (DsMapNode* n = m_buckets[b].first; n;) {
      DsMapNode* next = n->m_pNext;
      FREE_RValue(&n->m_store.m_key);
      FREE_RValue(&n->m_store.m_value);
      MEM_FREE(n);
      n = next;
    }
    m_buckets[b].first = m_buckets[b].last = nullptr;
  }
  std::memset(m_occupied, 0, sizeof(uint64_t) * size_t((m_mask >> 6) + 1));
  m_index.Reset();
  m_count = 0;
}

void CDS_Map::Clear() {
  DS_AutoMutex lock;
  if (m_clearing) return;
  m_clearing = true;
  for (DsMapNode* n = FirstNode(); n; n = NextNode(n)) {
    RValue* v = &n->m_store.m_value;
    if (v->kind >= DS_MARK_LIST) DS_DestroyNested(v, this);
    v->kind &= KIND_MASK;
  }
  FreeEntries();
  m_clearing = false;
}

void CDS_Map::Assign(const CDS_Map* source) {
  if (source == this || !source) {
    if (!source) Clear();
    return;
  }
  // The old entries go as plain values: their children are not destroyed.
  FreeEntries();
  for (DsMapNode* n = source->FirstNode(); n; n = source->NextNode(n)) {
    RValue value = n->m_store.m_value;
    value.kind = DS_Unmarked(value.kind);
    Append(&n->m_store.m_key, &value, n->m_hash);
  }
}

bool CDS_Map::AddNested(const RValue* key, const RValue* idValue, uint32_t mark) {
  uint32_t hash = DS_MapHash(key);
  if (FindNode(key, hash)) return false;
  RValue value = *idValue;
  value.kind = DS_Unmarked(value.kind);
  DsMapNode* n = Append(key, &value, hash);
  if (!n) return false;
  DS_ClaimNested(&n->m_store.m_value, mark, this);
  return true;
}

bool CDS_Map::ReplaceNested(const RValue* key, const RValue* idValue, uint32_t mark) {
  RValue value = *idValue;
  value.kind = (value.kind & 0x0FFFFFFFu) | mark;
  bool existed = Replace(key, &value);
  if (MapStore* e = Find(key)) DS_ClaimNested(&e->m_value, mark, this);
  return existed;
}

MapStore* CDS_Map::FindFirst() const {
  DsMapNode* n = FirstNode();
  return n ? &n->m_store : nullptr;
}

MapStore* CDS_Map::FindLast() const {
  DsMapNode* n = LastNode();
  return n ? &n->m_store : nullptr;
}

MapStore* CDS_Map::FindNext(const RValue* key) const {
  DsMapNode* n = FindNode(key, DS_MapHash(key));
  if (!n) return nullptr;
  DsMapNode* next = NextNode(n);
  return next ? &next->m_store : nullptr;
}

MapStore* CDS_Map::FindPrevious(const RValue* key) const {
  // The first entry in iteration order equal to key by the ordering alone
  // (its hash may differ): a walk of the order.
  DsMapNode* previous = nullptr;
  for (DsMapNode* n = FirstNode(); n; n = NextNode(n)) {
    if (SameKey(&n->m_store.m_key, key)) return previous ? &previous->m_store : nullptr;
    previous = n;
  }
  return nullptr;
}

void CDS_Map::WriteToString(char** text) const {
  DsTextWriter w(DS_TEXT_MAP);
  w.Int(Size());
  for (DsMapNode* n = FirstNode(); n; n = NextNode(n)) {
    w.Values(&n->m_store.m_key, 1);
    w.Values(&n->m_store.m_value, 1);
  }
  w.Finish(text);
}

bool CDS_Map::ReadFromString(const char* text, bool) {
  Clear();
  if (!text || !text[0] || !text[1]) return false;
  if (text[1] == ':') return ReadOldText(text);
  DsTextReader r;
  int32_t count = 0;
  RValue* pairs = nullptr;
  // Both accepted versions hold current records; the legacy flag is ignored.
  if (!r.Open(text, DS_TEXT_MAP, false, false)) return false;
  if (!r.Count(&count, 2) || !r.Values(&pairs, int64_t(count) * 2)) return false;
  for (int32_t i = 0; i < count; ++i) Add(&pairs[2 * i], &pairs[2 * i + 1]);
  DS_FreeValueBlock(pairs, int64_t(count) * 2);
  return true;
}

// ---- the older ":" text ----

namespace {

bool IsFieldEnd(char c) { return c == '\0' || c == ',' || c == ':'; }

// A field of hexadecimal digits from *p up to its end character.
struct Field {
  const char* begin;
  size_t length;
};

Field TakeField(const char** p) {
  const char* b = *p;
  while (!IsFieldEnd(**p)) ++*p;
  return Field{b, size_t(*p - b)};
}

// Text field: pairs of hexadecimal digits; false for anything else.
bool TextField(const Field& f, RValue* out) {
  if (f.length % 2) return false;
  size_t n = f.length / 2;
  char small[256];
  char* bytes = n < sizeof small ? small : static_cast<char*>(MEM_ALLOC(n + 1));
  bool ok = true;
  for (size_t i = 0; i < n && ok; ++i) {
    char hi = f.begin[2 * i], lo = f.begin[2 * i + 1];
    ok = isHexdigit(hi) && isHexdigit(lo);
    bytes[i] = static_cast<char>(Hex2Int(hi) * 16 + Hex2Int(lo));
  }
  bytes[n] = '\0';
  if (ok) QXCreateString(out, bytes);
  if (bytes != small) MEM_FREE(bytes);
  return ok;
}

// Number field: up to 16 digits, the double's bytes most significant first.
bool NumberField(const Field& f, RValue* out) {
  if (f.length > 16) return false;
  uint64_t bits = 0;
  for (size_t i = 0; i < f.length; ++i) {
    if (!isHexdigit(f.begin[i])) return false;
    bits |= uint64_t(Hex2Int(f.begin[i]) & 0xF) << (60 - 4 * i);
  }
  double d;
  std::memcpy(&d, &bits, sizeof d);
  RValue_SetReal(out, d);
  return true;
}

}  // namespace

bool CDS_Map::ReadOldText(const char* text) {
  // The whole text is checked before the first entry goes in.
  struct Entry {
    RValue key, value;
  };
  // Every entry takes at least three characters (type, separator, the
  // separator between its fields), so this bounds the count.
  size_t capacity = std::strlen(text) / 3 + 1, count = 0;
  auto* entries = static_cast<Entry*>(MEM_ALLOC(sizeof(Entry) * capacity));
  if (!entries) return false;
  bool ok = true;
  const char* p = text;
  while (ok && *p) {
    int type = *p - '0';
    if (type < 0 || type > 3 || !p[1]) {
      ok = false;
      break;
    }
    p += 2;  // type character and its separator
    Field keyField = TakeField(&p);
    if (!*p) {
      ok = false;
      break;
    }
    ++p;
    Field valueField = TakeField(&p);
    if (count == capacity) {
      ok = false;
      break;
    }
    Entry& e = entries[count];
    RValue_SetUndefined(&e.key);
    RValue_SetUndefined(&e.value);
    ++count;
    ok = ((type & 1) ? TextField(keyField, &e.key) : NumberField(keyField, &e.key)) &&
         ((type & 2) ? TextField(valueField, &e.value) : NumberField(valueField, &e.value));
    if (*p) ++p;
  }
  // A key met twice keeps its first value, as in the hexadecimal form.
  for (size_t i = 0; i < count; ++i) {
    if (ok) Add(&entries[i].key, &entries[i].value);
    FREE_RValue(&entries[i].key);
    FREE_RValue(&entries[i].value);
  }
  MEM_FREE(entries);
  return ok;
}

void CDS_Map::Mark4GC(unsigned* bits, int size) const {
  for (DsMapNode* n = FirstNode(); n; n = NextNode(n)) {
    RVALUE_GC(&n->m_store.m_key, bits, size);
    RVALUE_GC(&n->m_store.m_value, bits, size);
  }
}

// ---- the table ----

int FindFreeDsMapIndex() {
  DS_AutoMutex lock;
  return themaps.FindFree();
}

int DS_CreateMap(int buckets) {
  DS_AutoMutex lock;
  int id = FindFreeDsMapIndex();
  if (id >= 0) themaps.slots[id] = new CDS_Map(buckets);
  return id;
}

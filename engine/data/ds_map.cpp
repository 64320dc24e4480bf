// ds_map.cpp -- CDS_Map: key equality, add/set/replace/delete, iteration in
// bucket order, clearing with nested ownership, copy and the text forms (the
// hexadecimal version 402 and the older ":" form).
#include "engine/data/ds_map.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_tables.h"
#include "engine/data/ds_text.h"
#include "engine/data/stream.h"
#include "engine/data/value_compare.h"

thread_local uint64_t g_DsMapKeyComparisons = 0;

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
  ++g_DsMapKeyComparisons;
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

CDS_Map::CDS_Map(int buckets) { m_mask = RoundedBucketCount(buckets) - 1; }

bool CDS_Map::MakeBuckets() {
  // Made with the first entry, so an empty map (a decoded "{}", say) costs
  // only itself.
  if (m_buckets) return true;
  const size_t n = size_t(m_mask) + 1;
  auto* buckets = static_cast<Bucket*>(MEM_ALLOC(sizeof(Bucket) * n));
  auto* occupied = static_cast<uint64_t*>(MEM_ALLOC_CLEAR(sizeof(uint64_t) * ((n + 63) / 64)));
  if (!buckets || !occupied) {
    MEM_FREE(buckets);
    MEM_FREE(occupied);
    return false;
  }
  std::memset(static_cast<void*>(buckets), 0xFF, sizeof(Bucket) * n);  // every link -1
  m_buckets = buckets;
  m_occupied = occupied;
  return true;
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

int32_t CDS_Map::FirstEntry() const {
  int b = m_count ? NextBucket(0) : -1;
  return b < 0 ? -1 : m_buckets[b].first;
}

int32_t CDS_Map::LastEntry() const {
  int b = m_count ? PreviousBucket(m_mask) : -1;
  return b < 0 ? -1 : m_buckets[b].last;
}

int32_t CDS_Map::NextEntry(int32_t entry) const {
  const Links& l = m_links[entry];
  if (l.next >= 0) return l.next;
  int b = NextBucket(int(l.hash & uint32_t(m_mask)) + 1);
  return b < 0 ? -1 : m_buckets[b].first;
}

int32_t CDS_Map::FindEntry(const RValue* key, uint32_t hash, int32_t* head) const {
  // A run holds the entries of one hash in chain order, so the first equal
  // entry of the run is the first equal entry of its bucket.
  const DsMapIndex::Run* run = m_index.Find(hash);
  if (head) *head = run ? run->head1 - 1 : -1;
  if (!run) return -1;
  return run->root1 ? FindInTree(key, run->root1 - 1) : FindInRun(key, run->head1 - 1);
}

int32_t CDS_Map::FindInRun(const RValue* key, int32_t first) const {
  for (int32_t e = first; e >= 0; e = m_links[e].sameHash)
    if (SameKey(&m_entries[e].m_key, key)) return e;
  return -1;
}

MapStore* CDS_Map::Find(const RValue* key) const {
  int32_t e = FindEntry(key, DS_MapHash(key));
  return e >= 0 ? &m_entries[e] : nullptr;
}

bool CDS_Map::Reserve(int64_t extra) {
  // Deleted entries are reused first; beyond them the arrays double.
  int64_t needed = int64_t(m_used) + extra;
  if (needed <= m_capacity) return true;
  if (needed > INT32_MAX) return false;
  int64_t capacity = std::max<int64_t>(needed, std::max<int64_t>(4, int64_t(m_capacity) * 2));
  capacity = std::min<int64_t>(capacity, INT32_MAX);
  // Entries move bitwise: what they own moves with them.
  auto* entries = static_cast<MapStore*>(MEM_ALLOC(sizeof(MapStore) * size_t(capacity)));
  auto* links = static_cast<Links*>(MEM_ALLOC(sizeof(Links) * size_t(capacity)));
  auto* nodes = m_nodes ? static_cast<RunNode*>(MEM_ALLOC(sizeof(RunNode) * size_t(capacity))) : nullptr;
  if (!entries || !links || (m_nodes && !nodes)) {
    MEM_FREE(entries);
    MEM_FREE(links);
    MEM_FREE(nodes);
    return false;
  }
  if (m_used) {
    std::memcpy(static_cast<void*>(entries), m_entries, sizeof(MapStore) * size_t(m_used));
    std::memcpy(static_cast<void*>(links), m_links, sizeof(Links) * size_t(m_used));
    if (nodes) std::memcpy(static_cast<void*>(nodes), m_nodes, sizeof(RunNode) * size_t(m_used));
  }
  MEM_FREE(m_entries);
  MEM_FREE(m_links);
  MEM_FREE(m_nodes);
  m_entries = entries;
  m_links = links;
  m_nodes = nodes;
  m_capacity = static_cast<int32_t>(capacity);
  return true;
}

int32_t CDS_Map::Append(const RValue* key, const RValue* value, uint32_t hash, int32_t head) {
  if (!MakeBuckets()) return -1;
  // key and value may lie in this map's own entries, which growing moves:
  // read them first (their owners keep holding what they own).
  const RValue k = *key, v = *value;
  if (m_free < 0 && !Reserve(1)) return -1;
  if (head < 0 && !m_index.Insert(hash, m_free >= 0 ? m_free : m_used)) return -1;
  int32_t e;
  if (m_free >= 0) {
    e = m_free;
    m_free = m_links[e].next;
  } else {
    e = m_used++;
  }
  MapStore& store = m_entries[e];
  COPY_RValue(&store.m_key, &k);
  store.m_key.kind = DS_Unmarked(store.m_key.kind);  // keys never carry marks
  COPY_RValue(&store.m_value, &v);
  Links& l = m_links[e];
  l.hash = hash;
  l.sameHash = -1;
  if (head >= 0) {
    // The run's first entry names its last, so appending costs the same at
    // any run length.
    const int32_t tail = m_links[head].sameHashBack;
    m_links[tail].sameHash = e;
    l.sameHashBack = tail;
    m_links[head].sameHashBack = e;
    DsMapIndex::Run* run = m_index.Find(hash);
    ++run->length;
    if (run->root1)
      TreeInsert(run, e, m_nextOrder++);
    else
      BuildTree(run);
  } else {
    l.sameHashBack = e;
  }
  const uint32_t b = hash & uint32_t(m_mask);
  Bucket& bucket = m_buckets[b];
  l.next = -1;
  l.prev = bucket.last;
  if (bucket.last >= 0)
    m_links[bucket.last].next = e;
  else
    bucket.first = e;
  bucket.last = e;
  m_occupied[b >> 6] |= uint64_t(1) << (b & 63);
  ++m_count;
  return e;
}

void CDS_Map::Unlink(int32_t e) {
  Links& l = m_links[e];
  // Out of its hash's run: its tree, then its list.
  DsMapIndex::Run* run = m_index.Find(l.hash);
  if (run->root1) TreeErase(run, e);
  --run->length;
  const int32_t head = run->head1 - 1;
  if (head == e) {
    if (l.sameHash >= 0) m_links[l.sameHash].sameHashBack = l.sameHashBack;
    m_index.SetHead(l.hash, l.sameHash);
  } else {
    m_links[l.sameHashBack].sameHash = l.sameHash;
    (l.sameHash >= 0 ? m_links[l.sameHash].sameHashBack : m_links[head].sameHashBack) = l.sameHashBack;
  }
  // Out of its bucket's chain; the bucket is written only where the entry
  // was an end of the chain, and read never.
  const uint32_t b = l.hash & uint32_t(m_mask);
  Bucket& bucket = m_buckets[b];
  (l.prev >= 0 ? m_links[l.prev].next : bucket.first) = l.next;
  (l.next >= 0 ? m_links[l.next].prev : bucket.last) = l.prev;
  if (l.prev < 0 && l.next < 0) m_occupied[b >> 6] &= ~(uint64_t(1) << (b & 63));
  // Onto the free list.
  l.next = m_free;
  m_free = e;
  --m_count;
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
  uint32_t hash = DS_MapHash(key);
  int32_t head;
  if (FindEntry(key, hash, &head) >= 0) return false;
  return Append(key, value, hash, head) >= 0;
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
  int32_t head;
  int32_t e = FindEntry(key, hash, &head);
  if (e < 0) {
    if (out) DS_SetValue(out, value);
    Append(key, value, hash, head);
    return out;
  }
  if (out) DS_SetValue(out, &m_entries[e].m_value);
  SetStoredKey(e, key);
  DS_SetValue(&m_entries[e].m_value, value);
  return out;
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
  uint32_t hash = DS_MapHash(key);
  int32_t head;
  int32_t e = FindEntry(key, hash, &head);
  if (e < 0) {
    Append(key, value, hash, head);
    return false;
  }
  DS_SetValue(&m_entries[e].m_value, value);
  return true;
}

void CDS_Map::Delete(const RValue* key) {
  const uint32_t hash = DS_MapHash(key);
  // The links of the entry are fetched while its key is compared.
  const DsMapIndex::Run* run = m_index.Find(hash);
  if (!run) return;
  const int32_t head = run->head1 - 1;
  __builtin_prefetch(&m_links[head]);
  int32_t e = run->root1 ? FindInTree(key, run->root1 - 1) : FindInRun(key, head);
  if (e < 0) return;
  Unlink(e);
  FREE_RValue(&m_entries[e].m_key);
  FREE_RValue(&m_entries[e].m_value);
}

void CDS_Map::FreeEntries() {
  if (m_count) {
    for (int b = NextBucket(0); b >= 0; b = NextBucket(b + 1)) {
      for (int32_t e = m_buckets[b].first; e >= 0; e = m_links[e].next) {
        FREE_RValue(&m_entries[e].m_key);
        FREE_RValue(&m_entries[e].m_value);
      }
      m_buckets[b].first = m_buckets[b].last = -1;
    }
    std::memset(m_occupied, 0, sizeof(uint64_t) * size_t((m_mask >> 6) + 1));
  }
  MEM_FREE(m_entries);
  MEM_FREE(m_links);
  MEM_FREE(m_nodes);
  m_entries = nullptr;
  m_links = nullptr;
  m_nodes = nullptr;
  m_nextOrder = 0;
  m_capacity = m_used = 0;
  m_free = -1;
  m_index.Reset();
  m_count = 0;
}

void CDS_Map::Clear() {
  DS_AutoMutex lock;
  if (m_clearing) return;
  m_clearing = true;
  for (int32_t e = FirstEntry(); e >= 0; e = NextEntry(e)) {
    RValue* v = &m_entries[e].m_value;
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
  Reserve(source->m_count);
  m_index.Reserve(size_t(source->m_count));
  for (int32_t e = source->FirstEntry(); e >= 0; e = source->NextEntry(e)) {
    RValue value = source->m_entries[e].m_value;
    value.kind = DS_Unmarked(value.kind);
    const uint32_t hash = source->m_links[e].hash;
    Append(&source->m_entries[e].m_key, &value, hash, m_index.Head(hash));
  }
}

bool CDS_Map::AddNested(const RValue* key, const RValue* idValue, uint32_t mark) {
  uint32_t hash = DS_MapHash(key);
  int32_t head;
  if (FindEntry(key, hash, &head) >= 0) return false;
  RValue value = *idValue;
  value.kind = DS_Unmarked(value.kind);
  int32_t e = Append(key, &value, hash, head);
  if (e < 0) return false;
  DS_ClaimNested(&m_entries[e].m_value, mark, this);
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
  int32_t e = FirstEntry();
  return e >= 0 ? &m_entries[e] : nullptr;
}

MapStore* CDS_Map::FindLast() const {
  int32_t e = LastEntry();
  return e >= 0 ? &m_entries[e] : nullptr;
}

MapStore* CDS_Map::FindNext(const RValue* key) const {
  int32_t e = FindEntry(key, DS_MapHash(key));
  if (e < 0) return nullptr;
  int32_t next = NextEntry(e);
  return next >= 0 ? &m_entries[next] : nullptr;
}

MapStore* CDS_Map::FindPrevious(const RValue* key) const {
  // The first entry in iteration order equal to key by the ordering alone
  // (its hash may differ): a walk of the order.
  int32_t previous = -1;
  for (int32_t e = FirstEntry(); e >= 0; e = NextEntry(e)) {
    if (SameKey(&m_entries[e].m_key, key)) return previous >= 0 ? &m_entries[previous] : nullptr;
    previous = e;
  }
  return nullptr;
}

void CDS_Map::WriteToString(char** text) const {
  DsTextWriter w(DS_TEXT_MAP);
  w.Int(Size());
  for (int32_t e = FirstEntry(); e >= 0; e = NextEntry(e)) {
    w.Values(&m_entries[e].m_key, 1);
    w.Values(&m_entries[e].m_value, 1);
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
  if (!bytes) return false;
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
    // The type character less "0": bit 0 set for a text key, bit 1 for a
    // text value, whatever the other bits hold.
    int type = static_cast<unsigned char>(*p) - '0';
    if (!p[1]) {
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
  for (int32_t e = FirstEntry(); e >= 0; e = NextEntry(e)) {
    RVALUE_GC(&m_entries[e].m_key, bits, size);
    RVALUE_GC(&m_entries[e].m_value, bits, size);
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
  if (id >= 0) themaps.Put(id, new CDS_Map(buckets));
  return id;
}

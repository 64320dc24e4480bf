// ds_map.cpp -- CDS_Map: hashing and key equality, add/set/replace/delete,
// iteration, clearing with nested ownership, copy and the text forms (the
// hexadecimal version 402 and the older ":" form).
#include "engine/data/ds_map.h"

#include <cstring>

#include "engine/core/collector.h"
#include "engine/core/crc32.h"
#include "engine/core/memory_manager.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_tables.h"
#include "engine/data/ds_text.h"
#include "engine/data/stream.h"
#include "engine/data/value_compare.h"

namespace {

constexpr int kMaxBuckets = 1 << 24;

int BucketCount(int buckets) {
  if (buckets < 1) return 256;
  if (buckets > kMaxBuckets) return kMaxBuckets;
  int n = 1;
  while (n < buckets) n <<= 1;
  return n;
}

uint32_t CrcOfDouble(double d) { return CalcCRC(&d, static_cast<int>(sizeof d)); }

}  // namespace

uint32_t DS_MapHash(const RValue* key) {
  switch (key->kind & KIND_MASK) {
    case VALUE_STRING: {
      const RefString* s = key->pRefString;
      if (!s || !s->m_thing) return 0xFFFFFFFFu;
      return CalcCRC(static_cast<const void*>(s->m_thing), s->m_size);
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR:
      return CalcCRC(&key->v64, static_cast<int>(sizeof key->v64));
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
      return 0;
    case VALUE_REAL:
    case VALUE_BOOL:
      return CrcOfDouble(key->val);
    case VALUE_INT32:
      return CrcOfDouble(static_cast<double>(key->v32));
    case VALUE_INT64:
      return CrcOfDouble(static_cast<double>(key->v64));
    default: {
      RValue copy = *key;
      copy.kind &= KIND_MASK;
      return CrcOfDouble(REAL_RValue_Ex(&copy));
    }
  }
}

CDS_Map::CDS_Map(int buckets) : m_pMap(new Hash<MapStore>(BucketCount(buckets))) {}

CDS_Map::~CDS_Map() {
  Clear();
  delete m_pMap;
}

CDS_Map::Node* CDS_Map::FindNode(const RValue* key, uint32_t hash) const {
  int32_t h = static_cast<int32_t>(hash);
  for (Node* n = m_pMap->m_pHashingTable[h & m_pMap->m_HashingMask].m_pFirst; n; n = n->m_pNext)
    if (n->m_ID == h && QXCompareVal(&n->m_pObj->m_key, key, theprec) == 0) return n;
  return nullptr;
}

MapStore* CDS_Map::Find(const RValue* key) const {
  Node* n = FindNode(key, DS_MapHash(key));
  return n ? n->m_pObj : nullptr;
}

void CDS_Map::Append(const RValue* key, const RValue* value, uint32_t hash) {
  auto* e = static_cast<MapStore*>(MEM_ALLOC(sizeof(MapStore)));
  COPY_RValue(&e->m_key, key);
  e->m_key.kind = DS_Unmarked(e->m_key.kind);  // keys never carry marks
  COPY_RValue(&e->m_value, value);
  m_pMap->Insert(static_cast<int32_t>(hash), e);
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
  uint32_t hash = DS_MapHash(key);
  if (FindNode(key, hash)) return false;
  Append(key, value, hash);
  return true;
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
  Node* n = FindNode(key, hash);
  if (!n) {
    if (out) DS_SetValue(out, value);
    Append(key, value, hash);
    return out;
  }
  MapStore* e = n->m_pObj;
  if (out) DS_SetValue(out, &e->m_value);
  DS_SetValue(&e->m_key, key);
  e->m_key.kind = DS_Unmarked(e->m_key.kind);
  DS_SetValue(&e->m_value, value);
  return out;
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
  uint32_t hash = DS_MapHash(key);
  Node* n = FindNode(key, hash);
  if (!n) {
    Append(key, value, hash);
    return false;
  }
  DS_SetValue(&n->m_pObj->m_value, value);
  return true;
}

void CDS_Map::Delete(const RValue* key) {
  Node* n = FindNode(key, DS_MapHash(key));
  if (!n) return;
  MapStore* e = n->m_pObj;
  FREE_RValue(&e->m_key);
  FREE_RValue(&e->m_value);
  MEM_FREE(e);
  m_pMap->DeleteNode(n);
}

void CDS_Map::FreeEntries() {
  for (Node* n = m_pMap->First(); n; n = m_pMap->Next(n)) {
    FREE_RValue(&n->m_pObj->m_key);
    FREE_RValue(&n->m_pObj->m_value);
    MEM_FREE(n->m_pObj);
    n->m_pObj = nullptr;
  }
  m_pMap->Clear();
}

void CDS_Map::Clear() {
  DS_AutoMutex lock;
  if (m_clearing) return;
  m_clearing = true;
  for (Node* n = m_pMap->First(); n; n = m_pMap->Next(n)) {
    RValue* v = &n->m_pObj->m_value;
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
  for (Node* n = source->m_pMap->First(); n; n = source->m_pMap->Next(n)) {
    RValue value = n->m_pObj->m_value;
    value.kind = DS_Unmarked(value.kind);
    Append(&n->m_pObj->m_key, &value, static_cast<uint32_t>(n->m_ID));
  }
}

bool CDS_Map::AddNested(const RValue* key, const RValue* idValue, uint32_t mark) {
  uint32_t hash = DS_MapHash(key);
  if (FindNode(key, hash)) return false;
  RValue value = *idValue;
  value.kind = DS_Unmarked(value.kind);
  Append(key, &value, hash);
  DS_ClaimNested(&FindNode(key, hash)->m_pObj->m_value, mark, this);
  return true;
}

bool CDS_Map::ReplaceNested(const RValue* key, const RValue* idValue, uint32_t mark) {
  RValue value = *idValue;
  value.kind = (value.kind & 0x0FFFFFFFu) | mark;
  bool existed = Replace(key, &value);
  DS_ClaimNested(&Find(key)->m_value, mark, this);
  return existed;
}

MapStore* CDS_Map::FindFirst() const {
  Node* n = m_pMap->First();
  return n ? n->m_pObj : nullptr;
}

MapStore* CDS_Map::FindLast() const {
  Node* last = nullptr;
  for (Node* n = m_pMap->First(); n; n = m_pMap->Next(n)) last = n;
  return last ? last->m_pObj : nullptr;
}

MapStore* CDS_Map::FindNext(const RValue* key) const {
  Node* n = FindNode(key, DS_MapHash(key));
  if (!n) return nullptr;
  Node* next = m_pMap->Next(n);
  return next ? next->m_pObj : nullptr;
}

MapStore* CDS_Map::FindPrevious(const RValue* key) const {
  Node* previous = nullptr;
  for (Node* n = m_pMap->First(); n; n = m_pMap->Next(n)) {
    if (QXCompareVal(&n->m_pObj->m_key, key, theprec) == 0) return previous ? previous->m_pObj : nullptr;
    previous = n;
  }
  return nullptr;
}

void CDS_Map::WriteToString(char** text) const {
  DsTextWriter w(DS_TEXT_MAP);
  w.Int(Size());
  for (Node* n = m_pMap->First(); n; n = m_pMap->Next(n)) {
    w.Values(&n->m_pObj->m_key, 1);
    w.Values(&n->m_pObj->m_value, 1);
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
  for (Node* n = m_pMap->First(); n; n = m_pMap->Next(n)) {
    RVALUE_GC(&n->m_pObj->m_key, bits, size);
    RVALUE_GC(&n->m_pObj->m_value, bits, size);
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

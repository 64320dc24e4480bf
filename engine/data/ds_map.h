// ds_map.h -- CDS_Map, the script map: (key, value) entries chained in a
// fixed number of buckets by CRC-32 key hash, which gives the iteration order,
// and found through a growing hash index (with an ordered tree inside a long
// run of one hash); nested ownership and its text forms.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"
#include "engine/data/ds_map_hash.h"
#include "engine/data/ds_map_index.h"
#include "engine/data/ds_nesting.h"

struct MapStore {
  RValue m_key;
  RValue m_value;
};

class CDS_Map : public DsNestable {
 public:
  // buckets: rounded up to a power of two; below 1 the default 256. Lookups
  // stay constant-time however many entries share the buckets.
  explicit CDS_Map(int buckets = 256);
  ~CDS_Map();  // Clear (nested children go too), then the table
  CDS_Map(const CDS_Map&) = delete;
  CDS_Map& operator=(const CDS_Map&) = delete;

  // Entries found are valid until the map next changes.
  MapStore* Find(const RValue* key) const;
  bool Exists(const RValue* key) const { return Find(key) != nullptr; }
  bool Empty() const { return m_count == 0; }
  int Size() const { return m_count; }
  int BucketCount() const { return m_mask + 1; }

  // False and no change when the key exists; else appends copies.
  bool Add(const RValue* key, const RValue* value);
  // Text key with the text when given, else the real.
  bool Add(const char* key, double real, const char* text);
  // out receives the old value (the new one for a new key); the stored key
  // becomes a copy of key. Returns out.
  RValue* Set(const RValue* key, const RValue* value, RValue* out);
  // True when the key existed (only its value replaced); else Add, false.
  bool Replace(const RValue* key, const RValue* value);
  void Delete(const RValue* key);
  // Under "DsMutex": destroys the children this map owns, then every entry.
  void Clear();
  // A copy of source in source's iteration order. The copy holds plain ids:
  // the children stay owned by the source alone.
  void Assign(const CDS_Map* source);

  // Adds or replaces key with a nested container id and claims the child.
  bool AddNested(const RValue* key, const RValue* idValue, uint32_t mark);
  bool ReplaceNested(const RValue* key, const RValue* idValue, uint32_t mark);

  MapStore* FindFirst() const;
  MapStore* FindLast() const;
  MapStore* FindNext(const RValue* key) const;
  MapStore* FindPrevious(const RValue* key) const;

  void WriteToString(char** text) const;
  // Empties the map first; false when the text is neither form (the map is
  // then empty).
  bool ReadFromString(const char* text, bool legacy);

  void Mark4GC(unsigned* bits, int size) const;

 private:
  // Entries are numbered; an entry's links sit at the same number in their
  // own array, so lookups touch only the 32-byte entry.
  struct Links {
    uint32_t hash;
    int32_t prev, next;    // bucket chain in append order; next also links free entries
    int32_t sameHash;      // next entry of the same hash, in chain order
    int32_t sameHashBack;  // the previous entry of the same hash; the run's last for its first
  };
  // A node of a long run's tree, at its entry's number: the run's entries
  // ordered by key (kind, then value; texts by a seeded hash first), each
  // with its place in the run.
  struct RunNode {
    int32_t left, right;
    uint64_t order;     // larger for later entries of the run
    uint64_t minOrder;  // the least order in this node's subtree
    uint64_t textHash;  // of a text key; 0 for other kinds
    uint32_t rank;      // the key's kind as the tree orders it
  };
  struct Bucket {
    int32_t first, last;  // -1: empty
  };

  // The first entry equal to key, or -1; head (when given) receives the
  // first entry of the key's hash, -1 for none.
  int32_t FindEntry(const RValue* key, uint32_t hash, int32_t* head = nullptr) const;
  // The first entry equal to key in the run of one hash from its entry first.
  int32_t FindInRun(const RValue* key, int32_t first) const;
  // The same through the run's tree: the entry of least order among those
  // equal to key, each kind the key may equal searched as one range.
  int32_t FindInTree(const RValue* key, int32_t root) const;
  // The run's tree: built from its list once the run is long (left without
  // one when memory runs out: the list still answers), then kept entry by
  // entry; an entry leaves it before its key changes or goes.
  void BuildTree(DsMapIndex::Run* run);
  void TreeInsert(DsMapIndex::Run* run, int32_t entry, uint64_t order);
  void TreeErase(DsMapIndex::Run* run, int32_t entry);
  int32_t TreeMerge(int32_t before, int32_t after);
  void TreeSplit(int32_t tree, int32_t entry, int32_t* before, int32_t* after);
  int32_t TreeRemove(int32_t tree, int32_t entry);
  bool TreeBefore(int32_t a, int32_t b) const;
  void TreeUpdate(int32_t node);
  // A stored key's new value may take another place in its run's tree.
  void SetStoredKey(int32_t entry, const RValue* key);
  // Appends at the tail of its bucket and of its hash's run (which starts at
  // head, -1 for none): the new entry, or -1 (nothing added) when memory runs out.
  int32_t Append(const RValue* key, const RValue* value, uint32_t hash, int32_t head);
  // Room for extra more entries; false when memory runs out.
  bool Reserve(int64_t extra);
  void Unlink(int32_t entry);
  // Iteration order: buckets 0 to mask, each chain in append order; -1 ends.
  int32_t FirstEntry() const;
  int32_t LastEntry() const;
  int32_t NextEntry(int32_t entry) const;
  // The first and last non-empty bucket at or after / at or before from; -1 when none.
  int NextBucket(int from) const;
  int PreviousBucket(int from) const;
  void FreeEntries();
  // The buckets and their bits, made on first need; false when memory runs out.
  bool MakeBuckets();
  bool ReadOldText(const char* text);

  Bucket* m_buckets = nullptr;     // null until the first entry
  uint64_t* m_occupied = nullptr;  // null with m_buckets  // one bit per non-empty bucket
  int32_t m_mask = 0;
  int32_t m_count = 0;
  MapStore* m_entries = nullptr;
  Links* m_links = nullptr;
  int32_t m_capacity = 0;      // entries allocated
  int32_t m_used = 0;          // entries ever handed out since the last clear
  int32_t m_free = -1;         // first deleted entry to reuse
  RunNode* m_nodes = nullptr;  // m_capacity nodes once a run has a tree; else null
  uint64_t m_nextOrder = 0;
  DsMapIndex m_index;
};

// The key comparisons this thread's maps have made: a count of the work of
// lookups, which stays logarithmic in a run of keys sharing a hash.
extern thread_local uint64_t g_DsMapKeyComparisons;

// Id for a new map (lowest free slot, under "DsMutex"); -1 when none.
int FindFreeDsMapIndex();
// A new map with the bucket count stored in its slot; its id, or -1.
int DS_CreateMap(int buckets = 256);

// Direct entry of compiled code: Add, a bad id raising the fatal error.
bool QXOSL_ds_map_add(int id, const RValue* key, const RValue* value);

// Map filling for other subsystems, under "DsMutex"; false (nothing added)
// for a bad id as well as for a key that exists.
bool F_DsMapAdd_Internal(int id, const char* key, double value);
bool F_DsMapAdd_Internal(int id, const char* key, int64_t value, int unused);
bool F_DsMapAdd_Internal(int id, const char* key, const RValue* value);
bool F_DsMapAdd_Internal(int id, const char* key, const char* value);
bool F_DsMapAdd_Internal(int id, double key, double value);
bool F_DsMapAdd_Internal(int id, double key, const char* value);

// Registers the ds_map rows in their order.
void DsMap_RegisterFunctions();

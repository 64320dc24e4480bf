// ds_list.h -- CDS_List, the script list: an ordered, growable block of
// values addressed by position, with search, sort, shuffle, nested ownership
// and its text form.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"
#include "engine/data/ds_nesting.h"

class CDS_List : public DsNestable {
 public:
  CDS_List() = default;
  ~CDS_List();  // Clear (nested children go too), then the block
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;

  void Add(const RValue* value) {
    // A real copies field by field, as the copy rule copies it (never as one
    // wide load, which would stall on a value its caller has just written);
    // every other kind, and a full block, take the general path. Both paths
    // end in the one store of the count, so a loop of adds keeps the count
    // in a register.
    const int32_t n = m_count;
    int32_t count;
    if (n < m_capacity && (value->kind & KIND_MASK) == VALUE_REAL) {
      RValue* slot = &m_items[n];
      slot->v64 = value->v64;
      slot->flags = value->flags;
      slot->kind = value->kind;
      count = n + 1;
    } else {
      count = AddGeneral(value);
    }
    m_count = count;
  }
  // 0 <= position <= count, else nothing.
  void Insert(int position, const RValue* value);
  // Grows the list up to position when needed; out (when given) receives the
  // entry that was there. Negative positions do nothing. Returns out.
  RValue* Set(int position, const RValue* value, RValue* out);
  // 0 <= position < count, else nothing.
  void Replace(int position, const RValue* value);
  void Delete(int position);
  RValue* GetValue(int position) { return position >= 0 && position < m_count ? &m_items[position] : nullptr; }
  // First position equal within theprec, else -1.
  int Find(const RValue* value) const;
  // Stable: ascending keeps equal entries in order, descending reverses them.
  void Sort(bool ascending);
  void Shuffle();
  // Under "DsMutex": destroys the children this list owns, then every entry.
  void Clear();
  bool Empty() const { return m_count == 0; }
  int Size() const { return m_count; }
  // A copy of source (null: Clear). The copy holds plain ids: the children
  // stay owned by the source alone.
  void Assign(const CDS_List* source);
  // Sets a nesting mark on the entry and claims the child; false outside.
  bool Mark(int position, uint32_t mark);

  void WriteToString(char** text) const;
  bool ReadFromString(const char* text, bool legacy);

  void Mark4GC(unsigned* bits, int size) const;

  int32_t m_count = 0;
  int32_t m_capacity = 0;
  RValue* m_items = nullptr;
  // Slots from Written() to the capacity were never written and count as
  // the real 0; they are zeroed when used. Appends leave m_written behind
  // the count (they write the slots they take), so the mark is the larger.
  int32_t m_written = 0;
  int32_t Written() const { return m_count > m_written ? m_count : m_written; }
  // No entry has been stored that owns something or carries a mark since the
  // last clear: destruction then frees the block without looking at the
  // entries. Every operation that stores such an entry clears it.
  bool m_plain = true;

 private:
  // An entry marks a child or owns something (by the kind Clear releases it as).
  bool HoldsOwnersOrMarks() const;
  // A kind that marks a child or owns something (string, array, pointer,
  // vector): the kinds Clear has to release.
  static bool OwnsOrMarks(uint32_t kind) { return kind >= DS_MARK_LIST || ((kind & 0xFFFF) - 1u) < 4u; }
  // Clears m_plain unless the value is plain.
  void Note(const RValue* value) {
    if (OwnsOrMarks(value->kind)) m_plain = false;
  }
  // Add of any value; returns the count.
  int32_t AddGeneral(const RValue* value);
  // Exactly capacity slots (never fewer than now).
  bool Reserve(int64_t capacity);
  // Room for count entries, growing geometrically.
  bool Grow(int64_t count);
  // Slots below end hold values (the new ones the real 0).
  void WriteZerosUpTo(int64_t end);
};

// The list of a valid id; shows the id error and answers null otherwise.
CDS_List* F_DsListGetCDS(int id);
// Id for a new list (lowest free slot); -1 when none can be made.
int FindFreeDsListIndex();
// A new empty list stored in its slot; its id, or -1.
int DS_CreateList();
// Destroys list id and empties its slot; false for no list there.
bool DS_DestroyList(int id);

// Registers the ds_list rows in their order.
void DsList_RegisterFunctions();

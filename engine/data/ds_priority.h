// ds_priority.h -- CDS_Priority, the script priority queue: parallel value
// and priority blocks in storage order, every query a linear scan.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

class CDS_Priority {
 public:
  CDS_Priority() = default;
  ~CDS_Priority();
  CDS_Priority(const CDS_Priority&) = delete;
  CDS_Priority& operator=(const CDS_Priority&) = delete;

  void Clear();
  void Assign(const CDS_Priority* source);
  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  void Add(const RValue* value, const RValue* priority);
  // The first entry whose value equals value gets a copy of priority.
  void Change(const RValue* value, const RValue* priority);
  // The priority slot of the first entry whose value equals value, or null.
  RValue* Find(const RValue* value);
  void Delete(const RValue* value);
  // result: the value of the lowest (highest) priority, removed; the real 0
  // when empty.
  void DeleteMin(RValue* result);
  void DeleteMax(RValue* result);
  // The value slot of the lowest (highest) priority, or null.
  RValue* FindMin();
  RValue* FindMax();

  void WriteToString(char** text) const;
  bool ReadFromString(const char* text, bool legacy);

  void Mark4GC(unsigned* bits, int size) const;

  int32_t m_count = 0;
  int32_t m_capacity = 0;
  RValue* m_values = nullptr;
  RValue* m_priorities = nullptr;

 private:
  int Select(int sign) const;  // slot of the extreme priority, -1 when empty
  int IndexOf(const RValue* value) const;
  void RemoveAt(int index);
};

void DsPriority_RegisterFunctions();

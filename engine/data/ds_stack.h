// ds_stack.h -- CDS_Stack, the last-in first-out script container, and the
// direct entries compiled game code calls.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

class CDS_Stack {
 public:
  CDS_Stack() = default;
  ~CDS_Stack();
  CDS_Stack(const CDS_Stack&) = delete;
  CDS_Stack& operator=(const CDS_Stack&) = delete;

  void Push(const RValue* value);
  // The freed top slot (still owned by the stack until a push reuses it);
  // null when empty.
  RValue* Pop();
  RValue* Top() { return m_count ? &m_items[m_count - 1] : nullptr; }
  bool Empty() const { return m_count == 0; }
  int Size() const { return m_count; }
  void Clear();
  void Assign(const CDS_Stack* source);

  void WriteToString(char** text) const;
  bool ReadFromString(const char* text, bool legacy);

  void Mark4GC(unsigned* bits, int size) const;

  int32_t m_count = 0;
  int32_t m_capacity = 0;
  RValue* m_items = nullptr;
};

int QXOSL_ds_stack_create();
void QXOSL_ds_stack_push(int argc, RValue* args);
// The freed top slot itself (copy it at once); null when empty or bad id.
RValue* QXOSL_ds_stack_pop(int id);

void DsStack_RegisterFunctions();

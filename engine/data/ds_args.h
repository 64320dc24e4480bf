// ds_args.h -- what every container built-in shares: its signature, the id
// argument looked up in a table with the id error, and text results.
#pragma once

#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/ds_tables.h"

#define DS_BUILTIN(name)                                                                               \
  void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self,                         \
            [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// The container named by argument i, or null after the id error.
template <typename T>
T* DS_Arg(const DsTable<T>& table, RValue* args, int i) {
  T* c = table.Get(QXGetInt32(args, i));
  if (!c) DS_IdError();
  return c;
}

// The write built-ins' result: the container's text as a string (empty when
// the text was refused); nothing for no container.
template <typename Container>
void DS_TextResult(RValue& result, const Container* container) {
  if (!container) return;
  char* text = nullptr;
  container->WriteToString(&text);
  QXCreateString(&result, text ? text : "");
  MEM_FREE(text);
}

// The optional legacy flag of the read built-ins: counted only with exactly
// three arguments, true when its integer value is above 0.
inline bool DS_LegacyArg(int argc, RValue* args) { return argc == 3 && QXGetInt32(args, 2) > 0; }

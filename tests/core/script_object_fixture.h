// script_object_fixture.h -- shared test helpers for script objects: a small
// name-to-slot table in place of the variable-name module (numbering names
// from slot 0 as the variable names do: a data file's instance variables
// first, then each new name), and built-in script references that count
// their calls.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script_object.h"

namespace testobj {

inline std::map<std::string, int>& Names() {
  static std::map<std::string, int> names;
  return names;
}

inline int FindSlot(QXObjectBase*, const char* name) {
  auto it = Names().find(name);
  return it == Names().end() ? -1 : it->second;
}

// A new name takes the slot after the highest one in use.
inline int FindAllocSlot(QXObjectBase*, const char* name) {
  auto it = Names().find(name);
  if (it != Names().end()) return it->second;
  int next = 0;
  for (const auto& [n, slot] : Names())
    if (slot >= next) next = slot + 1;
  return Names().emplace(name, next).first->second;
}

// Instance variables of a game's data file, slots 0 on: the names a data
// file with a variable table gives before any script object is made.
inline const std::vector<std::string>& GameVariableNames() {
  static const std::vector<std::string> names = {"hp", "speed", "target", "score_text", "phase"};
  return names;
}

// Calls of the counting built-in: the self of each call.
inline std::vector<QXObjectBase*>& Calls() {
  static std::vector<QXObjectBase*> calls;
  return calls;
}

// A case's set-up: the name table installed afresh, holding first at slots
// 0.. (none: the empty table of a data file without instance variables), and
// no calls counted yet (an earlier case in the process may have counted some).
inline void InstallNames(const std::vector<std::string>& first = {}) {
  Names().clear();
  for (const std::string& name : first) Names().emplace(name, static_cast<int>(Names().size()));
  g_pfnFindSlotFromName = FindSlot;
  g_pfnFindAllocSlotFromName = FindAllocSlot;
  Calls().clear();
}

inline void CountingBuiltin(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  Calls().push_back(reinterpret_cast<QXObjectBase*>(self));
  QXCreateString(&result, "text");
}

// A script reference to a built-in.
inline CScriptRef* BuiltinRef(TRoutine routine) {
  auto* ref = new CScriptRef(0, static_cast<int>(VALUE_UNSET));
  ref->m_callCpp = routine;
  return ref;
}

// The name lookups the program starts with, put back after a case.
inline int (*const kProgramFindSlot)(QXObjectBase*, const char*) = g_pfnFindSlotFromName;
inline int (*const kProgramFindAllocSlot)(QXObjectBase*, const char*) = g_pfnFindAllocSlotFromName;

// No object anywhere: every registered object freed (without dispose), the
// free list deleted, the slot table given back and the collection counter
// at its start, as in a process that has made none yet.
inline void EmptyObjectWorld() {
  bool collecting = g_fJSGarbageCollection;
  g_fJSGarbageCollection = true;
  FreeAllObjects();
  g_fJSGarbageCollection = collecting;
  QXObjectBase::FreeAll();
  MEM_FREE(g_slotObjects.m_pObjects);
  g_slotObjects = QXSlot<QXObjectBase>{};
  QXObjectBase::ms_currentCounter = 0;
}

// The cases of script objects start with no object and the test's name
// table, and leave no object, the program's name lookups and collection off.
class FreshObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    EmptyObjectWorld();
    InstallNames();
  }
  void TearDown() override {
    EmptyObjectWorld();
    g_pfnFindSlotFromName = kProgramFindSlot;
    g_pfnFindAllocSlotFromName = kProgramFindAllocSlot;
    g_fJSGarbageCollection = false;
  }
};

inline bool OnFreeList(const QXObjectBase* o) {
  for (QXObjectBase* f = QXObjectBase::ms_pFreeList; f; f = f->m_pNextFree)
    if (f == o) return true;
  return false;
}

inline bool Registered(const QXObjectBase* o) {
  return o->m_slot >= 0 && o->m_slot < g_slotObjects.m_size && g_slotObjects.m_pObjects[o->m_slot] == o;
}

inline QXObjectBase* NewPlain() { return QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false); }

}  // namespace testobj

// js_for_in.h -- listing the property names of a script object (named
// members, then elements, then the prototype chain) and the for-in loop's
// three construct built-ins.
#pragma once

#include <vector>

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// The name the variable-name table gives a slot of an object, null when the
// slot has none. Tests with their own name table install their reverse
// lookup here.
extern const char* (*g_pfnJSSlotName)(QXObjectBase* object, int slot);
const char* JS_DefaultSlotName(QXObjectBase* object, int slot);

// Lists an object's names. It keeps a cursor into the names the object had
// when the listing reached them, so listing n members costs time in n. While an iterator lives, the collector
// keeps its object (and the object the loop started from) alive.
struct QXObject_PropertyNameIterator {
  // attributeMask 0 lists every member, 1 only enumerable ones.
  QXObject_PropertyNameIterator(QXObjectBase* object, int attributeMask);
  ~QXObject_PropertyNameIterator();
  QXObject_PropertyNameIterator(const QXObject_PropertyNameIterator&) = delete;
  QXObject_PropertyNameIterator& operator=(const QXObject_PropertyNameIterator&) = delete;

  // The next name as a new string value in out (true), or false at the end.
  bool Next(RValue* out);
  // The next raw own entry: its name (a new string value) and a counted copy
  // of its value with its attributes; false once the own entries are done.
  bool NextInternal(RValue* name, RValue* value);
  bool NextPosition(RValue* name, RValue* value);
  bool PositionsBefore(const char* text);

  QXObjectBase* m_object;
  int m_state = 0;    // 0 named members, 1 elements, 2 own names done
  int m_counter = 0;  // position within the state
  // The slot map's member slots as the listing found them (state 0).
  std::vector<int> m_slots;
  bool m_slotsTaken = false;
  // A String object's positions, listed just before its "length": -1 not
  // yet, the count while they are listed (m_position the next), -2 done.
  int m_positionCount = -1;
  int m_position = 0;
  int m_attributeMask;
  bool m_walkPrototypes = false;
  bool m_includeInternal = false;
  QXObjectBase* m_receiver = nullptr;  // the loop's own object, for prototype iterators
  QXObject_PropertyNameIterator* m_prototypeIterator = nullptr;
  bool m_prototypesDone = false;
  int m_depth = 0;  // prototypes between the loop's object and this one
  // Live iterators, for the collector.
  QXObject_PropertyNameIterator* m_prevLive = nullptr;
  QXObject_PropertyNameIterator* m_nextLive = nullptr;
};

// "@@ForInIterator@@", "@@ForInIteratorGetNext@@", "@@ForInIteratorDelete@@".
void F_JSForInIterator(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSForInIteratorGetNext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSForInIteratorDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// "name = value\n" for each own member, internal names included (a new
// memory-manager text).
char* ObjectBaseToString(QXObjectBase* object);

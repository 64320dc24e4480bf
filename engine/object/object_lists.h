// object_lists.h -- the per-event lists of objects that the event passes
// walk (objects with an event of their own or inherited) and the list of
// object pairs with collision events.
#pragma once

#include <cstdint>

struct CObjectZU;

constexpr int OBJECT_LIST_SUBTYPES = 256;

// One (type, subtype) list of object indices, ascending.
struct ObjectEventList {
  int32_t capacity = 0;
  int32_t* objects = nullptr;
};
extern ObjectEventList obj_has_event[15][OBJECT_LIST_SUBTYPES];
extern int32_t obj_numb_event[15][OBJECT_LIST_SUBTYPES];

struct ObjectCollisionPair {
  int32_t first;
  int32_t second;
  CObjectZU* firstObject;
  CObjectZU* secondObject;
  bool active;
};
struct ObjectCollisionPairs {
  int32_t capacity = 0;
  ObjectCollisionPair* pairs = nullptr;
};
extern ObjectCollisionPairs obj_col_pairs;
extern int32_t obj_col_numb;

void Create_Object_Lists();
void CreateList(int type, int lastSubtype);
void CreateColPairs();
void FINALIZE_Object_Lists();

// query_builtins_collision.cpp -- the shape, position and placement query
// built-ins: instance answers as ids, and the list forms that append the
// ids of every hit to a ds_list, nearest first when ordered.
#include "engine/builtins/query_builtins_collision.h"

#include <algorithm>
#include <cmath>

#include "engine/core/memory_manager.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/core/target_ids.h"
#include "engine/data/ds_list.h"
#include "engine/datafile/game_options.h"
#include "engine/object/instance.h"
#include "engine/room/instance_commands_place.h"

namespace {

// Answers which instances touch a point, shape or position, and destroys or changes those at a
// point. The single forms pass a null list to a placement command and turn the instance it returns
// into an id. The list forms share ListForm, which has the same command fill a temporary list with
// instance pointers, then AppendCollisionResults converts these to ids in the script's list. Each
// list query also names a reference point, which matters only when the script asks for ordered
// hits.
constexpr int kNoone = -4;

// Gives a numeric id in every case, with -4 for no instance.
void SetId(RValue& result, CInstance* instance) { RValue_SetReal(&result, instance ? instance->m_id : kNoone); }

// One sortable record per hit, so the sort compares stored distances and does not go back to the
// instances.
struct Hit {
  int id;
  // Squared distance: offsets of 3 and 4 store 25, not 5. The order is the same as with true
  // distances, so no root is taken.
  float distance;
};

// Appends the ids of the hits (pointer values) to the result list: in the
// order found, or nearest to (cx, cy) first.
void AppendCollisionResults(CDS_List& found, CDS_List* result, float cx, float cy, bool ordered) {
  int n = found.Size();
  // With no hits the script's list is left as it was, and no zero-sized block is requested below.
  if (n == 0) return;
  RValue id{};
  if (!ordered) {
    for (int k = 0; k < n; ++k) {
      // The temporary list holds raw instance pointers; scripts receive ids instead.
      RValue_SetReal(&id, static_cast<CInstance*>(found.GetValue(k)->ptr)->m_id);
      result->Add(&id);
    }
    return;
  }
  auto* hits = static_cast<Hit*>(MEM_ALLOC(static_cast<size_t>(n) * sizeof(Hit)));
  if (!hits) {
    // Without room to order them the hits are given in the order found.
    AppendCollisionResults(found, result, cx, cy, false);
    return;
  }
  for (int k = 0; k < n; ++k) {
    auto* i = static_cast<CInstance*>(found.GetValue(k)->ptr);
    // Measured to the instance's own position, not to the nearest edge of its shape, so a large
    // instance that overlaps the point can sort after a small one.
    float dx = i->m_x - cx, dy = i->m_y - cy;
    hits[k] = Hit{i->m_id, dx * dx + dy * dy};
  }
  // std::sort is not stable, so hits at equal distances may come out in either order.
  std::sort(hits, hits + n, [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
  for (int k = 0; k < n; ++k) {
    RValue_SetReal(&id, hits[k].id);
    result->Add(&id);
  }
  MEM_FREE(hits);
}

// A list form: looks the result list up first (none: its error, the result
// stays undefined, and no other argument is read), then lets the query read
// its arguments and run into a temporary list, naming the point the hits
// are ordered from; answers the number of hits.
template <class Query>
void ListForm(RValue& result, RValue* args, int listArg, int orderedArg, Query query) {
  CDS_List* out = F_DsListGetCDS(QXGetInt32(args, listArg));
  if (!out) return;
  const bool ordered = QXGetBool(args, orderedArg);
  // Kept apart from the script's list so that sorting covers this query's hits alone and entries
  // already in that list stay in front.
  CDS_List found;
  float cx = 0, cy = 0;
  query(&found, &cx, &cy);
  AppendCollisionResults(found, out, cx, cy, ordered);
  // Counts this query's hits, not the length of the script's list: 3 hits added to a list of 4
  // leave 7 entries and answer 3.
  RValue_SetReal(&result, found.Size());
}

}  // namespace

// The null list selects the single answer; F_CollisionPointList calls the same command with a list
// to gather the hits.
void F_CollisionPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  int target = QXGetInt32(args, 2);
  bool precise = QXGetBool(args, 3), notme = QXGetBool(args, 4);
  SetId(result, Command_CollisionPoint(self, x, y, target, precise, notme, nullptr));
}

// The lambda captures by reference, which holds because ListForm runs it before returning. The
// numbers 5 and 6 are the positions of the list and ordered arguments, and shift with the number
// of shape arguments in the other list forms.
void F_CollisionPointList(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  ListForm(result, args, 5, 6, [&](CDS_List* l, float* cx, float* cy) {
    float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
    int target = QXGetInt32(args, 2);
    bool precise = QXGetBool(args, 3), notme = QXGetBool(args, 4);
    *cx = x;
    *cy = y;
    Command_CollisionPoint(self, x, y, target, precise, notme, l);
  });
}

void F_CollisionRectangle(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  float x1 = QXGetFloat(args, 0), y1 = QXGetFloat(args, 1), x2 = QXGetFloat(args, 2), y2 = QXGetFloat(args, 3);
  int target = QXGetInt32(args, 4);
  bool precise = QXGetBool(args, 5), notme = QXGetBool(args, 6);
  SetId(result, Command_CollisionRectangle(self, x1, y1, x2, y2, target, precise, notme, nullptr));
}

void F_CollisionRectangleList(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  // Ordering starts from the middle of the rectangle: corners (0, 0) and (10, 4) give (5, 2), and
  // swapping the corners gives the same point.
  ListForm(result, args, 7, 8, [&](CDS_List* l, float* cx, float* cy) {
    float x1 = QXGetFloat(args, 0), y1 = QXGetFloat(args, 1), x2 = QXGetFloat(args, 2), y2 = QXGetFloat(args, 3);
    int target = QXGetInt32(args, 4);
    bool precise = QXGetBool(args, 5), notme = QXGetBool(args, 6);
    *cx = (x1 + x2) / 2;
    *cy = (y1 + y2) / 2;
    Command_CollisionRectangle(self, x1, y1, x2, y2, target, precise, notme, l);
  });
}

void F_CollisionCircle(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1), r = QXGetFloat(args, 2);
  int target = QXGetInt32(args, 3);
  bool precise = QXGetBool(args, 4), notme = QXGetBool(args, 5);
  // A circle is passed as the ellipse filling its bounding square: centre (50, 40) with radius 10
  // becomes (40, 30) to (60, 50).
  SetId(result, Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, target, precise, notme, nullptr));
}

void F_CollisionCircleList(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  // The radius adds one argument before the target, so the list and ordered flag sit at 6 and 7.
  // Hits are ordered from the circle's centre, which needs no averaging here.
  ListForm(result, args, 6, 7, [&](CDS_List* l, float* cx, float* cy) {
    float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1), r = QXGetFloat(args, 2);
    int target = QXGetInt32(args, 3);
    bool precise = QXGetBool(args, 4), notme = QXGetBool(args, 5);
    *cx = x;
    *cy = y;
    Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, target, precise, notme, l);
  });
}

// Takes the corners of the ellipse's bounding box, not a centre and radii.
void F_CollisionEllipse(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  float x1 = QXGetFloat(args, 0), y1 = QXGetFloat(args, 1), x2 = QXGetFloat(args, 2), y2 = QXGetFloat(args, 3);
  int target = QXGetInt32(args, 4);
  bool precise = QXGetBool(args, 5), notme = QXGetBool(args, 6);
  SetId(result, Command_CollisionEllipse(self, x1, y1, x2, y2, target, precise, notme, nullptr));
}

void F_CollisionEllipseList(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  // The middle of the bounding box is the ellipse's centre, and hits are ordered from there.
  ListForm(result, args, 7, 8, [&](CDS_List* l, float* cx, float* cy) {
    float x1 = QXGetFloat(args, 0), y1 = QXGetFloat(args, 1), x2 = QXGetFloat(args, 2), y2 = QXGetFloat(args, 3);
    int target = QXGetInt32(args, 4);
    bool precise = QXGetBool(args, 5), notme = QXGetBool(args, 6);
    *cx = (x1 + x2) / 2;
    *cy = (y1 + y2) / 2;
    Command_CollisionEllipse(self, x1, y1, x2, y2, target, precise, notme, l);
  });
}

void F_CollisionLine(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  float x1 = QXGetFloat(args, 0), y1 = QXGetFloat(args, 1), x2 = QXGetFloat(args, 2), y2 = QXGetFloat(args, 3);
  int target = QXGetInt32(args, 4);
  bool precise = QXGetBool(args, 5), notme = QXGetBool(args, 6);
  SetId(result, Command_CollisionLine(self, x1, y1, x2, y2, target, precise, notme, nullptr));
}

void F_CollisionLineList(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  // Hits are ordered from the line's first end, not its middle. On a line from (0, 0) to (10, 0),
  // instances at x = 2 and x = 7 store 4 and 49; with the ends swapped they store 64 and 9 and
  // change places.
  ListForm(result, args, 7, 8, [&](CDS_List* l, float* cx, float* cy) {
    float x1 = QXGetFloat(args, 0), y1 = QXGetFloat(args, 1), x2 = QXGetFloat(args, 2), y2 = QXGetFloat(args, 3);
    int target = QXGetInt32(args, 4);
    bool precise = QXGetBool(args, 5), notme = QXGetBool(args, 6);
    *cx = x1;
    *cy = y1;
    Command_CollisionLine(self, x1, y1, x2, y2, target, precise, notme, l);
  });
}

// Takes no precise or notme argument and does not pass self on, so the calling instance gets no
// special treatment here.
void F_InstancePosition(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  int target = QXGetInt32(args, 2);
  SetId(result, Command_InstancePosition(x, y, target, nullptr));
}

void F_InstancePositionList(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ListForm(result, args, 3, 4, [&](CDS_List* l, float* cx, float* cy) {
    float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
    int target = QXGetInt32(args, 2);
    *cx = x;
    *cy = y;
    Command_InstancePosition(x, y, target, l);
  });
}

void F_InstancePlace(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  int target = QXGetInt32(args, 2);
  // Placement tests self moved to another position, so without a self there is nothing to test and
  // the answer is -4.
  SetId(result, self ? Command_InstancePlace(self, x, y, target, nullptr) : nullptr);
}

void F_InstancePlaceList(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  ListForm(result, args, 3, 4, [&](CDS_List* l, float* cx, float* cy) {
    float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
    int target = QXGetInt32(args, 2);
    *cx = x;
    *cy = y;
    // Without a self the temporary list stays empty, so the script's list is unchanged and the
    // answer is 0.
    if (self) Command_InstancePlace(self, x, y, target, l);
  });
}

// Asks about every target at once and inverts the reply: 1 when nothing is at the point, 0
// otherwise.
void F_PositionEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  RValue_SetReal(&result, Command_ObjectAt(x, y, TARGET_ALL) ? 0 : 1);
}

bool QXOSL_position_meeting(CInstance* self, CInstance* other, float x, float y, int target) {
  // Self and other become plain ids first, because Command_ObjectAt is given neither instance.
  // This also has to come before the fast collision test, which looks at the resolved target.
  if (target == TARGET_SELF && self) target = self->m_id;
  if (target == TARGET_OTHER && other) target = other->m_id;
  // The tree is searched with the point truncated to integers.
  if (option_use_fast_collision && target < INSTANCE_FIRST_ID) {
    // Truncation goes toward zero, so 10.7 becomes 10 and -3.7 becomes -3. Targets from
    // INSTANCE_FIRST_ID upward skip this and keep their fractions.
    x = std::trunc(x);
    y = std::trunc(y);
  }
  return Command_ObjectAt(x, y, target);
}

void F_PositionMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  int target = QXGetInt32(args, 2);
  // Written with SetBool, whereas F_PositionEmpty writes a real 0 or 1.
  SetBool(result, QXOSL_position_meeting(self, other, x, y, target));
}

void F_PositionDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  Command_DestroyAt(x, y);
}

// Takes no target: the point alone decides which instances are affected, and the third argument is
// the object they change into. Like F_PositionDestroy, it writes nothing to result.
void F_PositionChange(RValue&, CInstance*, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  int object = QXGetInt32(args, 2);
  bool performEvents = QXGetBool(args, 3);
  Command_ChangeAt(x, y, object, performEvents);
}

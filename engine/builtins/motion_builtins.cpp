// motion_builtins.cpp -- snapping, heading, wrapping with a margin, motion
// setting and the point and box distances of the calling instance.
#include "engine/builtins/motion_builtins.h"

#include <cmath>

#include "engine/core/function_table.h"
#include "engine/core/random.h"
#include "engine/core/rvalue.h"
#include "engine/core/target_ids.h"
#include "engine/object/instance.h"
#include "engine/object/with_obj_iterator.h"
#include "engine/room/instance_commands.h"
#include "engine/room/instance_commands_place.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite_table.h"

namespace {

// Gives scripts the movement and placement built-ins that act on the calling instance. Most of
// them read their arguments, check that there is an instance and pass the work to the Command_
// functions; random placement, wrapping, the snap test and the distances are worked out here. The
// distances rest on the instance's bounding box, which has to be brought up to date before it is
// read. Random placement and wrapping also need the current room, Run_Room, and do nothing without
// one. MotionBuiltins_Register connects the functions to their script names, and the functions
// after the unnamed namespace can be called directly from other code.
constexpr float kFarAway = 1000000.0f;

// Recomputes the box only if it is marked dirty. Call this before reading m_bbox, or the result
// may describe an earlier position.
void UpdateBox(CInstance* i) {
  if (i->m_bboxDirty) i->Compute_BoundingBox(true);
}

// Draws up to 100 random places and takes the first that is free. If none is, the instance stays
// where it was.
void F_MoveRandom(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int hsnap = QXGetInt32(args, 0);
  int vsnap = QXGetInt32(args, 1);
  if (!self || !Run_Room) return;
  int w = Run_Room->m_width, h = Run_Room->m_height, l = 0, t = 0;
  // With a sprite or mask the area shrinks so the box fits inside the room; otherwise the whole
  // room is used. In a room 640 wide, with the box reaching 16 left and 15 right of x, l is 16 and
  // w becomes 625, then 609 once l is taken off. The draw therefore starts at 16 with a range of
  // 609.
  if (Sprite_Exists(self->m_spriteIndex) || Sprite_Exists(self->m_maskIndex)) {
    self->Compute_BoundingBox(true);
    l = static_cast<int>(lrint(self->m_x - self->m_bbox.left));
    w = static_cast<int>(lrint(w + self->m_x - self->m_bbox.right));
    t = static_cast<int>(lrint(self->m_y - self->m_bbox.top));
    h = static_cast<int>(lrint(h + self->m_y - self->m_bbox.bottom));
  }
  w -= l;
  h -= t;
  for (int tries = 0; tries < 100; ++tries) {
    float px = Motion_RandomCoordinate(l, w);
    float py = Motion_RandomCoordinate(t, h);
    // Rounds down to the grid, so 37 with a snap of 16 gives 32. A snap of zero or less leaves
    // that axis unsnapped. The free test comes afterwards, so it checks the very position that
    // will be set.
    if (hsnap > 0) px = std::floor(px / hsnap) * hsnap;
    if (vsnap > 0) py = std::floor(py / vsnap) * vsnap;
    if (Command_IsFree(self, px, py)) {
      self->SetPosition(px, py);
      return;
    }
  }
}

// Without a calling instance the result is not written at all; place_empty behaves the same way.
void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0);
  float y = QXGetFloat(args, 1);
  if (self) RValue_SetReal(&result, Command_IsFree(self, x, y) ? 1 : 0);
}

void F_PlaceEmpty(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0);
  float y = QXGetFloat(args, 1);
  if (self) RValue_SetReal(&result, Command_IsEmpty(self, x, y) ? 1 : 0);
}

void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  float x = QXGetFloat(args, 0);
  float y = QXGetFloat(args, 1);
  int target = QXGetInt32(args, 2);
  // The 0 is stored first, so each early return below already has its answer.
  RValue_SetReal(&result, 0);
  // The self and other markers are replaced by real instance ids before the test. A marker whose
  // instance is missing becomes TARGET_NOONE, which ends the call with 0.
  if (target == TARGET_SELF) target = self ? self->m_id : TARGET_NOONE;
  if (target == TARGET_OTHER) target = other ? other->m_id : TARGET_NOONE;
  if (target == TARGET_NOONE || !self) return;
  RValue_SetReal(&result, Command_IsMeeting(self, target, x, y) ? 1 : 0);
}

// Chooses by the present position: a free instance moves until contact, while one already
// overlapping something is moved outside instead. Both calls pass -1 as the maximum and false
// where the templates below pass kAll.
void F_MoveContact(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  float direction = QXGetFloat(args, 0);
  if (!self) return;
  if (Command_IsFree(self, self->m_x, self->m_y))
    Command_MoveContact(self, direction, -1, false);
  else
    Command_MoveOutside(self, direction, -1, false);
}

// kAll is fixed at compile time, so the solid and the all row each get their own function with the
// same signature. The outside and bounce templates below work the same way.
template <bool kAll>
void F_MoveContactOf(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  float direction = QXGetFloat(args, 0);
  float maximum = QXGetFloat(args, 1);
  if (self) Command_MoveContact(self, direction, maximum, kAll);
}

template <bool kAll>
void F_MoveOutsideOf(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  float direction = QXGetFloat(args, 0);
  float maximum = QXGetFloat(args, 1);
  if (self) Command_MoveOutside(self, direction, maximum, kAll);
}

template <bool kAll>
void F_MoveBounceOf(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  bool advanced = QXGetBool(args, 0);
  if (self) Command_Bounce(self, advanced, kAll);
}

void F_PlaceSnapped(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  double hsnap = QXGetReal(args, 0);
  double vsnap = QXGetReal(args, 1);
  // Starts as snapped, and an axis can only turn it to 0. A missing instance, or two snaps of zero
  // or less, therefore answers 1.
  double answer = 1;
  if (self) {
    double x = self->m_x, y = self->m_y;
    // Compares x with its nearest grid multiple, on either side, and allows less than 0.001 of
    // rounding error. With a snap of 16, x = 48.0004 is nearest to 48 and counts as snapped, while
    // x = 50 is 2 away and does not.
    if (hsnap > 0 && std::fabs(x - static_cast<double>(lrint(x / hsnap)) * hsnap) >= 0.001) answer = 0;
    if (vsnap > 0 && std::fabs(y - static_cast<double>(lrint(y / vsnap)) * vsnap) >= 0.001) answer = 0;
  }
  RValue_SetReal(&result, answer);
}

void F_MoveSnap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  float hsnap = QXGetFloat(args, 0);
  float vsnap = QXGetFloat(args, 1);
  if (self) Command_Snap(self, hsnap, vsnap);
}

void F_MoveTowardsPoint(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  float x = QXGetFloat(args, 0);
  float y = QXGetFloat(args, 1);
  float speed = QXGetFloat(args, 2);
  if (self) Command_MoveTowards(self, x, y, speed);
}

// An instance must be more than the margin m outside the room before it moves, and it then jumps
// by the room size plus both margins. With a width of 640 and m = 16, x = -16 stays and x = -17
// becomes 655.
void F_MoveWrap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  bool horizontal = QXGetBool(args, 0);
  bool vertical = QXGetBool(args, 1);
  float m = QXGetFloat(args, 2);
  if (!self || !Run_Room) return;
  float w = static_cast<float>(Run_Room->m_width), h = static_cast<float>(Run_Room->m_height);
  if (horizontal) {
    if (self->m_x < -m) self->SetPosition(self->m_x + 2 * m + w, self->m_y);
    // Does not undo the jump above: an x that was below -m ends up below w + m, so this test fails
    // for it.
    if (self->m_x > w + m) self->SetPosition(self->m_x - 2 * m - w, self->m_y);
  }
  if (vertical) {
    if (self->m_y < -m) self->SetPosition(self->m_x, self->m_y + 2 * m + h);
    if (self->m_y > h + m) self->SetPosition(self->m_x, self->m_y - 2 * m - h);
  }
}

void F_MotionSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  float direction = QXGetFloat(args, 0);
  float speed = QXGetFloat(args, 1);
  if (self) QXOSL_motion_set(self, direction, speed);
}

void F_MotionAdd(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  float direction = QXGetFloat(args, 0);
  float speed = QXGetFloat(args, 1);
  if (self) self->AddTo_Speed(direction, speed);
}

void F_DistanceToPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  double x = QXGetReal(args, 0);
  double y = QXGetReal(args, 1);
  if (!self) return;
  UpdateBox(self);
  const tagQXRECT& b = self->m_bbox;
  // Zero while the point lies between the two sides, otherwise the signed gap to the nearer side;
  // the sign vanishes when squared. For a box from 10 to 20 on both axes, the point (23, 24) gives
  // gaps of 3 and 4 and a distance of 5.
  double dx = x < b.left ? x - b.left : x > b.right ? x - b.right : 0;
  double dy = y < b.top ? y - b.top : y > b.bottom ? y - b.bottom : 0;
  RValue_SetReal(&result, std::sqrt(dx * dx + dy * dy));
}

// Keeps the smallest box distance over the instances the target selects. If none counts, the
// result stays at 1000000, so scripts get a very large number and not an error.
void F_DistanceToObject(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  int target = QXGetInt32(args, 0);
  float best = kFarAway;
  for (WithObjIterator it(target, self, other); *it; it.Next()) {
    CInstance* i = *it;
    if (!i->IsLive()) continue;
    // When the target includes the caller itself, that pair yields kFarAway and so never wins.
    float d = Motion_BoxDistance(i, self);
    if (d < best) best = d;
  }
  RValue_SetReal(&result, best);
}

}  // namespace

// A range of zero or less, as when the box fills the room, gives low without drawing, so no random
// number is used up.
float Motion_RandomCoordinate(int low, int range) {
  if (range <= 0) return static_cast<float>(low);
  return static_cast<float>(low + QXRandom(range));
}

// Gap between two bounding boxes, 0 when they touch or overlap. A missing instance, the same
// instance twice or an a that is not live gives kFarAway, which callers looking for a minimum can
// compare like any other distance.
float Motion_BoxDistance(CInstance* a, CInstance* b) {
  if (!a || a == b || !a->IsLive() || !b) return kFarAway;
  UpdateBox(a);
  UpdateBox(b);
  const tagQXRECT& p = a->m_bbox;
  const tagQXRECT& q = b->m_bbox;
  // At most one of the two gaps can apply on an axis. If p ends at 20 and q starts at 23, dx is
  // -3, and squaring removes the sign.
  float dx = p.right < q.left ? static_cast<float>(p.right - q.left)
             : q.right < p.left ? static_cast<float>(p.left - q.right)
                                : 0.0f;
  float dy = p.bottom < q.top ? static_cast<float>(p.bottom - q.top)
             : q.bottom < p.top ? static_cast<float>(p.top - q.bottom)
                                : 0.0f;
  return std::sqrt(dx * dx + dy * dy);
}

bool QXOSL_place_free(CInstance* self, float x, float y) { return Command_IsFree(self, x, y); }

void QXOSL_move_snap(CInstance* self, float hsnap, float vsnap) { Command_Snap(self, hsnap, vsnap); }

// Uses self without a check, so callers must pass an instance; the motion_set built-in tests for
// one first.
void QXOSL_motion_set(CInstance* self, float direction, float speed) {
  self->SetDirection(direction);
  self->SetSpeed(speed);
}

void MotionBuiltins_Register() {
  // move_bounce and move_bounce_solid are two rows of one function.
  static const FunctionRow kRows[] = {
      {"move_random", F_MoveRandom, 2, false},
      {"place_free", F_PlaceFree, 2, false},
      {"place_empty", F_PlaceEmpty, 2, false},
      {"place_meeting", F_PlaceMeeting, 3, false},
      {"place_snapped", F_PlaceSnapped, 2, false},
      {"move_snap", F_MoveSnap, 2, false},
      {"move_towards_point", F_MoveTowardsPoint, 3, false},
      {"move_contact", F_MoveContact, 1, false},
      {"move_contact_solid", F_MoveContactOf<false>, 2, false},
      {"move_contact_all", F_MoveContactOf<true>, 2, false},
      {"move_outside_solid", F_MoveOutsideOf<false>, 2, false},
      {"move_outside_all", F_MoveOutsideOf<true>, 2, false},
      {"move_bounce", F_MoveBounceOf<false>, 1, false},
      {"move_bounce_solid", F_MoveBounceOf<false>, 1, false},
      {"move_bounce_all", F_MoveBounceOf<true>, 1, false},
      {"move_wrap", F_MoveWrap, 3, false},
      {"motion_set", F_MotionSet, 2, false},
      {"motion_add", F_MotionAdd, 2, false},
      {"distance_to_point", F_DistanceToPoint, 2, false},
      {"distance_to_object", F_DistanceToObject, 1, false},
  };
  Function_AddRows(kRows);
}

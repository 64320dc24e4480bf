// instance_place.cpp -- the queries of the running world built on the
// instance collision tests: shape and position queries, trial moves
// (meeting, free, empty), moving to contact or outside, and bouncing. They
// walk the candidates of a target; the motion planners call them directly.
#include "engine/object/instance_place.h"

#include <cmath>

#include "engine/core/target_ids.h"
#include "engine/data/ds_list.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/target_walk.h"

namespace {

// Calls test(instance) for every live candidate of the target until it
// answers true; answers that instance, or null.
template <class Test>
CInstance* FirstCandidate(int target, Test test) {
  // Inside the walk the answers are reversed: true goes on to the next candidate, false ends the
  // walk.
  CInstance* found = nullptr;
  TargetWalk_Standing(target, [&](CInstance* i) {
    if (!i->IsLive() || !test(i)) return true;
    found = i;
    return false;
  });
  return found;
}

// Appends the instance to a hit list as a pointer value.
void AppendHit(CDS_List* list, CInstance* instance) {
  RValue v{};
  v.kind = VALUE_PTR;
  v.flags = 0;
  v.ptr = instance;
  list->Add(&v);
}

// The shape walk: first hit without a list, every hit appended with one.
template <class Hit>
CInstance* ShapeQuery(CInstance* self, int target, bool notme, CDS_List* list, Hit hit) {
  // With notme, a target that is self's own id leaves no candidate, so the walk is skipped.
  if (notme && self && target == self->m_id) return nullptr;
  CInstance* found = FirstCandidate(target, [&](CInstance* i) {
    if (notme && i == self) return false;
    if (!hit(i)) return false;
    if (!list) return true;
    AppendHit(list, i);
    // Answering false after a hit keeps the walk going, so the list receives the later hits as
    // well.
    return false;
  });
  return list ? nullptr : found;
}

// Runs fn with self moved to (x, y), then moves it back.
template <class Fn>
auto AtTrialPosition(CInstance* self, float x, float y, Fn fn) {
  // Self must not be null. The answer is taken before the move back, since fn depends on self
  // standing at the trial place.
  float ox = self->m_x, oy = self->m_y;
  self->SetPosition(x, y);
  // SetPosition only marks the box dirty. Without this step the tests in fn would see the box of
  // the old place.
  if (self->m_bboxDirty) self->Compute_BoundingBox(true);
  auto answer = fn();
  // Going back marks the box dirty again but does not recompute it; that is left to the next code
  // that needs the box.
  self->SetPosition(ox, oy);
  return answer;
}

bool PassesTest(CInstance* self, float x, float y, bool all) {
  return all ? Command_IsEmpty(self, x, y) : Command_IsFree(self, x, y);
}

// The test at one speed's distance from (px, py) at angle degrees.
bool PassesAt(CInstance* self, float px, float py, int angle, double speed, bool all) {
  // Screen y grows downwards, so the sine is subtracted: angle 90 at speed 5 tests the place 5
  // above (px, py).
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  float x = static_cast<float>(px + cos(angle * kRad) * speed);
  float y = static_cast<float>(py - sin(angle * kRad) * speed);
  return PassesTest(self, x, y, all);
}

}  // namespace

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int target, bool precise, bool notme,
                                  CDS_List* list) {
  return ShapeQuery(self, target, notme, list, [&](CInstance* i) { return i->Collision_Point(x, y, precise); });
}

CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notme, CDS_List* list) {
  return ShapeQuery(self, target, notme, list,
                    [&](CInstance* i) { return i->Collision_Rectangle(x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme, CDS_List* list) {
  return ShapeQuery(self, target, notme, list,
                    [&](CInstance* i) { return i->Collision_Ellipse(x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                 bool precise, bool notme, CDS_List* list) {
  return ShapeQuery(self, target, notme, list,
                    [&](CInstance* i) { return i->Collision_Line(x1, y1, x2, y2, precise); });
}

CInstance* Command_InstancePosition(float x, float y, int target, CDS_List* list) {
  // With no self and notme false, ShapeQuery leaves out no candidate.
  return ShapeQuery(nullptr, target, false, list, [&](CInstance* i) { return i->Collision_Point(x, y, true); });
}

bool Command_ObjectAt(float x, float y, int target) { return Command_InstancePosition(x, y, target, nullptr); }

CInstance* Command_InstancePlace(CInstance* self, float x, float y, int target, CDS_List* list) {
  return AtTrialPosition(self, x, y, [&] {
    return ShapeQuery(self, target, false, list, [&](CInstance* i) { return i->Collision_Instance(self, true); });
  });
}

bool Command_IsMeeting(CInstance* self, int target, float x, float y) {
  // The null list matters: with a list the query answers null even when it has hits.
  return Command_InstancePlace(self, x, y, target, nullptr) != nullptr;
}

namespace {
bool NothingCollides(CInstance* self, float x, float y, bool solidOnly) {
  // While g_RunInstances is off, each place counts as free and self is not moved.
  if (!g_RunInstances) return true;
  return AtTrialPosition(self, x, y, [&] {
    for (CInstance* i = World_ActiveHead(); i; i = i->m_pNext) {
      // Self is in the walk as well and would be tested against itself if it were not passed over.
      if (i == self || !i->IsLive() || (solidOnly && !i->m_solid)) continue;
      if (i->Collision_Instance(self, true)) return false;
    }
    return true;
  });
}
}  // namespace

bool Command_IsFree(CInstance* self, float x, float y) { return NothingCollides(self, x, y, true); }
bool Command_IsEmpty(CInstance* self, float x, float y) { return NothingCollides(self, x, y, false); }

namespace {
// The maximum is rounded, so 2.6 gives 3 steps and 0.4 gives none. Zero and negative values select
// the 1000 steps.
int StepCount(float maximum) { return maximum > 0 ? static_cast<int>(lrintf(maximum)) : 1000; }
}  // namespace

void Command_MoveContact(CInstance* self, float direction, float maximum, bool all) {
  int steps = StepCount(maximum);
  float d = direction * 0.017453292f;
  float ux = cosf(d), uy = -sinf(d);
  // Self already in collision does not move at all; getting out is the work of
  // Command_MoveOutside.
  if (!PassesTest(self, self->m_x, self->m_y, all)) return;
  for (int k = 0; k < steps; ++k) {
    float nx = self->m_x + ux, ny = self->m_y + uy;
    // The next place is tested before self goes there, so self ends at the last place that passed,
    // less than one step from contact.
    if (!PassesTest(self, nx, ny, all)) break;
    self->SetPosition(nx, ny);
  }
}

// The reverse of Command_MoveContact: self moves while its own place fails the test. It can still
// be in collision when the steps run out.
void Command_MoveOutside(CInstance* self, float direction, float maximum, bool all) {
  int steps = StepCount(maximum);
  float d = direction * 0.017453292f;
  float ux = cosf(d), uy = -sinf(d);
  for (int k = 0; k < steps && !PassesTest(self, self->m_x, self->m_y, all); ++k)
    self->SetPosition(self->m_x + ux, self->m_y + uy);
}

void Command_Bounce(CInstance* self, bool advanced, bool all) {
  bool bounced = false;
  if (!PassesTest(self, self->m_x, self->m_y, all)) {
    // Both kinds of bounce look for free places from the previous position if the current one is
    // in collision.
    self->SetPosition(self->m_xprevious, self->m_yprevious);
    bounced = true;
  }
  float px = self->m_x, py = self->m_y;
  if (advanced) {
    double speed = self->m_speed;
    // The direction is rounded to tens: 47 becomes 50.
    int c = static_cast<int>(lrint(self->m_direction * 0.1)) * 10;
    int a = c, b = c;
    // Looks for the nearest passing angle on one side of the direction, then on the other, in
    // steps of 10 degrees up to 350. If both first tries pass and self was not put back, the
    // direction stays as it is.
    for (int k = 0; k < 35; ++k) {
      a -= 10;
      if (PassesAt(self, px, py, a, speed, all)) break;
      bounced = true;
    }
    for (int k = 0; k < 35; ++k) {
      b += 10;
      if (PassesAt(self, px, py, b, speed, all)) break;
      bounced = true;
    }
    // Mirrors the direction about the surface. Falling at 300 onto a flat floor, the searches stop
    // at 180 and 360, and 180 - 300 + 180 + 360 = 420, which SetDirection reduces to 60.
    if (bounced) self->SetDirection(static_cast<float>(180 - c + a + b));
    return;
  }
  float h = self->m_hspeed, v = self->m_vspeed;
  bool fh = PassesTest(self, px + h, py, all);
  bool fv = PassesTest(self, px, py + v, all);
  bool fd = PassesTest(self, px + h, py + v, all);
  // Both speeds turn round in a corner, where each axis is blocked, and on a tip, where each axis
  // is free but the diagonal is not. With one axis blocked only that speed turns; with all three
  // tests passed nothing changes.
  if ((!fh && !fv) || (fh && fv && !fd)) {
    // The setters also bring direction and speed into line through Compute_Speed1.
    self->SetHspeed(-self->m_hspeed);
    self->SetVspeed(-self->m_vspeed);
  } else if (!fh) {
    self->SetHspeed(-self->m_hspeed);
  } else if (!fv) {
    self->SetVspeed(-self->m_vspeed);
  }
}

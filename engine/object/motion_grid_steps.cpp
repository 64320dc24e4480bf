// motion_grid_steps.cpp -- the linear and potential-field planners: one step
// towards a goal around obstacles, or a whole route planned into a path.
#include <cmath>

#include "engine/core/console.h"
#include "engine/core/target_ids.h"
#include "engine/object/instance.h"
#include "engine/object/instance_place.h"
#include "engine/object/motion_grid.h"
#include "engine/object/path.h"

float Motion_Potential::Pot_Maxrot = 30;
float Motion_Potential::Pot_Step = 10;
float Motion_Potential::Pot_Ahead = 3;
bool Motion_Potential::Pot_OnSpot = true;

namespace {

constexpr float kDegToRad = 0.017453292f;

bool IsFreeAt(CInstance* self, float x, float y, int obj, bool checkAll) {
  if (obj == TARGET_ALL) return checkAll ? Command_IsEmpty(self, x, y) : Command_IsFree(self, x, y);
  return !Command_IsMeeting(self, obj, x, y);
}

float DirectionTo(const CInstance* self, float x, float y) {
  float dx = x - self->m_x, dy = y - self->m_y;
  if (dx != 0) {
    float a = std::atan2(dy, dx) * 57.295776f;
    return a > 0 ? 360 - a : -a;
  }
  return dy > 0 ? 270.0f : dy < 0 ? 90.0f : 0.0f;
}

void MoveTo(CInstance* self, float x, float y) {
  self->SetDirection(DirectionTo(self, x, y));
  self->SetPosition(x, y);
}

float Wrap360(float a) {
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  return a;
}

bool TryDir(CInstance* self, float heading, float step, int obj, bool checkAll) {
  float diff = std::fabs(Wrap360(heading) - Wrap360(self->m_direction));
  if (diff > 180) diff = 360 - diff;
  if (diff > Motion_Potential::Pot_Maxrot) return false;
  const float r = heading * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  const float ahead = Motion_Potential::Pot_Ahead * step;
  if (!IsFreeAt(self, self->m_x + ahead * c, self->m_y - ahead * s, obj, checkAll)) return false;
  const float nx = self->m_x + step * c, ny = self->m_y - step * s;
  if (!IsFreeAt(self, nx, ny, obj, checkAll)) return false;
  self->SetDirection(heading);
  self->SetPosition(nx, ny);
  return true;
}

struct SavedPlace {
  float x, y, direction;
  explicit SavedPlace(const CInstance* self) : x(self->m_x), y(self->m_y), direction(self->m_direction) {}
  void Restore(CInstance* self) const {
    self->SetPosition(x, y);
    self->SetDirection(direction);
  }
};

void StartRoute(CPath* path, const CInstance* self) {
  path->Clear();
  path->SetKind(0);
  path->SetClosed(false);
  path->AddPoint(self->m_x, self->m_y, 100);
}

// The most points a planned route may have: a goal far away and a tiny step
// would otherwise ask for billions of steps, each a collision query.
constexpr int kRoutePointsMax = 1 << 20;

// Adds a point of the route; false when the route is too long (said here)
// or memory cannot hold the point (said by the path).
bool Extend(CPath* path, float x, float y) {
  if (path->GetCount() >= kRoutePointsMax) {
    dbg_csol->Output("Motion planning: a route of more than %d points is refused\n", kRoutePointsMax);
    return false;
  }
  return path->AppendRoutePoint(x, y, 100);
}

}  // namespace

bool Motion_Linear_Step(CInstance* self, float x, float y, float step, int obj, bool checkAll) {
  if (!self) return false;
  if (self->m_x == x && self->m_y == y) return true;
  const float dx = x - self->m_x, dy = y - self->m_y;
  const float d = std::sqrt(dx * dx + dy * dy);
  float tx = x, ty = y;
  bool reached = true;
  if (d > step) {
    tx = self->m_x + dx * step / d;
    ty = self->m_y + dy * step / d;
    reached = false;
  }
  if (IsFreeAt(self, tx, ty, obj, checkAll)) MoveTo(self, tx, ty);
  return reached;
}

bool Motion_Linear_Path(CInstance* self, int pathIndex, float x, float y, float step, int obj, bool checkAll) {
  CPath* path = Path_Data(pathIndex);
  if (!self || !path || !(step > 0)) return false;
  const SavedPlace saved(self);
  StartRoute(path, self);
  bool result;
  for (;;) {
    const float px = self->m_x, py = self->m_y;
    if (Motion_Linear_Step(self, x, y, step, obj, checkAll)) {
      result = Extend(path, x, y);
      break;
    }
    if (self->m_x == px && self->m_y == py) {
      result = false;
      break;
    }
    if (!Extend(path, self->m_x, self->m_y)) {
      result = false;
      break;
    }
  }
  saved.Restore(self);
  return result;
}

void Motion_Potential_Settings(float maxrot, float rotstep, float ahead, bool onSpot) {
  Motion_Potential::Pot_Maxrot = maxrot < 1 ? 1 : maxrot;
  Motion_Potential::Pot_Step = rotstep < 1 ? 1 : rotstep;
  Motion_Potential::Pot_Ahead = ahead < 1 ? 1 : ahead;
  Motion_Potential::Pot_OnSpot = onSpot;
}

bool Motion_Potential_Step(CInstance* self, float x, float y, float step, int obj, bool checkAll) {
  if (!self) return false;
  if (self->m_x == x && self->m_y == y) return true;
  const float dx = x - self->m_x, dy = y - self->m_y;
  if (std::sqrt(dx * dx + dy * dy) <= step) {
    if (IsFreeAt(self, x, y, obj, checkAll)) MoveTo(self, x, y);
    return true;
  }
  const float g = DirectionTo(self, x, y);
  // Pot_Step is at least 1, so the search ends.
  for (float s = 0; s < 180; s += Motion_Potential::Pot_Step) {
    if (TryDir(self, g - s, step, obj, checkAll)) return false;
    if (TryDir(self, g + s, step, obj, checkAll)) return false;
  }
  if (Motion_Potential::Pot_OnSpot) self->SetDirection(self->m_direction + Motion_Potential::Pot_Maxrot);
  return false;
}

bool Motion_Potential_Path(CInstance* self, int pathIndex, float x, float y, float step, float factor, int obj,
                           bool checkAll) {
  CPath* path = Path_Data(pathIndex);
  if (!self || !(step > 0) || !path || !(factor >= 1)) return false;
  const SavedPlace saved(self);
  StartRoute(path, self);
  const float sx = x - self->m_x, sy = y - self->m_y;
  const float limit = std::sqrt(sx * sx + sy * sy) * factor;
  float previous = 0;
  int stalls = 0;
  bool result;
  for (;;) {
    if (Motion_Potential_Step(self, x, y, step, obj, checkAll)) {
      result = Extend(path, x, y);
      break;
    }
    if (!Extend(path, self->m_x, self->m_y)) {
      result = false;
      break;
    }
    const float length = path->GetPathLength();
    if (length > limit) {
      result = false;
      break;
    }
    if (length == previous) {
      if (stalls == 100) {
        result = false;
        break;
      }
      ++stalls;
    } else {
      stalls = 0;
    }
    previous = length;
  }
  saved.Restore(self);
  return result;
}

// instance_path.cpp -- an instance following a path: starting it and one
// step along it with the end actions stop, restart, continue and reverse.
#include <cmath>

#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/path.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// A negative index, such as the -1 of an instance without a path, is turned away before
// Path_Exists is asked.
bool PathExists(int path) { return path >= 0 && Path_Exists(path); }
// Missing path data counts as length 0, so the callers' test for a length above 0 refuses it too.
double PathLength(int path) {
  CPath* p = Path_Data(path);
  return p ? p->GetPathLength() : 0.0;
}

// The default speed of 100 is neutral: Adapt_Path divides by 100, so at scale 1 it gives a factor
// of 1.
struct FollowPoint {
  double x = 0, y = 0, speed = 100;
};
FollowPoint PointAt(int path, double fraction) {
  FollowPoint p;
  if (CPath* data = Path_Data(path)) {
    float fx = 0, fy = 0, fs = 100;
    data->GetPosition(static_cast<float>(fraction), &fx, &fy, &fs);
    p = FollowPoint{fx, fy, fs};
  }
  return p;
}

}  // namespace

// Every refusal leaves m_pathIndex at -1, which makes Adapt_Path return at once.
void CInstance::Assign_Path(int path, float speed, float scale, float orientation, bool relative, int endAction) {
  m_pathIndex = path;
  if (path < 0 || !PathExists(path) || !(PathLength(path) > 0)) {
    m_pathIndex = -1;
    return;
  }
  m_pathSpeed = speed;
  // A negative speed walks the path backwards, so it starts at the end, fraction 1.
  m_pathPosition = m_pathPositionPrevious = speed < 0 ? 1.0f : 0.0f;
  m_pathScale = scale;
  if (scale < 0) {
    m_pathIndex = -1;
    return;
  }
  m_pathOrientation = orientation;
  m_pathEndAction = endAction;
  if (relative) {
    m_pathXStart = m_x;
    m_pathYStart = m_y;
  } else {
    // The instance jumps to its starting end, but the anchor is the point at fraction 0 in either
    // direction, because Adapt_Path measures its offsets from there.
    FollowPoint at = PointAt(path, m_pathPosition);
    SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    FollowPoint start = PointAt(path, 0);
    m_pathXStart = static_cast<float>(start.x);
    m_pathYStart = static_cast<float>(start.y);
  }
}

// Returns true on a step that reaches an end with a path speed other than 0, whatever the end
// action.
bool CInstance::Adapt_Path() {
  const int path = m_pathIndex;
  if (path < 0 || !PathExists(path)) return false;
  const double length = PathLength(path);
  if (!(length > 0)) return false;
  double p = m_pathPosition;
  // Position is a fraction of the length. With speed 4, length 200, point speed 100 and scale 1 it
  // grows by 0.02; scale 2 halves that, as the scaled path is twice as long.
  double factor = PointAt(path, p).speed / (m_pathScale * 100.0);
  p += factor * m_pathSpeed / length;

  const double o = m_pathOrientation * kDegToRad;
  const double so = std::sin(o), co = std::cos(o);
  bool ended = false;
  if (p >= 1 || !(p > 0)) {
    ended = m_pathSpeed != 0;
    switch (m_pathEndAction) {
      case 1:  // restart
        // The overshoot carries over: 1.03 becomes 0.03, and -0.02 becomes 0.98.
        p = p >= 0 ? p - 1 : p + 1;
        break;
      case 2: {  // continue from the end, moved on by the path's own offset
        FollowPoint a = PointAt(path, 0), b = PointAt(path, 1);
        double dx = b.x - a.x, dy = b.y - a.y;
        double mx = (so * dy + co * dx) * m_pathScale;
        double my = (co * dy - so * dx) * m_pathScale;
        if (p < 0) {
          m_pathXStart = static_cast<float>(m_pathXStart - mx);
          m_pathYStart = static_cast<float>(m_pathYStart - my);
          p += 1;
        } else {
          m_pathXStart = static_cast<float>(m_pathXStart + mx);
          m_pathYStart = static_cast<float>(m_pathYStart + my);
          p -= 1;
        }
        break;
      }
      case 3:  // reverse
        if (p >= 0) {
          p = 2 - p;
          m_pathSpeed = -std::fabs(m_pathSpeed);
        } else {
          p = -p;
          m_pathSpeed = std::fabs(m_pathSpeed);
        }
        break;
      default:  // stop
        if (m_pathSpeed > 0) {
          m_pathIndex = -1;
          p = 1;
        } else if (m_pathSpeed < 0) {
          m_pathIndex = -1;
          p = 0;
        }
        break;
    }
  }
  m_pathPosition = static_cast<float>(p);

  // The local path index still works after a stop has set m_pathIndex to -1, so the instance is
  // placed exactly on the end point.
  FollowPoint at = PointAt(path, p), start = PointAt(path, 0);
  double dx = at.x - start.x, dy = at.y - start.y;
  // Orientation turns the offset from the start point with y pointing down: at 90 degrees an
  // offset of (10, 0) becomes (0, -10).
  float tx = static_cast<float>((so * dy + co * dx) * m_pathScale + m_pathXStart);
  float ty = static_cast<float>((co * dy - so * dx) * m_pathScale + m_pathYStart);
  // Direction follows the motion along the path; the motion itself is the
  // path's, so the speeds are zeroed before the move.
  if (tx - m_x != m_hspeed) {
    m_hspeed = tx - m_x;
    Compute_Speed1();
  }
  if (ty - m_y != m_vspeed) {
    m_vspeed = ty - m_y;
    Compute_Speed1();
  }
  if (m_speed != 0) {
    // Written directly because SetHspeed and SetVspeed run Compute_Speed1, which turns two zero
    // speeds into direction 0 and would lose the direction just found.
    m_speed = m_hspeed = m_vspeed = 0;
    MarkBoxDirty();
  }
  SetPosition(tx, ty);
  return ended;
}

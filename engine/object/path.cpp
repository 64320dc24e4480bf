// path.cpp -- CPath: points, the internal polyline (straight or smoothed by
// subdividing quadratic curves), length and time, positions along it, the
// edits and transforms, and drawing as a line strip.
#include "engine/object/path.h"

#include <cmath>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"

// Stores a path as its defined points and derives from them an internal polyline with running
// distances. Edits change the points and then call ComputeInternal, which rebuilds the polyline,
// straight or curved, and lets ComputeLength fill in the distances, length and time.
// AppendRoutePoint extends a straight open path without that rebuild, and ShiftNoCompute leaves
// the rebuild to its caller. GetPosition reads only the polyline, and Draw samples the path
// through it, so both depend on the rebuild having run.
const PathPoint g_wayPoint = {0, 0, 1};

namespace {
constexpr float kDegToRad = 0.017453292f;

// Doubles from at least 8, so repeated appends seldom reallocate: capacity 8 with 9 needed gives
// 16, and capacity 0 with 20 needed gives 32.
int Grow(int capacity, int needed) {
  int c = capacity < 8 ? 8 : capacity;
  while (c < needed) c *= 2;
  return c;
}
}  // namespace

// An index out of range yields g_wayPoint, which is (0, 0) with speed 1.
PathPoint CPath::GetPoint(int n) const { return n >= 0 && n < m_count ? m_points[n] : g_wayPoint; }

void CPath::SetKind(int kind) {
  m_kind = kind == 1 ? 1 : 0;
  ComputeInternal();
}

void CPath::SetClosed(bool closed) {
  m_closed = closed;
  ComputeInternal();
}

void CPath::SetPrecision(int precision) {
  m_precision = precision < 0 ? 0 : precision > PATH_MAX_PRECISION ? PATH_MAX_PRECISION : precision;
  ComputeInternal();
}

// Drops the points and the polyline but keeps the kind, the closed flag and the precision.
void CPath::Clear() {
  MEM_FREE(m_points);
  MEM_FREE(m_internal);
  m_points = nullptr;
  m_internal = nullptr;
  m_count = m_capacity = 0;
  m_internalCount = m_internalCapacity = 0;
  m_length = m_time = 0;
}

bool CPath::ReservePoints(int n) {
  if (n <= m_capacity) return true;
  int c = Grow(m_capacity, n);
  auto* grown = static_cast<PathPoint*>(MEM_REALLOC(m_points, sizeof(PathPoint) * static_cast<size_t>(c)));
  // The result goes to a separate variable first, so on failure m_points still refers to the old
  // block and the path stays usable.
  if (!grown) {
    dbg_csol->Output("Path: out of memory for %d points; the path is left as it was\n", n);
    return false;
  }
  m_points = grown;
  m_capacity = c;
  return true;
}

int CPath::AddPoint(float x, float y, float speed) {
  int n = m_count;
  InsertPoint(n, x, y, speed);
  return n;
}

// Returns whether the point was stored. A curved or closed path needs the full rebuild, since a
// new point changes more than its last segment; a straight open one only gains a segment, which
// keeps the building of long routes cheap.
bool CPath::AppendRoutePoint(float x, float y, float speed) {
  if (m_kind == 1 || m_closed) {
    const int before = m_count;
    AddPoint(x, y, speed);
    return m_count > before;
  }
  if (!ReservePoints(m_count + 1)) return false;
  m_points[m_count++] = PathPoint{x, y, speed};
  const int before = m_internalCount;
  AddInternalPoint(x, y, speed);
  if (m_internalCount == before) return true;  // the smoothed path stops short, as a recompute leaves it
  if (m_internalCount == 1) {
    m_length = m_time = 0;
    return true;
  }
  if (m_internalCount == 2) m_internal[0].l = 0;
  PathInternalPoint& a = m_internal[m_internalCount - 2];
  PathInternalPoint& b = m_internal[m_internalCount - 1];
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  // Adds the same terms as ComputeLength does for its last segment, so both ways give the same
  // length and time.
  m_length += d;
  b.l = m_length;
  m_time += d / ((a.speed + b.speed) * 0.005f);
  return true;
}

void CPath::InsertPoint(int n, float x, float y, float speed) {
  // n equal to m_count is allowed and appends. When the reserve fails the count does not change,
  // which is how AppendRoutePoint notices the failure.
  if (n < 0 || n > m_count) return;
  if (!ReservePoints(m_count + 1)) return;
  memmove(m_points + n + 1, m_points + n, sizeof(PathPoint) * static_cast<size_t>(m_count - n));
  m_points[n] = PathPoint{x, y, speed};
  ++m_count;
  ComputeInternal();
}

void CPath::ChangePoint(int n, float x, float y, float speed) {
  if (n < 0 || n >= m_count) return;
  m_points[n] = PathPoint{x, y, speed};
  ComputeInternal();
}

void CPath::DeletePoint(int n) {
  if (n < 0 || n >= m_count) return;
  memmove(m_points + n, m_points + n + 1, sizeof(PathPoint) * static_cast<size_t>(m_count - n - 1));
  --m_count;
  ComputeInternal();
}

void CPath::AddInternalPoint(float x, float y, float speed) {
  if (m_internalCount >= m_internalCapacity) {
    int c = Grow(m_internalCapacity, m_internalCount + 1);
    auto* grown =
        static_cast<PathInternalPoint*>(MEM_REALLOC(m_internal, sizeof(PathInternalPoint) * static_cast<size_t>(c)));
    if (!grown) return;  // the smoothed path stops short: its points so far stand
    m_internal = grown;
    m_internalCapacity = c;
  }
  m_internal[m_internalCount++] = PathInternalPoint{x, y, speed, 0};
}

void CPath::ComputeInternal() {
  if (m_kind == 1)
    ComputeCurved();
  else
    ComputeLinear();
  ComputeLength();
}

void CPath::ComputeLinear() {
  m_internalCount = 0;
  for (int i = 0; i < m_count; ++i) AddInternalPoint(m_points[i].x, m_points[i].y, m_points[i].speed);
  // Repeats the first point, so that the way back to the start is a segment with a length of its
  // own.
  if (m_closed && m_count > 0) AddInternalPoint(m_points[0].x, m_points[0].y, m_points[0].speed);
}

void CPath::HandlePiece(int depth, PathInternalPoint a, PathInternalPoint b, PathInternalPoint c) {
  if (depth == 0) return;
  // The point halfway along the quadratic curve from a to c with control point b. For a = (0, 0),
  // b = (8, 0) and c = (8, 8) it is (6, 2).
  PathInternalPoint m{(a.x + 2 * b.x + c.x) / 4, (a.y + 2 * b.y + c.y) / 4, (a.speed + 2 * b.speed + c.speed) / 4, 0};
  auto mid = [](const PathInternalPoint& p, const PathInternalPoint& q) {
    return PathInternalPoint{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.speed + q.speed) / 2, 0};
  };
  auto dist2 = [](const PathInternalPoint& p, const PathInternalPoint& q) {
    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
  };
  // Each half is a quadratic curve again, and is split further only while its control leg is
  // longer than 4 units (16 squared). First half, middle, second half is the order of travel,
  // which the running distances need. The depth bounds the output: depth 4 gives at most 15
  // points.
  if (dist2(a, b) > 16) HandlePiece(depth - 1, a, mid(a, b), m);
  AddInternalPoint(m.x, m.y, m.speed);
  if (dist2(b, c) > 16) HandlePiece(depth - 1, m, mid(b, c), c);
}

void CPath::ComputeCurved() {
  m_internalCount = 0;
  const int n = m_count;
  if (n == 0) return;
  // The pieces begin and end at midpoints between defined points, so an open path has to add its
  // true first and last points itself.
  if (!m_closed) AddInternalPoint(m_points[0].x, m_points[0].y, m_points[0].speed);
  const int c = m_closed ? 1 : 0;
  auto at = [&](int i) {
    const PathPoint& p = m_points[i % n];
    return PathInternalPoint{p.x, p.y, p.speed, 0};
  };
  auto mid = [](const PathInternalPoint& p, const PathInternalPoint& q) {
    return PathInternalPoint{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.speed + q.speed) / 2, 0};
  };
  // Each piece uses a defined point as its control and joins the next one at a shared midpoint.
  // Four points give two pieces when open (i = 0 to 1) and four when closed (i = 0 to 3), where
  // at() wraps the index around.
  for (int i = 0; i <= n + 2 * c - 3; ++i) {
    PathInternalPoint p = at(i), q = at(i + 1), r = at(i + 2);
    HandlePiece(m_precision, mid(p, q), q, mid(q, r));
  }
  if (m_closed) {
    // Without piece points (precision 0) there is nothing to close: the
    // path keeps no internal points and has length 0.
    if (m_internalCount > 0) {
      PathInternalPoint first = m_internal[0];
      AddInternalPoint(first.x, first.y, first.speed);
    }
  } else {
    AddInternalPoint(m_points[n - 1].x, m_points[n - 1].y, m_points[n - 1].speed);
  }
}

void CPath::ComputeLength() {
  m_length = 0;
  m_time = 0;
  if (m_internalCount <= 1) return;
  m_internal[0].l = 0;
  for (int i = 1; i < m_internalCount; ++i) {
    PathInternalPoint& a = m_internal[i - 1];
    PathInternalPoint& b = m_internal[i];
    float dx = b.x - a.x, dy = b.y - a.y;
    float d = std::sqrt(dx * dx + dy * dy);
    m_length += d;
    // l is the distance from the start to this point: (0, 0), (3, 4), (3, 10) get 0, 5 and 11.
    // GetPosition searches these values, so they must not decrease.
    b.l = m_length;
    // Speeds are percentages, and the factor averages the two ends: (100 + 100) * 0.005 is 1, so
    // the time equals the distance, while two speeds of 50 double it.
    m_time += d / ((a.speed + b.speed) * 0.005f);
  }
}

void CPath::GetPosition(float t, float* x, float* y, float* speed) const {
  // What an empty path reports: the origin at speed 100.
  float rx = 0, ry = 0, rs = 100;
  if (m_internalCount > 0) {
    const PathInternalPoint* p = m_internal;
    // A single point, or points that all coincide, leave no distance to interpolate over.
    if (m_internalCount == 1 || m_length == 0) {
      rx = p[0].x, ry = p[0].y, rs = p[0].speed;
    } else {
      if (!(t > 0)) t = 0;  // NaN reads as the start
      if (t > 1) t = 1;
      if (t == 0) {
        rx = p[0].x, ry = p[0].y, rs = p[0].speed;
      } else if (t == 1) {
        const PathInternalPoint& e = p[m_internalCount - 1];
        rx = e.x, ry = e.y, rs = e.speed;
      } else {
        float a = m_length * t;
        // Finds the segment that holds distance a, stopping at the last one. With l = 0, 10, 30
        // and t = 0.5, a is 15, s becomes 1 and f is 5 / 20 = 0.25.
        int s = 0;
        while (s < m_internalCount - 2 && a >= p[s + 1].l) ++s;
        const PathInternalPoint& u = p[s];
        const PathInternalPoint& v = p[s + 1];
        float seg = v.l - u.l;
        // Guards the division when both ends of the segment coincide.
        if (seg != 0) {
          float f = (a - u.l) / seg;
          rx = u.x + (v.x - u.x) * f;
          ry = u.y + (v.y - u.y) * f;
          rs = u.speed + (v.speed - u.speed) * f;
        } else {
          rx = u.x, ry = u.y, rs = u.speed;
        }
      }
    }
  }
  if (x) *x = rx;
  if (y) *y = ry;
  if (speed) *speed = rs;
}

float CPath::XPosition(float t) const {
  float x;
  GetPosition(t, &x, nullptr, nullptr);
  return x;
}
float CPath::YPosition(float t) const {
  float y;
  GetPosition(t, nullptr, &y, nullptr);
  return y;
}
float CPath::Speed(float t) const {
  float s;
  GetPosition(t, nullptr, nullptr, &s);
  return s;
}

void CPath::Center(float* cx, float* cy) const {
  // The middle of the bounding box of the defined points, not of the curve. Without points the
  // start values cancel out and the centre is (0, 0).
  float minx = 1e8f, miny = 1e8f, maxx = -1e8f, maxy = -1e8f;
  for (int i = 0; i < m_count; ++i) {
    minx = std::fmin(minx, m_points[i].x);
    maxx = std::fmax(maxx, m_points[i].x);
    miny = std::fmin(miny, m_points[i].y);
    maxy = std::fmax(maxy, m_points[i].y);
  }
  *cx = (minx + maxx) / 2;
  *cy = (miny + maxy) / 2;
}

void CPath::Reverse() {
  if (m_count < 2) return;
  for (int i = 0, j = m_count - 1; i < j; ++i, --j) {
    PathPoint t = m_points[i];
    m_points[i] = m_points[j];
    m_points[j] = t;
  }
  // Speeds travel with their points, but the distances have to be measured again from the new
  // start.
  ComputeInternal();
}

void CPath::ShiftNoCompute(float dx, float dy) {
  for (int i = 0; i < m_count; ++i) {
    m_points[i].x += dx;
    m_points[i].y += dy;
  }
}

void CPath::Shift(float dx, float dy) {
  ShiftNoCompute(dx, dy);
  ComputeInternal();
}

void CPath::Mirror() {
  float cx, cy;
  Center(&cx, &cy);
  // Moves the centre to the origin, so that the negation leaves the path in place. With x from 0
  // to 10 the centre is 5, and a point at 2 goes to -3, 3 and finally 8. The shifts skip the
  // rebuild, which is needed only once at the end.
  ShiftNoCompute(-cx, -cy);
  for (int i = 0; i < m_count; ++i) m_points[i].x = -m_points[i].x;
  ShiftNoCompute(cx, cy);
  ComputeInternal();
}

void CPath::Flip() {
  float cx, cy;
  Center(&cx, &cy);
  ShiftNoCompute(-cx, -cy);
  for (int i = 0; i < m_count; ++i) m_points[i].y = -m_points[i].y;
  ShiftNoCompute(cx, cy);
  ComputeInternal();
}

void CPath::Rotate(float degrees) {
  float cx, cy;
  Center(&cx, &cy);
  ShiftNoCompute(-cx, -cy);
  const float a = degrees * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < m_count; ++i) {
    // Both old coordinates are copied first, since the new y still needs the old x. Turning (1, 0)
    // by 90 degrees gives about (0, -1), which is counterclockwise where y grows downwards.
    float x = m_points[i].x, y = m_points[i].y;
    m_points[i].x = x * c + y * s;
    m_points[i].y = y * c - x * s;
  }
  ShiftNoCompute(cx, cy);
  ComputeInternal();
}

void CPath::Scale(float sx, float sy) {
  float cx, cy;
  Center(&cx, &cy);
  ShiftNoCompute(-cx, -cy);
  // Works about the centre: a factor of 1 leaves an axis unchanged and a negative one also mirrors
  // it.
  for (int i = 0; i < m_count; ++i) {
    m_points[i].x *= sx;
    m_points[i].y *= sy;
  }
  ShiftNoCompute(cx, cy);
  ComputeInternal();
}

void CPath::Append(const CPath* other) {
  if (!other || other->m_count == 0) return;
  const int n = other->m_count;  // read first: other may be this path
  if (!ReservePoints(m_count + n)) return;
  // other->m_points is read after the reserve, because when a path is appended to itself the
  // reallocation may have moved the block.
  memmove(m_points + m_count, other->m_points, sizeof(PathPoint) * static_cast<size_t>(n));
  m_count += n;
  ComputeInternal();
}

void CPath::Assign(const CPath* other) {
  if (!other || other == this) return;
  m_kind = other->m_kind;
  m_closed = other->m_closed;
  m_precision = other->m_precision;
  // Set before the reserve, so a failed allocation leaves an empty path that already has the new
  // kind, closed flag and precision.
  m_count = 0;
  if (!ReservePoints(other->m_count)) {
    ComputeInternal();
    return;
  }
  if (other->m_count) memcpy(m_points, other->m_points, sizeof(PathPoint) * static_cast<size_t>(other->m_count));
  m_count = other->m_count;
  ComputeInternal();
}

void CPath::Draw(float x, float y, bool absolute) const {
  // One step for every 4 units of length: a length of 100 gives 25 vertices, or 26 when closed.
  // Paths too short for one step draw nothing.
  const int steps = static_cast<int>(std::nearbyint(m_length * 0.25f));
  if (steps <= 0) return;
  const int d = steps + (m_closed ? 1 : 0);
  float sx, sy;
  GetPosition(0, &sx, &sy, nullptr);
  // Unless absolute is set, the offset moves the path so that its start lands on (x, y).
  float ox = absolute ? x : x - sx;
  float oy = absolute ? y : y - sy;
  Texture* white = g_SolidWhiteTexturePtr ? g_SolidWhiteTexturePtr->texture : nullptr;
  auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_LINESTRIP, white, 16, d));
  if (!v) return;
  for (int k = 0; k < d; ++k) {
    float px, py;
    GetPosition(static_cast<float>(k) / static_cast<float>(d), &px, &py, nullptr);
    // Packs alpha into the top byte over the 24-bit colour: alpha 0x80 with colour 0x0000FF gives
    // 0x800000FF.
    v[k] = Vertex16{px + ox, py + oy, GR_Depth, (Draw_Alpha << 24) | (Draw_Color & 0xFFFFFF)};
  }
}

// collision_tests.cpp -- whether an instance touches a point, rectangle,
// ellipse, segment or another instance: box first, then separating axes for
// rotated-rectangle and precise sprites, then the sprite's pixel masks, or
// the bounding-box attachments of an instance's skeleton.
#include "engine/object/collision_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/profiler.h"
#include "engine/object/instance.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// Answers each overlap question in stages of rising cost and returns at the first stage that
// settles it. The tests share the instance's m_bbox, so each brings it up to date before reading
// it; with a skeleton this also overwrites the instance's box and its m_precise. Boxes hold
// inclusive pixel edges, so a real coordinate is compared with right + 1 and bottom + 1. Next
// comes the rotated rectangle built from the sprite's own box, where the sprite calls for it, and
// last the pixel masks or skeleton, reached when the caller passes precise and the flags agree.
constexpr double kDegToRad = 0.017453292;

// Rounds by the current floating-point mode, by default halves to the even neighbour: 2.5 gives 2
// and 3.5 gives 4.
int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }


// The fraction of the image index is dropped toward zero, so 2.9 is still frame 2. The result is
// not wrapped to the number of frames here.
int Frame(const CInstance* instance) { return static_cast<int>(std::trunc(instance->m_imageIndex)); }

void EnsureBox(CInstance* instance) {
  if (instance->m_bboxDirty) instance->Compute_BoundingBox(true);
}

// The first step of the single-instance tests: an instance with a skeleton
// takes the skeleton's box for the pose shown, clean and precise; any box
// still dirty is then recomputed.
void PrepareBox(CInstance* instance) {
  tagQXRECT box;
  if (Instance_SkeletonBox(instance, &box)) {
    // The pose may differ from the last call, so the box is taken afresh each time. Clearing the
    // dirty flag keeps EnsureBox below from replacing it with a computed one.
    instance->m_bbox = box;
    instance->m_bboxDirty = false;
    instance->m_precise = true;
  }
  EnsureBox(instance);
}

// The boxes of a pair, recomputed when dirty (the other's first), lie apart;
// touching boxes overlap.
bool BoxesApart(CInstance* self, CInstance* other) {
  EnsureBox(other);
  EnsureBox(self);
  const tagQXRECT& a = self->m_bbox;
  const tagQXRECT& b = other->m_bbox;
  // The edges are inclusive pixels, hence the strict comparisons: right 10 against left 10 shares
  // a column and overlaps, right 10 against left 11 is apart.
  return a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
}

// The skeleton state the precise tests use: that of an instance drawn with a
// skeleton sprite (made when missing), whatever its mask, else null.
CSkeletonInstance* SkeletonState(CInstance* instance) { return instance->SkeletonAnimation(); }

// The shadow of a shape on one axis. lo above hi means that no point was counted.
struct Interval {
  double lo, hi;
};

// The unit normal of the edge from a to b. Equal points divide 0 by 0 and give a NaN axis, which
// Project and Overlaps turn into "apart".
CollisionPoint Axis(const CollisionPoint& a, const CollisionPoint& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len = std::sqrt(dx * dx + dy * dy);
  return CollisionPoint{-dy / len, dx / len};
}

Interval Project(const CollisionPoint* points, int n, const CollisionPoint& axis) {
  // Starts as an empty interval. std::min and std::max keep their first argument when the second
  // is NaN, so on a NaN axis it stays empty and Overlaps answers false.
  Interval r{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (int i = 0; i < n; ++i) {
    double d = points[i].x * axis.x + points[i].y * axis.y;
    r.lo = std::min(r.lo, d);
    r.hi = std::max(r.hi, d);
  }
  return r;
}

// Overlapping intervals strictly; touching (or a degenerate axis) is apart.
bool Overlaps(const Interval& a, const Interval& b) { return a.hi > b.lo && a.lo < b.hi; }

}  // namespace

CSprite* Collision_Sprite(const CInstance* instance) {
  // Index 0 is a valid mask; a negative mask index falls back to the drawn sprite.
  return Sprite_Data(instance->m_maskIndex >= 0 ? instance->m_maskIndex : instance->m_spriteIndex);
}

// Scales the sprite's box about its origin, rotates it and moves it to the instance's position.
// The sprite is used without a null check, so callers must make sure there is one.
void getPoints(const CInstance* instance, CollisionRotatedRect& corners) {
  const CSprite* sprite = Collision_Sprite(instance);
  const tagQXRECT& b = sprite->m_bbox;
  double ox = sprite->m_xOrigin, oy = sprite->m_yOrigin;
  double a0 = (std::min(b.left, b.right) - ox) * instance->m_imageScaleX;
  // The + 1 turns the inclusive right pixel into an outer edge. With left 0, right 15, origin 8
  // and scale 2, a0 is -16 and a1 is 16: 16 pixels doubled to 32.
  double a1 = (std::max(b.left, b.right) - ox + 1) * instance->m_imageScaleX;
  double b0 = (std::min(b.top, b.bottom) - oy) * instance->m_imageScaleY;
  double b1 = (std::max(b.top, b.bottom) - oy + 1) * instance->m_imageScaleY;
  // The angle is negated because y grows downward: at 90 degrees a point 10 to the right of the
  // origin lands 10 above it.
  double t = -instance->m_imageAngle * kDegToRad;
  double c = std::cos(t), s = std::sin(t);
  const double as[4] = {a0, a1, a1, a0};
  const double bs[4] = {b0, b0, b1, b1};
  for (int i = 0; i < 4; ++i) {
    // Corners snap to whole coordinates, so a rectangle scaled very thin can end with two equal
    // corners, and the axis tests then report no overlap.
    corners.corner[i].x = std::nearbyint(instance->m_x + c * as[i] - s * bs[i]);
    corners.corner[i].y = std::nearbyint(instance->m_y + s * as[i] + c * bs[i]);
  }
}

void getPointsLine(double x1, double y1, double x2, double y2, CollisionSegment& segment) {
  segment.end[0] = CollisionPoint{x1, y1};
  segment.end[1] = CollisionPoint{x2, y2};
}

bool sa_checkCollision(const CollisionRotatedRect& a, const CollisionRotatedRect& b) {
  // Opposite sides are parallel, so two neighbouring edges of each rectangle supply all the
  // normals needed. One axis with a gap proves the pair apart.
  const CollisionPoint axes[4] = {Axis(a.corner[0], a.corner[1]), Axis(a.corner[1], a.corner[2]),
                                  Axis(b.corner[0], b.corner[1]), Axis(b.corner[1], b.corner[2])};
  for (const CollisionPoint& axis : axes)
    if (!Overlaps(Project(a.corner, 4, axis), Project(b.corner, 4, axis))) return false;
  return true;
}

bool sa_checkCollisionLine(const CollisionRotatedRect& a, const CollisionSegment& segment) {
  // Two normals from the rectangle and one from the segment. A segment whose ends are equal has no
  // normal, so the result is false.
  const CollisionPoint axes[3] = {Axis(a.corner[0], a.corner[1]), Axis(a.corner[1], a.corner[2]),
                                  Axis(segment.end[0], segment.end[1])};
  for (const CollisionPoint& axis : axes)
    if (!Overlaps(Project(a.corner, 4, axis), Project(segment.end, 2, axis))) return false;
  return true;
}

// Works from the sprites' boxes, not from m_bbox. Both instances must have a collision sprite.
bool SeparatingAxisCollision(const CInstance* a, const CInstance* b) {
  CollisionRotatedRect ra, rb;
  getPoints(a, ra);
  getPoints(b, rb);
  return sa_checkCollision(ra, rb);
}

bool SeparatingAxisCollisionLine(const CInstance* instance, double x1, double y1, double x2, double y2) {
  CollisionRotatedRect r;
  CollisionSegment s;
  getPoints(instance, r);
  getPointsLine(x1, y1, x2, y2, s);
  return sa_checkCollisionLine(r, s);
}

// The centre and half axes use integer division: for 0 to 9 the centre is 4 and the half axis 4,
// so on the centre row x = 8 lies inside and x = 9 outside.
bool InEll(int left, int top, int right, int bottom, double x, double y) {
  int ex = (left + right) / 2, ey = (top + bottom) / 2;
  int ax = (right - left) / 2, ay = (bottom - top) / 2;
  // A half axis of 0 (an ellipse one pixel across) is a line: only its own
  // column or row lies in it, instead of a division by zero.
  auto term = [](double d, int half) {
    if (half == 0) return d == 0 ? 0.0 : std::numeric_limits<double>::infinity();
    double q = d / half;
    return q * q;
  };
  return term(x - ex, ax) + term(y - ey, ay) <= 1.0;
}

bool CInstance::Collision_Point(float x, float y, bool precise) {
  PrepareBox(this);
  // The upper limits are written as negated "less than" so that a NaN coordinate also counts as a
  // miss. With right 15, x = 15.9 hits and x = 16 misses.
  if (!(x < m_bbox.right + 1) || x < m_bbox.left || !(y < m_bbox.bottom + 1) || y < m_bbox.top || m_marked)
    return false;
  CSprite* sprite = Collision_Sprite(this);
  if (!sprite || sprite->m_numb <= 0) return false;
  // The sprite's own flag is asked here, while the rectangle, ellipse and segment tests ask the
  // instance's m_precise.
  if (!precise || !sprite->m_precise) return true;
  if (CSkeletonInstance* skeleton = SkeletonState(this))
    return skeleton->PointCollision(Frame(this), m_x, m_y, m_imageScaleX, m_imageScaleY, m_imageAngle, x, y);
  return sprite->PreciseCollisionPoint(Frame(this), &m_bbox, Nearest(m_x), Nearest(m_y), m_imageScaleX,
                                       m_imageScaleY, m_imageAngle, Nearest(x), Nearest(y));
}

namespace {

// The box test shared by the rectangle, ellipse and segment tests.
bool BoxMisses(const tagQXRECT& b, double x1, double y1, double x2, double y2) {
  // The corners may come in any order, as the min and max sort them. The right and bottom edges
  // are open at + 1, as in the point test.
  return std::min(x1, x2) >= b.right + 1 || std::max(x1, x2) < b.left || std::min(y1, y2) >= b.bottom + 1 ||
         std::max(y1, y2) < b.top;
}

}  // namespace

bool CInstance::Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise) {
  PrepareBox(this);
  if (BoxMisses(m_bbox, x1, y1, x2, y2) || m_marked) return false;
  // This return comes before the sprite lookup, so a box hit can count even for an instance
  // without a sprite.
  if (!precise || !m_precise) return true;
  CSprite* sprite = Collision_Sprite(this);
  if (!sprite || sprite->m_numb <= 0) return false;
  // The masks need whole, ordered edges: x from 10.4 to 3.5 becomes left 4, right 10.
  tagQXRECT r{Nearest(std::min(x1, x2)), Nearest(std::min(y1, y2)), Nearest(std::max(x1, x2)),
              Nearest(std::max(y1, y2))};
  if (CSkeletonInstance* skeleton = SkeletonState(this))
    return skeleton->RectangleCollision(Frame(this), m_x, m_y, m_imageScaleX, m_imageScaleY, m_imageAngle,
                                        static_cast<float>(r.left), static_cast<float>(r.top),
                                        static_cast<float>(r.right), static_cast<float>(r.bottom));
  return sprite->PreciseCollisionRectangle(Frame(this), &m_bbox, Nearest(m_x), Nearest(m_y), m_imageScaleX,
                                           m_imageScaleY, m_imageAngle, &r);
}

bool CInstance::Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise) {
  PrepareBox(this);
  if (BoxMisses(m_bbox, x1, y1, x2, y2) || m_marked) return false;
  // An ellipse that rounds to no width or height has no area to test, so it is handled as a
  // rectangle.
  if (Nearest(x1) == Nearest(x2) || Nearest(y1) == Nearest(y2)) return Collision_Rectangle(x1, y1, x2, y2, precise);
  tagQXRECT r{Nearest(std::min(x1, x2)), Nearest(std::min(y1, y2)), Nearest(std::max(x1, x2)),
              Nearest(std::max(y1, y2))};
  double cx = (static_cast<double>(x1) + x2) * 0.5, cy = (static_cast<double>(y1) + y2) * 0.5;
  const tagQXRECT& b = m_bbox;
  // The bounding rectangles already overlap. If the centre also lies within the box's columns or
  // rows, the ellipse has its full extent there and must reach the box.
  bool touches = (b.left <= cx && cx <= b.right) || (b.top <= cy && cy <= b.bottom);
  if (!touches) {
    const int px[4] = {b.left, b.left, b.right, b.right};
    const int py[4] = {b.top, b.bottom, b.top, b.bottom};
    // Otherwise the box lies diagonally from the centre and its nearest point is a corner. For an
    // ellipse from 0,0 to 20,20 and a box starting at 18,18, that corner gives 0.64 + 0.64 = 1.28,
    // a miss although the rectangles overlap.
    for (int i = 0; i < 4 && !touches; ++i) touches = InEll(r.left, r.top, r.right, r.bottom, px[i], py[i]);
    if (!touches) return false;
  }
  if (!precise || !m_precise) return true;
  if (CSkeletonInstance* skeleton = SkeletonState(this))
    return skeleton->EllipseCollision(Frame(this), static_cast<float>(Nearest(m_x)), static_cast<float>(Nearest(m_y)),
                                      m_imageScaleX, m_imageScaleY, m_imageAngle, &r);
  CSprite* sprite = Collision_Sprite(this);
  if (!sprite || sprite->m_numb <= 0) return false;
  return sprite->PreciseCollisionEllipse(Frame(this), &m_bbox, Nearest(m_x), Nearest(m_y), m_imageScaleX,
                                         m_imageScaleY, m_imageAngle, &r);
}

bool CInstance::Collision_Line(float x1, float y1, float x2, float y2, bool precise) {
  PrepareBox(this);
  if (BoxMisses(m_bbox, x1, y1, x2, y2) || m_marked) return false;
  double sx = x1, sy = y1, ex = x2, ey = y2;
  // Ordering the ends left to right lets the clipping below treat sx as the left end. Both
  // coordinates swap together to keep the same segment.
  if (x2 < x1) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  const tagQXRECT& b = m_bbox;
  if (sx < b.left) {
    // Moves the left end to the box's left edge along the slope. As ex is at least sx, the + 1
    // keeps the divisor at 1 or more, even for a vertical segment. From 0,0 to 19,9 with left 10,
    // sy becomes 10 / 20 * 10 = 5.
    sy = sy + (ey + 1 - sy) / (ex + 1 - sx) * (b.left - sx);
    sx = b.left;
  }
  if (ex > b.right + 1) {
    ey = ey + (ey + 1 - sy) / (ex + 1 - sx) * (b.right + 1 - ex);
    ex = b.right + 1;
  }
  // Repeats the vertical check on the clipped part: a slanted segment can pass the first box test
  // and still go by above or below the box.
  if ((sy < b.top && ey < b.top) || (sy >= b.bottom + 1 && ey >= b.bottom + 1)) return false;
  CSprite* sprite = Collision_Sprite(this);
  if (!sprite || sprite->m_numb <= 0) return false;
  // A plain box needs no axis test, since the clipped segment is known to meet it. For other
  // sprites m_bbox can include empty corners around the rotated shape.
  if (sprite->m_precise || sprite->m_rotatedBox) {
    CollisionRotatedRect rr;
    CollisionSegment seg;
    getPoints(this, rr);
    getPointsLine(sx, sy, ex, ey, seg);
    if (!sa_checkCollisionLine(rr, seg)) return false;
  }
  if (!precise || !m_precise) return true;
  if (CSkeletonInstance* skeleton = SkeletonState(this))
    return skeleton->LineCollision(Frame(this), m_x, m_y, m_imageScaleX, m_imageScaleY, m_imageAngle,
                                   static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(ex),
                                   static_cast<float>(ey));
  return sprite->PreciseCollisionLine(Frame(this), &m_bbox, Nearest(m_x), Nearest(m_y), m_imageScaleX,
                                      m_imageScaleY, m_imageAngle, Nearest(sx), Nearest(sy), Nearest(ex),
                                      Nearest(ey));
}

bool CInstance::Collision_Instance(CInstance* other, bool precise) {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_COLLISION_INSTANCE);
  // Rejects itself, null and marked instances, but does not look at m_deactivated; callers that
  // care check it themselves.
  if (other == this || !other || m_marked || other->m_marked) return false;
  // An instance with a skeleton answers for the pair.
  if (SkeletonState(this)) return Collision_Skeleton(other, precise);
  // The roles swap here: the other instance becomes the one whose skeleton is tested.
  if (SkeletonState(other)) return other->Collision_Skeleton(this, precise);
  if (BoxesApart(this, other)) return false;
  CSprite* sa = Collision_Sprite(this);
  CSprite* sb = Collision_Sprite(other);
  if (!sa || !sb || sa->m_numb <= 0 || sb->m_numb <= 0) return false;
  bool shaped = sa->m_precise || sa->m_rotatedBox || sb->m_precise || sb->m_rotatedBox;
  // For two plain sprites the overlap of the boxes is the whole answer.
  if (!shaped) return true;
  if (!SeparatingAxisCollision(this, other)) return false;
  if (!precise) return true;
  // One precise sprite is enough to go on to the masks; two rotated boxes are settled by their
  // axes.
  if (!sa->m_precise && !sb->m_precise) return true;
  return sa->PreciseCollision(Frame(this), &m_bbox, Instance_ConvertPosition(m_x), Instance_ConvertPosition(m_y), m_imageScaleX, m_imageScaleY,
                              m_imageAngle, sb, Frame(other), &other->m_bbox, Instance_ConvertPosition(other->m_x),
                              Instance_ConvertPosition(other->m_y), other->m_imageScaleX, other->m_imageScaleY,
                              other->m_imageAngle);
}

bool CInstance::Collision_Skeleton(CInstance* other, bool precise) {
  CSkeletonInstance* skeleton = SkeletonState(this);
  CSkeletonInstance* otherSkeleton = SkeletonState(other);
  // Both skeleton boxes for the poses shown, this one first.
  PrepareBox(this);
  // A partner without a skeleton is left to BoxesApart, which recomputes its box if dirty.
  if (otherSkeleton) PrepareBox(other);
  if (BoxesApart(this, other)) return false;
  CSprite* sb = Collision_Sprite(other);
  if (!sb) return false;
  // Settles two cases at once: a sprite without frames cannot be hit, and an imprecise request is
  // content with the overlapping boxes.
  if (sb->m_numb <= 0 || !precise) return sb->m_numb > 0;
  const CSprite* sa = Collision_Sprite(this);
  // A missing sprite on this side counts as not precise. Rotated boxes get no axis test on this
  // path, so the box overlap decides.
  if ((!sa || !sa->m_precise) && !sb->m_precise) return true;
  // Placed after the box answers, which need no skeleton state; from here on the state is
  // dereferenced.
  if (!skeleton) return false;
  if (otherSkeleton)
    return skeleton->SkeletonCollision(Frame(this), m_x, m_y, m_imageScaleX, m_imageScaleY, m_imageAngle,
                                       otherSkeleton, Frame(other), other->m_x, other->m_y, other->m_imageScaleX,
                                       other->m_imageScaleY, other->m_imageAngle);
  return skeleton->SpriteCollision(Frame(this), m_x, m_y, m_imageScaleX, m_imageScaleY, m_imageAngle, sb,
                                   &other->m_bbox, Frame(other), other->m_x, other->m_y, other->m_imageScaleX,
                                   other->m_imageScaleY, other->m_imageAngle);
}

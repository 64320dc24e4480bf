// collision_tests.h -- the shapes of the instance collision tests: an
// instance's rotated rectangle, segments, and their separating-axis tests.
#pragma once

struct CInstance;
class CSprite;

struct CollisionPoint {
  double x, y;
};
// Corners left-top, right-top, right-bottom, left-bottom in room coordinates.
struct CollisionRotatedRect {
  CollisionPoint corner[4];
};
struct CollisionSegment {
  CollisionPoint end[2];
};

// The sprite of the instance's mask, else of its sprite; null without one.
CSprite* Collision_Sprite(const CInstance* instance);
// The rotated rectangle of the instance's collision sprite box (needs one).
void getPoints(const CInstance* instance, CollisionRotatedRect& corners);
void getPointsLine(double x1, double y1, double x2, double y2, CollisionSegment& segment);
// Touching counts as apart.
bool sa_checkCollision(const CollisionRotatedRect& a, const CollisionRotatedRect& b);
bool sa_checkCollisionLine(const CollisionRotatedRect& a, const CollisionSegment& segment);
bool SeparatingAxisCollision(const CInstance* a, const CInstance* b);
bool SeparatingAxisCollisionLine(const CInstance* instance, double x1, double y1, double x2, double y2);
// A point in the ellipse inscribed in the rectangle (integer half axes).
bool InEll(int left, int top, int right, int bottom, double x, double y);

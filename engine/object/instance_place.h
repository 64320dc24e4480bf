// instance_place.h -- the queries of the running world built on the instance
// collision tests: which instance lies at a point, in a rectangle, ellipse or
// along a line, trial moves, moving to contact or outside, and bouncing. The
// motion planners (motion_grid.h) test places with them.
#pragma once

struct CInstance;
class CDS_List;

// Shape queries over the live candidates of a target (-3, an object with its
// descendants, or an instance id; other values find nothing). Without a hit
// list the first hit; with one every hit is appended (as a pointer value)
// and the answer is null. notme skips self.
CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int target, bool precise, bool notme,
                                  CDS_List* list);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notme, CDS_List* list);
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme, CDS_List* list);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                 bool precise, bool notme, CDS_List* list);
// The precise point test, self included.
CInstance* Command_InstancePosition(float x, float y, int target, CDS_List* list);
bool Command_ObjectAt(float x, float y, int target);
// Trial moves: self stands at (x, y) for the test and goes back after it.
CInstance* Command_InstancePlace(CInstance* self, float x, float y, int target, CDS_List* list);
bool Command_IsMeeting(CInstance* self, int target, float x, float y);
bool Command_IsFree(CInstance* self, float x, float y);   // no solid instance collides
bool Command_IsEmpty(CInstance* self, float x, float y);  // no instance collides
// Unit steps towards direction (up to lrint(maximum), else 1000) against
// solid instances, or all of them.
void Command_MoveContact(CInstance* self, float direction, float maximum, bool all);
void Command_MoveOutside(CInstance* self, float direction, float maximum, bool all);
void Command_Bounce(CInstance* self, bool advanced, bool all);

// query_builtins_collision.h -- the shape, position and placement query
// built-ins (registered among the instance rows by QueryBuiltins_Register).
#pragma once

#include "engine/core/function_table.h"

// Declares the routines that scripts call to test points, shapes and placements against instances.
// They share one signature, so that each can sit in a function table row: script arguments arrive
// in args with their number in argc, self and other give the calling context, and the answer goes
// back through result. The five shape tests and the two instance lookups each come as a pair, a
// plain form and a List form, while the four position routines have no List twin.
void F_CollisionPoint(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionPointList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionRectangle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionRectangleList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionCircle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionCircleList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionEllipse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionEllipseList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionLine(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CollisionLineList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InstancePosition(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InstancePositionList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InstancePlace(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_InstancePlaceList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PositionEmpty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The table form of the test that QXOSL_position_meeting offers to compiled code: here the point
// and target are still script values in args, while the direct form takes them already converted.
void F_PositionMeeting(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PositionDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PositionChange(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Direct form for compiled code: as position_meeting, the point truncated
// to integers when fast collision is on.
bool QXOSL_position_meeting(CInstance* self, CInstance* other, float x, float y, int target);

// room_builtins.h -- the groups of the game family built here: paths and
// motion planners, and rooms, game control and the geometric containment
// tests; each group registers its rows in family order.
#pragma once

#include "engine/core/function_table.h"

// path_start ... mp_grid_to_ds_grid (23 rows).
void Game_RegisterPathFunctions();
// room_goto ... rectangle_in_circle (21 rows).
void Game_RegisterRoomFunctions();

// The triangle rule of the containment tests: inside when u >= 0, v >= 0 and
// u + v < 1 in the triangle's own coordinates.
bool Point_In_Triangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);

void F_PathStart(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PathEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MpGridPath(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_MpLinearPath(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_RoomNext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_RoomPrevious(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Point_In_Rectangle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Point_In_Triangle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Point_In_Circle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Rectangle_In_Rectangle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Rectangle_In_Triangle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Rectangle_In_Circle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

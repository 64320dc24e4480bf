// array_builtins.h -- array built-ins: length queries, element reads and
// writes through calls (1D and 2D, with pre/post forms), comparison within
// the math tolerance, creation and block copy.
#pragma once

#include "engine/core/function_table.h"

// The writers refuse a non-array argument 0 first, then a wrong argument count, and store into the
// record shared with the caller. The 2D forms fold row and column into one cell index, row *
// ARRAY_INDEX_ROW + column, so both families end in the same read and write calls.
void F_array_length_1d(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_length_2d(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_height_2d(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_get(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_set(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_set_pre(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_set_post(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_get_2D(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_set_2D(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_set_2D_pre(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_set_2D_post(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_equals(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_array_create(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Argument order is destination, its index, source, its index, length. Copying 3 cells from index
// 0 to 1 within one array runs backwards, so cell 2 reaches 3 before cell 1 replaces it.
void F_array_copy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

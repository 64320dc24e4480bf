// js_math.h -- the Math object: its constants and functions.
#pragma once

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

void JS_Math_abs(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_acos(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_asin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_atan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_atan2(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_ceil(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_cos(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_exp(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_floor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_log(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_max(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_min(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_pow(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_random(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_round(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_sin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_sqrt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_tan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// x to the power y by the script rules (NaN, zeros and infinities as the
// language defines them, before the C library's pow).
double JS_MathPow(double x, double y);
// Round to the nearest integer, halves toward +Infinity; NaN, the
// infinities and zeros as they are, -0 for [-0.5, 0).
double JS_MathRound(double x);

// The Math object made by JS_MathObjectSetup (null before).
extern QXObjectBase* g_JSMathObject;

// math_builtins.h -- the number, trigonometry and geometry built-ins, the
// engine-wide comparison tolerance, the direct typed entry points compiled
// code calls, and InitMathFunctions, which registers the whole core family.
#pragma once

#include "engine/core/function_table.h"
#include "engine/core/qx_rvalue.h"

// Told of every new tolerance (selector 1, the tolerance) when compiled code
// registered it at load; null otherwise. g_OSLMathEpsilon is qx_rvalue.h's.

// Registers the 117 rows of the core family (types, arrays, random numbers,
// numbers, conversions, strings, geometry) in their fixed order.
void InitMathFunctions();

// ---- direct entry points for compiled code ----
double QXOSL_abs(double x);
double QXOSL_sign(double x);
double QXOSL_sins(double radians);
double QXOSL_cos(double radians);
double QXOSL_degtorad(double degrees);
float QXOSL_point_direction(float x1, float y1, float x2, float y2);
float QXOSL_lengthdir_x(float length, float direction);
float QXOSL_lengthdir_y(float length, float direction);
// The result is released first and then holds a copy of the winning value.
QXRValue& QXOSL_min(QXRValue& result, int count, QXRValue** values);
QXRValue& QXOSL_max(QXRValue& result, int count, QXRValue** values);

// ---- built-ins (TRoutine) ----
#define MATH_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
MATH_BUILTIN(abs);
MATH_BUILTIN(round);
MATH_BUILTIN(floor);
MATH_BUILTIN(ceil);
MATH_BUILTIN(sign);
MATH_BUILTIN(frac);
MATH_BUILTIN(sqrt);
MATH_BUILTIN(sqr);
MATH_BUILTIN(exp);
MATH_BUILTIN(ln);
MATH_BUILTIN(log2);
MATH_BUILTIN(log10);
MATH_BUILTIN(sin);
MATH_BUILTIN(cos);
MATH_BUILTIN(tan);
MATH_BUILTIN(arcsin);
MATH_BUILTIN(arccos);
MATH_BUILTIN(arctan);
MATH_BUILTIN(arctan2);
MATH_BUILTIN(dsin);
MATH_BUILTIN(dcos);
MATH_BUILTIN(dtan);
MATH_BUILTIN(darcsin);
MATH_BUILTIN(darccos);
MATH_BUILTIN(darctan);
MATH_BUILTIN(darctan2);
MATH_BUILTIN(degtorad);
MATH_BUILTIN(radtodeg);
MATH_BUILTIN(power);
MATH_BUILTIN(logn);
MATH_BUILTIN(min);
MATH_BUILTIN(max);
MATH_BUILTIN(mean);
MATH_BUILTIN(median);
MATH_BUILTIN(clamp);
MATH_BUILTIN(lerp);
MATH_BUILTIN(point_distance);
MATH_BUILTIN(point_direction);
MATH_BUILTIN(lengthdir_x);
MATH_BUILTIN(lengthdir_y);
MATH_BUILTIN(point_distance_3d);
MATH_BUILTIN(dot_product);
MATH_BUILTIN(dot_product_normalised);
MATH_BUILTIN(dot_product_3d);
MATH_BUILTIN(dot_product_3d_normalised);
MATH_BUILTIN(math_set_epsilon);
MATH_BUILTIN(math_get_epsilon);
MATH_BUILTIN(angle_difference);
#undef MATH_BUILTIN

// js_number.h -- the Number constructor, its constants and Number.prototype
// with the number formats.
#pragma once

#include <string>

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

void JS_Number_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_Prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_Prototype_toLocaleString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_Prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_Prototype_toFixed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_Prototype_toExponential(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_Prototype_toPrecision(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The digits of a finite or infinite number in a radix of 2..36 (lower-case
// letters above 9). Fraction digits stop when the fraction is used up or
// when they carry more than a double's precision.
std::string JS_NumberToRadixString(double value, int radix);
// The three formats for a finite x with |x| < 1e21 (toFixed), any x
// (toExponential: digits -1 means as many as needed) and any x with a
// precision of 1..21 (toPrecision).
std::string JS_NumberToFixed(double x, int digits);
std::string JS_NumberToExponential(double x, int digits);
std::string JS_NumberToPrecision(double x, int precision);

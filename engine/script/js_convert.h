// js_convert.h -- the type conversions (ToPrimitive .. ToObject), typeof and
// the three comparisons of the script object layer, over every value kind.
//
// Result codes of conversions that may run script code: 0 done, 1 failed
// (the caller throws a TypeError of its own), 2 an exception is unwinding
// (the caller returns at once and passes 2 on). On 1 or 2 out is left as the
// caller initialised it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/rvalue.h"

// Hints of ToPrimitive and [[DefaultValue]]: kind numbers; 7 and 10 act as
// the number hint, any other kind means no hint.
constexpr int JS_HINT_NUMBER = 0;
constexpr int JS_HINT_STRING = 1;
constexpr int JS_HINT_NONE = 5;

int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint);
int F_JS_Object_DefaultValue(QXObjectBase* object, RValue* out, int hint);
bool JS_ToBoolean(const RValue* value);
int F_JS_ToNumber(RValue* out, const RValue* value);
double F_JS_ToInteger(const RValue* value);
int F_JS_ToInt32(RValue* out, const RValue* value);
int F_JS_ToUint32(RValue* out, const RValue* value);
int F_JS_ToString(RValue* out, const RValue* value);
// 0, or 1 when the value has no object form (undefined, null).
int F_JS_ToObject(RValue* out, const RValue* value);
// The form that makes no wrapper: an object value's object in *out and 0;
// 1 for every other kind, after a debug console line for a number or a
// string and a fatal script error for a kind that is neither a primitive
// nor undefined or null.
int F_JS_ToObject(QXObjectBase** out, const RValue* value);
bool F_JS_IsPrimitive(const RValue* value);
// Never runs script code and never throws: only an object value of a script
// reference is callable. Primitives, objects and unset values are answered;
// any other kind (an array, pointer, vector, accessor or iterator) is a
// fatal script error naming the kind, and false.
bool JS_IsCallable(const RValue* value);
bool JS_IsCallable_Object(const QXObjectBase* object);
// U+0009, U+000A, U+000C, U+000D, U+0020, U+00A0, U+2028 and U+2029 (number
// texts have a white-space rule of their own).
bool JS_isWhitespace(uint32_t codePoint);
bool qxisinf(const RValue* value);
// The typeof text of a value.
const char* JS_TypeOf(const RValue* value);

bool JS_Global_abstractStrictEqualityComparison(const RValue* x, const RValue* y);
// out's payload becomes 1.0 or 0.0 (its kind is the caller's).
int JS_Global_abstractEqualityComparison(RValue* out, const RValue* x, const RValue* y);
// x < y: out becomes the number 1.0 or 0.0, or undefined when either side
// is NaN.
int JS_Global_abstractRelationalComparison(RValue* out, const RValue* x, const RValue* y, bool leftFirst);

// The number of a numeric kind (number, int32, int64, bool); NaN for the rest.
double JS_NumberOf(const RValue* value);
// Text of a string value ("" when it has none).
const char* JS_StringText(const RValue* value);
bool JS_StringEquals(const RValue* x, const RValue* y);
// Equality of two values of the same non-numeric kind (strings by text,
// objects by identity; kinds without a payload always, others never).
bool JS_SameKindEquals(const RValue* x, const RValue* y);
// ToNumber of a text; allocates only for a signed form strtod reads (not
// decimal digits) longer than 127 bytes.
double JS_StringToNumber(const char* text);
double JS_StringToNumber(const char* text, size_t length);
// What strtod reads of text[0, n) in the C locale, whatever locale the
// process is in; *used becomes the number of bytes read (errno as strtod
// leaves it).
double JS_ReadNumberText(const char* text, size_t n, size_t* used);
// Number::toString into buffer (at least JS_NUMBER_TEXT_SIZE bytes).
constexpr size_t JS_NUMBER_TEXT_SIZE = 64;
const char* JS_NumberToString(double value, char* buffer);
// Calls a function object with self as this; result code.
int JS_CallFunction(QXObjectBase* self, RValue* out, QXObjectBase* function, int argc, RValue* args);

// Reader of the code points of a UTF-8 text. A cut or malformed sequence
// gives U+FFFD and moves on by one byte; the end gives 0.
struct CCodepointIterator_UTF8 {
  explicit CCodepointIterator_UTF8(const char* text);
  CCodepointIterator_UTF8(const char* text, size_t length);
  uint32_t GetNext();
  bool AtEnd() const { return m_pos >= m_length; }
  const uint8_t* m_text;
  size_t m_pos;
  size_t m_length;
};
// Decodes one code point at text[*pos] (pos < length) and moves *pos past it.
uint32_t JS_DecodeUTF8(const uint8_t* text, size_t length, size_t* pos);

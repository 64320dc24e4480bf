// string_helpers.h -- small text helpers shared by the engine's modules:
// integer to text in any radix, case conversion in place, truncation,
// substring position and trimming.
#pragma once

// Writes value in radix 2-36 (lower-case digits, "-" for negatives) into
// buffer; any other radix writes an empty text. Returns buffer.
char* qxitoa(int value, char* buffer, int radix);
inline char* _itoa(int value, char* buffer, int radix) { return qxitoa(value, buffer, radix); }

// Convert in place; return text.
char* strlwr(char* text);
char* strupr(char* text);

// The integer at the start of a text as atoi reads it (blanks, a sign,
// digits; 0 when there are none), held to the type's range: a number past it
// gives the largest or the smallest value.
int Text_ToInt(const char* text);
long long Text_ToInt64(const char* text);

// x truncated toward zero to a 32-bit integer (NaN and out of range give
// the most negative integer).
int Trunc(double x);

// 1-based position of the first needle in haystack; 0 when none or missing.
int Pos(const char* needle, const char* haystack);

// Frees *out (a memory-manager text), then stores a new copy of text without
// leading and trailing control characters and spaces; null text gives null.
void Trim(char** out, const char* text);

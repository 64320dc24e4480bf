// js_string.h -- String objects of the script object layer: the UTF-16 view
// of the layer's UTF-8 texts (every position a String method sees counts
// UTF-16 code units), String objects' own-property hook, the String
// constructor and String.prototype's methods.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// The UTF-16 units of a UTF-8 text (decoded with the checked decoder: a cut
// or malformed sequence is U+FFFD). A code point above U+FFFF is two units.
class C_UTF16String : public QXOwnedObject {
 public:
  explicit C_UTF16String(const char* text);
  C_UTF16String(const char* text, size_t length);
  ~C_UTF16String() override;
  C_UTF16String(const C_UTF16String&) = delete;
  C_UTF16String& operator=(const C_UTF16String&) = delete;
  // out (overwritten) becomes a new string of units [start, start + count),
  // clamped to the units there are.
  void ToUTF8(RValue* out, int start, int count) const;

  uint16_t* units = nullptr;  // memory-manager block of count units, or null
  int count = 0;
};

// UTF-8 of UTF-16 units: a pair becomes one code point; a lone low
// surrogate, and a high one that ends the units, is written as itself (three
// bytes); a high one followed by another unit than a low one is dropped; a
// unit 0 ends the text.
std::string JS_UTF16ToUTF8(const uint16_t* units, int count);
// Appends the UTF-8 bytes of a code point.
void JS_AppendUTF8(std::string* out, uint32_t codePoint);
// The UTF-16 units of a code point (1 or 2 written).
int CodepointToUTF16(uint32_t codePoint, uint16_t* high, uint16_t* low);
// The unit at a UTF-16 position of a text, 0 when out of range.
uint32_t UTF8_get_U16_at_pos(const RValue* text, int position);
// Code points the String objects and methods decode (positions, lengths,
// views of texts), counted for the tests of their cost.
extern uint64_t g_JSStringPositionSteps;
// ToUint16 of a number.
uint16_t JS_ToUint16(double value);
// Whether trim removes a code point: 9, 10, 12, 13, 32, U+00A0, U+2028 or
// U+2029.
bool JS_IsTrimSpace(uint32_t codePoint);

// A new String object of text in out (overwritten): class "String",
// String.prototype, "[[PrimitiveValue]]" and "length" (UTF-16 units); its
// index properties come through JS_String_GetOwnProperty.
void JS_NewStringObject(RValue* out, const char* text);
void JS_String_GetOwnProperty(QXObjectBase* object, RValue* out, const char* name);

// The String constructor: called, a string; constructed, a String object.
void F_JSStringCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_fromCharCode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// this as a text into out (overwritten on success); result code of the
// conversion, a TypeError already thrown for 1.
int JS_ThisText(CInstance* self, RValue* out);
// The most pieces one split may make: each piece costs a string record and
// an array cell, some 80 bytes, so a text of one-byte pieces would take
// eighty times its length. g_SplitPiecesLimit is the limit in force; tests
// lower it.
constexpr uint32_t kSplitPiecesMax = 1u << 22;
extern uint32_t g_SplitPiecesLimit;
// Whether a split may make count pieces; throws the RangeError that says so
// and answers false when it may not.
bool JS_SplitPiecesFit(uint64_t count);
// Appends length bytes of text to array as a piece of split; false after an
// exception (the piece limit among them).
bool JS_SplitAppend(QXObjectBase* array, const char* text, size_t length);

// Set-up: String.prototype, the constructor and the global "String".
void JS_StringSetup();

#define JS_STRING_METHOD(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
JS_STRING_METHOD(JS_String_prototype_toString);
JS_STRING_METHOD(JS_String_prototype_charAt);
JS_STRING_METHOD(JS_String_prototype_charCodeAt);
JS_STRING_METHOD(JS_String_prototype_concat);
JS_STRING_METHOD(JS_String_prototype_indexOf);
JS_STRING_METHOD(JS_String_prototype_lastIndexOf);
JS_STRING_METHOD(JS_String_prototype_localeCompare);
JS_STRING_METHOD(JS_String_prototype_slice);
JS_STRING_METHOD(JS_String_prototype_split);
JS_STRING_METHOD(JS_String_prototype_substring);
JS_STRING_METHOD(JS_String_prototype_toLowerCase);
JS_STRING_METHOD(JS_String_prototype_toUpperCase);
JS_STRING_METHOD(JS_String_prototype_trim);
#undef JS_STRING_METHOD

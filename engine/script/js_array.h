// js_array.h -- Array objects of the script object layer: their element
// store (dense cells near the front, a sparse table for far indices, so a
// length or an index up to 2^32 - 2 costs only what is written), the
// "length" accessor, the two own-property hooks, the builders the construct
// built-ins and the other standard objects use, and Array.prototype.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// Attributes of elements written by the layer's own functions and literals.
constexpr uint32_t JS_ELEMENT_ATTRIBUTES = 7;

// A new empty Array object with room for capacity elements near the front
// (large requests reserve a bounded amount; the rest grows on writes).
QXObjectBase* JS_NewArray(uint32_t capacity);
// A new Array object of the argc values in order ("@@NewArray@@"): length
// argc, capacity at least 8, elements with attributes 7. Its signature is
// that of the JSON parser's array hook.
QXObjectBase* JS_NewArrayFrom(int argc, RValue* args);
// Makes a new empty array in result; the argument-count position is the capacity.
void F_JSNewArray_NoArguments(RValue& result, CInstance* self, CInstance* other, int capacity, RValue* args);
// The Array function, called or constructed.
void F_JSArrayCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Whether an object is an Array object (class name "Array" with an element store).
bool JS_IsArrayObject(const QXObjectBase* object);
uint32_t JS_ArrayLength(QXObjectBase* array);
// The indices of the elements an array holds (holes left out), ascending.
void JS_ArrayPresentIndices(QXObjectBase* array, std::vector<uint32_t>* out);
// Writes element index (a counted copy, with the attributes); the length
// grows past it. False after a RangeError when the storage cannot grow.
bool JS_ArraySetElement(QXObjectBase* array, uint32_t index, const RValue* value,
                        uint32_t attributes = JS_ELEMENT_ATTRIBUTES);
// Appends at the length.
bool JS_ArrayPush(QXObjectBase* array, const RValue* value);
// A counted copy of element index into out (overwritten): unset for a hole
// or an index at or beyond the length.
void JS_ArrayGetElement(QXObjectBase* array, uint32_t index, RValue* out);
// Sets the length: elements at or above it are released; growing adds holes.
// False after a RangeError when the storage cannot be resized.
bool JS_ArraySetLength(QXObjectBase* array, uint32_t length);

// [[Delete]] of element index: the element becomes a hole (the length stays);
// false, and nothing changes, when it is not configurable. An index holding
// no element answers true.
bool JS_ArrayDeleteElement(QXObjectBase* array, uint32_t index);

// Element read of an Array object by a key value (also for the
// interpreter's indexed reads): the element's counted copy, undefined for a
// hole or an index beyond the length. For another object, the member named
// by the key's text. Answers whether a property was found.
bool JSArrayGet(const RValue* object, const RValue* key, RValue* out);
// Whether a name is a canonical array index ("0", "12"; not "01"), and the index.
bool JS_IsArrayIndexName(const char* name, uint32_t* index);

// The hooks and the "length" accessor.
void JS_Array_GetOwnProperty(QXObjectBase* object, RValue* out, const char* name);
int JS_Array_DefineOwnProperty(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);
void F_JS_Array_getLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Array_setLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Array_isArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Set-up: the Array prototype, constructor and the global "Array".
void JS_ArrayObjectSetup();

#define JS_ARRAY_METHOD(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
JS_ARRAY_METHOD(JS_Array_prototype_toString);
JS_ARRAY_METHOD(JS_Array_prototype_toLocaleString);
JS_ARRAY_METHOD(JS_Array_prototype_concat);
JS_ARRAY_METHOD(JS_Array_prototype_join);
JS_ARRAY_METHOD(JS_Array_prototype_pop);
JS_ARRAY_METHOD(JS_Array_prototype_push);
JS_ARRAY_METHOD(JS_Array_prototype_reverse);
JS_ARRAY_METHOD(JS_Array_prototype_shift);
JS_ARRAY_METHOD(JS_Array_prototype_slice);
JS_ARRAY_METHOD(JS_Array_prototype_sort);
JS_ARRAY_METHOD(JS_Array_prototype_splice);
JS_ARRAY_METHOD(JS_Array_prototype_unshift);
JS_ARRAY_METHOD(JS_Array_prototype_indexOf);
JS_ARRAY_METHOD(JS_Array_prototype_lastIndexOf);
JS_ARRAY_METHOD(JS_Array_prototype_every);
JS_ARRAY_METHOD(JS_Array_prototype_some);
JS_ARRAY_METHOD(JS_Array_prototype_forEach);
JS_ARRAY_METHOD(JS_Array_prototype_map);
JS_ARRAY_METHOD(JS_Array_prototype_filter);
JS_ARRAY_METHOD(JS_Array_prototype_reduce);
JS_ARRAY_METHOD(JS_Array_prototype_reduceRight);
#undef JS_ARRAY_METHOD

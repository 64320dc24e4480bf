// type_builtins.cpp -- kind tests and the kind name of a value.
#include "engine/builtins/type_builtins.h"

// Answers which kind a script value has. The macro stamps out one function per kind, comparing the
// first argument's kind word for equality without converting it, so a value matches at most one
// test; typeof passes the same argument to KindName.
#define KIND_TEST(name, kindWord)                                              \
  void F_##name(RValue& result, CInstance*, CInstance*, int, RValue* args) {  \
    RValue_SetReal(&result, args[0].kind == (kindWord) ? 1.0 : 0.0);           \
  }
KIND_TEST(is_real, VALUE_REAL)
KIND_TEST(is_string, VALUE_STRING)
KIND_TEST(is_array, VALUE_ARRAY)
KIND_TEST(is_ptr, VALUE_PTR)
KIND_TEST(is_vec3, VALUE_VEC3)
KIND_TEST(is_undefined, VALUE_UNDEFINED)
KIND_TEST(is_int32, VALUE_INT32)
KIND_TEST(is_vec4, VALUE_VEC4)
KIND_TEST(is_matrix, VALUE_VEC44)
KIND_TEST(is_int64, VALUE_INT64)
KIND_TEST(is_bool, VALUE_BOOL)
#undef KIND_TEST

void F_typeof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  QXCreateString(&result, KindName(&args[0]));
}

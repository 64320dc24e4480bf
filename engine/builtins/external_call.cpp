// external_call.cpp -- the external-call built-ins: argument checks and
// conversions in front of the external-function table.
#include "engine/builtins/external_call.h"

#include "engine/builtins/external_call_library.h"
#include "engine/core/error.h"

namespace {

// Script calls that define, call and free functions of native libraries are checked and unpacked
// here, then passed to DLL_Define, DLL_Call and DLL_Free. A define yields an id, which a later
// call takes as its first argument and follows with the values for the function. The general forms
// take their counts from argc, while the numbered forms have theirs built in and ignore argc.
constexpr int kTypeString = 1;  // ty_string; ty_real is 0

// Without argumentTypes every flag stays false, so all arguments are defined as numbers. A failed
// define is reported and its negative id becomes the result.
void DefineFixed(RValue& result, RValue* args, int count, int resultTypeIndex, bool argumentTypes) {
  bool flags[kExternalMaxArguments] = {};
  const char* library = QXGetString(args, 0);
  const char* name = QXGetString(args, 1);
  if (argumentTypes)
    for (int i = 0; i < count; ++i) flags[i] = QXGetInt32(args, 2 + i) == kTypeString;
  bool resultIsString = QXGetInt32(args, resultTypeIndex) == kTypeString;
  int id = DLL_Define(library, name, 0, count, flags, resultIsString);
  if (id < 0) Error_Show_Action("Error defining an external function.", false);
  RValue_SetReal(&result, id);
}

// N is the number of values after the id, so args must hold N + 1 entries. DLL_Call answers 0 when
// N differs from the defined count.
template <int N>
void CallFixed(RValue& result, RValue* args) {
  DLL_Call(QXGetInt32(args, 0), N, args + 1, &result);
}

}  // namespace

void F_ExternalDefine(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  // The argc test comes first so that args[4] is read only when present. Seven arguments, for
  // example, need a declared count of 2.
  if (argc < 5 || QXGetInt32(args, 4) != argc - 5) {
    Error_Show_Action("Wrong number of arguments to external_define()", false);
    return;
  }
  int count = argc - 5;
  // This must precede the loop, as flags has room for only 16 entries.
  if (count > kExternalMaxArguments) {
    Error_Show_Action("DLL functions can have at most 16 arguments", false);
    return;
  }
  bool flags[kExternalMaxArguments] = {};
  for (int i = 0; i < count; ++i) {
    int type = QXGetInt32(args, 5 + i);
    // Beyond four arguments any nonzero type is refused, whereas up to four, a type other than 1
    // simply counts as a number.
    if (count > kExternalMaxMixedArguments && type != 0) {
      Error_Show_Action("DLL functions with more than 4 arguments cannot have string arguments", false);
      return;
    }
    flags[i] = type == kTypeString;
  }
  const char* library = QXGetString(args, 0);
  const char* name = QXGetString(args, 1);
  int convention = QXGetInt32(args, 2);
  bool resultIsString = QXGetInt32(args, 3) == kTypeString;
  int id = DLL_Define(library, name, convention, count, flags, resultIsString);
  if (id < 0) {
    Error_Show_Action("Error defining an external function.", false);
    return;
  }
  RValue_SetReal(&result, id);
}

void F_ExternalCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // A missing or negative id answers -1, but an unknown id of 0 or more answers 0 through
  // DLL_Call.
  int id = argc > 0 ? QXGetInt32(args, 0) : -1;
  if (id < 0) {
    RValue_SetReal(&result, -1);
    return;
  }
  int count = argc - 1;
  RValue answer;
  if (count > kExternalMaxArguments) {
    RValue_SetReal(&answer, 0);  // no definition takes that many
  } else {
    DLL_Call(id, count, args + 1, &answer);
  }
  // The old result is released only after the call has read its arguments.
  FREE_RValue(&result);
  result = answer;  // handed over with its reference
}

void F_ExternalFree(RValue&, CInstance*, CInstance*, int, RValue* args) {
  DLL_Free(QXGetString(args, 0));
}

// With 0 to 4 arguments the result type follows the argument types, at index 2 + count.
void F_ExternalDefine0(RValue& r, CInstance*, CInstance*, int, RValue* a) { DefineFixed(r, a, 0, 2, false); }
void F_ExternalDefine1(RValue& r, CInstance*, CInstance*, int, RValue* a) { DefineFixed(r, a, 1, 3, true); }
void F_ExternalDefine2(RValue& r, CInstance*, CInstance*, int, RValue* a) { DefineFixed(r, a, 2, 4, true); }
void F_ExternalDefine3(RValue& r, CInstance*, CInstance*, int, RValue* a) { DefineFixed(r, a, 3, 5, true); }
void F_ExternalDefine4(RValue& r, CInstance*, CInstance*, int, RValue* a) { DefineFixed(r, a, 4, 6, true); }
// From 5 arguments on no argument types are passed, so the result type is at index 2.
void F_ExternalDefine5(RValue& r, CInstance*, CInstance*, int, RValue* a) { DefineFixed(r, a, 5, 2, false); }
void F_ExternalDefine6(RValue& r, CInstance*, CInstance*, int, RValue* a) { DefineFixed(r, a, 6, 2, false); }
void F_ExternalDefine7(RValue& r, CInstance*, CInstance*, int, RValue* a) { DefineFixed(r, a, 7, 2, false); }
void F_ExternalDefine8(RValue& r, CInstance*, CInstance*, int, RValue* a) { DefineFixed(r, a, 8, 2, false); }

void F_ExternalCall0(RValue& r, CInstance*, CInstance*, int, RValue* a) { CallFixed<0>(r, a); }
void F_ExternalCall1(RValue& r, CInstance*, CInstance*, int, RValue* a) { CallFixed<1>(r, a); }
void F_ExternalCall2(RValue& r, CInstance*, CInstance*, int, RValue* a) { CallFixed<2>(r, a); }
void F_ExternalCall3(RValue& r, CInstance*, CInstance*, int, RValue* a) { CallFixed<3>(r, a); }
void F_ExternalCall4(RValue& r, CInstance*, CInstance*, int, RValue* a) { CallFixed<4>(r, a); }
void F_ExternalCall5(RValue& r, CInstance*, CInstance*, int, RValue* a) { CallFixed<5>(r, a); }
void F_ExternalCall6(RValue& r, CInstance*, CInstance*, int, RValue* a) { CallFixed<6>(r, a); }
void F_ExternalCall7(RValue& r, CInstance*, CInstance*, int, RValue* a) { CallFixed<7>(r, a); }
void F_ExternalCall8(RValue& r, CInstance*, CInstance*, int, RValue* a) { CallFixed<8>(r, a); }

// js_builtin_support.cpp -- shared pieces of the standard objects' natives.
#include "engine/script/js_builtin_support.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/collector.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

// Natives use these helpers to convert arguments, test objects, write results and link
// constructors. A conversion returns a code beside its number: JS_ArgInteger builds on
// JS_ArgNumber, and the caller hands the code to JS_ConversionStops, which throws for 1 and just
// reports 2, where an exception is already unwinding. The result setters release the old value
// before they write.
int JS_ArgNumber(int argc, RValue* args, int i, double* out) {
  *out = std::numeric_limits<double>::quiet_NaN();
  if (i >= argc) return 0;
  RValue n;
  RValue_SetReal(&n, *out);
  int rc = F_JS_ToNumber(&n, &args[i]);
  // On a non-zero code *out keeps the NaN set at the top, so it is never left unwritten.
  if (rc == 0) *out = n.val;
  return rc;
}

int JS_ArgInteger(int argc, RValue* args, int i, double* out) {
  double d;
  int rc = JS_ArgNumber(argc, args, i, &d);
  // NaN becomes 0, infinities pass unchanged, and other values are cut toward zero: -2.7 is
  // negated to 2.7, floored to 2 and returned as -2.
  if (i >= argc || std::isnan(d)) d = 0.0;
  else if (d != 0.0 && !std::isinf(d)) d = d < 0 ? -std::floor(-d) : std::floor(d);
  *out = d;
  return rc;
}

bool JS_ConversionStops(int rc) {
  if (rc == 1) JSThrowTypeError("NoMessage");
  return rc != 0;
}

void JS_SetNumberResult(RValue& result, double value) {
  FREE_RValue(&result);
  RValue_SetReal(&result, value);
}

void JS_SetStringResult(RValue& result, const char* text) {
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  QXCreateString(&result, text);
}

bool JS_HasClass(const QXObjectBase* object, const char* className) {
  return object && object->m_className && strcmp(object->m_className, className) == 0;
}

bool JS_OwnPrimitiveValue(QXObjectBase* object, RValue* out) {
  // Starting from unset lets the kind test below tell a missing member from a stored one.
  RValue_SetUnset(out);
  if (!object) return false;
  JS_GetOwnProperty(object, out, "[[PrimitiveValue]]");
  if (RValue_Kind(out) == VALUE_UNSET) return false;
  return true;
}

void JS_AddToGlobal(const char* name, QXObjectBase* object) {
  if (g_pGlobal) g_pGlobal->Add(name, object, 0);
}

CScriptRef* JS_NewConstructor(TRoutine call, TRoutine construct, int length, QXObjectBase* prototype,
                              uint32_t prototypeAttributes) {
  CScriptRef* constructor = JS_SetupFunction(call, length, false);
  constructor->m_construct = construct;
  prototype->Add("constructor", static_cast<QXObjectBase*>(constructor), 0);
  JS_SetPrototypeSlot(constructor, prototype, prototypeAttributes);
  return constructor;
}

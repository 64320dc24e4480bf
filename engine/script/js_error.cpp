// js_error.cpp -- the seven error families: constructors, prototypes, and
// Error.prototype.toString.
#include "engine/script/js_error.h"

#include <string>

#include "engine/script/js_builtin_support.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

namespace {

// ToString of [[Get]] name of object; undefined gives fallback. Result code.
int MemberText(QXObjectBase* object, const char* name, const char* fallback, std::string* out) {
  RValue v;
  RValue_SetUndefined(&v);
  // A nonzero code goes up as it is, and callers tell 1, which they turn into a TypeError, from
  // the others, after which they just return.
  if (int rc = F_JS_Object_Get(object, &v, name)) return rc;
  // Undefined is caught before ToString, which would otherwise give the text "undefined". Null is
  // not caught here and is converted like other values.
  if (RValue_Kind(&v) == VALUE_UNDEFINED || RValue_Kind(&v) == VALUE_UNSET) {
    *out = fallback;
    return 0;
  }
  RValue text;
  RValue_SetUndefined(&text);
  int rc = F_JS_ToString(&text, &v);
  FREE_RValue(&v);
  if (rc == 0) *out = JS_StringText(&text);
  FREE_RValue(&text);
  return rc;
}

}  // namespace

void F_JSErrorCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // NativeErrorCall overwrites result without releasing it, so the old value has to be released
  // first.
  FREE_RValue(&result);
  NativeErrorCall("Error", &result, argc, args);
}

void F_JSEvalErrorCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  NativeErrorCall("EvalError", &result, argc, args);
}

void F_JSURIErrorCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  NativeErrorCall("URIError", &result, argc, args);
}

void JS_Error_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = JS_SelfObject(self);
  // The class is checked before the member reads, so a receiver that fails it throws without its
  // "name" or "message" being looked up.
  if (!JS_HasClass(o, "Error")) {
    JSThrowTypeError("NoMessage");
    return;
  }
  std::string name, message;
  // The name is fetched and converted before the message, and a failure here means the message is
  // never read.
  if (int rc = MemberText(o, "name", "Error", &name)) {
    if (rc == 1) JSThrowTypeError("NoMessage");
    return;
  }
  if (int rc = MemberText(o, "message", "", &message)) {
    if (rc == 1) JSThrowTypeError("NoMessage");
    return;
  }
  // The size is worked out before the text is joined, so an oversized result throws instead of
  // being built. The 2 is the ": " separator, used only when both parts are present: "Error" and
  // "bad" give 5 + 2 + 3 = 10, while "Error" with an empty message gives 5.
  const uint64_t bytes = name.empty() || message.empty() ? name.size() + message.size() : name.size() + 2 + message.size();
  if (!Text_Fits(bytes)) {
    JSThrowRangeError("Error.prototype.toString : the result would be too long");
    return;
  }
  std::string text = name.empty() ? message : message.empty() ? name : name + ": " + message;
  JS_SetStringResult(result, text.c_str());
}

CScriptRef* JS_CreateNativeErrorSetup(const char* name, TRoutine call, QXObjectBase** prototypeOut,
                                      QXObjectBase* parent) {
  QXObjectBase* prototype = JS_NewPlainObject();
  prototype->m_pPrototype = parent;
  prototype->m_className = "[[Error]]";
  prototype->Add("name", name, static_cast<int>(JS_ATTR_BUILTIN));
  // An error made without a message gets no "message" member of its own, so it inherits this empty
  // one and toString answers the name alone.
  prototype->Add("message", "", static_cast<int>(JS_ATTR_BUILTIN));
  JS_AddBuiltinFunction(prototype, "toString", JS_Error_prototype_toString, 0, JS_ATTR_BUILTIN);
  *prototypeOut = prototype;
  return JS_NewConstructor(call, call, 0, prototype, JS_ATTR_BUILTIN);
}

void JS_ErrorObjectSetup() {
  struct Family {
    const char* name;
    TRoutine call;
    QXObjectBase** prototype;
  };
  // Error has to stay first: its pass fills g_JSErrorPrototype, which the later passes read as
  // their parent.
  const Family families[] = {{"Error", F_JSErrorCall, &g_JSErrorPrototype},
                             {"EvalError", F_JSEvalErrorCall, &g_JSEvalErrorPrototype},
                             {"RangeError", F_JSRangeErrorCall, &g_JSRangeErrorPrototype},
                             {"ReferenceError", F_JSReferenceErrorCall, &g_JSReferenceErrorPrototype},
                             {"SyntaxError", F_JSSyntaxErrorCall, &g_JSSyntaxErrorPrototype},
                             {"TypeError", F_JSTypeErrorCall, &g_JSTypeErrorPrototype},
                             {"URIError", F_JSURIErrorCall, &g_JSURIErrorPrototype}};
  for (const Family& f : families) {
    // The test compares the address of the slot, not its content, so it holds while the slot is
    // still unfilled. g_JSObjectPrototype must already be set when this runs.
    QXObjectBase* parent = f.prototype == &g_JSErrorPrototype ? g_JSObjectPrototype : g_JSErrorPrototype;
    CScriptRef* constructor = JS_CreateNativeErrorSetup(f.name, f.call, f.prototype, parent);
    JS_AddToGlobal(f.name, constructor);
  }
}

// js_global.cpp -- the start-up of the standard objects, the global object's
// members, the built-ins object, the resource-name object, built-in
// variable accessors and the global functions.
#include "engine/script/js_global.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/constants.h"
#include "engine/core/function_table.h"
#include "engine/core/result_setters.h"
#include "engine/core/variable_names.h"
#include "engine/script/js_builtin_support.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "engine/script/js_object_builtins.h"
#include "engine/script/js_standard.h"

// Builds the script object layer on top of the global object and supplies the global number
// functions. INITIALIZE_JavaScript runs the set-up steps in a fixed order, because later steps
// rely on prototype pointers that earlier ones publish. Those pointers are shared state:
// MarkStandardObjects reports them to the collector, and JS_ForgetStandardObjects clears them once
// the collector has freed the objects. Built-in variables are split by isGlobalBuiltinVar: the
// game-wide ones become accessors on the zu object, the others accessors on each instance. The
// resource object is built separately by JS_ResourceSetup, from tables that must be filled before
// it is called.
QXObjectBase* g_pZUObject = nullptr;
// Already a proper undefined before any set-up, so FirstNumber can pass it in place of a missing
// argument at any time.
RValue s_JSundefined = {{0}, 0, VALUE_UNDEFINED};
// This and s_JSinfinity hold the real number 0 until JS_GlobalObjectSetup writes their true
// values.
RValue s_JSnan = {{0}, 0, VALUE_REAL};
RValue s_JSinfinity = {{0}, 0, VALUE_REAL};
// Undefined until JS_ObjectSetup stores the constructor, which is why its kind is tested before
// pObj is used.
RValue s_JSObject = {{0}, 0, VALUE_UNDEFINED};
JSResourceNames g_JSResourceNames[JS_RESOURCE_KIND_COUNT];

namespace {

// The fixed list of built-in variables with one value for the whole game.
const char* const kGlobalBuiltinVars[] = {
    "application_surface", "argument", "argument0", "argument1", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15", "argument2", "argument3", "argument4", "argument5", "argument6",
    "argument7", "argument8", "argument9", "argument_count", "argument_relative", "async_load",
    "background_alpha", "background_blend", "background_color", "background_colour", "background_foreground",
    "background_height", "background_hspeed", "background_htiled", "background_index", "background_showcolor",
    "background_showcolour", "background_visible", "background_vspeed", "background_vtiled", "background_width",
    "background_x", "background_xscale", "background_y", "background_yscale", "browser_height", "browser_width",
    "caption_health", "caption_lives", "caption_score", "current_day", "current_hour", "current_minute",
    "current_month", "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite",
    "debug_mode", "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number",
    "event_object", "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name",
    "game_save_id", "orvane_version", "health", "instance_count", "instance_id", "keyboard_key",
    "keyboard_lastchar", "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton",
    "mouse_x", "mouse_y", "os_browser", "os_device", "os_type", "os_version", "pointer_invalid", "pointer_null",
    "program_directory", "room", "room_caption", "room_first", "room_height", "room_last", "room_persistent",
    "room_speed", "room_width", "score", "secure_mode", "show_health", "show_lives", "show_score",
    "temp_directory", "transition_color", "transition_kind", "transition_steps", "undefined", "view_angle",
    "view_current", "view_enabled", "view_hborder", "view_hport", "view_hspeed", "view_hview", "view_object",
    "view_surface_id", "view_camera", "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview",
    "view_xport", "view_xview", "view_yport", "view_yview",
};


// Its bit pattern need not match the one stored in s_JSnan, so test results with std::isnan rather
// than by comparing bits.
double NaN() { return std::numeric_limits<double>::quiet_NaN(); }

// The standard objects stay reachable for the collector even where scripts
// could not reach them through the global object.
void MarkStandardObjects(unsigned* bits, int size, void*) {
  // Only while the set-up stands: the teardown clears the collector's copy.
  if (!g_JSFunctionPrototype || JS_Standard_Builtin_Function_Prototype != g_JSFunctionPrototype) return;
  // Entries may be null here: a collection can run in the middle of the start-up, when
  // Function.prototype exists but later prototypes do not.
  for (QXObjectBase* o : {g_JSObjectPrototype, g_JSFunctionPrototype, g_JSNumberPrototype, g_JSStringPrototype,
                          g_JSBooleanPrototype, g_JSErrorPrototype, g_JSArrayPrototype, g_JSDatePrototype,
                          g_JSRegExpPrototype, g_JSEvalErrorPrototype, g_JSRangeErrorPrototype,
                          g_JSReferenceErrorPrototype, g_JSSyntaxErrorPrototype, g_JSTypeErrorPrototype,
                          g_JSURIErrorPrototype, g_pZUObject})
    if (o) o->Mark4GC(bits, size);
  if (RValue_Kind(&s_JSObject) == VALUE_OBJECT && s_JSObject.pObj) s_JSObject.pObj->Mark4GC(bits, size);
}

// Stays true across a teardown and rebuild, so the marker is registered once however often the
// set-up runs.
bool s_markerAdded = false;

}  // namespace

// Only drops pointers; it must not touch the objects behind them, which are already gone. The
// number constants hold no object and keep their values.
void JS_ForgetStandardObjects() {
  for (QXObjectBase** p : {&g_JSObjectPrototype, &g_JSFunctionPrototype, &g_JSNumberPrototype, &g_JSStringPrototype,
                           &g_JSBooleanPrototype, &g_JSErrorPrototype, &g_JSArrayPrototype, &g_JSDatePrototype,
                           &g_JSRegExpPrototype, &g_JSEvalErrorPrototype, &g_JSRangeErrorPrototype,
                           &g_JSReferenceErrorPrototype, &g_JSSyntaxErrorPrototype, &g_JSTypeErrorPrototype,
                           &g_JSURIErrorPrototype, &g_pZUObject})
    *p = nullptr;
  RValue_SetUndefined(&s_JSObject);
  // With both of these null, INITIALIZE_JavaScript recognises that the objects must be built from
  // nothing.
  JS_Standard_Builtin_Function_Prototype = nullptr;
  g_QXJSStandardBuiltInObjectPrototype = nullptr;
}

// ---- start-up ----

void INITIALIZE_JavaScript() {
  // Nothing has been registered or built at this point, so a later call, made once the global
  // object exists, still does the whole set-up.
  if (!g_pGlobal) return;
  // After the collector's teardown every object is gone: the layer's
  // pointers to them are dropped before anything is built again.
  if (!JS_Standard_Builtin_Function_Prototype && !g_QXJSStandardBuiltInObjectPrototype) JS_ForgetStandardObjects();
  if (!s_markerAdded) {
    GC_AddRootMarker(MarkStandardObjects, nullptr);
    s_markerAdded = true;
  }
  // Function comes before everything else because each later step creates built-in functions, and
  // those take Function.prototype as their prototype.
  JS_FunctionSetup();
  JS_GlobalObjectSetup();
  JS_ObjectSetup();
  JS_ArrayObjectSetup();
  JS_StringSetup();
  JS_MathObjectSetup();
  JS_BooleanObjectSetup();
  JS_ErrorObjectSetup();
  JS_NumberObjectSetup();
  JS_DateObjectSetup();
  JS_RegExpObjectSetup();
  JS_JSONObjectSetup();
}

void JS_FunctionSetup() {
  RValue v;
  QXSetScriptRef(&v);
  auto* fp = static_cast<CScriptRef*>(v.pObj);
  // Null on a fresh start, as the old pointer has been cleared by then. JS_ObjectSetup later links
  // this object to Object.prototype, which does not exist yet.
  fp->m_pPrototype = g_JSFunctionPrototype;
  JS_StandardSetup(fp, "Function");
  // Set after JS_StandardSetup, so that this is the class name the prototype keeps.
  fp->m_className = "[[Function]]";
  // Both pointers are set before the first member function is made. They must stay equal, since
  // MarkStandardObjects marks nothing when they differ.
  g_JSFunctionPrototype = fp;
  JS_Standard_Builtin_Function_Prototype = fp;
  JS_AddBuiltinFunction(fp, "toString", JS_Function_prototype_toString, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(fp, "apply", JS_Function_prototype_apply, 1, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(fp, "call", JS_Function_prototype_call, 1, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(fp, "bind", JS_Function_prototype_bind, 1, JS_ATTR_BUILTIN);
  // Makes Function.prototype itself callable. This routine is separate from the "call" member
  // above, whose name differs only in the case of one letter.
  fp->m_callCpp = JS_Function_prototype_Call;
  // Attributes 0 means neither enumerable, configurable nor writable.
  fp->Add("length", 0.0, 0);
  CScriptRef* f = JS_SetupFunction(F_JS_Function_constructor, 0, false);
  // JS_SetupFunction with false installs no construct hook, so it is set by hand. The same routine
  // then serves both a plain call and a construction.
  f->m_construct = F_JS_Function_constructor;
  fp->Add("constructor", static_cast<QXObjectBase*>(f), 0);
  // Closes the loop between the two objects: the prototype's "constructor" is f, and f's
  // "prototype" is the prototype.
  JS_SetPrototypeSlot(f, fp, JS_ATTR_BUILTIN);
  if (g_pGlobal) g_pGlobal->Add("Function", static_cast<QXObjectBase*>(f), 0);
}

void JS_GlobalObjectSetup() {
  QXObjectBase* global = g_pGlobal;
  if (!global) return;
  // Written as raw bits: an exponent of all ones with a nonzero fraction reads back as a NaN when
  // the kind is real.
  s_JSnan.v64 = 0x7FFFFFFFFFFFFFFFll;
  s_JSnan.flags = 0;
  s_JSnan.kind = VALUE_REAL;
  RValue_SetReal(&s_JSinfinity, std::numeric_limits<double>::infinity());
  RValue_SetUndefined(&s_JSundefined);
  // The three values are added only after they have been written above; until then NaN and
  // Infinity would both go in as 0.
  global->Add("undefined", s_JSundefined, 0);
  global->Add("NaN", s_JSnan, 0);
  global->Add("Infinity", s_JSinfinity, 0);
  JS_AddBuiltinFunction(global, "isNaN", F_JS_IsNaN, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(global, "isFinite", F_JS_IsFinite, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(global, "parseInt", JS_Global_parseInt, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(global, "parseFloat", JS_Global_parseFloat, 0, JS_ATTR_BUILTIN);
  // Scripts find these four names as functions, but calling one throws a ReferenceError.
  for (const char* name : {"decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent"})
    JS_AddBuiltinFunction(global, name, JS_Global_unimplemented, 0, JS_ATTR_BUILTIN);
  global->m_pPrototype = g_JSObjectPrototype;
  JS_StandardSetup(global, "Object");

  QXObjectBase* zu = JS_NewPlainObject();
  // Published before it is filled, so that a collection during the loops below still finds the
  // object and what it already holds.
  g_pZUObject = zu;
  PushContextStack(zu);
  for (int i = 0; i < the_numb; ++i) {
    const FunctionTableEntry& row = the_functions[i];
    JS_AddBuiltinFunction(zu, row.Name(), row.function, row.argumentCount, JS_ATTR_ENUMERABLE);
  }
  for (int i = 0; i < const_numb; ++i) {
    // A constant called "global" is left out; that name is given to the global object itself
    // further down.
    if (!const_names[i] || strcmp(const_names[i], "global") == 0) continue;
    zu->Add(const_names[i], const_values[i], JS_ATTR_ENUMERABLE);
  }
  for (int i = 0; i < builtin_numb; ++i) {
    const BuiltinVariableEntry& row = builtin_variables[i];
    // Rows left out here are the per-instance ones, which JS_AddBuiltinVariableAccessors puts on
    // each instance instead.
    if (!row.name || !isGlobalBuiltinVar(row.name)) continue;
    // An accessor rather than a value, so that a read runs the getter and sees the present state,
    // not the one at start-up.
    zu->Add(row.name, JS_SetupBuiltinProperty(row.getter, row.setter), JS_ATTR_ENUMERABLE);
  }
  // The loops above skip rows with continue and do not return, which keeps this pop matched with
  // its push.
  PopContextStack();
  global->Add("zu", zu, JS_ATTR_ENUMERABLE);
  global->Add("global", global, JS_ATTR_ENUMERABLE);
  // Puts zu directly behind the scope head. The comparison prevents zu from becoming its own outer
  // scope, and the null below ends the chain there.
  if (g_pScopeHead && g_pScopeHead != zu) g_pScopeHead->m_pScope = zu;
  zu->m_pScope = nullptr;
}

void JS_ObjectSetup() {
  CScriptRef* o = JS_SetupFunction(F_JSObjectCall, 0, false);
  // Stored at once, so that the collector can reach the constructor while the rest of this
  // function allocates.
  s_JSObject = JS_ObjectValue(o);
  RValue v;
  QXSetInstance(&v);
  QXObjectBase* op = v.pObj;
  // The prototype chain ends at this object; a link from here to anything that inherits from it
  // would make the chain circular.
  op->m_pPrototype = nullptr;
  op->m_className = "[[Object]]";
  op->m_flags |= OBJECT_FLAG_EXTENSIBLE;
  PushContextStack(op);
  op->Add("constructor", static_cast<QXObjectBase*>(o), JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(op, "toString", F_JS_Object_prototype_toString, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(op, "toLocaleString", F_JS_Object_prototype_toLocaleString, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(op, "valueOf", F_JS_Object_prototype_valueOf, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(op, "hasOwnProperty", F_JS_Object_prototype_hasOwnProperty, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(op, "isPrototypeOf", F_JS_Object_prototype_isPrototypeOf, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(op, "propertyIsEnumerable", F_JS_Object_prototype_propertyIsEnumerable, 0,
                        JS_ATTR_BUILTIN);
  op->m_getOwnProperty = JS_DefaultGetOwnProperty;
  op->m_deleteProperty = JS_DeleteProperty;
  op->m_defineOwnProperty = JS_DefineOwnProperty_Internal;
  g_JSObjectPrototype = op;
  g_QXJSStandardBuiltInObjectPrototype = op;
  // Completes the link that JS_FunctionSetup had to leave open, so functions also inherit the
  // members of Object.prototype.
  if (g_JSFunctionPrototype) g_JSFunctionPrototype->m_pPrototype = op;
  PopContextStack();

  // The constructor reports one argument, although it was set up with 0 above.
  o->Add("length", 1.0, 0);
  // The number is the argument count each function is registered with. A new row needs no other
  // change, as the count passed below comes from the array's size.
  static const JSBuiltinRow kRows[] = {
      {"getPrototypeOf", F_JS_Object_getPrototypeOf, 1},
      {"getOwnPropertyDescriptor", F_JS_Object_getOwnPropertyDescriptor, 2},
      {"getOwnPropertyNames", F_JS_Object_getOwnPropertyNames, 1},
      {"create", F_JS_Object_create, 2},
      {"defineProperty", F_JS_Object_defineProperty, 3},
      {"defineProperties", F_JS_Object_defineProperties, 2},
      {"seal", F_JS_Object_seal, 1},
      {"freeze", F_JS_Object_freeze, 1},
      {"preventExtensions", F_JS_Object_preventExtensions, 1},
      {"isSealed", F_JS_Object_isSealed, 1},
      {"isFrozen", F_JS_Object_isFrozen, 1},
      {"isExtensible", F_JS_Object_isExtensible, 1},
      {"keys", F_JS_Object_keys, 1},
  };
  JS_AddBuiltinFunctions(o, kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]));
  // Calling Object and constructing with it run different routines, unlike Function, where one
  // routine does both.
  o->m_construct = F_JSObjectConstructor_Internal;
  JS_SetPrototypeSlot(o, op, JS_ATTR_BUILTIN);
  if (g_pGlobal) g_pGlobal->Add("Object", static_cast<QXObjectBase*>(o), 0);
}

// Takes a snapshot of the names, and INITIALIZE_JavaScript does not call it. Resources named
// afterwards appear only when it is run again, which replaces the whole object.
void JS_ResourceSetup() {
  if (!g_pGlobal) return;
  QXObjectBase* r = JS_NewPlainObject();
  PushContextStack(r);
  // Goes in enum order, so if a sprite with index 3 and a room with index 0 share a name, the name
  // ends up as 0.
  for (const JSResourceNames& kind : g_JSResourceNames) {
    // A kind whose functions were not filled in contributes nothing.
    if (!kind.count || !kind.name) continue;
    const int n = kind.count();
    // Unnamed indices are skipped without renumbering: names "a", null, "b" give a = 0 and b = 2.
    for (int i = 0; i < n; ++i)
      if (const char* name = kind.name(i); name && *name) r->Add(name, static_cast<double>(i), JS_ATTR_ENUMERABLE);
  }
  PopContextStack();
  g_pGlobal->Add("resource", r, JS_ATTR_ENUMERABLE);
}

// ---- built-in functions and variables as script objects ----

QXObjectBase* JS_SetupProperty(TRoutine getter, TRoutine setter) {
  // The holder is told which halves exist before their functions are made; the functions are
  // filled in below, slot 0 for the getter and slot 1 for the setter.
  QXObjectBase* h = JS_NewAccessorHolder(getter != nullptr, nullptr, setter != nullptr, nullptr);
  PushContextStack(h);
  const TRoutine routines[2] = {getter, setter};
  for (int i = 0; i < 2; ++i) {
    if (!routines[i]) continue;
    // Only pObj is written, so the cell's kind must already have been set by JS_NewAccessorHolder
    // from the flags passed to it.
    h->InternalGetQXVar(i)->pObj = JS_SetupFunction(routines[i], 0, false);
  }
  PopContextStack();
  return h;
}

CScriptRef* JS_SetupBuiltinAccessorFunction(void* routine, int argc) {
  RValue v;
  QXSetScriptRef(&v);
  auto* ref = static_cast<CScriptRef*>(v.pObj);
  // Getters and setters have signatures of their own, unlike TRoutine, so the routine is kept as
  // an untyped pointer in this member instead of in m_callCpp.
  ref->Add("[[Call_Cpp_Builtin]]", routine, 0);
  ref->m_hasInstance = HasInstance;
  ref->m_construct = JS_StandardBuiltInObjectConstructor;
  ref->Add("length", static_cast<double>(argc), 0);
  return ref;
}

QXObjectBase* JS_SetupBuiltinProperty(TGetVarRoutine getter, TSetVarRoutine setter) {
  QXObjectBase* h = JS_NewAccessorHolder(getter != nullptr, nullptr, setter != nullptr, nullptr);
  PushContextStack(h);
  // The casts drop the routine's type. The slot still tells them apart: 0 is a getter with no
  // arguments, 1 a setter with one.
  if (getter) h->InternalGetQXVar(0)->pObj = JS_SetupBuiltinAccessorFunction(reinterpret_cast<void*>(getter), 0);
  if (setter) h->InternalGetQXVar(1)->pObj = JS_SetupBuiltinAccessorFunction(reinterpret_cast<void*>(setter), 1);
  PopContextStack();
  return h;
}

bool isGlobalBuiltinVar(const char* name) {
  if (!name) return false;
  // Compares exact text, one entry after another. The list is not fully sorted ("view_camera"
  // follows "view_surface_id"), so a binary search would miss names.
  for (const char* n : kGlobalBuiltinVars)
    if (strcmp(n, name) == 0) return true;
  return false;
}

void JS_AddBuiltinVariableAccessors(QXObjectBase* instance) {
  if (!g_fJSGarbageCollection || !instance) return;
  // Which rows are per instance, worked out again whenever the rows change.
  static std::vector<const char*> s_names;
  static std::vector<bool> s_perInstance;
  // Compares name pointers, not text, which keeps the check cheap for each new instance. Getters
  // and setters are not cached; they are read from the table below.
  bool same = static_cast<int>(s_names.size()) == builtin_numb;
  for (int i = 0; same && i < builtin_numb; ++i) same = s_names[static_cast<size_t>(i)] == builtin_variables[i].name;
  if (!same) {
    s_names.assign(static_cast<size_t>(builtin_numb), nullptr);
    s_perInstance.assign(static_cast<size_t>(builtin_numb), false);
    for (int i = 0; i < builtin_numb; ++i) {
      const char* name = builtin_variables[i].name;
      s_names[static_cast<size_t>(i)] = name;
      // A row without a name counts as not per instance, so the loop below can use row.name
      // without a null test.
      s_perInstance[static_cast<size_t>(i)] = name && !isGlobalBuiltinVar(name);
    }
  }
  PushContextStack(instance);
  for (int i = 0; i < builtin_numb; ++i) {
    const BuiltinVariableEntry& row = builtin_variables[i];
    if (!s_perInstance[static_cast<size_t>(i)]) continue;
    int slot = Code_Variable_FindAlloc_Slot_From_Name(instance, row.name);
    if (slot < 0) continue;
    // Each instance gets a holder of its own for each variable. The cell is fetched only
    // afterwards, so no pointer into the instance's slots is held while the holder is built.
    QXObjectBase* h = JS_SetupBuiltinProperty(row.getter, row.setter);
    RValue* cell = instance->GetSlotRef(slot);
    // Releases what the slot held before it is overwritten.
    FREE_RValue(cell);
    *cell = JS_ObjectValue(h);
    // Has to follow the assignment, which replaces the flags along with the value.
    cell->flags = JS_ATTR_ENUMERABLE;
  }
  PopContextStack();
}

// ---- global functions ----

int getRadixChar(int c, int radix) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
  // For example 'f' has the value 15, which is accepted in radix 16 and gives -1 in radix 10.
  return d >= 0 && d < radix ? d : -1;
}

// The terminating zero is not a digit in any radix, so a scan that uses this test stops at the end
// of the text.
bool isValidRadixChar(int c, int radix) { return getRadixChar(c, radix) >= 0; }

namespace {

// The number of the first argument (undefined when missing); false when
// an exception is unwinding.
bool FirstNumber(int argc, RValue* args, double* out) {
  RValue n;
  // Starts as NaN, so a conversion that writes nothing is read as NaN.
  RValue_SetReal(&n, NaN());
  // A missing argument is converted as undefined, which gives NaN: isNaN() is true and isFinite()
  // is false.
  if (F_JS_ToNumber(&n, argc > 0 ? &args[0] : &s_JSundefined) == 2) return false;
  *out = JS_NumberOf(&n);
  return true;
}

// The text of the first argument, or false with the TypeError thrown (or
// the exception of the conversion pending).
bool FirstText(RValue* args, RValue* text, const char* message) {
  RValue_SetUndefined(text);
  // Reads args[0] without checking the count, so callers must test argc first. Code 1 means no
  // conversion and no exception yet, hence the throw here.
  int rc = F_JS_ToString(text, &args[0]);
  if (rc == 1) JSThrowTypeError(message);
  return rc == 0;
}

// The white space both parse functions skip at the front.
const char* SkipSpace(const char* s) {
  while (*s == '\t' || *s == '\n' || *s == '\f' || *s == '\r' || *s == ' ') ++s;
  return s;
}

}  // namespace

void F_JS_IsNaN(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double d = 0;
  // On an exception the result is left as it was.
  if (!FirstNumber(argc, args, &d)) return;
  SetBool(result, std::isnan(d));
}

void F_JS_IsFinite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double d = 0;
  if (!FirstNumber(argc, args, &d)) return;
  // False for NaN as well as for both infinities.
  SetBool(result, std::isfinite(d));
}

void JS_Global_parseInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) return JS_SetNumberResult(result, NaN());
  RValue text;
  if (!FirstText(args, &text, "parseInt expects a string as the first argument")) return;
  // s points into the buffer of text, so text must not be freed before the last use of s and end.
  const char* s = SkipSpace(JS_StringText(&text));
  double sign = 1;
  // Takes one sign at most: in "+-5" the minus is left over, no digit follows and the result is
  // NaN.
  if (*s == '-' || *s == '+') sign = *s++ == '-' ? -1 : 1;
  int radix = 0;
  if (argc > 1) {
    RValue r;
    RValue_SetReal(&r, 0);
    if (F_JS_ToInt32(&r, &args[1]) == 2) return FREE_RValue(&text);
    radix = static_cast<int>(JS_NumberOf(&r));
  }
  // A hexadecimal prefix is accepted when the radix is missing, 0 or 16. With an explicit 10,
  // "0x1F" stops at the x and gives 0.
  bool stripPrefix = true;
  if (radix != 0) {
    if (radix < 2 || radix > 36) {
      FREE_RValue(&text);
      return JS_SetNumberResult(result, NaN());
    }
    stripPrefix = radix == 16;
  } else {
    radix = 10;
  }
  // s[1] is read only when s[0] is '0', so an empty text is not read past its end. A bare "0x"
  // leaves no digits and gives NaN.
  if (stripPrefix && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s += 2;
    radix = 16;
  }
  // Stops at the first character that is no digit of the radix, so "12px" gives 12.
  const char* end = s;
  while (isValidRadixChar(static_cast<unsigned char>(*end), radix)) ++end;
  double value = NaN();
  if (end != s) {
    // Decimal and hexadecimal digits go through the correctly rounding
    // reader; other radices accumulate (exact up to 2^53).
    if (radix == 10 || radix == 16) {
      // Copies just the digits found, so that strtod cannot read on into a fraction or exponent:
      // "12e3" gives 12. Hexadecimal digits need their "0x" back for strtod to read them as such.
      std::string digits = radix == 16 ? "0x" : "";
      digits.append(s, static_cast<size_t>(end - s));
      value = strtod(digits.c_str(), nullptr);
    } else {
      value = 0;
      // For "101" in radix 2 the value goes 1, 2, 5.
      for (const char* p = s; p < end; ++p) value = value * radix + getRadixChar(static_cast<unsigned char>(*p), radix);
    }
    // Applied last, so "-0" gives negative zero.
    value *= sign;
  }
  FREE_RValue(&text);
  JS_SetNumberResult(result, value);
}

void JS_Global_parseFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) return JS_SetNumberResult(result, NaN());
  RValue text;
  if (!FirstText(args, &text, "parseFloat expects a string as the first argument")) return;
  const char* s = SkipSpace(JS_StringText(&text));
  // The longest number the C reader takes (decimal, hexadecimal, "inf",
  // "nan"); nothing read, or a number too large for a double, is NaN.
  size_t used = 0;
  // Cleared because a successful read does not reset it; an old ERANGE would turn a plain "inf"
  // into NaN.
  errno = 0;
  double value = JS_ReadNumberText(s, strlen(s), &used);
  // Both conditions are needed: "1e999" overflows and becomes NaN, while "inf" stays infinite and
  // a number too small for a double keeps the value read.
  if (used == 0 || (errno == ERANGE && std::isinf(value))) value = NaN();
  FREE_RValue(&text);
  JS_SetNumberResult(result, value);
}

void JS_Global_unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) {
  // No result is set; the caller sees only the pending exception.
  JSThrowReferenceError("unimplemented function");
}

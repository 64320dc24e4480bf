// js_object_builtins.h -- the Object constructor (called and constructed),
// its functions and the functions of Object.prototype.
#pragma once

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

// Declares the native entry points behind the script Object, all stamped from one macro so that
// they share the signature a built-in is called through. Each answers by writing result; self
// carries the object for the prototype functions, while the others read their target from args.
#define JS_OBJECT_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Call and construct are separate entries because they treat some argument kinds differently.
JS_OBJECT_BUILTIN(F_JSObjectCall);
JS_OBJECT_BUILTIN(F_JSObjectConstructor_Internal);
JS_OBJECT_BUILTIN(F_JS_Object_getPrototypeOf);
JS_OBJECT_BUILTIN(F_JS_Object_getOwnPropertyDescriptor);
JS_OBJECT_BUILTIN(F_JS_Object_getOwnPropertyNames);
JS_OBJECT_BUILTIN(F_JS_Object_create);
JS_OBJECT_BUILTIN(F_JS_Object_defineProperty);
JS_OBJECT_BUILTIN(F_JS_Object_defineProperties);
JS_OBJECT_BUILTIN(F_JS_Object_seal);
JS_OBJECT_BUILTIN(F_JS_Object_freeze);
JS_OBJECT_BUILTIN(F_JS_Object_preventExtensions);
JS_OBJECT_BUILTIN(F_JS_Object_isSealed);
JS_OBJECT_BUILTIN(F_JS_Object_isFrozen);
JS_OBJECT_BUILTIN(F_JS_Object_isExtensible);
JS_OBJECT_BUILTIN(F_JS_Object_keys);
JS_OBJECT_BUILTIN(F_JS_Object_prototype_toString);
JS_OBJECT_BUILTIN(F_JS_Object_prototype_toLocaleString);
JS_OBJECT_BUILTIN(F_JS_Object_prototype_valueOf);
JS_OBJECT_BUILTIN(F_JS_Object_prototype_hasOwnProperty);
JS_OBJECT_BUILTIN(F_JS_Object_prototype_isPrototypeOf);
JS_OBJECT_BUILTIN(F_JS_Object_prototype_propertyIsEnumerable);

#undef JS_OBJECT_BUILTIN

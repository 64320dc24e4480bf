// js_json.h -- the JSON object (parse and stringify) and the encoding of
// script objects into JSON trees that the engine's JSON encoder uses.
#pragma once

#include <string>

#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"

struct json_object;

// Nesting deeper than this is refused: JSON.parse throws a SyntaxError,
// JSON.stringify a RangeError.
constexpr int JS_JSON_MAX_DEPTH = 512;
// Arrays longer than this are not stringified (a RangeError): a sparse array
// of length 2^32 - 1 would write billions of nulls.
constexpr double JS_JSON_MAX_ARRAY_LENGTH = 16777216.0;


void JS_JSON_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_JSON_stringify(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The JSON object node of a script object: own enumerable data members,
// values encoded as the engine's JSON encoder does (a new reference; null
// for an object met again inside itself or nested too deep). The engine's
// encoder calls it for object values (g_pfnEncodeObject).
json_object* EncodeObject(QXObjectBase* object);
// The compact JSON text of a tree: numbers as the script writes them
// (non-finite ones as null), strings quoted with the script's escapes.
std::string JS_JSONText(json_object* node);

// The JSON object made by JS_JSONObjectSetup (null before).
extern QXObjectBase* g_JSJSONObject;

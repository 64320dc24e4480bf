// js_json.cpp -- JSON.parse over the json-c tokener into script values, and
// JSON.stringify of script values through json-c trees into compact text.
#include "engine/script/js_json.h"

#include "engine/script/js_array.h"

#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/variable_names.h"
#include "engine/data/json_convert.h"
#include "engine/script/js_builtin_support.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

QXObjectBase* g_JSJSONObject = nullptr;

namespace {

// ---- parse ----

// A scalar as the engine's JSON reader takes it: true and false are the
// numbers 1 and 0, null is undefined.
void ScalarValue(json_object* node, RValue* out) {
  switch (json_object_get_type(node)) {
    case json_type_null:
      RValue_SetUndefined(out);
      break;
    case json_type_boolean:
      RValue_SetReal(out, json_object_get_boolean(node) ? 1.0 : 0.0);
      break;
    default:
      // Numbers and strings, as json_value reads them.
      json_value(node, out);
      break;
  }
}

// The script value of a node; the tokener's depth limit bounds the
// recursion.
void NodeValue(json_object* node, RValue* out, bool* ok) {
  switch (json_object_get_type(node)) {
    case json_type_object: {
      QXObjectBase* object = JS_NewPlainObject();
      *out = JS_ObjectValue(object);
      PushContextStack(object);
      json_object_object_foreach(node, key, member) {
        RValue v;
        NodeValue(member, &v, ok);
        object->Add(key, v, static_cast<int>(JS_ATTR_ALL));
        FREE_RValue(&v);
      }
      PopContextStack();
      break;
    }
    case json_type_array: {
      size_t n = json_object_array_length(node);
      std::vector<RValue> values(n);
      for (size_t i = 0; i < n; ++i) NodeValue(json_object_array_get_idx(node, i), &values[i], ok);
      // Elements are configurable and writable, not enumerable.
      QXObjectBase* array = JS_NewArray(static_cast<uint32_t>(n));
      for (size_t i = 0; i < n; ++i)
        JS_ArraySetElement(array, static_cast<uint32_t>(i), &values[i], JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
      for (RValue& v : values) FREE_RValue(&v);
      *out = JS_ObjectValue(array);
      break;
    }
    default:
      ScalarValue(node, out);
      break;
  }
}

bool IsJSONSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool AllWhitespace(const char* text, size_t from, size_t length) {
  for (size_t i = from; i < length; ++i)
    if (!IsJSONSpace(text[i])) return false;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the number token at s[i]; *integer when it has no fraction
// or exponent, *digits the count of its integer digits.
size_t ScanNumber(const char* s, size_t i, size_t n, bool* integer, size_t* digits) {
  size_t start = i;
  *integer = true;
  if (i < n && s[i] == '-') ++i;
  size_t first = i;
  while (i < n && IsDigit(s[i])) ++i;
  *digits = i - first;
  if (i < n && (s[i] == '.' || s[i] == 'e' || s[i] == 'E')) *integer = false;
  return i > start ? i : start + 1;
}

// The text the tokener reads: the script's, except that integers of more
// than 18 digits, which the tokener would cut to the largest 64-bit value,
// get ".0" so that it reads them as doubles.
struct PreparedText {
  std::string text;
  std::vector<size_t> insertions;  // offsets in text where ".0" was added

  // The position in the script's text of a position in the prepared one.
  size_t Original(size_t at) const {
    size_t shift = 0;
    for (size_t p : insertions)
      if (p < at) shift += 2;
    return at - shift;
  }
};

void Prepare(const char* s, size_t n, PreparedText* out) {
  out->text.reserve(n + 2);
  size_t i = 0;
  while (i < n) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      // A string in either quotes is passed as it is.
      size_t start = i++;
      while (i < n && s[i] != c) i += s[i] == '\\' ? 2 : 1;
      i = i < n ? i + 1 : n;
      out->text.append(s + start, i - start);
    } else if (c == '-' || IsDigit(c)) {
      bool integer;
      size_t digits;
      size_t end = ScanNumber(s, i, n, &integer, &digits);
      out->text.append(s + i, end - i);
      if (integer && digits > 18) {
        out->insertions.push_back(out->text.size());
        out->text += ".0";
      }
      i = end;
    } else {
      out->text += c;
      ++i;
    }
  }
}

// ---- stringify ----

// One encoding run: the objects open on the way down (an object met again
// among them is a cycle) and whether the run throws on cycles and depth
// (JSON.stringify) or writes null there (the engine's encoder).
struct Encoder {
  bool throwing = false;
  bool failed = false;
  std::vector<QXObjectBase*> open;
};
// The run in progress, so that the engine's encoder, called back for object
// values inside containers, joins it rather than starting afresh.
Encoder* s_encoder = nullptr;

struct ActiveEncoder {
  Encoder* previous;
  explicit ActiveEncoder(Encoder* e) : previous(s_encoder) { s_encoder = e; }
  ~ActiveEncoder() { s_encoder = previous; }
};

json_object* EncodeValueIn(const RValue* v, Encoder& e, bool* omit);

// The name of an object's slot, when the variable names know it.
const char* SlotName(QXObjectBase* object, int slot) {
  bool global = object == g_pGlobal && !g_fJSGarbageCollection;
  const cARRAY_OF_POINTERS& names = global ? g_VariableGlobalNames : g_VariableInstanceNames;
  if (slot < 0 || slot >= names.count || !names.items || !names.items[slot]) return nullptr;
  const char* name = names.items[slot];
  // The lookup in use must agree that the name means this slot.
  if (!g_pfnFindSlotFromName || g_pfnFindSlotFromName(object, name) != slot) return nullptr;
  return name;
}

// Own enumerable member names in slot order.
std::vector<std::pair<int, const char*>> EnumerableNames(QXObjectBase* object) {
  std::vector<std::pair<int, const char*>> names;
  auto consider = [&](int slot, const RValue* cell) {
    if (!cell || RValue_Kind(cell) == VALUE_UNSET || !(cell->flags & JS_ATTR_ENUMERABLE)) return;
    if (const char* name = SlotName(object, slot)) names.emplace_back(slot, name);
  };
  int flat = object->m_yyvars ? object->m_numVars : 0;
  for (int s = 0; s < flat; ++s) consider(s, &object->m_yyvars[s]);
  if (object->m_yyvarsMap)
    object->m_yyvarsMap->ForEach([&](const SlotMap::Element& el) {
      if (el.k >= flat) consider(el.k, el.v);
    });
  std::sort(names.begin(), names.end());
  return names;
}

// A cycle or a nesting too deep: JSON.stringify throws and stops, the
// engine's encoder writes null in its place.
bool Fail(Encoder& e, bool rangeError, const char* message) {
  if (!e.throwing) return false;
  e.failed = true;
  if (rangeError) JSThrowRangeError(message);
  else JSThrowTypeError(message);
  return false;
}

constexpr const char* kTooLong = "JSON.stringify : the result would be too long";

// Accounts for bytes of the text to be written; past the text limit the run
// stops (JSON.stringify throws, the engine's encoder refuses its text).
bool Spend(Encoder& e, uint64_t bytes) {
  if (JSONEncodeRun::Spend(bytes)) return true;
  if (!e.failed) Fail(e, true, kTooLong);
  e.failed = true;
  return false;
}

bool Enter(QXObjectBase* object, Encoder& e) {
  if (std::find(e.open.begin(), e.open.end(), object) != e.open.end())
    return Fail(e, false, "JSON.stringify : cyclic object value");
  if (static_cast<int>(e.open.size()) >= JS_JSON_MAX_DEPTH) return Fail(e, true, "JSON.stringify : nesting too deep");
  e.open.push_back(object);
  return true;
}

json_object* EncodeArray(QXObjectBase* array, Encoder& e) {
  RValue length;
  RValue_SetUndefined(&length);
  if (F_JS_Object_Get(array, &length, "length") != 0) {
    e.failed = true;
    return nullptr;
  }
  double n = JS_NumberOf(&length);
  FREE_RValue(&length);
  if (!(n >= 0)) n = 0;
  if (n > JS_JSON_MAX_ARRAY_LENGTH) {
    Fail(e, true, "JSON.stringify : array too long");
    return nullptr;
  }
  json_object* node = json_object_new_array();
  char name[16];
  // Each element writes at least a byte (null for what has no text).
  for (int i = 0; i < static_cast<int>(n) && !e.failed && Spend(e, 1); ++i) {
    snprintf(name, sizeof name, "%d", i);
    RValue element;
    JS_GetProperty(array, &element, name);
    bool omit = false;
    json_object* child = EncodeValueIn(&element, e, &omit);
    FREE_RValue(&element);
    json_object_array_add(node, omit ? nullptr : child);
  }
  return node;
}

json_object* EncodeMembers(QXObjectBase* object, Encoder& e) {
  json_object* node = json_object_new_object();
  for (const auto& [slot, name] : EnumerableNames(object)) {
    if (e.failed) break;
    RValue member;
    JS_GetOwnProperty(object, &member, name);
    // An accessor is not called: what it stores is written, as an object.
    bool omit = RValue_Kind(&member) == VALUE_UNSET;
    json_object* child = omit ? nullptr : EncodeValueIn(&member, e, &omit);
    FREE_RValue(&member);
    // The name in quotes, its colon and at least a byte of value.
    if (!omit && !Spend(e, strlen(name) + 4)) omit = true;
    if (!omit) json_object_object_add(node, name, child);
    else json_object_put(child);
  }
  return node;
}

json_object* EncodeObjectIn(QXObjectBase* object, Encoder& e, bool* omit) {
  // Number, String and Boolean objects stand for their primitive values.
  if (JS_HasClass(object, "Number") || JS_HasClass(object, "String") || JS_HasClass(object, "Boolean")) {
    RValue primitive;
    if (JS_OwnPrimitiveValue(object, &primitive)) {
      json_object* node = EncodeValueIn(&primitive, e, omit);
      FREE_RValue(&primitive);
      return node;
    }
  }
  if (!Enter(object, e)) return nullptr;
  json_object* node = JS_HasClass(object, "Array") ? EncodeArray(object, e) : EncodeMembers(object, e);
  e.open.pop_back();
  if (e.failed) {
    json_object_put(node);
    return nullptr;
  }
  return node;
}

// The node of one value: undefined is null, and every object (functions
// and accessors included) is the object of its enumerable members. *omit
// stays false: every value has a text.
json_object* EncodeValueIn(const RValue* v, Encoder& e, bool* omit) {
  *omit = false;
  // Nested container marks and the engine's own kinds go to its encoder.
  if (v->kind & ~KIND_MASK) return EncodeValue(v);
  switch (RValue_Kind(v)) {
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
    case VALUE_NULL:
      return nullptr;
    case VALUE_REAL:
      return json_object_new_double(v->val);
    case VALUE_INT32:
      return json_object_new_int64(v->v32);
    case VALUE_INT64:
      return json_object_new_int64(v->v64);
    case VALUE_BOOL:
      return json_object_new_boolean(v->val != 0);
    case VALUE_STRING: {
      const char* text = JS_StringText(v);
      return Spend(e, strlen(text) + 2) ? json_object_new_string(text) : nullptr;
    }
    case VALUE_OBJECT:
      if (!v->pObj) return nullptr;
      return EncodeObjectIn(v->pObj, e, omit);
    default:
      return EncodeValue(v);
  }
}

// Numbers as the script writes them; JSON has no NaN or infinities: null.
void ScriptNumber(std::string& out, double d) {
  char buffer[JS_NUMBER_TEXT_SIZE];
  out += std::isfinite(d) ? JS_NumberToString(d, buffer) : "null";
}

const JSONTextStyle kScriptStyle = {true, false, ScriptNumber};

}  // namespace

std::string JS_JSONText(json_object* node) {
  std::string out;
  JSON_WriteText(out, node, kScriptStyle);
  return out;
}

json_object* EncodeObject(QXObjectBase* object) {
  if (!object) return nullptr;
  Encoder own;
  Encoder& e = s_encoder ? *s_encoder : own;
  ActiveEncoder active(&e);
  JSONEncodeRun run;
  bool omit = false;
  json_object* node = EncodeObjectIn(object, e, &omit);
  if (omit) {
    json_object_put(node);
    return nullptr;
  }
  return node;
}

void JS_JSON_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue undefined;
  RValue_SetUndefined(&undefined);
  Encoder e;
  e.throwing = true;
  ActiveEncoder active(&e);
  JSONEncodeRun run;
  bool omit = false;
  json_object* node = EncodeValueIn(argc > 0 ? &args[0] : &undefined, e, &omit);
  if (e.failed || g_fThrownExceptionUnwinding) {
    json_object_put(node);
    return;
  }
  if (JSONEncodeRun::Over()) {
    // The engine's encoder, inside, passed the limit first.
    json_object_put(node);
    JSThrowRangeError(kTooLong);
    return;
  }
  if (omit) {
    FREE_RValue(&result);
    RValue_SetUndefined(&result);
    return;
  }
  std::string text = JS_JSONText(node);
  json_object_put(node);
  if (!Text_Fits(text.size())) {
    JSThrowRangeError(kTooLong);
    return;
  }
  JS_SetStringResult(result, text.c_str());
}

void JS_JSON_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue text;
  RValue_SetUndefined(&text);
  RValue undefined;
  RValue_SetUndefined(&undefined);
  int rc = F_JS_ToString(&text, argc > 0 ? &args[0] : &undefined);
  if (rc == 2) return;
  if (rc != 0 || RValue_Kind(&text) != VALUE_STRING) {
    FREE_RValue(&text);
    JSThrowTypeError("Could not convert JSON.parse argument to string before parsing");
    return;
  }
  const char* source = JS_StringText(&text);
  size_t sourceLength = text.pRefString ? static_cast<size_t>(text.pRefString->m_size) : 0;
  PreparedText prepared;
  bool readable = !AllWhitespace(source, 0, sourceLength);
  if (readable) Prepare(source, sourceLength, &prepared);
  FREE_RValue(&text);
  json_tokener* tok = readable ? json_tokener_new_ex(JS_JSON_MAX_DEPTH) : nullptr;
  if (!tok) {
    JSThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  const char* s = prepared.text.c_str();
  size_t length = prepared.text.size();
  // The tokener's own reading (it also takes single quotes, NaN, Infinity,
  // comments and trailing commas); what follows the value is checked here.
  json_tokener_set_flags(tok, JSON_TOKENER_ALLOW_TRAILING_CHARS);
  // The terminating zero is passed too, so that a number at the very end of
  // the text is complete.
  json_object* tree = json_tokener_parse_ex(tok, s, static_cast<int>(length + 1));
  json_tokener_error error = json_tokener_get_error(tok);
  size_t end = json_tokener_get_parse_end(tok);
  json_tokener_free(tok);
  if (error != json_tokener_success) {
    json_object_put(tree);
    // Nesting deeper than the parser goes is an error of the parse as well.
    JSThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  if (end < length && !AllWhitespace(s, end, length)) {
    size_t at = end;
    while (at < length && IsJSONSpace(s[at])) ++at;
    json_object_put(tree);
    char message[96];
    snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %zu of input",
             prepared.Original(at));
    JSThrowSyntaxError(message);
    return;
  }
  RValue value;
  bool ok = true;
  NodeValue(tree, &value, &ok);
  json_object_put(tree);
  if (!ok) {
    FREE_RValue(&value);
    JSThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  FREE_RValue(&result);
  result = value;
}

void JS_JSONObjectSetup() {
  QXObjectBase* json = JS_NewPlainObject();
  json->m_className = "JSON";
  JS_AddBuiltinFunction(json, "parse", JS_JSON_parse, 0, JS_ATTR_BUILTIN);
  JS_AddBuiltinFunction(json, "stringify", JS_JSON_stringify, 0, JS_ATTR_BUILTIN);
  g_JSJSONObject = json;
  JS_AddToGlobal("JSON", json);
}

// json_convert.cpp -- maps, lists and script values to json-c trees and the
// engine's JSON text form, and parsed trees back into new maps and lists
// carrying their nesting marks. Everything runs under "DsMutex".
#include "engine/data/json_convert.h"

#include <json-c/json.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_nesting.h"
#include "engine/data/ds_tables.h"

json_object* (*g_pfnEncodeObject)(QXObjectBase* object) = nullptr;

namespace {

// The account of the run in progress (runs are nested only inside one
// another, under "DsMutex" or the script thread).
int s_runDepth = 0;
uint64_t s_runBytes = 0;

}  // namespace

JSONEncodeRun::JSONEncodeRun() {
  if (s_runDepth++ == 0) s_runBytes = 0;
}

JSONEncodeRun::~JSONEncodeRun() { --s_runDepth; }

bool JSONEncodeRun::Spend(uint64_t bytes) {
  s_runBytes += bytes;
  return Text_Fits(s_runBytes);
}

bool JSONEncodeRun::Over() { return !Text_Fits(s_runBytes); }

uint64_t JSONEncodeRun::Bytes() { return s_runBytes; }

namespace {

// ---- encoding ----

// The containers being encoded (a container met again inside itself is a
// cycle) and a budget of nodes, so that shared children cannot multiply the
// work without bound.
struct EncodeState {
  std::vector<const void*> open;
  long budget = 1L << 22;
};

json_object* Encode(const RValue* value, EncodeState& state);

bool Enter(const void* container, EncodeState& state) {
  if (static_cast<int>(state.open.size()) >= kJsonMaxEncodeDepth || --state.budget < 0) return false;
  for (const void* c : state.open)
    if (c == container) return false;
  state.open.push_back(container);
  return true;
}

int NestedId(const RValue* value) {
  RValue plain = *value;
  plain.kind &= KIND_MASK;
  return static_cast<int>(REAL_RValue_Ex(&plain));
}

json_object* EncodeMap(const CDS_Map* map, EncodeState& state) {
  if (!Enter(map, state)) return nullptr;
  json_object* object = json_object_new_object();
  for (MapStore* e = map->FindFirst(); e; e = map->FindNext(&e->m_key)) {
    std::string name;
    switch (RValue_Kind(&e->m_key)) {
      case VALUE_STRING:
        name = e->m_key.pRefString && e->m_key.pRefString->m_thing ? e->m_key.pRefString->m_thing : "";
        break;
      case VALUE_REAL:
        name = std::to_string(static_cast<long long>(e->m_key.val));
        break;
      default: {
        // Other key kinds take their number's integer part, as a real key does.
        RValue k = e->m_key;
        k.kind &= KIND_MASK;
        name = std::to_string(static_cast<long long>(REAL_RValue_Ex(&k)));
        break;
      }
    }
    // The name in quotes and its colon.
    if (!JSONEncodeRun::Spend(name.size() + 3)) break;
    json_object_object_add(object, name.c_str(), Encode(&e->m_value, state));
  }
  state.open.pop_back();
  return object;
}

json_object* EncodeList(const CDS_List* list, EncodeState& state) {
  if (!Enter(list, state)) return nullptr;
  json_object* array = json_object_new_array();
  for (int i = 0; i < list->m_count; ++i) json_object_array_add(array, Encode(&list->m_items[i], state));
  state.open.pop_back();
  return array;
}

json_object* Encode(const RValue* value, EncodeState& state) {
  // Every value writes at least a byte; a text writes its own bytes too.
  const bool text = RValue_Kind(value) == VALUE_STRING && !(value->kind & (DS_MARK_MAP | DS_MARK_LIST));
  if (!JSONEncodeRun::Spend(1 + (text && value->pRefString ? uint32_t(value->pRefString->m_size) : 0))) return nullptr;
  if (value->kind & DS_MARK_MAP) {
    const CDS_Map* map = themaps.Get(NestedId(value));
    return map ? EncodeMap(map, state) : nullptr;
  }
  if (value->kind & DS_MARK_LIST) {
    const CDS_List* list = thelists.Get(NestedId(value));
    return list ? EncodeList(list, state) : nullptr;
  }
  switch (RValue_Kind(value)) {
    case VALUE_REAL:
      return json_object_new_double(value->val);
    case VALUE_STRING:
      return json_object_new_string(value->pRefString && value->pRefString->m_thing ? value->pRefString->m_thing : "");
    case VALUE_ARRAY: {
      json_object* array = json_object_new_array();
      const RefDynamicArrayOfRValue* ref = value->pRefArray;
      if (ref && ref->pArray) {
        for (int row = 0; row < ref->length; ++row) {
          const DynamicArrayOfRValue& r = ref->pArray[row];
          for (int i = 0; i < r.length; ++i) json_object_array_add(array, Encode(&r.arr[i], state));
        }
      }
      return array;
    }
    case VALUE_PTR: {
      char text[32];
      snprintf(text, sizeof text, "%p", value->ptr);
      return json_object_new_string(text);
    }
    case VALUE_OBJECT:
      if (!value->pObj) return nullptr;
      if (g_pfnEncodeObject) {
        if (!Enter(value->pObj, state)) return nullptr;
        json_object* object = g_pfnEncodeObject(value->pObj);
        state.open.pop_back();
        return object;
      }
      return json_object_new_object();
    case VALUE_INT32:
      return json_object_new_int64(value->v32);
    case VALUE_INT64:
      return json_object_new_int64(value->v64);
    case VALUE_BOOL:
      return json_object_new_boolean(value->val != 0);
    default:
      return nullptr;  // undefined and every other kind
  }
}

// ---- text form ----

void Escape(std::string& out, const char* s, size_t n, bool escapeSlash) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < n; ++i) {
    // A text past the limit is refused whole: no need to write on.
    if (!Text_Fits(out.size())) return;
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += escapeSlash ? "\\/" : "/"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Six decimals, the engine's number form; a number those would change
// (very small, or with more digits) is written with all its digits so the
// text reads back to the same number. JSON has no infinities or NaN: null.
void Number(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char text[512];
  snprintf(text, sizeof text, "%lf", d);
  if (strtod(text, nullptr) != d) snprintf(text, sizeof text, "%.17g", d);
  out += text;
}

const JSONTextStyle kEngineStyle = {false, true, Number};

// ---- decoding ----

bool FillMap(json_object* object, CDS_Map* map);

RValue IdValue(int id) {
  RValue v;
  RValue_SetReal(&v, id);
  return v;
}

// A new list of the array's elements; -1 (nothing left behind) on failure.
int NewList(json_object* array) {
  int id = DS_CreateList();
  CDS_List* list = thelists.Get(id);
  if (!list) return -1;
  size_t n = json_object_array_length(array);
  for (size_t i = 0; i < n; ++i) {
    json_object* element = json_object_array_get_idx(array, i);
    json_type type = json_object_get_type(element);
    RValue v;
    uint32_t mark = 0;
    if (type == json_type_object || type == json_type_array) {
      int child = -1;
      if (type == json_type_object) {
        child = DS_CreateMap();
        CDS_Map* m = themaps.Get(child);
        if (m && !FillMap(element, m)) {
          DestroyDsMap(child);
          child = -1;
        }
        mark = DS_MARK_MAP;
      } else {
        child = NewList(element);
        mark = DS_MARK_LIST;
      }
      if (child < 0) {
        DestroyDsList(id);
        return -1;
      }
      v = IdValue(child);
    } else if (type == json_type_null) {
      RValue_SetReal(&v, 0);
    } else {
      json_value(element, &v);
    }
    list->Add(&v);
    FREE_RValue(&v);
    if (mark) list->Mark(list->Size() - 1, mark);
  }
  return id;
}

// Adds the object's members that the map does not have yet; false when a
// container could not be made (what was added stays, owned by the map).
bool FillMap(json_object* object, CDS_Map* map) {
  json_object_object_foreach(object, name, member) {
    if (!member) continue;  // null members are left out
    RValue key;
    RValue_SetUndefined(&key);
    QXCreateString(&key, name);
    bool ok = true;
    if (!map->Exists(&key)) {
      json_type type = json_object_get_type(member);
      if (type == json_type_object) {
        int child = DS_CreateMap();
        CDS_Map* m = themaps.Get(child);
        ok = m != nullptr;
        if (ok) {
          RValue id = IdValue(child);
          map->AddNested(&key, &id, DS_MARK_MAP);
          ok = FillMap(member, m);
        }
      } else if (type == json_type_array) {
        int child = NewList(member);
        ok = child >= 0;
        if (ok) {
          RValue id = IdValue(child);
          map->AddNested(&key, &id, DS_MARK_LIST);
        }
      } else {
        RValue v;
        json_value(member, &v);
        map->Add(&key, &v);
        FREE_RValue(&v);
      }
    }
    FREE_RValue(&key);
    if (!ok) return false;
  }
  return true;
}

// Whether the digits [from, to) (no sign) name an integer above limit,
// which has no leading zeros.
bool DigitsAbove(const std::string& text, size_t from, size_t to, const char* limit) {
  while (from + 1 < to && text[from] == '0') ++from;
  const size_t n = to - from, width = strlen(limit);
  return n != width ? n > width : text.compare(from, n, limit) > 0;
}

// json-c holds an integer token in 64 bits and saturates one that does not
// fit. Such a token gets ".0" added, which makes json-c read it as a double
// from its text: it becomes the double its digits name. Texts in quotes and
// comments are passed over.
std::string WidenLongIntegers(const std::string& text) {
  std::string out;
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      for (++i; i < text.size() && text[i] != c; ++i)
        if (text[i] == '\\') ++i;
      ++i;
    } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
      const size_t close = text[i + 1] == '/' ? text.find('\n', i + 2) : text.find("*/", i + 2);
      i = close == std::string::npos ? text.size() : close + 2;
    } else if (c == '-' || isdigit(static_cast<unsigned char>(c))) {
      const size_t start = i, digits = c == '-' ? i + 1 : i;
      size_t end = digits;
      while (end < text.size() && isdigit(static_cast<unsigned char>(text[end]))) ++end;
      size_t after = end;
      while (after < text.size() && strchr("0123456789.eE+-", text[after]) && text[after] != '\0') ++after;
      const bool integer = end > digits && after == end;
      if (integer && DigitsAbove(text, digits, end, c == '-' ? "9223372036854775808" : "18446744073709551615")) {
        out.append(text, copied, end - copied);
        out += ".0";
        copied = end;
      }
      i = after > start ? after : start + 1;
    } else {
      ++i;
    }
  }
  if (copied == 0) return text;
  out.append(text, copied, std::string::npos);
  return out;
}

// The tree of a text, or null when it does not parse whole.
json_object* Parse(const std::string& source) {
  if (source.size() > kJsonMaxText) return nullptr;
  const std::string text = WidenLongIntegers(source);
  json_tokener* tok = json_tokener_new_ex(kJsonMaxDepth);
  if (!tok) return nullptr;
  json_object* tree = json_tokener_parse_ex(tok, text.c_str(), static_cast<int>(text.size()));
  if (json_tokener_get_error(tok) != json_tokener_success) {
    json_object_put(tree);
    tree = nullptr;
  }
  json_tokener_free(tok);
  return tree;
}

// "{ "default" : "text" }": the text goes in unescaped, as JSON string
// contents, so a text holding a quote could end the string and add members
// of its own; such a text is not wrapped at all.
bool WrapAsString(const std::string& text, std::string& out) {
  if (text.find('"') != std::string::npos) return false;
  out = "{ \"default\" : \"" + text + "\" }";
  return true;
}

int MapFromTree(json_object* tree, int id) {
  if (json_object_get_type(tree) != json_type_object) return -1;
  DS_AutoMutex lock;
  if (id >= 0) {
    CDS_Map* map = themaps.Get(id);
    if (map) FillMap(tree, map);
    return -1;
  }
  int created = DS_CreateMap();
  CDS_Map* map = themaps.Get(created);
  if (!map) return -1;
  if (!FillMap(tree, map)) {
    DestroyDsMap(created);
    return -1;
  }
  return created;
}

}  // namespace

json_object* EncodeValue(const RValue* value) {
  DS_AutoMutex lock;
  JSONEncodeRun run;
  EncodeState state;
  return Encode(value, state);
}

json_object* EncodeDSMap(int id) {
  DS_AutoMutex lock;
  const CDS_Map* map = themaps.Get(id);
  if (!map) return nullptr;
  EncodeState state;
  return EncodeMap(map, state);
}

void JSON_WriteText(std::string& out, json_object* node, const JSONTextStyle& style) {
  if (!Text_Fits(out.size())) return;  // too long already: the caller refuses it
  const char* open = style.compact ? "" : " ";
  switch (json_object_get_type(node)) {
    case json_type_null:
      out += "null";
      break;
    case json_type_boolean:
      out += json_object_get_boolean(node) ? "true" : "false";
      break;
    case json_type_double:
      style.number(out, json_object_get_double(node));
      break;
    case json_type_int:
      out += std::to_string(static_cast<long long>(json_object_get_int64(node)));
      break;
    case json_type_string:
      Escape(out, json_object_get_string(node), static_cast<size_t>(json_object_get_string_len(node)),
             style.escapeSlash);
      break;
    case json_type_object: {
      out += '{';
      bool first = true;
      json_object_object_foreach(node, key, member) {
        if (!first) out += ',';
        first = false;
        out += open;
        Escape(out, key, strlen(key), style.escapeSlash);
        out += style.compact ? ":" : ": ";
        JSON_WriteText(out, member, style);
      }
      if (!first) out += open;
      else if (!style.compact) out += ' ';
      out += '}';
      break;
    }
    case json_type_array: {
      out += '[';
      size_t n = json_object_array_length(node);
      for (size_t i = 0; i < n; ++i) {
        out += i == 0 ? open : (style.compact ? "," : ", ");
        JSON_WriteText(out, json_object_array_get_idx(node, i), style);
      }
      if (n > 0) out += open;
      else if (!style.compact) out += ' ';
      out += ']';
      break;
    }
  }
}

char* JSON_ToText(json_object* node) {
  std::string out;
  JSON_WriteText(out, node, kEngineStyle);
  if (!Text_Allow(out.size(), "json_encode")) return nullptr;
  char* text = static_cast<char*>(MEM_ALLOC(out.size() + 1));
  if (!text) {
    dbg_csol->Output("json_encode: not enough memory for a text of %zu bytes\n", out.size());
    return nullptr;
  }
  memcpy(text, out.c_str(), out.size() + 1);
  return text;
}

void DSMapToJSON(int id, char** text) {
  DS_AutoMutex lock;
  if (!themaps.Get(id) || !text) return;
  JSONEncodeRun run;
  json_object* tree = EncodeDSMap(id);
  if (JSONEncodeRun::Over()) {
    // Refused before the whole tree was made: no text at all.
    json_object_put(tree);
    Text_Allow(JSONEncodeRun::Bytes(), "json_encode");
    MEM_FREE(*text);
    *text = nullptr;
    return;
  }
  char* json = JSON_ToText(tree);
  json_object_put(tree);
  MEM_FREE(*text);
  *text = json;
}

int JSONToDSMap(const char* text, int id) {
  if (!text) return -1;
  json_object* tree = Parse(text);
  if (!tree) return -1;
  int result = MapFromTree(tree, id);
  json_object_put(tree);
  return result;
}

void json_value(json_object* node, RValue* out) {
  switch (json_object_get_type(node)) {
    case json_type_boolean:
      RValue_SetReal(out, json_object_get_boolean(node) ? 1 : 0);
      break;
    case json_type_double:
    case json_type_int:
      RValue_SetReal(out, json_object_get_double(node));
      break;
    case json_type_string:
      RValue_SetUndefined(out);
      QXCreateString(out, json_object_get_string(node));
      break;
    default:
      RValue_SetUndefined(out);
      break;
  }
}

int JSON_DecodeText(const char* source) {
  if (!source) return -1;
  std::string text = source;
  if (text.size() > kJsonMaxText) return -1;
  size_t first = 0, last = text.size();
  while (first < last && isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  char open = first < last ? text[first] : '\0';
  char close = first < last ? text[last - 1] : '\0';
  if (!(open == '{' && close == '}')) {
    if (open == '[' && close == ']') {
      text = "{ \"default\" : " + text + " }";
    } else {
      std::string wrapped;
      if (!WrapAsString(text, wrapped)) return -1;
      text = wrapped;
    }
  }
  json_object* tree = Parse(text);
  if (!tree) {
    std::string wrapped;
    if (!WrapAsString(text, wrapped)) return -1;
    tree = Parse(wrapped);
    if (!tree) return -1;
  }
  int id = MapFromTree(tree, -1);
  json_object_put(tree);
  return id;
}

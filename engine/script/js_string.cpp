// js_string.cpp -- the UTF-16 view of texts, String objects and the String
// prototype's methods (the regular-expression ones are in js_regexp.cpp).
#include "engine/script/js_string.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/script/js_array.h"
#include "engine/script/js_builtin_values.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "engine/script/js_regexp.h"
#include "engine/script/js_standard.h"

uint64_t g_JSStringPositionSteps = 0;

namespace {

void SetText(RValue& out, const char* text) { JS_SetStringResult(out, text); }
void SetText(RValue& out, const std::string& text) { JS_SetStringResult(out, text.c_str()); }

// The units of a text, counted or written (units null: counted only).
int Decode(const char* text, size_t length, uint16_t* units) {
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  size_t pos = 0;
  int n = 0;
  while (pos < length) {
    uint32_t cp = JS_DecodeUTF8(t, length, &pos);
    ++g_JSStringPositionSteps;
    if (cp == 0) break;
    uint16_t hi, lo;
    int k = CodepointToUTF16(cp, &hi, &lo);
    if (units) {
      units[n] = hi;
      if (k == 2) units[n + 1] = lo;
    }
    n += k;
  }
  return n;
}

// ToString of argument i (missing: "undefined") into out; result code.
int TextArgument(int argc, RValue* args, int i, RValue* out) {
  RValue undefined;
  RValue_SetUndefined(&undefined);
  int rc = F_JS_ToString(out, i < argc ? &args[i] : &undefined);
  if (rc == 1) JSThrowTypeError("NoMessage");
  return rc;
}

bool Defined(int argc, RValue* args, int i) { return i < argc && RValue_Kind(&args[i]) != VALUE_UNDEFINED; }

// Positions of the last few long texts positions were looked up in: the
// start of a code point every kStride units, made in one pass over the text.
// With it a lookup decodes at most one stride of the text, so reading the
// positions of long texts one by one (an index loop, a for-in over a String
// object, charAt in a loop, two texts compared unit by unit) costs time in
// proportion to their length rather than its square. A table holds its
// text's record, so the record's address names this text until the table
// is taken for another, or until a later lookup finds that nothing else
// holds the text.
constexpr size_t kShortText = 256;  // bytes a lookup walks without a table
constexpr uint32_t kStride = 64;

struct Checkpoint {
  uint32_t unit;  // the first unit of the code point
  uint32_t byte;  // where it starts
};

struct PositionTable {
  RefString* text = nullptr;
  std::vector<Checkpoint> points;
  int units = 0;
  uint64_t used = 0;  // when it last answered
};
constexpr int kPositionTables = 4;
PositionTable s_tables[kPositionTables];
uint64_t s_lookups = 0;

void Drop(PositionTable* table) {
  if (table->text) table->text->dec();
  table->text = nullptr;
  table->points.clear();
  table->points.shrink_to_fit();
  table->units = 0;
}

// The table of a long text's record, made (in place of the one used least
// recently) when none is held; null when memory cannot hold it (the lookup
// then walks from the start).
const PositionTable* PositionsOf(RefString* text) {
  PositionTable* oldest = &s_tables[0];
  PositionTable* found = nullptr;
  for (PositionTable& table : s_tables) {
    if (table.text == text) found = &table;
    // A text only its table still holds is let go.
    else if (table.text && table.text->m_refCount == 1) {
      Drop(&table);
      table.used = 0;
    }
    if (table.used < oldest->used) oldest = &table;
  }
  if (found) {
    found->used = ++s_lookups;
    return found;
  }
  Drop(oldest);
  const auto* t = reinterpret_cast<const uint8_t*>(text->m_thing);
  const size_t length = static_cast<size_t>(text->m_size);
  std::vector<Checkpoint> points;
  try {
    points.reserve(length / kStride + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  size_t pos = 0;
  uint32_t at = 0;
  while (pos < length) {
    const size_t start = pos;
    uint32_t cp = JS_DecodeUTF8(t, length, &pos);
    ++g_JSStringPositionSteps;
    if (cp == 0) break;
    if (at / kStride >= points.size()) points.push_back({at, static_cast<uint32_t>(start)});
    at += cp < 0x10000 ? 1 : 2;
  }
  text->inc();
  oldest->text = text;
  oldest->points = std::move(points);
  oldest->units = static_cast<int>(at);
  oldest->used = ++s_lookups;
  return oldest;
}

size_t TextLength(const RValue* value) {
  return *JS_StringText(value) ? static_cast<size_t>(value->pRefString->m_size) : 0;
}

// Where the walk to a position (>= 0) of a text starts: the byte of the
// table's last checkpoint at or before it for a long text, else the start;
// *at becomes its unit. False when the table knows the position lies past
// the text.
bool WalkStart(const RValue* value, double position, size_t* pos, double* at) {
  *pos = 0;
  *at = 0;
  if (TextLength(value) <= kShortText) return true;
  const PositionTable* table = PositionsOf(value->pRefString);
  if (!table || table->points.empty()) return true;
  if (!(position < table->units)) return false;
  size_t i = std::min(static_cast<size_t>(position) / kStride, table->points.size() - 1);
  if (table->points[i].unit > position) --i;
  *at = table->points[i].unit;
  *pos = table->points[i].byte;
  return true;
}

// The units of a text from a position on, decoded only as far as they are
// read, so a range costs its own length rather than the text's.
class UnitRange {
 public:
  UnitRange(const RValue* value, double from)
      : text_(reinterpret_cast<const uint8_t*>(JS_StringText(value))), length_(TextLength(value)) {
    double at = 0;
    if (!WalkStart(value, from, &pos_, &at)) {
      pos_ = length_;  // from is the end of the text (or past it)
      return;
    }
    // The units before from (fewer than a stride, or a pair's first half).
    skip_ = static_cast<size_t>(from - at);
  }
  // Whether n units from the position on are there (decoding them).
  bool Has(size_t n) {
    while (units_.size() < skip_ + n && pos_ < length_) {
      uint32_t cp = JS_DecodeUTF8(text_, length_, &pos_);
      ++g_JSStringPositionSteps;
      if (cp == 0) {
        pos_ = length_;
        break;
      }
      uint16_t hi, lo;
      const int k = CodepointToUTF16(cp, &hi, &lo);
      try {
        units_.push_back(hi);
        if (k == 2) units_.push_back(lo);
      } catch (const std::bad_alloc&) {
        failed_ = true;
        pos_ = length_;
        return false;
      }
    }
    return units_.size() >= skip_ + n;
  }
  // Whether the units asked for could not be held (a RangeError is thrown).
  bool Failed(const char* method) const {
    if (failed_) JSThrowRangeError((std::string(method) + " : out of memory").c_str());
    return failed_;
  }
  const uint16_t* Units() const { return units_.size() > skip_ ? units_.data() + skip_ : nullptr; }
  size_t Count() const { return units_.size() > skip_ ? units_.size() - skip_ : 0; }

 private:
  const uint8_t* text_;
  size_t length_;
  size_t pos_ = 0;
  size_t skip_ = 0;
  bool failed_ = false;
  std::vector<uint16_t> units_;
};

// The unit at a position of a text, -1 when out of range.
int UnitAt(const RValue* value, double position) {
  if (!(position >= 0)) return -1;
  const char* text = JS_StringText(value);
  size_t length = TextLength(value), pos = 0;
  double at = 0;
  if (!WalkStart(value, position, &pos, &at)) return -1;
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  while (pos < length) {
    uint32_t cp = JS_DecodeUTF8(t, length, &pos);
    ++g_JSStringPositionSteps;
    if (cp == 0) break;
    uint16_t hi, lo;
    int k = CodepointToUTF16(cp, &hi, &lo);
    if (at == position) return hi;
    if (k == 2 && at + 1 == position) return lo;
    at += k;
  }
  return -1;
}

// The text of a String object's primitive value (null when it has none).
bool PrimitiveText(QXObjectBase* o, RValue* out) {
  JS_DefaultGetOwnProperty(o, out, "[[PrimitiveValue]]");
  return RValue_Kind(out) == VALUE_STRING;
}

void Unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) {
  JSThrowReferenceError("unimplemented function");
}

}  // namespace

// ---- UTF-16 view ----

C_UTF16String::C_UTF16String(const char* text) : C_UTF16String(text, text ? strlen(text) : 0) {}

C_UTF16String::C_UTF16String(const char* text, size_t length) {
  if (!text) return;
  count = Decode(text, length, nullptr);
  if (count > 0) {
    units = static_cast<uint16_t*>(MEM_ALLOC_CLEAR(sizeof(uint16_t) * size_t(count)));
    if (!units) {
      count = 0;
      return;
    }
    Decode(text, length, units);
  }
}

C_UTF16String::~C_UTF16String() {
  if (units) MEM_FREE(units);
}

void C_UTF16String::ToUTF8(RValue* out, int start, int n) const {
  if (start < 0) start = 0;
  if (start > count) start = count;
  if (n < 0) n = 0;
  if (n > count - start) n = count - start;
  RValue_SetUndefined(out);
  QXCreateString(out, JS_UTF16ToUTF8(units ? units + start : nullptr, n).c_str());
}

void JS_AppendUTF8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | ((cp >> 18) & 0x7)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// A high surrogate and the low one after it make one code point; a high
// surrogate that ends the range, and a low one on its own, are written as
// themselves; a high surrogate followed by anything else is dropped. A unit
// 0 ends the text.
std::string JS_UTF16ToUTF8(const uint16_t* units, int count) {
  std::string out;
  out.reserve(size_t(count > 0 ? count : 0) * 3);
  for (int i = 0; i < count; ++i) {
    uint32_t u = units[i];
    if (u == 0) break;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
      const uint32_t next = units[i + 1];
      if (next >= 0xDC00 && next <= 0xDFFF) {
        JS_AppendUTF8(&out, ((u - 0xD800) << 10) + 0x10000 + (next - 0xDC00u));
        ++i;
      }
      continue;
    }
    JS_AppendUTF8(&out, u);
  }
  return out;
}

int CodepointToUTF16(uint32_t cp, uint16_t* high, uint16_t* low) {
  if (cp < 0x10000) {
    *high = static_cast<uint16_t>(cp);
    return 1;
  }
  *high = static_cast<uint16_t>(0xD800 | (((cp - 0x10000) >> 10) & 0x3FF));
  *low = static_cast<uint16_t>(0xDC00 | (cp & 0x3FF));
  return 2;
}

uint32_t UTF8_get_U16_at_pos(const RValue* text, int position) {
  int u = UnitAt(text, position);
  return u < 0 ? 0 : static_cast<uint32_t>(u);
}

uint16_t JS_ToUint16(double d) {
  if (!std::isfinite(d) || d == 0) return 0;
  double m = std::fmod(std::trunc(d), 65536.0);
  if (m < 0) m += 65536.0;
  return static_cast<uint16_t>(m);
}

// Exactly tab, line feed, form feed, carriage return, space, U+00A0, U+2028
// and U+2029: a vertical tab or U+3000 stays.
bool JS_IsTrimSpace(uint32_t c) { return JS_isWhitespace(c); }

// ---- String objects ----

namespace {
// The units of a string value, counted from the position table for a long
// text (a String object made of the same text again costs nothing more).
int UnitCount(const RValue* value) {
  const char* text = JS_StringText(value);
  const size_t length = *text ? static_cast<size_t>(value->pRefString->m_size) : 0;
  if (length > kShortText)
    if (const PositionTable* table = PositionsOf(value->pRefString)) return table->units;
  return Decode(text, length, nullptr);
}

// A new String object of a string value in out (overwritten); it shares the
// value's text.
void NewStringObject(RValue* out, RValue* text) {
  QXObjectBase* o = JS_NewPlainObject();
  o->m_pPrototype = g_JSStringPrototype ? g_JSStringPrototype : o->m_pPrototype;
  o->m_className = "String";
  o->m_getOwnProperty = JS_String_GetOwnProperty;
  o->Add("[[PrimitiveValue]]", *text, 0);
  // The units are counted here and read from the text when asked for: a
  // member owning a view would be freed by the first released copy of it.
  o->Add("length", static_cast<double>(UnitCount(text)), 0);
  *out = JS_ObjectValue(o);
}
}  // namespace

void JS_NewStringObject(RValue* out, const char* text) {
  JSHeld value;
  QXCreateString(&value.v, text ? text : "");
  NewStringObject(out, &value.v);
}

void JS_String_GetOwnProperty(QXObjectBase* object, RValue* out, const char* name) {
  JS_DefaultGetOwnProperty(object, out, name);
  uint32_t k = RValue_Kind(out);
  if (k != VALUE_UNSET && k != VALUE_UNDEFINED) return;
  uint32_t index;
  if (!JS_IsArrayIndexName(name, &index)) return;
  FREE_RValue(out);
  RValue_SetUnset(out);
  JSHeld text;
  if (!PrimitiveText(object, &text.v)) return;
  int u = UnitAt(&text.v, index);
  if (u < 0) return;
  uint16_t unit = static_cast<uint16_t>(u);
  QXCreateString(out, JS_UTF16ToUTF8(&unit, 1).c_str());
  // An index character is enumerable, neither writable nor configurable.
  out->flags = JS_ATTR_ENUMERABLE;
}

int JS_ThisText(CInstance* self, RValue* out) {
  QXObjectBase* o = reinterpret_cast<QXObjectBase*>(self);
  if (!o) {
    JSThrowTypeError("NoMessage");
    return 1;
  }
  RValue value = JS_ObjectValue(o);
  RValue text;
  RValue_SetUndefined(&text);
  int rc = F_JS_ToString(&text, &value);
  if (rc == 1) JSThrowTypeError("NoMessage");
  if (rc == 0) {
    FREE_RValue(out);
    *out = text;
  }
  return rc;
}

void F_JSStringCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1 || RValue_Kind(&args[0]) == VALUE_UNSET) return SetText(result, "");
  JSHeld text;
  int rc = F_JS_ToString(&text.v, &args[0]);
  if (rc == 1) JSThrowTypeError("NoMessage");
  if (rc) return;
  SetText(result, JS_StringText(&text.v));
}

void JS_String(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  JSHeld text;
  if (argc > 0) {
    int rc = F_JS_ToString(&text.v, &args[0]);
    if (rc == 1) JSThrowTypeError("Could not convert argument to a string in new String");
    if (rc) return;
  }
  if (argc == 0) QXCreateString(&text.v, "");
  FREE_RValue(&result);
  NewStringObject(&result, &text.v);
}

void JS_String_fromCharCode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  std::vector<uint16_t> units;
  units.reserve(size_t(argc));
  for (int i = 0; i < argc; ++i) {
    JSHeld n;
    int rc = F_JS_ToNumber(&n.v, &args[i]);
    if (rc == 1) JSThrowTypeError("NoMessage");
    if (rc) return;
    units.push_back(JS_ToUint16(JS_NumberOf(&n.v)));
  }
  SetText(result, JS_UTF16ToUTF8(units.data(), static_cast<int>(units.size())));
}

// ---- the prototype's methods ----

void JS_String_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = reinterpret_cast<QXObjectBase*>(self);
  JSHeld text;
  // Only a String object: the prototype's class name is "[[String]]".
  if (!o || !o->m_className || strcmp(o->m_className, "String") != 0 || !PrimitiveText(o, &text.v)) {
    JSThrowTypeError("NoMessage");
    return;
  }
  // The object's own text, shared rather than copied.
  FREE_RValue(&result);
  RValue_SetUnset(&result);
  COPY_RValue(&result, &text.v);
}

namespace {
// The unit at the position argument of this as text (-1 out of range);
// false after an exception.
bool UnitArgument(CInstance* self, int argc, RValue* args, int* unit) {
  JSHeld s;
  if (JS_ThisText(self, &s.v)) return false;
  int rc;
  double pos = JS_IntegerArgument(argc, args, 0, &rc);
  if (rc) return false;
  *unit = UnitAt(&s.v, pos);
  return true;
}
}  // namespace

void JS_String_prototype_charAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  int u;
  if (!UnitArgument(self, argc, args, &u)) return;
  uint16_t unit = static_cast<uint16_t>(u);
  SetText(result, u < 0 ? std::string() : JS_UTF16ToUTF8(&unit, 1));
}

void JS_String_prototype_charCodeAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  int u;
  // A position outside the text answers 0.
  if (UnitArgument(self, argc, args, &u)) JS_SetNumberResult(result, u < 0 ? 0.0 : double(u));
}

void JS_String_prototype_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s;
  if (JS_ThisText(self, &s.v)) return;
  std::string text = JS_StringText(&s.v);
  for (int i = 0; i < argc; ++i) {
    JSHeld t;
    if (TextArgument(argc, args, i, &t.v)) return;
    const char* more = JS_StringText(&t.v);
    if (!Text_Fits(text.size() + strlen(more))) {
      JSThrowRangeError("String.prototype.concat : the result would be too long");
      return;
    }
    text += more;
  }
  SetText(result, text);
}

void JS_String_prototype_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s, search;
  if (JS_ThisText(self, &s.v) || TextArgument(argc, args, 0, &search.v)) return;
  int rc;
  double pos = JS_IntegerArgument(argc, args, 1, &rc);
  if (rc) return;
  // The text is decoded from the start position only as far as the search
  // goes, so a loop of searches each going on from the last match reads the
  // text about once.
  C_UTF16String T(JS_StringText(&search.v));
  const double start = std::fmin(std::fmax(pos, 0), UnitCount(&s.v));
  UnitRange S(&s.v, start);
  const size_t m = static_cast<size_t>(T.count);
  for (size_t k = 0; S.Has(k + m); ++k) {
    if (m == 0 || memcmp(S.Units() + k, T.units, sizeof(uint16_t) * m) == 0)
      return JS_SetNumberResult(result, start + double(k));
  }
  if (!S.Failed("String.prototype.indexOf")) JS_SetNumberResult(result, -1);
}

void JS_String_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s, search;
  if (JS_ThisText(self, &s.v) || TextArgument(argc, args, 0, &search.v)) return;
  // A given position is an integer, NaN (undefined among them) being 0; a
  // start before the text answers -1.
  double pos = INFINITY;
  if (argc > 1) {
    int rc;
    pos = JS_IntegerArgument(argc, args, 1, &rc);
    if (rc) return;
  }
  C_UTF16String T(JS_StringText(&search.v));
  const size_t m = static_cast<size_t>(T.count);
  double k = std::fmin(pos, UnitCount(&s.v) - double(m));
  // Backwards in blocks that double, each decoded from its own start only,
  // so a search reads about as much of the text as it passes over.
  for (double block = 256; k >= 0; block *= 2) {
    const double from = std::fmax(k - block, 0);
    UnitRange S(&s.v, from);
    const bool whole = S.Has(static_cast<size_t>(k - from) + m);
    if (S.Failed("String.prototype.lastIndexOf")) return;
    if (!whole) break;
    for (double j = k; j >= from; --j) {
      if (m == 0 || memcmp(S.Units() + static_cast<size_t>(j - from), T.units, sizeof(uint16_t) * m) == 0)
        return JS_SetNumberResult(result, j);
    }
    k = from - 1;
  }
  JS_SetNumberResult(result, -1);
}

void JS_String_prototype_localeCompare(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s, that;
  if (JS_ThisText(self, &s.v) || TextArgument(argc, args, 0, &that.v)) return;
  int r = strcmp(JS_StringText(&s.v), JS_StringText(&that.v));
  JS_SetNumberResult(result, r < 0 ? -1 : (r > 0 ? 1 : 0));
}

namespace {
// this as text and its length with slice's and substring's arguments (the
// end is the length when undefined); false after an exception.
bool Range(CInstance* self, int argc, RValue* args, JSHeld* s, double* length, double* from, double* to) {
  if (JS_ThisText(self, &s->v)) return false;
  int rc;
  *from = JS_IntegerArgument(argc, args, 0, &rc);
  if (rc) return false;
  *length = UnitCount(&s->v);
  *to = *length;
  if (Defined(argc, args, 1)) {
    *to = JS_IntegerArgument(argc, args, 1, &rc);
    if (rc) return false;
  }
  return true;
}

// result becomes the text of units [from, from + n) of s (within it).
void SetUnits(RValue& result, const RValue* s, double from, double n, const char* method) {
  UnitRange units(s, from);
  units.Has(static_cast<size_t>(n));
  if (units.Failed(method)) return;
  SetText(result, JS_UTF16ToUTF8(units.Units(), static_cast<int>(std::fmin(n, double(units.Count())))));
}
}  // namespace

void JS_String_prototype_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s;
  double len, from, to;
  if (!Range(self, argc, args, &s, &len, &from, &to)) return;
  from = from < 0 ? std::fmax(len + from, 0) : std::fmin(from, len);
  to = to < 0 ? std::fmax(len + to, 0) : std::fmin(to, len);
  SetUnits(result, &s.v, from, std::fmax(to - from, 0), "String.prototype.slice");
}

void JS_String_prototype_substring(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s;
  double len, a, b;
  if (!Range(self, argc, args, &s, &len, &a, &b)) return;
  a = std::fmin(std::fmax(a, 0), len);
  b = std::fmin(std::fmax(b, 0), len);
  SetUnits(result, &s.v, std::fmin(a, b), std::fabs(a - b), "String.prototype.substring");
}

namespace {
void MapCase(RValue& result, CInstance* self, bool upper) {
  JSHeld s;
  if (JS_ThisText(self, &s.v)) return;
  const char* text = JS_StringText(&s.v);
  size_t length = strlen(text), pos = 0;
  std::string out;
  out.reserve(length);
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  while (pos < length) {
    uint32_t cp = JS_DecodeUTF8(t, length, &pos);
    if (cp == 0) break;
    if (cp <= 0x10FFFF) {
      auto c = static_cast<utf8proc_int32_t>(cp);
      cp = static_cast<uint32_t>(upper ? utf8proc_toupper(c) : utf8proc_tolower(c));
    }
    JS_AppendUTF8(&out, cp);
    // A case can take more bytes than the letter it replaces.
    if (!Text_Fits(out.size())) {
      JSThrowRangeError(upper ? "String.prototype.toUpperCase : the result would be too long"
                              : "String.prototype.toLowerCase : the result would be too long");
      return;
    }
  }
  SetText(result, out);
}
}  // namespace

void JS_String_prototype_toLowerCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  MapCase(result, self, false);
}

void JS_String_prototype_toUpperCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  MapCase(result, self, true);
}

void JS_String_prototype_trim(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  JSHeld s;
  if (JS_ThisText(self, &s.v)) return;
  const char* text = JS_StringText(&s.v);
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  size_t length = strlen(text), pos = 0, first = length, end = 0;
  while (pos < length) {
    size_t at = pos;
    uint32_t cp = JS_DecodeUTF8(t, length, &pos);
    if (JS_IsTrimSpace(cp)) continue;
    if (first == length) first = at;
    end = pos;
  }
  SetText(result, first >= end ? std::string() : std::string(text + first, end - first));
}

uint32_t g_SplitPiecesLimit = kSplitPiecesMax;

bool JS_SplitPiecesFit(uint64_t count) {
  if (count <= g_SplitPiecesLimit) return true;
  JSThrowRangeError(("String.prototype.split : the result would have more than " +
                     std::to_string(g_SplitPiecesLimit) + " pieces")
                        .c_str());
  return false;
}

bool JS_SplitAppend(QXObjectBase* array, const char* text, size_t length) {
  if (!JS_SplitPiecesFit(uint64_t(JS_ArrayLength(array)) + 1)) return false;
  RValue piece;
  RValue_SetUndefined(&piece);
  QXCreateString(&piece, std::string(text, length).c_str());
  bool ok = JS_ArrayPush(array, &piece);
  FREE_RValue(&piece);
  return ok;
}

void JS_String_prototype_split(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSHeld s;
  if (JS_ThisText(self, &s.v)) return;
  // A limit that cannot be converted counts as 0, like NaN and infinities.
  uint32_t lim = 0xFFFFFFFFu;
  if (Defined(argc, args, 1)) {
    JSHeld n, u;
    int rc = F_JS_ToNumber(&n.v, &args[1]);
    if (rc == 2) return;
    lim = 0;
    if (rc == 0 && F_JS_ToUint32(&u.v, &n.v) == 0) lim = static_cast<uint32_t>(JS_NumberOf(&u.v));
  }
  QXObjectBase* a = JS_NewArray(8);
  PushContextStack(a);
  struct Pop {
    ~Pop() { PopContextStack(); }
  } pop;
  const char* S = JS_StringText(&s.v);
  const size_t size = strlen(S);
  auto answer = [&] {
    FREE_RValue(&result);
    result = JS_ObjectValue(a);
  };
  // No separator: the whole text, whatever the limit.
  if (!Defined(argc, args, 0)) {
    if (JS_SplitAppend(a, S, size)) answer();
    return;
  }
  if (JS_HoldsObject(&args[0]) && JS_IsRegExpObject(args[0].pObj)) {
    if (lim == 0 || JS_String_prototype_split_RegEx(a, args[0].pObj, S, lim, size)) answer();
    return;
  }
  JSHeld separator;
  if (TextArgument(argc, args, 0, &separator.v)) return;
  if (lim == 0) return answer();
  const char* R = JS_StringText(&separator.v);
  const size_t r = strlen(R);
  bool ok = true;
  if (size == 0) {
    if (r > 0) ok = JS_SplitAppend(a, S, 0);
  } else if (r == 0) {
    // An empty separator gives one piece per UTF-16 unit.
    C_UTF16String units(S, size);
    if (!JS_SplitPiecesFit(std::min<uint64_t>(static_cast<uint64_t>(units.count), lim))) return;
    for (int i = 0; i < units.count && ok && JS_ArrayLength(a) < lim; ++i) {
      std::string piece = JS_UTF16ToUTF8(units.units + i, 1);
      ok = JS_SplitAppend(a, piece.data(), piece.size());
    }
  } else {
    // The pieces are counted before any is made.
    uint64_t pieces = 1;
    for (const char* q = strstr(S, R); q && pieces < lim; q = strstr(q + r, R)) ++pieces;
    if (!JS_SplitPiecesFit(pieces)) return;
    size_t p = 0;
    for (;;) {
      const char* q = strstr(S + p, R);
      if (!q) {
        ok = JS_SplitAppend(a, S + p, size - p);
        break;
      }
      size_t at = static_cast<size_t>(q - S);
      if (!(ok = JS_SplitAppend(a, S + p, at - p)) || JS_ArrayLength(a) >= lim) break;
      p = at + r;
    }
  }
  if (!ok) return;
  FREE_RValue(&result);
  result = JS_ObjectValue(a);
}

// ---- set-up ----

void JS_StringSetup() {
  QXObjectBase* proto = JS_NewPlainObject();
  proto->m_className = "[[String]]";
  g_JSStringPrototype = proto;
  static const JSBuiltinRow kMethods[] = {
      {"toString", JS_String_prototype_toString, 0},
      {"valueOf", JS_String_prototype_toString, 0},
      {"charAt", JS_String_prototype_charAt, 1},
      {"charCodeAt", JS_String_prototype_charCodeAt, 1},
      {"concat", JS_String_prototype_concat, 1},
      {"indexOf", JS_String_prototype_indexOf, 1},
      {"lastIndexOf", JS_String_prototype_lastIndexOf, 1},
      {"localeCompare", JS_String_prototype_localeCompare, 1},
      {"match", JS_String_prototype_match, 1},
      {"replace", JS_String_prototype_replace, 2},
      {"search", JS_String_prototype_search, 1},
      {"slice", JS_String_prototype_slice, 2},
      {"split", JS_String_prototype_split, 2},
      {"substring", JS_String_prototype_substring, 2},
      {"toLowerCase", JS_String_prototype_toLowerCase, 0},
      {"toLocaleLowerCase", Unimplemented, 0},
      {"toUpperCase", JS_String_prototype_toUpperCase, 0},
      {"toLocaleUpperCase", Unimplemented, 0},
      {"trim", JS_String_prototype_trim, 0},
  };
  JS_AddBuiltinFunctions(proto, kMethods, static_cast<int>(sizeof kMethods / sizeof kMethods[0]));
  proto->Add("length", 0.0, 0);
  proto->Add("[[PrimitiveValue]]", "", 0);
  CScriptRef* ctor = JS_NewConstructor(F_JSStringCall, JS_String, 1, proto, 0);
  JS_AddBuiltinFunction(ctor, "fromCharCode", JS_String_fromCharCode, 1, 0);
  JS_AddToGlobal("String", ctor);
}

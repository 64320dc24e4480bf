// rvalue.cpp -- shared strings, release and deep copy, the typed argument
// getters of built-in functions, conversions for compiled code, kind names,
// hashing and the string helpers of the value model.
#include "engine/core/rvalue.h"

#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"

const char* (*g_pfnRunningFunctionName)() = nullptr;
void (*g_pfnJSToNumber)(RValue* result, const RValue* value) = nullptr;
bool (*g_pfnJSIsCallableObject)(QXObjectBase* object) = ScriptObject_IsCallable;
void (*g_pfnObjectToString)(QXObjectBase* object, RValue* result) = ScriptObject_ToString;

uint8_t Argument_Relative = 0;

// Exactly 1 turns the flag on; 2 or -1 turns it off like 0.
void Code_Main_SET_Argument_Relative(int value) { Argument_Relative = value == 1; }
bool Code_Main_GET_Argument_Relative() { return Argument_Relative != 0; }

size_t g_TextBytesLimit = kTextBytesMax;

bool Text_Allow(uint64_t bytes, const char* name) {
  if (Text_Fits(bytes)) return true;
  char message[256];
  snprintf(message, sizeof message, "%s : the result would be too long", name ? name : "string");
  Error_Show_Action(message, false);
  return false;
}

// ---- shared strings ----

// A record's size is 32 bits: no text past the text limit is ever kept, so
// it never wraps.
static_assert(kTextBytesMax < size_t(INT32_MAX), "a text's size fits the record's 32 bits");

RefString* RefString::Create(const char* text) {
  auto* s = new RefString;
  s->m_refCount = 1;
  s->m_thing = nullptr;
  s->m_size = 0;
  // The scan stops one byte past the limit, enough to tell that a text is too long. It tests the
  // fixed kTextBytesMax, so a lowered g_TextBytesLimit does not act here.
  if (text && strnlen(text, kTextBytesMax + 1) > kTextBytesMax) {
    // Every builder refuses such a text before it is made; one that slipped
    // through is refused here, the record left without text.
    Error_Show_Action("string : the result would be too long", false);
    return s;
  }
  s->m_thing = QXStrDup(text);
  // A copy that could not be made leaves a record without text.
  s->m_size = s->m_thing ? static_cast<int32_t>(strlen(s->m_thing)) : 0;
  return s;
}

RefString::~_RefThing() {
  QXStrFree(m_thing);
  m_thing = nullptr;
  m_size = 0;
}

void RefString::Destroy() { delete this; }

// ---- release and copy ----

void RValue_DeleteOwnedPtr(RValue* v) {
  // The cast from void* adjusts nothing, so an owned pointer must have been stored as a
  // QXOwnedObject*; the virtual destructor then finds the real type.
  delete static_cast<QXOwnedObject*>(v->ptr);
  // A later release of the same value (or of a copy of it) must not find the
  // deleted pointee again.
  v->ptr = nullptr;
}

void DEEP_COPY_RValue(RValue* dst, const RValue* src) {
  switch (src->kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_STRING:
    case VALUE_INT32: {
      // COPY_RValue overwrites the flags, so dst's own are put back after it. A pointer copied
      // from an owning value is therefore not marked as owned, unless dst already carried that
      // flag.
      const uint32_t flags = dst->flags;
      COPY_RValue(dst, src);
      dst->flags = flags;
      break;
    }
    case VALUE_ARRAY:
      dst->kind = src->kind;
      // The source keeps its reference: count it up for the copy to drop.
      if (src->pRefArray) ++src->pRefArray->refcount;
      dst->pRefArray = CopyRefArrayAndUnref(src->pRefArray, dst);
      // An array value without a record also ends with a null copy, but that is no failure:
      // nothing was counted up, and no error is shown.
      if (src->pRefArray && !dst->pRefArray) {
        // The copy cannot be had: dst is an array without storage.
        --src->pRefArray->refcount;
        Error_Show_Action(ARRAY_OUT_OF_MEMORY, false);
      }
      break;
    default:
      dst->kind = src->kind;
      break;
  }
}

// ---- numbers ----

namespace {

// Truncation toward zero; NaN and values outside the 64-bit range give the
// most negative integer, as the processor's conversion does.
int64_t Trunc64(double d) {
  // The test is written negated because every comparison with NaN is false, which sends NaN to
  // INT64_MIN too. The upper bound is excluded: 2^63 is one more than the largest int64_t.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(d);
}

int32_t Trunc32(double d) {
  // The bounds lie one past the 32-bit range because the fraction is dropped: -2147483648.9 still
  // gives -2147483648, and 2147483647.9 gives 2147483647.
  if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(d);
}

// Wraps instead of clamping: 4294967297 gives 1 and 2147483648 gives -2147483648. INT64_MIN, which
// Trunc64 gives for NaN, becomes 0.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// ECMAScript StringToNumber over ASCII white space.
double StringToNumber(const char* text) {
  if (!text) return 0.0;
  const char* b = text;
  const char* e = text + strlen(text);
  while (b < e && IsSpace(*b)) ++b;
  while (e > b && IsSpace(e[-1])) --e;
  // Empty or blank text counts as 0, not as NaN.
  if (b == e) return 0.0;
  size_t n = static_cast<size_t>(e - b);
  // A bare "0x" is too short for this branch and ends as NaN in the decimal scan below. So does a
  // signed "-0x10", as the prefix is looked for before any sign.
  if (n > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
    double v = 0.0;
    for (const char* p = b + 2; p < e; ++p) {
      int d;
      if (*p >= '0' && *p <= '9') d = *p - '0';
      else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
      else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
      else return NAN;
      // Summing in a double lets a long literal lose precision rather than wrap an integer. "0x1F"
      // goes 1, then 1 * 16 + 15 = 31.
      v = v * 16.0 + d;
    }
    return v;
  }
  const char* s = b;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if (static_cast<size_t>(e - s) == 8 && strncmp(s, "Infinity", 8) == 0) return negative ? -INFINITY : INFINITY;
  // Digits, one point, one exponent: anything else (C's "inf", "nan", hex
  // floats) is not a number here.
  bool digits = false, point = false;
  // This scan only checks the form; strtod does the converting later. ".5" and "5." pass, "."
  // fails for want of a digit, and "1.2.3" stops at the second point and is refused because p is
  // not at e.
  const char* p = s;
  for (; p < e && ((*p >= '0' && *p <= '9') || (*p == '.' && !point)); ++p) {
    if (*p == '.') point = true;
    else digits = true;
  }
  if (!digits) return NAN;
  if (p < e && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    const char* q = p;
    while (p < e && *p >= '0' && *p <= '9') ++p;
    // An exponent needs a digit of its own: "1e" or "1e+" is refused here, where strtod would take
    // the 1 and ignore the rest.
    if (p == q) return NAN;
  }
  if (p != e) return NAN;
  // strtod needs a terminating zero right after the trimmed text, hence the copy. Up to 127
  // characters fit the local array together with that zero.
  char local[128];
  char* copy = n < sizeof local ? local : static_cast<char*>(malloc(n + 1));
  memcpy(copy, b, n);
  copy[n] = '\0';
  double v = strtod(copy, nullptr);
  if (copy != local) free(copy);
  return v;
}

double ToNumber(const RValue* v) {
  RValue result;
  // The cell starts as the number 0, so a hook that writes nothing yields 0 and the later
  // FREE_RValue finds a defined kind.
  RValue_SetReal(&result, 0.0);
  if (g_pfnJSToNumber) {
    g_pfnJSToNumber(&result, v);
    double d = result.val;
    FREE_RValue(&result);
    return d;
  }
  if (RValue_Kind(v) == VALUE_STRING) return StringToNumber(v->pRefString ? v->pRefString->m_thing : nullptr);
  return NAN;
}

const char* RunningFunctionName() {
  const char* name = g_pfnRunningFunctionName ? g_pfnRunningFunctionName() : nullptr;
  return name ? name : "<unknown>";
}

void ArgumentError(const RValue* arg, int index, const char* expecting) {
  // index counts from 0, the message from 1: index 0 is reported as "argument 1".
  QXError("%s argument %d incorrect type (%s) expecting %s", RunningFunctionName(), index + 1, KindName(arg),
          expecting);
}

// ---- scratch texts of QXGetString ----
char** s_scratch = nullptr;
size_t s_scratchCount = 0;
size_t s_scratchCapacity = 0;

void ScratchKeep(char* text) {
  // The list doubles from 64 entries. s_scratch and the capacity change only after realloc
  // succeeds, so the texts already listed stay reachable when it fails.
  if (s_scratchCount == s_scratchCapacity) {
    size_t cap = s_scratchCapacity ? s_scratchCapacity * 2 : 64;
    auto** grown = static_cast<char**>(realloc(s_scratch, cap * sizeof(char*)));
    if (!grown) return;  // the text is then simply not reclaimed
    s_scratch = grown;
    s_scratchCapacity = cap;
  }
  s_scratch[s_scratchCount++] = text;
}

}  // namespace

// A mark is just the current count, so marks nest: an inner call that releases to its own mark
// leaves the texts of the outer call in place.
size_t QXGetString_ScratchMark() { return s_scratchCount; }

void QXGetString_ScratchRelease(size_t mark) {
  while (s_scratchCount > mark) MEM_FREE(s_scratch[--s_scratchCount]);
}

// ---- typed getters ----

double QXGetReal(const RValue* args, int index) {
  // args carries no length, so the caller must make sure that index lies within it.
  const RValue* a = &args[index];
  switch (RValue_Kind(a)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return a->val;
    case VALUE_STRING:
    case VALUE_OBJECT:
      return ToNumber(a);
    case VALUE_INT32:
      return a->v32;
    case VALUE_INT64:
      return static_cast<double>(a->v64);
    default:
      ArgumentError(a, index, "a Number (QXGR)");
      return 0.0;
  }
}

namespace {
// out is written only when the answer is true, so callers must test the answer before they read
// it. Text and objects go through ToNumber, and what is not a number there becomes INT64_MIN.
bool IntegerArgument(const RValue* a, int index, const char* expecting, int64_t* out) {
  switch (RValue_Kind(a)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      *out = Trunc64(a->val);
      return true;
    case VALUE_STRING:
    case VALUE_OBJECT:
      *out = Trunc64(ToNumber(a));
      return true;
    case VALUE_INT32:
      *out = a->v32;
      return true;
    case VALUE_INT64:
      *out = a->v64;
      return true;
    default:
      ArgumentError(a, index, expecting);
      return false;
  }
}
}  // namespace

int32_t QXGetInt32(const RValue* args, int index) {
  int64_t v;
  // The value is cut to 64 bits first and then wrapped to 32, so 4294967297.0 reads as 1.
  // INT32_RValue goes through Trunc32 instead and gives INT32_MIN for the same number.
  return IntegerArgument(&args[index], index, "a Number (QXGI32)", &v) ? Low32(v) : 0;
}

uint32_t QXGetUint32(const RValue* args, int index) {
  int64_t v;
  // Negative numbers wrap: -1 reads as 4294967295.
  return IntegerArgument(&args[index], index, "a Number (QXGU32)", &v) ? static_cast<uint32_t>(Low32(v)) : 0u;
}

int64_t QXGetInt64(const RValue* args, int index) {
  int64_t v;
  return IntegerArgument(&args[index], index, "a Number", &v) ? v : 0;
}

float QXGetFloat(const RValue* args, int index) {
  const RValue* a = &args[index];
  // Stricter than QXGetReal: text and objects are reported as errors here instead of being
  // converted.
  switch (RValue_Kind(a)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return static_cast<float>(a->val);
    case VALUE_INT32:
      return static_cast<float>(a->v32);
    case VALUE_INT64:
      return static_cast<float>(a->v64);
    default:
      ArgumentError(a, index, "a Number (QXGF)");
      return 0.0f;
  }
}

bool QXGetBool(const RValue* args, int index) {
  const RValue* a = &args[index];
  switch (RValue_Kind(a)) {
    case VALUE_REAL:
      // Real numbers need more than one half: 0.5 and -1 are false, 0.6 is true. A bool value
      // accepts anything but 0.
      return a->val > 0.5;
    case VALUE_BOOL:
      return a->val != 0.0;
    case VALUE_INT32:
      return a->v32 > 0;
    case VALUE_INT64:
      return a->v64 > 0;
    default:
      ArgumentError(a, index, "a Number (QXGB)");
      return false;
  }
}

int64_t QXGetPtrOrInt(const RValue* args, int index) {
  const RValue* a = &args[index];
  switch (RValue_Kind(a)) {
    case VALUE_REAL:
      return Trunc64(a->val);
    case VALUE_INT32:
      return a->v32;
    case VALUE_INT64:
    case VALUE_PTR:
      return a->v64;
    default:
      ArgumentError(a, index, "a Number or Pointer");
      // The fallback is -1, not the 0 of the other integer getters. Bool and text also end here.
      return -1;
  }
}

void* QXGetPtr(const RValue* args, int index) {
  const RValue* a = &args[index];
  if (RValue_Kind(a) == VALUE_PTR) return a->ptr;
  ArgumentError(a, index, "a Pointer");
  return nullptr;
}

const char* QXGetString(const RValue* args, int index) {
  const RValue* a = &args[index];
  switch (RValue_Kind(a)) {
    case VALUE_STRING:
      // This text is borrowed from the value's own record, not copied, so it lasts only as long as
      // something holds that record. The caller must not free it.
      return a->pRefString ? a->pRefString->m_thing : nullptr;
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_OBJECT: {
      int capacity = 16;
      char* buffer = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(capacity)));
      buffer[0] = '\0';
      char* cursor = buffer;
      // The text form may outgrow the first 16 bytes and move the block, so buffer is passed by
      // address. It goes on the scratch list only afterwards, when its final address is known.
      STRING_RValue(&cursor, &buffer, &capacity, a);
      ScratchKeep(buffer);
      return buffer;
    }
    default:
      ArgumentError(a, index, "a String (QXGS)");
      return nullptr;
  }
}

// ---- conversions for compiled code ----

namespace {
// The kind a conversion reads after following element 0 of arrays; null
// when the kind was reported as an error.
RValue* ConversionTarget(RValue* v, const char* tag) {
  // Nested arrays are followed all the way down: an array whose element 0 is an array starting
  // with 7 converts as 7.
  while (RValue_Kind(v) == VALUE_ARRAY) {
    RValue* cell = ARRAY_LVAL_RValue(v, 0);
    if (!cell) {
      // The element could not be made (the error is shown): it reads as 0.
      static thread_local RValue s_zero;
      // Callers get a writable pointer to this shared cell, so it is set to 0 again on each use.
      RValue_SetReal(&s_zero, 0.0);
      return &s_zero;
    }
    v = cell;
  }
  // An unset value is reported but still returned, so the conversions have their own case for it
  // and answer 0 or false if QXError comes back.
  if (RValue_Kind(v) == VALUE_UNSET) QXError("%s argument is unset", tag);
  return v;
}

const char* StringText(const RValue* v) { return v->pRefString ? v->pRefString->m_thing : nullptr; }
}  // namespace

double REAL_RValue_Convert(RValue* v) {
  v = ConversionTarget(v, "REAL");
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return v->val;
    case VALUE_STRING: {
      const char* t = StringText(v);
      // atof takes the longest numeric start, so "12abc" reads as 12 and "abc" as 0.
      // StringToNumber, the getters' default parser, gives NaN for both.
      return t ? atof(t) : 0.0;
    }
    case VALUE_UNDEFINED:
      return 0.0;
    case VALUE_INT32:
      return v->v32;
    case VALUE_INT64:
      return static_cast<double>(v->v64);
    case VALUE_UNSET:
      return 0.0;
    default:
      QXError("REAL argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0.0;
  }
}

int32_t INT32_RValue(RValue* v) {
  v = ConversionTarget(v, "I32");
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return Trunc32(v->val);
    case VALUE_STRING: {
      const char* t = StringText(v);
      // Reading stops at the first character that is not a decimal digit: "12.9" gives 12, "0x10"
      // gives 0. Past 32 bits the result depends on the platform's long: "3000000000" wraps to
      // -1294967296 where long has 64 bits and clamps to 2147483647 where it has 32.
      return t ? Low32(strtol(t, nullptr, 10)) : 0;
    }
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
      return 0;
    case VALUE_PTR:
    case VALUE_INT64:
      return Low32(v->v64);
    case VALUE_INT32:
      return v->v32;
    default:
      QXError("I32 argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0;
  }
}

namespace {

// The 64-bit integer of a value, as what ("I64" or "PTR") reads it: a text
// in base, and for a pointer an object's reference bits too.
int64_t Integer64(RValue* v, const char* what, int base, bool objectBits) {
  v = ConversionTarget(v, what);
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return Trunc64(v->val);
    case VALUE_STRING: {
      const char* t = StringText(v);
      // The base matters for the same text: "10" is 10 for INT64_RValue and 16 for PTR_RValue,
      // which also accepts a "0x" prefix. Values beyond 64 bits clamp to the nearest limit.
      return t ? strtoll(t, nullptr, base) : 0;
    }
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
      return 0;
    case VALUE_OBJECT:
      // For "I64" an object leaves the switch here and reaches the shared error below; for "PTR"
      // it falls through and its reference is read as an integer.
      if (!objectBits) break;
      [[fallthrough]];
    case VALUE_PTR:
    case VALUE_INT64:
      return v->v64;
    case VALUE_INT32:
      return v->v32;
    default:
      break;
  }
  QXError("%s argument incorrect type %d", what, static_cast<int>(RValue_Kind(v)));
  return 0;
}

}  // namespace

int64_t INT64_RValue(RValue* v) { return Integer64(v, "I64", 10, false); }

int64_t PTR_RValue(RValue* v) { return Integer64(v, "PTR", 16, true); }

bool BOOL_RValue(RValue* v) {
  v = ConversionTarget(v, "bool");
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return v->val > 0.5;
    case VALUE_STRING: {
      const char* t = StringText(v);
      // The text is judged as a number, so "1" is true while "true" is false, because atof finds
      // no digits in it.
      return t ? atof(t) > 0.5 : false;
    }
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
      return false;
    case VALUE_PTR:
    case VALUE_INT32:
      return v->v32 > 0;
    case VALUE_INT64:
      return v->v64 > 0;
    default:
      QXError("bool argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return false;
  }
}

uint32_t HASH_RValue(const RValue* v) {
  uint32_t kind = RValue_Kind(v);
  if (kind == VALUE_UNSET) QXError("HASH argument is unset");
  switch (kind) {
    case VALUE_REAL:
      // The fraction is dropped, so 3.2 and 3.9 both hash to 3. Equal hashes do not prove equal
      // values.
      return static_cast<uint32_t>(Trunc32(v->val));
    case VALUE_STRING: {
      if (!v->pRefString) return 0;
      const char* t = v->pRefString->m_thing;
      // A record without text hashes like the empty text: the CRC of no bytes is 0, and inverting
      // it gives 0xFFFFFFFF.
      if (!t) return 0xFFFFFFFFu;
      // The CRC-32 register from 0xFFFFFFFF without the final inversion.
      return ~static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(t), static_cast<uInt>(strlen(t))));
    }
    case VALUE_ARRAY:
      // Arrays hash by the address of their storage, not by content: two arrays with the same
      // elements differ, and an array's hash changes if its storage moves.
      return v->pRefArray ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v->pRefArray->pArray)) : 0u;
    case VALUE_UNDEFINED:
      return 0;
    default:
      return static_cast<uint32_t>(static_cast<uint64_t>(v->v64));
  }
}

const char* KindName(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL: return "number";
    case VALUE_STRING: return "string";
    case VALUE_ARRAY: return "array";
    case VALUE_PTR: return "ptr";
    case VALUE_VEC3: return "vec3";
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_OBJECT:
      // An object value with a null pointer is never passed to the hook and is named "object".
      return g_pfnJSIsCallableObject && v->pObj && g_pfnJSIsCallableObject(v->pObj) ? "method" : "object";
    case VALUE_INT32: return "int32";
    case VALUE_VEC4: return "vec4";
    case VALUE_VEC44: return "vec44";
    case VALUE_INT64: return "int64";
    case VALUE_ACCESSOR: return "accessor";
    case VALUE_NULL: return "null";
    case VALUE_BOOL: return "bool";
    case VALUE_ITERATOR: return "iterator";
    default: return "unknown";
  }
}

// ---- strings ----

void QXCreateString(RValue* v, const char* text) {
  // Copy before v is released: text may lie in v's own string.
  RefString* made = RefString::Create(text);
  FREE_RValue(v);
  v->flags = 0;
  v->kind = VALUE_STRING;
  // Create starts the count at 1, and that reference belongs to v, so no inc follows.
  v->pRefString = made;
}

void QXCreateString(RValue* v, const RefString* s) {
  // Take the text before v is released: s may be v's own record.
  RefString* made = RefString::Create(s ? s->m_thing : nullptr);
  FREE_RValue(v);
  v->flags = 0;
  v->kind = VALUE_STRING;
  v->pRefString = made;
}

// Releases nothing and leaves the flags as they were, unlike QXCreateString. Use it on a cell that
// owns nothing: a reference held there would be overwritten without being dropped.
void QXSetString(RValue* v, const char* text) {
  v->kind = VALUE_STRING;
  v->pRefString = RefString::Create(text);
}

char* QXStrDup(const char* text) {
  // Null in gives null out, so a null result means either no text or a failed allocation. The copy
  // belongs to the caller and goes back through QXStrFree.
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(MEM_ALLOC(n));
  if (copy) memcpy(copy, text, n);
  return copy;
}

void QXStrFree(const char* text) { MEM_FREE(const_cast<char*>(text)); }

// If the copy cannot be made, the old text is still freed and the slot ends up null.
void QXStrReplace(char** slot, const char* text) {
  char* copy = QXStrDup(text);
  MEM_FREE(*slot);
  *slot = copy;
}

char* QXOSL_AddString(const char* a, const char* b) {
  // A null side counts as no text and the result is a copy of the other; two nulls give null.
  if (!a) return QXStrDup(b);
  if (!b) return QXStrDup(a);
  size_t na = strlen(a), nb = strlen(b);
  // The sum is formed in 64 bits so that it cannot wrap where size_t has 32 and slip under the
  // limit.
  if (!Text_Fits(uint64_t{na} + nb)) return nullptr;
  char* r = static_cast<char*>(MEM_ALLOC(na + nb + 1));
  if (!r) return nullptr;
  memcpy(r, a, na);
  memcpy(r + na, b, nb + 1);
  return r;
}

// Reads at most max bytes, so s need not be terminated within them: "abc" with max 2 gives 2.
int QXstrnlen(const char* s, int max) {
  for (int i = 0; i < max; ++i)
    if (s[i] == '\0') return i;
  return max;
}

// The position handed over is this line, not the caller's. size must not be negative, since the
// cast would turn -1 into the largest size_t.
void* QXAlloc(int size) { return MemoryManager::Alloc(static_cast<size_t>(size), __FILE__, __LINE__, false); }
void* QXRealloc(void* p, int size) { return MemoryManager::ReAlloc(p, static_cast<size_t>(size), __FILE__, __LINE__); }
void QXFree(const void* p) { MemoryManager::Free(const_cast<void*>(p)); }

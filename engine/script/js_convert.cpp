// js_convert.cpp -- conversions, typeof and comparisons.
#include "engine/script/js_convert.h"

#include <double-conversion/double-conversion.h>
#include <utf8proc.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/result_setters.h"
#include "engine/core/script_object.h"
#include "engine/script/js_construct.h"
#include "engine/script/js_string.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_object.h"

namespace {

// Every NaN these conversions make themselves is this one bit pattern: sign clear, exponent and
// mantissa bits all set. memcpy moves the bits into the double without breaking the aliasing
// rules.
double NaN() {
  uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
  double d;
  memcpy(&d, &bits, sizeof d);
  return d;
}

// The strict comparison uses this set, so there a bool meets a number by value. The abstract
// comparison uses IsNumberKind, which leaves bool out, because it turns a bool into a number in a
// round of its own.
bool IsNumericKind(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL; }
bool IsNumberKind(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64; }

// White space of number texts: the ASCII controls 9-13, the space, U+00A0
// and U+2028, and from U+00A1 up every code point of the categories Mc, Zs,
// Zl, Zp, Cc, Cf, Cs and Co.
bool IsNumberSpace(uint32_t c) {
  if (c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x2028) return true;
  // The lower bound keeps the controls U+0080 to U+009F from counting as space, although their
  // category is Cc. The upper bound keeps values beyond Unicode out of the category lookup.
  if (c < 0xA1 || c > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ZS: case UTF8PROC_CATEGORY_ZL: case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC: case UTF8PROC_CATEGORY_CF: case UTF8PROC_CATEGORY_CS: case UTF8PROC_CATEGORY_CO:
      return true;
    default:
      return false;
  }
}

// Skips white space from *pos; ASCII bytes need no decoding. A cut or
// malformed sequence reads as U+FFFD, which is no white space, so the reader
// never runs past the text's end.
void SkipSpace(const uint8_t* t, size_t n, size_t* pos) {
  while (*pos < n) {
    uint8_t b = t[*pos];
    if (b < 0x80) {
      if (b == 0x20 || (b >= 0x09 && b <= 0x0D)) {
        ++*pos;
        continue;
      }
      return;
    }
    // Decoding moves a copy of the position, so a code point that is not white space stays unread
    // and *pos still points at its first byte.
    size_t next = *pos;
    if (!IsNumberSpace(JS_DecodeUTF8(t, n, &next))) return;
    *pos = next;
  }
}

int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting bit 0x20 folds 'A'-'F' onto 'a'-'f', so 'F' and 'f' both give 15. The digits have
  // already been answered above.
  c |= 0x20;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Whether the sign at p is followed by a decimal number (digits or a point,
// not '0x'), which the decimal reader reads as strtod would.
bool DecimalAfterSign(const uint8_t* t, size_t n, size_t p) {
  // A sign that is the last byte is not decimal. It goes to the strtod path of JS_StringToNumber,
  // which reads no bytes and gives NaN.
  if (p + 1 >= n) return false;
  uint8_t c = t[p + 1];
  if (c == '0' && p + 2 < n && (t[p + 2] | 0x20) == 'x') return false;
  return c == '.' || IsDigit(c);
}

const double_conversion::StringToDoubleConverter& DecimalReader() {
  // With NO_FLAGS and null symbols the reader takes no surrounding spaces, trailing text, hex or
  // names for infinity and NaN. JS_StringToNumber therefore has to find the end of the decimal
  // part itself and pass exactly that slice.
  static const double_conversion::StringToDoubleConverter reader(double_conversion::StringToDoubleConverter::NO_FLAGS,
                                                                 0.0, NaN(), nullptr, nullptr);
  return reader;
}

void CopyString(RValue* out, const RValue* value) {
  RValue_SetUnset(out);
  COPY_RValue(out, value);
}

// x < y of two UTF-8 texts: a text is less than every longer text it begins;
// otherwise the first code points that differ decide.
bool StringLess(const char* x, const char* y) {
  CCodepointIterator_UTF8 a(x), b(y);
  for (;;) {
    // Testing y's end first makes equal texts compare false. For "ab" and "abc" only x has ended
    // after two steps, so the result is true.
    if (b.AtEnd()) return false;
    if (a.AtEnd()) return true;
    uint32_t ca = a.GetNext(), cb = b.GetNext();
    if (ca != cb) return ca < cb;
  }
}

}  // namespace

// strtod of text[0, n) in the C locale, whatever locale the process is in;
// *used becomes the number of bytes read. A text of 128 bytes or more is
// copied to the heap, a shorter one to the stack.
double JS_ReadNumberText(const char* text, size_t n, size_t* used) {
  char small[128];
  std::string large;
  char* copy = small;
  // strtod needs a terminator, which text[0, n) need not have. 127 bytes and the terminator just
  // fill the small buffer, so 128 is the first length that goes to the heap.
  if (n >= sizeof small) {
    large.assign(text, n);
    copy = large.data();
  } else {
    memcpy(small, text, n);
    small[n] = '\0';
  }
  char* end = copy;
#if defined(__GLIBC__)
  // Made on the first call and kept for the life of the process, since later calls share it.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  double value = c ? strtod_l(copy, &end, c) : strtod(copy, &end);
#else
  double value = strtod(copy, &end);
#endif
  *used = static_cast<size_t>(end - copy);
  return value;
}

// ---- code points ----

uint32_t JS_DecodeUTF8(const uint8_t* t, size_t n, size_t* pos) {
  size_t i = *pos;
  uint8_t b = t[i];
  if (b < 0x80) {
    *pos = i + 1;
    return b;
  }
  int extra;
  uint32_t cp, min;
  // The lead byte gives the number of bytes that follow, the top bits of the code point and the
  // smallest value allowed at that length. For E2 80 A8, cp starts at 2, becomes 0x80 and then
  // 0x2028, which is above the minimum of 0x800.
  if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07, min = 0x10000;
  else extra = -1, cp = 0, min = 0;
  // The lead and its extra bytes must all lie inside the text. A three-byte lead with two bytes
  // left has extra 2, and 2 <= 2 rejects it. This must come before the loop, which reads t[i + k]
  // without a bounds check.
  if (extra < 0 || n - i <= static_cast<size_t>(extra)) {
    *pos = i + 1;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    uint8_t c = t[i + k];
    if ((c & 0xC0) != 0x80) {
      *pos = i + 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects a value written with more bytes than it needs, such as C0 80, which decodes to 0 and
  // is below 0x80. Surrogate values are not rejected here and come out as they stand.
  if (cp < min || cp > 0x10FFFF) {
    *pos = i + 1;
    return 0xFFFD;
  }
  *pos = i + 1 + extra;
  return cp;
}

// The iterator borrows the text, which must outlive it and stay unchanged. Null reads as an empty
// text.
CCodepointIterator_UTF8::CCodepointIterator_UTF8(const char* text)
    : m_text(reinterpret_cast<const uint8_t*>(text ? text : "")), m_pos(0), m_length(text ? strlen(text) : 0) {}

CCodepointIterator_UTF8::CCodepointIterator_UTF8(const char* text, size_t length)
    : m_text(reinterpret_cast<const uint8_t*>(text ? text : "")), m_pos(0), m_length(text ? length : 0) {}

uint32_t CCodepointIterator_UTF8::GetNext() {
  // A 0 is also what a NUL byte inside a text of given length decodes to, so a loop should ask
  // AtEnd rather than test for 0.
  if (m_pos >= m_length) return 0;
  return JS_DecodeUTF8(m_text, m_length, &m_pos);
}

bool JS_isWhitespace(uint32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0 || c == 0x2028 || c == 0x2029;
}

// ---- value helpers ----

double JS_NumberOf(const RValue* v) {
  double d;
  return RValue_NumberPayload(v, &d) ? d : NaN();
}

const char* JS_StringText(const RValue* v) {
  if (RValue_Kind(v) != VALUE_STRING || !v->pRefString || !v->pRefString->m_thing) return "";
  return v->pRefString->m_thing;
}

bool JS_SameKindEquals(const RValue* x, const RValue* y) {
  switch (RValue_Kind(x)) {
    case VALUE_STRING:
      return JS_StringEquals(x, y);
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      return true;
    case VALUE_BOOL:
      return (x->val != 0.0) == (y->val != 0.0);
    case VALUE_OBJECT:
      return x->pObj == y->pObj;
    // Number kinds land here too and compare false, even to themselves, so both comparisons deal
    // with numbers before they call this function.
    default:
      return false;
  }
}

bool JS_StringEquals(const RValue* x, const RValue* y) {
  // Two values that share one string, or both have none, are equal without reading the text. The
  // kind is not checked here, so callers must pass string values. strcmp stops at the first NUL
  // byte.
  if (x->pRefString == y->pRefString) return true;
  return strcmp(JS_StringText(x), JS_StringText(y)) == 0;
}

// Only the exponent field is tested, so NaN gives true as well as both infinities. The payload is
// read as a double whatever the kind is, so the caller must pass a value that holds one.
bool qxisinf(const RValue* v) {
  uint64_t bits;
  memcpy(&bits, &v->val, sizeof bits);
  return ((bits >> 52) & 0x7FF) == 0x7FF;
}

// ---- ToNumber of texts ----

double JS_StringToNumber(const char* text) { return text ? JS_StringToNumber(text, strlen(text)) : 0.0; }

double JS_StringToNumber(const char* text, size_t n) {
  if (!text) return 0.0;
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  size_t p = 0;
  SkipSpace(t, n, &p);
  // An empty text, or one of nothing but white space, is the number 0 and not NaN.
  if (p == n) return 0.0;
  double value;
  if (n - p > 1 && t[p] == '0' && (t[p + 1] | 0x20) == 'x') {
    size_t q = p + 2;
    if (q == n || HexDigit(t[q]) < 0) return NaN();
    // Read exactly, not in a 32-bit integer that wraps: '0xFFFFFFFF' is
    // 4294967295, never -1. Exact while it fits 64 bits; longer texts round
    // digit by digit.
    uint64_t exact = 0;
    double big = 0.0;
    bool fits = true;
    for (; q < n && HexDigit(t[q]) >= 0; ++q) {
      int d = HexDigit(t[q]);
      // A set bit among the top four means that the next shift by 16 would lose it. '0x' with a 1
      // and sixteen zeros reaches 2^60 after sixteen digits, so the last digit is handled in big:
      // 2^60 * 16 = 2^64.
      if (fits && exact >> 60) {
        fits = false;
        big = static_cast<double>(exact);
      }
      if (fits) exact = exact * 16 + static_cast<uint64_t>(d);
      else big = big * 16.0 + d;
    }
    value = fits ? static_cast<double>(exact) : big;
    p = q;
  } else if ((t[p] == '+' || t[p] == '-') && !DecimalAfterSign(t, n, p)) {
    // "+Infinity" and "-Infinity" exactly; anything else after a sign is
    // what strtod reads: '-0x10', '+inf', '-infinity', '+0x1p4'.
    if (n - p >= 9 && memcmp(t + p + 1, "Infinity", 8) == 0) {
      value = t[p] == '-' ? -INFINITY : INFINITY;
      p += 9;
    } else {
      size_t used = 0;
      value = JS_ReadNumberText(text + p, n - p, &used);
      // Nothing was read, as for "+" or "-abc". Without this test the 0 that strtod returns would
      // pass for a value.
      if (used == 0) return NaN();
      // '+nan' is the conversions' own NaN, not the library's.
      if (std::isnan(value)) value = NaN();
      p += used;
    }
  } else if (t[p] == 'I') {
    if (n - p < 8 || memcmp(t + p, "Infinity", 8) != 0) return NaN();
    value = INFINITY;
    p += 8;
  } else if (t[p] == '.' || IsDigit(t[p]) || t[p] == '+' || t[p] == '-') {
    // Decimal digits, after a sign too, read as strtod reads them.
    size_t q = p;
    if (t[q] == '+' || t[q] == '-') ++q;
    bool digits = false;
    while (q < n && IsDigit(t[q])) ++q, digits = true;
    if (q < n && t[q] == '.') {
      ++q;
      while (q < n && IsDigit(t[q])) ++q, digits = true;
    }
    // A point alone is no number: "." and "-." both reach this line with no digit seen and give
    // NaN.
    if (!digits) return NaN();
    if (q < n && (t[q] | 0x20) == 'e') {
      // An exponent without digits is left unread, as strtod leaves it.
      size_t r = q + 1;
      if (r < n && (t[r] == '+' || t[r] == '-')) ++r;
      if (r < n && IsDigit(t[r])) {
        while (r < n && IsDigit(t[r])) ++r;
        // Only an exponent with at least one digit becomes part of the slice. For "1e+" q stays at
        // the 'e', the value is 1, and the unread rest turns the result into NaN at the end.
        q = r;
      }
    }
    int used = 0;
    // The scan above has already checked the slice, so the count of characters read is not looked
    // at. p moves by the scan's own end, q.
    value = DecimalReader().StringToDouble(text + p, static_cast<int>(q - p), &used);
    p = q;
  } else {
    return NaN();
  }
  SkipSpace(t, n, &p);
  // Whichever branch read the number, only white space may follow it: "12 " is 12, while "12px"
  // and "Infinity1" are NaN.
  return p == n ? value : NaN();
}

// ---- number texts ----

// The shortest digits d1..dk that read back to the value, with n such that
// the value is 0.d1..dk x 10^n: exponential form when n <= -6 or n > k + 20,
// else fixed (1e21 is '1e+21', 1.5e21 '1500000000000000000000').
const char* JS_NumberToString(double value, char* buffer) {
  // The longest text is a fixed one with 17 digits and n = 37: a sign, 37 characters and the
  // terminator make 39 bytes, which fit in JS_NUMBER_TEXT_SIZE.
  if (std::isnan(value)) return strcpy(buffer, "NaN");
  if (std::isinf(value)) return strcpy(buffer, value < 0 ? "-Infinity" : "Infinity");
  // Negative zero compares equal to 0.0, so it is written "0" without a sign.
  if (value == 0.0) return strcpy(buffer, "0");
  char digits[double_conversion::DoubleToStringConverter::kBase10MaximalLength + 1];
  bool negative = false;
  int k = 0, n = 0;
  double_conversion::DoubleToStringConverter::DoubleToAscii(
      value, double_conversion::DoubleToStringConverter::SHORTEST, 0, digits, static_cast<int>(sizeof digits),
      &negative, &k, &n);
  char* out = buffer;
  if (negative) *out++ = '-';
  if (n <= -6 || n > k + 20) {
    *out++ = digits[0];
    if (k > 1) {
      *out++ = '.';
      memcpy(out, digits + 1, static_cast<size_t>(k - 1));
      out += k - 1;
    }
    // The value is 0.d1..dk x 10^n but one digit stands before the point, so the exponent written
    // is n - 1. 1e-7 has n = -6 and gives "e-7". The longest suffix, such as "e-324", takes six of
    // the eight bytes with its terminator.
    snprintf(out, 8, n >= 1 ? "e+%d" : "e-%d", n >= 1 ? n - 1 : 1 - n);
    return buffer;
  }
  if (n <= 0) {
    *out++ = '0';
    *out++ = '.';
    // Leading zeros fill the gap after the point: 0.00012 has the digits "12" and n = -3, so three
    // zeros go before them.
    for (int i = 0; i < -n; ++i) *out++ = '0';
    memcpy(out, digits, static_cast<size_t>(k));
    out += k;
  } else if (n >= k) {
    memcpy(out, digits, static_cast<size_t>(k));
    out += k;
    // A whole number gets back the zeros that the shortest digits dropped: 1200 has the digits
    // "12" and n = 4, so two zeros follow.
    for (int i = 0; i < n - k; ++i) *out++ = '0';
  } else {
    // The point falls inside the digits: 12.5 has "125" and n = 2, which gives "12", the point and
    // "5".
    memcpy(out, digits, static_cast<size_t>(n));
    out += n;
    *out++ = '.';
    memcpy(out, digits + n, static_cast<size_t>(k - n));
    out += k - n;
  }
  *out = '\0';
  return buffer;
}

// ---- calls ----

int JS_CallFunction(QXObjectBase* self, RValue* out, QXObjectBase* function, int argc, RValue* args) {
  // When entry is refused nothing is called and out is left alone. It is reported as 2, so callers
  // return at once and do not throw an error of their own. Past this line, the push and the entry
  // must each be undone on the way out.
  if (!JS_EnterNative()) return 2;
  RValue f;
  f.pObj = function;
  f.flags = 0;
  f.kind = VALUE_OBJECT;
  PushContextStack(self);
  int rc = g_pfnCallRValue ? g_pfnCallRValue(self, out, &f, argc, args) : 1;
  PopContextStack();
  JS_LeaveNative();
  // The unwinding flag outranks the call's own result: once an exception is on its way, callers
  // must see 2 whatever rc says.
  if (g_fThrownExceptionUnwinding) return 2;
  return rc == 1 ? 1 : 0;
}

// ---- conversions ----

bool F_JS_IsPrimitive(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32:
    case VALUE_INT64: case VALUE_NULL: case VALUE_BOOL:
      return true;
    default:
      return false;
  }
}

bool JS_IsCallable_Object(const QXObjectBase* o) { return o && o->m_kind == OBJECT_KIND_SCRIPTREF; }

bool JS_IsCallable(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32:
    case VALUE_INT64: case VALUE_NULL: case VALUE_BOOL: case VALUE_UNSET:
      return false;
    case VALUE_OBJECT:
      return JS_IsCallable_Object(v->pObj);
    default:
      // Arrays, pointers, vectors, accessors and iterators have no callable
      // form: asking is a fatal script error naming the kind.
      QXError("unhandled type for JS_IsCallable %d", static_cast<int>(RValue_Kind(v)));
      return false;
  }
}

int F_JS_Object_DefaultValue(QXObjectBase* object, RValue* out, int hint) {
  if (hint == 7 || hint == 10) hint = JS_HINT_NUMBER;
  // Without a usable hint the class decides: a Date tries toString first, any other object
  // valueOf. An object without a class name counts as not a Date.
  if (hint != JS_HINT_NUMBER && hint != JS_HINT_STRING)
    hint = (object->m_className && strcmp(object->m_className, "Date") == 0) ? JS_HINT_STRING : JS_HINT_NUMBER;
  const char* order[2] = {"valueOf", "toString"};
  if (hint == JS_HINT_STRING) order[0] = "toString", order[1] = "valueOf";
  for (const char* name : order) {
    RValue f;
    RValue_SetUndefined(&f);
    if (F_JS_Object_Get(object, &f, name) == 2) return 2;
    if (!JS_IsCallable(&f)) {
      FREE_RValue(&f);
      continue;
    }
    RValue result;
    RValue_SetUndefined(&result);
    int rc = JS_CallFunction(object, &result, f.pObj, 0, nullptr);
    if (rc == 2) {
      FREE_RValue(&result);
      return 2;
    }
    // The primitive moves into out with whatever it holds, so result must not be freed here. An
    // object result is freed instead, and the loop goes on to the second method.
    if (F_JS_IsPrimitive(&result)) {
      *out = result;
      return 0;
    }
    FREE_RValue(&result);
  }
  // Neither method was callable and gave a primitive. out is untouched and nothing has been thrown
  // here, so the caller chooses the error.
  return 1;
}

int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint) {
  if (F_JS_IsPrimitive(value)) {
    CopyString(out, value);
    return 0;
  }
  // An object value with a null pointer fails this test and ends in the fatal error below, which
  // is why F_JS_ToNumber and F_JS_ToString answer that case before they call here.
  if (RValue_Kind(value) == VALUE_OBJECT && value->pObj) return F_JS_Object_DefaultValue(value->pObj, out, hint);
  QXError("unhandled type for F_JS_ToPrimitive (%d)", static_cast<int>(RValue_Kind(value)));
  return 1;
}

bool JS_ToBoolean(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return v->val != 0.0 && !std::isnan(v->val);
    case VALUE_INT32:
      return v->v32 != 0;
    case VALUE_INT64:
      return v->v64 != 0;
    case VALUE_STRING:
      // Only the first byte counts: an empty or missing text is false, while "0" and "false" are
      // true.
      return JS_StringText(v)[0] != '\0';
    // The pointer is not looked at, so an object value whose pointer is null is true as well.
    case VALUE_OBJECT:
      return true;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      return false;
    default:
      QXError("unhandled type (%d) for JS_ToBoolean", static_cast<int>(RValue_Kind(v)));
      return false;
  }
}

int F_JS_ToNumber(RValue* out, const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
      SetNumber(*out, JS_NumberOf(v));
      return 0;
    case VALUE_NULL:
      SetNumber(*out, 0.0);
      return 0;
    case VALUE_UNDEFINED:
      SetNumber(*out, NaN());
      return 0;
    case VALUE_STRING: {
      const RefString* s = v->pRefString;
      // The stored size is used, not strlen, so a NUL byte inside the text is seen and makes the
      // result NaN rather than ending the number early.
      SetNumber(*out, s && s->m_thing ? JS_StringToNumber(s->m_thing, static_cast<size_t>(s->m_size)) : 0.0);
      return 0;
    }
    case VALUE_OBJECT: {
      if (!v->pObj) {
        SetNumber(*out, 0.0);
        return 0;
      }
      RValue prim;
      RValue_SetUndefined(&prim);
      // On failure the code is passed on before out is written. On success prim is a primitive, so
      // the nested F_JS_ToNumber goes no deeper.
      if (int rc = F_JS_ToPrimitive(&prim, v, JS_HINT_NUMBER)) return rc;
      int rc = F_JS_ToNumber(out, &prim);
      FREE_RValue(&prim);
      return rc;
    }
    default:
      // Arrays, pointers, vectors, accessors and iterators have no number:
      // out keeps what the caller put in it.
      return 0;
  }
}

double F_JS_ToInteger(const RValue* v) {
  RValue n;
  // The starting NaN matters because F_JS_ToNumber leaves n alone for kinds without a number and
  // when an object fails to convert. Its result code is not passed on here, and both cases end as
  // 0.
  RValue_SetReal(&n, NaN());
  F_JS_ToNumber(&n, v);
  double d = n.val;
  if (std::isnan(d)) return 0.0;
  if (d == 0.0 || std::isinf(d)) return d;
  return d < 0 ? -std::floor(-d) : std::floor(d);
}

namespace {
// ToUint32's modular value of a number, 0..2^32-1. It is reduced exactly
// over the whole number range: a magnitude of 2^63 or more keeps its low 32
// bits rather than turning into 0.
double Modulo32(double d) {
  if (std::isnan(d) || std::isinf(d) || d == 0.0) return 0.0;
  // Rounds toward zero before reducing. -4294967297.5 becomes -4294967297, fmod gives -1, and
  // adding 2^32 gives 4294967295.
  double i = d < 0 ? -std::floor(-d) : std::floor(d);
  double m = std::fmod(i, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  // fmod keeps the sign of a negative multiple of 2^32 (and of -0): the
  // reduction is into 0..2^32-1, so no -0 comes out.
  return m == 0 ? 0.0 : m;
}
}  // namespace

int F_JS_ToInt32(RValue* out, const RValue* v) {
  RValue n;
  // Arrays and other kinds without a number leave this NaN in place while F_JS_ToNumber still
  // returns 0, and Modulo32 turns it into 0.
  RValue_SetReal(&n, NaN());
  if (int rc = F_JS_ToNumber(&n, v)) return rc;
  double m = Modulo32(n.val);
  // The upper half of the range stands for the negative numbers: 4294967295 becomes -1 and
  // 2147483648 becomes -2147483648, while 2147483647 stays as it is.
  SetNumber(*out, m >= 2147483648.0 ? m - 4294967296.0 : m);
  return 0;
}

int F_JS_ToUint32(RValue* out, const RValue* v) {
  RValue n;
  RValue_SetReal(&n, NaN());
  if (int rc = F_JS_ToNumber(&n, v)) return rc;
  SetNumber(*out, Modulo32(n.val));
  return 0;
}

int F_JS_ToString(RValue* out, const RValue* v) {
  char buffer[JS_NUMBER_TEXT_SIZE];
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_INT32:
      QXCreateString(out, JS_NumberToString(JS_NumberOf(v), buffer));
      return 0;
    case VALUE_INT64:
      // Printed from the integer itself, because a double would lose digits above 2^53.
      snprintf(buffer, sizeof buffer, "%" PRId64, v->v64);
      QXCreateString(out, buffer);
      return 0;
    case VALUE_STRING:
      CopyString(out, v);
      return 0;
    case VALUE_UNDEFINED:
      QXCreateString(out, "undefined");
      return 0;
    case VALUE_NULL:
      QXCreateString(out, "null");
      return 0;
    case VALUE_BOOL:
      QXCreateString(out, v->val != 0.0 ? "true" : "false");
      return 0;
    case VALUE_OBJECT: {
      if (!v->pObj) {
        QXCreateString(out, "null");
        return 0;
      }
      RValue prim;
      RValue_SetUndefined(&prim);
      // The string hint tries toString before valueOf, the reverse of F_JS_ToNumber, so one object
      // can give unrelated results as a text and as a number.
      if (int rc = F_JS_ToPrimitive(&prim, v, JS_HINT_STRING)) return rc;
      int rc = F_JS_ToString(out, &prim);
      FREE_RValue(&prim);
      return rc;
    }
    default:
      QXCreateString(out, "[[unknown]]");
      return 0;
  }
}

namespace {
// A wrapper object of a primitive: class name, prototype, [[PrimitiveValue]].
void Wrap(RValue* out, const char* className, QXObjectBase* prototype, const RValue* primitive) {
  QXSetInstance(out);
  QXObjectBase* o = out->pObj;
  o->m_pPrototype = prototype;
  JS_StandardSetup(o, className);
  RValue copy;
  RValue_SetUnset(&copy);
  COPY_RValue(&copy, primitive);
  o->Add("[[PrimitiveValue]]", copy, 0);
  FREE_RValue(&copy);
}
}  // namespace

int F_JS_ToObject(RValue* out, const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: {
      RValue n;
      RValue_SetReal(&n, JS_NumberOf(v));
      Wrap(out, "Number", g_JSNumberPrototype, &n);
      return 0;
    }
    case VALUE_STRING:
    case VALUE_BOOL: {
      // String and Boolean objects are made by their constructors.
      RValue made, argument = *v;
      RValue_SetUndefined(&made);
      (RValue_Kind(v) == VALUE_STRING ? JS_String : F_JSBooleanConstruct)(made, nullptr, nullptr, 1, &argument);
      // The constructors return no result code, so failure is read from the result's kind, and the
      // unwinding flag tells a thrown exception (2) from a plain failure (1).
      if (RValue_Kind(&made) != VALUE_OBJECT) return g_fThrownExceptionUnwinding ? 2 : 1;
      *out = made;
      return 0;
    }
    case VALUE_OBJECT:
      if (!v->pObj) return 1;
      *out = *v;
      return 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      return 1;
    default:
      QXError("unhandled type (%d) for F_JS_ToObject", static_cast<int>(RValue_Kind(v)));
      return 1;
  }
}

int F_JS_ToObject(QXObjectBase** out, const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_OBJECT:
      if (!v->pObj) return 1;
      *out = v->pObj;
      return 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      return 1;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
      if (dbg_csol) dbg_csol->Output("%s", "should be converting this to a Boolean or Number but they don't exist yet");
      return 1;
    case VALUE_STRING:
      if (dbg_csol) dbg_csol->Output("%s", "should be converting this to a String but they don't exist yet");
      return 1;
    default:
      QXError("unhandled type for F_JS_ToObject");
      return 1;
  }
}

const char* JS_TypeOf(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
      return "number";
    case VALUE_STRING:
      return "string";
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
      return "undefined";
    case VALUE_OBJECT:
      // JS_IsCallable is asked about object values only, so its fatal error for arrays and similar
      // kinds cannot be reached from typeof. A null object pointer gives "object".
      return JS_IsCallable(v) ? "function" : "object";
    case VALUE_NULL:
      return "object";
    case VALUE_BOOL:
      return "boolean";
    default:
      return "[[unknown]]";
  }
}

// ---- comparisons ----

bool JS_Global_abstractStrictEqualityComparison(const RValue* x, const RValue* y) {
  uint32_t kx = RValue_Kind(x), ky = RValue_Kind(y);
  // Numbers and bools compare by value: 1 === true holds in this system.
  if (IsNumericKind(kx) && IsNumericKind(ky)) {
    double a = JS_NumberOf(x), b = JS_NumberOf(y);
    return a == b;
  }
  // Values of different kinds are unequal without any conversion, so undefined === null is false
  // and no script code runs.
  return kx == ky && JS_SameKindEquals(x, y);
}

int JS_Global_abstractEqualityComparison(RValue* out, const RValue* x0, const RValue* y0) {
  RValue x, y;
  RValue_SetUnset(&x);
  RValue_SetUnset(&y);
  // The rounds overwrite x and y with converted values, so they work on copies and the caller's
  // values stay as they were.
  COPY_RValue(&x, x0);
  COPY_RValue(&y, y0);
  struct Release {
    RValue* a;
    RValue* b;
    // Frees both sides at every return, including those that report a failure or an exception.
    ~Release() {
      FREE_RValue(a);
      FREE_RValue(b);
    }
  } release{&x, &y};
  auto replace = [](RValue* slot, RValue* with) {
    // The old side is released and the converted value moves in. The temporary must not be freed
    // afterwards, because the slot now owns what it held.
    FREE_RValue(slot);
    *slot = *with;
  };
  auto fail = [](const char* message) {
    JSThrowTypeError(message);
    return 1;
  };
  // Each round converts one side; a handful of rounds always decides.
  for (int round = 0; round < 8; ++round) {
    // The kinds are read anew each round, as the last one changed a side. With an object whose
    // primitive is "1", object == true takes four: true becomes 1, the object becomes "1", "1"
    // becomes 1, and the numbers are compared.
    uint32_t kx = RValue_Kind(&x), ky = RValue_Kind(&y);
    bool nx = IsNumberKind(kx), ny = IsNumberKind(ky);
    bool result;
    if (nx && ny) {
      result = JS_NumberOf(&x) == JS_NumberOf(&y);
    } else if (kx == ky) {
      result = JS_SameKindEquals(&x, &y);
    } else if ((kx == VALUE_UNDEFINED && ky == VALUE_NULL) || (kx == VALUE_NULL && ky == VALUE_UNDEFINED)) {
      result = true;
    } else {
      RValue t;
      RValue_SetUndefined(&t);
      int rc;
      if (nx && ky == VALUE_STRING) {
        if ((rc = F_JS_ToNumber(&t, &y))) return rc == 2 ? 2 : fail("Failed to convert right-hand-side of == to a number.");
        replace(&y, &t);
      } else if (kx == VALUE_STRING && ny) {
        if ((rc = F_JS_ToNumber(&t, &x))) return rc == 2 ? 2 : fail("Failed to convert left-hand-side of == to a number.");
        replace(&x, &t);
      } else if (kx == VALUE_BOOL) {
        SetNumber(t, x.val);
        replace(&x, &t);
      } else if (ky == VALUE_BOOL) {
        SetNumber(t, y.val);
        replace(&y, &t);
      } else if ((nx || kx == VALUE_STRING) && ky == VALUE_OBJECT) {
        // An object side converts with the number hint (a Date too).
        if ((rc = F_JS_ToPrimitive(&t, &y, JS_HINT_NUMBER)))
          return rc == 2 ? 2 : fail("Failed to convert right-hand-side of == to a primitive.");
        replace(&y, &t);
      } else if (kx == VALUE_OBJECT && (ny || ky == VALUE_STRING)) {
        // The left side is given a second try when its first one fails.
        rc = F_JS_ToPrimitive(&t, &x, JS_HINT_NUMBER);
        if (rc == 1) rc = F_JS_ToPrimitive(&t, &x, JS_HINT_NUMBER);
        if (rc) return rc == 2 ? 2 : fail("Failed to convert left-hand-side of == to a primitive.");
        replace(&x, &t);
      } else {
        // No conversion can bring these kinds together, for example undefined or null against a
        // number, so the answer is false and not an error.
        out->val = 0.0;
        return 0;
      }
      continue;
    }
    out->val = result ? 1.0 : 0.0;
    return 0;
  }
  out->val = 0.0;
  return 0;
}

int JS_Global_abstractRelationalComparison(RValue* out, const RValue* x, const RValue* y, bool leftFirst) {
  out->kind = VALUE_REAL;
  out->flags = 0;
  RValue px, py;
  RValue_SetUndefined(&px);
  RValue_SetUndefined(&py);
  auto convert = [](RValue* dst, const RValue* src, const char* message) {
    int rc = F_JS_ToPrimitive(dst, src, JS_HINT_NUMBER);
    // The TypeError is thrown here, so a 1 returned by this comparison means that the error has
    // already been raised. A 2 passes through without a second throw.
    if (rc == 1) JSThrowTypeError(message);
    return rc;
  };
  static const char kLeft[] = "Comparison failed to convert left argument to primitive value.";
  static const char kRight[] = "Comparison failed to convert right argument to primitive value.";
  int rc;
  // Converting an object can run script code, so the order of the two sides is visible to scripts,
  // and leftFirst lets the caller keep it. If the second conversion fails, the side already
  // converted must be freed.
  if (leftFirst) {
    if ((rc = convert(&px, x, kLeft))) return rc;
    if ((rc = convert(&py, y, kRight))) {
      FREE_RValue(&px);
      return rc;
    }
  } else {
    if ((rc = convert(&py, y, kRight))) return rc;
    if ((rc = convert(&px, x, kLeft))) {
      FREE_RValue(&py);
      return rc;
    }
  }
  bool less;
  // Two strings compare by code point and not as numbers, so "10" < "9" is true. If only one side
  // is a string, both are converted, and "10" < 9 compares 10 with 9.
  if (RValue_Kind(&px) == VALUE_STRING && RValue_Kind(&py) == VALUE_STRING) {
    less = StringLess(JS_StringText(&px), JS_StringText(&py));
  } else {
    RValue nx, ny;
    RValue_SetReal(&nx, NaN());
    RValue_SetReal(&ny, NaN());
    // Both sides are primitives by now, so these calls run no script code and their result codes
    // need no check.
    F_JS_ToNumber(&nx, &px);
    F_JS_ToNumber(&ny, &py);
    if (std::isnan(nx.val) || std::isnan(ny.val)) {
      FREE_RValue(&px);
      FREE_RValue(&py);
      // Undefined keeps "cannot be ordered" apart from false. A caller that builds another
      // operator by swapping or negating this result has to test for it first.
      RValue_SetUndefined(out);
      return 0;
    }
    less = nx.val < ny.val;
  }
  FREE_RValue(&px);
  FREE_RValue(&py);
  out->val = less ? 1.0 : 0.0;
  return 0;
}

// qx_rvalue.cpp -- the out-of-line paths of the compiled-code value class:
// every kind pair the inline number paths do not take, element reads, the
// operator type error and the text builders.
#include "engine/core/qx_rvalue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/string_helpers.h"

double g_OSLMathEpsilon = 1e-10;

namespace {

uint32_t KindOf(const RValue& v) { return v.kind & KIND_MASK; }

// The right operand as a double: a number directly, the rest converted
// (strings by atof, arrays by element 0, undefined as 0).
double RightReal(const QXRValue& r) {
  if (KindOf(r) == VALUE_REAL) return r.val;
  return REAL_RValue_Ex(const_cast<QXRValue*>(&r));
}
int32_t RightInt32(const QXRValue& r) { return INT32_RValue(const_cast<QXRValue*>(&r)); }
int64_t RightInt64(const QXRValue& r) { return INT64_RValue(const_cast<QXRValue*>(&r)); }

// Two's complement arithmetic without undefined overflow.
int32_t Wrap32(uint32_t v) { return static_cast<int32_t>(v); }
int64_t Wrap64(uint64_t v) { return static_cast<int64_t>(v); }
int32_t Add32(int32_t a, int32_t b) { return Wrap32(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub32(int32_t a, int32_t b) { return Wrap32(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Mul32(int32_t a, int32_t b) { return Wrap32(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int64_t Add64(int64_t a, int64_t b) { return Wrap64(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t Sub64(int64_t a, int64_t b) { return Wrap64(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
int64_t Mul64(int64_t a, int64_t b) { return Wrap64(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }

// Integer division truncating toward zero. A zero divisor is a script error
// (the value keeps its content); the one overflowing quotient wraps instead
// of trapping.
bool DivisorIsZero(int64_t d) {
  if (d != 0) return false;
  QXError("DoDiv :: Divide by zero");
  return true;
}
int32_t Div32(int32_t a, int32_t b) { return (b == -1) ? Sub32(0, a) : a / b; }
int64_t Div64(int64_t a, int64_t b) { return (b == -1) ? Sub64(0, a) : a / b; }

// d truncated toward zero; NaN and out-of-range values give the most
// negative integer, as the processor's conversion does.
int64_t Trunc64(double d) {
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(d);
}

void BecomeReal(QXRValue* v, double d) {
  v->val = d;
  v->kind = VALUE_REAL;
}
void BecomeInt64(QXRValue* v, int64_t i) {
  v->v64 = i;
  v->kind = VALUE_INT64;
}

bool IsRealOrBool(uint32_t kind) { return kind == VALUE_REAL || kind == VALUE_BOOL; }

// A cell holding the number 0 for reads that failed with an error that
// returned; reset at every use so a write into it does not stick.
QXRValue s_missingCell;

QXRValue& MissingCell() {
  FREE_RValue(&s_missingCell);
  RValue_SetReal(&s_missingCell, 0.0);
  return s_missingCell;
}

}  // namespace

// ---- assignment ----

QXRValue& QXRValue::AssignSlow(const QXRValue& r) {
  if (this == &r) return *this;
  // The copy holds r's string or array before this value is released, which
  // may be the last holder of what r lives in (v = v[0]).
  RValue copy;
  COPY_RValue(&copy, &r);
  FREE_RValue(this);
  RValue_MoveInto(this, &copy);
  return *this;
}

QXRValue& QXRValue::operator=(const char* text) {
  QXCreateString(this, text);
  return *this;
}

// ---- compound operators ----

QXRValue& QXRValue::AddSlow(const QXRValue& r) {
  switch (KindOf(*this)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      val += RightReal(r);
      break;
    case VALUE_STRING: {
      // Only a string joins a string; anything else is the type error rather
      // than a read of its payload as a string record.
      if (KindOf(r) != VALUE_STRING) {
        QXOpError("+=", this, &r);
        break;
      }
      const char* a = pRefString ? pRefString->m_thing : nullptr;
      const char* b = r.pRefString ? r.pRefString->m_thing : nullptr;
      char* joined = QXOSL_AddString(a, b);
      if (!joined && (a || b)) {
        // Past the text limit (or out of memory): the left side stays.
        Error_Show_Action("string concatenation : the result would be too long", false);
        break;
      }
      QXCreateString(this, joined);
      QXStrFree(joined);
      break;
    }
    case VALUE_INT32:
      v32 = Add32(v32, RightInt32(r));
      break;
    case VALUE_INT64:
      v64 = Add64(v64, RightInt64(r));
      break;
    default:
      QXOpError("+=", this, &r);
      break;
  }
  return *this;
}

QXRValue& QXRValue::SubSlow(const QXRValue& r) {
  switch (KindOf(*this)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      val -= RightReal(r);
      break;
    case VALUE_INT32:
      v32 = Sub32(v32, RightInt32(r));
      break;
    case VALUE_INT64:
      v64 = Sub64(v64, RightInt64(r));
      break;
    default:
      QXOpError("-=", this, &r);
      break;
  }
  return *this;
}

QXRValue& QXRValue::MulSlow(const QXRValue& r) {
  uint32_t rk = KindOf(r);
  switch (KindOf(*this)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      val *= RightReal(r);
      break;
    case VALUE_INT32:
      if (rk == VALUE_INT64) BecomeInt64(this, Mul64(v32, r.v64));
      else if (rk == VALUE_INT32) v32 = Mul32(v32, r.v32);
      else BecomeReal(this, static_cast<double>(v32) * RightReal(r));
      break;
    case VALUE_INT64:
      if (rk == VALUE_INT64) v64 = Mul64(v64, r.v64);
      else if (rk == VALUE_INT32) v64 = Mul64(v64, r.v32);
      else BecomeReal(this, static_cast<double>(v64) * RightReal(r));
      break;
    default:
      QXOpError("*=", this, &r);
      break;
  }
  return *this;
}

QXRValue& QXRValue::DivSlow(const QXRValue& r) {
  uint32_t rk = KindOf(r);
  switch (KindOf(*this)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      val /= RightReal(r);
      break;
    case VALUE_INT32:
      if (rk == VALUE_INT64) {
        if (!DivisorIsZero(r.v64)) BecomeInt64(this, Div64(v32, r.v64));
      } else if (rk == VALUE_INT32) {
        if (!DivisorIsZero(r.v32)) v32 = Div32(v32, r.v32);
      } else {
        BecomeReal(this, static_cast<double>(v32) / RightReal(r));
      }
      break;
    case VALUE_INT64:
      if (rk == VALUE_INT64 || rk == VALUE_INT32) {
        int64_t d = rk == VALUE_INT64 ? r.v64 : r.v32;
        if (!DivisorIsZero(d)) v64 = Div64(v64, d);
      } else {
        BecomeReal(this, static_cast<double>(v64) / RightReal(r));
      }
      break;
    default:
      QXOpError("/=", this, &r);
      break;
  }
  return *this;
}

QXRValue& QXRValue::AddScalarSlow(double d) {
  switch (KindOf(*this)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      val += d;
      break;
    case VALUE_INT32:
      v32 = Add32(v32, Trunc(d));
      break;
    case VALUE_INT64:
      v64 = Add64(v64, Trunc64(d));
      break;
    case VALUE_STRING:
      QXError("unable to add a number to string");
      break;
    default:
      break;
  }
  return *this;
}

QXRValue& QXRValue::StepSlow(int step) {
  uint32_t k = KindOf(*this);
  if (IsRealOrBool(k)) val += step;
  else if (k == VALUE_INT32) v32 = Add32(v32, step);
  else if (k == VALUE_INT64) v64 = Add64(v64, step);
  else QXOpError(step > 0 ? "++" : "--", this, this);
  return *this;
}

bool QXRValue_EqualsRealSlow(const QXRValue& v, double d) {
  uint32_t k = KindOf(v);
  if (k != VALUE_REAL && k != VALUE_INT32 && k != VALUE_INT64 && k != VALUE_BOOL) return false;
  return std::fabs(RightReal(v) - d) <= g_OSLMathEpsilon;
}

// ---- element reads ----

QXRValue& QXRValue::operator[](int index) {
  if (KindOf(*this) != VALUE_ARRAY || !pRefArray) {
    QXError("trying to index variable that is not an array");
    return *this;
  }
  int row = index / ARRAY_INDEX_ROW;
  int column = index % ARRAY_INDEX_ROW;
  RefDynamicArrayOfRValue* r = pRefArray;
  if (!r->pOwner) r->pOwner = this;
  if (row < 0 || row >= r->length) {
    QXError("first index out of bounds request %d maximum size is %d", row, r->length);
    return MissingCell();
  }
  DynamicArrayOfRValue& cells = r->pArray[row];
  if (column < 0 || column >= cells.length) {
    QXError("second index out of bounds request %d,%d maximum size is %d", row, column, cells.length);
    return MissingCell();
  }
  return static_cast<QXRValue&>(cells.arr[column]);
}

// ---- operator type error ----

void QXOpError(const char* op, const QXRValue* lhs, const QXRValue* rhs) {
  QXStrBuilder left, right;
  left << *lhs;
  right << *rhs;
  QXError("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, left.length ? left.buffer : "",
          static_cast<int>(lhs->kind & KIND_MASK), right.length ? right.buffer : "",
          static_cast<int>(rhs->kind & KIND_MASK));
  QXFree(left.buffer);
  QXFree(right.buffer);
}

// ---- text builders ----

char* QXStrBuilder::ensureSpace(int n) {
  if (capacity - length - 1 < n) {
    int64_t c = static_cast<int64_t>(capacity ? capacity : n) * 3 / 2;
    if (c < static_cast<int64_t>(length) + n) c = (static_cast<int64_t>(length) + n) * 3 / 2;
    if (c > INT32_MAX) c = INT32_MAX;
    char* grown = static_cast<char*>(QXAlloc(static_cast<int>(c)));
    if (buffer) memcpy(grown, buffer, static_cast<size_t>(capacity));
    QXFree(buffer);
    buffer = grown;
    capacity = static_cast<int32_t>(c);
  }
  return buffer + length;
}

QXStrBuilder& QXStrBuilder::operator<<(const char* text) {
  if (!text) return *this;
  int n = static_cast<int>(strlen(text));
  memcpy(ensureSpace(n + 1), text, static_cast<size_t>(n) + 1);
  length += n;
  return *this;
}

QXStrBuilder& QXStrBuilder::operator<<(int value) {
  char digits[16];
  return *this << _itoa(value, digits, 10);
}

QXStrBuilder& QXStrBuilder::operator<<(const QXRValue& value) {
  int size = 256;
  char* text = static_cast<char*>(QXAlloc(size));
  text[0] = '\0';
  char* cursor = text;
  STRING_RValue(&cursor, &text, &size, &value);
  *this << text;
  QXFree(text);
  return *this;
}

namespace {
// Moves the builder's text into a new system block of c bytes.
void MoveTo(QXStrBuilderQX* b, int64_t c) {
  if (c > INT32_MAX) c = INT32_MAX;
  char* grown = static_cast<char*>(malloc(static_cast<size_t>(c)));
  if (b->data) memcpy(grown, b->data, static_cast<size_t>(b->capacity));
  free(b->data);
  b->data = grown;
  b->capacity = static_cast<int32_t>(c);
}
}  // namespace

void QXStrBuilderQX::AddFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AddVarArgs(format, args);
  va_end(args);
}

void QXStrBuilderQX::AddVarArgs(const char* format, va_list args) {
  int64_t formatLength = static_cast<int64_t>(strlen(format));
  int64_t need = formatLength > 16 ? formatLength : 16;
  if (capacity - length - 1 < need) {
    int64_t c = (capacity ? capacity : need) * 3 / 2;
    if (c < need + length) c = (need + length) * 3 / 2;
    MoveTo(this, c);
  }
  data[length] = '\0';
  int64_t extra = (formatLength > 32 ? formatLength : 32) * 3 / 2;
  for (;;) {
    int room = capacity - length - 1;
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(data + length, static_cast<size_t>(room), format, copy);
    va_end(copy);
    if (n < 0) {
      // An output error would never fit: leave the text as it was.
      data[length] = '\0';
      return;
    }
    if (n < room) {
      length += n;
      data[length] = '\0';
      return;
    }
    if (capacity == INT32_MAX) return;  // cannot grow further
    int64_t c = (capacity ? capacity : extra) * 3 / 2;
    if (c < capacity + extra + length) c = (capacity + extra + length) * 3 / 2;
    MoveTo(this, c);
  }
}

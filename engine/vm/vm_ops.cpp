// vm_ops.cpp -- arithmetic, bitwise, shift, unary, conversion and comparison
// handlers: operands by the word's types, one rule per operand pair.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/rvalue.h"
#include "engine/core/string_helpers.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_object.h"
#include "engine/vm/vm_handlers.h"

namespace {

// How the rules below see an operand once its stack type is set aside. K_BOOL comes out of Read
// only for a typed bool item, and K_BAD marks anything that cannot be used as a number, text or
// undefined.
enum Kind { K_DOUBLE, K_INT, K_LONG, K_BOOL, K_STRING, K_UNDEFINED, K_BAD };

// A borrowed view of one stack item: only the field that belongs to kind is filled, the others
// stay 0. The text pointer s is still owned by the item, so it must not be used once that item is
// released.
struct Operand {
  Kind kind = K_BAD;
  double d = 0;
  int32_t i = 0;
  int64_t l = 0;
  RefString* s = nullptr;
  const char* error = nullptr;  // why a variable cannot be used
};

// Saturating truncation of a double to 64 bits; NaN gives 0.
int64_t Trunc64(double d) {
  // NaN fails both range tests below and would reach the cast, which C++ leaves undefined for it.
  if (std::isnan(d)) return 0;
  // The bound is 2^63, one more than INT64_MAX, so it has to be >= here: a double equal to the
  // bound already does not fit. Inside the range the cast drops the fraction toward zero, so 3.9
  // gives 3 and -3.9 gives -3.
  if (d >= 9.2233720368547758e18) return INT64_MAX;
  if (d <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(d);
}
// The 32-bit counterpart of Trunc64, with the same rules: 3e9 gives 2147483647 and NaN gives 0.
// Both limits are exact as doubles.
int32_t Trunc32(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

// Views an item by its stack type and, for a 16-byte value, by the kind stored in it. Nothing is
// released or changed, so a caller may read first and then still hand the untouched item to
// another routine.
Operand Read(int type, uint8_t* item) {
  Operand o;
  switch (type) {
    case VMT_DOUBLE: o.kind = K_DOUBLE; o.d = VM_Read<double>(item); break;
    case VMT_FLOAT: o.kind = K_DOUBLE; o.d = VM_Read<float>(item); break;
    case VMT_INT: o.kind = K_INT; o.i = VM_Read<int32_t>(item); break;
    case VMT_LONG: o.kind = K_LONG; o.l = VM_Read<int64_t>(item); break;
    case VMT_BOOL: o.kind = K_BOOL; o.i = VM_Read<int32_t>(item); break;
    case VMT_STRING:
    case VMT_DEBUG_STRING: o.kind = K_STRING; o.s = VM_Read<RefString*>(item); break;
    case VMT_UNDEFINED: o.kind = K_UNDEFINED; break;
    case VMT_VARIABLE: {
      const RValue copy = VM_PeekValue(item);  // borrowed: nothing is counted
      const RValue* v = &copy;
      switch (RValue_Kind(v)) {
        case VALUE_REAL: o.kind = K_DOUBLE; o.d = v->val; break;
        // A bool inside a 16-byte value reads as a plain number, so arithmetic on it follows the
        // double rules. DoConv looks at the kind again where the difference matters.
        case VALUE_BOOL: o.kind = K_DOUBLE; o.d = v->val; break;
        case VALUE_INT32: o.kind = K_INT; o.i = v->v32; break;
        case VALUE_INT64: o.kind = K_LONG; o.l = v->v64; break;
        case VALUE_STRING: o.kind = K_STRING; o.s = v->pRefString; break;
        case VALUE_ARRAY: o.error = "illegal array use"; break;
        case VALUE_PTR: o.error = "illegal pointer use"; break;
        // Undefined is the one kind that gets both a usable kind and an error text. Callers test
        // for K_UNDEFINED beside error, so that undefined can have its own message or, in DoConv,
        // a value.
        case VALUE_UNDEFINED: o.kind = K_UNDEFINED; o.error = "undefined value"; break;
        default: o.error = "Malformed variable"; break;
      }
      break;
    }
    default: break;
  }
  return o;
}

// Number of an operand for the real rules; texts, undefined and unusable kinds count as 0. A
// 64-bit integer past 2^53 may be rounded here, which is why the integer pairs do not go through
// this function.
double AsDouble(const Operand& o) {
  switch (o.kind) {
    case K_DOUBLE: return o.d;
    case K_INT:
    case K_BOOL: return o.i;
    case K_LONG: return static_cast<double>(o.l);
    default: return 0;
  }
}
// Whole number of an operand for the integer rules: doubles saturate and lose their fraction by
// Trunc64, so -2.7 gives -2.
int64_t AsLong(const Operand& o) {
  switch (o.kind) {
    case K_DOUBLE: return Trunc64(o.d);
    case K_INT:
    case K_BOOL: return o.i;
    case K_LONG: return o.l;
    default: return 0;
  }
}
// A missing record or a record without text reads as the empty text, so strcmp, strlen and atof
// always get a valid pointer.
const char* Text(const Operand& o) { return o.s && o.s->m_thing ? o.s->m_thing : ""; }

// The text unit repeated count times (none for a count below 1). A result
// past the text limit, or one whose block cannot be had, is refused with
// an error and gives the empty text.
RefString* Repeat(const char* unit, int64_t count) {
  const size_t n = strlen(unit);
  // This test must come before the limit check: it keeps a negative count from turning into a huge
  // unsigned one and n from being a zero divisor.
  if (count <= 0 || n == 0) return VM_NewString("");
  // Dividing the limit, instead of multiplying count by n, keeps the check itself from
  // overflowing.
  if (static_cast<uint64_t>(count) > g_TextBytesLimit / n) {
    Error_Show_Action("string repetition : the result would be too long", false);
    return VM_NewString("");
  }
  const size_t total = static_cast<size_t>(count) * n;
  auto* block = static_cast<char*>(MEM_ALLOC(total + 1));
  if (!block) {
    Error_Show_Action("string repetition : out of memory", false);
    return VM_NewString("");
  }
  // The unit once, then the text so far doubled until it is whole.
  memcpy(block, unit, n);
  // Each pass copies at most the filled part, so source and target do not overlap. For "ab" three
  // times total is 6: 2 bytes are filled, the first pass copies 2, the second copies the 2 still
  // lacking, and the loop ends with filled at 8.
  for (size_t filled = n; filled < total; filled *= 2)
    memcpy(block + filled, block, filled < total - filled ? filled : total - filled);
  block[total] = '\0';
  // The record is created without text and then given the block, so the finished text is not
  // copied again. From here on the block belongs to the record.
  RefString* s = RefString::Create(nullptr);
  s->m_thing = block;
  s->m_size = static_cast<int32_t>(total);
  return s;
}

// A result to be written into the slot.
struct Result {
  // A fresh Result is the real number 0, which is what a failed operation leaves in its slot
  // unless a text is needed there.
  Kind kind = K_DOUBLE;
  double d = 0;
  int32_t i = 0;
  int64_t l = 0;
  RefString* s = nullptr;
};

void Release(int type, uint8_t* item) { VM_ReleaseItem(type, item); }

// Puts a result into the slot of width bytes that ends at end and returns its start, the new stack
// pointer. The stack grows down, so a result narrower than its operands lies at their high end,
// and a wider one reaches into the free stack: a 4-byte item replaced by 16 bytes starts 12 bytes
// below it.
uint8_t* Write(uint8_t* end, int width, const Result& r) {
  uint8_t* at = end - width;
  if (width == 16) {
    RValue v;
    v.flags = 0;
    switch (r.kind) {
      // The 64-bit field is cleared first because the 32-bit store fills only half of it;
      // otherwise the value would carry leftover bytes.
      case K_INT: v.v64 = 0; v.v32 = r.i; v.kind = VALUE_INT32; break;
      case K_LONG: v.v64 = r.l; v.kind = VALUE_INT64; break;
      case K_BOOL: v.val = r.i ? 1.0 : 0.0; v.kind = VALUE_BOOL; break;
      case K_STRING: v.pRefString = r.s; v.kind = VALUE_STRING; break;
      default: v.val = r.d; v.kind = VALUE_REAL; break;
    }
    memcpy(at, &v, 16);
  } else if (width == 8) {
    // In an 8-byte slot the kind decides between a record pointer, a 64-bit integer and a double;
    // a 32-bit integer is widened to a double.
    if (r.kind == K_STRING) VM_Write<RefString*>(at, r.s);
    else if (r.kind == K_LONG) VM_Write<int64_t>(at, r.l);
    else VM_Write<double>(at, r.kind == K_INT ? r.i : r.d);
  } else if (width == 4) {
    // A real result headed for a 4-byte slot saturates, as a plain cast of an out-of-range double
    // would be undefined.
    VM_Write<int32_t>(at, r.kind == K_DOUBLE ? Trunc32(r.d) : r.i);
  }
  return at;
}

// Name that the error texts start with. Operations without a case of their own are reported under
// the comparison handler's name.
const char* HandlerName(int op) {
  switch (op) {
    case OP_ADD: return "DoAdd";
    case OP_SUB: return "DoSub";
    case OP_MUL: return "DoMul";
    case OP_DIV: return "DoDiv";
    case OP_REM: return "DoRem";
    case OP_MOD: return "DoMod";
    case OP_AND: return "DoAnd";
    case OP_OR: return "DoOr";
    case OP_XOR: return "DoXor";
    case OP_SHL: return "DoShl";
    case OP_SHR: return "DoShr";
    case OP_NEG: return "DoNeg";
    case OP_NOT: return "DoNot";
    case OP_CONV: return "DoConv";
    default: return "DoSet";
  }
}

// Texts of the script forms' errors, per operation: the unset operand (left,
// right) and the failed conversion (left, right).
struct ScriptTexts {
  const char* unsetL;
  const char* unsetR;
  const char* convertL;
  const char* convertR;
};
// The right shift has one pair of conversion texts for the arithmetic
// shift (#1) and one for the logical shift (#2).
ScriptTexts TextsOf(int op, int mode, bool logical) {
  switch (op) {
    // Mode 1 is the addition that may join texts in ScriptBinary; the other modes convert straight
    // to numbers, and their texts differ so that a report tells the two apart.
    case OP_ADD:
      if (mode == 1)
        return {"could not find variable before '+' operator", "could not find variable after '+' operator",
                "Could not convert left-hand-side of add operator to a number",
                "Could not convert right-hand-side of add operator to a number"};
      return {"could not find variable before '+'", "could not find variable after '+'",
              "Could not convert left-hand-side of add operator to a number # 2",
              "Could not convert right-hand-side of add operator to a number # 2"};
    case OP_SUB:
      return {"could not find variable before '-'", "could not find variable after '-'",
              "Could not convert left-hand-side of subtraction operator to a number",
              "Could not convert right-hand-side of subtraction operator to a number"};
    case OP_MUL:
      return {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
              "Could not convert left-hand-side of '*' operator to a number",
              "Could not convert right-hand-side of '*' operator to a number"};
    case OP_DIV:
      return {"could not find lhs variable on div", "could not find lhs variable on div",
              "Could not convert left-hand-side of '/' operator to a number",
              "Could not convert right-hand-side of '/' operator to a number"};
    case OP_MOD:
      return {"could not find lhs variable on mod", "could not find lhs variable on mod",
              "Could not convert left-hand-side of '%' operator to a number",
              "Could not convert right-hand-side of '%' operator to a number"};
    case OP_AND:
      return {"could not find variable before '&'", "could not find variable after '&'",
              "DoAdd - could not convert lhs expr to a number", "DoAdd - could not convert rhs expr to a number"};
    case OP_OR:
      return {"could not find variable before '|'", "could not find variable after '|'",
              "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"};
    case OP_XOR:
      return {"could not find variable before '^'", "could not find variable after '^'",
              "DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"};
    case OP_SHL:
      return {"could not find variable before '<<'", "could not find variable after '<<'",
              "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"};
    default:
      if (logical)
        return {"could not find variable before '>>'", "could not find variable after '>>'",
                "DoOr - could not convert lhs expr to a number #2", "DoOr - could not convert rhs expr to a number #2"};
      return {"could not find variable before '>>'", "could not find variable after '>>'",
              "DoOr - could not convert lhs expr to a number #1", "DoOr - could not convert rhs expr to a number #1"};
  }
}

// The number of a value by the language's ToNumber (or ToInt32/ToUint32);
// false when it failed (a TypeError with text is thrown) or threw.
bool ScriptNumber(const RValue* v, int form, const char* text, VMExec* exec, double* out) {
  // The conversion result lives in a local of its own and is freed before returning; v stays the
  // caller's. On a false return *out has still been written, but it means nothing and must not be
  // used.
  RValue n;
  RValue_SetUndefined(&n);
  // Form 0 is ToNumber, 1 is ToInt32 and any other value ToUint32.
  int rc = form == 0 ? F_JS_ToNumber(&n, v) : form == 1 ? F_JS_ToInt32(&n, v) : F_JS_ToUint32(&n, v);
  *out = JS_NumberOf(&n);
  FREE_RValue(&n);
  if (rc == 0) return true;
  // When an exception is already unwinding, the conversion has thrown by itself, and a second
  // TypeError would hide the first.
  if (rc == 1 && !g_fDoExceptionUnwind) VM_ThrowError(exec, "TypeError", text);
  return false;
}

// The script forms of the two-operand operations (bits 8-11 not 0): both
// operands boxed and converted as the language does, the result a 16-byte
// value in place of both.
uint8_t* ScriptBinary(int op, int mode, uint32_t word, uint8_t* sp, VMExec* exec) {
  // The right operand was pushed last, so it is at sp and the left one lies w1 bytes above it.
  // With a double on the right and a 16-byte value on the left, end is sp + 24 and the result goes
  // to sp + 8.
  const int t1 = VM_Type1(word), t2 = VM_Type2(word);
  const int w1 = ParamSizeOnStack(t1), w2 = ParamSizeOnStack(t2);
  uint8_t* end = sp + w1 + w2;
  RValue rv, lv, result;
  // Both boxes start as unset because boxType leaves its target alone for a type it does not know;
  // such an operand then ends in the ReferenceError below. The result starts as undefined, which
  // is what the failing paths leave.
  RValue_SetUnset(&rv);
  RValue_SetUnset(&lv);
  RValue_SetUndefined(&result);
  // The boxes share the items' references without counting them. They are therefore not freed
  // here; the items themselves are released once, at the end.
  boxType(rv, t1, sp);
  boxType(lv, t2, sp + w1);
  const ScriptTexts texts = TextsOf(op, mode, op == OP_SHR && (word & 0x8000));
  if (RValue_Kind(&lv) == VALUE_UNSET || RValue_Kind(&rv) == VALUE_UNSET) {
    VM_ThrowError(exec, "ReferenceError", RValue_Kind(&lv) == VALUE_UNSET ? texts.unsetL : texts.unsetR);
  } else if (op == OP_ADD && mode == 1) {
    // ToPrimitive of both; a text on either side joins the texts.
    RValue pl, pr;
    // Undefined from the start, so that freeing both further down also works when the right
    // conversion was skipped.
    RValue_SetUndefined(&pl);
    RValue_SetUndefined(&pr);
    int rl = F_JS_ToPrimitive(&pl, &lv, JS_HINT_NONE);
    // The right side is converted only after the left one succeeded, which keeps the language's
    // left-to-right order and lets just one side report a failure.
    int rr = rl == 0 ? F_JS_ToPrimitive(&pr, &rv, JS_HINT_NONE) : 0;
    if (rl != 0 || rr != 0) {
      if (!g_fDoExceptionUnwind)
        VM_ThrowError(exec, "TypeError", rl != 0 ? "Could not convert left-hand-side of add operator to a primitive"
                                                 : "Could not convert right-hand-side of add operator to a primitive");
    } else if (RValue_Kind(&pl) == VALUE_STRING || RValue_Kind(&pr) == VALUE_STRING) {
      // One text is enough to make this a join: "a" + 1 becomes "a1", and 1 + "a" becomes "1a".
      RValue sl, sr;
      RValue_SetUndefined(&sl);
      RValue_SetUndefined(&sr);
      if (F_JS_ToString(&sl, &pl) == 0 && F_JS_ToString(&sr, &pr) == 0) {
        // A null answer means the joined text was refused for its length; the result then stays
        // undefined and a RangeError is thrown.
        char* joined = QXOSL_AddString(JS_StringText(&sl), JS_StringText(&sr));
        if (joined) QXCreateString(&result, joined);
        else VM_ThrowError(exec, "RangeError", "string concatenation : the result would be too long");
        QXStrFree(joined);
      }
      FREE_RValue(&sl);
      FREE_RValue(&sr);
    } else {
      double a, b;
      // Both conversions must succeed before the sum is taken; a failure on the left skips the
      // right one, and the result stays undefined.
      if (ScriptNumber(&pl, 0, texts.convertL, exec, &a) && ScriptNumber(&pr, 0, texts.convertR, exec, &b))
        RValue_SetReal(&result, a + b);
    }
    FREE_RValue(&pl);
    FREE_RValue(&pr);
  } else {
    // Bit operations convert through 32-bit integers, the left side by ToInt32 or, for the logical
    // right shift, by ToUint32, and the right side by ToUint32. Everything else converts by
    // ToNumber.
    const bool bits = op == OP_AND || op == OP_OR || op == OP_XOR || op == OP_SHL || op == OP_SHR;
    const bool logical = op == OP_SHR && (word & 0x8000);
    double a, b;
    if (ScriptNumber(&lv, bits ? (logical ? 2 : 1) : 0, texts.convertL, exec, &a) &&
        ScriptNumber(&rv, bits ? 2 : 0, texts.convertR, exec, &b)) {
      // The bit operations' operands arrive as 32-bit numbers; the others
      // may be any double, so these stay defined for every value.
      const int32_t ia = static_cast<int32_t>(Trunc64(a));
      // A right operand of -1 arrives from ToUint32 as 4294967295, and the narrowing turns it back
      // into -1, so 5 & -1 is 5.
      const int32_t ib = static_cast<int32_t>(Trunc64(b));
      // Only the low five bits of the count matter, as the language has it: a shift by 33 shifts
      // by 1, and a shift by the full width of 32 bits cannot occur.
      const uint32_t count = static_cast<uint32_t>(Trunc64(b)) & 31;
      double r = 0;
      switch (op) {
        case OP_ADD: r = a + b; break;
        case OP_SUB: r = a - b; break;
        case OP_MUL: r = a * b; break;
        case OP_DIV: r = a / b; break;
        // fmod keeps the sign of the left operand, so -7 % 3 is -1; a zero divisor gives NaN
        // instead of an error.
        case OP_MOD: r = std::fmod(a, b); break;
        case OP_AND: r = ia & ib; break;
        case OP_OR: r = ia | ib; break;
        case OP_XOR: r = ia ^ ib; break;
        // The shift is done on the unsigned bits and the result read back as signed: 1 << 31 gives
        // -2147483648.
        case OP_SHL: r = static_cast<int32_t>(static_cast<uint32_t>(ia) << count); break;
        // The logical shift keeps its unsigned result by going straight to a double: -8 arrives as
        // 4294967288, and shifted by 1 gives 2147483644, where the arithmetic shift gives -4.
        default: r = logical ? static_cast<double>(static_cast<uint32_t>(Trunc64(a)) >> count) : ia >> count; break;
      }
      RValue_SetReal(&result, r);
    }
  }
  // The items are released only now, since the boxed copies used their references up to this
  // point. It must also precede the write, because the result slot overlaps the operands.
  VM_ReleaseItem(t1, sp);
  VM_ReleaseItem(t2, sp + w1);
  memcpy(end - 16, &result, 16);
  return end - 16;
}

// Integer operations that never trap: wrapping add, sub, mul; division by
// -1 of the smallest value wraps; remainder by -1 is 0.
template <typename T, typename U>
bool IntegerOp(int op, T a, T b, uint32_t word, T* out) {
  // Callers must have refused a zero divisor before they come here; apart from that, every pair of
  // values is defined. An operation that is not listed returns false and leaves *out as it was.
  constexpr T kMin = std::numeric_limits<T>::min();
  constexpr int kBits = sizeof(T) * 8;
  switch (op) {
    // The sum is taken on the unsigned type, where wrapping is defined: for 32 bits, 2147483647 +
    // 1 gives -2147483648.
    case OP_ADD: *out = static_cast<T>(static_cast<U>(a) + static_cast<U>(b)); return true;
    case OP_SUB: *out = static_cast<T>(static_cast<U>(a) - static_cast<U>(b)); return true;
    case OP_MUL: *out = static_cast<T>(static_cast<U>(a) * static_cast<U>(b)); return true;
    // OP_REM gives the whole quotient just as OP_DIV does, so 7 and 2 give 3 for both; the
    // remainder belongs to OP_MOD.
    case OP_DIV:
    case OP_REM:
      *out = (a == kMin && b == -1) ? kMin : a / b;
      return true;
    case OP_MOD: *out = b == -1 ? 0 : a % b; return true;
    case OP_AND: *out = a & b; return true;
    case OP_OR: *out = a | b; return true;
    case OP_XOR: *out = a ^ b; return true;
    // Counts are reduced to the width of the type, since shifting by the full width or more is
    // undefined: in 32 bits a count of 33 shifts by 1, in 64 bits by 33.
    case OP_SHL: *out = static_cast<T>(static_cast<U>(a) << (static_cast<U>(b) % kBits)); return true;
    case OP_SHR:
      // Bit 15 of the word selects the logical shift, which fills with zeros; without it the sign
      // is kept.
      if (word & 0x8000) *out = static_cast<T>(static_cast<U>(a) >> (static_cast<U>(b) % kBits));
      else *out = a >> (static_cast<U>(b) % kBits);
      return true;
    default: return false;
  }
}

// General rule for the two-operand handlers. The cases run from special to plain: script forms,
// unusable variables, texts, undefined, bools, anything with a real, two 32-bit integers and at
// last 64-bit integers. The order matters, because each step relies on the earlier ones having
// taken their kinds out.
uint8_t* Binary(int op, uint32_t word, uint8_t* sp, VMExec* exec) {
  const int t1 = VM_Type1(word), t2 = VM_Type2(word), mode = VM_SubKind(word);
  // Short cut for add, subtract, multiply and divide when a 16-byte value is involved. The
  // remainder operations have to stay out because VM_Arith divides for any operation that is not
  // one of the other three. A null answer has changed nothing on the stack, so the full rules can
  // start over.
  if ((word & 0xF00) == 0 && (t1 == VMT_VARIABLE || t2 == VMT_VARIABLE) && op >= OP_MUL && op <= OP_SUB &&
      op != OP_REM && op != OP_MOD) {
    if (uint8_t* at = VM_NumberArith(op, t1, t2, sp)) return at;
  }
  const int w1 = ParamSizeOnStack(t1), w2 = ParamSizeOnStack(t2);
  uint8_t* rItem = sp;
  uint8_t* lItem = sp + w1;
  uint8_t* end = lItem + w2;
  int width = VM_BinaryResultWidth(op, t1, t2, mode);
  if (width < 0) width = 16;
  // Texts in r and l are borrowed from the items, so every result made from them must be complete
  // before done is called.
  Operand r = Read(t1, rItem), l = Read(t2, lItem);
  Result out;
  // Common end of the typed rules: releases both items, then writes the result over them. With
  // written false the result is replaced by 0, or by a new empty text where a string right operand
  // has an 8-byte result slot, because that slot will be read as a record pointer.
  auto done = [&](bool written) {
    Release(t1, rItem);
    Release(t2, lItem);
    if (!written) {
      out = Result();
      if (width == 8 && t1 == VMT_STRING) {
        out.kind = K_STRING;
        out.s = VM_NewString("");
      }
    }
    return Write(end, width, out);
  };
  // ScriptBinary releases the items itself, so this path must not go through done as well. The
  // reads above took no references and need no undoing.
  if (mode != 0) return ScriptBinary(op, mode, word, sp, exec);
  const char* name = HandlerName(op);
  // In the messages 1 means the right operand, the one on top of the stack, and 2 the left.
  // Undefined passes here although it has an error text, because the text rules get their turn
  // before it is reported.
  if (t1 == VMT_VARIABLE && r.error && r.kind != K_UNDEFINED) {
    VM_Fail(exec, "%s :1: %s", name, r.error);
    return done(false);
  }
  if (t2 == VMT_VARIABLE && l.error && l.kind != K_UNDEFINED) {
    VM_Fail(exec, "%s :2: %s", name, l.error);
    return done(false);
  }
  bool strings = l.kind == K_STRING || r.kind == K_STRING;
  if (strings) {
    if (op == OP_ADD && l.kind == K_STRING && r.kind == K_STRING) {
      out.kind = K_STRING;
      char* joined = QXOSL_AddString(Text(l), Text(r));
      if (!joined) Error_Show_Action("string concatenation : the result would be too long", false);
      // Refused: the left text stays, as a compound addition leaves it.
      out.s = VM_NewString(joined ? joined : Text(l));
      QXStrFree(joined);
      return done(true);
    }
    // Only a number on the left and a text on the right repeat: 3 * "ab" gives "ababab". The other
    // way round is an error. A real count loses its fraction, so 2.9 repeats twice.
    if (op == OP_MUL && r.kind == K_STRING && (l.kind == K_DOUBLE || l.kind == K_INT)) {
      int64_t count = l.kind == K_INT ? l.i : Trunc64(l.d);
      out.kind = K_STRING;
      out.s = Repeat(Text(r), count);
      return done(true);
    }
    if (t1 == VMT_VARIABLE && r.kind == K_STRING) VM_Fail(exec, "%s :1: Execution Engine - Cannot operate on string type", name);
    else if (t2 == VMT_VARIABLE && l.kind == K_STRING) VM_Fail(exec, "%s :2: Execution Engine - Cannot operate on string type", name);
    else VM_Fail(exec, "%s :: Execution Engine - Cannot operate on string type", name);
    return done(false);
  }
  // When both sides are undefined the right one is named.
  if (l.kind == K_UNDEFINED || r.kind == K_UNDEFINED) {
    VM_Fail(exec, "%s :%d: undefined value", name, r.kind == K_UNDEFINED ? 1 : 2);
    return done(false);
  }
  bool bitwise = op == OP_AND || op == OP_OR || op == OP_XOR;
  // Only typed bool items reach this part as K_BOOL. Two of them combine by and, or and xor into a
  // bool; one beside a real allows just and and or; every other mix, a bool with an integer
  // included, is an error.
  if (l.kind == K_BOOL || r.kind == K_BOOL) {
    if (bitwise && l.kind == K_BOOL && r.kind == K_BOOL) {
      bool a = l.i != 0, b = r.i != 0;
      out.kind = K_BOOL;
      out.i = op == OP_AND ? (a && b) : op == OP_OR ? (a || b) : (a != b);
      return done(true);
    }
    if ((op == OP_AND || op == OP_OR) && (l.kind == K_DOUBLE || r.kind == K_DOUBLE)) {
      const Operand& b = l.kind == K_BOOL ? l : r;
      const Operand& d = l.kind == K_BOOL ? r : l;
      // For or, the bool counts as 1 only when its item is exactly 1, while and takes the item's
      // bits as they are. The real side loses its fraction: true | 4.7 is 1 | 4, which gives 5.
      int64_t bv = op == OP_AND ? b.i : (b.i == 1 ? 1 : 0);
      out.kind = K_DOUBLE;
      out.d = static_cast<double>(op == OP_AND ? (bv & Trunc64(d.d)) : (bv | Trunc64(d.d)));
      return done(true);
    }
    // Subtraction's text has no space before its colons.
    VM_Fail(exec, op == OP_SUB ? "%s:: Execution Error" : "%s :: Execution Error", name);
    return done(false);
  }
  bool anyDouble = l.kind == K_DOUBLE || r.kind == K_DOUBLE;
  bool divLike = op == OP_DIV || op == OP_REM || op == OP_MOD;
  if (anyDouble) {
    double a = AsDouble(l), b = AsDouble(r);
    out.kind = K_DOUBLE;
    switch (op) {
      case OP_ADD: out.d = a + b; return done(true);
      case OP_SUB: out.d = a - b; return done(true);
      case OP_MUL: out.d = a * b; return done(true);
      // Real division has no zero check: by IEEE rules 1.0 / 0.0 is infinity. Only the integer
      // rules further down refuse a zero divisor here.
      case OP_DIV: out.d = a / b; return done(true);
      case OP_REM: {
        // Both sides lose their fraction before the division, so 7.9 by 2.0 gives 3. The zero test
        // comes after that step, which means a divisor of 0.5 is refused too.
        int64_t ia = AsLong(l), ib = AsLong(r);
        if (ib == 0) {
          VM_Fail(exec, "DoRem :: Divide by zero");
          return done(false);
        }
        out.d = static_cast<double>((ia == INT64_MIN && ib == -1) ? INT64_MIN : ia / ib);
        return done(true);
      }
      case OP_MOD:
        // A real divisor closer to zero than 1e-10 counts as zero, whereas an integer one must be
        // exactly 0. Otherwise the fraction is kept: 7.5 and 2.0 give 1.5.
        if ((r.kind == K_DOUBLE && std::fabs(b) < 1e-10) || (r.kind != K_DOUBLE && b == 0)) {
          VM_Fail(exec, "DoMod :: Divide by zero");
          return done(false);
        }
        out.d = std::fmod(a, b);
        return done(true);
      default: {
        int64_t ia = AsLong(l), ib = AsLong(r), res = 0;
        if (op == OP_SHL || op == OP_SHR) {
          // The count keeps its low 8 bits, so it cannot be negative; it is then reduced to the
          // width of the type. A count of -1 becomes 255 and shifts a 32-bit value by 31.
          int count = static_cast<int>(ib & 0xFF);
          // A 32-bit left operand is shifted in 32 bits even though the result is a real. The
          // logical shift is handled apart to keep its unsigned value: -1 shifted by 0 gives
          // 4294967295 here, while IntegerOp would hand back -1.
          if (l.kind == K_INT && op == OP_SHR && (word & 0x8000))
            res = static_cast<uint32_t>(l.i) >> (count % 32);
          else if (l.kind == K_INT)
            IntegerOp<int32_t, uint32_t>(op, l.i, count, word, reinterpret_cast<int32_t*>(&out.i)), res = out.i;
          else
            IntegerOp<int64_t, uint64_t>(op, ia, count, word, &res);
        } else {
          IntegerOp<int64_t, uint64_t>(op, ia, ib, word, &res);
        }
        out.kind = K_DOUBLE;
        out.d = static_cast<double>(res);
        return done(true);
      }
    }
  }
  if (l.kind == K_INT && r.kind == K_INT) {
    // IntegerOp divides without looking, so the zero divisor has to be caught here.
    if (divLike && r.i == 0) {
      VM_Fail(exec, "%s :: Divide by zero", name);
      return done(false);
    }
    int32_t b = r.i;
    // Masking leaves a count of 0 to 255, which IntegerOp reduces to 0 to 31.
    if (op == OP_SHL || op == OP_SHR) b &= 0xFF;
    out.kind = K_INT;
    IntegerOp<int32_t, uint32_t>(op, l.i, b, word, &out.i);
    if (width != 4) {
      out.kind = K_INT;
    }
    return done(true);
  }
  // What is left is done in 64 bits, with a 32-bit partner widened first.
  int64_t a = AsLong(l), b = AsLong(r);
  if (divLike && b == 0) {
    VM_Fail(exec, "%s :: Divide by zero", name);
    return done(false);
  }
  if (op == OP_SHL || op == OP_SHR) b &= 0xFF;
  out.kind = K_LONG;
  IntegerOp<int64_t, uint64_t>(op, a, b, word, &out.l);
  return done(true);
}

}  // namespace

namespace {

// Load-time forms of arithmetic and comparison over numbers: a double or a
// 16-byte value on each side. Any other kind at run time takes the general
// handler of the word, so they change speed, never results.
template <int kOp>
VM_HANDLER(DoNumberOp) {
  (void)operand;
  // The attempt writes only after both operands have proved to be numbers, so on null the stack is
  // untouched and Binary can take the same word and sp.
  if (uint8_t* at = VM_NumberArith(kOp, VM_Type1(word), VM_Type2(word), sp)) return at;
  return Binary(kOp, word, sp, exec);
}

// kKind is one of the comparison kinds 1 to 6 and is fixed when the handler is chosen. The answer
// is a 4-byte bool at the high end of the operands: for two 16-byte values at sp it is written to
// sp + 28.
template <int kKind>
VM_HANDLER(DoNumberCompare) {
  const int t1 = VM_Type1(word), t2 = VM_Type2(word);
  const int w1 = ParamSizeOnStack(t1);
  double l, r;
  if (VM_FastNumber(t1, sp, &r) && VM_FastNumber(t2, sp + w1, &l)) {
    bool result = VM_CompareNumbers(kKind, l, r);
    uint8_t* at = sp + w1 + ParamSizeOnStack(t2) - 4;
    VM_Write<int32_t>(at, result ? 1 : 0);
    return at;
  }
  // Integers, bools and texts inside a value are not fast numbers and take this way, with the
  // stack still as it was.
  return DoSet(word, sp, operand, exec);
}

// At least one side must be a 16-byte value. A pair of plain double items is left to the general
// handler, since VM_NumberArith always answers with a 16-byte number.
bool NumberTypes(uint32_t word) {
  const int t1 = VM_Type1(word), t2 = VM_Type2(word);
  return (t1 == VMT_VARIABLE || t1 == VMT_DOUBLE) && (t2 == VMT_VARIABLE || t2 == VMT_DOUBLE) &&
         (t1 == VMT_VARIABLE || t2 == VMT_VARIABLE);
}

}  // namespace

// Picks the number form of a word from its types, operation and mode alone, as the values are not
// known yet. *form is written only when a handler is returned, so a caller sees its own value
// unchanged after null.
VMHandler VM_NumberHandler(uint32_t word, uint16_t* form) {
  if (!NumberTypes(word)) return nullptr;
  const int op = VM_Opcode(word), k = VM_SubKind(word);
  if (op == OP_SET) {
    static const VMHandler kCompare[7] = {nullptr,
                                          DoNumberCompare<1>,
                                          DoNumberCompare<2>,
                                          DoNumberCompare<3>,
                                          DoNumberCompare<4>,
                                          DoNumberCompare<5>,
                                          DoNumberCompare<6>};
    // This also guards the table index. Kind 0 and the script comparisons from 7 up have no number
    // form.
    if (k < 1 || k > 6) return nullptr;
    if (form) *form = VMF_COMPARE;
    return kCompare[k];
  }
  // A mode other than 0 asks for the script forms, whose conversions and errors differ, so the
  // word stays with its general handler.
  if (k != 0) return nullptr;
  switch (op) {
    case OP_ADD: if (form) *form = VMF_ADD; return DoNumberOp<OP_ADD>;
    case OP_SUB: if (form) *form = VMF_SUB; return DoNumberOp<OP_SUB>;
    case OP_MUL: if (form) *form = VMF_MUL; return DoNumberOp<OP_MUL>;
    case OP_DIV: if (form) *form = VMF_DIV; return DoNumberOp<OP_DIV>;
    default: return nullptr;
  }
}

// This and the handlers after it fix the operation by which one is called, not by the word's
// opcode; Binary takes only the types, the mode and the shift bit from the word.
VM_HANDLER(DoMul) { (void)operand; return Binary(OP_MUL, word, sp, exec); }
VM_HANDLER(DoDiv) { (void)operand; return Binary(OP_DIV, word, sp, exec); }
VM_HANDLER(DoRem) { (void)operand; return Binary(OP_REM, word, sp, exec); }
VM_HANDLER(DoMod) { (void)operand; return Binary(OP_MOD, word, sp, exec); }
VM_HANDLER(DoAdd) { (void)operand; return Binary(OP_ADD, word, sp, exec); }
VM_HANDLER(DoSub) { (void)operand; return Binary(OP_SUB, word, sp, exec); }
VM_HANDLER(DoAnd) { (void)operand; return Binary(OP_AND, word, sp, exec); }
VM_HANDLER(DoOr) { (void)operand; return Binary(OP_OR, word, sp, exec); }
VM_HANDLER(DoXor) { (void)operand; return Binary(OP_XOR, word, sp, exec); }
VM_HANDLER(DoShl) { (void)operand; return Binary(OP_SHL, word, sp, exec); }
VM_HANDLER(DoShr) { (void)operand; return Binary(OP_SHR, word, sp, exec); }

namespace {
// The script forms of negation, not and conversion (bits 8-11 not 0): the
// operand boxed and converted as the language does. Not 1 and conversion 1
// answer a 4-byte bool, the others a 16-byte number.
uint8_t* ScriptUnary(int op, int mode, int t, uint8_t* sp, VMExec* exec) {
  uint8_t* end = sp + ParamSizeOnStack(t);
  RValue v;
  // Unset marks an operand that boxType could not fill. The box borrows the item's reference, so v
  // is not freed; the item is released once the conversion is done.
  RValue_SetUnset(&v);
  boxType(v, t, sp);
  // The two truth forms cannot fail to convert, so they need no number and leave a bool of 4
  // bytes.
  const bool truthForm = mode == 1 && (op == OP_NOT || op == OP_CONV);
  const char* unset = op == OP_NEG   ? (mode == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2")
                      : op == OP_NOT ? (mode == 1 ? "could not find lhs variable in logical not" : "could not find lhs variable in binary not")
                                     : "could not find lhs variable on conv";
  const char* convert = op == OP_NEG ? "Unary - could not convert expr to a number"
                        : op == OP_NOT ? "Unary ~ could not convert expr to a number"
                                       : "DoConv - could not convert expr to a number";
  bool truth = false;
  double number = 0;
  if (RValue_Kind(&v) == VALUE_UNSET) {
    VM_ThrowError(exec, "ReferenceError", unset);
  } else if (truthForm) {
    truth = JS_ToBoolean(&v);
  } else {
    RValue n;
    RValue_SetUndefined(&n);
    // The bitwise not works on 32 bits and therefore converts by ToInt32; negation and plain
    // conversion keep the whole number.
    int rc = op == OP_NOT ? F_JS_ToInt32(&n, &v) : F_JS_ToNumber(&n, &v);
    if (rc == 0) {
      double d = JS_NumberOf(&n);
      // ~5 gives -6. When the conversion fails, number keeps its 0, and that is the value written.
      number = op == OP_NEG ? -d : op == OP_NOT ? ~static_cast<int32_t>(static_cast<int64_t>(d)) : d;
    } else if (rc == 1 && !g_fDoExceptionUnwind) {
      VM_ThrowError(exec, "TypeError", convert);
    }
    FREE_RValue(&n);
  }
  VM_ReleaseItem(t, sp);
  if (truthForm) {
    uint8_t* at = end - 4;
    VM_Write<int32_t>(at, op == OP_NOT ? !truth : truth);
    return at;
  }
  RValue result;
  RValue_SetReal(&result, number);
  // Copied bytewise because the slot may lie on any 4-byte boundary. For a 4-byte operand it
  // starts 12 bytes below sp.
  memcpy(end - 16, &result, 16);
  return end - 16;
}

uint8_t* Unary(int op, uint32_t word, uint8_t* sp, VMExec* exec) {
  const int t = VM_Type1(word), mode = VM_SubKind(word);
  const int w = ParamSizeOnStack(t);
  uint8_t* end = sp + w;
  Operand o = Read(t, sp);
  Result out;
  // The script form boxes and releases the item itself, so it has to be taken before anything is
  // reported or released here.
  if (mode != 0) return ScriptUnary(op, mode, t, sp, exec);
  const char* name = HandlerName(op);
  if (o.kind == K_STRING) {
    VM_Fail(exec, "%s :: Execution Engine - Cannot operate on string type", name);
  } else if (o.kind == K_BAD || o.kind == K_UNDEFINED) {
    VM_Fail(exec, "%s :1: %s", name, o.error ? o.error : "Malformed variable");
  }
  VM_ReleaseItem(t, sp);
  // A float needs its own path because Write stores a 4-byte result as an integer. The bitwise not
  // truncates to 32 bits first, so 2.5 becomes -3.
  if (t == VMT_FLOAT) {
    float f = VM_Read<float>(sp);
    if (op == OP_NEG) f = -f;
    else f = static_cast<float>(~Trunc32(f));
    VM_Write<float>(sp, f);
    return sp;
  }
  out.kind = o.kind;
  switch (o.kind) {
    // The bitwise not of a real goes through 64 bits and back: 5.0 gives -6.0.
    case K_DOUBLE: out.d = op == OP_NEG ? -o.d : static_cast<double>(~Trunc64(o.d)); break;
    // Negating as unsigned keeps the smallest value defined; -2147483648 wraps to itself.
    case K_INT: out.i = op == OP_NEG ? static_cast<int32_t>(0u - static_cast<uint32_t>(o.i)) : ~o.i; break;
    case K_BOOL:
      if (op == OP_NEG) {
        // Negating a bool leaves the bools: true becomes the integer -1. Its not is the logical
        // one, so the answer stays 0 or 1.
        out.kind = K_INT;
        out.i = -o.i;
      } else {
        out.i = !o.i;
      }
      break;
    case K_LONG: out.l = op == OP_NEG ? static_cast<int64_t>(0ull - static_cast<uint64_t>(o.l)) : ~o.l; break;
    // Operands already reported as unusable end as the number 0.
    default: out = Result(); break;
  }
  if (t == VMT_BOOL && op == OP_NOT) {
    VM_Write<int32_t>(sp, out.i);
    return sp;
  }
  return Write(end, w, out);
}
}  // namespace

VM_HANDLER(DoNeg) { (void)operand; return Unary(OP_NEG, word, sp, exec); }
VM_HANDLER(DoNot) { (void)operand; return Unary(OP_NOT, word, sp, exec); }

// Replaces the top item of the first type by one of the second. The new value is worked out before
// the old item is released, since both share the high end of the slot: an int made into a double
// starts 4 bytes below sp, a value made into an int 12 bytes above it.
VM_HANDLER(DoConv) {
  (void)operand;
  const int from = VM_Type1(word), to = VM_Type2(word), mode = VM_SubKind(word);
  const int wf = ParamSizeOnStack(from);
  uint8_t* end = sp + wf;
  Operand o = Read(from, sp);
  Result out;
  if (mode != 0) return ScriptUnary(OP_CONV, mode, from, sp, exec);
  if (from == VMT_VARIABLE) {
    const RValue copy = VM_PeekValue(sp);
    const RValue* v = &copy;
    uint32_t kind = RValue_Kind(v);
    // Undefined and null convert as false, so they give 0 as a number. This must come before the
    // error test, because Read gives both an error text.
    if (kind == VALUE_UNDEFINED || kind == VALUE_NULL) {
      o.kind = K_BOOL;
      o.i = 0;
    } else if (o.error) {
      const char* why = kind == VALUE_UNSET ? "Could not find variable" : o.error;
      VM_Fail(exec, "DoConv :1: %s", why);
      VM_ReleaseItem(from, sp);
      return Write(end, ParamSizeOnStack(to), Result());
    }
    // Read turned this bool into a number. Making it a bool again lets it become "true" or "false"
    // as a text.
    if (kind == VALUE_BOOL) {
      o.kind = K_BOOL;
      o.i = v->val != 0;
    }
  }
  // Nothing to change: the item keeps its bytes and its reference, so it must not be released.
  if (from == to) return sp;
  if (o.kind == K_BOOL) o.i = o.i != 0;  // a bool converts as 0 or 1, whatever its item holds
  const int wt = ParamSizeOnStack(to);
  char text[64];
  RefString* moved = nullptr;
  switch (to) {
    case VMT_DOUBLE:
    case VMT_FLOAT: {
      // A text that does not start with a number gives 0.
      double d = o.kind == K_STRING ? atof(Text(o)) : AsDouble(o);
      VM_ReleaseItem(from, sp);
      uint8_t* at = end - wt;
      if (to == VMT_FLOAT) VM_Write<float>(at, static_cast<float>(d));
      else VM_Write<double>(at, d);
      return at;
    }
    case VMT_INT:
    case VMT_LONG:
    case VMT_BOOL: {
      int64_t n;
      if (o.kind == K_STRING) {
        // Only the exact text "true" is true; "1" and "True" are false.
        n = to == VMT_BOOL ? strcmp(Text(o), "true") == 0 : to == VMT_INT ? Text_ToInt(Text(o)) : Text_ToInt64(Text(o));
      } else if (to == VMT_BOOL) {
        // A real is true above 0.5, so 0.5 itself is false; an integer is true above 0, so -1 is
        // false.
        n = o.kind == K_DOUBLE ? o.d > 0.5 : o.kind == K_LONG ? o.l > 0 : o.i > 0;
      } else {
        n = o.kind == K_LONG ? o.l : AsLong(o);
        // A real saturates at the 32-bit limits: 3e9 gives 2147483647. Without this line its
        // 64-bit value would be cut to the low 32 bits.
        if (to == VMT_INT && o.kind == K_DOUBLE) n = Trunc32(o.d);
      }
      VM_ReleaseItem(from, sp);
      uint8_t* at = end - wt;
      if (to == VMT_LONG) VM_Write<int64_t>(at, n);
      else VM_Write<int32_t>(at, static_cast<int32_t>(n));
      return at;
    }
    case VMT_VARIABLE: {
      // A 32-bit integer is stored as a real number, while 64-bit integers, bools and texts keep
      // their kind.
      out.kind = o.kind == K_BOOL ? K_BOOL : o.kind == K_LONG ? K_LONG : o.kind == K_STRING ? K_STRING : K_DOUBLE;
      out.d = AsDouble(o);
      out.l = o.l;
      out.i = o.i;
      if (o.kind == K_STRING) {
        // The record moves into the new value with no change to its count. Clearing the old
        // pointer leaves a single owner, and the item is not released on this path.
        moved = VM_Read<RefString*>(sp);
        VM_Write<RefString*>(sp, nullptr);
        out.s = moved;
      }
      return Write(end, 16, out);
    }
    case VMT_STRING: {
      switch (o.kind) {
        // %g keeps six significant digits: 2.5 gives "2.5", but 1234567 gives "1.23457e+06".
        case K_DOUBLE: snprintf(text, sizeof text, "%g", o.d); break;
        case K_INT: snprintf(text, sizeof text, "%d", o.i); break;
        case K_LONG: snprintf(text, sizeof text, "%lld", static_cast<long long>(o.l)); break;
        case K_BOOL: snprintf(text, sizeof text, "%s", o.i ? "true" : "false"); break;
        case K_STRING: {
          // a variable holding a string: the record moves
          moved = VM_Read<RefString*>(sp);
          // The pointer has to be taken before the value is cleared, and the new one written after
          // it, because the 8-byte result slot is the upper half of the same 16 bytes. The
          // record's count stays as it is.
          VM_ClearValue(sp);
          uint8_t* at = end - 8;
          VM_Write<RefString*>(at, moved);
          return at;
        }
        default: text[0] = 0; break;
      }
      VM_ReleaseItem(from, sp);
      uint8_t* at = end - 8;
      VM_Write<RefString*>(at, VM_NewString(text));
      return at;
    }
    default:
      // An unknown target type is reported, and the item stays on the stack as it was.
      VM_Fail(exec, "DoConv :: Execution Error");
      return sp;
  }
}

namespace {
// Kinds outside 1 to 6 are false here; without this test VM_CompareDifference would treat them as
// greater-than.
bool Compare(int k, double diff) { return k >= 1 && k <= 6 && VM_CompareDifference(k, diff); }

// A variable of a kind the typed comparisons cannot weigh: numbers, bools,
// texts and undefined compare by value, arrays, pointers and objects by
// identity; anything else (unset, null, vectors, accessors, iterators) is
// malformed.
bool MalformedForCompare(int type, uint8_t* item) {
  // Typed items carry no kind of their own, so only 16-byte values can be malformed.
  if (type != VMT_VARIABLE) return false;
  const RValue v = VM_PeekValue(item);
  switch (RValue_Kind(&v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
      return false;
    default:
      return true;
  }
}

// a - b of two integers as a double, without wrapping: the epsilon compares
// see the whole difference, as they do for doubles.
double IntegerDifference(int64_t a, int64_t b) {
  // The unsigned subtraction of the smaller from the larger always fits: even INT64_MAX against
  // INT64_MIN gives 2^64 - 1. For -1 and 1 the difference is 2, returned as -2.
  const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  return a >= b ? static_cast<double>(ua - ub) : -static_cast<double>(ub - ua);
}
}  // namespace

// Compares the two top items and leaves a 4-byte bool. Kinds up to 6 reduce the operands to a
// difference, left minus right, which is weighed with the epsilon; 11 tests for a property; the
// remaining ones follow the script language's comparisons.
VM_HANDLER(DoSet) {
  (void)operand;
  const int t1 = VM_Type1(word), t2 = VM_Type2(word), k = VM_SubKind(word);
  const int w1 = ParamSizeOnStack(t1), w2 = ParamSizeOnStack(t2);
  uint8_t* end = sp + w1 + w2;
  Operand r = Read(t1, sp), l = Read(t2, sp + w1);
  bool result = false;
  bool numeric = (l.kind == K_DOUBLE || l.kind == K_INT || l.kind == K_LONG || l.kind == K_BOOL) &&
                 (r.kind == K_DOUBLE || r.kind == K_INT || r.kind == K_LONG || r.kind == K_BOOL);
  // A 64-bit integer and a typed bool are both numbers but are not compared by value: the pair
  // counts as unknown below.
  bool longWithBool = (l.kind == K_LONG && r.kind == K_BOOL) || (l.kind == K_BOOL && r.kind == K_LONG);
  if (k <= 6) {
    double diff = 0;
    bool known = true;
    // The right operand is looked at first, so it is the one named when both are malformed.
    const int malformed = MalformedForCompare(t1, sp) ? 1 : MalformedForCompare(t2, sp + w1) ? 2 : 0;
    if (malformed) {
      VM_Fail(exec, "DoSet :%d: Malformed variable", malformed);
      known = false;
    } else if (numeric && !longWithBool) {
      if ((l.kind == K_INT || l.kind == K_LONG || l.kind == K_BOOL) && (r.kind == K_INT || r.kind == K_LONG || r.kind == K_BOOL)) {
        // Taking the difference in integers keeps it exact: 9007199254740993 and 9007199254740992
        // differ by 1, while as doubles they could come out equal.
        diff = IntegerDifference(AsLong(l), AsLong(r));
      } else {
        diff = AsDouble(l) - AsDouble(r);
      }
    } else if (l.kind == K_STRING && r.kind == K_STRING) {
      // strcmp promises only the sign of its answer, so it is brought to -1, 0 or 1 before the
      // epsilon is applied. The order is by bytes.
      int c = strcmp(Text(l), Text(r));
      diff = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if ((l.kind == K_BOOL && r.kind == K_STRING) || (l.kind == K_STRING && r.kind == K_BOOL)) {
      // a bool against a text: the text counts as 1 when its record is there
      const int64_t a = l.kind == K_BOOL ? l.i : (l.s ? 1 : 0);
      const int64_t b = r.kind == K_BOOL ? r.i : (r.s ? 1 : 0);
      diff = IntegerDifference(a, b);
    } else if (l.kind == K_UNDEFINED && r.kind == K_UNDEFINED) {
      diff = 0;
    } else if ((t1 == VMT_VARIABLE || t2 == VMT_VARIABLE) && l.kind == K_BAD && r.kind == K_BAD) {
      // Two values that are neither number nor text are the same when their kinds and their 64
      // payload bits agree.
      const RValue lv = VM_PeekValue(sp + w1), rv = VM_PeekValue(sp);
      diff = lv.v64 == rv.v64 ? 0 : 1;
      known = RValue_Kind(&lv) == RValue_Kind(&rv);
    } else {
      known = false;
    }
    // A pair with no rule, such as a text and a number, is unequal: != answers true, and the other
    // five, <= and >= included, answer false.
    result = known ? Compare(k, diff) : k == 4;
  } else if (k == 11) {
    // in: whether the object on the right has the property named by the left
    RValue rv, lv;
    // As in ScriptBinary the boxes borrow from the items, so only the converted name and the value
    // found are freed here.
    RValue_SetUnset(&rv);
    RValue_SetUnset(&lv);
    boxType(rv, t1, sp);
    boxType(lv, t2, sp + w1);
    if (RValue_Kind(&lv) == VALUE_UNSET) {
      VM_ThrowError(exec, "ReferenceError", "could not find variable before 'in'");
    } else if (RValue_Kind(&rv) == VALUE_UNSET) {
      VM_ThrowError(exec, "ReferenceError", "could not find variable after 'in'");
    } else if (RValue_Kind(&rv) != VALUE_OBJECT || !rv.pObj) {
      VM_ThrowError(exec, "TypeError", "right-hand side of in operator must be an object");
    } else {
      RValue name;
      RValue_SetUndefined(&name);
      if (F_JS_ToString(&name, &lv) != 0 || RValue_Kind(&name) != VALUE_STRING) {
        if (!g_fDoExceptionUnwind) VM_ThrowError(exec, "TypeError", "could not convert left-hand side of in operator to a string");
      } else {
        RValue found;
        // Unset serves as the mark for no property. One that exists with the value undefined
        // changes it and so counts as present.
        RValue_SetUnset(&found);
        JS_GetProperty(rv.pObj, &found, name.pRefString && name.pRefString->m_thing ? name.pRefString->m_thing : "");
        result = RValue_Kind(&found) != VALUE_UNSET;
        FREE_RValue(&found);
      }
      FREE_RValue(&name);
    }
  } else {
    // The script layer's comparisons: 7-10 relational, 12-13 equality,
    // 14-15 strict equality, over the boxed operands.
    RValue rv, lv;
    RValue_SetUnset(&rv);
    RValue_SetUnset(&lv);
    boxType(rv, t1, sp);
    boxType(lv, t2, sp + w1);
    const bool lUnset = RValue_Kind(&lv) == VALUE_UNSET, rUnset = RValue_Kind(&rv) == VALUE_UNSET;
    if (k <= 10 && (lUnset || rUnset)) {
      VM_ThrowError(exec, "ReferenceError", "could not find lhs variable on assignment");
    } else if (k <= 10) {
      // 7 L < R, 8 R < L, 9 not R < L, 10 not L < R; undefined answers false
      const bool swap = k == 8 || k == 9;
      RValue out;
      RValue_SetUndefined(&out);
      JS_Global_abstractRelationalComparison(&out, swap ? &rv : &lv, swap ? &lv : &rv, !swap);
      // An undefined answer, as for NaN, must not reach the negation below, or 1 <= NaN would come
      // out true.
      if (RValue_Kind(&out) != VALUE_UNDEFINED && !g_fDoExceptionUnwind) {
        bool less = JS_NumberOf(&out) != 0;
        result = (k == 7 || k == 8) ? less : !less;
      }
      FREE_RValue(&out);
    } else if (lUnset || rUnset) {
      const char* text = k <= 13 ? (lUnset ? "could not find variable before comparison" : "could not find variable after comparison")
                         : k == 14 ? (lUnset ? "could not find variable before '==='" : "could not find variable after '==='")
                                   : (lUnset ? "could not find variable before '!=='" : "could not find variable after '!=='");
      VM_ThrowError(exec, "ReferenceError", text);
    } else if (k <= 13) {
      RValue out;
      RValue_SetUndefined(&out);
      JS_Global_abstractEqualityComparison(&out, &lv, &rv);
      bool equal = !g_fDoExceptionUnwind && out.val == 1.0;
      result = k == 12 ? equal : !equal;
    } else {
      bool equal = JS_Global_abstractStrictEqualityComparison(&lv, &rv);
      result = k == 14 ? equal : !equal;
    }
  }
  // Released after all comparing, because the texts and boxes above point into these items.
  VM_ReleaseItem(t1, sp);
  VM_ReleaseItem(t2, sp + w1);
  uint8_t* at = end - 4;
  VM_Write<int32_t>(at, result ? 1 : 0);
  return at;
}

// Boxes a typed item as a value and returns the address just past it. A text or a 16-byte value is
// taken over without counting, so either the box or the item may be released, not both. For an
// unknown type out stays untouched, and callers preset it to unset to notice that.
uint8_t* boxType(RValue& out, int type, uint8_t* item) {
  switch (type) {
    case VMT_DOUBLE: RValue_SetReal(&out, VM_Read<double>(item)); return item + 8;
    case VMT_FLOAT: RValue_SetReal(&out, VM_Read<float>(item)); return item + 4;
    case VMT_INT: RValue_SetReal(&out, VM_Read<int32_t>(item)); return item + 4;
    // Integers box as real numbers, so a 64-bit one past 2^53 can lose its low digits.
    case VMT_LONG: RValue_SetReal(&out, static_cast<double>(VM_Read<int64_t>(item))); return item + 8;
    case VMT_BOOL:
      out.val = VM_Read<int32_t>(item) ? 1.0 : 0.0;
      out.flags = 0;
      out.kind = VALUE_BOOL;
      return item + 4;
    case VMT_VARIABLE: memcpy(&out, item, 16); return item + 16;
    case VMT_STRING:
    case VMT_DEBUG_STRING:
      out.pRefString = VM_Read<RefString*>(item);
      out.flags = 0;
      out.kind = VALUE_STRING;
      return item + 8;
    // An undefined item takes no room on the stack, so the address does not move.
    case VMT_UNDEFINED: RValue_SetUndefined(&out); return item;
    default: return item;
  }
}

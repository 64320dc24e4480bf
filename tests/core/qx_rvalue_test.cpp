// qx_rvalue_test.cpp -- the compiled-code value class: one table of left
// kind x right kind per operator family with results and errors, assignment
// that keeps shared data alive, element reads and the text builders.
#include "engine/core/qx_rvalue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "tests/support/qx_value_helpers.h"
#include "tests/support/script_errors.h"

using namespace test_qx;

namespace {

// Makes an array value with a single cell. In the error texts Row(2) prints as "{ { 2 },  }", and
// as a right operand of a number it counts as its first cell.
QXRValue Row(double a) {
  QXRValue v;
  CreateArray(&v, 1, a);
  return v;
}

// Kind and payload in a form a table can hold.
std::string Describe(const QXRValue& v) {
  // Texts that do not fit are cut by snprintf, so long strings have to be compared directly and
  // not through this function.
  char text[96];
  // The mask drops any flag bits stored beside the kind, so values that differ just in flags
  // describe the same.
  switch (v.kind & KIND_MASK) {
    // %g keeps six significant digits; results that differ further down look equal here.
    case VALUE_REAL: snprintf(text, sizeof text, "real %g", v.val); break;
    case VALUE_BOOL: snprintf(text, sizeof text, "bool %g", v.val); break;
    case VALUE_INT32: snprintf(text, sizeof text, "int32 %d", v.v32); break;
    case VALUE_INT64: snprintf(text, sizeof text, "int64 %lld", static_cast<long long>(v.v64)); break;
    case VALUE_STRING:
      // A missing string record, a null text and an empty text all print alike; a test that must
      // tell a null text apart has to check the kind itself.
      snprintf(text, sizeof text, "string %s", v.pRefString && v.pRefString->m_thing ? v.pRefString->m_thing : "");
      break;
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_ARRAY: return "array";
    default: snprintf(text, sizeof text, "kind %u", v.kind & KIND_MASK);
  }
  return text;
}

// Script errors return instead of ending the process.
using Operators = test_errors::ScriptErrors;

using Maker = QXRValue (*)();

}  // namespace

// Addition and subtraction keep the left kind, so int32 2 += 2.7 drops the fraction and gives 4.
// Multiplication and division may change it: int32 3 *= int64 4 is int64 12, and int32 7 /= 2.0 is
// real 3.5. Integer overflow wraps, also for INT32_MIN / -1. An integer divided by an integer zero
// reports and keeps the left, while a real divided by zero gives inf without an error.
TEST_F(Operators, CompoundOperatorsFollowTheKindTable) {
  struct Case {
    // Operands are made by functions because the operators change their left side; this way a case
    // starts from fresh values and none can leak into the next.
    Maker left;
    char op;
    Maker right;
    const char* result;
    // An empty text means that the operation must leave no error behind.
    const char* error;
  } cases[] = {
      // number and bool on the left: the right taken as a double, kind kept
      {[] { return Num(5); }, '+', [] { return Num(3); }, "real 8", ""},
      {[] { return Num(5); }, '+', [] { return Str("3"); }, "real 8", ""},
      {[] { return Num(1); }, '+', [] { return Int32(2); }, "real 3", ""},
      {[] { return Num(1); }, '+', [] { return Row(4); }, "real 5", ""},
      {[] { return Num(1); }, '+', [] { return Undef(); }, "real 1", ""},
      {[] { return Bool(1); }, '+', [] { return Num(1); }, "bool 2", ""},
      {[] { return Num(5); }, '-', [] { return Int64(2); }, "real 3", ""},
      {[] { return Bool(1); }, '*', [] { return Num(3); }, "bool 3", ""},
      {[] { return Num(1); }, '/', [] { return Num(0); }, "real inf", ""},
      {[] { return Num(7); }, '/', [] { return Num(2); }, "real 3.5", ""},
      // strings: only += with a string
      {[] { return Str("a"); }, '+', [] { return Str("b"); }, "string ab", ""},
      {[] { return Str("a"); }, '+', [] { return Num(1); }, "string a",
       "invalid type for += lhs=a (type=1), rhs=1 (type=0)"},
      {[] { return Str("a"); }, '+', [] { return Row(2); }, "string a",
       "invalid type for += lhs=a (type=1), rhs={ { 2 },  } (type=2)"},
      {[] { return Str("a"); }, '-', [] { return Num(1); }, "string a",
       "invalid type for -= lhs=a (type=1), rhs=1 (type=0)"},
      {[] { return Str("a"); }, '*', [] { return Str("b"); }, "string a",
       "invalid type for *= lhs=a (type=1), rhs=b (type=1)"},
      {[] { return Str("a"); }, '/', [] { return Num(2); }, "string a",
       "invalid type for /= lhs=a (type=1), rhs=2 (type=0)"},
      // int32 on the left
      {[] { return Int32(2147483647); }, '+', [] { return Int32(1); }, "int32 -2147483648", ""},
      {[] { return Int32(2); }, '+', [] { return Num(2.7); }, "int32 4", ""},
      {[] { return Int32(0); }, '-', [] { return Int32(INT32_MIN); }, "int32 -2147483648", ""},
      {[] { return Int32(3); }, '*', [] { return Int64(4); }, "int64 12", ""},
      {[] { return Int32(3); }, '*', [] { return Int32(4); }, "int32 12", ""},
      {[] { return Int32(65536); }, '*', [] { return Int32(65536); }, "int32 0", ""},
      {[] { return Int32(3); }, '*', [] { return Num(1.5); }, "real 4.5", ""},
      {[] { return Int32(7); }, '/', [] { return Int32(2); }, "int32 3", ""},
      {[] { return Int32(-7); }, '/', [] { return Int32(2); }, "int32 -3", ""},
      {[] { return Int32(7); }, '/', [] { return Num(2); }, "real 3.5", ""},
      {[] { return Int32(-7); }, '/', [] { return Int64(2); }, "int64 -3", ""},
      {[] { return Int32(INT32_MIN); }, '/', [] { return Int32(-1); }, "int32 -2147483648", ""},
      {[] { return Int32(7); }, '/', [] { return Int32(0); }, "int32 7", "DoDiv :: Divide by zero"},
      {[] { return Int32(7); }, '/', [] { return Int64(0); }, "int32 7", "DoDiv :: Divide by zero"},
      // int64 on the left
      {[] { return Int64(5); }, '+', [] { return Int32(1); }, "int64 6", ""},
      {[] { return Int64(10); }, '-', [] { return Num(3); }, "int64 7", ""},
      {[] { return Int64(3); }, '*', [] { return Int32(-2); }, "int64 -6", ""},
      {[] { return Int64(3); }, '*', [] { return Num(0.5); }, "real 1.5", ""},
      {[] { return Int64(7); }, '/', [] { return Int32(2); }, "int64 3", ""},
      {[] { return Int64(INT64_MIN); }, '/', [] { return Int64(-1); }, "int64 -9223372036854775808", ""},
      {[] { return Int64(7); }, '/', [] { return Num(2); }, "real 3.5", ""},
      {[] { return Int64(7); }, '/', [] { return Int32(0); }, "int64 7", "DoDiv :: Divide by zero"},
      // every other kind
      {[] { return Undef(); }, '+', [] { return Num(1); }, "undefined",
       "invalid type for += lhs=undefined (type=5), rhs=1 (type=0)"},
      {[] { return Row(1); }, '-', [] { return Num(1); }, "array",
       "invalid type for -= lhs={ { 1 },  } (type=2), rhs=1 (type=0)"},
      {[] { return Undef(); }, '/', [] { return Num(1); }, "undefined",
       "invalid type for /= lhs=undefined (type=5), rhs=1 (type=0)"},
  };
  for (const Case& c : cases) {
    QXRValue left = c.left();
    QXRValue right = c.right();
    // The label is built before the operator runs, since left holds the result afterwards.
    std::string what = Describe(left) + " " + c.op + "= " + Describe(right);
    switch (c.op) {
      case '+': left += right; break;
      case '-': left -= right; break;
      case '*': left *= right; break;
      // Stands for '/', the one operator left in the table.
      default: left /= right; break;
    }
    EXPECT_EQ(Describe(left), c.result) << what;
    // LastError hands over the error and clears it, which is why a clean case can follow a failing
    // one. Skipping this call would make the next case see a stale message.
    EXPECT_EQ(LastError(), c.error) << what;
  }
}

// A plain number is added in the left side's kind: int32 1 += 2.9 gives 3. Undefined ignores the
// addition without an error, unlike += with a value on the right, which reports it. The step
// operators have no right operand, so their error text shows the left value twice.
TEST_F(Operators, ScalarAddAndStepsFollowTheKindTable) {
  struct Case {
    Maker value;
    const char* op;  // "+d": += 2.9, "+i": += -1, "++", "--"
    const char* result;
    const char* error;
  } cases[] = {
      {[] { return Num(1); }, "+d", "real 3.9", ""},
      {[] { return Bool(1); }, "+i", "bool 0", ""},
      {[] { return Int32(1); }, "+d", "int32 3", ""},
      {[] { return Int32(INT32_MIN); }, "+i", "int32 2147483647", ""},
      {[] { return Int64(1); }, "+d", "int64 3", ""},
      {[] { return Int64(1); }, "+i", "int64 0", ""},
      {[] { return Str("s"); }, "+d", "string s", "unable to add a number to string"},
      {[] { return Str("s"); }, "+i", "string s", "unable to add a number to string"},
      {[] { return Undef(); }, "+d", "undefined", ""},
      {[] { return Num(1.5); }, "++", "real 2.5", ""},
      {[] { return Bool(0); }, "--", "bool -1", ""},
      {[] { return Int32(2147483647); }, "++", "int32 -2147483648", ""},
      {[] { return Int64(0); }, "--", "int64 -1", ""},
      {[] { return Row(1); }, "++", "array", "invalid type for ++ lhs={ { 1 },  } (type=2), rhs={ { 1 },  } (type=2)"},
      {[] { return Str("x"); }, "--", "string x", "invalid type for -- lhs=x (type=1), rhs=x (type=1)"},
  };
  for (const Case& c : cases) {
    QXRValue v = c.value();
    std::string what = Describe(v) + " " + c.op;
    // A std::string makes the comparisons below compare characters; comparing the const char*
    // members would compare addresses.
    std::string op = c.op;
    if (op == "+d") v += 2.9;
    else if (op == "+i") v += -1;
    else if (op == "++") ++v;
    else --v;
    EXPECT_EQ(Describe(v), c.result) << what;
    EXPECT_EQ(LastError(), c.error) << what;
  }
  // Postfix forms give the old value.
  QXRValue n = Int32(4);
  // The old value must be a copy of its own: n moves on to 5 while old stays 4.
  QXRValue old = n++;
  EXPECT_EQ(Describe(old), "int32 4");
  EXPECT_EQ(Describe(n), "int32 5");
  old = n--;
  EXPECT_EQ(Describe(old), "int32 5");
  EXPECT_EQ(Describe(n), "int32 4");
}

TEST_F(Operators, FreeOperatorsWorkOnACopyOfTheLeft) {
  // These operands are shared by all the cases, so an operator that changed its left side would
  // spoil later rows as well as the checks after the loop.
  QXRValue five = Num(5), three = Str("3"), i7 = Int32(7), i3 = Int32(3), s = Str("a");
  struct Case {
    // The results are computed while the table is being built, before the loop compares the first
    // one.
    QXRValue result;
    const char* expected;
  } cases[] = {
      {five + five, "real 10"},
      {five + 1, "real 6"},
      {five + 0.5f, "real 5.5"},
      {five + 0.25, "real 5.25"},
      {2 + three, "real 5"},  // a number temporary takes atof of the string
      {2.0 + five, "real 7"},
      {2 - five, "real -3"},
      {2.0f - five, "real -3"},
      {five - 1, "real 4"},
      {five - i3, "real 2"},
      {i7 * 2, "real 14"},  // the scalar is a number value: int32 becomes a number
      {i3 * i7, "int32 21"},
      {3 * five, "real 15"},
      {five * 0.5f, "real 2.5"},
      {i7 / i3, "int32 2"},
      {i7 / 2.0, "real 3.5"},
      {10.0 / five, "real 2"},
      {i3 + 1, "int32 4"},  // + with an int uses +=(int)
      {s + s, "string aa"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.result), c.expected);
  EXPECT_EQ(Describe(five), "real 5");
  EXPECT_EQ(Describe(i7), "int32 7");
  EXPECT_EQ(Describe(s), "string a");
  // The row with s + s built a text of its own; s is once again the sole holder of "a".
  EXPECT_EQ(s.pRefString->m_refCount, 1);  // the temporaries were released
  // When the addition fails, the result is simply the copy of the left, and the error says why.
  QXRValue r = s + 1;
  EXPECT_EQ(Describe(r), "string a");
  EXPECT_EQ(LastError(), "unable to add a number to string");
}

// The epsilon is 1e-10: 3.00000000001 is off by 1e-11 and counts as 3, while 3.001 does not. Texts
// are not converted here, so "3" is unequal to 3 although += would read it as a number. Undefined,
// arrays and NaN equal no integer in the table.
TEST_F(Operators, EqualityWithAnIntegerUsesTheEpsilon) {
  struct Case {
    Maker value;
    int n;
    bool equal;
  } cases[] = {
      {[] { return Num(3.00000000001); }, 3, true},
      {[] { return Num(3.001); }, 3, false},
      {[] { return Num(-2); }, -2, true},
      {[] { return Int32(3); }, 3, true},
      {[] { return Int64(4); }, 3, false},
      {[] { return Bool(1); }, 1, true},
      {[] { return Str("3"); }, 3, false},
      {[] { return Undef(); }, 0, false},
      {[] { return Row(3); }, 3, false},
      {[] { return Num(NAN); }, 0, false},
  };
  for (const Case& c : cases) {
    QXRValue v = c.value();
    EXPECT_EQ(v == c.n, c.equal) << Describe(v) << " == " << c.n;
  }
  // With the tolerance at 0.01 the same 3.001 passes, which shows that the comparison reads the
  // global and not a constant.
  g_OSLMathEpsilon = 0.01;
  EXPECT_TRUE(Num(3.001) == 3);
  // The epsilon is global to the process, and later equality tests count on the small value.
  g_OSLMathEpsilon = 1e-10;
}

// Compiled code compares with the whole double: v == 3.5 is no test against 3.
TEST_F(Operators, EqualityWithADoubleKeepsItsFraction) {
  // The right side must not be cut to an integer: int32 3 == 3.5 would then hold. The epsilon
  // still applies, so 0.1 + 0.2 equals 0.3 although the two doubles differ in their last bits.
  struct Case {
    Maker value;
    double d;
    bool equal;
  } cases[] = {
      {[] { return Num(3.5); }, 3.5, true},
      {[] { return Num(3); }, 3.5, false},
      {[] { return Num(3.5); }, 3.0, false},
      {[] { return Num(0.1 + 0.2); }, 0.3, true},
      {[] { return Int32(3); }, 3.5, false},
      {[] { return Bool(1); }, 1.0, true},
      {[] { return Str("3.5"); }, 3.5, false},
      {[] { return Undef(); }, 0.0, false},
  };
  for (const Case& c : cases) {
    QXRValue v = c.value();
    EXPECT_EQ(v == c.d, c.equal) << Describe(v) << " == " << c.d;
    // Inequality is the exact opposite of equality for all the kinds in the table, so a text or
    // undefined is unequal to any number listed.
    EXPECT_EQ(v != c.d, !c.equal) << Describe(v) << " != " << c.d;
  }
  QXRValue v = Num(3);
  EXPECT_FALSE(v == 3.5);
  EXPECT_FALSE(v == 3.5f);
  // The number may also stand on the left.
  EXPECT_TRUE(3.0 == v);
}

// What compiled code writes: values made and assigned from plain numbers,
// bools and texts, and compound operators with plain numbers on array cells.
TEST_F(Operators, ValuesTakePlainNumbersBoolsAndTexts) {
  // A plain int makes a real value, not an int32 one; integer kinds come from helpers such as
  // Int32.
  QXRValue i = 3;
  QXRValue d = 2.5;
  QXRValue b = true;
  QXRValue t = "name";
  // The cast picks the text constructor. The result has the string kind even without a text, and
  // the kind is checked directly because Describe would show an empty string.
  QXRValue none = static_cast<const char*>(nullptr);
  // 2 to the power 40 is 1099511627776. It does not fit in 32 bits, so a detour through int would
  // lose it; %g shows it rounded.
  QXRValue wide = int64_t{1} << 40;
  EXPECT_EQ(Describe(i), "real 3");
  EXPECT_EQ(Describe(d), "real 2.5");
  EXPECT_EQ(Describe(b), "bool 1");
  EXPECT_EQ(Describe(t), "string name");
  EXPECT_EQ(RValue_Kind(&none), static_cast<uint32_t>(VALUE_STRING));
  EXPECT_EQ(Describe(wide), "real 1.09951e+12");

  // Assignment releases what the value held: the string goes, no leak.
  QXRValue v = Str("held");
  // A literal 0 could also convert to a null pointer, so there has to be an overload for int that
  // matches it exactly.
  v = 0;  // a number, never a null text
  EXPECT_EQ(Describe(v), "real 0");
  v = "again";
  v = false;
  EXPECT_EQ(Describe(v), "bool 0");
  v = 1.25;
  EXPECT_EQ(Describe(v), "real 1.25");
  // A char counts as a number, its character code, and not as a text of one letter.
  v = 'A';
  EXPECT_EQ(Describe(v), "real 65");

  QXRValue a;
  CreateArray(&a, 3, 10.0, 20.0, 30.0);
  // Indexing gives a reference to the cell, so the operators change the array in place: 10 - 1 +
  // 0.5 is 9.5, 20 * 2 - 1 is 39 and 30 / 4 is 7.5.
  a[0] -= 1;
  a[1] *= 2;
  a[2] /= 4;
  a[0] += 0.5;
  a[1] -= Num(1);
  EXPECT_EQ(Describe(a[0]), "real 9.5");
  EXPECT_EQ(Describe(a[1]), "real 39");
  EXPECT_EQ(Describe(a[2]), "real 7.5");
  EXPECT_EQ(LastError(), "");

  // The scalar forms follow the kind table of the value forms.
  QXRValue n = Int32(7);
  // The double turns the int32 into a real, the same as int32 7 /= Num(2) in the table of value
  // forms.
  n /= 2.0;
  EXPECT_EQ(Describe(n), "real 3.5");
  QXRValue s = Str("x");
  // The message lists the right side as type 0, because the plain 1 is treated as a real value.
  s -= 1;
  EXPECT_EQ(Describe(s), "string x");
  EXPECT_EQ(LastError(), "invalid type for -= lhs=x (type=1), rhs=1 (type=0)");
}

// A text past the text limit (lowered here) is refused: the left side
// stays, the error says why, and the next addition goes on.
TEST_F(Operators, ConcatenationPastTheTextLimitKeepsTheLeftAndReports) {
  g_TextBytesLimit = 6;
  QXRValue a = Str("ab");
  // Two bytes and four bytes reach the limit of 6 exactly, which is still allowed.
  a += Str("hell");
  EXPECT_EQ(Describe(a), "string abhell");
  EXPECT_EQ(LastError(), "");
  // One more byte would make 7, so the addition is refused as a whole and nothing is appended in
  // part.
  a += Str("o");
  EXPECT_EQ(Describe(a), "string abhell");
  EXPECT_EQ(LastError(), "string concatenation : the result would be too long");
  // The free operator adds to a copy of its left, so a refused result of 7 bytes leaves that copy,
  // "abc".
  EXPECT_EQ(Describe(Str("abc") + Str("defg")), "string abc");
  EXPECT_EQ(LastError(), "string concatenation : the result would be too long");
  // The limit is a global, and leaving it at 6 would break later tests that join longer texts.
  g_TextBytesLimit = kTextBytesMax;
}

TEST_F(Operators, AssignmentKeepsWhatTheRightHoldsAlive) {
  QXRValue a = Row(1);
  QXRValue* self = &a;
  // Self-assignment: the array has a single holder here, so releasing the left before taking the
  // right would free the cells being read.
  a = *self;
  EXPECT_EQ(Describe(a[0]), "real 1");

  QXRValue b;
  b = a;  // shared: a stays owner
  EXPECT_EQ(b.pRefArray, a.pRefArray);
  EXPECT_EQ(a.pRefArray->refcount, 2);
  // Assigning the same array again drops one hold and takes one, so the count stays at 2 and the
  // owner does not change.
  b = a;  // again: never frees the shared record
  EXPECT_EQ(a.pRefArray->refcount, 2);
  EXPECT_EQ(a.pRefArray->pOwner, &a);

  // v = v[0] where v is the last holder and the cell holds a string.
  QXRValue v;
  QXRValue kept = Str("kept");
  // Storing into index 0 turns the undefined v into an array whose cell shares the string with
  // kept.
  SET_RValue(&v, &kept, 0);
  // Now the cell is the string's last holder, and v is the array's.
  kept = Num(0);
  // The right side lives inside the array that this assignment releases. The string must be taken
  // before the array goes, or v would point at freed memory. A count of 1 afterwards shows that
  // the cell's hold is gone.
  v = v[0];
  EXPECT_EQ(Describe(v), "string kept");
  EXPECT_EQ(v.pRefString->m_refCount, 1);

  // An array without owner that is assigned gets the destination as owner,
  // not a temporary.
  QXRValue c;
  c = a;
  // When the owning value lets go, the array lives on through b and c but has no owner.
  a = Num(0);
  EXPECT_EQ(b.pRefArray->pOwner, nullptr);
  QXRValue d;
  // The next assignment gives the array to the destination d, not to b, although b has held it
  // longer.
  d = b;
  EXPECT_EQ(b.pRefArray->pOwner, &d);

  v = "text";
  EXPECT_EQ(Describe(v), "string text");
  // A text of the value's own (its only holder): copied before released.
  v = v.pRefString->m_thing;
  EXPECT_EQ(Describe(v), "string text");
  // The pointer leads into the middle of the text that v itself holds. The new text "xt" has to be
  // built before the old one is freed.
  v = v.pRefString->m_thing + 2;
  EXPECT_EQ(Describe(v), "string xt");
  EXPECT_EQ(v.pRefString->m_refCount, 1);
  QXRValue local;
  // A local copy shares the string and raises its count instead of copying the characters.
  local.__localCopy(v);
  EXPECT_EQ(v.pRefString->m_refCount, 2);
  EXPECT_EQ(LastError(), "");
}

TEST_F(Operators, ElementReadsNeverHandOutANullCell) {
  QXRValue a;
  CreateArray(&a, 3, 1.0, 2.0, 3.0);
  EXPECT_EQ(Describe(a[2]), "real 3");
  EXPECT_EQ(LastError(), "");
  struct Case {
    // One flat index carries row and column: 40000 asks for row 1 and -32001 for row -1, so these
    // fail on the first index. 3 and -1 stay in row 0 and fail on the second.
    int index;
    const char* error;
  } cases[] = {
      {40000, "first index out of bounds request 1 maximum size is 1"},
      {-32001, "first index out of bounds request -1 maximum size is 1"},
      {3, "second index out of bounds request 0,3 maximum size is 3"},
      {-1, "second index out of bounds request 0,-1 maximum size is 3"},
  };
  for (const Case& c : cases) {
    // A failed read still returns a usable reference, to a cell that reads as real 0, so callers
    // need no null check.
    QXRValue& cell = a[c.index];
    EXPECT_EQ(LastError(), c.error) << c.index;
    EXPECT_EQ(Describe(cell), "real 0") << c.index;
    cell = Str("scribble");  // what compiled code may do with the cell
  }
  EXPECT_EQ(Describe(a[40000]), "real 0");  // the scribble did not stick
  // Takes away the error raised by the read above, so that it cannot be mistaken for the one
  // expected below.
  LastError();

  QXRValue n = Num(4);
  EXPECT_EQ(&n[0], &n);
  EXPECT_EQ(LastError(), "trying to index variable that is not an array");

  // A record without owner takes the reader as owner.
  QXRValue b;
  b = a;
  a = Num(0);
  EXPECT_EQ(b.pRefArray->pOwner, nullptr);
  // Called for its side effect: a read through b makes b the owner of an array that had lost its
  // owner.
  b[0];
  EXPECT_EQ(b.pRefArray->pOwner, &b);
}

TEST(TextBuilder, AppendsTextsIntegersAndValues) {
  QXStrBuilder b;
  // A real value is written with two decimals, so 1.5 adds "1.50" and the length is 3 + 2 + 4 = 9.
  b << "abc" << 42 << Num(1.5);
  EXPECT_STREQ(b.buffer, "abc421.50");
  EXPECT_EQ(b.length, 9);
  // A null text appends nothing and leaves the length alone.
  b << static_cast<const char*>(nullptr);
  EXPECT_EQ(b.length, 9);
  // Many small appends grow by half again and keep every byte.
  std::string expected = "abc421.50";
  for (int i = 0; i < 500; ++i) {
    b << i << ",";
    expected += std::to_string(i) + ",";
  }
  EXPECT_EQ(std::string(b.buffer), expected);
  EXPECT_EQ(b.length, static_cast<int>(expected.size()));
  // The length must stay below the capacity because the terminating zero needs a byte too.
  EXPECT_LT(b.length, b.capacity);
  // Setting the length to zero reuses the buffer. Appending the empty text must still write the
  // terminator at the start, or the old characters would show.
  b.length = 0;
  b << "";
  EXPECT_STREQ(b.buffer, "");
  // The buffer is not released by the builder here; the test frees it with QXFree, while the data
  // of QXStrBuilderQX goes to plain free.
  QXFree(b.buffer);
}

TEST(TextBuilder, FormatsPrintfStyleTextOfAnyLength) {
  QXStrBuilderQX b;
  b.AddFormat("%d-%s", 7, "x");
  EXPECT_STREQ(b.data, "7-x");
  EXPECT_EQ(b.length, 3);
  // At 3000 characters the formatted text is far longer than the first one, so the buffer has to
  // grow to the size that the format needs.
  std::string longText(3000, 'q');
  // The text is added after "7-x" and does not replace it: 3 characters plus 3002 with the
  // brackets give 3005.
  b.AddFormat("[%s]", longText.c_str());
  EXPECT_EQ(std::string(b.data), "7-x[" + longText + "]");
  EXPECT_EQ(b.length, 3005);
  free(b.data);
}

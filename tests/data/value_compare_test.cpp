// value_compare_test.cpp -- the value ordering (its kind-pair table, its
// consistency over mixed values, the exact sort form), the container
// precision and the grid cell operations.
#include "engine/data/value_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/ref_array.h"
#include "engine/script/js_convert.h"
#include "tests/support/script_errors.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

// Values that own strings or arrays, released at the end of a test.
struct Values {
  std::deque<RValue> all;  // references stay valid as values are added
  ~Values() {
    // Add stores plain copies that take no reference of their own, so each record is released here
    // once. A test that copies the returned value merely borrows it and must not free it.
    for (RValue& v : all) FREE_RValue(&v);
  }
  // Takes over the reference held by the argument. Bind the result by reference when a test
  // changes the value in place, so the destructor releases what the value holds at the end and not
  // what it held at first.
  RValue& Add(RValue v) {
    all.push_back(v);
    return all.back();
  }
  // The new value is not stored here. The caller hands it to Add, otherwise nothing releases its
  // array record.
  RValue Array() {
    RValue v = Kind(VALUE_ARRAY);
    v.pRefArray = ARRAY_RefAlloc(nullptr);
    return v;
  }
};

// Reduces a result to -1, 0 or 1, so a symmetry check compares directions and not magnitudes: 5
// gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int Sgn(int c) { return (c > 0) - (c < 0); }

TEST(ValueCompare, KindPairTable) {
  Values keep;
  RValue abc = keep.Add(Str("abc"));
  RValue abd = keep.Add(Str("abd"));
  RValue ab = keep.Add(Str("ab"));
  RValue high = keep.Add(Str("\xC3\xA9"));
  RValue lowA = keep.Add(Str("a"));
  RValue empty = keep.Add(Str(""));
  // Three shades of "no text" are kept apart here: an empty text, a string record whose text is
  // null, and noRecord below, which has the string kind but no record at all. They compare
  // differently: missing equals empty, while noRecord does not even equal itself.
  RValue missing = keep.Add(Str(nullptr));
  RValue missing2 = keep.Add(Str(nullptr));
  RValue noRecord = Kind(VALUE_STRING);
  RValue array = keep.Add(keep.Array());
  RValue array2 = keep.Add(keep.Array());
  RValue noArray = Kind(VALUE_ARRAY);
  RValue undef = Kind(VALUE_UNDEFINED);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    RValue left, right;
    int expected;
  };
  // The numbers sit just on either side of a rule. 1.000000005 is 5e-9 away from 1.0 and so equal,
  // 1.00000002 is 2e-8 away and so greater. 16777217 is 2^24 + 1, which single precision rounds to
  // 16777216, hence 0 against an int32. Against an int64 the real is cut to a whole number, so 2.9
  // becomes 2, and 1e300 is clamped to INT64_MAX. Two int64 values compare exactly, so 2^53 + 1
  // stays above 2^53.
  const Case cases[] = {
      {"reals within 1e-8", Real(1.0), Real(1.000000005), 0},
      {"reals beyond 1e-8", Real(1.0), Real(1.00000002), -1},
      {"reals beyond 1e-8 reversed", Real(1.00000002), Real(1.0), 1},
      {"bool against real", Bool(1.0), Real(0.5), 1},
      {"NaN against NaN", Real(nan), Real(nan), 0},
      {"NaN against a number", Real(nan), Real(3.0), 0},
      {"int32 against real in single precision", Int32(16777217), Real(16777216.0), 0},
      {"real against int32 in single precision", Real(16777216.0), Int32(16777217), 0},
      {"real against int32 beyond tolerance", Real(2.5), Int32(2), 1},
      {"real out of float range against int32", Real(1e300), Int32(1), 1},
      {"real against int64 truncated", Real(2.9), Int64(2), 0},
      {"int64 against negative real truncated", Int64(-2), Real(-2.9), 0},
      {"huge real against int64 saturates", Real(1e300), Int64(INT64_MAX), 0},
      {"bool against int32 truncated", Bool(0.7), Int32(0), 0},
      {"int32 against bool truncated", Int32(1), Bool(1.9), 0},
      {"int32 pair exact", Int32(2147483647), Int32(-1), 1},
      {"int32 against int64", Int32(-1), Int64(INT64_MAX), -1},
      {"int64 pair beyond double precision", Int64((int64_t{1} << 53) + 1), Int64(int64_t{1} << 53), 1},
      {"strings byte-wise", abc, abd, -1},
      {"string prefix is smaller", ab, abc, -1},
      {"bytes compare unsigned", high, lowA, 1},
      {"missing text equals empty", missing, empty, 0},
      {"missing text equals missing", missing, missing2, 0},
      {"lower pointer gives 1", Ptr(0x1000), Ptr(0x2000), 1},
      {"higher pointer gives -1", Ptr(0x2000), Ptr(0x1000), -1},
      {"equal pointers", Ptr(0x1000), Ptr(0x1000), 0},
      {"undefined against undefined", undef, undef, 0},
      {"same array record", array, array, 0},
      {"string against real", abc, Real(1.0), 1},
      {"real against string", Real(1.0), abc, -1},
      {"undefined against real", undef, Real(0.0), 1},
      {"nesting marks are masked", Kind(0x40000000u, 0), Real(0.0), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QXCompareVal(&c.left, &c.right, 1e-08), c.expected) << c.name;
    // Swapping the sides must flip the sign, and 0 stays 0. A pair for which this does not hold
    // belongs in the second table.
    EXPECT_EQ(QXCompareVal(&c.right, &c.left, 1e-08), -c.expected) << c.name << " (reversed)";
  }
  // Pairs that answer 1 whichever side each value stands on.
  struct Both {
    const char* name;
    RValue left, right;
  };
  // For these pairs 1 means no more than "not equal" and gives no direction, so the tolerant form
  // cannot drive a sort over mixed kinds. Even an object compared with itself answers 1, unlike an
  // array record, which answers 0 in the table above.
  const Both ones[] = {
      {"a missing text against a text", missing, lowA},
      {"no string record against a text", noRecord, empty},
      {"no string record against itself", noRecord, noRecord},
      {"an int32 against a string", Int32(5), abc},
      {"a bool against undefined", Bool(1.0), undef},
      {"an int64 against an object", Int64(3), Kind(VALUE_OBJECT, 0x5000)},
      {"undefined against a string", undef, abc},
      {"two arrays", array, array2},
      {"an array against no array record", noArray, array},
      {"the same object", Kind(VALUE_OBJECT, 0x5000), Kind(VALUE_OBJECT, 0x5000)},
      {"a string against an array", abc, array},
  };
  for (const Both& c : ones) {
    EXPECT_EQ(QXCompareVal(&c.left, &c.right, 1e-08), 1) << c.name;
    EXPECT_EQ(QXCompareVal(&c.right, &c.left, 1e-08), 1) << c.name << " (reversed)";
  }
}

// The same pair changes its answer with the third argument: 1.0 and 1.001 differ by 0.001, which
// is beyond 1e-8 but within 0.01. The int32 and real pair differs by 0.25, which single precision
// holds exactly, so it is equal at 0.5 and smaller at 0.1.
TEST(ValueCompare, ToleranceComesFromTheCaller) {
  RValue a = Real(1.0), b = Real(1.001);
  EXPECT_EQ(QXCompareVal(&a, &b, 1e-08), -1);
  EXPECT_EQ(QXCompareVal(&a, &b, 0.01), 0);
  RValue i = Int32(1), f = Real(1.25);
  EXPECT_EQ(QXCompareVal(&i, &f, 0.5), 0);
  EXPECT_EQ(QXCompareVal(&i, &f, 0.1), -1);
}

TEST(ValueCompare, PrecisionStoresTheAbsoluteValue) {
  // Reads the shared starting value, so this check has to come before the calls that replace it.
  // Each call then returns what it stored: -0.5 goes in and 0.5 comes back.
  EXPECT_EQ(theprec, 1e-08);
  EXPECT_EQ(DS_SetPrecision(-0.5), 0.5);
  EXPECT_EQ(theprec, 0.5);
  EXPECT_EQ(DS_SetPrecision(0.25), 0.25);
  EXPECT_EQ(theprec, 0.25);
}

// A table of mixed values of every kind, numbers chosen to sit on the
// boundaries of the mixed-precision rules.
struct MixedTable : Values {
  // Only the addresses of these two matter. They give the table two object values with different
  // pointers, and as members they live as long as the values that hold them.
  int objectA = 0, objectB = 0;
  MixedTable() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 16777216 and 16777217 straddle 2^24, where single precision stops telling whole numbers
    // apart. 9007199254740992 is 2^53, the same point for doubles, and 9223372036854775808 is
    // 2^63, one above INT64_MAX. The fractions such as 2.9 and -2.9 show whether a comparison cuts
    // towards zero.
    for (double d : {0.0, -0.0, 1.0, 1.000000005, 1.00000002, 2.0, 2.9, -2.5, -2.9, 0.7, 16777216.0, 16777217.0,
                     9007199254740992.0, 9223372036854775808.0, 1e300, -1e300, inf, -inf, nan})
      Add(Real(d));
    // A bool carries a double, so values other than 0 and 1 are possible and meet the same
    // truncation rules as reals.
    for (double d : {0.0, 1.0, 0.7, 2.9}) Add(Bool(d));
    for (int32_t i : {0, 1, 2, -1, -2, 16777217, INT32_MAX, INT32_MIN}) Add(Int32(i));
    // 2^53 + 1 has no exact double, and 16777217 has no exact float, so a comparison that converts
    // either of them carelessly would call it equal to its neighbour.
    for (int64_t i : {int64_t{2}, int64_t{-3}, INT64_MAX, INT64_MIN, (int64_t{1} << 53) + 1, int64_t{16777217}})
      Add(Int64(i));
    for (const char* t : {"", "a", "ab", "abc", "b", "\xC3\xA9", "A"}) Add(Str(t));
    Add(Str(nullptr));
    Add(Kind(VALUE_STRING));  // no string record
    Add(Array());
    Add(Array());
    Add(Kind(VALUE_ARRAY));  // no array record
    Add(Ptr(0x1000));
    Add(Ptr(0x2000));
    Add(Ptr(0));
    Add(Kind(VALUE_UNDEFINED));
    Add(Kind(VALUE_OBJECT, reinterpret_cast<intptr_t>(&objectA)));
    Add(Kind(VALUE_OBJECT, reinterpret_cast<intptr_t>(&objectB)));
    Add(Kind(VALUE_OBJECT, 0));
    Add(Kind(VALUE_VEC3, 0x10));
    Add(Kind(VALUE_VEC4, 0x20));
    Add(Kind(VALUE_NULL));
    Add(Kind(VALUE_ACCESSOR, 3));
    Add(Kind(VALUE_ITERATOR, 4));
    Add(Kind(VALUE_UNSET));
    Add(Kind(0x40000000u | VALUE_REAL, 0));      // real carrying a nesting mark
    Add(Kind(0x80000000u | VALUE_UNDEFINED, 0));  // undefined carrying a nesting mark
  }
  // Masks the kind first, so the real with a nesting mark counts as a number, just as the
  // comparison treats it.
  static bool IsNumber(const RValue& v) {
    uint32_t k = v.kind & KIND_MASK;
    return k == VALUE_REAL || k == VALUE_BOOL || k == VALUE_INT32 || k == VALUE_INT64;
  }
};

// Two numbers, or two strings with texts: the answer turns with the sides.
bool Ordered(const RValue& a, const RValue& b) {
  // Tests use this to pick the pairs for which swapping the sides negates the tolerant answer.
  // Strings without a text are left out because a missing text against "a" answers 1 both ways.
  if (MixedTable::IsNumber(a) && MixedTable::IsNumber(b)) return true;
  return (a.kind & KIND_MASK) == VALUE_STRING && (b.kind & KIND_MASK) == VALUE_STRING && a.pRefString &&
         b.pRefString && a.pRefString->m_thing && b.pRefString->m_thing;
}

TEST(ValueCompare, NumbersAndTextsAreAntisymmetricAndTheSortFormIsEverywhere) {
  MixedTable t;
  for (double tolerance : {1e-08, 0.0, 0.5}) {
    for (const RValue& a : t.all) {
      for (const RValue& b : t.all) {
        int ab = QXCompareVal(&a, &b, tolerance);
        // The range check stands before the filter, so it covers each pair in the table, while the
        // sign check below it covers just the ordered ones.
        ASSERT_TRUE(ab >= -1 && ab <= 1);
        if (!Ordered(a, b)) continue;
        ASSERT_EQ(ab, -QXCompareVal(&b, &a, tolerance)) << "kinds " << a.kind << " and " << b.kind;
      }
      if (Ordered(a, a)) {
        // This includes NaN, which the tolerant form calls equal to itself.
        EXPECT_EQ(QXCompareVal(&a, &a, tolerance), 0);
      }
    }
  }
  for (const RValue& a : t.all) {
    // No filter here: the sort form must be antisymmetric for the whole table. It must also call
    // each value equal to itself, including objects and strings without a record, for which the
    // tolerant form answers 1.
    EXPECT_EQ(QXCompareValSort(&a, &a), 0);
    for (const RValue& b : t.all) ASSERT_EQ(Sgn(QXCompareValSort(&a, &b)), -Sgn(QXCompareValSort(&b, &a)));
  }
}

// Every pairing outside the table's own rows: -1 when the left is a real,
// else 1, so a real on the left sorts first and nothing else ever does.
TEST(ValueCompare, AnyOtherPairingGivesMinusOneOnlyForARealOnTheLeft) {
  MixedTable t;
  auto numeric = [](uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL || k == VALUE_INT32 || k == VALUE_INT64; };
  int checked = 0;
  for (const RValue& a : t.all)
    for (const RValue& b : t.all) {
      const uint32_t lk = a.kind & KIND_MASK, rk = b.kind & KIND_MASK;
      if (numeric(lk) && numeric(rk)) continue;
      // These kinds have rows of their own when both sides share the kind, for example equal
      // pointers giving 0. Different kinds, such as a string against an array, fall through to the
      // check.
      if (lk == rk && (lk == VALUE_STRING || lk == VALUE_ARRAY || lk == VALUE_PTR || lk == VALUE_UNDEFINED)) continue;
      ASSERT_EQ(QXCompareVal(&a, &b, theprec), lk == VALUE_REAL ? -1 : 1) << "kinds " << a.kind << " and " << b.kind;
      ++checked;
    }
  // Guards against a filter that skips too much and lets the test pass on nothing. The table holds
  // 64 values, hence 4096 pairs, and its 38 numbers alone account for 1444 skipped ones. A new
  // value in the table changes these counts but not the lower bound.
  EXPECT_GT(checked, 1000);
}

TEST(ValueCompare, SortOrderingIsTransitiveOverEveryTriple) {
  MixedTable t;
  const size_t n = t.all.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      for (size_t k = 0; k < n; ++k) {
        const RValue *a = &t.all[i], *b = &t.all[j], *c = &t.all[k];
        // With 64 values this runs for 262144 triples, so the cost grows with the cube of the
        // table size. The three conditions below are not exclusive, and one triple may have to
        // satisfy several.
        int ab = QXCompareValSort(a, b), bc = QXCompareValSort(b, c), ac = QXCompareValSort(a, c);
        // Strict weak ordering: "not greater" and "equal" are both transitive.
        if (ab <= 0 && bc <= 0) {
          ASSERT_LE(ac, 0) << i << " " << j << " " << k;
        }
        if (ab == 0 && bc == 0) {
          ASSERT_EQ(ac, 0) << i << " " << j << " " << k;
        }
        // The strict case is needed on its own: 1.0 is below 2.0, and 2.0 equals the int32 2, so
        // 1.0 must be strictly below that int32 and not merely "not greater".
        if (ab < 0 && bc <= 0) {
          ASSERT_LT(ac, 0) << i << " " << j << " " << k;
        }
      }
}

TEST(ValueCompare, SortOrderingRefinesTheToleranceOrdering) {
  // Among numbers and among texts, where the sort form says "smaller" the
  // tolerant form says "smaller" or "equal", so a list sorted by one is in
  // order for the other (NaN aside, which the tolerant form calls equal to
  // every real).
  MixedTable t;
  for (const RValue& a : t.all)
    for (const RValue& b : t.all) {
      if (!Ordered(a, b)) continue;
      // The kind is tested before val is read because the payload of an integer shares its storage
      // with val. The int64 -3 has the bits FFFFFFFFFFFFFFFD, which read as a double are a NaN, so
      // without the kind test valid integers would be skipped.
      if ((MixedTable::IsNumber(a) && a.kind != VALUE_INT32 && a.kind != VALUE_INT64 && std::isnan(a.val)) ||
          (MixedTable::IsNumber(b) && b.kind != VALUE_INT32 && b.kind != VALUE_INT64 && std::isnan(b.val)))
        continue;
      int s = QXCompareValSort(&a, &b);
      int q = QXCompareVal(&a, &b, theprec);
      // Equal is allowed here because the tolerant form is coarser. The int64 2 sorts below 2.9,
      // yet the tolerant form cuts 2.9 to 2 and answers 0. What must not happen is the opposite
      // sign.
      if (s < 0) {
        ASSERT_LE(q, 0) << a.kind << " " << b.kind << " " << a.val << " " << b.val;
      }
      if (s > 0) {
        ASSERT_GE(q, 0) << a.kind << " " << b.kind << " " << a.val << " " << b.val;
      }
    }
}

TEST(ValueCompare, EqualityWithinToleranceIsNotTransitiveButSortingIsExact) {
  // The steps are 0.6e-8, so each neighbour is within 1e-8, but the two ends are 1.2e-8 apart.
  // Equality therefore does not carry over from a to b to c, which std::sort could not cope with.
  RValue a = Real(1.0), b = Real(1.0 + 0.6e-8), c = Real(1.0 + 1.2e-8);
  EXPECT_EQ(QXCompareVal(&a, &b, 1e-08), 0);
  EXPECT_EQ(QXCompareVal(&b, &c, 1e-08), 0);
  EXPECT_EQ(QXCompareVal(&a, &c, 1e-08), -1);
  EXPECT_EQ(QXCompareValSort(&a, &b), -1);
  EXPECT_EQ(QXCompareValSort(&b, &c), -1);
  // Mixed kinds compare by exact value when sorting.
  RValue r = Real(2.9), i64 = Int64(2), i32 = Int32(2), big = Int64((int64_t{1} << 53) + 1),
         bigReal = Real(9007199254740992.0), z = Real(-0.0), nan = Real(std::nan(""));
  // The tolerant form answers 0 for this pair because it cuts 2.9 to 2. Sorting keeps the
  // fraction.
  EXPECT_EQ(QXCompareValSort(&r, &i64), 1);
  EXPECT_EQ(QXCompareValSort(&i64, &i32), 0);
  // Turning the int64 into a double would round 2^53 + 1 to 2^53 and lose the difference.
  EXPECT_EQ(QXCompareValSort(&big, &bigReal), 1);
  RValue zero = Int32(0);
  EXPECT_EQ(QXCompareValSort(&z, &zero), 0);
  // NaN needs a fixed place for the order to be consistent. It sorts above the numbers, whichever
  // side it stands on.
  EXPECT_EQ(QXCompareValSort(&nan, &big), 1);
  EXPECT_EQ(QXCompareValSort(&i32, &nan), -1);
}

TEST(ValueCompare, StdSortWithTheSortOrderingGivesOneOrder) {
  MixedTable t;
  // Plain copies that own nothing: the table keeps the references and must outlive both vectors.
  std::vector<RValue> shuffled(t.all.begin(), t.all.end());
  // std::sort requires a strict weak ordering, otherwise its behaviour is undefined. The triple
  // test above checks that property over the same table.
  auto less = [](const RValue& a, const RValue& b) { return QXCompareValSort(&a, &b) < 0; };
  // A fixed seed repeats the same shuffles on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<RValue> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end(), less);
    ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), less));
    // is_sorted asks whether a later element is less than the one before it. This loop asks with
    // the arguments the other way round, so both directions of the comparison have to agree.
    for (size_t i = 1; i < sorted.size(); ++i) ASSERT_LE(QXCompareValSort(&sorted[i - 1], &sorted[i]), 0);
    // Numbers come first, then strings in byte order.
    EXPECT_TRUE(MixedTable::IsNumber(sorted.front()));
  }
}

// ---- grid cell operations ----

std::string TextOf(const RValue& v) {
  // Returns a marker instead of an empty string, so a cell with the wrong kind or a missing text
  // cannot pass for an empty text.
  if (v.kind != VALUE_STRING || !v.pRefString || !v.pRefString->m_thing) return "<not text>";
  return v.pRefString->m_thing;
}

TEST(DoOperation, AddJoinsTextsOrSumsNumbersOrTakesTheOperand) {
  Values keep;
  // cell is a reference into keep, so whatever text the operations leave in it is released at the
  // end, while ab is a borrowed copy.
  RValue& cell = keep.Add(Str("cd"));
  RValue ab = keep.Add(Str("ab"));
  DoOperation(2, &cell, &ab);
  EXPECT_EQ(TextOf(cell), "cdab");

  RValue three = Int32(3);
  DoOperation(2, &cell, &three);  // exactly one is text: the operand is taken
  EXPECT_EQ(cell.kind, static_cast<uint32_t>(VALUE_INT32));
  EXPECT_EQ(cell.v32, 3);

  RValue half = Real(0.5);
  // The kind follows the sum and not the old cell: the int32 3 plus 0.5 turns the cell into the
  // real 3.5.
  DoOperation(2, &cell, &half);
  EXPECT_EQ(cell.kind, static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(cell.val, 3.5);

  RValue undef = Kind(VALUE_UNDEFINED);
  // Undefined counts as 0 in a sum, so 3.5 stays as it is.
  DoOperation(2, &cell, &undef);
  EXPECT_EQ(cell.val, 3.5);

  DoOperation(2, &cell, &ab);
  EXPECT_EQ(TextOf(cell), "ab");
}

TEST(DoOperation, AddKeepsLongTextsWhole) {
  Values keep;
  std::string a(800, 'x'), b(800, 'y');
  RValue& cell = keep.Add(Str(a.c_str()));
  RValue operand = keep.Add(Str(b.c_str()));
  DoOperation(2, &cell, &operand);
  EXPECT_EQ(TextOf(cell), a + b);
  // A cell added to itself.
  DoOperation(2, &cell, &cell);
  EXPECT_EQ(TextOf(cell).size(), 3200u);
  RValue& missing = keep.Add(Str(nullptr));
  // A cell whose text is missing joins like an empty one, so the result is just the operand.
  DoOperation(2, &missing, &operand);
  EXPECT_EQ(TextOf(missing), b);
}

TEST(DoOperation, MultiplyLeavesTextsAndMultipliesNumbers) {
  Values keep;
  RValue& text = keep.Add(Str("ab"));
  RValue two = Real(2.0);
  DoOperation(3, &text, &two);
  EXPECT_EQ(TextOf(text), "ab");
  RValue number = Int64(-4);
  // The product is stored as a real although the cell was an int64: -4 times 2 gives -8.0.
  DoOperation(3, &number, &two);
  EXPECT_EQ(number.kind, static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(number.val, -8.0);
  DoOperation(3, &number, &text);
  EXPECT_EQ(number.val, -8.0);
  // A bool takes part as its number, so multiplying by 1.0 keeps -8.0.
  RValue b = Bool(1.0);
  DoOperation(3, &number, &b);
  EXPECT_EQ(number.val, -8.0);
}

TEST(DoOperation, SetCopiesAndOtherNumbersChangeNothing) {
  Values keep;
  RValue& cell = keep.Add(Real(1.0));
  RValue text = keep.Add(Str("shared"));
  DoOperation(1, &cell, &text);
  // Setting shares the string record instead of duplicating the text. The count of 2 stands for
  // the value in keep and the cell; the local copy named text is not counted.
  EXPECT_EQ(cell.pRefString, text.pRefString);
  EXPECT_EQ(text.pRefString->m_refCount, 2);
  // Setting a cell to itself must leave the count at 2. Releasing the old content without
  // balancing it would drop a reference that the cell still relies on.
  DoOperation(1, &cell, &cell);
  EXPECT_EQ(text.pRefString->m_refCount, 2);
  RValue five = Real(5.0);
  // The tests above use 1, 2 and 3 as set, add and multiply. These numbers lie outside that range
  // and must neither change the cell nor release its text.
  for (int op : {0, 4, -1, 100}) {
    DoOperation(op, &cell, &five);
    EXPECT_EQ(TextOf(cell), "shared");
  }
}

TEST(DoOperation, ArrayOperandCountsByItsFirstElementAndStaysAsItWas) {
  Values keep;
  RValue& array = keep.Add(keep.Array());
  RValue seven = Real(7.0);
  // The array starts without rows, so asking for a writable element 0 creates it.
  RValue* first = ARRAY_LVAL_RValue(&array, 0);
  ASSERT_NE(first, nullptr);
  COPY_RValue(first, &seven);
  RefDynamicArrayOfRValue* record = array.pRefArray;
  RValue cell = Real(1.0);
  DoOperation(2, &cell, &array);
  EXPECT_EQ(cell.val, 8.0);
  // The number is read from the first element (1 + 7 = 8) without converting the operand. It must
  // keep the same record with one reference and the same element, since an operand may be shared
  // with other values.
  EXPECT_EQ(array.pRefArray, record);
  EXPECT_EQ(record->refcount, 1);
  EXPECT_EQ(record->pArray[0].arr[0].val, 7.0);
}

// The grid's number of an operand (a cell of 1 multiplied by it) and the
// script layer's number of the same value, over every kind: both read the
// numeric kinds alike; the grid reads the rest as a conversion does (an
// error for kinds without a number) and leaves a text operand alone, the
// script layer answers NaN for them.
class NumberOfValues : public test_errors::ScriptErrors {};

TEST_F(NumberOfValues, GridAndScriptReadEveryKind) {
  Values keep;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // This copy and the value in keep point to one record, so the element written below is released
  // together with it.
  RValue array = keep.Add(keep.Array());
  RValue* first = ARRAY_LVAL_RValue(&array, 0);
  ASSERT_NE(first, nullptr);
  *first = Real(6.0);
  RValue flagged = Real(2.5);
  // The flags field must not influence the number: both readers have to answer 2.5.
  flagged.flags = 7;
  struct Case {
    const char* name;
    RValue value;
    double grid;       // the cell after 1 * value
    bool gridError;    // the grid's reading reports an error
    double script;     // JS_NumberOf
  };
  const Case cases[] = {
      {"real", Real(-2.5), -2.5, false, -2.5},
      {"real with flags", flagged, 2.5, false, 2.5},
      {"real nan", Real(nan), nan, false, nan},
      {"real inf", Real(-inf), -inf, false, -inf},
      {"bool true", Bool(1.0), 1.0, false, 1.0},
      {"bool false", Bool(0.0), 0.0, false, 0.0},
      {"int32", Int32(-7), -7.0, false, -7.0},
      {"int64", Int64(int64_t{1} << 53), 9007199254740992.0, false, 9007199254740992.0},
      {"int64 min", Int64(INT64_MIN), -9223372036854775808.0, false, -9223372036854775808.0},
      {"undefined", Undefined(), 0.0, false, nan},
      {"unset", Unset(), 0.0, true, nan},
      {"null", Kind(VALUE_NULL), 0.0, true, nan},
      {"pointer", Ptr(0x1234), 0.0, true, nan},
      {"object", Kind(VALUE_OBJECT), 0.0, true, nan},
      {"array", array, 6.0, false, nan},
      {"iterator", Kind(VALUE_ITERATOR, 3), 0.0, true, nan},
      {"text 12", keep.Add(Str(" 12 ")), 1.0, false, nan},
      {"text hex", keep.Add(Str("0x1F")), 1.0, false, nan},
      {"text empty", keep.Add(Str("")), 1.0, false, nan},
      {"text nan", keep.Add(Str("nan")), 1.0, false, nan},
      {"text inf", keep.Add(Str("inf")), 1.0, false, nan},
      {"text missing", keep.Add(Str(nullptr)), 1.0, false, nan},
  };
  // NaN is unequal to itself in a plain comparison, so rows that expect NaN need this extra case.
  auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cell starts at 1 again for each row, so the product is the operand's own number. That is
    // also why rows with a text expect 1.0: the multiplication leaves the cell alone.
    RValue cell = Real(1.0);
    DoOperation(3, &cell, &c.value);
    EXPECT_EQ(cell.kind, static_cast<uint32_t>(VALUE_REAL));
    EXPECT_TRUE(same(cell.val, c.grid)) << cell.val;
    // This has to run before JS_NumberOf. The last check of the row expects no error to be left,
    // so an error raised by the grid must already have been taken by this read.
    EXPECT_EQ(!LastError().empty(), c.gridError);
    const double script = JS_NumberOf(&c.value);
    EXPECT_TRUE(same(script, c.script)) << script;
    EXPECT_TRUE(LastError().empty());
  }
}

}  // namespace

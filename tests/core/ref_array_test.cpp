// ref_array_test.cpp -- array records: growth across rows, copy on write and
// ownership, out-of-range reads and negative writes, aliasing of the value
// being written with the cells being grown or released.
#include "engine/core/ref_array.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error.h"
#include "tests/support/script_errors.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

double CellReal(const RValue* array, int index) {
  const RValue* cell = ARRAY_RVAL_RValue(array, index);
  EXPECT_NE(cell, nullptr) << index;
  return cell ? cell->val : -999;
}
int RowLength(const RValue* array, int row) { return array->pRefArray->pArray[row].length; }

// Script errors return instead of ending the process.
using ArrayErrors = test_errors::ScriptErrors;

}  // namespace

TEST(Array, WritesGrowRowsAndCellsWithZeros) {
  RValue a = Undefined();
  RValue seven = Real(7);
  SET_RValue(&a, &seven, 5);
  ASSERT_EQ(RValue_Kind(&a), VALUE_ARRAY);
  EXPECT_EQ(a.pRefArray->length, 1);
  EXPECT_EQ(RowLength(&a, 0), 6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(RValue_Kind(ARRAY_RVAL_RValue(&a, i)), VALUE_REAL);
    EXPECT_EQ(CellReal(&a, i), 0.0);
  }
  EXPECT_EQ(CellReal(&a, 5), 7.0);
  FREE_RValue(&a);

  RValue b = Undefined();
  SET_RValue(&b, &seven, 64001);  // row 2, column 1
  EXPECT_EQ(b.pRefArray->length, 3);
  EXPECT_EQ(RowLength(&b, 0), 0);
  EXPECT_EQ(b.pRefArray->pArray[0].arr, nullptr);
  EXPECT_EQ(RowLength(&b, 1), 0);
  EXPECT_EQ(RowLength(&b, 2), 2);
  EXPECT_EQ(CellReal(&b, 64000), 0.0);
  EXPECT_EQ(CellReal(&b, 64001), 7.0);
  // Write access grows the same way and hands out the cell.
  RValue* cell = ARRAY_LVAL_RValue(&b, 32000 * 4 + 2);
  ASSERT_NE(cell, nullptr);
  *cell = Real(3);
  EXPECT_EQ(b.pRefArray->length, 5);
  EXPECT_EQ(CellReal(&b, 128002), 3.0);
  FREE_RValue(&b);
}

TEST(Array, OwnerWritesInPlaceAndOtherHoldersCopyOnWrite) {
  RValue one = Real(1), two = Real(2), three = Real(3);
  RValue a = Undefined();
  SET_RValue(&a, &one, 0);
  RValue b = Undefined();
  SET_RValue(&b, &a, ARRAY_INDEX_NONE);  // b = a: shared, a stays owner
  ASSERT_EQ(b.pRefArray, a.pRefArray);
  EXPECT_EQ(a.pRefArray->refcount, 2);
  EXPECT_EQ(a.pRefArray->pOwner, &a);

  SET_RValue(&a, &two, 0);  // the owner writes in place: b sees it
  EXPECT_EQ(b.pRefArray, a.pRefArray);
  EXPECT_EQ(CellReal(&b, 0), 2.0);

  SET_RValue(&b, &three, 0);  // b is not the owner: it gets its own copy
  ASSERT_NE(b.pRefArray, a.pRefArray);
  EXPECT_EQ(CellReal(&a, 0), 2.0);
  EXPECT_EQ(CellReal(&b, 0), 3.0);
  EXPECT_EQ(a.pRefArray->refcount, 1);
  EXPECT_EQ(b.pRefArray->pOwner, &b);
  FREE_RValue(&a);
  FREE_RValue(&b);
}

TEST(Array, ReleasedOwnerLeavesTheRecordToItsNextReader) {
  RValue one = Real(1);
  RValue a = Undefined();
  SET_RValue(&a, &one, 0);
  RValue b = Undefined(), c = Undefined();
  COPY_RValue(&b, &a);
  COPY_RValue(&c, &a);
  RefDynamicArrayOfRValue* r = a.pRefArray;
  FREE_RValue(&a);
  a = Real(0);
  EXPECT_EQ(r->pOwner, nullptr);
  EXPECT_EQ(r->refcount, 2);
  RValue out = Undefined();
  EXPECT_TRUE(GET_RValue(&out, &c, 0));
  EXPECT_EQ(r->pOwner, &c);
  // c now writes in place although b shares the record.
  RValue nine = Real(9);
  SET_RValue(&c, &nine, 0);
  EXPECT_EQ(b.pRefArray, c.pRefArray);
  EXPECT_EQ(CellReal(&b, 0), 9.0);
  FREE_RValue(&b);
  FREE_RValue(&c);
}

TEST(Array, OutOfRangeReadsReportAndGiveZero) {
  RValue a = Undefined();
  CreateArray(&a, 3, 1.0, 2.0, 3.0);
  struct Case {
    int index, row, column, rows, rowLength;
  } cases[] = {
      {10, 0, 10, 1, 3},       // column beyond the row
      {-1, 0, -1, 1, 3},       // negative column
      {-32001, -1, -1, 1, -1}, // negative row
      {40000, 1, 8000, 1, -1}, // row beyond the rows
  };
  for (const Case& c : cases) {
    g_fIndexOutOfRange = false;
    RValue result = Str("old");
    EXPECT_FALSE(GET_RValue(&result, &a, c.index)) << c.index;
    EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, 0.0);
    EXPECT_TRUE(g_fIndexOutOfRange);
    EXPECT_EQ(g_nIndexOutOfRange1, c.row) << c.index;
    EXPECT_EQ(g_nIndexOutOfRange2, c.column) << c.index;
    EXPECT_EQ(g_nMaxIndexRange1, c.rows) << c.index;
    EXPECT_EQ(g_nMaxIndexRange2, c.rowLength) << c.index;
    EXPECT_EQ(ARRAY_RVAL_RValue(&a, c.index), nullptr);
  }
  // Reads inside the array give the cells and leave the report alone.
  g_fIndexOutOfRange = false;
  RValue result = Undefined();
  EXPECT_TRUE(GET_RValue(&result, &a, 2));
  EXPECT_EQ(result.val, 3.0);
  EXPECT_FALSE(g_fIndexOutOfRange);
  // An array value without a record has no rows.
  RValue empty;
  empty.v64 = 0;
  empty.flags = 0;
  empty.kind = VALUE_ARRAY;
  EXPECT_FALSE(GET_RValue(&result, &empty, 0));
  EXPECT_EQ(g_nMaxIndexRange1, 0);
  EXPECT_EQ(g_nMaxIndexRange2, -1);
  FREE_RValue(&a);
}

TEST(Array, NegativeWritesChangeNothing) {
  RValue a = Undefined();
  CreateArray(&a, 2, 4.0, 5.0);
  RValue x = Str("x");
  g_fIndexOutOfRange = false;
  SET_RValue_Array(&a, &x, -5);
  EXPECT_TRUE(g_fIndexOutOfRange);
  EXPECT_EQ(g_nIndexOutOfRange1, 0);
  EXPECT_EQ(g_nIndexOutOfRange2, -5);
  EXPECT_EQ(g_nMaxIndexRange2, 2);
  EXPECT_EQ(RowLength(&a, 0), 2);
  EXPECT_EQ(CellReal(&a, 0), 4.0);
  EXPECT_EQ(CellReal(&a, 1), 5.0);
  EXPECT_EQ(x.pRefString->m_refCount, 1);  // nothing kept a copy
  EXPECT_EQ(ARRAY_LVAL_RValue(&a, -5), nullptr);
  FREE_RValue(&x);
  FREE_RValue(&a);
}

// A row asked to hold more cells than a row may is refused before anything
// is allocated, and stays as it was; sizes of 0 or less ask for nothing.
TEST(Array, ARowPastTheCellLimitIsRefusedAndStaysAsItWas) {
  RValue a = Undefined();
  CreateArray(&a, 2, 4.0, 5.0);
  DynamicArrayOfRValue& row = a.pRefArray->pArray[0];
  RValue* const cells = row.arr;
  for (int asked : {ARRAY_MAX_ROW_CELLS + 1, INT32_MAX}) {
    EXPECT_FALSE(ARRAY_ReserveRow(&row, asked)) << asked;
    EXPECT_EQ(row.arr, cells) << asked;
    EXPECT_EQ(row.length, 2) << asked;
  }
  for (int asked : {0, -1, INT32_MIN}) EXPECT_TRUE(ARRAY_ReserveRow(&row, asked)) << asked;
  EXPECT_EQ(row.arr, cells);
  EXPECT_EQ(CellReal(&a, 0), 4.0);
  EXPECT_EQ(CellReal(&a, 1), 5.0);
  EXPECT_TRUE(ARRAY_ReserveRow(&row, 40));
  EXPECT_EQ(row.length, 2);
  EXPECT_EQ(CellReal(&a, 1), 5.0);
  FREE_RValue(&a);
}

TEST(Array, ReleasingTheLastHolderDropsCellStrings) {
  RValue s = Str("kept");
  RValue a = Undefined();
  SET_RValue(&a, &s, 0);
  SET_RValue(&a, &s, 1);
  EXPECT_EQ(s.pRefString->m_refCount, 3);
  FREE_RValue(&a);
  EXPECT_EQ(s.pRefString->m_refCount, 1);
  FREE_RValue(&s);
}

// The value written may live in the very cells that growth moves or the
// write releases: it must be taken before either happens.
TEST(Array, WritingACellOfTheSameArraySurvivesGrowthAndRelease) {
  RValue a = Undefined();
  RValue s = Str("first");
  SET_RValue(&a, &s, 0);
  FREE_RValue(&s);
  SET_RValue_Array(&a, ARRAY_RVAL_RValue(&a, 0), 100);  // a[100] = a[0], row moves
  const RValue* far = ARRAY_RVAL_RValue(&a, 100);
  ASSERT_EQ(RValue_Kind(far), VALUE_STRING);
  EXPECT_STREQ(far->pRefString->m_thing, "first");
  EXPECT_EQ(far->pRefString->m_refCount, 2);

  // a = a[0] where a is the last holder of its record.
  SET_RValue(&a, ARRAY_RVAL_RValue(&a, 0), ARRAY_INDEX_NONE);
  ASSERT_EQ(RValue_Kind(&a), VALUE_STRING);
  EXPECT_STREQ(a.pRefString->m_thing, "first");
  EXPECT_EQ(a.pRefString->m_refCount, 1);
  FREE_RValue(&a);
}

TEST(Array, NestedArrayStaysOwnedByItsCellWhenTheRowMoves) {
  RValue outer = Undefined(), inner = Undefined(), one = Real(1), two = Real(2);
  SET_RValue(&inner, &one, 0);
  SET_RValue(&outer, &inner, 0);  // outer[0] shares inner's record
  FREE_RValue(&inner);            // ... which now has no owner
  inner = Undefined();
  RValue* cell = ARRAY_RVAL_RValue(&outer, 0);
  RValue held = Undefined();
  GET_RValue(&held, cell, ARRAY_INDEX_NONE);  // the cell takes ownership; held shares
  ASSERT_EQ(cell->pRefArray->pOwner, cell);
  SET_RValue(&outer, &one, 5000);  // row 0 grows and moves
  cell = ARRAY_RVAL_RValue(&outer, 0);
  EXPECT_EQ(cell->pRefArray->pOwner, cell);
  SET_RValue(cell, &two, 0);  // the owning cell still writes in place
  EXPECT_EQ(held.pRefArray, cell->pRefArray);
  EXPECT_EQ(CellReal(&held, 0), 2.0);
  FREE_RValue(&held);
  FREE_RValue(&outer);
}

TEST(Array, CreateArrayMakesOneRowOfNumbers) {
  RValue v = Undefined();
  CreateArray(&v, 3, 1.0, 2.0, 3.0);
  EXPECT_EQ(v.pRefArray->length, 1);
  EXPECT_EQ(v.pRefArray->pOwner, &v);
  EXPECT_EQ(RowLength(&v, 0), 3);
  EXPECT_EQ(CellReal(&v, 0), 1.0);
  EXPECT_EQ(CellReal(&v, 1), 2.0);
  EXPECT_EQ(CellReal(&v, 2), 3.0);
  FREE_RValue(&v);
}

TEST_F(ArrayErrors, IndexingANonArrayIsAnErrorThatReadsTheWholeSlot) {
  RValue slot = Real(4), result = Undefined();
  EXPECT_TRUE(GET_RValue(&result, &slot, 3));
  EXPECT_EQ(LastError(), "trying to index a variable which is not an array");
  EXPECT_EQ(result.val, 4.0);

  RValue unset;
  unset.v64 = 0;
  unset.flags = 0;
  unset.kind = VALUE_UNSET;
  EXPECT_EQ(ARRAY_RVAL_RValue(&unset, 0), nullptr);
  EXPECT_EQ(LastError(), "ARRAY argument is unset");
  EXPECT_EQ(ARRAY_RVAL_RValue(&slot, 0), nullptr);
  EXPECT_EQ(LastError(), "");
}

// A whole read or write copies the value as it is, and releases what the
// target held before: numbers and the other kinds that own nothing go across
// at once, strings by count.
TEST(Array, WholeReadsAndWritesCopyTheValueAndReleaseTheOldOne) {
  RValue text = Str("text");
  struct Case {
    const char* name;
    RValue value;
  } cases[] = {
      {"real", Real(2.5)},           {"int32", Int32(-7)},        {"int64", Int64(int64_t(1) << 40)},
      {"bool", Bool(1)},             {"undefined", Undefined()}, {"pointer", Ptr(0x1234)},
      {"object", ObjectValue(nullptr)}, {"string", text},
  };
  for (const Case& c : cases) {
    for (bool read : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (read ? " read" : " written"));
      RValue source = c.value;
      COPY_RValue(&source, &c.value);
      for (bool targetHeldText : {false, true}) {
        RValue target = Real(9);
        if (targetHeldText) COPY_RValue(&target, &text);
        const int countBefore = text.pRefString->m_refCount;
        if (read) {
          EXPECT_TRUE(GET_RValue(&target, &source, ARRAY_INDEX_NONE));
        } else {
          SET_RValue(&target, &source, ARRAY_INDEX_NONE);
        }
        EXPECT_EQ(RValue_Kind(&target), RValue_Kind(&c.value));
        EXPECT_EQ(target.flags, c.value.flags);
        if (RValue_Kind(&c.value) == VALUE_INT32) {
          EXPECT_EQ(target.v32, c.value.v32);
        } else if (RValue_Kind(&c.value) != VALUE_UNDEFINED) {
          EXPECT_EQ(target.v64, c.value.v64);
        }
        const bool isText = RValue_Kind(&c.value) == VALUE_STRING;
        EXPECT_EQ(text.pRefString->m_refCount, countBefore + (isText ? 1 : 0) - (targetHeldText ? 1 : 0));
        FREE_RValue(&target);
      }
      FREE_RValue(&source);
    }
  }
  FREE_RValue(&text);
}

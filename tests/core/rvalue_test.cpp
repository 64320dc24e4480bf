// rvalue_test.cpp -- script values: sharing and release, the copy rule, the
// typed getters with their argument errors, conversions and the text form.
#include "engine/core/rvalue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "tests/support/address_cap.h"
#include "tests/support/scoped_value.h"
#include "tests/support/script_errors.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

// Makes v a one-row array of the given values (copied in); v owns it.
void Row(RValue* v, std::initializer_list<RValue> cells) {
  *v = Kind(VALUE_UNDEFINED);
  // v was just overwritten, not released, so it must not hold a counted value when Row is called.
  // An empty list leaves it undefined rather than an empty array.
  int i = 0;
  for (const RValue& c : cells) {
    // Write access makes v an array at the first cell and adds one cell at each later step. The
    // pointer is used at once, because the next growth may move the row. The copy counts strings
    // and arrays up, so the caller still releases its own values.
    RValue* cell = ARRAY_LVAL_RValue(v, i++);
    COPY_RValue(cell, &c);
  }
}

// The getters begin their messages with the name this returns, which is why the expected texts
// below start with "test_builtin".
const char* FunctionName() { return "test_builtin"; }

// Script errors return instead of ending the process, and the report of
// the latest one can be read back.
struct ReturningErrors : ::testing::Test {
  // The state is cleared first so that an error left by an earlier test is not read as one of this
  // test's.
  void SetUp() override {
    test_errors::ClearErrorState();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
    g_pfnRunningFunctionName = FunctionName;
  }
  void TearDown() override {
    test_errors::ClearErrorState();
    g_pfnRunningFunctionName = m_programRunningName;
  }
  // Initialised when the fixture object is built, which is before SetUp replaces the pointer, so
  // TearDown can put the program's own function back.
  const char* (*const m_programRunningName)() = g_pfnRunningFunctionName;

  // The message of the last error (the report's heading ends with it).
  std::string LastError() { return test_errors::TakeLastErrorMessage(); }
};

}  // namespace

// A whole number prints as an integer only if it fits an int64: -2^63 just does, while 1e19 is
// past the top and gets decimals. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it
// is already ...992 before any text is made. The signs of zero and of NaN are dropped.
TEST(RValueText, NumbersPrintAsIntegersOrWithTwoDecimals) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {3.0, "3"},
      {-0.0, "0"},
      {2.5, "2.50"},
      {1.0 / 3.0, "0.33"},
      {1e-5, "0.00"},
      {-7.0, "-7"},
      {1e19, "10000000000000000000.00"},
      {-9223372036854775808.0, "-9223372036854775808"},
      {9007199254740993.0, "9007199254740992"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {NAN, "nan"},
      {-NAN, "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(Real(c.value)), c.text) << c.value;
}

// The int64 needs more than 32 bits, so a shortened value would show. The payload 99 checks that
// kinds without a text form give an empty text whatever they carry, and a string without a record
// reads as empty too.
TEST(RValueText, OtherKindsPrintTheirForms) {
  RValue i64 = Kind(VALUE_INT64, -123456789012LL);
  RValue s = Str("hello");
  RValue noRecord = Kind(VALUE_STRING);
  EXPECT_EQ(Text(Int32(-7)), "-7");
  EXPECT_EQ(Text(i64), "-123456789012");
  EXPECT_EQ(Text(Bool(1)), "1");
  EXPECT_EQ(Text(Bool(0)), "0");
  EXPECT_EQ(Text(Bool(NAN)), "0");
  EXPECT_EQ(Text(Kind(VALUE_UNDEFINED)), "undefined");
  EXPECT_EQ(Text(Kind(VALUE_OBJECT)), "null");
  EXPECT_EQ(Text(Kind(VALUE_NULL)), "");
  EXPECT_EQ(Text(Kind(VALUE_VEC3, 99)), "");
  EXPECT_EQ(Text(Kind(VALUE_ACCESSOR, 99)), "");
  EXPECT_EQ(Text(Kind(VALUE_ITERATOR, 99)), "");
  EXPECT_EQ(Text(s), "hello");
  EXPECT_EQ(Text(noRecord), "");
  FREE_RValue(&s);
}

// Every row is followed by ", ", the last one as well, and the array closes with " }"; that gives
// the two spaces before the final brace. With no rows only the opening "{ " and closing " }"
// remain, hence "{  }".
TEST(RValueText, ArraysPrintRowByRow) {
  RValue inner;
  Row(&inner, {Real(2)});
  RValue a = Str("a");
  RValue outer;
  Row(&outer, {Real(1), a, inner});
  EXPECT_EQ(Text(outer), "{ { 1,a,{ { 2 },  } },  }");
  RValue empty = Kind(VALUE_ARRAY);
  empty.pRefArray = ARRAY_RefAlloc(&empty);
  EXPECT_EQ(Text(empty), "{  }");
  EXPECT_EQ(Text(Kind(VALUE_ARRAY)), "{  }");
  RValue two = Kind(VALUE_UNDEFINED);
  RValue one = Real(1), five = Real(5);
  COPY_RValue(ARRAY_LVAL_RValue(&two, 0), &one);
  // Rows are 32000 indices apart, so 32001 is row 1, column 1. Growing to it fills column 0 with
  // the zero seen in the text.
  COPY_RValue(ARRAY_LVAL_RValue(&two, 32001), &five);
  EXPECT_EQ(Text(two), "{ { 1 }, { 0,5 },  }");
  // The same array repeated after a "," prints again in full.
  RValue twice;
  Row(&twice, {inner, inner});
  EXPECT_EQ(Text(twice), "{ { { { 2 },  },{ { 2 },  } },  }");
  for (RValue* v : {&inner, &a, &outer, &empty, &two, &twice}) FREE_RValue(v);
}

// Only the array met inside itself is cut short to "{  }". Having been printed before is not
// enough, as the repeated inner array of the test above shows.
TEST(RValueText, ArrayHoldingItselfEnds) {
  RValue a;
  Row(&a, {Real(1), Real(0)});
  RValue* cell = ARRAY_LVAL_RValue(&a, 1);
  COPY_RValue(cell, &a);  // a[1] = a, sharing the record
  EXPECT_EQ(Text(a), "{ { 1,{  } },  }");
  // Break the cycle before releasing: the cell holds a count of the record.
  RValue held = *cell;
  // held is a bare struct copy and adds no count. RValue_SetUndefined forgets the record without
  // releasing it, so the count is taken from 2 to 1 by hand, and FREE_RValue(&a) is then the last
  // release.
  RValue_SetUndefined(cell);
  --held.pRefArray->refcount;
  FREE_RValue(&a);
}

// The text needs 1 + 1000 bytes and a terminator, 1002 in all, against a block of 16. Cursor,
// block and capacity go in by address because growth may move the block; afterwards only the
// updated pointers may be used, and the caller frees the block they name.
TEST(RValueText, BufferGrowsAndStaysTerminated) {
  std::string big(1000, 'x');
  RValue s = Str(big.c_str());
  int capacity = 16;
  char* buffer = static_cast<char*>(MEM_ALLOC(16));
  buffer[0] = '\0';
  char* cursor = buffer;
  RValue three = Real(3);
  STRING_RValue(&cursor, &buffer, &capacity, &three);
  STRING_RValue(&cursor, &buffer, &capacity, &s);
  EXPECT_EQ(std::string(buffer), "3" + big);
  EXPECT_EQ(cursor - buffer, 1001);
  EXPECT_GE(capacity, 1002);
  MEM_FREE(buffer);
  FREE_RValue(&s);
}

// A conversion given no block (the instance dump starts so) whose first
// piece is refused (past the text limit, lowered here) leaves no block and
// says why, rather than writing through the missing one.
TEST_F(ReturningErrors, AConversionGivenNoBlockAndRefusedAtOnceLeavesNone) {
  RValue s = Str("longer than the limit");
  // Lowered only after s exists, since making a string record is held to the same limit. The text
  // has 21 characters against the 4 allowed here.
  g_TextBytesLimit = 4;
  char* buffer = nullptr;
  char* cursor = nullptr;
  int capacity = 0;
  STRING_RValue(&cursor, &buffer, &capacity, &s);
  // Put back before the report is read, and so that later tests can make their texts.
  g_TextBytesLimit = kTextBytesMax;
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_NE(LastError().find("string : the result would be too long"), std::string::npos);
  FREE_RValue(&s);
}

TEST(RValueText, ObjectsPrintThroughToString) {
  // Static, so that the lambda can count without a capture; with a capture it would not convert to
  // the plain function pointer the hook takes.
  static int calls = 0;
  test_support::ScopedValue<void (*)(QXObjectBase*, RValue*)> toString(g_pfnObjectToString,
                                                                         [](QXObjectBase*, RValue* result) {
                                                                           ++calls;
                                                                           QXCreateString(result, "obj!");
                                                                         });
  int dummy = 0;
  RValue o = Kind(VALUE_OBJECT);
  // Any non-null address will do: the hook ignores its object, and a null one would print "null"
  // without showing that the hook is used.
  o.pObj = reinterpret_cast<QXObjectBase*>(&dummy);
  EXPECT_EQ(Text(o), "obj!");
  EXPECT_EQ(calls, 1);
  // Without a hook an object gives an empty text, not "null". The ScopedValue restores the earlier
  // hook when the test ends.
  g_pfnObjectToString = nullptr;
  EXPECT_EQ(Text(o), "");
}

// The size, 6, leaves out the terminator. Releasing a value also clears its record pointer, so the
// test keeps its own in record, which is good only until the last holder goes.
TEST(RValueStrings, SharedRecordIsFreedByItsLastHolder) {
  RValue a = Str("shared");
  RValue b, c;
  COPY_RValue(&b, &a);
  COPY_RValue(&c, &a);
  RefString* record = a.pRefString;
  EXPECT_EQ(record->m_refCount, 3);
  EXPECT_EQ(record->m_size, 6);
  FREE_RValue(&a);
  EXPECT_EQ(a.pRefString, nullptr);
  EXPECT_EQ(record->m_refCount, 2);
  EXPECT_STREQ(c.pRefString->m_thing, "shared");
  FREE_RValue(&b);
  FREE_RValue(&c);  // frees record and text; ASan reports a leak otherwise
}

TEST(RValueStrings, CreateStringReleasesWhatTheValueHeld) {
  RValue arr;
  Row(&arr, {Real(1)});
  // other keeps the record alive, so its count can still be read after arr lets go: 2 becomes 1.
  // The flags are set to 77 to show that making a string resets them.
  RValue other;
  COPY_RValue(&other, &arr);
  RefDynamicArrayOfRValue* record = arr.pRefArray;
  arr.flags = 77;
  QXCreateString(&arr, "now text");
  EXPECT_EQ(record->refcount, 1);
  EXPECT_EQ(arr.kind, VALUE_STRING);
  EXPECT_EQ(arr.flags, 0u);
  EXPECT_STREQ(arr.pRefString->m_thing, "now text");
  // Recreating from its own record keeps the text.
  QXCreateString(&arr, arr.pRefString);
  EXPECT_STREQ(arr.pRefString->m_thing, "now text");
  // A null text still gives a record, with a null m_thing and size 0, so code that finds a record
  // must still check its text.
  RValue nullText = Str(nullptr);
  EXPECT_EQ(nullText.pRefString->m_thing, nullptr);
  EXPECT_EQ(nullText.pRefString->m_size, 0);
  for (RValue* v : {&arr, &other, &nullText}) FREE_RValue(v);
}

// A null part counts as missing, and the result is a new block even when only one part is given.
// The caller must therefore free each result with QXStrFree. Two nulls give null, and QXstrnlen
// stops counting at its limit.
TEST(RValueStrings, TextHelpers) {
  char* ab = QXOSL_AddString("ab", nullptr);
  EXPECT_STREQ(ab, "ab");
  char* ba = QXOSL_AddString(nullptr, "ba");
  EXPECT_STREQ(ba, "ba");
  char* abcd = QXOSL_AddString("ab", "cd");
  EXPECT_STREQ(abcd, "abcd");
  EXPECT_EQ(QXOSL_AddString(nullptr, nullptr), nullptr);
  EXPECT_EQ(QXStrDup(nullptr), nullptr);
  EXPECT_EQ(QXstrnlen("abc", 10), 3);
  EXPECT_EQ(QXstrnlen("abcdef", 4), 4);
  for (char* p : {ab, ba, abcd}) QXStrFree(p);
}

TEST(RValueCopy, ArraysShareByCountAndOwnerlessRecordsTakeTheCopy) {
  RValue a;
  Row(&a, {Real(1)});
  RefDynamicArrayOfRValue* record = a.pRefArray;
  RValue b;
  COPY_RValue(&b, &a);
  EXPECT_EQ(record->refcount, 2);
  EXPECT_EQ(record->pOwner, &a);
  FREE_RValue(&a);  // the owner goes: the record lives on without owner
  EXPECT_EQ(record->refcount, 1);
  EXPECT_EQ(record->pOwner, nullptr);
  RValue c;
  COPY_RValue(&c, &b);
  // b was the only holder left and still did not become owner; it is the copy that takes an
  // ownerless record. From here c writes in place, and b sees those writes.
  EXPECT_EQ(record->pOwner, &c);
  FREE_RValue(&c);
  FREE_RValue(&b);
}

TEST(RValueCopy, Int32CopiesOnlyItsLowBytes) {
  RValue dst = Real(2.5);
  uint64_t before = static_cast<uint64_t>(dst.v64);
  RValue src = Int32(-5);
  src.v64 = static_cast<int64_t>(0xABCDEF00FFFFFFFBull);  // high bytes are noise
  COPY_RValue(&dst, &src);
  EXPECT_EQ(dst.kind, VALUE_INT32);
  EXPECT_EQ(dst.v32, -5);
  // The upper four bytes are still those of the double 2.5, neither cleared nor sign-extended. An
  // int32 must therefore be read through v32; v64 would give a mixture.
  EXPECT_EQ(static_cast<uint64_t>(dst.v64) >> 32, before >> 32);
  RValue undef = Kind(VALUE_UNDEFINED, 42);
  RValue keep = Real(9);
  COPY_RValue(&keep, &undef);
  EXPECT_EQ(keep.kind, VALUE_UNDEFINED);
  EXPECT_EQ(keep.val, 9.0);  // no payload is copied for undefined
}

TEST(RValueCopy, OwnedPointerIsDeletedOnce) {
  static int deleted = 0;
  // The virtual destructor lets the count show that FREE_RValue really ran it. Release depends on
  // RVALUE_FLAG_OWNED_PTR, and clears ptr, so the second call finds nothing to delete.
  struct Owned : QXOwnedObject {
    ~Owned() override { ++deleted; }
  };
  RValue p = Kind(VALUE_PTR);
  p.ptr = new Owned;
  p.flags = RVALUE_FLAG_OWNED_PTR;
  FREE_RValue(&p);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(p.ptr, nullptr);
  FREE_RValue(&p);
  EXPECT_EQ(deleted, 1);
  RValue notOwned = Kind(VALUE_PTR);
  // Lives on the stack, so deleting it would be an error; without the flag FREE_RValue leaves it
  // alone. Its own destructor raises deleted as well, but only after the last check.
  Owned stackObject;
  notOwned.ptr = &stackObject;
  FREE_RValue(&notOwned);
  EXPECT_EQ(deleted, 1);
}

TEST(RValueCopy, DeepCopyMakesFreshArrayAndKeepsTheSourceCount) {
  RValue s = Str("x");
  RValue a;
  Row(&a, {Real(1), s});
  RefDynamicArrayOfRValue* record = a.pRefArray;
  RValue d = Kind(VALUE_UNDEFINED);
  d.flags = 3;
  // Deep means a new record and new cells, not new texts: the string in cell 1 is shared by count,
  // which takes it from 2 to 3. The source is only read, so its own count stays 1.
  DEEP_COPY_RValue(&d, &a);
  EXPECT_NE(d.pRefArray, record);
  EXPECT_EQ(d.pRefArray->pOwner, &d);
  EXPECT_EQ(d.flags, 3u);
  EXPECT_EQ(record->refcount, 1);
  EXPECT_EQ(s.pRefString->m_refCount, 3);  // s, a[1] and d[1]
  EXPECT_EQ(Text(d), "{ { 1,x },  }");
  for (RValue* v : {&d, &a, &s}) FREE_RValue(v);
}

// Beside arrays, the deep copy takes the kind, keeps the flags dst had, and
// copies the payload only of numbers, pointers, int64, int32 (its low bytes)
// and strings (counted up); the other kinds leave dst's payload as it was.
TEST(RValueCopy, DeepCopyTakesThePayloadOfItsKindsAndKeepsFlags) {
  // All eight bytes differ, so a payload copied only in part would not pass for the old one or for
  // the source's.
  constexpr int64_t kOld = 0x0123456789ABCDEF;
  RValue text = Str("deep");
  RValue wide = Int64(-5);
  wide.flags = 9;
  struct Case {
    const char* name;
    RValue source;
    bool payload;  // dst's 8 payload bytes become the source's
  };
  const Case cases[] = {
      {"real", Real(2.5), true},        {"pointer", Ptr(0x40), true},
      {"int64 with flags", wide, true}, {"bool", Bool(1.0), false},
      {"iterator", Kind(VALUE_ITERATOR, 4), false},
      {"object", Kind(VALUE_OBJECT, 0x80), false},
      {"undefined", Undefined(), false}, {"unset", Unset(), false},
      {"null", Kind(VALUE_NULL, 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RValue d = Kind(VALUE_UNDEFINED, kOld);
    d.flags = 3;
    DEEP_COPY_RValue(&d, &c.source);
    EXPECT_EQ(d.kind, c.source.kind);
    EXPECT_EQ(d.flags, 3u);
    EXPECT_EQ(d.v64, c.payload ? c.source.v64 : kOld);
  }
  RValue small = Kind(VALUE_UNDEFINED, kOld);
  small.flags = 3;
  RValue minusOne = Int32(-1);
  // -1 replaces the low half 89ABCDEF with FFFFFFFF, and 01234567 above it stays.
  DEEP_COPY_RValue(&small, &minusOne);
  EXPECT_EQ(small.kind, static_cast<uint32_t>(VALUE_INT32));
  EXPECT_EQ(small.flags, 3u);
  EXPECT_EQ(static_cast<uint64_t>(small.v64), 0x01234567FFFFFFFFull);
  RValue shared = Kind(VALUE_UNDEFINED);
  shared.flags = 3;
  DEEP_COPY_RValue(&shared, &text);
  EXPECT_EQ(shared.pRefString, text.pRefString);
  EXPECT_EQ(shared.flags, 3u);
  EXPECT_EQ(text.pRefString->m_refCount, 2);
  FREE_RValue(&shared);
  FREE_RValue(&text);
}

// Releasing the array gives back one count for each cell, even where two cells hold the same
// string: 3 - 2 leaves the count of s alone.
TEST(RValueCopy, ReleasingLastArrayHolderReleasesItsStrings) {
  RValue s = Str("cell");
  RValue a;
  Row(&a, {s, s});
  EXPECT_EQ(s.pRefString->m_refCount, 3);
  FREE_RValue(&a);
  EXPECT_EQ(s.pRefString->m_refCount, 1);
  FREE_RValue(&s);
}

TEST_F(ReturningErrors, GettersReadAcceptedKinds) {
  RValue s12 = Str("12");
  RValue hex = Str(" 0x1F ");
  RValue junk = Str("12abc");
  RValue empty = Str("");
  // The array holds bare struct copies that add no count, so only the named strings are released
  // at the end, never the elements.
  RValue args[] = {Real(-3.7), Bool(0.3), Int32(-2), Kind(VALUE_INT64, 0x100000005LL), s12, hex, junk, empty};
  EXPECT_EQ(QXGetReal(args, 0), -3.7);
  EXPECT_EQ(QXGetReal(args, 2), -2.0);
  EXPECT_EQ(QXGetReal(args, 3), 4294967301.0);
  EXPECT_EQ(QXGetReal(args, 4), 12.0);
  EXPECT_EQ(QXGetReal(args, 5), 31.0);
  // Text with anything after its number is not a number to this getter, while REAL_RValue_Ex reads
  // 12 from the same "12abc". An empty text gives 0 here.
  EXPECT_TRUE(std::isnan(QXGetReal(args, 6)));
  EXPECT_EQ(QXGetReal(args, 7), 0.0);
  EXPECT_EQ(QXGetInt32(args, 0), -3);
  // 0x100000005 keeps its low 32 bits, 5; nothing is clamped or reported.
  EXPECT_EQ(QXGetInt32(args, 3), 5);
  EXPECT_EQ(QXGetInt32(args, 4), 12);
  EXPECT_EQ(QXGetInt32(args, 6), 0);  // NaN truncates to the most negative int64: low bits 0
  EXPECT_EQ(QXGetUint32(args, 2), 0xFFFFFFFEu);
  EXPECT_EQ(QXGetInt64(args, 2), -2);
  EXPECT_EQ(QXGetInt64(args, 3), 0x100000005LL);
  EXPECT_EQ(QXGetFloat(args, 0), -3.7f);
  EXPECT_TRUE(QXGetBool(args, 1));  // a bool is true when not 0
  // Outside the bool kind a number is true only above 0.5, so -2 is false although it is not 0,
  // and 0.5 itself is false while 0.51 is true.
  EXPECT_FALSE(QXGetBool(args, 2));
  EXPECT_TRUE(QXGetBool(args, 3));
  EXPECT_EQ(QXGetPtrOrInt(args, 0), -3);
  EXPECT_EQ(QXGetPtrOrInt(args, 2), -2);
  // All reads so far were of accepted kinds, so no error may have been reported, not even for the
  // junk text.
  EXPECT_EQ(Display_Error_Message, nullptr);
  RValue halves[] = {Real(0.5), Real(0.51)};
  EXPECT_FALSE(QXGetBool(halves, 0));
  EXPECT_TRUE(QXGetBool(halves, 1));
  for (RValue* v : {&s12, &hex, &junk, &empty}) FREE_RValue(v);
}

TEST_F(ReturningErrors, GetStringWritesNumbersAsText) {
  // Numbers turned into text are kept in scratch storage. A caller takes the mark before its reads
  // and releases back to it after the last use of the returned pointers.
  size_t mark = QXGetString_ScratchMark();
  RValue s = Str("text");
  RValue args[] = {Real(5), Bool(0), Int32(-7), Kind(VALUE_INT64, 1LL << 40), s, Kind(VALUE_STRING)};
  EXPECT_STREQ(QXGetString(args, 0), "5");
  EXPECT_STREQ(QXGetString(args, 1), "0");
  EXPECT_STREQ(QXGetString(args, 2), "-7");
  EXPECT_STREQ(QXGetString(args, 3), "1099511627776");
  EXPECT_EQ(QXGetString(args, 4), s.pRefString->m_thing);
  EXPECT_EQ(QXGetString(args, 5), nullptr);
  // Four entries for the four numeric arguments. The string hands out its own text, and the string
  // without a record gives null, so neither takes one.
  EXPECT_EQ(QXGetString_ScratchMark(), mark + 4);
  QXGetString_ScratchRelease(mark);
  EXPECT_EQ(QXGetString_ScratchMark(), mark);
  FREE_RValue(&s);
}

TEST_F(ReturningErrors, GettersRejectKindsWithTheirMessages) {
  int target = 0;
  RValue ptr = Kind(VALUE_PTR);
  ptr.ptr = &target;
  RValue args[] = {Kind(VALUE_UNDEFINED), Kind(VALUE_ARRAY), ptr, Kind(VALUE_UNSET), Bool(1), Kind(VALUE_OBJECT)};
  struct Case {
    std::string got;
    const char* message;
  };
  std::vector<Case> cases;
  // LastError takes the message away, so it is called right after each getter, before the next one
  // can report. Index i is reported as argument i + 1.
  auto run = [&](auto getter, int i, const char* message) {
    getter(args, i);
    cases.push_back({LastError(), message});
  };
  run(QXGetReal, 0, "test_builtin argument 1 incorrect type (undefined) expecting a Number (QXGR)");
  run(QXGetInt32, 1, "test_builtin argument 2 incorrect type (array) expecting a Number (QXGI32)");
  run(QXGetUint32, 2, "test_builtin argument 3 incorrect type (ptr) expecting a Number (QXGU32)");
  run(QXGetInt64, 3, "test_builtin argument 4 incorrect type (unknown) expecting a Number");
  run(QXGetFloat, 5, "test_builtin argument 6 incorrect type (object) expecting a Number (QXGF)");
  run(QXGetBool, 0, "test_builtin argument 1 incorrect type (undefined) expecting a Number (QXGB)");
  // A bool is a number to the other numeric getters but not to QXGetPtrOrInt, which then falls
  // back to -1.
  run(QXGetPtrOrInt, 4, "test_builtin argument 5 incorrect type (bool) expecting a Number or Pointer");
  run(QXGetPtr, 4, "test_builtin argument 5 incorrect type (bool) expecting a Pointer");
  run(QXGetString, 0, "test_builtin argument 1 incorrect type (undefined) expecting a String (QXGS)");
  for (const Case& c : cases) EXPECT_EQ(c.got, c.message);
  // Fallbacks when the error returns.
  EXPECT_EQ(QXGetPtrOrInt(args, 4), -1);
  EXPECT_EQ(QXGetPtr(args, 4), nullptr);
  EXPECT_EQ(QXGetPtr(args, 2), &target);
  EXPECT_EQ(QXGetString(args, 1), nullptr);
  EXPECT_EQ(QXGetReal(args, 1), 0.0);
}

// EXPECT_EXIT runs the getter in a child process, so only the child ends, and matches the pattern
// against what it wrote to stderr. Neither setting of ReturningErrors is turned on here, which is
// what makes the rejection final.
TEST(RValueGetters, RejectedArgumentEndsTheProcess) {
  test_support::ScopedValue<const char* (*)()> running(g_pfnRunningFunctionName, FunctionName);
  test_errors::ClearErrorState();
  RValue args[] = {Real(1), Kind(VALUE_UNDEFINED)};
  EXPECT_EXIT(QXGetString(args, 1), ::testing::ExitedWithCode(1),
              "test_builtin argument 2 incorrect type \\(undefined\\) expecting a String \\(QXGS\\)");
}

// These conversions are laxer than the getters: text is read up to the first character that does
// not fit, so "12abc" gives 12 and "abc" gives 0. PTR_RValue alone reads text as hexadecimal,
// hence 255 from "ff" where INT64_RValue gives 0.
TEST_F(ReturningErrors, ConversionsFollowTheirTables) {
  RValue s12 = Str("12abc"), abc = Str("abc"), ff = Str("ff"), half = Str("0.6");
  RValue noRecord = Kind(VALUE_STRING);
  RValue i64 = Kind(VALUE_INT64, 0x1FFFFFFFFLL);
  RValue ptr = Kind(VALUE_PTR, 0x100000002LL);
  RValue und = Kind(VALUE_UNDEFINED);
  RValue big = Real(3e9), nan = Real(NAN), neg = Real(-2.9);
  EXPECT_EQ(INT32_RValue(&s12), 12);
  EXPECT_EQ(INT32_RValue(&abc), 0);
  EXPECT_EQ(PTR_RValue(&ff), 255);
  EXPECT_EQ(INT64_RValue(&ff), 0);
  EXPECT_EQ(REAL_RValue_Ex(&s12), 12.0);
  EXPECT_TRUE(BOOL_RValue(&half));
  EXPECT_EQ(REAL_RValue_Ex(&noRecord), 0.0);
  EXPECT_FALSE(BOOL_RValue(&noRecord));
  EXPECT_EQ(INT32_RValue(&i64), -1);
  EXPECT_EQ(INT64_RValue(&i64), 0x1FFFFFFFFLL);
  EXPECT_EQ(INT32_RValue(&ptr), 2);
  EXPECT_EQ(PTR_RValue(&ptr), 0x100000002LL);
  EXPECT_TRUE(BOOL_RValue(&ptr));
  EXPECT_EQ(REAL_RValue_Ex(&und), 0.0);
  // 3e9 is above the int32 maximum of 2147483647 and gives INT32_MIN, as NaN does. QXGetInt32
  // differs: it goes through int64 and returns 0 for NaN.
  EXPECT_EQ(INT32_RValue(&big), INT32_MIN);
  EXPECT_EQ(INT32_RValue(&nan), INT32_MIN);
  EXPECT_EQ(INT64_RValue(&nan), INT64_MIN);
  EXPECT_EQ(INT32_RValue(&neg), -2);
  EXPECT_EQ(LastError(), "");
  for (RValue* v : {&s12, &abc, &ff, &half}) FREE_RValue(v);
}

// The number in each message is the kind's own, the index used in NamesOfEveryKind: 3 is ptr, 4
// vec3, 6 object. An unset value has its own message. PTR_RValue takes an object and returns its
// payload without an error.
TEST_F(ReturningErrors, ConversionsReportUnsetAndWrongKinds) {
  RValue unset = Kind(VALUE_UNSET);
  RValue ptr = Kind(VALUE_PTR, 5);
  RValue obj = Kind(VALUE_OBJECT, 0x1234);
  RValue vec = Kind(VALUE_VEC3);
  EXPECT_EQ(REAL_RValue_Ex(&unset), 0.0);
  EXPECT_EQ(LastError(), "REAL argument is unset");
  EXPECT_EQ(INT32_RValue(&unset), 0);
  EXPECT_EQ(LastError(), "I32 argument is unset");
  EXPECT_EQ(BOOL_RValue(&unset), false);
  EXPECT_EQ(LastError(), "bool argument is unset");
  EXPECT_EQ(REAL_RValue_Ex(&ptr), 0.0);
  EXPECT_EQ(LastError(), "REAL argument incorrect type 3");
  EXPECT_EQ(INT64_RValue(&obj), 0);
  EXPECT_EQ(LastError(), "I64 argument incorrect type 6");
  EXPECT_EQ(PTR_RValue(&obj), 0x1234);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(PTR_RValue(&vec), 0);
  EXPECT_EQ(LastError(), "PTR argument incorrect type 4");
  HASH_RValue(&unset);
  EXPECT_EQ(LastError(), "HASH argument is unset");
  Text(unset);
  EXPECT_EQ(LastError(), "STRING argument is unset");
}

TEST(RValueConversions, EmptyArrayGainsCellZero) {
  RValue a = Kind(VALUE_ARRAY);
  a.pRefArray = ARRAY_RefAlloc(&a);
  // Converting an array reads cell 0 through write access, so an array without rows is changed by
  // it: it gains a row with one cell, a real 0.
  EXPECT_EQ(REAL_RValue_Ex(&a), 0.0);
  ASSERT_EQ(a.pRefArray->length, 1);
  ASSERT_EQ(a.pRefArray->pArray[0].length, 1);
  EXPECT_EQ(a.pRefArray->pArray[0].arr[0].kind, VALUE_REAL);
  EXPECT_EQ(a.pRefArray->pArray[0].arr[0].val, 0.0);
  FREE_RValue(&a);
}

TEST(RValueConversions, SharedArrayIsCopiedForTheConvertedValue) {
  RValue a;
  Row(&a, {Real(7)});
  RValue b;
  COPY_RValue(&b, &a);  // a owns, b shares
  // The same write access applies copy on write. b is not the owner, so the conversion moves it to
  // a record of its own and a's count drops from 2 to 1. A record pointer taken from b earlier no
  // longer belongs to b.
  EXPECT_EQ(INT32_RValue(&b), 7);
  EXPECT_NE(b.pRefArray, a.pRefArray);
  EXPECT_EQ(a.pRefArray->refcount, 1);
  EXPECT_EQ(INT32_RValue(&a), 7);  // the owner reads in place
  FREE_RValue(&a);
  FREE_RValue(&b);
}

// A real is truncated toward zero first, so -3.9 hashes as -3, and undefined hashes as 0 whatever
// its payload. A string without text gives all ones.
TEST(RValueConversions, HashByKind) {
  RValue s = Str("123456789");
  RValue noText = Str(nullptr);
  RValue a;
  Row(&a, {Real(1)});
  RValue i32 = Int32(-1);
  EXPECT_EQ(HASH_RValue(&s), 0x340BC6D9u);
  EXPECT_EQ(HASH_RValue(&noText), 0xFFFFFFFFu);
  RValue r = Real(-3.9);
  EXPECT_EQ(HASH_RValue(&r), static_cast<uint32_t>(-3));
  RValue und = Kind(VALUE_UNDEFINED, 99);
  EXPECT_EQ(HASH_RValue(&und), 0u);
  // An array hashes by the address of its row table, not by its cells: two arrays with equal
  // contents hash differently, and a copy on write changes the hash.
  EXPECT_EQ(HASH_RValue(&a), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a.pRefArray->pArray)));
  EXPECT_EQ(HASH_RValue(&i32) & 0xFFFFFFFFu, 0xFFFFFFFFu);
  for (RValue* v : {&s, &noText, &a}) FREE_RValue(v);
}

TEST(RValueKinds, NamesOfEveryKind) {
  // The position in this table is the kind's number, so the order must follow the kinds.
  const char* names[] = {"number", "string", "array", "ptr",   "vec3",  "undefined", "object", "int32",
                         "vec4",   "vec44",  "int64", "accessor", "null", "bool",      "iterator"};
  for (uint32_t k = 0; k < 15; ++k) {
    RValue v = Kind(k);
    EXPECT_STREQ(KindName(&v), names[k]);
  }
  RValue unknown = Kind(15), unset = Kind(VALUE_UNSET);
  EXPECT_STREQ(KindName(&unknown), "unknown");
  EXPECT_STREQ(KindName(&unset), "unknown");
  test_support::ScopedValue<bool (*)(QXObjectBase*)> callable(g_pfnJSIsCallableObject,
                                                               [](QXObjectBase*) { return true; });
  // The payload 8 is never followed, since the hook ignores its argument; it only makes the object
  // non-null. An object the hook calls callable is named "method" instead of "object".
  RValue o = Kind(VALUE_OBJECT, 8);
  EXPECT_STREQ(KindName(&o), "method");
}

// The setter stores whether the argument equals 1, not whether it is non-zero, so 2 turns the flag
// off.
TEST(RValueFlags, ArgumentRelativeStoresWhetherOne) {
  Code_Main_SET_Argument_Relative(1);
  EXPECT_TRUE(Code_Main_GET_Argument_Relative());
  Code_Main_SET_Argument_Relative(2);
  EXPECT_FALSE(Code_Main_GET_Argument_Relative());
}

// A string record's size is 32 bits: no record is ever made of a text past
// the text limit, so the size cannot wrap. Such a text (made here in a
// child under an address-space cap) gives a record without text and a
// non-fatal report; play goes on.
TEST(StringRecords, NoRecordIsMadeOfATextPastTheTextLimit) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap";
  // The child's checks come back as its exit status, so the lambda returns a code for each failure
  // instead of using EXPECT macros. It sets the error settings itself because this test does not
  // use the ReturningErrors fixture.
  const int status = RunUnderAddressCapCode(size_t(3) << 29, [] {  // the text and one copy
    test_errors::ClearErrorState();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorSettings.noErrorWindow = true;
    std::string text(kTextBytesMax + 1, 'x');
    RValue v;
    // Needed because QXCreateString releases what v held; an uninitialised kind could be taken for
    // something to release.
    RValue_SetUndefined(&v);
    QXCreateString(&v, text.c_str());
    const bool refused = RValue_Kind(&v) == VALUE_STRING && v.pRefString && !v.pRefString->m_thing &&
                         v.pRefString->m_size == 0;
    FREE_RValue(&v);
    const std::string report = Display_Error_Message ? Display_Error_Message->m_thing : "";
    if (!refused) return 10;
    if (report.find("string : the result would be too long") == std::string::npos) return 11;
    if (report.find("FATAL") != std::string::npos) return 12;
    // A text at the limit is kept whole.
    text.pop_back();
    // One byte shorter, the text is exactly kTextBytesMax long. v can be used again at once, since
    // the release above cleared its record pointer.
    QXCreateString(&v, text.c_str());
    const bool kept = v.pRefString && v.pRefString->m_thing && v.pRefString->m_size == int32_t(kTextBytesMax);
    FREE_RValue(&v);
    return kept ? 0 : 13;
  });
  EXPECT_EQ(status, 0) << "10: a record was made; 11: no report; 12: fatal; 13: the text at the limit was lost";
}

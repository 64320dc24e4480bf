// value_record_test.cpp -- typed value records: their bytes, round trips
// through the hexadecimal text form, the early and legacy encodings, and
// reading damaged records without trusting a length, a count or an address.
#include "engine/data/value_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console_lines.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/data/stream.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

// A value that releases what it owns when the test ends.
struct Owned {
  // Starts as undefined, so an Owned that a test never fills has nothing to release.
  RValue v = Kind(VALUE_UNDEFINED);
  Owned() = default;
  explicit Owned(RValue value) : v(value) {}
  // Two owners of one record would release it twice, so copying is ruled out. Tests pass v itself
  // where a borrowed copy is enough.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { FREE_RValue(&v); }
};

void SetString(RValue* v, const char* text) { QXCreateString(v, text); }

// Sets cell (row, column) of an array value to a copy of value.
void SetCell(RValue* array, int row, int column, const RValue& value) {
  // Row and column are packed into one index, so cell (2, 1) is 2 * ARRAY_INDEX_ROW + 1. Tests
  // pass an undefined value here as well, which this call turns into an array with the cell in
  // place.
  RValue* cell = ARRAY_LVAL_RValue(array, row * ARRAY_INDEX_ROW + column);
  // The old content goes first, because the copy overwrites the cell without regard to what it
  // held.
  FREE_RValue(cell);
  COPY_RValue(cell, &value);
}

std::string HexOf(const CStream& s) {
  char* text = nullptr;
  // The conversion allocates the text and leaves it to the caller, so it is copied into a
  // std::string and then given back with MEM_FREE.
  s.ConvertToString(&text);
  std::string out = text ? text : "";
  MEM_FREE(text);
  return out;
}

std::string RecordHex(const RValue& v) {
  CStream s(0);
  WriteValue(&s, &v);
  return HexOf(s);
}

// Deep equality of values as records carry them.
bool SameValue(const RValue& a, const RValue& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT64:
    case VALUE_PTR:
      // Compares the raw 8 bytes and not the number, so -0.0 and 0.0 count as different and a
      // round trip must keep the sign of zero.
      return a.v64 == b.v64;
    case VALUE_INT32:
      return a.v32 == b.v32;
    case VALUE_UNDEFINED:
      return true;
    case VALUE_STRING: {
      // A missing text and an empty one count as the same, since both are written as length 0 and
      // a record cannot tell them apart.
      const char* ta = a.pRefString ? a.pRefString->m_thing : nullptr;
      const char* tb = b.pRefString ? b.pRefString->m_thing : nullptr;
      return std::string(ta ? ta : "") == std::string(tb ? tb : "");
    }
    case VALUE_ARRAY: {
      // An array without a record counts as one without rows, for the same reason: both have the
      // same bytes.
      int ra = a.pRefArray ? a.pRefArray->length : 0, rb = b.pRefArray ? b.pRefArray->length : 0;
      if (ra != rb) return false;
      for (int i = 0; i < ra; ++i) {
        const DynamicArrayOfRValue& x = a.pRefArray->pArray[i];
        const DynamicArrayOfRValue& y = b.pRefArray->pArray[i];
        if (x.length != y.length) return false;
        for (int j = 0; j < x.length; ++j)
          if (!SameValue(x.arr[j], y.arr[j])) return false;
      }
      return true;
    }
    default:
      // Kinds that records do not carry are unequal even to themselves, so such a value cannot
      // slip through a round-trip check.
      return false;
  }
}

TEST(ValueRecord, RecordBytesByKind) {
  Owned abc, noText, array, emptyArray(Kind(VALUE_ARRAY));
  SetString(&abc.v, "abc");
  SetString(&noText.v, nullptr);
  array.v.kind = VALUE_ARRAY;
  array.v.pRefArray = ARRAY_RefAlloc(&array.v);
  RValue boolean = Real(1.0);
  boolean.kind = VALUE_BOOL;
  struct Case {
    const char* name;
    RValue value;
    const char* hex;
  };
  // A record is a 4-byte kind word, low byte first, then the payload: 4 bytes for an int32, 8 for
  // a real, bool, int64 or pointer, a length and the bare characters for a string, a row count for
  // an array. The real 1.5 is 3FF8000000000000 and so ends in F83F. The characters have no
  // terminator after them.
  const Case cases[] = {
      {"int32 7", Int32(7), "0700000007000000"},
      {"undefined", Kind(VALUE_UNDEFINED), "05000000"},
      {"string abc", abc.v, "0100000003000000616263"},
      {"string without text", noText.v, "0100000000000000"},
      {"empty array", array.v, "0200000000000000"},
      {"array without record", emptyArray.v, "0200000000000000"},
      {"real 1.5", Real(1.5), "00000000000000000000F83F"},
      {"bool true", boolean, "0D000000000000000000F03F"},
      {"int64", Kind(VALUE_INT64, 0x0102030405060708), "0A0000000807060504030201"},
      {"null pointer", Kind(VALUE_PTR, 0), "030000000000000000000000"},
      {"int32 -1", Int32(-1), "07000000FFFFFFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordHex(c.value), c.hex) << c.name;
}

TEST(ValueRecord, UnsupportedKindsWriteOnlyTheirKindWordAndReadAsUndefined) {
  // Set up before the writes so that the lines they print are collected.
  DebugLines lines;
  CStream s(0);
  RValue vec3 = Kind(VALUE_VEC3, 0x1234);
  RValue marked = Kind(0x40000000u | VALUE_REAL, 0);  // id of a nested list
  WriteValue(&s, &vec3);
  WriteValue(&s, &marked);
  // Two kind words and nothing else, 8 bytes together. 0x40000000 is written with its mark, low
  // byte first, and the message prints the same word in decimal as 1073741824.
  EXPECT_EQ(HexOf(s), "0400000000000040");
  EXPECT_NE(lines.Text().find("Attempting to WriteValue for unsupported type 4\n"), std::string::npos);
  EXPECT_NE(lines.Text().find("Attempting to WriteValue for unsupported type 1073741824\n"), std::string::npos);

  s.SetPosition(0);
  Owned back;
  // Filled beforehand to show that reading replaces the old value and does not leave it behind for
  // an unsupported kind.
  SetString(&back.v, "replaced");
  // The result is true because an unsupported kind is not damage: the reader consumes its 4 bytes
  // and the next record starts right after them.
  EXPECT_TRUE(ReadValue(&back.v, &s, VALUE_RECORD_CURRENT));
  EXPECT_EQ(back.v.kind, static_cast<uint32_t>(VALUE_UNDEFINED));
  EXPECT_NE(lines.Text().find("Attempting to ReadValue for unsupported type 4\n"), std::string::npos);
  EXPECT_TRUE(ReadValue(&back.v, &s, VALUE_RECORD_CURRENT));
  EXPECT_EQ(back.v.kind, static_cast<uint32_t>(VALUE_UNDEFINED));  // the mark is not kept
  EXPECT_EQ(s.GetPosition(), 8);
}

TEST(ValueRecord, ValuesRoundTripThroughTheHexText) {
  Owned text, empty, grid, inner;
  SetString(&text.v, "h\xC3\xA9llo, w\xC3\xB6rld");
  SetString(&empty.v, "");
  SetCell(&inner.v, 0, 0, Int32(-9));
  SetCell(&inner.v, 0, 1, text.v);
  // The grid has uneven rows, one of them empty, and an array inside a cell, so row lengths and
  // nested records are exercised together.
  SetCell(&grid.v, 0, 0, Real(2.5));
  SetCell(&grid.v, 0, 3, inner.v);  // cells 1 and 2 are the number 0
  SetCell(&grid.v, 2, 1, Kind(VALUE_INT64, -77));  // row 1 stays empty
  RValue boolean = Real(0.0);
  boolean.kind = VALUE_BOOL;
  // These are borrowed copies whose records belong to the Owned values above. The pointer is null
  // because a pointer with an address does not come back as one.
  const RValue values[] = {Real(-0.0), Real(1e300), boolean, Int32(INT32_MIN), Kind(VALUE_INT64, INT64_MAX),
                           text.v, empty.v, Kind(VALUE_UNDEFINED), grid.v, Kind(VALUE_PTR, 0)};

  CStream out(0);
  for (const RValue& v : values) WriteValue(&out, &v);
  char* hex = nullptr;
  out.ConvertToString(&hex);
  CStream in(0);
  ASSERT_TRUE(in.ConvertFromString(hex));
  MEM_FREE(hex);
  // Reads in the order of writing. Each record has to end exactly where the next begins, so one
  // wrong length would upset the values after it.
  for (const RValue& v : values) {
    Owned back;
    EXPECT_TRUE(ReadValue(&back.v, &in, VALUE_RECORD_CURRENT));
    EXPECT_TRUE(SameValue(back.v, v)) << "kind " << v.kind;
  }
  EXPECT_EQ(in.GetPosition(), in.GetSize());
  // Read past the end: a field cut short reads as the number 0.
  Owned after;
  // False reports the missing data, yet the value is still defined: the absent kind word reads as
  // 0, which is VALUE_REAL, and its payload as 0.0.
  EXPECT_FALSE(ReadValue(&after.v, &in, VALUE_RECORD_CURRENT));
  EXPECT_EQ(after.v.kind, static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(after.v.val, 0.0);
}

TEST(ValueRecord, PointerRecordsNeverYieldAnAddress) {
  CStream s(0);
  s.ConvertFromString(
      "03000000EFBEADDE00000000"   // pointer 0xDEADBEEF
      "030000000000000000000000"   // null pointer
      "0700000005000000");         // int32 5 after them
  Owned a, b, c;
  EXPECT_TRUE(ReadValue(&a.v, &s, VALUE_RECORD_CURRENT));
  // The address is dropped, but its 8 bytes are still consumed; otherwise the null pointer and the
  // int32 5 after it would be read from the wrong place.
  EXPECT_EQ(a.v.kind, static_cast<uint32_t>(VALUE_UNDEFINED));
  EXPECT_TRUE(ReadValue(&b.v, &s, VALUE_RECORD_CURRENT));
  EXPECT_EQ(b.v.kind, static_cast<uint32_t>(VALUE_PTR));
  EXPECT_EQ(b.v.ptr, nullptr);
  EXPECT_TRUE(ReadValue(&c.v, &s, VALUE_RECORD_CURRENT));
  EXPECT_EQ(c.v.kind, static_cast<uint32_t>(VALUE_INT32));
  EXPECT_EQ(c.v.v32, 5);
}

// Records whose lengths or counts do not fit what the stream holds.
TEST(ValueRecord, DamagedLengthsAndCountsAreRefused) {
  // Each round adds 12 bytes that open one more array, so the data is complete and no count is
  // false. Only the depth makes the reader refuse it.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "020000000100000001000000";  // array of one row of one cell
  deep += "05000000";
  struct Case {
    const char* name;
    std::string hex;
  };
  // Read low byte first, FFFFFFFF is -1, FEFFFFFF is -2 and 10000000 is a length of 16 with 3
  // bytes present. The row length 00010000 is 256 cells where three follow. In the nested case the
  // second kind word belongs to a string of length -16, and this refuses the whole array and not
  // just that cell.
  const Case cases[] = {
      {"negative text length", "01000000FFFFFFFF41424344"},
      {"text length past the end", "0100000010000000414243"},
      {"text length at int32 maximum", "01000000FFFFFF7F41"},
      {"negative row count", "02000000FEFFFFFF05000000"},
      {"row count no stream could hold", "02000000FFFFFF7F0000000000000000"},
      {"negative row length", "0200000001000000FFFFFFFF05000000"},
      {"row length past the end", "020000000100000000010000050000000500000005000000"},
      {"cell record refused inside a row", "02000000010000000200000001000000F0FFFFFF"},
      {"nesting deeper than any array", deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStream s(0);
    ASSERT_TRUE(s.ConvertFromString(c.hex.c_str()));
    Owned v;
    SetString(&v.v, "old");
    EXPECT_FALSE(ReadValue(&v.v, &s, VALUE_RECORD_CURRENT));
    EXPECT_EQ(v.v.kind, static_cast<uint32_t>(VALUE_UNDEFINED));
    // A refused record leaves the stream at its end, since without a usable length the start of
    // the next record is unknown. The old text is gone as well, and the value is undefined.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
  }
}

TEST(ValueRecord, FieldsCutShortReadAsZero) {
  struct Case {
    const char* name;
    const char* hex;
    uint32_t kind;
  };
  // A field that is cut short counts as 0 as a whole, and its present bytes are not used: 0500
  // does not give 5, and the kind word 0700 gives 0, a real, instead of an int32. Unlike a refused
  // record, the value keeps the kind that was read.
  const Case cases[] = {
      {"real with 3 payload bytes", "00000000000000", VALUE_REAL},
      {"int32 with 2 payload bytes", "070000000500", VALUE_INT32},
      {"int64 with 4 payload bytes", "0A00000005000000", VALUE_INT64},
      {"kind word of 2 bytes", "0700", VALUE_REAL},
      {"string without its length", "01000000", VALUE_STRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStream s(0);
    ASSERT_TRUE(s.ConvertFromString(c.hex));
    Owned v;
    EXPECT_FALSE(ReadValue(&v.v, &s, VALUE_RECORD_CURRENT));
    EXPECT_EQ(v.v.kind, c.kind);
    if (c.kind == VALUE_STRING) {
      ASSERT_NE(v.v.pRefString, nullptr);
      EXPECT_STREQ(v.v.pRefString->m_thing, "");
    } else {
      // Checks the full 8-byte payload even for an int32, so no stray bytes remain in the unused
      // half.
      EXPECT_EQ(v.v.v64, 0);
    }
    EXPECT_EQ(s.GetPosition(), s.GetSize());
  }
}

TEST(ValueRecord, ArrayHoldingItselfIsWrittenWithoutEndlessRecursion) {
  Owned a;
  SetCell(&a.v, 0, 0, Int32(1));
  SetCell(&a.v, 0, 1, a.v);  // the array now holds itself
  DebugLines lines;
  CStream s(0);
  WriteValue(&s, &a.v);
  // Break the cycle so the array can be released.
  RValue* self = &a.v.pRefArray->pArray[0].arr[1];
  FREE_RValue(self);
  // The reference is already released, so the cell must stop pointing to the record, or releasing
  // the array would release it a second time.
  RValue_SetUndefined(self);
  // The outer array has one row of two cells, the int32 1 and then the array itself, written as an
  // array without rows in place of its content.
  EXPECT_EQ(HexOf(s), "02000000" "01000000" "02000000" "0700000001000000" "0200000000000000");
  EXPECT_NE(lines.Text().find("WriteValue"), std::string::npos);
  s.SetPosition(0);
  Owned back;
  EXPECT_TRUE(ReadValue(&back.v, &s, VALUE_RECORD_CURRENT));
  ASSERT_EQ(back.v.pRefArray->length, 1);
  EXPECT_EQ(back.v.pRefArray->pArray[0].arr[1].kind, static_cast<uint32_t>(VALUE_ARRAY));
}

TEST(ValueRecord, DeepNestingIsCutAtTheLimitAndStillReadsBack) {
  Owned outer;
  SetCell(&outer.v, 0, 0, Real(1.0));
  // Each round wraps the value in one more array. outer lets go of its old reference and takes the
  // new array, and next releases its own on leaving the scope. This ends 20 or so levels beyond
  // the limit.
  for (int i = 0; i < kValueRecordMaxDepth + 20; ++i) {
    Owned next;
    SetCell(&next.v, 0, 0, outer.v);
    FREE_RValue(&outer.v);
    COPY_RValue(&outer.v, &next.v);
  }
  DebugLines lines;
  CStream s(0);
  WriteValue(&s, &outer.v);
  s.SetPosition(0);
  Owned back;
  EXPECT_TRUE(ReadValue(&back.v, &s, VALUE_RECORD_CURRENT));
  int depth = 0;
  // Follows the first cell down and counts the arrays that have a row. It stops where the writer
  // cut the nesting, so the count equals the limit.
  for (const RValue* v = &back.v; v->pRefArray && v->pRefArray->length > 0; v = &v->pRefArray->pArray[0].arr[0])
    ++depth;
  EXPECT_EQ(depth, kValueRecordMaxDepth);
}

TEST(ValueRecord, EarlyEncodingKeepsMissingTextsAndPlainKindWords) {
  CStream s(0);
  s.ConvertFromString(
      "0100000000000000"           // string of length 0: a string without text
      "01000000020000006869"       // "hi"
      "07000000"                   // int32 with no payload in this encoding
      "0D000000"                   // bool, no payload
      "00000040"                   // a nesting-marked kind word
      "020000000100000001000000"   // array of one row of one cell:
      "01000000010000007A"         //   the string "z"
      "00000000000000000000F03F");  // real 1.0
  Owned a, b, c, d, e, f, g;
  EXPECT_TRUE(ReadValue(&a.v, &s, VALUE_RECORD_EARLY));
  EXPECT_EQ(a.v.kind, static_cast<uint32_t>(VALUE_STRING));
  ASSERT_NE(a.v.pRefString, nullptr);
  // Here length 0 gives a string whose text is null, while the current encoding gives an empty
  // text for it.
  EXPECT_EQ(a.v.pRefString->m_thing, nullptr);
  EXPECT_TRUE(ReadValue(&b.v, &s, VALUE_RECORD_EARLY));
  EXPECT_STREQ(b.v.pRefString->m_thing, "hi");
  EXPECT_TRUE(ReadValue(&c.v, &s, VALUE_RECORD_EARLY));
  EXPECT_EQ(c.v.kind, static_cast<uint32_t>(VALUE_INT32));
  // Only the kind word is stored for this int32, so its number is 0 and the bool record follows
  // directly. Reading a payload would swallow that record.
  EXPECT_EQ(c.v.v64, 0);
  EXPECT_TRUE(ReadValue(&d.v, &s, VALUE_RECORD_EARLY));
  EXPECT_EQ(d.v.kind, static_cast<uint32_t>(VALUE_BOOL));
  EXPECT_TRUE(ReadValue(&e.v, &s, VALUE_RECORD_EARLY));
  EXPECT_EQ(e.v.kind, static_cast<uint32_t>(VALUE_UNDEFINED));  // no claim on nested list 0
  EXPECT_TRUE(ReadValue(&f.v, &s, VALUE_RECORD_EARLY));
  ASSERT_EQ(f.v.kind, static_cast<uint32_t>(VALUE_ARRAY));
  // The cell is read with the same early rules as the array around it.
  EXPECT_STREQ(f.v.pRefArray->pArray[0].arr[0].pRefString->m_thing, "z");
  EXPECT_TRUE(ReadValue(&g.v, &s, VALUE_RECORD_EARLY));
  EXPECT_EQ(g.v.val, 1.0);
  EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(ValueRecord, LegacyEncodingConsumesNumberAndTextOfEveryRecord) {
  CStream s(0);
  s.ConvertFromString(
      "05000000" "0000000000000440" "00000000"       // any kind: number 2.5, no text
      "00000000" "0000000000000000" "03000000616263"  // text wins: "abc"
      "02000000" "000000000000F0BF" "00000000");      // an array kind word is not followed
  Owned a, b, c;
  EXPECT_TRUE(ReadValue(&a.v, &s, VALUE_RECORD_LEGACY));
  EXPECT_EQ(a.v.kind, static_cast<uint32_t>(VALUE_REAL));
  // Each legacy record holds a kind word, a double and a length with text, and the reader takes
  // all three whatever the kind says. Kind 5 would be undefined elsewhere, but here the number 2.5
  // decides because the text is empty.
  EXPECT_EQ(a.v.val, 2.5);
  EXPECT_TRUE(ReadValue(&b.v, &s, VALUE_RECORD_LEGACY));
  EXPECT_STREQ(b.v.pRefString->m_thing, "abc");
  EXPECT_TRUE(ReadValue(&c.v, &s, VALUE_RECORD_LEGACY));
  EXPECT_EQ(c.v.kind, static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(c.v.val, -1.0);
  EXPECT_EQ(s.GetPosition(), s.GetSize());

  // The length is 2147483647 with a single byte behind it. The record is refused and the 2.5 still
  // held in a gives way to undefined.
  CStream bad(0);
  bad.ConvertFromString("00000000" "0000000000000000" "FFFFFF7F41");
  EXPECT_FALSE(ReadValue(&a.v, &bad, VALUE_RECORD_LEGACY));
  EXPECT_EQ(a.v.kind, static_cast<uint32_t>(VALUE_UNDEFINED));
}

}  // namespace

// array_builtins_test.cpp -- array and type built-ins: creation and
// sharing, reads and writes through calls seen by the caller's array, the
// writers' checks, comparison within the tolerance, block copies.
#include "engine/builtins/array_builtins.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "engine/builtins/type_builtins.h"
#include "tests/builtins/builtin_call.h"
#include "support/address_cap.h"

using namespace builtin_test;

namespace {

using Arrays = ErrorRecorder;

QXRValue Numbers(std::initializer_list<double> values) {
  QXRValue a = Call(F_array_create, {Num(static_cast<double>(values.size()))});
  int i = 0;
  for (double v : values) Call(F_array_set, {a, Num(i++), Num(v)});
  return a;
}

}  // namespace

TEST(ArrayBuiltins, CreateFillsOneRowOfZerosOrSharedCopies) {
  QXRValue three = Call(F_array_create, {Num(3)});
  EXPECT_EQ(Row0(three), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(Call(F_array_length_1d, {three}).val, 3.0);
  EXPECT_EQ(RValue_Kind(&three.pRefArray->pArray[0].arr[2]), VALUE_REAL);

  QXRValue none = Call(F_array_create, {Num(0)});
  EXPECT_EQ(RValue_Kind(&none), VALUE_ARRAY);
  EXPECT_EQ(Call(F_array_length_1d, {none}).val, 0.0);
  EXPECT_EQ(Call(F_array_length_1d, {Call(F_array_create, {Num(-4)})}).val, 0.0);

  QXRValue s = Str("cell");
  QXRValue two = Call(F_array_create, {Num(2), s});
  ASSERT_EQ(Call(F_array_length_1d, {two}).val, 2.0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(two.pRefArray->pArray[0].arr[i].pRefString, s.pRefString);

  // More cells than one row's worth of 2D indices still make one row.
  QXRValue wide = Call(F_array_create, {Num(40000)});
  EXPECT_EQ(Call(F_array_length_1d, {wide}).val, 40000.0);
  EXPECT_EQ(Call(F_array_height_2d, {wide}).val, 1.0);
}

// A size a row cannot hold, or one past the 32-bit range (never taken as
// its low bits), is refused with an error before anything is allocated; the
// result is an empty array and the game goes on. NaN and negative sizes
// make an empty array without an error.
TEST_F(Arrays, CreateRefusesSizesARowCannotHold) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double size;
    bool refused;
  } rows[] = {
      {ARRAY_MAX_ROW_CELLS + 1.0, true},
      {4294967296.0 + 3, true},
      {4e9, true},
      {1e12, true},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {-5, false},
      {-inf, false},
  };
  for (const Row& r : rows) {
    Clear();
    QXRValue a = Call(F_array_create, {Num(r.size)});
    EXPECT_EQ(RValue_Kind(&a), VALUE_ARRAY) << r.size;
    EXPECT_EQ(Call(F_array_length_1d, {a}).val, 0.0) << r.size;
    if (r.refused) {
      EXPECT_TRUE(Reported("array_create : the array would be too long")) << r.size << ": " << LastError();
      EXPECT_FALSE(LastWasFatal()) << r.size;
    } else {
      EXPECT_FALSE(Display_Error_Occurred) << r.size << ": " << LastError();
    }
    QXRValue next = Call(F_array_create, {Num(3), Num(1)});
    EXPECT_EQ(Row0(next), (std::vector<double>{1, 1, 1})) << r.size;
  }
}

namespace {

// Takes the address space the process has left and the allocator's free
// memory: blocks of falling size down to 1 MiB, then 16 KiB blocks until
// none is had. GiveBackSmall frees the last 32 of those (512 KiB: room for
// the error reports, too little for a block of over 1 MiB), Release the rest.
struct AddressSpaceHog {
  static constexpr size_t kSmall = size_t(16) << 10;
  void* blocks[8192];
  size_t sizes[8192];
  int count = 0;
  void Take(size_t size) {
    while (count < 8192) {
      void* p = malloc(size);
      if (!p) return;
      blocks[count] = p;
      sizes[count++] = size;
    }
  }
  void TakeAll() {
    for (size_t size = size_t(64) << 20; size >= (size_t(1) << 20); size /= 2) Take(size);
    Take(kSmall);
  }
  void GiveBackSmall() {
    for (int n = 0; n < 32 && count > 0 && sizes[count - 1] == kSmall; ++n) free(blocks[--count]);
  }
  void Release() {
    while (count > 0) free(blocks[--count]);
  }
};

}  // namespace

// Under an address-space cap every write whose storage cannot be had is
// refused with an error the game goes on after, the array stays as it was,
// and once memory is back the same writes work: run in a child whose cap is
// what it has now and a little more, with that little taken first. A row
// index near the top of the index range asks for a row block of over 1 MiB.
// The sanitizer build reserves its shadow memory up front and cannot run
// under such a cap.
TEST_F(Arrays, WritesWhoseStorageCannotBeHadAreRefusedUnderAnAddressSpaceCap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap";
#else
  const int status = RunUnderAddressCapCode(256u << 20, [&] {
    QXRValue a = Call(F_array_create, {Num(2), Num(7)});
    QXRValue src = Call(F_array_create, {Num(2), Num(5)});
    // 30 million cells (480 MB) lie within a row's limit but past the cap.
    Clear();
    QXRValue big = Call(F_array_create, {Num(30e6)});
    if (!Reported("array_create : out of memory") || LastWasFatal()) return 12;
    if (RValue_Kind(&big) != VALUE_ARRAY || Call(F_array_length_1d, {big}).val != 0.0) return 13;

    const int far = 67000 * ARRAY_INDEX_ROW;  // row 67000, column 0
    QXRValue seven = Num(7);
    QXRValue fresh;
    const std::function<void()> writes[] = {
        [&] { Call(F_array_set, {a, Num(far), Num(1)}); },
        [&] { Call(F_array_set_2D, {a, Num(67000), Num(0), Num(1)}); },
        [&] { Call(F_array_set_post, {a, Num(far + 3), Num(1)}); },
        [&] { Call(F_array_copy, {a, Num(far), src, Num(0), Num(2)}); },
        [&] { SET_RValue(&a, &seven, far); },  // an index write of compiled code
        [&] { SET_RValue(&fresh, &seven, far); },
        [&] {
          if (ARRAY_LVAL_RValue(&a, far) != nullptr) _exit(14);
        },
    };
    static AddressSpaceHog hog;
    hog.TakeAll();
    hog.GiveBackSmall();
    int code = 20;
    for (const auto& write : writes) {
      ++code;
      Clear();
      write();
      if (!Reported(ARRAY_OUT_OF_MEMORY) || LastWasFatal()) return code;
      if (Row0(a) != std::vector<double>{7, 7} || a.pRefArray->length != 1) return code + 20;
    }
    hog.Release();
    Clear();
    Call(F_array_set_2D, {a, Num(67000), Num(1), Num(3)});
    SET_RValue(&fresh, &seven, far);
    if (Display_Error_Occurred || Call(F_array_height_2d, {a}).val != 67001.0) return 60;
    if (Call(F_array_get_2D, {a, Num(67000), Num(1)}).val != 3.0 || Row0(a) != std::vector<double>{7, 7}) return 61;
    if (ARRAY_RVAL_RValue(&fresh, far) == nullptr) return 62;
    return 0;
  });
  EXPECT_EQ(status, 0) << "21-27: the write that was not refused (41-47: that changed the array); "
                          "60-62: a write after the memory came back; 12-14: the set-up; -1: the child crashed";
#endif
}

TEST(ArrayBuiltins, LengthQueriesOfRowsAndNonArrays) {
  QXRValue a = Numbers({1, 2});
  Call(F_array_set_2D, {a, Num(2), Num(4), Num(9)});
  EXPECT_EQ(Call(F_array_height_2d, {a}).val, 3.0);
  EXPECT_EQ(Call(F_array_height_2d, {a, Num(0)}).val, 0.0);  // other than one argument
  EXPECT_EQ(Call(F_array_length_2d, {a, Num(0)}).val, 2.0);
  EXPECT_EQ(Call(F_array_length_2d, {a, Num(1)}).val, 0.0);
  EXPECT_EQ(Call(F_array_length_2d, {a, Num(2)}).val, 5.0);
  EXPECT_EQ(Call(F_array_length_2d, {a, Num(-1)}).val, 0.0);
  EXPECT_EQ(Call(F_array_length_2d, {a, Num(3)}).val, 0.0);
  EXPECT_EQ(Call(F_array_length_1d, {Num(5)}).val, 0.0);
  EXPECT_EQ(Call(F_array_length_2d, {Str("x"), Num(0)}).val, 0.0);
}

TEST_F(Arrays, WritesThroughCallsReachTheCallersArray) {
  QXRValue a = Numbers({10, 20, 30});
  EXPECT_EQ(Call(F_array_get, {a, Num(1)}).val, 20.0);
  QXRValue pre = Call(F_array_set_pre, {a, Num(1), Num(21)});
  EXPECT_EQ(pre.val, 21.0);
  QXRValue post = Call(F_array_set_post, {a, Num(2), Num(31)});
  EXPECT_EQ(post.val, 30.0);
  QXRValue plain = Call(F_array_set, {a, Num(4), Num(50)});
  EXPECT_EQ(RValue_Kind(&plain), VALUE_UNDEFINED);
  EXPECT_EQ(Row0(a), (std::vector<double>{10, 21, 31, 0, 50}));

  EXPECT_EQ(Call(F_array_set_2D_pre, {a, Num(1), Num(1), Num(7)}).val, 7.0);
  EXPECT_EQ(Call(F_array_set_2D_post, {a, Num(1), Num(1), Num(8)}).val, 7.0);
  EXPECT_EQ(Call(F_array_get_2D, {a, Num(1), Num(1)}).val, 8.0);
  QXRValue outside = Call(F_array_get_2D, {a, Num(5), Num(0)});
  EXPECT_EQ(RValue_Kind(&outside), VALUE_REAL);
  EXPECT_EQ(outside.val, 0.0);
  QXRValue wrongCount = Call(F_array_get_2D, {a, Num(1)});
  EXPECT_EQ(RValue_Kind(&wrongCount), VALUE_UNDEFINED);
  EXPECT_FALSE(Display_Error_Occurred);
}

TEST_F(Arrays, ReadsOfNonArraysAndOutOfRangeCells) {
  QXRValue r = Call(F_array_get, {Num(3), Num(0)});
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  EXPECT_FALSE(Display_Error_Occurred);

  QXRValue a = Numbers({1, 2, 3});
  Call(F_array_get, {a, Num(5)});
  EXPECT_TRUE(Reported("array_get :: Index [0,5] out of range [1,3]"));
  EXPECT_TRUE(LastWasFatal());

  // The index that means "the whole variable" is not a cell.
  Clear();
  QXRValue whole = Call(F_array_get, {a, Num(INT_MIN)});
  EXPECT_NE(RValue_Kind(&whole), VALUE_ARRAY);
  EXPECT_TRUE(Reported("array_get :: Index"));
}

TEST_F(Arrays, WritersCheckTheArrayThenTheArgumentCount) {
  struct Check {
    const char* what;
    TRoutine f;
    std::vector<QXRValue> args;
    const char* message;
  };
  QXRValue a = Numbers({1, 2});
  QXRValue storageless;
  storageless.kind = VALUE_ARRAY;
  storageless.pRefArray = nullptr;
  const Check checks[] = {
      {"array_set of two arguments", F_array_set, {a, Num(0)}, "array_set :: takes 3 arguments"},
      {"array_set of a number", F_array_set, {Num(1), Num(0), Num(5)}, "array_set :: argument 0 is not an array"},
      {"array_set_pre of a number", F_array_set_pre, {Num(1), Num(0), Num(5)}, "array_set :: argument 0 is not an array"},
      {"array_set_post of a number", F_array_set_post, {Num(1), Num(0), Num(5)},
       "array_set :: argument 0 is not an array"},
      {"array_set_post of two arguments", F_array_set_post, {a, Num(0)}, "array_set :: takes 3 arguments"},
      {"array_set of an array without storage", F_array_set, {storageless, Num(0), Num(5)},
       "array_set :: takes 3 arguments"},
      {"array_set_2D of three arguments", F_array_set_2D, {a, Num(0), Num(0)}, "array_set_2d :: takes 4 arguments"},
      {"array_set_2D_post of a string", F_array_set_2D_post, {Str("s"), Num(0), Num(0), Num(1)},
       "array_set_2d :: argument 0 is not an array"},
      {"array_set of nothing", F_array_set, {}, "array_set :: argument 0 is not an array"},
  };
  for (const Check& c : checks) {
    Clear();
    std::vector<QXRValue> args = c.args;
    QXRValue result;
    c.f(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    EXPECT_TRUE(Reported(c.message)) << c.what << ": " << LastError();
    EXPECT_TRUE(LastWasFatal()) << c.what;
  }
  EXPECT_EQ(Row0(a), (std::vector<double>{1, 2}));  // nothing was written
}

TEST_F(Arrays, EqualsComparesShapeAndCellsWithinTheTolerance) {
  g_OSLMathEpsilon = 1e-10;  // the engine's tolerance, whatever an earlier case set
  QXRValue a = Numbers({1, 2, 3});
  QXRValue b = Numbers({1, 2, 3 + 1e-11});
  QXRValue c = Numbers({1, 2, 3 + 1e-9});
  QXRValue shorter = Numbers({1, 2});
  QXRValue taller = Numbers({1, 2, 3});
  Call(F_array_set_2D, {taller, Num(1), Num(0), Num(0)});
  QXRValue r = Call(F_array_equals, {a, b});
  EXPECT_EQ(RValue_Kind(&r), VALUE_BOOL);
  EXPECT_EQ(r.val, 1.0);
  EXPECT_EQ(Call(F_array_equals, {a, c}).val, 0.0);
  EXPECT_EQ(Call(F_array_equals, {a, shorter}).val, 0.0);
  EXPECT_EQ(Call(F_array_equals, {a, taller}).val, 0.0);
  EXPECT_EQ(Call(F_array_equals, {a, a}).val, 1.0);
  QXRValue s1 = Call(F_array_create, {Num(2), Str("x")});
  QXRValue s2 = Call(F_array_create, {Num(2), Str("x")});
  EXPECT_EQ(Call(F_array_equals, {s1, s2}).val, 1.0);
  EXPECT_FALSE(Display_Error_Occurred);

  Call(F_array_equals, {a});
  EXPECT_TRUE(Reported("array_equals :: takes 2 arguments"));
  Clear();
  Call(F_array_equals, {Num(1), a});
  EXPECT_TRUE(Reported("array_equals :: argument 0 is not an array"));
  Clear();
  Call(F_array_equals, {a, Num(1)});
  EXPECT_TRUE(Reported("array_equals :: argument 1 is not an array"));
}

TEST_F(Arrays, CopySkipsMissingSourceCellsAndHandlesOverlap) {
  QXRValue dest = Numbers({7, 7, 7, 7});
  QXRValue src = Numbers({1, 2});
  Call(F_array_copy, {dest, Num(0), src, Num(0), Num(3)});
  EXPECT_EQ(Row0(dest), (std::vector<double>{1, 2, 7, 7}));

  QXRValue grow = Numbers({0});
  Call(F_array_copy, {grow, Num(3), src, Num(0), Num(2)});
  EXPECT_EQ(Row0(grow), (std::vector<double>{0, 0, 0, 1, 2}));

  QXRValue forward = Numbers({1, 2, 3, 4, 5});
  Call(F_array_copy, {forward, Num(1), forward, Num(0), Num(4)});  // destination after the source
  EXPECT_EQ(Row0(forward), (std::vector<double>{1, 1, 2, 3, 4}));
  QXRValue backward = Numbers({1, 2, 3, 4, 5});
  Call(F_array_copy, {backward, Num(0), backward, Num(1), Num(4)});  // destination before the source
  EXPECT_EQ(Row0(backward), (std::vector<double>{2, 3, 4, 5, 5}));

  // A length far beyond the source visits only the source's cells.
  QXRValue small = Numbers({9});
  Call(F_array_copy, {small, Num(1), src, Num(-1), Num(INT_MAX)});
  EXPECT_EQ(Row0(small), (std::vector<double>{9, 0, 1, 2}));
  Call(F_array_copy, {small, Num(0), src, Num(0), Num(0)});
  EXPECT_EQ(Row0(small), (std::vector<double>{9, 0, 1, 2}));
  EXPECT_FALSE(Display_Error_Occurred);

  struct Bad {
    std::vector<QXRValue> args;
    const char* message;
  };
  QXRValue storageless;
  storageless.kind = VALUE_ARRAY;
  storageless.pRefArray = nullptr;
  const Bad bad[] = {
      {{dest, Num(0), src, Num(0)}, "array_copy :: takes 5 arguments"},
      {{Num(1), Num(0), src, Num(0), Num(1)}, "array_copy :: argument 0 is not an array"},
      {{storageless, Num(0), src, Num(0), Num(1)}, "array_copy :: argument 0 is not an array"},
      {{dest, Num(0), Str("x"), Num(0), Num(1)}, "array_copy :: argument 2 is not an array"},
  };
  for (const Bad& b : bad) {
    Clear();
    std::vector<QXRValue> args = b.args;
    QXRValue result;
    F_array_copy(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    EXPECT_TRUE(Reported(b.message)) << b.message << ": " << LastError();
  }
}

TEST(TypeBuiltins, KindTestsCompareTheWholeKindWord) {
  QXRValue arr = Numbers({1});
  QXRValue flagged(1.0);
  flagged.kind = VALUE_REAL | 0x01000000;  // a bit above the kind's 24 bits
  struct Case {
    TRoutine f;
    QXRValue v;
    double expected;
  };
  const Case cases[] = {
      {F_is_real, Num(1), 1},        {F_is_real, Int32(1), 0},   {F_is_real, flagged, 0},
      {F_is_bool, Bool(true), 1},    {F_is_bool, Num(1), 0},     {F_is_undefined, QXRValue(), 1},
      {F_is_undefined, Num(0), 0},   {F_is_string, Str("a"), 1}, {F_is_array, arr, 1},
      {F_is_int32, Int32(3), 1},     {F_is_int64, Int64(3), 1},  {F_is_int64, Int32(3), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.f, {c.v}).val, c.expected) << KindName(&c.v);

  EXPECT_EQ(TextOf(Call(F_typeof, {Num(1)})), "number");
  EXPECT_EQ(TextOf(Call(F_typeof, {arr})), "array");
  EXPECT_EQ(TextOf(Call(F_typeof, {Bool(false)})), "bool");
  EXPECT_EQ(TextOf(Call(F_typeof, {QXRValue()})), "undefined");
  EXPECT_EQ(TextOf(Call(F_typeof, {Int64(1)})), "int64");
}

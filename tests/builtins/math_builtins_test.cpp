// math_builtins_test.cpp -- number, trigonometry and geometry built-ins
// against their definitions (degrees, screen y down, single precision where
// the built-in works in it), the tolerance and the direct entry points.
#include "engine/core/link_record.h"
#include "engine/builtins/math_builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/builtins/builtin_call.h"

using namespace builtin_test;

namespace {

// One table row: a label for failure messages, the built-in, its numeric arguments and the exact
// result. The args list refers to a temporary array, so a Case is meant for use within the
// RunCases call that builds it and should not be stored.
struct Case {
  const char* what;
  TRoutine f;
  std::initializer_list<double> args;
  double expected;
};

// Runs each case; equal doubles compare exactly, so a single-precision
// result is stated as the float it must be.
void RunCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    std::vector<QXRValue> values;
    for (double a : c.args) values.push_back(Num(a));
    QXRValue r;
    c.f(r, nullptr, nullptr, static_cast<int>(values.size()), values.data());
    // Every built-in run through this table has to answer with a real, whatever its value, so one
    // that returns another kind does not belong in a Case list.
    EXPECT_EQ(RValue_Kind(&r), VALUE_REAL) << c.what;
    // NaN compares unequal even to itself, so an expected NaN needs its own test.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(r.val)) << c.what << " gave " << r.val;
    else
      EXPECT_EQ(r.val, c.expected) << c.what;
  }
}

using Math = ErrorRecorder;

}  // namespace

TEST(MathBuiltins, LengthdirSnapsOnlyResiduesJustBeyondAnInteger) {
  RunCases({
      {"lengthdir_x(10, 90) drops the cosine residue", F_lengthdir_x, {10, 90}, 0.0},
      {"lengthdir_y(10, 90) points up the screen", F_lengthdir_y, {10, 90}, -10.0},
      {"lengthdir_x(10, 120) -5.0000005 snaps", F_lengthdir_x, {10, 120}, -5.0},
      {"lengthdir_x(10, 60) 4.9999995 stays", F_lengthdir_x, {10, 60}, static_cast<double>(4.9999995f)},
      {"lengthdir_x(5.00003, 0) snaps to 5", F_lengthdir_x, {5.00003, 0}, 5.0},
      {"lengthdir_x(-2.00005, 0) snaps to -2", F_lengthdir_x, {-2.00005, 0}, -2.0},
      {"lengthdir_x(4.99998, 0) stays", F_lengthdir_x, {4.99998, 0}, static_cast<double>(4.99998f)},
      {"lengthdir_y(3, 270) points down", F_lengthdir_y, {3, 270}, 3.0},
      {"lengthdir_x(2, 180)", F_lengthdir_x, {2, 180}, -2.0},
  });
  // The zero of lengthdir_x(10, 90) is a plain 0, not -0.
  EXPECT_FALSE(std::signbit(QXOSL_lengthdir_x(10, 90)));
}

// Screen y grows downward, so a target at (0, 5) lies below the origin and gives 270, while (1,
// -1) is up and to the right and gives 45. Equal points have no direction and give 0.
TEST(MathBuiltins, PointDirectionIsCounterClockwiseWithYDown) {
  RunCases({
      {"straight down", F_point_direction, {0, 0, 0, 5}, 270.0},
      {"straight up", F_point_direction, {0, 0, 0, -5}, 90.0},
      {"same point", F_point_direction, {0, 0, 0, 0}, 0.0},
      {"left", F_point_direction, {0, 0, -1, 0}, 180.0},
      {"right", F_point_direction, {3, 3, 9, 3}, 0.0},
      {"up and right", F_point_direction, {0, 0, 1, -1}, 45.0},
      {"down and right", F_point_direction, {0, 0, 1, 1}, 315.0},
  });
  // The direct entry point follows the same convention: (-1, 1) is left and down, which is 180 +
  // 45 = 225.
  EXPECT_EQ(QXOSL_point_direction(0, 0, -1, 1), 225.0f);
}

// Results lie from -180 up to but not including 180. For (10, 350) the plain difference is -340,
// and one full turn added gives 20; 750 loses two turns and gives 30. A half turn gives -180 in
// either argument order, so swapping the arguments does not flip the sign there.
TEST(MathBuiltins, AngleDifferenceIsSignedShortestTurn) {
  RunCases({
      {"(10, 350)", F_angle_difference, {10, 350}, 20.0},
      {"(350, 10)", F_angle_difference, {350, 10}, -20.0},
      {"(180, 0) is -180, never +180", F_angle_difference, {180, 0}, -180.0},
      {"(0, 180)", F_angle_difference, {0, 180}, -180.0},
      {"(720 + 30, 0)", F_angle_difference, {750, 0}, 30.0},
      {"(-90, 90)", F_angle_difference, {-90, 90}, -180.0},
      {"(45, 45)", F_angle_difference, {45, 45}, 0.0},
  });
}

TEST(MathBuiltins, NumberFunctionsFollowTheirDefinitions) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Some worked rows: clamp(5, 10, 0) first raises 5 to the low bound 10 and then lowers it to the
  // high bound 0. The median of 4, 1, 3, 2 sorts to 1, 2, 3, 4 and takes index 4 / 2 = 2, which is
  // 3. 1e20 does not fit a 64-bit integer, so round has to hand it back unchanged. The log2 and
  // logn rows repeat the floating-point steps instead of stating 3.0, because the comparison is
  // exact and the last bit may differ.
  RunCases({
      {"round ties to even 0.5", F_round, {0.5}, 0.0},
      {"round ties to even 1.5", F_round, {1.5}, 2.0},
      {"round ties to even 2.5", F_round, {2.5}, 2.0},
      {"round -3.5", F_round, {-3.5}, -4.0},
      {"round beyond 64 bits stays", F_round, {1e20}, 1e20},
      {"round NaN stays NaN", F_round, {nan}, nan},
      {"floor -1.5", F_floor, {-1.5}, -2.0},
      {"ceil -1.5", F_ceil, {-1.5}, -1.0},
      {"sign -3", F_sign, {-3}, -1.0},
      {"sign 0", F_sign, {0}, 0.0},
      {"sign NaN", F_sign, {nan}, 1.0},
      {"frac keeps the sign", F_frac, {-1.25}, -0.25},
      {"sqr", F_sqr, {-3}, 9.0},
      {"log2 8", F_log2, {8}, std::log(8.0) * 1.4426950408889634},
      {"logn(2, 8)", F_logn, {2, 8}, std::log(8.0) / std::log(2.0)},
      {"power(2, 10)", F_power, {2, 10}, 1024.0},
      {"degtorad uses pi of single precision", F_degtorad, {180}, 3.1415927410125732},
      {"radtodeg", F_radtodeg, {3.1415927410125732}, 180.0},
      {"clamp lo above hi gives hi", F_clamp, {5, 10, 0}, 0.0},
      {"clamp inside", F_clamp, {5, 0, 10}, 5.0},
      {"lerp does not clamp t", F_lerp, {0, 10, 1.5}, 15.0},
      {"mean of none", F_mean, {}, 0.0},
      {"mean", F_mean, {1, 2, 6}, 3.0},
      {"median takes the upper middle", F_median, {4, 1, 3, 2}, 3.0},
      {"median of none", F_median, {}, 0.0},
      {"median with NaN sorts it last", F_median, {nan, 2, 1}, 2.0},
      {"dot_product", F_dot_product, {1, 2, 3, 4}, 11.0},
      {"dot_product_3d", F_dot_product_3d, {1, 2, 3, 4, 5, 6}, 32.0},
      {"dot_product_normalised of parallel vectors", F_dot_product_normalised, {2, 0, 5, 0}, 1.0},
      {"dot_product_normalised of a zero vector", F_dot_product_normalised, {0, 0, 5, 0}, nan},
      {"point_distance 3-4-5", F_point_distance, {1, 1, 4, 5}, 5.0},
      {"point_distance of equal points", F_point_distance, {7, 7, 7, 7}, 0.0},
      {"point_distance_3d", F_point_distance_3d, {0, 0, 0, 2, 3, 6}, 7.0},
  });
}

// The cut applies to the size of the result: sin(0.000005) is about 0.000005 and becomes 0, while
// sin(0.0001) is about ten times the limit and is kept. It also hides the small residue that an
// inexact pi leaves at points such as dcos(90). Expected values are computed in float and then
// widened, since a double calculation would differ in the low digits.
TEST(MathBuiltins, TrigonometryCutsResultsBelowOneHundredThousandth) {
  RunCases({
      {"sin(pi) is 0", F_sin, {3.14159265}, 0.0},
      {"sin(0.000005) is cut", F_sin, {0.000005}, 0.0},
      {"sin(0.0001) is kept", F_sin, {0.0001}, static_cast<double>(std::sin(0.0001f))},
      {"dcos(90) is 0", F_dcos, {90}, 0.0},
      {"dsin(30)", F_dsin, {30}, static_cast<double>(std::sin(30 * 0.017453292f))},
      {"darctan2(1, 1)", F_darctan2, {1, 1}, static_cast<double>(std::atan2(1.0f, 1.0f) * 57.295776f)},
      {"arctan2(0, -1)", F_arctan2, {0, -1}, static_cast<double>(std::atan2(0.0f, -1.0f))},
      {"darcsin(0.5)", F_darcsin, {0.5}, static_cast<double>(std::asin(0.5f) * 57.295776f)},
  });
  EXPECT_EQ(QXOSL_sins(M_PI), 0.0);
  EXPECT_EQ(QXOSL_cos(M_PI / 2), 0.0);
  // Unlike F_sin, the direct sine works in double precision, so it must equal std::sin of a double
  // exactly. The two zeros above show that it cuts small residues as well.
  EXPECT_EQ(QXOSL_sins(0.5), std::sin(0.5));
  // The direct conversion also uses the single-precision pi, 3.14159274..., and not the double
  // value 3.14159265...
  EXPECT_EQ(QXOSL_degtorad(180), 3.1415927410125732);
}

// An argument outside the domain is reported, but the call still returns a real 0 and neither a
// fatal error nor aborterror is set, so the script can continue. The degree versions report under
// the radian names: F_darcsin names arcsin() in its message. NaN counts as outside the domain too.
TEST_F(Math, DomainErrorsAreReportedAndTheGameGoesOn) {
  struct DomainCase {
    TRoutine f;
    double x;
    const char* message;
  };
  for (const DomainCase& c : {DomainCase{F_sqrt, -1, "Cannot apply sqrt to negative number."},
                              DomainCase{F_arcsin, 2, "Error in function arcsin()."},
                              DomainCase{F_arccos, -1.5, "Error in function arccos()."},
                              DomainCase{F_darcsin, 3, "Error in function arcsin()."},
                              DomainCase{F_darccos, std::nan(""), "Error in function arccos()."}}) {
    // Forgets the previous case's report; several cases share a message, so an old one could
    // otherwise satisfy the check.
    Clear();
    QXRValue r = Call(c.f, {Num(c.x)});
    EXPECT_TRUE(Reported(c.message)) << c.message;
    EXPECT_FALSE(LastWasFatal()) << c.message;
    EXPECT_FALSE(aborterror) << c.message;
    EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
    EXPECT_EQ(r.val, 0.0) << c.message;
  }
  // Cleared once more so that the last check speaks for the valid calls alone; arccos(1) sits
  // right on the edge of its domain and must not report.
  Clear();
  EXPECT_EQ(Call(F_sqrt, {Num(9)}).val, 3.0);
  EXPECT_EQ(Call(F_arccos, {Num(1)}).val, 0.0);
  EXPECT_FALSE(Display_Error_Occurred);
}

TEST_F(Math, AngleDifferenceWithOneArgumentIsAnErrorNotAnOverread) {
  // The argument array holds a single value, so the count has to be checked before a second one is
  // read.
  Call(F_angle_difference, {Num(10)});
  EXPECT_TRUE(Reported("angle_difference :: takes 2 arguments"));
}

// Values are compared as numbers, but the winning argument is returned as it was given. So
// max("5", 3) is the string "5", and max(0, true) is a bool because true counts as 1. With no
// arguments the result is a real 0.
TEST(MathBuiltins, MinAndMaxKeepTheWinnersKind) {
  QXRValue none = Call(F_min, {});
  EXPECT_EQ(RValue_Kind(&none), VALUE_REAL);
  EXPECT_EQ(none.val, 0.0);

  QXRValue a = Call(F_min, {Str("5"), Num(3)});
  EXPECT_EQ(RValue_Kind(&a), VALUE_REAL);
  EXPECT_EQ(a.val, 3.0);
  QXRValue b = Call(F_min, {Num(3), Str("5")});
  EXPECT_EQ(RValue_Kind(&b), VALUE_REAL);
  EXPECT_EQ(b.val, 3.0);
  QXRValue c = Call(F_max, {Str("5"), Num(3)});
  EXPECT_EQ(TextOf(c), "5");
  QXRValue d = Call(F_max, {Num(0), Bool(true)});
  EXPECT_EQ(RValue_Kind(&d), VALUE_BOOL);
  // Ties keep the earlier argument.
  QXRValue e = Call(F_max, {Num(1), Bool(true)});
  EXPECT_EQ(RValue_Kind(&e), VALUE_REAL);
  // Both ties are in play here: Int32(2) does not displace the real 2, then the real -1 wins and
  // Int64(-1) does not displace it, so the kind stays real.
  QXRValue f = Call(F_min, {Num(2), Int32(2), Num(-1), Int64(-1)});
  EXPECT_EQ(RValue_Kind(&f), VALUE_REAL);
  EXPECT_EQ(f.val, -1.0);
}

TEST(MathBuiltins, DirectMinMaxMayWriteOverOneOfTheirValues) {
  QXRValue x = Str("7");
  QXRValue y(2.0);
  QXRValue* values[] = {&x, &y};
  // Result and first input are the same object, so clearing the result before the values are read
  // would lose the string "7".
  QXOSL_max(x, 2, values);  // the result is the first value itself
  EXPECT_EQ(TextOf(x), "7");
  QXRValue r;
  QXOSL_min(r, 2, values);
  EXPECT_EQ(r.val, 2.0);
  // r still holds 2.0 from the call before, so reading 0 shows that a count of zero writes a
  // result.
  QXOSL_min(r, 0, values);
  EXPECT_EQ(r.val, 0.0);
}

TEST(MathBuiltins, EpsilonRefusesOutOfRangeAndTellsCompiledCode) {
  // Static, so that the lambda can reach them without a capture.
  static int calls = 0;
  static double told = 0;
  g_pSetLLVMVar = [](int selector, void* value) {
    EXPECT_EQ(selector, 1);
    told = *static_cast<double*>(value);
    ++calls;
  };
  // Expects the starting tolerance, so nothing earlier in the same process may have set another
  // one.
  EXPECT_EQ(Call(F_math_get_epsilon, {}).val, 1e-10);
  // Zero is accepted but raised to the smallest tolerance, 1e-11, and the hook is told this
  // adjusted value, not the 0 that was passed.
  Call(F_math_set_epsilon, {Num(0)});
  EXPECT_EQ(Call(F_math_get_epsilon, {}).val, 1e-11);
  EXPECT_EQ(told, 1e-11);
  // 1 and above, negative numbers and NaN are ignored: the tolerance keeps its value and the hook
  // is not called, which is why calls is still 1 below.
  for (double refused : {1.0, -0.1, 2.0, std::nan("")}) Call(F_math_set_epsilon, {Num(refused)});
  EXPECT_EQ(g_OSLMathEpsilon, 1e-11);
  EXPECT_EQ(calls, 1);
  Call(F_math_set_epsilon, {Num(0.25)});
  EXPECT_EQ(g_OSLMathEpsilon, 0.25);
  EXPECT_EQ(calls, 2);
  g_pSetLLVMVar = nullptr;
}

TEST(MathBuiltins, NumbersGivenAsOtherKindsAreConverted) {
  EXPECT_EQ(Call(F_abs, {Int32(-4)}).val, 4.0);
  EXPECT_EQ(Call(F_abs, {Str("-2.5")}).val, 2.5);
  // true converts to 1, so this is the direction from (0, 0) to (1, 0), straight right.
  EXPECT_EQ(Call(F_point_direction, {Int64(0), Int64(0), Bool(true), Int32(0)}).val, 0.0);
}

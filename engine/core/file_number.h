// file_number.h -- a number a file holds (a data-file record, a saved game)
// taken as an integer: a NaN or a value the integer type cannot hold is
// never converted (that conversion is undefined). Loaders refuse it with
// their own error (FileNumberToInt); a field that must take any number
// clamps it (FileNumberClamp).
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// The value truncated toward zero into *out, as a cast would; false, and *out
// untouched, for a NaN, an infinity or a value outside Int's range.
template <class Int>
[[nodiscard]] bool FileNumberToInt(double value, Int* out) {
  static_assert(std::is_integral_v<Int> && sizeof(Int) <= 4, "a 32-bit or narrower integer");
  // Both bounds are exact doubles: every Int value lies strictly between them.
  constexpr double below = static_cast<double>(std::numeric_limits<Int>::min()) - 1.0;
  constexpr double above = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
  if (!(value > below && value < above)) return false;
  *out = static_cast<Int>(value);
  return true;
}

// The value truncated toward zero, a NaN as 0 and values past Int's range
// as its ends.
template <class Int>
[[nodiscard]] Int FileNumberClamp(double value) {
  Int whole = 0;
  if (FileNumberToInt(value, &whole)) return whole;
  if (value != value) return 0;
  return value > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

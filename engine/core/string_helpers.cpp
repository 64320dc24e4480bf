// string_helpers.cpp -- radix conversion, case conversion, truncation,
// substring position and trimming of texts.
#include "engine/core/string_helpers.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/memory_manager.h"

char* qxitoa(int value, char* buffer, int radix) {
  // Indexed by 35 + remainder, so negative remainders need no special case.
  static const char kDigits[] = "zyxwvutsrqponmlkjihgfedcba9876543210123456789abcdefghijklmnopqrstuvwxyz";
  if (radix < 2 || radix > 36) {
    buffer[0] = '\0';
    return buffer;
  }
  char* p = buffer;
  int v = value;
  do {
    *p++ = kDigits[35 + v % radix];
    v /= radix;
  } while (v);
  if (value < 0) *p++ = '-';
  *p = '\0';
  for (char *a = buffer, *b = p - 1; a < b; ++a, --b) {
    char t = *a;
    *a = *b;
    *b = t;
  }
  return buffer;
}

char* strlwr(char* text) {
  for (char* p = text; *p; ++p)
    if (isupper(static_cast<unsigned char>(*p))) *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  return text;
}

char* strupr(char* text) {
  for (char* p = text; *p; ++p)
    if (islower(static_cast<unsigned char>(*p))) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
  return text;
}

long long Text_ToInt64(const char* text) { return text ? strtoll(text, nullptr, 10) : 0; }

int Text_ToInt(const char* text) {
  const long long n = Text_ToInt64(text);
  return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

int Trunc(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT_MIN;
  return static_cast<int>(x);
}

int Pos(const char* needle, const char* haystack) {
  if (!needle || !haystack) return 0;
  const char* found = strstr(haystack, needle);
  return found ? static_cast<int>(found - haystack) + 1 : 0;
}

namespace {
// Bytes 0x80-0xFF belong to UTF-8 letters and are kept.
bool IsBlank(char c) { return static_cast<unsigned char>(c) < 33; }
}  // namespace

void Trim(char** out, const char* text) {
  MEM_FREE(*out);
  *out = nullptr;
  if (!text) return;
  const char* b = text;
  const char* e = text + strlen(text);
  while (b < e && IsBlank(*b)) ++b;
  while (e > b && IsBlank(e[-1])) --e;
  size_t n = static_cast<size_t>(e - b);
  char* copy = static_cast<char*>(MEM_ALLOC(n + 1));
  memcpy(copy, b, n);
  copy[n] = '\0';
  *out = copy;
}

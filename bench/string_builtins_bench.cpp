// string_builtins_bench.cpp -- the string built-ins on a 1 KB UTF-8 text
// (ASCII with two- and three-byte characters) beside the same operation
// written with std::string, as a yardstick for the cost of the value layer
// and the character walk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "engine/builtins/string_builtins.h"
#include "engine/core/rvalue.h"

namespace {

// About 1 KB: a sentence of mixed-width characters repeated.
std::string Text1K() {
  // The literal is split after \xAC because a hex escape takes every hex digit that follows, so
  // "\xAC42" would read as one escape. One piece is 28 bytes but 22 characters: é and ï take two
  // bytes each, € three.
  const std::string piece = "Caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC" "42 r\xC3\xA9sum\xC3\xA9 ";  // 27 bytes
  // 36 whole pieces fit, 1008 bytes, so the text never breaks off inside a character.
  std::string t;
  while (t.size() + piece.size() <= 1024) t += piece;
  // The capital E occurs nowhere else, so a search for "END" has to cross the whole text before it
  // matches at byte 1008.
  t += "END";
  return t;
}

// Character walk of the std::string versions: offset of character n.
size_t ByteOffsetOfChar(const std::string& s, size_t n) {
  size_t i = 0;
  while (n > 0 && i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // 0xC3 has bit 0x20 clear and gives 2, 0xE2 has it set and gives 3. Four-byte characters are
    // not told apart; the text has none.
    i += b < 0x80 ? 1 : ((b & 0x20) ? 3 : 2);
    --n;
  }
  // A character cut short at the end of s would carry i past it, hence the clamp.
  return std::min(i, s.size());
}

// Owns the three argument slots of a call. All start undefined, so the destructor can release
// every slot, including those a benchmark never filled.
struct Args {
  RValue v[3];
  Args() {
    for (RValue& r : v) RValue_SetUndefined(&r);
  }
  ~Args() {
    for (RValue& r : v) FREE_RValue(&r);
  }
  void Text(int i, const std::string& s) { QXCreateString(&v[i], s.c_str()); }
  void Number(int i, double d) { RValue_SetReal(&v[i], d); }
};

// Calls f with null instances and releases its result on each pass. The release is timed on
// purpose of parity: the std::string versions destroy their result inside the loop too. Pass
// onText as false when the input is not the 1 KB text, which leaves out the byte rate.
void Run(benchmark::State& state, TRoutine f, Args& args, int argc, bool onText = true) {
  RValue result;
  RValue_SetUndefined(&result);
  for (auto _ : state) {
    f(result, nullptr, nullptr, argc, args.v);
    benchmark::DoNotOptimize(result);
    FREE_RValue(&result);
    RValue_SetUndefined(&result);
  }
  if (onText) state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}

void BM_Builtin_string_length(benchmark::State& state) {
  Args a;
  a.Text(0, Text1K());
  Run(state, F_string_length, a, 1);
}
BENCHMARK(BM_Builtin_string_length);

void BM_StdString_length(benchmark::State& state) {
  const std::string s = Text1K();
  for (auto _ : state) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); n++) {
      const unsigned char b = static_cast<unsigned char>(s[i]);
      i += b < 0x80 ? 1 : ((b & 0x20) ? 3 : 2);
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_StdString_length);

void BM_Builtin_string_copy(benchmark::State& state) {
  Args a;
  a.Text(0, Text1K());
  a.Number(1, 400);
  a.Number(2, 200);
  Run(state, F_string_copy, a, 3);
}
BENCHMARK(BM_Builtin_string_copy);

void BM_StdString_copy(benchmark::State& state) {
  const std::string s = Text1K();
  for (auto _ : state) {
    // ByteOffsetOfChar counts from zero, so 399 pairs with position 400 above. That is 18 pieces
    // and three letters: byte 507.
    const size_t from = ByteOffsetOfChar(s, 399);
    // The second walk starts at from, so its result is relative and is added back. 200 characters
    // on is byte 762, and r gets 255 bytes.
    const size_t to = from + ByteOffsetOfChar(s.substr(from), 200);
    std::string r = s.substr(from, to - from);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_StdString_copy);

void BM_Builtin_string_char_at(benchmark::State& state) {
  Args a;
  a.Text(0, Text1K());
  a.Number(1, 800);
  Run(state, F_string_char_at, a, 2);
}
BENCHMARK(BM_Builtin_string_char_at);

void BM_StdString_char_at(benchmark::State& state) {
  const std::string s = Text1K();
  for (auto _ : state) {
    const size_t at = ByteOffsetOfChar(s, 799);
    std::string r = s.substr(at, ByteOffsetOfChar(s.substr(at, 3), 1));
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_StdString_char_at);

void BM_Builtin_string_pos(benchmark::State& state) {
  Args a;
  // Here the sought text is argument 0 and the text searched is argument 1; in the other
  // benchmarks the long text comes first.
  a.Text(0, "END");
  a.Text(1, Text1K());
  Run(state, F_string_pos, a, 2);
}
BENCHMARK(BM_Builtin_string_pos);

void BM_StdString_pos(benchmark::State& state) {
  const std::string s = Text1K();
  for (auto _ : state) {
    const size_t at = s.find("END");
    size_t chars = 0;
    // Turns the byte offset into a character count: byte 1008 becomes 792. It relies on find
    // succeeding, since npos would drive the walk past the end of s.
    for (size_t i = 0; i < at; ++chars) {
      const unsigned char b = static_cast<unsigned char>(s[i]);
      i += b < 0x80 ? 1 : ((b & 0x20) ? 3 : 2);
    }
    benchmark::DoNotOptimize(chars);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_StdString_pos);

void BM_Builtin_string_replace_all(benchmark::State& state) {
  Args a;
  a.Text(0, Text1K());
  a.Text(1, "\xC3\xA9");
  a.Text(2, "e");
  Run(state, F_string_replace_all, a, 3);
}
BENCHMARK(BM_Builtin_string_replace_all);

void BM_StdString_replace_all(benchmark::State& state) {
  const std::string s = Text1K();
  const std::string sub = "\xC3\xA9";
  for (auto _ : state) {
    std::string r;
    // Each match swaps two bytes for one, so the result can't outgrow s: 108 matches take 1011
    // bytes down to 903. The ï shares the lead byte 0xC3 but not the second, so it stays.
    r.reserve(s.size());
    size_t from = 0;
    for (size_t at; (at = s.find(sub, from)) != std::string::npos; from = at + sub.size()) {
      r.append(s, from, at - from);
      r += 'e';
    }
    r.append(s, from, std::string::npos);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_StdString_replace_all);

void BM_Builtin_string_upper(benchmark::State& state) {
  Args a;
  a.Text(0, Text1K());
  Run(state, F_string_upper, a, 1);
}
BENCHMARK(BM_Builtin_string_upper);

// ASCII only: the yardstick does not map é to É.
void BM_StdString_upper_ascii(benchmark::State& state) {
  const std::string s = Text1K();
  for (auto _ : state) {
    // The change is made in place, so each pass needs a fresh copy of the lower-case text.
    std::string r = s;
    // Taking the byte as unsigned char matters: toupper is undefined for negative values other
    // than EOF, which bytes from 0x80 up would be as signed char.
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(toupper(c)); });
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_StdString_upper_ascii);

void BM_Builtin_string_of_number(benchmark::State& state) {
  Args a;
  a.Number(0, 1234.5678);
  Run(state, F_string, a, 1, false);
}
BENCHMARK(BM_Builtin_string_of_number);

void BM_StdString_of_number(benchmark::State& state) {
  // volatile forces a read on every pass, so the conversion can't be worked out once at compile
  // time.
  volatile double number = 1234.5678;
  for (auto _ : state) {
    char text[64];
    snprintf(text, sizeof text, "%.2f", number);
    std::string r = text;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_StdString_of_number);

}  // namespace

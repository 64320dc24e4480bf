// string_builtins_test.cpp -- string built-ins on UTF-8 text counted in
// characters, the text of numbers, conversions, and malformed text whose
// walk must stay inside the text.
#include "engine/builtins/string_builtins.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "tests/builtins/builtin_call.h"
#include "support/address_cap.h"

using namespace builtin_test;

namespace {

using Strings = ErrorRecorder;

// One call and the text it must give. An initializer_list only refers to its elements, so a case
// has to be used while the list it was written in still exists; the Run functions do so by taking
// the cases as a temporary argument.
struct TextCase {
  const char* what;
  TRoutine f;
  std::initializer_list<QXRValue> args;
  std::string expected;
};

// The label is printed on failure, as all cases of a list share this one line.
void RunTextCases(std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) EXPECT_EQ(TextOf(Call(c.f, c.args)), c.expected) << c.what;
}

struct NumberCase {
  const char* what;
  TRoutine f;
  std::initializer_list<QXRValue> args;
  double expected;
};

// Also insists on the real kind, so a built-in that answered with a bool or an int64 of the right
// value would still fail.
void RunNumberCases(std::initializer_list<NumberCase> cases) {
  for (const NumberCase& c : cases) {
    QXRValue r = Call(c.f, c.args);
    EXPECT_EQ(RValue_Kind(&r), VALUE_REAL) << c.what;
    EXPECT_EQ(r.val, c.expected) << c.what;
  }
}

// Positions and bytes part after the é: it is character 2 but bytes 2 and 3, so the first l is
// character 3 and byte 4.
const std::string kHello = "h\xC3\xA9llo";  // héllo: 5 characters, 6 bytes

}  // namespace

// The two position readers treat the end differently: string_ord_at gives -1 past it, while
// string_byte_at falls back to the last byte. The codes are decoded from UTF-8: C3 A9 gives 3 * 64
// + 0x29 = 0xE9.
TEST(StringBuiltins, LengthsAndAccessCountCharacters) {
  RunNumberCases({
      {"string_length of héllo", F_string_length, {Str(kHello)}, 5},
      {"string_byte_length of héllo", F_string_byte_length, {Str(kHello)}, 6},
      {"string_length of a three-byte character", F_string_length, {Str("\xE2\x82\xAC!")}, 2},
      {"string_ord_at of é", F_string_ord_at, {Str(kHello), Num(2)}, 0xE9},
      {"string_ord_at beyond the end", F_string_ord_at, {Str("abc"), Num(4)}, -1},
      {"string_ord_at below 1 counts as 1", F_string_ord_at, {Str("abc"), Num(-5)}, 'a'},
      {"string_byte_at beyond the end gives the last byte", F_string_byte_at, {Str("abc"), Num(9)}, 'c'},
      {"string_byte_at of the second byte of é", F_string_byte_at, {Str(kHello), Num(3)}, 0xA9},
      {"string_byte_at of an empty text", F_string_byte_at, {Str(""), Num(1)}, 0},
      {"ord of €", F_ord, {Str("\xE2\x82\xAC")}, 0x20AC},
      {"ord of an empty text", F_ord, {Str("")}, 0},
  });
  RunTextCases({
      {"string_char_at 2 is the two-byte é", F_string_char_at, {Str(kHello), Num(2)}, "\xC3\xA9"},
      {"string_char_at 0 counts as 1", F_string_char_at, {Str(kHello), Num(0)}, "h"},
      {"string_char_at beyond the end", F_string_char_at, {Str(kHello), Num(6)}, ""},
  });
}

// The three functions treat a position below 1 differently. Copy and insert take it as 1, but
// delete then removes nothing. Counts that run past the end are cut to what is there, so a copy
// from 4 for 10 gives the last two letters, "lo".
TEST(StringBuiltins, CopyDeleteInsertAtTheirBoundaries) {
  RunTextCases({
      {"copy from 0 for 2", F_string_copy, {Str("hello"), Num(0), Num(2)}, "he"},
      {"copy from 4 for 10", F_string_copy, {Str("hello"), Num(4), Num(10)}, "lo"},
      {"copy from 9", F_string_copy, {Str("hello"), Num(9), Num(1)}, ""},
      {"copy a negative count", F_string_copy, {Str("hello"), Num(2), Num(-1)}, ""},
      {"copy counts characters", F_string_copy, {Str(kHello), Num(2), Num(2)}, "\xC3\xA9l"},
      {"delete at 0 deletes nothing", F_string_delete, {Str("hello"), Num(0), Num(2)}, "hello"},
      {"delete at 2 for 10 leaves h", F_string_delete, {Str("hello"), Num(2), Num(10)}, "h"},
      {"delete a count of 0", F_string_delete, {Str("hello"), Num(2), Num(0)}, "hello"},
      {"delete beyond the end", F_string_delete, {Str("hello"), Num(6), Num(1)}, "hello"},
      {"delete é", F_string_delete, {Str(kHello), Num(2), Num(1)}, "hllo"},
      {"insert at 2", F_string_insert, {Str("XY"), Str("abc"), Num(2)}, "aXYbc"},
      {"insert at 99 appends", F_string_insert, {Str("XY"), Str("abc"), Num(99)}, "abcXY"},
      {"insert below 1 prepends", F_string_insert, {Str("XY"), Str("abc"), Num(-3)}, "XYabc"},
      {"insert after é", F_string_insert, {Str("-"), Str(kHello), Num(3)}, "h\xC3\xA9-llo"},
  });
}

// Positions are 1-based characters and 0 means not found. Counting moves on by one byte after a
// hit, so "aa" is found at 1, 2 and 3 of "aaaa".
TEST(StringBuiltins, SearchCountAndReplace) {
  RunNumberCases({
      {"pos of an empty sub", F_string_pos, {Str(""), Str("abc")}, 0},
      {"pos in an empty text", F_string_pos, {Str("a"), Str("")}, 0},
      {"pos of c in abc", F_string_pos, {Str("c"), Str("abc")}, 3},
      {"pos counts characters", F_string_pos, {Str("l"), Str(kHello)}, 3},
      {"pos of a missing sub", F_string_pos, {Str("z"), Str("abc")}, 0},
      {"count of aa in aaaa overlaps", F_string_count, {Str("aa"), Str("aaaa")}, 3},
      {"count of an empty sub is the byte count", F_string_count, {Str(""), Str("abc")}, 3},
      {"count in an empty text", F_string_count, {Str("a"), Str("")}, 0},
  });
  // Unlike counting, replacing resumes after the whole match, so "aaaa" holds only two "aa". It
  // also moves past the text it has just put in: replacing "a" by "aa" in "aaa" gives six letters
  // and ends.
  RunTextCases({
      {"replace_all never searches the new text", F_string_replace_all, {Str("aaa"), Str("a"), Str("aa")}, "aaaaaa"},
      {"replace_all does not overlap", F_string_replace_all, {Str("aaaa"), Str("aa"), Str("b")}, "bb"},
      {"replace_all of multi-byte text", F_string_replace_all, {Str(kHello + kHello), Str("\xC3\xA9"), Str("e")},
       "hellohello"},
      {"replace_all by nothing", F_string_replace_all, {Str("a-b-c"), Str("-"), Str("")}, "abc"},
      {"replace stops after the first", F_string_replace, {Str("a-b-c"), Str("-"), Str("+")}, "a+b-c"},
      {"replace of an empty sub", F_string_replace, {Str("abc"), Str(""), Str("x")}, "abc"},
      {"replace_all of a missing sub", F_string_replace_all, {Str("abc"), Str("z"), Str("x")}, "abc"},
      {"repeat", F_string_repeat, {Str("ab"), Num(3)}, "ababab"},
      {"repeat 0 times", F_string_repeat, {Str("ab"), Num(0)}, ""},
      {"letters", F_string_letters, {Str("a1-B2\xC3\xA9z")}, "aBz"},
      {"digits", F_string_digits, {Str("a1-B2\xC3\xA9z")}, "12"},
      {"lettersdigits", F_string_lettersdigits, {Str("a1-B2\xC3\xA9z")}, "a1B2z"},
  });
}

// Only a backslash before the hash protects it, and that backslash stays in the result. Doubling
// is no escape: "##" gives two line breaks.
TEST(StringBuiltins, HashBecomesLineBreakUnlessEscaped) {
  RunTextCases({
      {"a#b", F_string_hash_to_newline, {Str("a#b")}, "a\r\nb"},
      {"a\\#b stays", F_string_hash_to_newline, {Str("a\\#b")}, "a\\#b"},
      {"##", F_string_hash_to_newline, {Str("##")}, "\r\n\r\n"},
      {"a number is its text", F_string_hash_to_newline, {Num(2.5)}, "2.50"},
      {"é# keeps é", F_string_hash_to_newline, {Str("\xC3\xA9#")}, "\xC3\xA9\r\n"},
  });
}

// Whole numbers print without decimals and others with two, but 1e20, whole yet beyond the int64
// range, takes the two-decimal form. string_format pads to total plus decimals: 6 + 2 = 8 columns,
// so "3.14" gets four spaces. Negative totals and decimals count as 0. chr keeps the low 16 bits
// and ansi_char the low 8, so 0x141 becomes 0x41, "A".
TEST(StringBuiltins, TextOfNumbersIsIntegerOrTwoDecimals) {
  RunTextCases({
      {"string(5)", F_string, {Num(5)}, "5"},
      {"string(2.5)", F_string, {Num(2.5)}, "2.50"},
      {"string(-3)", F_string, {Num(-3)}, "-3"},
      {"string(1/3)", F_string, {Num(1.0 / 3)}, "0.33"},
      {"string(-0)", F_string, {Num(-0.0)}, "0"},
      {"string(1e20)", F_string, {Num(1e20)}, "100000000000000000000.00"},
      {"string(true)", F_string, {Bool(true)}, "1"},
      {"string(int64)", F_string, {Int64(-9000000000)}, "-9000000000"},
      {"string(undefined)", F_string, {QXRValue()}, "undefined"},
      {"string_format pads to total + decimals", F_string_format, {Num(3.14159), Num(6), Num(2)}, "    3.14"},
      {"string_format with negative total and decimals", F_string_format, {Num(5), Num(-3), Num(-1)}, "5"},
      {"string_format rounds", F_string_format, {Num(2.675), Num(0), Num(1)}, "2.7"},
      {"string_format of a string is the string", F_string_format, {Str("abc"), Num(9), Num(9)}, "abc"},
      {"chr(233) is two-byte é", F_chr, {Num(233)}, "\xC3\xA9"},
      {"chr(-1) is 0x7F", F_chr, {Num(-1)}, "\x7F"},
      {"chr(0x20AC)", F_chr, {Num(0x20AC)}, "\xE2\x82\xAC"},
      {"chr of the low 16 bits", F_chr, {Num(0x10041)}, "\xE0\x81\x81"},
      {"ansi_char", F_ansi_char, {Num(0x141)}, "A"},
      {"ansi_char of 0 is empty", F_ansi_char, {Num(256)}, ""},
  });
  // A value that is already a string is handed on as it is: the result shares the same RefString,
  // and no copy of the text is made.
  QXRValue text = Str("shared");
  QXRValue r = Call(F_string, {text});
  EXPECT_EQ(r.pRefString, text.pRefString);

  // Total and decimals are each cut to 65536 before the width is summed, so the text has 131072
  // characters instead of the 200 million asked for.
  QXRValue big = Call(F_string_format, {Num(1), Num(100000000), Num(100000000)});
  EXPECT_EQ(TextOf(big).size(), 2u * 65536);  // width and precision are bounded

  // QXOSL_string returns a block that belongs to the caller and must go back through MEM_FREE.
  char* direct = QXOSL_string(Num(7.25));
  EXPECT_STREQ(direct, "7.25");
  MEM_FREE(direct);
  EXPECT_EQ(QXOSL_ord(nullptr), 0);
  // An index below 1 counts as 1, and an empty text gives 0 whatever the index.
  EXPECT_EQ(QXOSL_StringByteAt("abc", 0), 'a');
  EXPECT_EQ(QXOSL_StringByteAt("", 3), 0);
}

// A number is true only above 0.5, so 0.5 itself is false. int64 drops the fraction toward zero:
// -3.7 becomes -3, where rounding down would give -4.
TEST(StringBuiltins, ConversionsGiveTheirKinds) {
  QXRValue r = Call(F_real, {Str("3.5")});
  EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
  EXPECT_EQ(r.val, 3.5);
  QXRValue b = Call(F_bool, {Num(0.6)});
  EXPECT_EQ(RValue_Kind(&b), VALUE_BOOL);
  EXPECT_EQ(b.val, 1.0);
  EXPECT_EQ(Call(F_bool, {Num(0.5)}).val, 0.0);
  QXRValue i = Call(F_int64, {Num(-3.7)});
  EXPECT_EQ(RValue_Kind(&i), VALUE_INT64);
  EXPECT_EQ(i.v64, -3);
  QXRValue p = Call(F_ptr, {Num(4096)});
  EXPECT_EQ(RValue_Kind(&p), VALUE_PTR);
  EXPECT_EQ(p.v64, 4096);
}

TEST(StringBuiltins, CaseMappingUsesTheEnvironmentLocale) {
  // Must come before the first upper or lower call of the process, since a later change of LC_ALL
  // would not be seen. The cases above this one map no letters.
  setenv("LC_ALL", "C.UTF-8", 1);  // read once, at the first case mapping
  RunTextCases({
      {"lower", F_string_lower, {Str("HeLLo 42")}, "hello 42"},
      {"upper", F_string_upper, {Str("HeLLo 42")}, "HELLO 42"},
  });
  // Opened only to learn whether the system has this locale. The plain-letter rows above hold
  // without it, but mapping é to É needs it, so the rest is skipped where it is missing.
  locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (!utf8) GTEST_SKIP() << "no C.UTF-8 locale here";
  freelocale(utf8);
  EXPECT_EQ(TextOf(Call(F_string_upper, {Str(kHello)})), "H\xC3\x89LLO");
  EXPECT_EQ(TextOf(Call(F_string_lower, {Str("\xC3\x89T\xC3\x89")})), "\xC3\xA9t\xC3\xA9");
}

// Text cut short inside a character: every walk ends at the terminator, the
// cut character is the last one and positions after it do not exist.
TEST(StringBuiltins, MalformedTextIsWalkedOnlyUpToItsEnd) {
  // The lead byte decides how many bytes a character claims: E4 announces three, and any two that
  // follow are taken, even plain letters. So E4 x b is one character, and E4 at the end of a text
  // is a character with its bytes missing.
  const std::string cutThree = "a\xE4";           // first byte of a three-byte character
  const std::string cutTwo = "ab\xE4\xBD";        // two of its three bytes
  const std::string swallow = "\xE4xb";           // a lead byte swallowing "xb"
  const std::string loneContinuation = "\x80z";   // taken as a two-byte character
  // string_pos compares at character starts only, so the b inside E4 x b is not found, while
  // string_count looks at bytes and finds it. In E4 x b z the first three bytes are character 1,
  // which puts z at position 2.
  RunNumberCases({
      {"length with a cut three-byte character", F_string_length, {Str(cutThree)}, 2},
      {"length with two of three bytes", F_string_length, {Str(cutTwo)}, 3},
      {"length of a swallowing lead byte", F_string_length, {Str(swallow)}, 1},
      {"length with a lone continuation byte", F_string_length, {Str(loneContinuation)}, 1},
      {"ord_at after the cut character", F_string_ord_at, {Str(cutThree), Num(3)}, -1},
      {"pos inside a character is no match", F_string_pos, {Str("b"), Str(swallow)}, 0},
      {"pos of a cut character needs the whole one", F_string_pos, {Str("\xE4"), Str("\xE4\xBD\xA0")}, 0},
      {"pos after a malformed character", F_string_pos, {Str("z"), Str("\xE4xbz")}, 2},
      {"count is byte-wise", F_string_count, {Str("b"), Str(swallow)}, 1},
  });
  // string_copy passes on the bytes as they stand, but functions that decode and write characters
  // again fill the missing bits with zeros: a lone E4 comes back as E4 80 80, and E4 BD as E4 BD
  // 80. The result can thus be longer than the text that went in.
  RunTextCases({
      {"copy of the cut character", F_string_copy, {Str(cutThree), Num(2), Num(5)}, "\xE4"},
      {"copy beyond it", F_string_copy, {Str(cutThree), Num(3), Num(5)}, ""},
      {"char_at re-encodes the cut character", F_string_char_at, {Str(cutThree), Num(2)}, "\xE4\x80\x80"},
      {"char_at of two of three bytes", F_string_char_at, {Str(cutTwo), Num(3)}, "\xE4\xBD\x80"},
      {"char_at beyond the cut character", F_string_char_at, {Str(cutTwo), Num(4)}, ""},
      {"replace_all skips matches inside a character", F_string_replace_all, {Str(swallow + "b"), Str("b"), Str("B")},
       swallow + "B"},
      {"delete before a cut character re-encodes it", F_string_delete, {Str(cutThree), Num(1), Num(1)}, "\xE4\x80\x80"},
      {"upper of a cut character", F_string_upper, {Str("a\xC3")}, "A\xC3\x80"},
      {"letters skip the swallowed bytes", F_string_letters, {Str(swallow + "c")}, "c"},
  });
}

// The walk reads a four-byte character as a three-byte one and its last
// byte, a continuation, as a two-byte character with the next byte: with "@"
// or nothing after it, that character's code is 0. It is written back as the
// bytes read: no result is cut there.
TEST(StringBuiltins, ACharacterReadAsCodeZeroIsWrittenBackNotCut) {
  // Traced: F0 9F 98 decodes as three bytes to 0x7D8, which is written back in two bytes as DF 98.
  // The last byte, 80, then pairs with what follows. With "@" both give zero bits, so the code is
  // 0 and the bytes 80 40 are kept as read. The walk thus sees two characters here, which is why
  // position 4 in "a" plus this text is its end.
  const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600
  RunTextCases({
      {"insert after a four-byte character", F_string_insert, {Str("XY"), Str("a" + grin), Num(4)}, "a\xDF\x98\x80XY"},
      {"insert past the end", F_string_insert, {Str("!"), Str("hi" + grin), Num(99)}, "hi\xDF\x98\x80!"},
      {"insert before continuation bytes", F_string_insert, {Str("XY"), Str("\x80\x80z"), Num(1)}, "XY\x80\x80z"},
      {"upper keeps the address", F_string_upper, {Str(grin + "@example.com")}, "\xDF\x98\x80@EXAMPLE.COM"},
      {"lower", F_string_lower, {Str("\x80@B")}, "\x80@b"},
      {"delete before continuation bytes", F_string_delete, {Str("a\x80\x80z"), Num(1), Num(1)}, "\x80\x80z"},
      {"delete before a four-byte character", F_string_delete, {Str("x" + grin), Num(1), Num(1)}, "\xDF\x98\x80"},
      {"hash_to_newline", F_string_hash_to_newline, {Str("a\x80@#b")}, "a\x80@\r\nb"},
      {"char_at", F_string_char_at, {Str("\x80@z"), Num(1)}, "\x80@"},
  });
}

// Only the low byte of the value is stored: 0x158 becomes 0x58, "X". Unlike string_byte_at, which
// moves a bad index to the nearest byte, setting at 0, 4 or -1 of a three-byte text changes
// nothing and reports a non-fatal error.
TEST_F(Strings, SetByteAtOutOfRangeReportsAndReturnsTheCopy) {
  EXPECT_EQ(TextOf(Call(F_string_set_byte_at, {Str("abc"), Num(2), Num(0x158)})), "aXc");
  EXPECT_FALSE(Display_Error_Occurred);
  for (double n : {0.0, 4.0, -1.0}) {
    // Forgets the previous round's error, so that each index has to raise its own.
    Clear();
    EXPECT_EQ(TextOf(Call(F_string_set_byte_at, {Str("abc"), Num(n), Num('X')})), "abc");
    EXPECT_TRUE(Reported("string_set_byte_at : index beyond end of string"));
    EXPECT_FALSE(LastWasFatal());
  }
}

// 8 bytes times 2^30 is 2^33, which wraps to 0 in 32 bits. The size must be worked out in a wider
// type, or a tiny block would be made for a huge text.
TEST_F(Strings, RepeatBeyondTheLongestTextIsAnErrorNotAnOverflow) {
  EXPECT_EQ(TextOf(Call(F_string_repeat, {Str("abcdefgh"), Num(1 << 30)})), "");
  EXPECT_TRUE(Reported("string_repeat"));
  EXPECT_FALSE(LastWasFatal());
}

// Every built-in that makes a text refuses one past the text limit, with
// its name in the error and the empty text as its result, before building
// it: the limit is lowered here, so a refused result would have been small
// and the counts show whether the size was checked first.
TEST_F(Strings, ResultsPastTheTextLimitAreRefusedBeforeTheyAreBuilt) {
  struct Limited {
    const char* what;
    TRoutine f;
    std::initializer_list<QXRValue> args;
    const char* refusal;  // null: within the limit
  };
  // Sizes are measured against a limit of 10 bytes: 2 + 8 just fits and 3 + 8 does not. The limit
  // counts bytes, not characters: "abcde" put into three é is 8 characters but 5 + 6 = 11 bytes,
  // so it is refused.
  const std::string eight(8, 'x');
  const std::string e3 = "\xC3\xA9\xC3\xA9\xC3\xA9";  // three two-byte characters
  const Limited rows[] = {
      {"insert to exactly the limit", F_string_insert, {Str("ab"), Str(eight), Num(3)}, nullptr},
      {"insert one byte past", F_string_insert, {Str("abc"), Str(eight), Num(3)}, "string_insert : the result would be too long"},
      {"insert of a long text into an empty one", F_string_insert, {Str(std::string(11, 'y')), Str(""), Num(1)},
       "string_insert : the result would be too long"},
      {"insert counts the bytes of re-encoded characters", F_string_insert, {Str("abcde"), Str(e3), Num(2)},
       "string_insert : the result would be too long"},
      {"repeat to the limit", F_string_repeat, {Str("ab"), Num(5)}, nullptr},
      {"repeat past", F_string_repeat, {Str("ab"), Num(6)}, "string_repeat : the result would be too long"},
      {"repeat of a huge count", F_string_repeat, {Str("x"), Num(1.5e9)}, "string_repeat : the result would be too long"},
      {"replace_all past", F_string_replace_all, {Str("aaaa"), Str("a"), Str("bbb")},
       "string_replace_all : the result would be too long"},
      {"replace past", F_string_replace, {Str("abc"), Str("b"), Str(eight + "zz")}, "string_replace : the result would be too long"},
      {"format past", F_string_format, {Num(1), Num(20), Num(0)}, "string_format : the result would be too long"},
  };
  // Lowered only after the rows are built, and put back at the end of the case. The loop must keep
  // to EXPECT checks: an ASSERT or an early return would leave the small limit in force for later
  // cases.
  g_TextBytesLimit = 10;
  for (const Limited& r : rows) {
    Clear();
    const std::string text = TextOf(Call(r.f, r.args));
    // The accepted rows are made to land exactly on the limit, which proves that 10 bytes are
    // still allowed and not only 9.
    if (!r.refusal) {
      EXPECT_EQ(text.size(), 10u) << r.what;
      EXPECT_FALSE(Display_Error_Occurred) << r.what;
      continue;
    }
    EXPECT_EQ(text.size(), 0u) << r.what;
    EXPECT_TRUE(Reported(r.refusal)) << r.what;
    EXPECT_FALSE(LastWasFatal()) << r.what;
  }
  g_TextBytesLimit = kTextBytesMax;
}

// Under an address-space cap a result within the text limit whose block
// cannot be had is refused with an error, and the next call works: run in a
// child whose cap is what it has now and a little more. The sanitizer build
// reserves its shadow memory up front and cannot run under such a cap.
TEST_F(Strings, AResultWhoseBlockCannotBeHadIsRefusedUnderAnAddressSpaceCap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap";
#else
  // The child gets 256 MiB beyond what it already uses. The refused rows need about 400 million
  // bytes each: too much for the cap, but within the text limit, so the error must be the one for
  // memory and not the one for length.
  const int status = RunUnderAddressCapCode(256u << 20, [&] {
    const std::string big(1 << 20, 'x');  // 1 MiB: under the cap
    struct Row {
      TRoutine f;
      std::initializer_list<QXRValue> args;
      const char* refusal;
    } rows[] = {
        {F_string_repeat, {Str("x"), Num(400e6)}, "string_repeat : out of memory"},
        {F_string_insert, {Str("ab"), Str(big), Num(2)}, nullptr},
        {F_string_repeat, {Str(big), Num(400)}, "string_repeat : out of memory"},
        {F_string_replace_all, {Str(big), Str("x"), Str(std::string(400, 'y'))}, "string_replace_all : out of memory"},
        {F_string_repeat, {Str("ab"), Num(3)}, nullptr},
    };
    // Counts rows from 1, so a failure in the third row ends the child with 23. The exit code
    // carries the verdict, as the check happens in the child and the parent sees only its status.
    int code = 0;
    for (const Row& r : rows) {
      ++code;
      Clear();
      const std::string text = TextOf(Call(r.f, r.args));
      // A refused row must give an empty text and its own non-fatal error; an accepted row must
      // give some text and no error. The accepted rows come after refused ones, to show that a
      // failed allocation leaves the next call working.
      if (r.refusal ? !(text.empty() && Reported(r.refusal) && !LastWasFatal()) : (text.empty() || Display_Error_Occurred))
        return 20 + code;
    }
    return 0;
  });
  EXPECT_EQ(status, 0) << "20 + the row that went wrong; 2: the cap could not be set; -1: the child crashed";
#endif
}

// The built-in does no type check of its own here: the message comes from the shared getter that
// fetches text arguments, so it names the array kind and not string_length.
TEST_F(Strings, TextArgumentOfTheWrongKindIsTheGettersError) {
  QXRValue arrayValue;
  CreateArray(&arrayValue, 1, 1.0);
  Call(F_string_length, {arrayValue});
  EXPECT_TRUE(Reported("incorrect type (array) expecting a String (QXGS)"));
}

// A text whose block holds more bytes after its terminator: a walk that
// stepped over the terminator inside a cut character would find them.
TEST(StringBuiltins, WalksNeverReachBytesAfterTheTerminator) {
  // Eight bytes in all: a, E4, the terminator, three z, C3 and the literal's own closing zero.
  // Stepping three bytes from the E4 at index 1 would land on index 4, a z beyond the terminator.
  static const char kBlock[] = "a\xE4\0zzz\xC3";
  char* block = static_cast<char*>(MEM_ALLOC(sizeof kBlock));
  memcpy(block, kBlock, sizeof kBlock);
  // Put together by hand, because the block has to be longer than the text it stands for: m_size
  // says 2, the a and the E4, while the z bytes lie behind.
  QXRValue s;
  s.kind = VALUE_STRING;
  s.pRefString = RefString::Create(nullptr);
  s.pRefString->m_thing = block;
  s.pRefString->m_size = 2;
  // The cut E4 is character 2 and the last one. Finding a z, or a character at position 3, would
  // mean that the walk had left the text.
  RunNumberCases({
      {"length", F_string_length, {s}, 2},
      {"pos of a byte after the terminator", F_string_pos, {Str("z"), s}, 0},
      {"count of a byte after the terminator", F_string_count, {Str("z"), s}, 0},
      {"ord_at 3", F_string_ord_at, {s, Num(3)}, -1},
  });
  // Copy and replace_all without a match give the two bytes unchanged; the others write the cut
  // character again with zero bits for the missing bytes. Position 3 is the end of the text, so
  // the insert lands after E4 80 80.
  RunTextCases({
      {"copy of everything", F_string_copy, {s, Num(1), Num(9)}, "a\xE4"},
      {"char_at 3", F_string_char_at, {s, Num(3)}, ""},
      {"upper re-encodes only the text", F_string_upper, {s}, "A\xE4\x80\x80"},
      {"insert at the end", F_string_insert, {Str("!"), s, Num(3)}, "a\xE4\x80\x80!"},
      {"replace_all", F_string_replace_all, {s, Str("z"), Str("y")}, "a\xE4"},
      {"hash_to_newline", F_string_hash_to_newline, {s}, "a\xE4\x80\x80"},
  });
}

/* ext_lib.c -- a tiny native library the external-call tests load: numbers
   and texts in, numbers and texts out, and every argument weighted by its
   position so that a swapped or dropped argument shows. */
#include <stdio.h>
#include <string.h>

/* Offers plain C functions whose arguments are doubles or C strings and whose results are a double
   or a C string, so a caller's handling of each signature can be read off the answer. Most results
   are sums in which an argument's weight is its position. Texts built here sit in a static buffer
   inside the function that returns them, so they outlive the call until that function runs again.
   The event part needs ext_RegisterCallbacks before ext_raise, and the start and end counters last
   as long as the library stays loaded. */
double ext_answer(void) { return 42; }

/* Subtraction shows the order of the arguments: 5 and 3 give 2, while the swapped pair gives -2. */
double ext_sub(double a, double b) { return a - b; }

/* Counts bytes up to the terminator, so the text must not be null and a UTF-8 character may count
   more than once. */
double ext_length(const char* text) { return (double)strlen(text); }

/* Texts and numbers interleaved: 1000 |s1| + 100 a + 10 |s2| + b. */
double ext_mix(const char* s1, double a, const char* s2, double b) {
  /* With "ab", 3, "xyz" and 4 this is 2000 + 300 + 30 + 4 = 2334. While each length or number is a
     single digit, each argument can be read from its own decimal place. */
  return 1000.0 * (double)strlen(s1) + 100.0 * a + 10.0 * (double)strlen(s2) + b;
}

/* The caller must not free the result and has to copy it before the next call, which overwrites
   the buffer. "a", 2.5 and "b" give "a-2.5-b"; longer output is cut to 255 characters, and %g
   keeps six significant digits. */
const char* ext_join(const char* a, double n, const char* b) {
  static char text[256];
  snprintf(text, sizeof text, "%s-%g-%s", a, n, b);
  return text;
}

/* Points at a string literal, which must be neither written to nor freed. */
const char* ext_name(void) { return "tiny"; }

/* The values 1 to 5 give 1 + 4 + 9 + 16 + 25 = 55; with the first two swapped the sum is 54.
   Exchanging two unequal arguments changes the sum, because their weights differ. */
double ext_weigh5(double a1, double a2, double a3, double a4, double a5) {
  return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5;
}

/* Sixteen doubles exceed the eight floating-point argument registers of the usual 64-bit Unix
   conventions, so the later ones travel on the stack. The values 1 to 16 give 1496, and sixteen
   ones give 136, so a lost argument shows too. */
double ext_weigh16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                   double a10, double a11, double a12, double a13, double a14, double a15, double a16) {
  return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + 9 * a9 + 10 * a10 + 11 * a11 +
         12 * a12 + 13 * a13 + 14 * a14 + 15 * a15 + 16 * a16;
}

/* A null result is not the same as an empty text, so the caller has to test the pointer before
   reading from it. */
const char* ext_null(void) { return NULL; }

/* The engine's entry points, kept so that a later call can raise an event. */
typedef int (*ext_async_fn)(int map, int subtype);
/* Variadic, so the compiler cannot check or convert what follows the count; the call has to pass
   the exact types itself. */
typedef int (*ext_map_fn)(int count, ...);
typedef int (*ext_add_real_fn)(int map, const char* key, double value);
typedef int (*ext_add_text_fn)(int map, const char* key, const char* value);
/* These four pointers start out null, as static storage does in C, and are filled together by
   ext_RegisterCallbacks. */
static ext_async_fn s_async;
static ext_map_fn s_map;
static ext_add_real_fn s_add_real;
static ext_add_text_fn s_add_text;

/* The addresses arrive as char pointers, the type used for text arguments, and go through void*
   into function pointers, a conversion that POSIX systems support. Their order is fixed: event,
   map, add number, add text. All four must be given together, since ext_raise tests just the first
   before it uses the others. */
void ext_RegisterCallbacks(char* a, char* b, char* c, char* d) {
  s_async = (ext_async_fn)(void*)a;
  s_map = (ext_map_fn)(void*)b;
  s_add_real = (ext_add_real_fn)(void*)c;
  s_add_text = (ext_add_text_fn)(void*)d;
}

/* Raises one event of the given subtype with a map of four entries. */
double ext_raise(double subtype) {
  /* Before registration there is nothing to call, so the answer is -1 instead of a jump through a
     null pointer. */
  if (s_async == NULL) return -1;
  /* The count of 2 covers two groups of key, number and text: "who" comes with the text "ext", and
     "level" with 3.0 and no text. The numbers are written as doubles and the last NULL is cast
     because a bare 0 or NULL could be passed as an int, which a variadic function would misread. */
  int map = s_map(2, "who", 0.0, "ext", "level", 3.0, (const char*)NULL);
  s_add_real(map, "score", 12.5);
  s_add_text(map, "note", "done");
  /* Both extra entries are in the map before it is handed over with the event. The cast drops any
     fraction of the subtype, so 70.9 becomes 70, and the callback's int goes back to the caller as
     a double. */
  return s_async(map, (int)subtype);
}

/* Start and end functions of an extension file, counted. */
static int s_starts, s_ends;
/* Increments first, so the first call answers 1. */
double ext_start(void) { return ++s_starts; }
double ext_end(void) { return ++s_ends; }
/* Packs both counters into one number: two starts and one end give 21. The digits stay separable
   while there are fewer than ten ends. */
double ext_counts(void) { return 10.0 * s_starts + s_ends; }

/* The same sum as ext_k_rrrr: 1, 2, 3 and 4 give 30. */
double ext_weigh4(double a1, double a2, double a3, double a4) { return a1 + 2 * a2 + 3 * a3 + 4 * a4; }

/* Every layout of up to four arguments: ext_k_<kinds> answers a number and
 ext_t_<kinds> the same number as text, where a real counts its value and a
 text its length, each weighted by its position (k = 1, 2, ...). */
double ext_k_(void) { return 0.0; }
const char* ext_t_(void) {
  /* Static so that the pointer stays valid after the return. Each function has its own buffer, so
     results of two different functions can be held at once, but not two results of the same one. */
  static char text[32];
  /* Six significant digits with sign and exponent take at most 13 characters, so 32 are enough for
     whatever %g produces from a double. */
  snprintf(text, sizeof text, "%g", 0.0);
  return text;
}
double ext_k_r(double a0) { return 1 * a0; }
const char* ext_t_r(double a0) {
  static char text[32];
  /* %g drops trailing zeros, so 3.0 becomes "3" and 12.5 stays "12.5". From a million on it
     switches to an exponent, and the text may then hold fewer digits than the number ext_k_r
     returns. */
  snprintf(text, sizeof text, "%g", 1 * a0);
  return text;
}
double ext_k_s(const char* a0) { return 1 * (double)strlen(a0); }
const char* ext_t_s(const char* a0) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0));
  return text;
}
double ext_k_rr(double a0, double a1) { return 1 * a0 + 2 * a1; }
const char* ext_t_rr(double a0, double a1) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * a1);
  return text;
}
/* 2.5 and "abc" give 2.5 + 2 * 3 = 8.5. The same values in the order of ext_k_sr give 3 + 2 * 2.5
   = 8, so the two layouts can be told apart. */
double ext_k_rs(double a0, const char* a1) { return 1 * a0 + 2 * (double)strlen(a1); }
const char* ext_t_rs(double a0, const char* a1) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * (double)strlen(a1));
  return text;
}
double ext_k_sr(const char* a0, double a1) { return 1 * (double)strlen(a0) + 2 * a1; }
const char* ext_t_sr(const char* a0, double a1) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * a1);
  return text;
}
/* Two texts differ here by length alone: "a" and "bcd" give 1 + 6 = 7, and swapped they give 5.
   Texts of equal length would hide a swap. */
double ext_k_ss(const char* a0, const char* a1) { return 1 * (double)strlen(a0) + 2 * (double)strlen(a1); }
const char* ext_t_ss(const char* a0, const char* a1) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * (double)strlen(a1));
  return text;
}
double ext_k_rrr(double a0, double a1, double a2) { return 1 * a0 + 2 * a1 + 3 * a2; }
const char* ext_t_rrr(double a0, double a1, double a2) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * a1 + 3 * a2);
  return text;
}
double ext_k_rrs(double a0, double a1, const char* a2) { return 1 * a0 + 2 * a1 + 3 * (double)strlen(a2); }
const char* ext_t_rrs(double a0, double a1, const char* a2) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * a1 + 3 * (double)strlen(a2));
  return text;
}
/* On 64-bit Unix systems numbers and pointers use separate argument registers, so a2 is the second
   floating-point argument although it is third in the list. 1, "ab" and 3 give 1 + 4 + 9 = 14. */
double ext_k_rsr(double a0, const char* a1, double a2) { return 1 * a0 + 2 * (double)strlen(a1) + 3 * a2; }
const char* ext_t_rsr(double a0, const char* a1, double a2) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * (double)strlen(a1) + 3 * a2);
  return text;
}
double ext_k_rss(double a0, const char* a1, const char* a2) { return 1 * a0 + 2 * (double)strlen(a1) + 3 * (double)strlen(a2); }
const char* ext_t_rss(double a0, const char* a1, const char* a2) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * (double)strlen(a1) + 3 * (double)strlen(a2));
  return text;
}
double ext_k_srr(const char* a0, double a1, double a2) { return 1 * (double)strlen(a0) + 2 * a1 + 3 * a2; }
const char* ext_t_srr(const char* a0, double a1, double a2) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * a1 + 3 * a2);
  return text;
}
/* The mirror of ext_k_rsr: the number now stands between two texts. "a", 2 and "abc" give 1 + 4 +
   9 = 14. */
double ext_k_srs(const char* a0, double a1, const char* a2) { return 1 * (double)strlen(a0) + 2 * a1 + 3 * (double)strlen(a2); }
const char* ext_t_srs(const char* a0, double a1, const char* a2) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * a1 + 3 * (double)strlen(a2));
  return text;
}
double ext_k_ssr(const char* a0, const char* a1, double a2) { return 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * a2; }
const char* ext_t_ssr(const char* a0, const char* a1, double a2) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * a2);
  return text;
}
/* Three pointers and no number: "a", "ab" and "abc" give 1 + 4 + 9 = 14. */
double ext_k_sss(const char* a0, const char* a1, const char* a2) { return 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * (double)strlen(a2); }
const char* ext_t_sss(const char* a0, const char* a1, const char* a2) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * (double)strlen(a2));
  return text;
}
/* With four arguments there are sixteen layouts, one for each choice of r or s per position,
   listed as if counting in binary with r before s. */
double ext_k_rrrr(double a0, double a1, double a2, double a3) { return 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3; }
const char* ext_t_rrrr(double a0, double a1, double a2, double a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * a1 + 3 * a2 + 4 * a3);
  return text;
}
double ext_k_rrrs(double a0, double a1, double a2, const char* a3) { return 1 * a0 + 2 * a1 + 3 * a2 + 4 * (double)strlen(a3); }
const char* ext_t_rrrs(double a0, double a1, double a2, const char* a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * a1 + 3 * a2 + 4 * (double)strlen(a3));
  return text;
}
double ext_k_rrsr(double a0, double a1, const char* a2, double a3) { return 1 * a0 + 2 * a1 + 3 * (double)strlen(a2) + 4 * a3; }
const char* ext_t_rrsr(double a0, double a1, const char* a2, double a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * a1 + 3 * (double)strlen(a2) + 4 * a3);
  return text;
}
double ext_k_rrss(double a0, double a1, const char* a2, const char* a3) { return 1 * a0 + 2 * a1 + 3 * (double)strlen(a2) + 4 * (double)strlen(a3); }
const char* ext_t_rrss(double a0, double a1, const char* a2, const char* a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * a1 + 3 * (double)strlen(a2) + 4 * (double)strlen(a3));
  return text;
}
double ext_k_rsrr(double a0, const char* a1, double a2, double a3) { return 1 * a0 + 2 * (double)strlen(a1) + 3 * a2 + 4 * a3; }
const char* ext_t_rsrr(double a0, const char* a1, double a2, double a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * (double)strlen(a1) + 3 * a2 + 4 * a3);
  return text;
}
/* Alternating kinds: 1, "ab", 3 and "abcd" give 1 + 4 + 9 + 16 = 30, the same total as four
   numbers 1 to 4, because a text counts as its length. */
double ext_k_rsrs(double a0, const char* a1, double a2, const char* a3) { return 1 * a0 + 2 * (double)strlen(a1) + 3 * a2 + 4 * (double)strlen(a3); }
const char* ext_t_rsrs(double a0, const char* a1, double a2, const char* a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * (double)strlen(a1) + 3 * a2 + 4 * (double)strlen(a3));
  return text;
}
double ext_k_rssr(double a0, const char* a1, const char* a2, double a3) { return 1 * a0 + 2 * (double)strlen(a1) + 3 * (double)strlen(a2) + 4 * a3; }
const char* ext_t_rssr(double a0, const char* a1, const char* a2, double a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * (double)strlen(a1) + 3 * (double)strlen(a2) + 4 * a3);
  return text;
}
double ext_k_rsss(double a0, const char* a1, const char* a2, const char* a3) { return 1 * a0 + 2 * (double)strlen(a1) + 3 * (double)strlen(a2) + 4 * (double)strlen(a3); }
const char* ext_t_rsss(double a0, const char* a1, const char* a2, const char* a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * a0 + 2 * (double)strlen(a1) + 3 * (double)strlen(a2) + 4 * (double)strlen(a3));
  return text;
}
double ext_k_srrr(const char* a0, double a1, double a2, double a3) { return 1 * (double)strlen(a0) + 2 * a1 + 3 * a2 + 4 * a3; }
const char* ext_t_srrr(const char* a0, double a1, double a2, double a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * a1 + 3 * a2 + 4 * a3);
  return text;
}
double ext_k_srrs(const char* a0, double a1, double a2, const char* a3) { return 1 * (double)strlen(a0) + 2 * a1 + 3 * a2 + 4 * (double)strlen(a3); }
const char* ext_t_srrs(const char* a0, double a1, double a2, const char* a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * a1 + 3 * a2 + 4 * (double)strlen(a3));
  return text;
}
/* The other alternation, starting with a text: "ab", 1, "a" and 5 give 2 + 2 + 3 + 20 = 27. */
double ext_k_srsr(const char* a0, double a1, const char* a2, double a3) { return 1 * (double)strlen(a0) + 2 * a1 + 3 * (double)strlen(a2) + 4 * a3; }
const char* ext_t_srsr(const char* a0, double a1, const char* a2, double a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * a1 + 3 * (double)strlen(a2) + 4 * a3);
  return text;
}
double ext_k_srss(const char* a0, double a1, const char* a2, const char* a3) { return 1 * (double)strlen(a0) + 2 * a1 + 3 * (double)strlen(a2) + 4 * (double)strlen(a3); }
const char* ext_t_srss(const char* a0, double a1, const char* a2, const char* a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * a1 + 3 * (double)strlen(a2) + 4 * (double)strlen(a3));
  return text;
}
/* Texts first, then numbers: "abc", "a", 2 and 1 give 3 + 2 + 6 + 4 = 15. */
double ext_k_ssrr(const char* a0, const char* a1, double a2, double a3) { return 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * a2 + 4 * a3; }
const char* ext_t_ssrr(const char* a0, const char* a1, double a2, double a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * a2 + 4 * a3);
  return text;
}
double ext_k_ssrs(const char* a0, const char* a1, double a2, const char* a3) { return 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * a2 + 4 * (double)strlen(a3); }
const char* ext_t_ssrs(const char* a0, const char* a1, double a2, const char* a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * a2 + 4 * (double)strlen(a3));
  return text;
}
double ext_k_sssr(const char* a0, const char* a1, const char* a2, double a3) { return 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * (double)strlen(a2) + 4 * a3; }
const char* ext_t_sssr(const char* a0, const char* a1, const char* a2, double a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * (double)strlen(a2) + 4 * a3);
  return text;
}
/* Four texts, each of which must be non-null, since strlen reads them all: "a", "b", "c" and "dd"
   give 1 + 2 + 3 + 8 = 14. */
double ext_k_ssss(const char* a0, const char* a1, const char* a2, const char* a3) { return 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * (double)strlen(a2) + 4 * (double)strlen(a3); }
const char* ext_t_ssss(const char* a0, const char* a1, const char* a2, const char* a3) {
  static char text[32];
  snprintf(text, sizeof text, "%g", 1 * (double)strlen(a0) + 2 * (double)strlen(a1) + 3 * (double)strlen(a2) + 4 * (double)strlen(a3));
  return text;
}

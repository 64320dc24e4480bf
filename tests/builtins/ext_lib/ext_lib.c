/* ext_lib.c -- a tiny native library the external-call tests load: numbers
   and texts in, numbers and texts out, and every argument weighted by its
   position so that a swapped or dropped argument shows. */
#include <stdio.h>
#include <string.h>

double ext_answer(void) { return 42; }

double ext_sub(double a, double b) { return a - b; }

double ext_length(const char* text) { return (double)strlen(text); }

/* Texts and numbers interleaved: 1000 |s1| + 100 a + 10 |s2| + b. */
double ext_mix(const char* s1, double a, const char* s2, double b) {
  return 1000.0 * (double)strlen(s1) + 100.0 * a + 10.0 * (double)strlen(s2) + b;
}

const char* ext_join(const char* a, double n, const char* b) {
  static char text[256];
  snprintf(text, sizeof text, "%s-%g-%s", a, n, b);
  return text;
}

const char* ext_name(void) { return "tiny"; }

double ext_weigh5(double a1, double a2, double a3, double a4, double a5) {
  return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5;
}

double ext_weigh16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                   double a10, double a11, double a12, double a13, double a14, double a15, double a16) {
  return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + 9 * a9 + 10 * a10 + 11 * a11 +
         12 * a12 + 13 * a13 + 14 * a14 + 15 * a15 + 16 * a16;
}

const char* ext_null(void) { return NULL; }

/* The engine's entry points, kept so that a later call can raise an event. */
typedef int (*ext_async_fn)(int map, int subtype);
typedef int (*ext_map_fn)(int count, ...);
typedef int (*ext_add_real_fn)(int map, const char* key, double value);
typedef int (*ext_add_text_fn)(int map, const char* key, const char* value);
static ext_async_fn s_async;
static ext_map_fn s_map;
static ext_add_real_fn s_add_real;
static ext_add_text_fn s_add_text;

void ext_RegisterCallbacks(char* a, char* b, char* c, char* d) {
  s_async = (ext_async_fn)(void*)a;
  s_map = (ext_map_fn)(void*)b;
  s_add_real = (ext_add_real_fn)(void*)c;
  s_add_text = (ext_add_text_fn)(void*)d;
}

/* Raises one event of the given subtype with a map of four entries. */
double ext_raise(double subtype) {
  if (s_async == NULL) return -1;
  int map = s_map(2, "who", 0.0, "ext", "level", 3.0, (const char*)NULL);
  s_add_real(map, "score", 12.5);
  s_add_text(map, "note", "done");
  return s_async(map, (int)subtype);
}

/* Start and end functions of an extension file, counted. */
static int s_starts, s_ends;
double ext_start(void) { return ++s_starts; }
double ext_end(void) { return ++s_ends; }
double ext_counts(void) { return 10.0 * s_starts + s_ends; }

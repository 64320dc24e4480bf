// random_builtins.h -- the random-number built-ins and their direct entry
// points, all drawing from the engine generator (engine/core/random.h) with a
// fixed number of words per call, so a seed gives the same game every run.
#pragma once

#include <cstdint>

#include "engine/core/function_table.h"
#include "engine/core/qx_rvalue.h"

// ---- direct entry points for compiled code ----
double QXOSL_random(double n);                        // one word
double QXOSL_random_range(double a, double b);        // one word
int32_t QXOSL_irandom(int32_t n);                     // two words
int32_t QXOSL_irandom_range(int32_t a, int32_t b);    // two words
// One word (none for count 0); the result is released first.
QXRValue& QXOSL_choose(QXRValue& result, int count, QXRValue** values);

// The 64-bit forms behind irandom and irandom_range.
int64_t Random_IRandom(int64_t n);
int64_t Random_IRandomRange(int64_t a, int64_t b);

// The clock randomize seeds from, in microseconds: by default the timing
// clock's reading (engine/core/timing.h). The program's test switch
// TUFFET_RANDOMIZE_CLOCK replaces it, so that a played-back run seeds the
// same way every time.
extern int64_t (*g_RandomizeClock)();

// ---- built-ins (TRoutine) ----
void F_random(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_random_range(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_irandom(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_irandom_range(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_choose(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_random_set_seed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_random_get_seed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_randomize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_random_use_old_version(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

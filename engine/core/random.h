// random.h -- the process-wide pseudo-random generator (WELL512a, seeded by
// a small linear congruential generator) behind every random decision.
#pragma once

#include <cstdint>

// The seed last given to InitRandom (0 until the game seeds).
extern int g_nRandSeed;

// Keeps the seed, refills the whole state from it and restarts at word 0.
int InitRandom(int seed);
// Selects the older tempering mask (random_use_old_version).
void ChangeToOldPoly(bool flag);

// The next 32-bit output word.
uint32_t QXRandom();
// The next word with its top bit cleared: 0 to 2^31 - 1.
int iQXRandom();
// The next word scaled into [0, x) for positive x.
double fQXRandom(double x);
// The next word modulo |n|: 0 to |n| - 1. For n of 0 the word is still drawn
// and the answer is 0 (an empty range yields its only start).
int QXRandom(int n);

// The 16 state words (read-only view, for saving and checking the state).
const uint32_t* Random_State();

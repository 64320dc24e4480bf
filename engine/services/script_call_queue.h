// script_call_queue.h -- script calls raised outside the game step (a
// service's completion handler, an extension's worker thread) and run by the
// main thread at the start of each step's asynchronous stage.
#pragma once

#include <string>

// One argument of a queued call: a text or a number.
struct OSLValue {
  bool isText = false;
  std::string text;
  double number = 0;
  static OSLValue Text(std::string t) {
    OSLValue v;
    v.isText = true;
    v.text = std::move(t);
    return v;
  }
  static OSLValue Number(double n) {
    OSLValue v;
    v.number = n;
    return v;
  }
};

// Queues a call of script index with argc arguments copied from args; any
// thread. Returns once the values are queued; never waits for running
// scripts.
void OSLCallback(int scriptIndex, int argc, const OSLValue* args);

// Main thread: runs every queued call in queue order with no self and no
// other. Calls queued while they run (by them or by other threads) run in
// the same drain, in rounds of at most kMaxRounds batches; what is still
// queued after that waits for the next step. A head that is not a number or
// is negative is dropped; an unknown script index is reported; a call whose
// count runs past the values queued is dropped.
void ProcessOSLCallbacks();
constexpr int kOSLCallbackMaxRounds = 64;

// Queued values not yet run (for the tests and the shutdown).
size_t OSLCallback_Pending();
// Drops everything queued.
void OSLCallback_Clear();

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

// Queues a call of script index with argc arguments copied from args (a
// text as a string, a number as a real) into the script ds_queue, made on
// the first call; any thread. Returns once the values are queued; never
// waits for running scripts. A negative index queues nothing.
void OSLCallback(int scriptIndex, int argc, const OSLValue* args);

// Main thread: runs every queued call in queue order with no self and no
// other. Calls queued while they run (by them or by other threads) run in
// the same drain, up to kOSLCallbackMaxCalls calls; what is still queued
// after that waits for the next step. A head that is not a number or is
// negative is dropped; an index that names no script runs nothing, silently.
void ProcessOSLCallbacks();
constexpr int kOSLCallbackMaxCalls = 65536;

// Queued values not yet run (for the tests and the shutdown).
size_t OSLCallback_Pending();
// The id of the script ds_queue that holds the calls; -1 before the first.
int OSLCallback_QueueId();
// Drops everything queued.
void OSLCallback_Clear();

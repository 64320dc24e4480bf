// script_call_queue.cpp -- queued script calls kept flattened (head, count,
// arguments) in a script ds_queue made on first use, under the lock
// "comsoslcallbacks". The drain takes one call at a time out of the queue
// under the lock and runs it with the lock released, so a producer never
// waits for a script (and a script that waits for a producer never hangs).
#include "engine/services/script_call_queue.h"

#include <mutex>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"
#include "engine/data/ds_native.h"

namespace {

std::recursive_mutex g_lock;  // "comsoslcallbacks"
int g_queue = -1;             // the ds_queue's id; -1 while there is none

// The queue, made when there is none (or a script destroyed it). Under the
// lock.
int Queue() {
  if (g_queue < 0 || !DsQueueExists(g_queue)) g_queue = DsQueueCreate();
  return g_queue;
}

// The head of a call: a number that is not negative.
bool IsIndex(const RValue& v, double* number) {
  return RValue_NumberPayload(&v, number) && *number >= 0 && *number < 2147483647.0;
}

// One call taken out of the queue: false when the queue is empty. A
// malformed head is dropped and the next value tried; a count that is not a
// number counts as none, one beyond the values queued as those there are.
bool TakeCall(int* script, std::vector<RValue>* args) {
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  if (g_queue < 0 || !DsQueueExists(g_queue)) return false;  // none yet, or a script destroyed it
  while (DsQueueSize(g_queue) > 0) {
    RValue head;
    RValue_SetUndefined(&head);
    DsQueueDequeue(g_queue, &head);
    double index = 0;
    const bool isIndex = IsIndex(head, &index);
    FREE_RValue(&head);
    if (!isIndex) continue;
    RValue count;
    RValue_SetUndefined(&count);
    DsQueueDequeue(g_queue, &count);
    double n = 0;
    if (!RValue_NumberPayload(&count, &n) || !(n > 0)) n = 0;
    FREE_RValue(&count);
    const int left = DsQueueSize(g_queue);
    const int taken = n > left ? left : static_cast<int>(n);
    args->resize(static_cast<size_t>(taken));
    for (RValue& a : *args) {
      RValue_SetUndefined(&a);
      DsQueueDequeue(g_queue, &a);
    }
    *script = static_cast<int>(index);
    return true;
  }
  return false;
}

void RunCall(int script, std::vector<RValue>& cells) {
  const int count = static_cast<int>(cells.size());
  DynamicArrayOfRValue args{count, cells.empty() ? nullptr : cells.data()};
  RValue result;
  RValue_SetUndefined(&result);
  Code_Error_Occured = false;
  // An index that names no script runs nothing and says nothing.
  Script_Perform(script, nullptr, nullptr, count, &result, &args);
  FREE_RValue(&result);
  if (Code_Error_Occured && Display_Error_Message && Display_Error_Message->m_thing)
    Error_Show_Action(Display_Error_Message->m_thing, false);
  for (RValue& c : cells) FREE_RValue(&c);
}

}  // namespace

void OSLCallback(int scriptIndex, int argc, const OSLValue* args) {
  // A negative index would be dropped by the drain alone, leaving its count
  // to be read as the head of a call nobody made: it is not queued.
  if (scriptIndex < 0) return;
  if (argc < 0 || (argc > 0 && !args)) argc = 0;
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  const int queue = Queue();
  const char* none = nullptr;
  DsQueueEnqueue(queue, 2, static_cast<double>(scriptIndex), none, static_cast<double>(argc), none);
  for (int i = 0; i < argc; ++i)
    DsQueueEnqueue(queue, 1, args[i].isText ? 0.0 : args[i].number, args[i].isText ? args[i].text.c_str() : none);
}

void ProcessOSLCallbacks() {
  int script = 0;
  std::vector<RValue> args;
  for (int run = 0; run < kOSLCallbackMaxCalls && TakeCall(&script, &args); ++run) RunCall(script, args);
}

size_t OSLCallback_Pending() {
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  return DsQueueExists(g_queue) ? static_cast<size_t>(DsQueueSize(g_queue)) : 0;
}

int OSLCallback_QueueId() {
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  return g_queue;
}

void OSLCallback_Clear() {
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  if (DsQueueExists(g_queue)) DsQueueClear(g_queue);
}

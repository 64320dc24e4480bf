// script_call_queue.cpp -- a private queue of flattened calls (head, count,
// arguments) under its own lock. The drain swaps the queue out under the
// lock and runs the calls with the lock released, so producers only ever
// wait for a swap, never for a script.
#include "engine/services/script_call_queue.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"

namespace {

std::mutex g_lock;  // "comsoslcallbacks"
std::deque<OSLValue> g_queue;

bool IsIndex(const OSLValue& v) { return !v.isText && v.number >= 0 && v.number < 2147483647.0; }

void RunCall(int script, std::deque<OSLValue>& batch, int count) {
  DynamicArrayOfRValue args{count, nullptr};
  RValue* cells = count > 0 ? new RValue[static_cast<size_t>(count)] : nullptr;
  args.arr = cells;
  for (int i = 0; i < count; ++i) {
    RValue_SetUndefined(&cells[i]);
    OSLValue v = std::move(batch.front());
    batch.pop_front();
    if (v.isText)
      QXCreateString(&cells[i], v.text.c_str());
    else
      RValue_SetReal(&cells[i], v.number);
  }
  if (!Script_Exists(script)) {
    char message[96];
    snprintf(message, sizeof message, "Queued call of unknown script index %d", script);
    Error_Show_Action(message, false);
  } else {
    RValue result;
    RValue_SetUndefined(&result);
    Code_Error_Occured = false;
    Script_Perform(script, nullptr, nullptr, count, &result, &args);
    FREE_RValue(&result);
    if (Code_Error_Occured && Display_Error_Message && Display_Error_Message->m_thing)
      Error_Show_Action(Display_Error_Message->m_thing, false);
  }
  for (int i = 0; i < count; ++i) FREE_RValue(&cells[i]);
  delete[] cells;
}

}  // namespace

void OSLCallback(int scriptIndex, int argc, const OSLValue* args) {
  if (argc < 0 || (argc > 0 && !args)) argc = 0;
  std::lock_guard<std::mutex> hold(g_lock);
  g_queue.push_back(OSLValue::Number(scriptIndex));
  g_queue.push_back(OSLValue::Number(argc));
  for (int i = 0; i < argc; ++i) g_queue.push_back(args[i]);
}

void ProcessOSLCallbacks() {
  for (int round = 0; round < kOSLCallbackMaxRounds; ++round) {
    std::deque<OSLValue> batch;
    {
      std::lock_guard<std::mutex> hold(g_lock);
      batch.swap(g_queue);
    }
    if (batch.empty()) return;
    while (!batch.empty()) {
      OSLValue head = std::move(batch.front());
      batch.pop_front();
      if (!IsIndex(head)) continue;  // a malformed head is dropped
      if (batch.empty() || !IsIndex(batch.front())) continue;
      const double n = batch.front().number;
      batch.pop_front();
      if (n > static_cast<double>(batch.size())) {
        batch.clear();  // the count runs past the values queued: the call is dropped
        break;
      }
      RunCall(static_cast<int>(head.number), batch, static_cast<int>(n));
    }
  }
}

size_t OSLCallback_Pending() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_queue.size();
}

void OSLCallback_Clear() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_queue.clear();
}

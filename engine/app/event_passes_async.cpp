// event_passes_async.cpp -- the asynchronous pass of a step: the queued push
// notifications and script calls, then the request list's finished records
// raise their events for every instance that has them, with their maps in
// async_load.
#include "engine/app/event_passes.h"
#include "engine/data/async_requests.h"
#include "engine/services/push_queue.h"
#include "engine/services/script_call_queue.h"

void HandleAsyncEvents() {
  // The push notifications queued since the last step, the script calls
  // queued by other threads, then the request list.
  Push_DispatchEvents();
  ProcessOSLCallbacks();
  AsyncRequests_Dispatch(HandleWebEvent);
}

void AsyncEvents_Clear() { AsyncRequests_Clear(); }

// event_passes_async.cpp -- the asynchronous pass of a step: the request
// list's finished records raise their events for every instance that has
// them, with their maps in async_load.
#include "engine/app/event_passes.h"
#include "engine/data/async_requests.h"
#include "engine/services/push_queue.h"
#include "engine/services/script_call_queue.h"

void HandleAsyncEvents() {
  // Script calls queued by other threads run first, then the request list.
  ProcessOSLCallbacks();
  AsyncRequests_Dispatch(HandleWebEvent);
  Push_DispatchEvents();
}

void AsyncEvents_Clear() { AsyncRequests_Clear(); }

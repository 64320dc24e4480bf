// event_passes_async.cpp -- the asynchronous pass of a step: the request
// list's finished records raise their events for every instance that has
// them, with their maps in async_load.
#include "engine/app/event_passes.h"
#include "engine/data/async_requests.h"

void HandleAsyncEvents() { AsyncRequests_Dispatch(HandleWebEvent); }

void AsyncEvents_Clear() { AsyncRequests_Clear(); }

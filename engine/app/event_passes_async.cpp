// event_passes_async.cpp -- asynchronous events: the queue that producers
// (gamepads, image loads, the platform layer) fill with finished results,
// and the pass that raises each one with its map exposed as async_load.
#include <cstdint>

#include "engine/app/event_passes.h"
#include "engine/core/memory_manager.h"
#include "engine/core/mutex.h"
#include "engine/data/ds_native.h"

int g_HTTP_AsyncLoad = -1;
void (*g_pfnAsyncEventsPoll)() = nullptr;

namespace {

struct QueuedEvent {
  int map;
  int subtype;
};

// The queue is filled by any thread and emptied on the main thread. Events
// are taken out under the lock and raised with the lock released, so game
// code never runs while a producer waits.
Mutex& QueueLock() {
  static Mutex lock("HttpMutex");
  return lock;
}
QueuedEvent* s_queue = nullptr;
int s_count = 0;
int s_capacity = 0;

bool PopFront(QueuedEvent* out) {
  Mutex& lock = QueueLock();
  lock.Lock();
  bool any = s_count > 0;
  if (any) {
    *out = s_queue[0];
    for (int i = 1; i < s_count; ++i) s_queue[i - 1] = s_queue[i];
    --s_count;
  }
  lock.Unlock();
  return any;
}

}  // namespace

void CreateAsynEventWithDSMap(int map, int subtype) {
  Mutex& lock = QueueLock();
  lock.Lock();
  if (s_count == s_capacity) {
    int grown = s_capacity == 0 ? 8 : s_capacity * 2;
    s_queue = static_cast<QueuedEvent*>(MEM_REALLOC(s_queue, static_cast<size_t>(grown) * sizeof(QueuedEvent)));
    s_capacity = grown;
  }
  s_queue[s_count++] = QueuedEvent{map, subtype};
  lock.Unlock();
}

void HandleAsyncEvents() {
  if (g_pfnAsyncEventsPoll) g_pfnAsyncEventsPoll();
  // An event queued by one of them is raised in the same pass, in order.
  QueuedEvent e;
  while (PopFront(&e)) {
    g_HTTP_AsyncLoad = e.map;
    if (e.subtype >= 60) HandleWebEvent(e.subtype);
    if (g_HTTP_AsyncLoad >= 0) DestroyDsMap(g_HTTP_AsyncLoad);
    g_HTTP_AsyncLoad = -1;
  }
}

void AsyncEvents_Clear() {
  QueuedEvent e;
  while (PopFront(&e))
    if (e.map >= 0) DestroyDsMap(e.map);
  Mutex& lock = QueueLock();
  lock.Lock();
  MEM_FREE(s_queue);
  s_queue = nullptr;
  s_count = s_capacity = 0;
  lock.Unlock();
}

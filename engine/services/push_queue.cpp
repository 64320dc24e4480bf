// push_queue.cpp -- the push event queue under "PushQMutex".
#include "engine/services/push_queue.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/mutex.h"

// Keeps push events in a linked list guarded by one mutex. Push_SendEvent adds at the head from
// any thread, and Push_DispatchEvents detaches the whole list and frees it.
SPushNotificationEvent* g_pPushHead = nullptr;
bool g_bQueueInitialised = false;

namespace {
Mutex& PushMutex() {
  static Mutex mutex("PushQMutex");
  return mutex;
}
}  // namespace

SPushNotificationEvent::SPushNotificationEvent(int32_t value, ePushEventType type, const char* text)
    : m_value(value), m_type(type), m_pText(text ? strdup(text) : nullptr) {}

SPushNotificationEvent::~SPushNotificationEvent() { free(m_pText); }

void Push_InitQueue() {
  PushMutex();  // made on first use, once, whichever thread comes first
  g_bQueueInitialised = true;
}

void Push_SendEvent(int32_t flag, ePushEventType type, const char* text) {
  // Built before the lock is taken, so allocation and the text copy do not hold up other threads.
  auto* event = new SPushNotificationEvent(flag, type, text);
  dbg_csol->Output("Queue PushEvent: type=%d\n", static_cast<int>(type));
  Push_InitQueue();
  PushMutex().Lock();
  event->m_pNext = g_pPushHead;
  g_pPushHead = event;
  PushMutex().Unlock();
}

void Push_DispatchEvents() {
  if (!g_bQueueInitialised) return;
  PushMutex().Lock();
  // Only the detaching needs the lock. Events sent while the old list is being freed start a new
  // one and wait for the next pass.
  SPushNotificationEvent* event = g_pPushHead;
  g_pPushHead = nullptr;
  PushMutex().Unlock();
  while (event) {
    // Read before the delete, which frees the link along with the event.
    SPushNotificationEvent* next = event->m_pNext;
    delete event;
    event = next;
  }
}

int Push_QueuedCount() {
  if (!g_bQueueInitialised) return 0;
  PushMutex().Lock();
  int n = 0;
  for (SPushNotificationEvent* e = g_pPushHead; e; e = e->m_pNext) ++n;
  PushMutex().Unlock();
  return n;
}

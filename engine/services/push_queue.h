// push_queue.h -- the local push-notification event queue. This platform
// delivers no push notifications; events queued from any thread are kept
// until the asynchronous-event pass drops them.
#pragma once

#include <cstdint>

enum ePushEventType : int32_t {
  PUSH_EVENT_LOCAL = 0,
  PUSH_EVENT_REMOTE = 1,
  PUSH_EVENT_REGISTER = 2,
};

struct SPushNotificationEvent {
  SPushNotificationEvent(int32_t value, ePushEventType type, const char* text);
  ~SPushNotificationEvent();
  SPushNotificationEvent(const SPushNotificationEvent&) = delete;
  SPushNotificationEvent& operator=(const SPushNotificationEvent&) = delete;

  SPushNotificationEvent* m_pNext = nullptr;
  int32_t m_value;
  ePushEventType m_type;
  char* m_pText;  // own copy, null for none
};

extern SPushNotificationEvent* g_pPushHead;
extern bool g_bQueueInitialised;

// Makes the queue and its lock ("PushQMutex") once.
void Push_InitQueue();
// Queues an event at the head; any thread.
void Push_SendEvent(int32_t flag, ePushEventType type, const char* text);
// Called by every step's asynchronous-event pass: nothing handles push
// events here, so the queued ones are freed instead of piling up.
void Push_DispatchEvents();
// Events queued now.
int Push_QueuedCount();

// async_requests.cpp -- the asynchronous request list: records and their
// lock, completion and progress from the HTTP front end, queued events that
// own a map and a buffer, the pass that raises finished records' events,
// and the HTTP request entries.
#include "engine/data/async_requests.h"

#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/core/mutex.h"
#include "engine/core/rvalue.h"
#include "engine/data/async_buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_tables.h"
#include "engine/data/http_transport.h"

HTTP_REQ_CONTEXT* g_pHttpHead = nullptr;
int g_HTTP_ID = 0;
int g_HTTP_AsyncLoad = -1;

namespace {

constexpr int kHttpCapacity = 0x20000;

// Both locks of the list, in their order.
struct ListLock {
  ListLock() {
    HTTP_Mutex().Lock();
    DS_Mutex().Lock();
  }
  ~ListLock() {
    DS_Mutex().Unlock();
    HTTP_Mutex().Unlock();
  }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
};

// The serial of the map an id names now (0 for none): holders of a map id
// compare it later so that a map destroyed by a script, and another one
// made under the same id, is never destroyed in its place.
uint64_t MapSerial(int id) {
  DS_AutoMutex lock;
  CDS_Map* m = themaps.Get(id);
  return m ? m->m_serial : 0;
}

void DestroyMapIfSame(int id, uint64_t serial) {
  DS_AutoMutex lock;
  CDS_Map* m = themaps.Get(id);
  if (m && serial != 0 && m->m_serial == serial) DestroyDsMap(id);
}

struct QueuedEvent {
  int map;
  int subtype;
  int buffer;  // -1 for none
  uint64_t mapSerial;
  uint64_t bufferSerial;
};

void Unlink(HTTP_REQ_CONTEXT* record) {
  for (HTTP_REQ_CONTEXT** p = &g_pHttpHead; *p; p = &(*p)->m_pNext)
    if (*p == record) {
      *p = record->m_pNext;
      record->m_pNext = nullptr;
      return;
    }
}

HTTP_REQ_CONTEXT* Find(int id) {
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r; r = r->m_pNext)
    if (r->m_id == id) return r;
  return nullptr;
}

int QueueEvent(int map, int buffer, int subtype) {
  ListLock lock;
  auto* payload = static_cast<QueuedEvent*>(MEM_ALLOC(sizeof(QueuedEvent)));
  IBuffer* b = GetIBuffer(buffer);
  *payload = QueuedEvent{map, subtype, b ? buffer : -1, MapSerial(map), b ? b->m_Serial : 0};
  auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, PB_DSMap, PB_DSMapCleanup, payload, true);
  record->m_status = HTTP_COMPLETE;
  return 0;
}

// Hands the request to the transport; one it cannot start answers at once
// as a failure.
void Begin(int id, const char* url, const char* method, const char* headers, const void* body, int length) {
  if (!HttpTransport_Start(id, url, method, headers, static_cast<const char*>(body), length > 0 ? length : 0)) {
    static const char kFailed[] = "the request could not be started";
    httpResult(kFailed, 0, "", id, static_cast<int>(sizeof kFailed - 1), nullptr);
  }
}

int StartRequest(const char* url, PFUNC_async process, PFUNC_cleanup cleanup, void* user) {
  ListLock lock;
  auto* record = new HTTP_REQ_CONTEXT(url, kHttpCapacity, process, cleanup, user, false);
  return record->m_id;
}

}  // namespace

Mutex& HTTP_Mutex() {
  static Mutex lock("HttpMutex");
  return lock;
}

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url, int capacity, PFUNC_async process, PFUNC_cleanup cleanup,
                                   void* user, bool append) {
  ListLock lock;
  if (capacity > 0) {
    m_pData = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(capacity)));
    if (m_pData) {
      memset(m_pData, 0xFF, static_cast<size_t>(capacity));
      m_capacity = capacity;
    }
  }
  if (append && g_pHttpHead) {
    HTTP_REQ_CONTEXT* tail = g_pHttpHead;
    while (tail->m_pNext) tail = tail->m_pNext;
    tail->m_pNext = this;
  } else {
    m_pNext = g_pHttpHead;
    g_pHttpHead = this;
  }
  m_pFunc = process;
  m_pCleanup = cleanup;
  m_pUserData = user;
  m_pURL = url ? QXStrDup(url) : nullptr;
  m_id = g_HTTP_ID++;
  m_responseHeaders = CreateDsMap(0);
  m_headersSerial = MapSerial(m_responseHeaders);
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  ListLock lock;
  MEM_FREE(m_pData);
  MEM_FREE(m_pURL);
  DestroyMapIfSame(m_responseHeaders, m_headersSerial);
}

void HTTP_REQ_CONTEXT::SetResponseHeaders(const char* text) {
  if (!text) return;
  DS_AutoMutex lock;
  const char* p = text;
  while (*p) {
    size_t n = strcspn(p, "\r\n");
    std::string line(p, n);
    p += n;
    while (*p == '\r' || *p == '\n') ++p;
    size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    AddToDsMap(m_responseHeaders, line.substr(0, colon).c_str(), line.c_str() + colon + 2);
  }
}

void httpResult(const void* data, int httpStatus, const char* headers, int id, int length, const char* url) {
  ListLock lock;
  if (length < 0) length = 0;
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r; r = r->m_pNext) {
    if (r->m_id != id) continue;
    r->m_status = HTTP_COMPLETE;
    r->m_httpStatus = httpStatus;
    r->SetResponseHeaders(headers);
    if (url) {
      MEM_FREE(r->m_pURL);
      r->m_pURL = QXStrDup(url);
    }
    if (data) {
      if (r->m_capacity < length || !r->m_pData) {
        MEM_FREE(r->m_pData);
        r->m_pData = static_cast<uint8_t*>(MEM_ALLOC(length > 0 ? static_cast<size_t>(length) : 1));
      }
      if (!r->m_pData) length = 0;
      if (length > 0) memcpy(r->m_pData, data, static_cast<size_t>(length));
      r->m_capacity = length;
      r->m_dataLength = length;
    }
  }
}

void httpProgress(int id, int received, int64_t contentLength) {
  ListLock lock;
  HTTP_REQ_CONTEXT* r = Find(id);
  if (!r || !r->m_active) return;
  if (r->m_status == HTTP_PENDING) r->m_status = HTTP_ARRIVING;
  if (received > 0) r->m_dataLength = received > INT32_MAX - r->m_dataLength ? INT32_MAX : r->m_dataLength + received;
  if (contentLength < 0) return;
  r->m_contentLength = contentLength > INT32_MAX ? INT32_MAX : static_cast<int32_t>(contentLength);
  // The announcement comes from the peer: room is reserved for it only up
  // to a bound, the bytes already counted kept.
  int64_t want = contentLength < kMaxReservedReply ? contentLength : kMaxReservedReply;
  if (want > r->m_capacity) {
    auto* grown = static_cast<uint8_t*>(MEM_REALLOC(r->m_pData, static_cast<size_t>(want)));
    if (grown) {
      r->m_pData = grown;
      r->m_capacity = static_cast<int32_t>(want);
    }
  }
}

int CreateAsynEventWithDSMap(int map, int subtype) { return QueueEvent(map, -1, subtype); }

int CreateAsynEventWithDSMapAndBuffer(int map, int buffer, int subtype) { return QueueEvent(map, buffer, subtype); }

int PB_DSMap(HTTP_REQ_CONTEXT*, void* user, int* map) {
  auto* e = static_cast<QueuedEvent*>(user);
  // A map the script destroyed before the event, or another one under its
  // id, is not this event's: the event runs without a map then.
  *map = MapSerial(e->map) == e->mapSerial && e->mapSerial != 0 ? e->map : -1;
  return e->subtype;
}

void PB_DSMapCleanup(HTTP_REQ_CONTEXT* record) {
  auto* e = static_cast<QueuedEvent*>(record->m_pUserData);
  if (!e) return;
  DestroyMapIfSame(e->map, e->mapSerial);
  if (e->buffer >= 0) FreeIBufferIfSame(e->buffer, e->bufferSerial);
  MEM_FREE(e);
  record->m_pUserData = nullptr;
}

void AsyncRequests_Dispatch(void (*raise)(int subtype)) {
  static uint32_t s_pass = 0;
  const uint32_t pass = ++s_pass;
  // Every HTTP request on the list moves on, whoever started it (the http_*
  // built-ins, web images): the transport reports progress and completions
  // into the records before they are looked at. Outside the list's lock, as
  // the transport takes it for each report.
  HttpTransport_Poll(0);
  ListLock lock;
  HTTP_REQ_CONTEXT* r = g_pHttpHead;
  while (r) {
    if (!r->m_active) {
      r = r->m_pNext;
      continue;
    }
    // After a completion the walk starts again from the head; records seen
    // already in this pass are not updated, nor their progress raised, twice.
    bool fresh = r->m_visitedPass != pass;
    r->m_visitedPass = pass;
    if (fresh && r->m_pUpdate) r->m_pUpdate(r);
    if (r->m_status == HTTP_COMPLETE) {
      Unlink(r);
      g_HTTP_AsyncLoad = -1;
      if (r->m_pFunc) {
        int subtype = r->m_pFunc(r, r->m_pUserData, &g_HTTP_AsyncLoad);
        int map = g_HTTP_AsyncLoad;
        uint64_t serial = MapSerial(map);
        if (subtype >= 60 && raise) raise(subtype);
        DestroyMapIfSame(map, serial);
      }
      g_HTTP_AsyncLoad = -1;
      if (r->m_pCleanup) r->m_pCleanup(r);
      delete r;
      r = g_pHttpHead;
      continue;
    }
    if (fresh && r->m_status == HTTP_ARRIVING && r->m_pFunc) {
      int map = CreateDsMap(5, "id", nullptr, static_cast<double>(r->m_id), "status", nullptr, 1.0, "url",
                            r->m_pURL ? r->m_pURL : "", 0.0, "contentLength", nullptr,
                            static_cast<double>(r->m_contentLength), "sizeDownloaded", nullptr,
                            static_cast<double>(r->m_dataLength));
      uint64_t serial = MapSerial(map);
      g_HTTP_AsyncLoad = map;
      if (raise) raise(62);
      DestroyMapIfSame(map, serial);
      g_HTTP_AsyncLoad = -1;
    }
    r = r->m_pNext;
  }
}

void AsyncRequests_Clear() {
  AsyncBuffer_WritePendingSaves();
  ListLock lock;
  while (HTTP_REQ_CONTEXT* r = g_pHttpHead) {
    Unlink(r);
    if (r->m_pCleanup) r->m_pCleanup(r);
    delete r;
  }
  g_HTTP_AsyncLoad = -1;
}

int LoadSave::HTTP_Get(const char* url, PFUNC_async process, PFUNC_cleanup cleanup, void* user) {
  int id = StartRequest(url, process, cleanup, user);
  Begin(id, url, "GET", nullptr, nullptr, 0);
  return id;
}

int LoadSave::HTTP_Post(const char* url, const char* body, PFUNC_async process, PFUNC_cleanup cleanup, void* user) {
  int id = StartRequest(url, process, cleanup, user);
  Begin(id, url, "POST", nullptr, body ? body : "", body ? static_cast<int>(strlen(body)) : 0);
  return id;
}

int LoadSave::HTTP_Request(const char* url, const char* method, const char* headers, const void* body,
                           PFUNC_async process, PFUNC_cleanup cleanup, void* user, int bodyLength) {
  int id = StartRequest(url, process, cleanup, user);
  if (bodyLength < 0) bodyLength = body ? static_cast<int>(strlen(static_cast<const char*>(body))) : 0;
  Begin(id, url, method, headers, bodyLength > 0 ? body : nullptr, bodyLength);
  return id;
}

// async_requests.h -- the list of asynchronous requests: one record per job
// that finishes after the call that started it (HTTP requests, downloads,
// dialogs, grouped buffer saves and loads, events queued by other
// subsystems). The frame loop's asynchronous pass walks the list and raises
// an "other" event (subtypes 60-75) for every finished record, with its map
// in async_load.
#pragma once

#include <cstdint>

struct HTTP_REQ_CONTEXT;

// Called once when the record completes: writes the id of the event's map
// to *map and returns the event subtype (below 60 raises nothing).
using PFUNC_async = int (*)(HTTP_REQ_CONTEXT* record, void* user, int* map);
// Called after the event, just before the record is destroyed.
using PFUNC_cleanup = void (*)(HTTP_REQ_CONTEXT* record);
// Called every frame while the record is listed and active, before its
// status is looked at.
using PFUNC_process = void (*)(HTTP_REQ_CONTEXT* record);

enum : int32_t {
  HTTP_PENDING = 1,   // started
  HTTP_ARRIVING = 3,  // the first bytes have come
  HTTP_COMPLETE = 7,  // finished (or failed): the next pass raises its event
};

// The most bytes an announced reply length reserves ahead of the data; a
// larger announcement does not make the block bigger until the bytes come.
constexpr int32_t kMaxReservedReply = 16 << 20;

struct HTTP_REQ_CONTEXT {
  // Links the record (at the tail with append when the list is not empty,
  // else at the head), gives it the next request id and an empty headers
  // map, and a data block of capacity bytes (0xFF-filled) when capacity > 0.
  HTTP_REQ_CONTEXT(const char* url, int capacity, PFUNC_async process, PFUNC_cleanup cleanup, void* user,
                   bool append);
  // Frees url and data and destroys the headers map (if it is still this
  // record's). The caller unlinks the record first.
  virtual ~HTTP_REQ_CONTEXT();
  HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
  HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

  // Adds each "name: value" line of the header text to the headers map;
  // lines without ": " and empty lines are skipped. Nothing for null.
  void SetResponseHeaders(const char* text);

  HTTP_REQ_CONTEXT* m_pNext = nullptr;
  bool m_active = true;
  int32_t m_status = HTTP_PENDING;
  PFUNC_async m_pFunc = nullptr;
  PFUNC_cleanup m_pCleanup = nullptr;
  PFUNC_process m_pUpdate = nullptr;
  void* m_pUserData = nullptr;
  char* m_pURL = nullptr;
  int32_t m_id = 0;
  int32_t m_httpStatus = 200;
  int32_t m_responseHeaders = -1;  // map id
  uint8_t* m_pData = nullptr;
  int32_t m_capacity = 0;
  int32_t m_dataLength = 0;
  int32_t m_contentLength = -1;
  uint64_t m_headersSerial = 0;  // tells the headers map from a later map under its id
  uint32_t m_visitedPass = 0;    // the last asynchronous pass that updated it
};

extern HTTP_REQ_CONTEXT* g_pHttpHead;
extern int g_HTTP_ID;
// The map async_load answers while an asynchronous event runs; -1 otherwise.
extern int g_HTTP_AsyncLoad;

class Mutex;
// "HttpMutex": guards the list and the making and destruction of records.
// Recursive; taken before "DsMutex".
Mutex& HTTP_Mutex();

// Completion from the HTTP front end (main thread): every record of the id
// becomes complete with the status, its headers parsed, the final url kept
// when given and the reply bytes copied. An unknown id changes nothing.
void httpResult(const void* data, int httpStatus, const char* headers, int id, int length, const char* url);
// Progress from the front end: the record of the id is arriving, received
// bytes are added to its data length, and an announced length (>= 0) is
// kept, reserving room for it up to kMaxReservedReply.
void httpProgress(int id, int received, int64_t contentLength);

// Queues a finished event of the subtype carrying the map (and the buffer):
// the next asynchronous pass raises it, then destroys the map and frees the
// buffer, which belong to the event from now on. A map or buffer the script
// destroyed meanwhile, or one that took its id over later, is left alone.
// Safe from any thread. Returns 0.
int CreateAsynEventWithDSMap(int map, int subtype);
int CreateAsynEventWithDSMapAndBuffer(int map, int buffer, int subtype);
// The process and cleanup of queued events.
int PB_DSMap(HTTP_REQ_CONTEXT* record, void* user, int* map);
void PB_DSMapCleanup(HTTP_REQ_CONTEXT* record);

// The pass of one frame (the dispatch contract): the HTTP transport moves
// every request on (without waiting); then under "HttpMutex" and
// "DsMutex", every active record is updated once; each complete record is
// unlinked and processed, its event raised through raise (subtype 60 and
// above) with async_load set, its map destroyed, its cleanup called and the
// record destroyed, and the walk starts again from the head; arriving
// records raise a progress event (62) with a map of "id", "status", "url",
// "contentLength" and "sizeDownloaded".
void AsyncRequests_Dispatch(void (*raise)(int subtype));
// Drops every record: buffer saves still pending write their files first,
// cleanup runs (so queued maps and buffers are freed) and no event is raised
// (end of the program).
void AsyncRequests_Clear();

namespace LoadSave {
// Build a request record (capacity 131072) and hand its url and id to the
// HTTP transport (http_transport.h), which answers through httpProgress and
// httpResult on the main thread; the record's id. A request the transport
// cannot start completes at once as a failure (status 0, the text "the
// request could not be started" as data).
int HTTP_Get(const char* url, PFUNC_async process, PFUNC_cleanup cleanup, void* user);
int HTTP_Post(const char* url, const char* body, PFUNC_async process, PFUNC_cleanup cleanup, void* user);
// The body goes on with its length (below 0: a text up to its terminator),
// so bodies holding zero bytes arrive whole.
int HTTP_Request(const char* url, const char* method, const char* headers, const void* body, PFUNC_async process,
                 PFUNC_cleanup cleanup, void* user, int bodyLength);
}  // namespace LoadSave

// http_builtins.cpp -- http_get, http_post_string, http_get_file and
// http_request: each starts a request on the asynchronous request list and
// returns its id at once; the reply arrives later as an asynchronous event
// (subtype 62) whose map carries the id, the URL, the result, the HTTP
// status and the response headers. The libcurl transport is the list's
// front end; the frame's asynchronous pass moves it on.
#include "engine/data/http_builtins.h"

#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/core/mutex.h"
#include "engine/data/async_requests.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_tables.h"
#include "engine/data/file_family.h"
#include "engine/data/http_transport.h"
#include "engine/data/load_save.h"

namespace {

constexpr int kEventHttp = 62;

// ---- replies ----

bool WebUrl(const char* url) {
  return url && (strncmp(url, "http://", 7) == 0 || strncmp(url, "https://", 8) == 0);
}

// A failed transfer (no final response) carries its error text as the
// result, but it is a failure and "status" says so.
double ReplyStatus(const HTTP_REQ_CONTEXT* r) { return r->m_httpStatus != 0 && r->m_dataLength > 0 ? 0 : -1; }

int ReplyMap(HTTP_REQ_CONTEXT* r, const char* result, double status) {
  int map = CreateDsMap(5, "id", nullptr, static_cast<double>(r->m_id), "url", r->m_pURL ? r->m_pURL : "", 0.0, "result",
                        result, 0.0, "http_status", nullptr, static_cast<double>(r->m_httpStatus), "response_headers",
                        nullptr, static_cast<double>(r->m_responseHeaders));
  F_DsMapAdd_Internal(map, "status", status);
  return map;
}

std::string ReplyText(const HTTP_REQ_CONTEXT* r) {
  return r->m_pData && r->m_dataLength > 0 ? std::string(reinterpret_cast<const char*>(r->m_pData), static_cast<size_t>(r->m_dataLength))
                                           : std::string();
}

int HttpRequestCallback(HTTP_REQ_CONTEXT* r, void* user, int* map) {
  std::string text = ReplyText(r);
  *map = ReplyMap(r, text.c_str(), ReplyStatus(r));
  MEM_FREE(user);
  return kEventHttp;
}

int HttpGetFileCallback(HTTP_REQ_CONTEXT* r, void* user, int* map) {
  const char* path = static_cast<const char*>(user);
  bool written = r->m_httpStatus != 0 && LoadSave::WriteFile(path, r->m_pData, r->m_dataLength);
  *map = ReplyMap(r, path ? path : "", written ? 0 : -1);
  MEM_FREE(user);
  return kEventHttp;
}

// The buffer a reply goes into, told from a later buffer under its id.
struct ReplyBuffer {
  int id;
  uint64_t serial;
};

int HttpBufferRequestCallback(HTTP_REQ_CONTEXT* r, void* user, int* map) {
  auto* target = static_cast<ReplyBuffer*>(user);
  IBuffer* buffer = GetIBuffer(target->id);
  // A buffer deleted while the request ran has nowhere to take the reply.
  if (buffer && buffer->m_Serial != target->serial) buffer = nullptr;
  double status = buffer ? ReplyStatus(r) : -1;
  int cursor = 0;
  if (buffer && r->m_dataLength > 0) {
    buffer->Write(r->m_pData, 1, r->m_dataLength);
    cursor = buffer->m_Cursor;
  }
  *map = ReplyMap(r, "", status);
  DS_AutoMutex lock;
  if (CDS_Map* m = themaps.Get(*map)) {
    RValue key, value;
    RValue_SetUndefined(&key);
    QXCreateString(&key, "result");
    RValue_SetReal(&value, cursor);
    m->Replace(&key, &value);
    FREE_RValue(&key);
  }
  F_DsMapAdd_Internal(*map, "contentLength", static_cast<double>(r->m_dataLength));
  F_DsMapAdd_Internal(*map, "sizeDownloaded", static_cast<double>(r->m_dataLength));
  delete target;
  return kEventHttp;
}

// Text of a header-map key or value.
std::string Text(const RValue* v) {
  if (RValue_Kind(v) == VALUE_STRING) return v->pRefString && v->pRefString->m_thing ? v->pRefString->m_thing : "";
  int capacity = 32;
  char* buffer = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(capacity)));
  buffer[0] = '\0';
  char* cursor = buffer;
  RValue plain = *v;
  plain.kind &= KIND_MASK;
  STRING_RValue(&cursor, &buffer, &capacity, &plain);
  std::string s = buffer;
  MEM_FREE(buffer);
  return s;
}

// "key: value" lines of the map's entries; an entry whose key or value holds
// a line end would start a header of its own and is left out.
std::string HeaderText(int id) {
  DS_AutoMutex lock;
  std::string text;
  CDS_Map* map = themaps.Get(id);
  if (!map) return text;
  for (MapStore* e = map->FindFirst(); e; e = map->FindNext(&e->m_key)) {
    std::string key = Text(&e->m_key), value = Text(&e->m_value);
    if (key.empty() || key.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
      continue;
    text += key + ": " + value + "\r\n";
  }
  return text;
}

}  // namespace

void Http_Shutdown() { HttpTransport_Shutdown(); }

FILE_BUILTIN(F_HttpGet) {
  const char* url = QXGetString(args, 0);
  RValue_SetReal(&result, -1);
  if (!WebUrl(url)) return;
  int id = LoadSave::HTTP_Get(url, HttpRequestCallback, nullptr, nullptr);
  RValue_SetReal(&result, id);
}

FILE_BUILTIN(F_HttpPostString) {
  const char* url = QXGetString(args, 0);
  const char* body = QXGetString(args, 1);
  RValue_SetReal(&result, -1);
  if (!WebUrl(url)) return;
  int id = LoadSave::HTTP_Post(url, body ? body : "", HttpRequestCallback, nullptr, nullptr);
  RValue_SetReal(&result, id);
}

FILE_BUILTIN(F_HttpGetFile) {
  const char* url = QXGetString(args, 0);
  const char* name = QXGetString(args, 1);
  RValue_SetReal(&result, -1);
  char path[1024];
  LoadSave::_GetSaveFileName(path, sizeof path, name);
  // A name outside the save area has nowhere to go.
  if (!WebUrl(url) || !path[0]) return;
  EnsureDirectoryIsCreated(path);
  int id = LoadSave::HTTP_Get(url, HttpGetFileCallback, nullptr, QXStrDup(path));
  RValue_SetReal(&result, id);
}

FILE_BUILTIN(F_HttpRequest) {
  const char* url = QXGetString(args, 0);
  const char* method = QXGetString(args, 1);
  int headers = QXGetInt32(args, 2);
  RValue_SetReal(&result, -1);
  // The method goes into the request line as it is: only a method token.
  if (!WebUrl(url) || !HttpTransport_IsMethod(method)) return;
  std::string text = HeaderText(headers);
  int id;
  if (RValue_Kind(&args[3]) == VALUE_STRING) {
    const char* body = QXGetString(args, 3);
    id = LoadSave::HTTP_Request(url, method, text.c_str(), body, HttpRequestCallback, nullptr, nullptr, -1);
  } else {
    int bufferId = QXGetInt32(args, 3);
    IBuffer* buffer = GetIBuffer(bufferId);
    if (!buffer) return;  // the reply would have nowhere to go
    if (buffer->m_Cursor > 0) {
      // What the script wrote (the bytes before the cursor) is the body.
      id = LoadSave::HTTP_Request(url, method, text.c_str(), buffer->m_pData, HttpRequestCallback, nullptr, nullptr,
                                  buffer->m_Cursor);
    } else {
      id = LoadSave::HTTP_Request(url, method, text.c_str(), nullptr, HttpBufferRequestCallback, nullptr,
                                  new ReplyBuffer{bufferId, buffer->m_Serial}, 0);
    }
  }
  RValue_SetReal(&result, id);
}

// http_builtins.cpp -- http_get, http_post_string, http_get_file and
// http_request: each starts a request and returns its id at once; the reply
// arrives later as an asynchronous event (subtype 62) whose map carries the
// id, the URL, the result, the HTTP status and the response headers.
#include "engine/data/http_builtins.h"

#include <cstring>
#include <map>
#include <string>

#include "engine/app/event_passes.h"
#include "engine/core/memory_manager.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_nesting.h"
#include "engine/data/ds_tables.h"
#include "engine/data/file_family.h"
#include "engine/data/http_transport.h"
#include "engine/data/load_save.h"

void (*g_pfnHttpDeliver)(int map, int subtype) = CreateAsynEventWithDSMap;

namespace {

constexpr int kEventHttp = 62;

enum class ReplyKind { Text, File };

struct Pending {
  ReplyKind kind;
  std::string url;
  std::string path;  // File: the save-area path written
};

std::map<int, Pending> s_pending;
int s_nextId = 0;

bool WebUrl(const char* url) {
  return url && (strncmp(url, "http://", 7) == 0 || strncmp(url, "https://", 8) == 0);
}

// The response headers as a map owned by the event's map, so that both go
// when the event has run.
void AddHeaders(int event, const std::string& text) {
  int headers = DS_CreateMap();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    F_DsMapAdd_Internal(headers, line.substr(0, colon).c_str(), line.substr(colon + 2).c_str());
  }
  DS_AutoMutex lock;
  CDS_Map* map = themaps.Get(event);
  if (!map || headers < 0) return;
  RValue key, id;
  RValue_SetUndefined(&key);
  QXCreateString(&key, "response_headers");
  RValue_SetReal(&id, headers);
  map->AddNested(&key, &id, DS_MARK_MAP);
  FREE_RValue(&key);
}

void OnProgress(int id, int64_t received, int64_t contentLength) {
  auto it = s_pending.find(id);
  if (it == s_pending.end()) return;
  int map = CreateDsMap(5, "id", nullptr, static_cast<double>(id), "status", nullptr, 1.0, "url",
                        it->second.url.c_str(), 0.0, "contentLength", nullptr, static_cast<double>(contentLength),
                        "sizeDownloaded", nullptr, static_cast<double>(received));
  g_pfnHttpDeliver(map, kEventHttp);
}

void OnComplete(const HttpReply& reply) {
  auto it = s_pending.find(reply.id);
  if (it == s_pending.end()) return;
  Pending p = std::move(it->second);
  s_pending.erase(it);
  // A failed transfer carries its error text as the result, but it is a
  // failure: "status" says so.
  double status = !reply.failed && !reply.body.empty() ? 0 : -1;
  std::string result = reply.body;
  if (p.kind == ReplyKind::File) {
    result = p.path;
    status = !reply.failed && LoadSave::WriteFile(p.path.c_str(), reply.body.data(), static_cast<int>(reply.body.size()))
                 ? 0
                 : -1;
  }
  const std::string& url = reply.url.empty() ? p.url : reply.url;
  int map = CreateDsMap(4, "id", nullptr, static_cast<double>(reply.id), "url", url.c_str(), 0.0, "result",
                        result.c_str(), 0.0, "http_status", nullptr, static_cast<double>(reply.status));
  F_DsMapAdd_Internal(map, "status", status);
  AddHeaders(map, reply.headers);
  g_pfnHttpDeliver(map, kEventHttp);
}

// Starts a request; its id, or -1.
int Start(const char* url, const char* method, const char* headers, const char* body, size_t length, Pending pending) {
  if (!WebUrl(url)) return -1;
  g_HttpTransportHooks.progress = OnProgress;
  g_HttpTransportHooks.complete = OnComplete;
  g_pfnAsyncEventsPoll = Http_Poll;
  int id = s_nextId;
  if (!HttpTransport_Start(id, url, method, headers, body, length)) return -1;
  ++s_nextId;
  pending.url = url;
  s_pending.emplace(id, std::move(pending));
  return id;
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

void Http_Poll() { HttpTransport_Poll(0); }

void Http_Shutdown() {
  HttpTransport_Shutdown();
  s_pending.clear();
  if (g_pfnAsyncEventsPoll == Http_Poll) g_pfnAsyncEventsPoll = nullptr;
}

FILE_BUILTIN(F_HttpGet) {
  RValue_SetReal(&result, Start(QXGetString(args, 0), "GET", nullptr, nullptr, 0, Pending{ReplyKind::Text, {}, {}}));
}

FILE_BUILTIN(F_HttpPostString) {
  const char* url = QXGetString(args, 0);
  const char* body = QXGetString(args, 1);
  if (!body) body = "";
  RValue_SetReal(&result, Start(url, "POST", nullptr, body, strlen(body), Pending{ReplyKind::Text, {}, {}}));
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
  RValue_SetReal(&result, Start(url, "GET", nullptr, nullptr, 0, Pending{ReplyKind::File, {}, path}));
}

FILE_BUILTIN(F_HttpRequest) {
  const char* url = QXGetString(args, 0);
  const char* method = QXGetString(args, 1);
  int headers = QXGetInt32(args, 2);
  RValue_SetReal(&result, -1);
  // A buffer as the body (or as the place of the reply) needs the buffer
  // table; only text bodies are taken here.
  if (RValue_Kind(&args[3]) != VALUE_STRING) return;
  const char* body = QXGetString(args, 3);
  std::string text = HeaderText(headers);
  size_t length = body ? strlen(body) : 0;
  RValue_SetReal(&result, Start(url, method, text.c_str(), length ? body : nullptr, length,
                                Pending{ReplyKind::Text, {}, {}}));
}

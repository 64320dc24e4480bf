// background_table.cpp -- the background table, the "BGND" chunk reader and
// the run-time creation operations, with the asynchronous add from a URL.
#include "engine/room/background_table.h"

#include <cstdio>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/resource_table.h"
#include "engine/core/rvalue.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_native.h"
#include "engine/data/load_save.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/named_chunk_list.h"
#include "engine/image/image_decode.h"
#include "engine/room/background.h"

namespace {
ResourceTable<CBackground> g_backgrounds;
}  // namespace

namespace Background_Main {
int& number = g_backgrounds.number;
CBackground**& items = g_backgrounds.items;
char**& names = g_backgrounds.names;
}  // namespace Background_Main

using namespace Background_Main;

namespace {

constexpr int kImageLoadedSubtype = 60;

struct WebRequest {
  int index;
  int flags;  // bit 0 transparent, bit 1 smooth, bit 2 preload
};

// A background made at run time, named "__newbackground<index>"; the slots
// grow one at a time.
int Append(CBackground* b) { return g_backgrounds.Append(b, "__newbackground", 1); }

// -1 for a file in neither the save area nor the bundle, and for one that
// gives no image (told on the debug console); else the new background.
int AddFromFile(const char* name, bool transparent, bool smooth, bool preload, bool keepAlpha) {
  if (!FileExists(name)) return -1;
  auto* b = new CBackground();
  if (!b->LoadFromFile(name, transparent, smooth, preload, keepAlpha)) {
    delete b;
    Image_ReportUnreadable(name);
    return -1;
  }
  return Append(b);
}

// False for a file in neither the save area nor the bundle, and for one
// that gives no image (told on the debug console as for an add): the
// background stays as it was. An empty slot gets a background only when
// the file gives one.
bool ReplaceFromFile(int index, const char* name, bool transparent, bool smooth, bool preload, bool keepAlpha) {
  if (!FileExists(name)) return false;
  CBackground* b = items[index] != nullptr ? items[index] : new CBackground();
  if (!b->LoadFromFile(name, transparent, smooth, preload, keepAlpha)) {
    if (b != items[index]) delete b;
    Image_ReportUnreadable(name);
    return false;
  }
  items[index] = b;
  return true;
}

bool IsWebName(const char* name) { return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0; }

int BackgroundWebReply(const char* url, int httpStatus, const uint8_t* data, int length, void* user);

// The completion and clean-up of the request list: the finished record's
// URL, status and body.
int BackgroundHttpDone(HTTP_REQ_CONTEXT* record, void* user, int* map) {
  *map = BackgroundWebReply(record->m_pURL, record->m_httpStatus, record->m_pData, record->m_dataLength, user);
  return kImageLoadedSubtype;
}
void BackgroundHttpCleanup(HTTP_REQ_CONTEXT* record) {
  MEM_FREE(record->m_pUserData);
  record->m_pUserData = nullptr;
}

// Starts the GET; without a transport the request list completes it as a
// failure, so the script still gets its Image Loaded event.
void StartWebRequest(const char* url, int index, bool transparent, bool smooth, bool preload) {
  auto* r = static_cast<WebRequest*>(MEM_ALLOC(sizeof(WebRequest)));
  *r = {index, (transparent ? 1 : 0) | (smooth ? 2 : 0) | (preload ? 4 : 0)};
  LoadSave::HTTP_Get(url, BackgroundHttpDone, BackgroundHttpCleanup, r);
}

}  // namespace

void Background_Free() { g_backgrounds.FreeAll(); }

void Background_Init() { g_backgrounds.FreeAll(); }

bool Background_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  g_backgrounds.FreeAll();
  g_backgrounds.SetNumber(static_cast<int>(count));
  return NamedChunkList_Load(chunk, c, count, kBackgroundRecordHeader, items, names);
}

void Background_RegisterChunk() { ChunkDispatch_Register(ChunkTag("BGND"), nullptr, Background_Load); }

void Background_InitTextures() {
  for (int i = 0; i < number; ++i)
    if (items[i] != nullptr) {
      items[i]->InitTexture();
      items[i]->InitLocalTPE();
    }
}
void Background_FreeTextures() {
  for (int i = 0; i < number; ++i)
    if (items[i] != nullptr) items[i]->FreeTexture();
}

int Background_Number() { return g_backgrounds.Number(); }
bool Background_Exists(int index) { return g_backgrounds.Exists(index); }
CBackground* Background_Data(int index) { return g_backgrounds.At(index); }
const char* Background_Name(int index) { return g_backgrounds.Name(index); }
int Background_Find(const char* name) { return g_backgrounds.Find(name); }

void Background_CreateNew() { Append(new CBackground()); }
int Background_AddEmpty() { return Append(new CBackground()); }

int Background_Add(const char* name, bool transparent, bool smooth, bool preload) {
  if (name == nullptr) return -1;
  if (IsWebName(name)) {
    int index = Append(new CBackground());
    StartWebRequest(name, index, transparent, smooth, preload);
    return index;
  }
  return AddFromFile(name, transparent, smooth, preload, !transparent);
}

bool Background_Replace(int index, const char* name, bool transparent, bool smooth, bool preload) {
  if (name == nullptr || index < 0 || index >= number) return false;
  if (IsWebName(name)) {
    if (items[index] == nullptr) items[index] = new CBackground();
    StartWebRequest(name, index, transparent, smooth, preload);
    return false;
  }
  return ReplaceFromFile(index, name, transparent, smooth, preload, !transparent);
}

int Background_Add_Alpha(const char* name, bool preload) {
  if (name == nullptr) return -1;
  return AddFromFile(name, true, false, preload, true);
}

bool Background_Replace_Alpha(int index, const char* name, bool preload) {
  if (name == nullptr || index < 0 || index >= number) return false;
  return ReplaceFromFile(index, name, true, false, preload, true);
}

bool Background_Delete(int index) { return g_backgrounds.Delete(index); }

int Background_Duplicate(int index) {
  if (!Background_Exists(index)) return -1;
  auto* b = new CBackground();
  b->Assign(items[index]);
  b->GenerateBitmapData();
  return Append(b);
}

bool Background_Assign(int index, int source) {
  if (!Background_Exists(source) || index < 0 || index >= number) return false;
  if (index == source) return true;
  if (items[index] == nullptr) items[index] = new CBackground();
  items[index]->Assign(items[source]);
  return true;
}

void FINALIZE_Background() { Background_Init(); }

namespace {
// The reply of a web add: decodes the body into the background when it
// came with status 200; the async_load map of its Image Loaded event.
int BackgroundWebReply(const char* url, int httpStatus, const uint8_t* data, int length, void* user) {
  auto* r = static_cast<WebRequest*>(user);
  // "status" tells whether a reply came with a body (a transfer that failed,
  // with no HTTP status, has only the failure's text); "http_status" tells
  // which. Only a body with status 200 is taken as the image, so a 404 page
  // leaves the background empty.
  const bool arrived = data != nullptr && length > 0 && httpStatus > 0;
  int map = CreateDsMap(4, "filename", url, 0.0, "id", nullptr, static_cast<double>(r != nullptr ? r->index : -1),
                        "http_status", nullptr, static_cast<double>(httpStatus), "status", nullptr,
                        arrived ? 0.0 : -1.0);
  if (!arrived || httpStatus != 200 || r == nullptr || !Background_Exists(r->index)) return map;
  if (!items[r->index]->LoadFromFileData(url, data, length, (r->flags & 1) != 0, (r->flags & 2) != 0,
                                         (r->flags & 4) != 0, (r->flags & 1) == 0))
    dbg_csol->Output("Failed to decode data in Sprite_Add %s\n", url);
  return map;
}
}  // namespace

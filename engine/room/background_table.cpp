// background_table.cpp -- the background table, the "BGND" chunk reader and
// the run-time creation operations, with the asynchronous add from a URL.
#include "engine/room/background_table.h"

#include <cstdio>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/named_table.h"
#include "engine/core/rvalue.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_native.h"
#include "engine/data/load_save.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/named_chunk_list.h"
#include "engine/image/image_decode.h"
#include "engine/room/background.h"

namespace Background_Main {
int number = 0;
CBackground** items = nullptr;
char** names = nullptr;
}  // namespace Background_Main

using namespace Background_Main;

namespace {

constexpr int kImageLoadedSubtype = 60;

struct WebRequest {
  int index;
  int flags;  // bit 0 transparent, bit 1 smooth, bit 2 preload
};

void Resize(int count) {
  NamedTable_Resize(items, names, number, count);
  number = count;
}

int Append(CBackground* b) {
  int index = number;
  Resize(number + 1);
  items[index] = b;
  char name[40];
  std::snprintf(name, sizeof(name), "__newbackground%d", index);
  names[index] = QXStrDup(name);
  return index;
}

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

void Background_Free() {
  for (int i = 0; i < number; ++i) delete items[i];
  MEM_FREE(items);
  items = nullptr;
}

void Background_Init() {
  for (int i = 0; i < number; ++i) {
    delete items[i];
    MEM_FREE(names[i]);
  }
  MEM_FREE(items);
  MEM_FREE(names);
  items = nullptr;
  names = nullptr;
  number = 0;
}

bool Background_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  Background_Init();
  Resize(static_cast<int>(count));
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

int Background_Number() { return number; }
bool Background_Exists(int index) { return items != nullptr && index >= 0 && index < number && items[index] != nullptr; }
CBackground* Background_Data(int index) { return Background_Exists(index) ? items[index] : nullptr; }
const char* Background_Name(int index) {
  return Background_Exists(index) && names[index] != nullptr ? names[index] : "<undefined>";
}
int Background_Find(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < number; ++i)
    if (items[i] != nullptr && names[i] != nullptr && std::strcmp(names[i], name) == 0) return i;
  return -1;
}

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

bool Background_Delete(int index) {
  if (!Background_Exists(index)) return false;
  delete items[index];
  items[index] = nullptr;
  MEM_FREE(names[index]);
  names[index] = nullptr;
  return true;
}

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
  const bool arrived = data != nullptr && length > 0;
  // "status" tells the script whether the image came: a body that arrives
  // with an HTTP error (a 404 page) is a failure, not an image.
  const bool ok = arrived && httpStatus == 200;
  int map = CreateDsMap(4, "filename", url, 0.0, "id", nullptr, static_cast<double>(r != nullptr ? r->index : -1),
                        "http_status", nullptr, static_cast<double>(httpStatus), "status", nullptr, ok ? 0.0 : -1.0);
  if (!ok || r == nullptr || !Background_Exists(r->index)) return map;
  if (!items[r->index]->LoadFromFileData(url, data, length, (r->flags & 1) != 0, (r->flags & 2) != 0,
                                         (r->flags & 4) != 0, (r->flags & 1) == 0))
    dbg_csol->Output("Failed to decode data in Sprite_Add %s\n", url);
  return map;
}
}  // namespace

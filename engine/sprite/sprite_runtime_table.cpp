// sprite_runtime_table.cpp -- sprite slots made at run time: added from
// files of the save area or the bundle and from the web, replaced, copied,
// emptied and deleted; web replies complete on the main thread through the
// asynchronous request list.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_native.h"
#include "engine/data/load_save.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/image_decode.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

void (*g_pfnSpriteReplaced)(int index) = nullptr;

namespace {

constexpr int kImageLoadedSubtype = 60;

// One web request's options, owned by the request.
struct SpriteWebRequest {
  int32_t index;
  int32_t frames;
  int32_t xOrigin;
  int32_t yOrigin;
  int32_t flags;  // bit 0 precise, 1 remove background, 2 smooth, 3 preload
};

bool IsWebName(const char* name) { return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0; }

bool IsVectorFile(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 4 && strncasecmp(name + n - 4, ".qxs", 4) == 0;
}

// Appends a slot holding a new empty sprite named "__newsprite%d"; the
// name enters the lookup.
int AppendSlot() {
  if (g_spriteLookup == nullptr) Sprite_Init();
  const int index = g_NumberOfSprites;
  const size_t n = static_cast<size_t>(index + 1);
  g_SpriteItems = static_cast<CSprite**>(MEM_REALLOC(g_SpriteItems, sizeof(CSprite*) * n));
  g_SpriteNames = static_cast<char**>(MEM_REALLOC(g_SpriteNames, sizeof(char*) * n));
  char name[256];
  std::snprintf(name, sizeof name, "__newsprite%d", index);
  g_SpriteNames[index] = QXStrDup(name);
  auto* sprite = new CSprite();
  sprite->m_pName = g_SpriteNames[index];
  sprite->m_index = index;
  g_SpriteItems[index] = sprite;
  g_NumberOfSprites = index + 1;
  g_spriteLookup->Insert(g_SpriteNames[index], index);
  return index;
}

// Gives the last slot back (a load that failed).
void DropLastSlot() {
  const int index = g_NumberOfSprites - 1;
  if (index < 0) return;
  if (g_SpriteNames[index] != nullptr) {
    g_spriteLookup->Delete(g_SpriteNames[index]);
    MEM_FREE(g_SpriteNames[index]);
  }
  delete g_SpriteItems[index];
  g_SpriteItems[index] = nullptr;
  g_SpriteNames[index] = nullptr;
  g_NumberOfSprites = index;
}

// The sprite of a slot index in range, made when the slot is empty.
CSprite* SlotSprite(int index) {
  if (g_SpriteItems[index] == nullptr) g_SpriteItems[index] = new CSprite();
  return g_SpriteItems[index];
}

// The slot's index and name set again, its name re-entered in the lookup.
void Rename(int index) {
  CSprite* s = g_SpriteItems[index];
  s->m_index = index;
  s->m_pName = g_SpriteNames[index];
  if (g_SpriteNames[index] != nullptr) {
    g_spriteLookup->Delete(g_SpriteNames[index]);
    g_spriteLookup->Insert(g_SpriteNames[index], index);
  }
}

// The reply of a web add: fills the slot's sprite when an image came with
// status 200; the async_load map of its Image Loaded event.
int SpriteWebReply(const char* url, int httpStatus, const uint8_t* data, int length, void* user) {
  auto* r = static_cast<SpriteWebRequest*>(user);
  // "status" tells whether a reply came with a body (a transfer that failed,
  // with no HTTP status, has only the failure's text); only a body with
  // status 200 is taken as the image, so a 404 page leaves the sprite empty.
  const bool arrived = data != nullptr && length > 0 && httpStatus > 0;
  const int index = r != nullptr ? r->index : -1;
  int map = CreateDsMap(4, "filename", url != nullptr ? url : "", 0.0, "id", nullptr, static_cast<double>(index),
                        "http_status", nullptr, static_cast<double>(httpStatus), "status", nullptr,
                        arrived ? 0.0 : -1.0);
  if (!arrived || httpStatus != 200 || !Sprite_Exists(index)) return map;
  CSprite* s = g_SpriteItems[index];
  const bool removeBackground = (r->flags & 2) != 0;
  if (!s->LoadFromImageData(data, length, r->frames, (r->flags & 1) != 0, removeBackground, (r->flags & 4) != 0,
                            r->xOrigin, r->yOrigin, !removeBackground))
    dbg_csol->Output("Failed to decode data in Sprite_Add %s\n", url != nullptr ? url : "");
  Rename(index);
  if (g_pfnSpriteReplaced != nullptr) g_pfnSpriteReplaced(index);
  return map;
}

// The completion and clean-up of the request list: the finished record's
// URL, status and body.
int SpriteHttpDone(HTTP_REQ_CONTEXT* record, void* user, int* map) {
  *map = SpriteWebReply(record->m_pURL, record->m_httpStatus, record->m_pData, record->m_dataLength, user);
  return kImageLoadedSubtype;
}
void SpriteHttpCleanup(HTTP_REQ_CONTEXT* record) {
  MEM_FREE(record->m_pUserData);
  record->m_pUserData = nullptr;
}

// Starts the GET; without a transport the request list completes it as a
// failure, so the script still gets its Image Loaded event.
void StartWebRequest(const char* url, int index, int frames, bool precise, bool removeBackground, bool smooth,
                     bool preload, int xOrigin, int yOrigin) {
  auto* r = static_cast<SpriteWebRequest*>(MEM_ALLOC(sizeof(SpriteWebRequest)));
  *r = {index, frames, xOrigin, yOrigin,
        (precise ? 1 : 0) | (removeBackground ? 2 : 0) | (smooth ? 4 : 0) | (preload ? 8 : 0)};
  LoadSave::HTTP_Get(url, SpriteHttpDone, SpriteHttpCleanup, r);
}

// A file that is there but gives no sprite is told on the debug console.
// Only adds read ".qxs" files as vector data; a replace loads every file as
// an image.
bool LoadInto(CSprite* s, const char* name, int frames, bool precise, bool removeBackground, bool smooth, bool preload,
              int xOrigin, int yOrigin, bool ownAlpha, bool vectorFiles) {
  bool ok;
  if (vectorFiles && IsVectorFile(name)) {
    s->Clear();
    ok = s->LoadFromQXSFile(name, xOrigin, yOrigin);
  } else {
    ok = s->LoadFromFile(name, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin, ownAlpha);
  }
  if (!ok) Image_ReportUnreadable(name);
  return ok;
}

int AddFromFile(const char* name, int frames, bool precise, bool removeBackground, bool smooth, bool preload,
                int xOrigin, int yOrigin, bool ownAlpha) {
  if (!FileExists(name)) return -1;
  const int index = AppendSlot();
  CSprite* s = g_SpriteItems[index];
  const bool ok =
      LoadInto(s, name, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin, ownAlpha, true);
  if (!ok) {
    DropLastSlot();
    return -1;
  }
  Rename(index);
  return index;
}

bool ReplaceFromFile(int index, const char* name, int frames, bool precise, bool removeBackground, bool smooth,
                     bool preload, int xOrigin, int yOrigin, bool ownAlpha) {
  if (!FileExists(name)) return false;
  const bool ok = LoadInto(SlotSprite(index), name, frames, precise, removeBackground, smooth, preload, xOrigin,
                           yOrigin, ownAlpha, false);
  Rename(index);
  if (g_pfnSpriteReplaced != nullptr) g_pfnSpriteReplaced(index);
  return ok;
}

}  // namespace

int Sprite_Add(const char* name, int frames, bool precise, bool removeBackground, bool smooth, bool preload,
               int xOrigin, int yOrigin) {
  if (name == nullptr) return -1;
  if (IsWebName(name)) {
    const int index = AppendSlot();
    StartWebRequest(name, index, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin);
    return index;
  }
  return AddFromFile(name, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin, !removeBackground);
}

int Sprite_Add_Alpha(const char* name, int frames, bool precise, bool preload, int xOrigin, int yOrigin) {
  if (name == nullptr || IsWebName(name)) return -1;
  return AddFromFile(name, frames, precise, true, false, preload, xOrigin, yOrigin, true);
}

bool Sprite_Replace(int index, const char* name, int frames, bool precise, bool removeBackground, bool smooth,
                    bool preload, int xOrigin, int yOrigin) {
  if (name == nullptr || index < 0 || index >= g_NumberOfSprites) return false;
  if (IsWebName(name)) {
    SlotSprite(index);
    StartWebRequest(name, index, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin);
    return false;
  }
  return ReplaceFromFile(index, name, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin,
                         !removeBackground);
}

bool Sprite_Replace_Alpha(int index, const char* name, int frames, bool precise, bool preload, int xOrigin,
                          int yOrigin) {
  if (name == nullptr || IsWebName(name) || index < 0 || index >= g_NumberOfSprites) return false;
  return ReplaceFromFile(index, name, frames, precise, true, false, preload, xOrigin, yOrigin, true);
}

int Sprite_AddEmpty() { return AppendSlot(); }

int Sprite_Duplicate(int index) {
  CSprite* source = Sprite_Data(index);
  if (source == nullptr) return -1;
  const int copy = AppendSlot();
  CSprite* s = g_SpriteItems[copy];
  s->Assign(source);
  if (s->m_numBitmaps == 0 && s->m_numb > 0 && s->m_ppTPE != nullptr) {
    // Each frame's page reduction factor: the frame bitmaps read back from a
    // reduced page are smaller by it, and the copy's entries draw them at
    // the source's size.
    std::vector<int> factors(static_cast<size_t>(s->m_numb), 1);
    for (int i = 0; i < s->m_numb; ++i)
      if (const QXTPageEntry* e = s->m_ppTPE[i]; e != nullptr && e->w > 0 && e->CropWidth / e->w > 0)
        factors[static_cast<size_t>(i)] = e->CropWidth / e->w;
    if (s->GenerateBitmapData()) {
      // The copy draws from frame bitmaps of its own from now on.
      MEM_FREE(s->m_ppTPE);
      s->m_ppTPE = nullptr;
      s->m_numWADMasks = 0;
      s->m_pWADMaskData = nullptr;
      s->m_WADMaskSize = 0;
      s->InitTexture();
      s->InitLocalTPE();
      for (int i = 0; s->m_ppTPE != nullptr && i < s->m_numLocalTPE && i < s->m_numb; ++i) {
        QXTPageEntry* e = s->m_ppTPE[i];
        const int f = factors[static_cast<size_t>(i)];
        e->CropWidth = static_cast<int16_t>(std::min(32767, e->CropWidth * f));
        e->CropHeight = static_cast<int16_t>(std::min(32767, e->CropHeight * f));
        e->ow = e->CropWidth;
        e->oh = e->CropHeight;
      }
      s->CreateMask();
    }
  }
  Rename(copy);
  return copy;
}

bool Sprite_Assign(int index, int source) {
  if (!Sprite_Exists(source) || index < 0 || index >= g_NumberOfSprites) return false;
  if (index == source) return true;
  SlotSprite(index)->Assign(g_SpriteItems[source]);
  Rename(index);
  return true;
}

bool Sprite_Delete(int index) {
  if (!Sprite_Exists(index)) return false;
  CSprite* s = g_SpriteItems[index];
  s->Clear();
  delete s;
  g_SpriteItems[index] = nullptr;
  if (g_SpriteNames[index] != nullptr) {
    g_spriteLookup->Delete(g_SpriteNames[index]);
    MEM_FREE(g_SpriteNames[index]);
    g_SpriteNames[index] = nullptr;
  }
  return true;
}


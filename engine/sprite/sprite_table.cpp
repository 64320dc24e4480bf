// sprite_table.cpp -- the sprite table with its name map and the "SPRT"
// chunk reader.
#include "engine/core/rvalue.h"  // QXStrDup
#include "engine/sprite/sprite_table.h"

#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/resource_table.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/sprite/sprite.h"

namespace {
// Slots past those of the data file are appended by the run-time table
// (sprite_runtime_table.cpp) one at a time; the name map is the sprites'
// own find by name.
ResourceTable<CSprite, CSprite::Free> g_sprites;
}  // namespace

int& g_NumberOfSprites = g_sprites.number;
CSprite**& g_SpriteItems = g_sprites.items;
char**& g_SpriteNames = g_sprites.names;
CHashMap<const char*, int, 7>* g_spriteLookup = nullptr;

namespace {

void FreeTable(bool freeTextures) {
  if (freeTextures)
    for (int i = 0; i < g_NumberOfSprites; ++i)
      if (g_SpriteItems[i] != nullptr) g_SpriteItems[i]->FreeTexture();
  g_sprites.FreeAll();
}

// A new, empty name map of the given slot count.
void ResetLookup() {
  int32_t slots = g_spriteLookup != nullptr ? g_spriteLookup->m_curSize : 128;
  delete g_spriteLookup;
  g_spriteLookup = new CHashMap<const char*, int, 7>();
  while (g_spriteLookup->m_curSize < slots) g_spriteLookup->Grow();
}

}  // namespace

void Sprite_Init() {
  FreeTable(false);
  ResetLookup();
}

bool Sprite_Load(DataChunk& chunk) {
  if (g_spriteLookup == nullptr) ResetLookup();
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  FreeTable(false);
  ResetLookup();
  g_sprites.SetNumber(static_cast<int>(count));
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    if (offset == 0) continue;
    ChunkCursor record = c.At(offset, 60);
    const char* name = record.String(record.U32());
    if (!record.Seek(offset)) break;
    auto* sprite = new CSprite();
    bool ok = sprite->LoadFromChunk(record);
    g_SpriteItems[i] = sprite;
    if (name != nullptr) {
      g_SpriteNames[i] = QXStrDup(name);
      g_spriteLookup->Insert(g_SpriteNames[i], static_cast<int>(i));
    }
    sprite->m_pName = g_SpriteNames[i];
    sprite->m_index = static_cast<int>(i);
    if (!ok) break;
  }
  return !chunk.failed;
}

int Sprite_Number() { return g_sprites.Number(); }

bool Sprite_Exists(int index) { return g_sprites.Exists(index); }

CSprite* Sprite_Data(int index) { return g_sprites.At(index); }

const char* Sprite_Name(int index) { return g_sprites.Name(index); }

int Sprite_Find(const char* name) {
  if (name == nullptr || g_spriteLookup == nullptr) return -1;
  auto* e = g_spriteLookup->Find(name);
  return e != nullptr ? e->v : -1;
}

void Sprite_InitTextures() {
  for (int i = 0; i < g_NumberOfSprites; ++i) {
    CSprite* s = g_SpriteItems[i];
    if (s == nullptr) continue;
    s->InitTexture();
    s->InitLocalTPE();
  }
}

void FINALIZE_Sprite_Main() {
  FreeTable(true);
  delete g_spriteLookup;
  g_spriteLookup = nullptr;
}

void FINALIZE_Sprite_Class() {}

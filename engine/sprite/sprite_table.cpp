// sprite_table.cpp -- the sprite table with its name map and the "SPRT"
// chunk reader.
#include "engine/core/rvalue.h"  // QXStrDup
#include "engine/sprite/sprite_table.h"

#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/sprite/sprite.h"

int g_NumberOfSprites = 0;
CSprite** g_SpriteItems = nullptr;
char** g_SpriteNames = nullptr;
CHashMap<const char*, int, 7>* g_spriteLookup = nullptr;

namespace {

void FreeTable(bool freeTextures) {
  for (int i = 0; i < g_NumberOfSprites; ++i) {
    if (g_SpriteItems[i] != nullptr) {
      if (freeTextures) g_SpriteItems[i]->FreeTexture();
      CSprite::Free(g_SpriteItems[i]);
    }
    if (g_SpriteNames[i] != nullptr) MEM_FREE(g_SpriteNames[i]);
  }
  if (g_SpriteItems != nullptr) MEM_FREE(g_SpriteItems);
  if (g_SpriteNames != nullptr) MEM_FREE(g_SpriteNames);
  g_SpriteItems = nullptr;
  g_SpriteNames = nullptr;
  g_NumberOfSprites = 0;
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
  size_t n = count > 0 ? count : 1;
  g_SpriteItems = static_cast<CSprite**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(CSprite*) * n));
  g_SpriteNames = static_cast<char**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(char*) * n));
  g_NumberOfSprites = static_cast<int>(count);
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

int Sprite_Number() { return g_NumberOfSprites; }

bool Sprite_Exists(int index) { return index >= 0 && index < g_NumberOfSprites && g_SpriteItems[index] != nullptr; }

CSprite* Sprite_Data(int index) {
  if (index < 0 || index >= g_NumberOfSprites) return nullptr;
  return g_SpriteItems[index];
}

const char* Sprite_Name(int index) {
  if (!Sprite_Exists(index) || g_SpriteNames[index] == nullptr) return "<undefined>";
  return g_SpriteNames[index];
}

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

// sprite_table.h -- the global sprite table: slots by resource id, their
// names and the name map, filled from the data file's "SPRT" chunk.
#pragma once

#include "engine/core/hash_map.h"

class CSprite;
struct DataChunk;

extern int g_NumberOfSprites;
extern CSprite** g_SpriteItems;   // one per slot; null for an empty slot
extern char** g_SpriteNames;      // parallel to the slots, owned
extern CHashMap<const char*, int, 7>* g_spriteLookup;  // name -> index

// Deletes every sprite and name and empties the table.
void Sprite_Init();
// The "SPRT" chunk reader of the second pass.
bool Sprite_Load(DataChunk& chunk);
int Sprite_Number();
bool Sprite_Exists(int index);
CSprite* Sprite_Data(int index);
const char* Sprite_Name(int index);  // "<undefined>" for no sprite
int Sprite_Find(const char* name);   // -1 when none
// Textures and local entries of every sprite (graphics start-up).
void Sprite_InitTextures();
void FINALIZE_Sprite_Main();
void FINALIZE_Sprite_Class();

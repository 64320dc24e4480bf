// sprite_table.h -- the global sprite table: slots by resource id, their
// names and the name map, filled from the data file's "SPRT" chunk.
#pragma once

#include <cstdint>

#include "engine/core/hash_map.h"

class CSprite;
struct DataChunk;

extern int& g_NumberOfSprites;
extern CSprite**& g_SpriteItems;  // one per slot; null for an empty slot
extern char**& g_SpriteNames;     // parallel to the slots, owned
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

// ---- run-time slots (sprite_runtime_table.cpp). New slots are appended and
// named "__newsprite%d"; a deleted slot stays empty and is never reused.

// Called after a web reply refilled a sprite (the resource built-ins mark
// the instances that show it); null: nothing is marked.
extern void (*g_pfnSpriteReplaced)(int index);

// A file of the save area or the bundle, or an "http://"/"https://" URL
// fetched asynchronously (the new index at once); -1 when the file is
// missing or does not load. A URL's reply raises the Image Loaded event
// (subtype 60) with "filename", "id", "http_status" and "status", and a body
// that came with status 200 is decoded into the slot while it still holds
// its sprite.
int Sprite_Add(const char* name, int frames, bool precise, bool removeBackground, bool smooth, bool preload,
               int xOrigin, int yOrigin);
// The file keeps its own alpha.
int Sprite_Add_Alpha(const char* name, int frames, bool precise, bool preload, int xOrigin, int yOrigin);
// A new image for a slot; true when a file loaded (false for a URL, whose
// reply fills the slot later, and for failures).
bool Sprite_Replace(int index, const char* name, int frames, bool precise, bool removeBackground, bool smooth,
                    bool preload, int xOrigin, int yOrigin);
bool Sprite_Replace_Alpha(int index, const char* name, int frames, bool precise, bool preload, int xOrigin,
                          int yOrigin);
int Sprite_AddEmpty();
// A copy with frame bitmaps of its own (data-file frames read back); -1
// for no sprite.
int Sprite_Duplicate(int index);
bool Sprite_Assign(int index, int source);
bool Sprite_Delete(int index);

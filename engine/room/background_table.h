// background_table.h -- the background table: backgrounds by index with
// their names, filled from the "BGND" chunk and at run time from files, the
// web, colours and copies.
#pragma once

#include <cstdint>

class CBackground;
struct DataChunk;

namespace Background_Main {
extern int& number;
extern CBackground**& items;  // null for an empty or deleted slot
extern char**& names;
}  // namespace Background_Main

void Background_Init();
// The "BGND" chunk reader; every offset and count is read within the image.
bool Background_Load(DataChunk& chunk);
void Background_RegisterChunk();
void Background_Free();  // as Background_Init
void Background_InitTextures();
void Background_FreeTextures();

int Background_Number();
bool Background_Exists(int index);
CBackground* Background_Data(int index);
const char* Background_Name(int index);
int Background_Find(const char* name);
void Background_CreateNew();
int Background_AddEmpty();
// An "http://"/"https://" name is fetched asynchronously: its reply raises
// the Image Loaded event and a body that came with status 200 is decoded
// into the background.
int Background_Add(const char* name, bool transparent, bool smooth, bool preload);
// A replace from a file answers true once the file's image is in the
// background; a missing file, or one that gives no image ("No image could
// be read from NAME" on the debug console), answers false and leaves the
// background as it was.
bool Background_Replace(int index, const char* name, bool transparent, bool smooth, bool preload);
int Background_Add_Alpha(const char* name, bool preload);
bool Background_Replace_Alpha(int index, const char* name, bool preload);
bool Background_Delete(int index);
int Background_Duplicate(int index);
bool Background_Assign(int index, int source);
void FINALIZE_Background();

// font_table.h -- the global font table: fonts by id with their resource
// names, filled from the data file's "FONT" chunk and extended at run time
// with TrueType and sprite fonts.
#pragma once

#include <cstdint>

class CFontZU;
struct DataChunk;

namespace Font_Main {
extern int& capacity;      // slots allocated
extern CFontZU**& items;   // null for an empty slot
extern char**& names;
extern int& number;        // slots in use
}  // namespace Font_Main

// Starts FreeType once and empties the table.
void Font_Init();
// The "FONT" chunk reader: one font per record; every offset, count and
// name is read within the image (a record that is not is left empty and the
// chunk fails).
bool Font_Load(DataChunk& chunk);
// Registers Font_Load for the "FONT" chunk's second pass.
void Font_RegisterChunk();

int Font_Number();
bool Font_Exists(int id);
const char* Font_Name(int id);  // "<undefined>" for an invalid id or empty slot
int Font_Find(const char* name);
CFontZU* Font_Data(int id);

// A TrueType or OpenType font from a file of the save area or the bundle;
// -1 for a file that is there but gives no font ("No font could be read
// from NAME" on the debug console). A file in neither place still gives a
// font, which draws nothing.
int Font_Add(const char* file, int size, bool bold, bool italic, int first, int last);
int Font_AddSprite(int sprite, int first, bool proportional, int separation);
int Font_AddSpriteExt(int sprite, const char* map, bool proportional, int separation);
bool Font_Replace(int id, const char* file, int size, bool bold, bool italic, int first, int last);
bool Font_ReplaceSprite(int id, int sprite, int first, bool proportional, int separation);
bool Font_ReplaceSpriteExt(int id, int sprite, const char* map, bool proportional, int separation);
bool Font_Delete(int id);
void Font_InitTextures();
void Font_FreeTextures();
void FINALIZE_Font_Main();

// font_table.cpp -- the font table and the "FONT" chunk reader.
#include "engine/sprite/font_table.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/resource_table.h"
#include "engine/core/rvalue.h"
#include "engine/core/utf8.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/named_chunk_list.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_glyph_cache.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/text.h"

namespace {
// Keeps the fonts by id and owns them: a font put in a slot is deleted when it is replaced or the
// table is emptied. Font_Load swaps the whole content for the data file's fonts, the add functions
// append a new font and return its id, and the replace functions put a new font under an existing
// id. Font_Init has to run before a TrueType font is made, because opening a face needs the
// FreeType library it starts.
ResourceTable<CFontZU> g_fonts;
}  // namespace

namespace Font_Main {
// These are references to the table's own fields, so they stay right when the table grows and
// writing through them changes the table itself.
int& capacity = g_fonts.capacity;
CFontZU**& items = g_fonts.items;
char**& names = g_fonts.names;
int& number = g_fonts.number;
}  // namespace Font_Main

using namespace Font_Main;

namespace {

// A font made at run time, named "__newfont<id>"; the slots grow five at a
// time.
int Append(CFontZU* font) { return g_fonts.Append(font, "__newfont", 5); }

// Takes ownership of the font in every case: a bad id deletes it. On success the slot's old font
// is deleted, so pointers to it obtained earlier from Font_Data become invalid. The slot's name
// stays.
bool Put(int id, CFontZU* font) {
  if (id < 0 || id >= number) {
    delete font;
    return false;
  }
  delete items[id];
  items[id] = font;
  return true;
}

// A map of the consecutive codes first, first + 1, ... one per frame.
char* ConsecutiveMap(int sprite, int first) {
  const CSprite* s = Sprite_Data(sprite);
  const int frames = s != nullptr && s->m_numb > 0 ? s->m_numb : 0;
  // A 16-bit code takes at most 3 bytes in UTF-8, plus one for the terminator: 10 frames get 31
  // bytes. A missing sprite gives an empty map. The caller frees it.
  auto* map = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(frames) * 3 + 1));
  if (map == nullptr) return nullptr;
  char* p = map;
  for (int i = 0; i < frames; ++i) utf8_add_char(&p, static_cast<uint16_t>(first + i));
  *p = 0;
  return map;
}

CFontZU* NewSpriteFont(int sprite, int first, bool proportional, int separation) {
  char* map = ConsecutiveMap(sprite, first);
  auto* font = new CFontZU(sprite, map, proportional, separation);
  // The map lives only as long as the constructor call, so the font must not keep a pointer to it.
  MEM_FREE(map);
  return font;
}

}  // namespace

void Font_Init() {
  if (g_FreeTypeLibrary == nullptr) {
    // The handle goes through a local, so a failed start leaves the global null and the next
    // Font_Init tries again.
    FT_Library library = nullptr;
    FT_Error error = FT_Init_FreeType(&library);
    if (error != 0) dbg_csol->Output("Error while initialising FreeType %d\n", error);
    else g_FreeTypeLibrary = library;
  }
  g_fonts.FreeAll();
}

bool Font_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  // The count is checked before the table is emptied, so an unreadable one leaves the present
  // fonts in place.
  if (!c.Ok()) return false;
  g_fonts.FreeAll();
  // The slots must exist before the list loader fills items and names.
  g_fonts.SetNumber(static_cast<int>(count));
  return NamedChunkList_Load(chunk, c, count, kFontRecordHeader, items, names);
}

void Font_RegisterChunk() { ChunkDispatch_Register(ChunkTag("FONT"), nullptr, Font_Load); }

int Font_Number() { return g_fonts.Number(); }
bool Font_Exists(int id) { return g_fonts.Exists(id); }
const char* Font_Name(int id) { return g_fonts.Name(id); }
int Font_Find(const char* name) { return g_fonts.Find(name); }
CFontZU* Font_Data(int id) { return g_fonts.At(id); }

int Font_Add(const char* file, int size, bool bold, bool italic, int first, int last) {
  auto* font = new CFontZU(file, size, bold, italic, first, last);
  // A constructor returns no result, so failure is read from this flag. The font is deleted before
  // it is appended, and no id is used up.
  if (font->m_notAFont) {
    delete font;
    dbg_csol->Output("No font could be read from %s\n", file != nullptr ? file : "");
    return -1;
  }
  return Append(font);
}
int Font_AddSprite(int sprite, int first, bool proportional, int separation) {
  return Append(NewSpriteFont(sprite, first, proportional, separation));
}
int Font_AddSpriteExt(int sprite, const char* map, bool proportional, int separation) {
  return Append(new CFontZU(sprite, map, proportional, separation));
}
bool Font_Replace(int id, const char* file, int size, bool bold, bool italic, int first, int last) {
  // Tested before the font is built, so a bad id costs no file read or glyph set-up.
  if (id < 0 || id >= number) return false;
  return Put(id, new CFontZU(file, size, bold, italic, first, last));
}
bool Font_ReplaceSprite(int id, int sprite, int first, bool proportional, int separation) {
  if (id < 0 || id >= number) return false;
  return Put(id, NewSpriteFont(sprite, first, proportional, separation));
}
bool Font_ReplaceSpriteExt(int id, int sprite, const char* map, bool proportional, int separation) {
  if (id < 0 || id >= number) return false;
  return Put(id, new CFontZU(sprite, map, proportional, separation));
}

bool Font_Delete(int id) { return g_fonts.Delete(id); }

void Font_InitTextures() {
  for (int i = 0; i < number; ++i)
    if (items[i] != nullptr) items[i]->InitTexture();
  // The default font's sheet entry belonged to the texture table of the
  // device before (a start empties the table): it is made anew on first need.
  if (Graphics_Text::deffont != nullptr) {
    // The current font may be this same object; it is cleared first so that it does not point at a
    // deleted font. Any other current font is kept.
    if (Graphics_Text::thefont == Graphics_Text::deffont) Graphics_Text::thefont = nullptr;
    delete Graphics_Text::deffont;
    Graphics_Text::deffont = nullptr;
  }
}
void Font_FreeTextures() {
  for (int i = 0; i < number; ++i)
    if (items[i] != nullptr) items[i]->FreeTexture();
}

void FINALIZE_Font_Main() {
  // Textures go first, while the table still lists the fonts that hold them; Font_Init then
  // empties it. A running FreeType library is kept.
  Font_FreeTextures();
  Font_Init();
}

// game_options.cpp -- start values of the game options, the "OPTN" reader in
// its two forms with the game's constants, and the "Mac" section of
// "options.ini".
#include "engine/datafile/game_options.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/core/string_helpers.h"
#include "engine/core/timing.h"
#include "engine/data/ini_document.h"
#include "engine/data/load_save.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/languages.h"

// Holds the game options as globals and fills them from the data file. Option_Load reads one of
// two record layouts into a local Options, then the constants table, and lets Apply copy the
// record to the globals only when the cursor is still good. One flag depends on g_wadVersion, so
// Header_Load must have run before. Colours go out through g_GameOptionsHooks, where null entries
// are skipped. The constants arrays are owned here and released by FreeConstants at start, reload
// and shutdown.
bool option_fullscreen = false;
bool option_interpolate = false;
bool option_noborder = false;
bool option_showcursor = true;
int option_scale = 100;
bool option_sizeable = false;
bool option_stayontop = false;
uint32_t option_windowcolor = 0xFFFFFF;
bool option_changeresolution = false;
int option_colordepth = 0;
int option_resolution = 0;
int option_frequency = 0;
bool option_nobuttons = false;
int option_sync_vertex = 0;
bool option_screenkey = true;
bool option_helpkey = true;
bool option_quitkey = true;
bool option_savekey = true;
bool option_screenshotkey = true;
bool option_closeesc = true;
int option_priority = 0;
bool option_showprogress = true;
bool option_loadtransparent = false;
int option_loadalpha = 255;
bool option_scaleprogress = true;
bool option_writeerrors = false;
// A reference to the error settings' flag, not a copy: a write through either name is seen through
// both.
bool& option_aborterrors = g_ErrorSettings.abortErrors;
bool option_variableerrors = false;
bool option_freeze = false;
bool option_use_front_touch = false;
bool option_use_rear_touch = false;
bool option_use_fast_collision = false;
bool option_fast_collision_compatibility = false;
const uint8_t* option_WADloadimage = nullptr;
bool option_CreationEventOrder = false;
// Counts the entries kept in the two arrays below. It can be smaller than the count in the file,
// for which the arrays are sized.
int option_const_numb = 0;
char** option_const_name = nullptr;
char** option_const_val = nullptr;
int g_GameVersionMajor = 0;
int g_GameVersionMinor = 0;

char* g_pOptionsDisplayName = nullptr;
char* g_pOptionsCopyright = nullptr;
int g_OptionsMajorVersion = 1;
int g_OptionsMinorVersion = 0;
int g_OptionsBuildVersion = 0;
bool g_OrientLandscape = false;
bool g_OrientLandscapeFlipped = false;
bool g_OrientPortrait = false;
bool g_OrientPortraitFlipped = false;

GameOptionsHooks g_GameOptionsHooks = {};

namespace {

// Every option as one record, so that a record read whole can be applied at
// once, or not at all.
struct Options {
  bool fullscreen, interpolate, newAudio, noborder, showcursor;
  int scale;
  bool sizeable, stayontop;
  uint32_t windowcolor;
  bool changeresolution;
  int colordepth, resolution, frequency;
  bool nobuttons;
  int sync_vertex;
  bool screenkey, helpkey, quitkey, savekey, screenshotkey, closeesc;
  int priority;
  bool freeze, showprogress;
  // Still an offset into the image here; Apply checks it and turns it into a pointer.
  uint32_t loadimage;
  bool loadtransparent;
  int loadalpha;
  bool scaleprogress, writeerrors, aborterrors, variableerrors, creationorder;
  bool fronttouch, reartouch, fastcollision, fastcompat;
};

// The header (read before the options) says the file's version; files of
// version 4 and below have no creation-order flag.
bool CreationOrderReadable() { return g_wadVersion > 4; }

// Reads the compact form: one 64-bit word of flags, seven 32-bit values, 8 bytes passed over, then
// two more words. The order of the reads is the file layout, so none may be moved or dropped.
// Failure is not tested here; Option_Load asks the cursor once afterwards.
void ReadCurrentForm(ChunkCursor& c, Options& o) {
  uint64_t flags = c.U64();
  // For example, flags of 0x12 have bits 1 and 4 set: interpolation on and the cursor shown, the
  // other options off.
  auto bit = [flags](int n) { return ((flags >> n) & 1) != 0; };
  o.fullscreen = bit(0);
  o.interpolate = bit(1);
  o.newAudio = bit(2);
  o.noborder = bit(3);
  o.showcursor = bit(4);
  o.sizeable = bit(5);
  o.stayontop = bit(6);
  o.changeresolution = bit(7);
  o.nobuttons = bit(8);
  o.screenkey = bit(9);
  o.helpkey = bit(10);
  o.quitkey = bit(11);
  o.savekey = bit(12);
  o.screenshotkey = bit(13);
  o.closeesc = bit(14);
  o.freeze = bit(15);
  o.showprogress = bit(16);
  o.loadtransparent = bit(17);
  o.scaleprogress = bit(18);
  // Bit 19 has no reader here, so the numbering jumps from 18 to 20.
  o.writeerrors = bit(20);
  o.aborterrors = bit(21);
  o.variableerrors = bit(22);
  o.creationorder = CreationOrderReadable() && bit(23);
  o.fronttouch = bit(24);
  o.reartouch = bit(25);
  o.fastcollision = bit(26);
  o.fastcompat = bit(27);
  o.scale = static_cast<int>(c.U32());
  o.windowcolor = c.U32();
  o.colordepth = static_cast<int>(c.U32());
  o.resolution = static_cast<int>(c.U32());
  o.frequency = static_cast<int>(c.U32());
  o.sync_vertex = static_cast<int>(c.U32());
  o.priority = static_cast<int>(c.U32());
  c.Skip(8);
  o.loadimage = c.U32();
  o.loadalpha = c.U32() != 0 ? 1 : 0;
}

// Reads the older form: 35 words of 32 bits, 140 bytes, with one word per option instead of packed
// flags. All words are read first so that the fields can be picked by index; words 24, 25 and 30
// are not used.
void ReadOlderForm(ChunkCursor& c, Options& o) {
  uint32_t f[35];
  for (uint32_t& v : f) v = c.U32();
  o.fullscreen = f[0] != 0;
  o.interpolate = f[1] != 0;
  o.newAudio = f[2] != 0;
  o.noborder = f[3] != 0;
  o.showcursor = f[4] != 0;
  o.scale = static_cast<int>(f[5]);
  o.sizeable = f[6] != 0;
  o.stayontop = f[7] != 0;
  o.windowcolor = f[8];
  o.changeresolution = f[9] != 0;
  o.colordepth = static_cast<int>(f[10]);
  o.resolution = static_cast<int>(f[11]);
  o.frequency = static_cast<int>(f[12]);
  o.nobuttons = f[13] != 0;
  o.sync_vertex = static_cast<int>(f[14]);
  o.screenkey = f[15] != 0;
  o.helpkey = f[16] != 0;
  o.quitkey = f[17] != 0;
  o.savekey = f[18] != 0;
  o.screenshotkey = f[19] != 0;
  o.closeesc = f[20] != 0;
  o.priority = static_cast<int>(f[21]);
  o.freeze = f[22] != 0;
  o.showprogress = f[23] != 0;
  o.loadimage = f[26];
  o.loadtransparent = f[27] != 0;
  o.loadalpha = static_cast<int>(f[28]);
  o.scaleprogress = f[29] != 0;
  o.writeerrors = f[31] != 0;
  o.aborterrors = f[32] != 0;
  o.variableerrors = f[33] != 0;
  o.creationorder = CreationOrderReadable() && f[34] != 0;
  // This form has no words for touch input or fast collision, so they are off in the record; Apply
  // still turns fast collision on when g_isVireo is set.
  o.fronttouch = false;
  o.reartouch = false;
  o.fastcollision = false;
  o.fastcompat = false;
}

// Publishes a record that was read whole. The caller must have checked the cursor before, as
// nothing is tested or undone here.
void Apply(const Options& o, const DataChunk& chunk) {
  // A launch in a window wins over the file: with g_fInAWindow set, full screen stays off whatever
  // the record says.
  option_fullscreen = o.fullscreen && !g_fInAWindow;
  option_interpolate = o.interpolate;
  g_UseNewAudio = o.newAudio;
  option_noborder = o.noborder;
  option_showcursor = o.showcursor;
  option_scale = o.scale;
  option_sizeable = o.sizeable;
  option_stayontop = o.stayontop;
  option_windowcolor = o.windowcolor;
  option_changeresolution = o.changeresolution;
  option_colordepth = o.colordepth;
  option_resolution = o.resolution;
  option_frequency = o.frequency;
  option_nobuttons = o.nobuttons;
  option_sync_vertex = o.sync_vertex;
  option_screenkey = o.screenkey;
  option_helpkey = o.helpkey;
  option_quitkey = o.quitkey;
  option_savekey = o.savekey;
  option_screenshotkey = o.screenshotkey;
  option_closeesc = o.closeesc;
  option_priority = o.priority;
  option_freeze = o.freeze;
  option_showprogress = o.showprogress;
  option_loadtransparent = o.loadtransparent;
  option_loadalpha = o.loadalpha;
  option_scaleprogress = o.scaleprogress;
  option_writeerrors = o.writeerrors;
  option_aborterrors = o.aborterrors;
  option_variableerrors = o.variableerrors;
  option_CreationEventOrder = o.creationorder;
  option_use_front_touch = o.fronttouch;
  option_use_rear_touch = o.reartouch;
  // Second-generation data always collides the fast way.
  option_use_fast_collision = o.fastcollision || g_isVireo;
  option_fast_collision_compatibility = o.fastcompat || g_isVireo;
  // Offset 0 means no loading image, and an offset outside the image gives null too: with a length
  // of 1000, 999 is accepted and 1000 is not. The pointer is borrowed from the image and must not
  // be used after the image is dropped.
  option_WADloadimage =
      o.loadimage != 0 && o.loadimage < chunk.imageLength ? chunk.image + o.loadimage : nullptr;
  if (g_GameOptionsHooks.windowColour) g_GameOptionsHooks.windowColour(o.windowcolor);
}

// Frees the copies before the arrays that hold them, then resets pointers and count. That leaves a
// valid empty state, which matters because Option_Init and Option_Load call this whether or not
// constants were read.
void FreeConstants() {
  for (int i = 0; i < option_const_numb; ++i) {
    QXStrFree(option_const_name[i]);
    QXStrFree(option_const_val[i]);
  }
  MEM_FREE(option_const_name);
  MEM_FREE(option_const_val);
  option_const_name = nullptr;
  option_const_val = nullptr;
  option_const_numb = 0;
}

// "0x" hexadecimal, else decimal.
uint32_t ParseColour(const char* text) {
  // For example, "0xFF8000" skips two characters and gives 16744448, while "255" gives 255. Text
  // without leading digits gives 0, as strtoul does.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return static_cast<uint32_t>(strtoul(text + 2, nullptr, 16));
  return static_cast<uint32_t>(strtoul(text, nullptr, 10));
}

// Reads the constants table at the cursor: checked whole first, then the
// settings applied and the rest kept in file order.
void ReadConstants(ChunkCursor& c) {
  // 8 is the size in bytes of one entry, a name and a value.
  uint32_t count = c.Count(8);
  if (!c.Ok()) return;
  // An empty table still allocates one slot, so the size is never 0. These two arrays are scratch
  // space that borrows the strings; nothing is stored in the globals until the whole table has
  // been read.
  const char** names = static_cast<const char**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(char*) * (count ? count : 1)));
  const char** values = static_cast<const char**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(char*) * (count ? count : 1)));
  for (uint32_t i = 0; i < count; ++i) {
    names[i] = c.ReadString();
    values[i] = c.ReadString();
  }
  // A failed cursor skips this whole block, so no setting or constant comes from a half-read
  // table. The scratch arrays are freed below in either case.
  if (c.Ok()) {
    option_const_name = static_cast<char**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(char*) * (count ? count : 1)));
    option_const_val = static_cast<char**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(char*) * (count ? count : 1)));
    for (uint32_t i = 0; i < count; ++i) {
      const char* name = names[i];
      const char* value = values[i] ? values[i] : "";
      if (!name) continue;  // a constant without a name defines nothing
      // The two names that begin with "@@" are settings: they are used up here and do not appear
      // among the kept constants.
      if (strcmp(name, "@@SleepMargin") == 0) {
        g_SleepMargin = Text_ToInt(value);
        continue;
      }
      if (strcmp(name, "@@DrawColour") == 0) {
        uint32_t colour = ParseColour(value);
        if (g_GameOptionsHooks.drawColour) g_GameOptionsHooks.drawColour(colour);
        if (g_GameOptionsHooks.initialDrawColour) g_GameOptionsHooks.initialDrawColour(colour);
        continue;
      }
      // There is no continue for the version names: they set their number and are kept as ordinary
      // constants as well.
      if (strcmp(name, "VersionMajor") == 0) g_GameVersionMajor = Text_ToInt(value);
      if (strcmp(name, "VersionMinor") == 0) g_GameVersionMinor = Text_ToInt(value);
      // The running count is the next free index, so skipped entries leave no gaps. From the names
      // "A", "@@SleepMargin", "B" the arrays get "A" at 0 and "B" at 1, and the count ends at 2.
      option_const_name[option_const_numb] = QXStrDup(name);
      option_const_val[option_const_numb] = QXStrDup(value);
      ++option_const_numb;
    }
  }
  MEM_FREE(names);
  MEM_FREE(values);
}

}  // namespace

// Repeats the initialisers above, so a changed start value must be changed in both places. Options
// that only a read record sets, such as option_freeze, keep their value here.
void Option_Init() {
  option_fullscreen = false;
  option_interpolate = false;
  option_noborder = false;
  option_showcursor = true;
  option_scale = 100;
  option_sizeable = false;
  option_stayontop = false;
  option_windowcolor = 0xFFFFFF;
  option_changeresolution = false;
  option_colordepth = 0;
  option_resolution = 0;
  option_frequency = 0;
  option_nobuttons = false;
  option_sync_vertex = 0;
  option_screenkey = true;
  option_helpkey = true;
  option_quitkey = true;
  option_savekey = true;
  option_screenshotkey = true;
  option_closeesc = true;
  option_priority = 0;
  option_showprogress = true;
  option_loadtransparent = false;
  option_loadalpha = 255;
  option_scaleprogress = true;
  option_displayerrors = true;
  option_writeerrors = false;
  option_aborterrors = false;
  option_variableerrors = false;
  FreeConstants();
}

bool Option_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  Options o{};
  // The sign of the first word tells the forms apart: 0xFFFFFFFF is -1 and leads to the current
  // form, while 0 or 1, a full-screen flag of the older form, leads to the other branch.
  int32_t marker = c.S32();
  if (marker < 0) {
    uint32_t form = c.U32();
    if (!c.Ok()) return true;
    if (form != 2) return true;  // another form is ignored: nothing read, the load goes on
    ReadCurrentForm(c, o);
  } else {
    // The older form has no marker; the word just read is its first field, so the cursor goes back
    // to read it again.
    c.Seek(chunk.offset);
    ReadOlderForm(c, o);
  }
  if (!c.Ok()) return true;  // cut short: the chunk failed, nothing changed
  // Must come before ReadConstants, which replaces the array pointers and goes on counting from
  // option_const_numb. Otherwise the old arrays would be lost and the new entries would start at
  // too high an index.
  FreeConstants();
  ReadConstants(c);
  // Apply waits for the table as well, so a failure there leaves the globals it writes as they
  // were.
  if (c.Ok()) Apply(o, chunk);
  return true;
}

void Option_Quit() { FreeConstants(); }

// The two words are matched in exact case. Other text is judged by its number, so "1" and "-1" are
// true and "0" is false; null is false.
bool Option_ParseBool(const char* text) {
  if (!text) return false;
  if (strcmp(text, "True") == 0) return true;
  if (strcmp(text, "False") == 0) return false;
  return Text_ToInt(text) != 0;
}

// A null document leaves everything as it was. With a document, a missing key still writes its
// default, so values of an earlier game do not stay behind.
void Platform_SetupM(IniFile* ini) {
  if (!ini) return;
  QXStrReplace(&g_pOptionsDisplayName, ini->ReadString("Mac", "DisplayName", nullptr));
  QXStrReplace(&g_pOptionsCopyright, ini->ReadString("Mac", "Copyright", nullptr));
  g_OptionsMajorVersion = ini->ReadInt("Mac", "MajorVersion", 1);
  g_OptionsMinorVersion = ini->ReadInt("Mac", "MinorVersion", 0);
  g_OptionsBuildVersion = ini->ReadInt("Mac", "BuildVersion", 0);
}

namespace {
// Wraps the member function in a plain function, which is what the registration takes.
bool ReadLanguages(DataChunk& chunk) { return g_LangMan.Language_Load(chunk); }
}  // namespace

void GameOptions_RegisterChunks() {
  ChunkDispatch_Register(ChunkTag("OPTN"), nullptr, Option_Load);
  ChunkDispatch_Register(ChunkTag("LANG"), nullptr, ReadLanguages);
}

void Facebook_Setup() {}
void Misc_Setup() {}
void OverwriteGameINI() {}

// A key that source lacks leaves target's own value in place, so this can override a value but not
// erase one.
void OverwriteGameINIKey(IniFile* target, IniFile* source, const char* section, const char* key) {
  if (!target || !source) return;
  if (IniKey* k = source->GetKey(section, key)) target->SetKey(section, key, k->value);
}

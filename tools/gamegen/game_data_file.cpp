// game_data_file.cpp -- the game's data file chunk by chunk, and the link
// record and index constants written from the same tables.
#include "tools/gamegen/game_data_file.h"

#include <cctype>
#include <optional>
#include <span>
#include <stdexcept>

#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/font_writer.h"
#include "tools/datafile/function_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/optn_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/script_writer.h"
#include "tools/datafile/sound_writer.h"
#include "tools/datafile/sprt_writer.h"
#include "tools/datafile/tpag_writer.h"
#include "tools/datafile/txtr_writer.h"
#include "tools/datafile/variable_writer.h"
#include "tools/gamegen/game_assets.h"
#include "tools/gamegen/game_tables.h"

namespace gamegen {

namespace {

using datafile::DataFileWriter;

// The scope stored with each variable record in WriteVariables: -5 marks a global, -1 an instance
// variable.
constexpr int32_t kGlobalScope = -5, kInstanceScope = -1;

// Writes one entry per row of CodeEntries(), in table order. Scripts and object events refer to
// these entries by row number, so a reordered table moves what they point at.
void WriteCode(DataFileWriter& w) {
  std::vector<datafile::CodeEntrySpec> code;
  for (const CodeEntry& e : CodeEntries()) {
    datafile::CodeEntrySpec spec;
    spec.name = e.name;
    spec.words = {};  // compiled code: the entry carries no bytecode of its own
    code.push_back(spec);
  }
  datafile::WriteCodeChunk(w, code);
}

// A variable's slot is its position in SlotVariables(). That list has to begin with the globals,
// because everything at or past GlobalVariables().size() gets instance scope. LinkSource and
// IdsHeader number the slots from the same list.
void WriteVariables(DataFileWriter& w) {
  const std::vector<std::string>& slots = SlotVariables();
  datafile::VariableChunkSpec vars;
  // Both counts are the full slot total, since one numbering runs through both kinds. With 3
  // globals and 5 instance variables, the instance slots are 3 to 7, so a count of 5 would not
  // cover them. LinkSource puts the same total into the link record.
  vars.globals = static_cast<uint32_t>(slots.size());
  vars.instances = static_cast<uint32_t>(slots.size());
  size_t globals = GlobalVariables().size();
  for (size_t i = 0; i < slots.size(); ++i)
    vars.variables.push_back({slots[i], i < globals ? kGlobalScope : kInstanceScope, static_cast<int32_t>(i), 0, 0});
  datafile::WriteVariableChunk(w, vars);
}

// Names the functions in the order of CalledFunctions(), the order in which LinkSource fills
// g_Funcs.
void WriteFunctions(DataFileWriter& w) {
  std::vector<datafile::FunctionRefSpec> functions;
  for (const std::string& f : CalledFunctions()) functions.push_back({f, 0, 0});
  datafile::WriteFunctionChunk(w, functions);
}

// Script i points at code row i, which holds only while CodeEntries() starts with the scripts in
// the order of ScriptNames().
void WriteScripts(DataFileWriter& w) {
  std::vector<datafile::ScriptSpec> scripts;
  const std::vector<std::string>& names = ScriptNames();
  for (size_t i = 0; i < names.size(); ++i) scripts.push_back({names[i], static_cast<uint32_t>(i), true});
  datafile::WriteScriptChunk(w, scripts);
}

// Event rows follow straight after the scripts and run on across objects. With 10 scripts and a
// first object of 3 events, that object gets rows 10 to 12 and the next one starts at 13.
// CodeEntries() has to list the events in this same order: objects as in GameObjects(), then
// events as ParseEvents returns them.
void WriteObjectTable(DataFileWriter& w, int version) {
  std::vector<datafile::ObjectRecord> records;
  uint32_t row = static_cast<uint32_t>(ScriptNames().size());
  for (const GameObject& o : GameObjects()) {
    datafile::ObjectRecord r;
    r.name = o.name;
    r.sprite = static_cast<uint32_t>(o.sprite);
    r.visible = o.visible;
    r.depth = o.depth;
    // -1 means no parent, and a failed lookup is negative too. The check that follows therefore
    // tests o.parent as well, so that a misspelt parent stops the build instead of passing as an
    // object without one.
    r.parent = o.parent ? ObjectIndex(o.parent) : -1;
    if (o.parent && r.parent < 0) throw std::logic_error(std::string("unknown parent of ") + o.name);
    for (const GameEvent& e : ParseEvents(o.events)) r.events.push_back({e.type, e.subtype, row++});
    records.push_back(r);
  }
  // Compares totals only: an event added to one table but not the other is caught here, while two
  // swapped entries leave the count unchanged.
  if (row != CodeEntries().size()) throw std::logic_error("object events and code entries disagree");
  datafile::WriteObjects(w, records, version);
}

// Builds the single room. Instance ids rise by one from kFirstRoomInstanceId, first the three
// fixed instances, then the caller's placements in their given order.
void WriteRoom(DataFileWriter& w, const std::vector<RoomPlacement>& more) {
  datafile::RoomRecord room;
  room.name = "rm_tuin";
  room.width = kWindowWidth;
  room.height = kWindowHeight;
  room.speed = 60;
  // The world clears the whole view to 0x2C3A25 itself every frame, and the
  // intro clears it to its own colour: the room's colour is never seen, and
  // drawing it would only be one more clear of the surface a frame.
  room.colour = 0x253A2C;
  // The colour value is the world's 0x2C3A25 with its bytes reversed, red in the low byte.
  room.showColour = false;
  room.flags = 1;          // views enabled
  room.backgrounds.resize(8);
  room.views.resize(8);
  // Only the first view is set up; the other seven keep their defaults. The reference stays valid
  // because room.views is not resized after this.
  datafile::RoomViewRecord& view = room.views[0];
  view.visible = true;
  // View and port have equal sizes, so one room unit covers one port pixel.
  view.viewW = view.portW = kWindowWidth;
  view.viewH = view.portH = kWindowHeight;
  // The camera first: the intro and the world read it in their Create.
  uint32_t id = kFirstRoomInstanceId;
  for (const char* name : {"o_camera", "intro", "world"}) {
    datafile::RoomInstanceRecord r;
    r.object = ObjectIndex(name);
    r.id = static_cast<int32_t>(id++);
    room.instances.push_back(r);
  }
  for (const RoomPlacement& p : more) {
    datafile::RoomInstanceRecord r;
    r.object = ObjectIndex(p.object);
    // The name comes from the caller, hence invalid_argument; a bad parent in the game's own
    // tables is a logic_error.
    if (r.object < 0) throw std::invalid_argument("no object " + p.object + " to place");
    r.x = p.x;
    r.y = p.y;
    r.id = static_cast<int32_t>(id++);
    room.instances.push_back(r);
  }
  datafile::WriteRoomChunk(w, {room});
}

// Sprites and fonts share one flat image list: every frame of every sprite, then the glyph sheets.
// PackPages and WriteTPAG keep that order, and the counter next walks it again when the records
// are built. With sprites of 2 and 3 frames, the entries are 0-1 and 2-4, and the first font's
// sheet is 5. Any change to the order of one walk must be made in the other.
void WriteArt(DataFileWriter& w) {
  std::vector<SpriteArt> sprites = GameSprites();
  std::vector<FontArt> fonts = GameFonts(kDefaultFontPath);
  // Holds pointers into sprites and fonts, so neither vector may grow or be moved from until
  // PackPages has read them.
  std::vector<const Image*> images;
  for (const SpriteArt& s : sprites)
    for (const Image& f : s.frames) images.push_back(&f);
  for (const FontArt& f : fonts) images.push_back(&f.sheet);
  PackedPages packed = PackPages(images);
  // Comes before the sprite and font chunks because their records store the values returned here.
  std::vector<uint32_t> entryAt = datafile::WriteTPAG(w, packed.entries);

  std::vector<datafile::TexturePage> pages;
  for (const Image& p : packed.pages) pages.push_back(datafile::PNGPage(p.pixels, p.width, p.height));

  std::vector<std::optional<datafile::SpriteRecord>> records;
  size_t next = 0;
  for (const SpriteArt& s : sprites) {
    datafile::SpriteRecord r;
    r.name = s.name;
    // The first frame gives the size for the whole sprite, so each sprite needs at least one frame
    // and all its frames must match.
    r.width = s.frames[0].width;
    r.height = s.frames[0].height;
    // The bounds are inclusive: a sprite 64 wide has left 0 and right 63.
    r.right = r.width - 1;
    r.bottom = r.height - 1;
    r.collisionKind = 0;  // no object collides: the plain box, no masks
    r.smooth = true;
    r.xOrigin = s.xOrigin;
    r.yOrigin = s.yOrigin;
    for (size_t f = 0; f < s.frames.size(); ++f) r.frames.push_back(entryAt[next++]);
    records.push_back(r);
  }
  datafile::WriteSPRT(w, records, false);

  std::vector<datafile::FontRecord> fontRecords;
  for (const FontArt& f : fonts) {
    datafile::FontRecord r;
    r.name = f.name;
    r.displayName = f.face;
    r.size = f.size;
    // Printable ASCII from space to tilde, 95 characters; the glyphs from GameFonts have to suit
    // this range.
    r.first = 32;
    r.last = 126;
    r.antialias = 1;
    // The counter carries on from the last sprite frame, where the glyph sheets begin.
    r.pageEntry = entryAt[next++];
    r.glyphs = f.glyphs;
    fontRecords.push_back(r);
  }
  datafile::WriteFontChunk(w, fontRecords);
  datafile::WriteTXTR(w, pages, false);
}

// Writes the sound records, the one audio group and the sound data. The data is passed as views,
// not copies, so sounds and music must both stay alive and unchanged until WriteAudioDataChunk has
// run.
void WriteSounds(DataFileWriter& w, const GameMusic& music) {
  std::vector<SoundArt> sounds = GameSounds();
  std::vector<datafile::SoundRecord> records;
  std::vector<std::span<const uint8_t>> entries;
  for (size_t i = 0; i < sounds.size(); ++i) {
    const SoundArt& s = sounds[i];
    datafile::SoundRecord r;
    r.name = s.name;
    r.kind = s.music ? datafile::kSoundOggInMemory : datafile::kSoundWav;
    r.extension = s.music ? ".ogg" : ".wav";
    r.fileName = s.name + r.extension;
    r.volume = s.volume;
    // Record and data share an index because each pass adds exactly one of both, whether the sound
    // is a WAV or a music track.
    r.audoIndex = static_cast<int32_t>(i);
    records.push_back(r);
    const std::vector<uint8_t>* data = &s.wav;
    if (s.music) {
      // Rejects the default track of -1, a number past the supplied tracks, and a track with no
      // bytes. With two tracks supplied, 0 and 1 are accepted and 2 throws.
      if (s.musicTrack < 0 || static_cast<size_t>(s.musicTrack) >= music.tracks.size() ||
          music.tracks[static_cast<size_t>(s.musicTrack)].empty())
        throw std::invalid_argument("music track " + std::to_string(s.musicTrack) + " is missing");
      data = &music.tracks[static_cast<size_t>(s.musicTrack)];
    }
    entries.emplace_back(*data);
  }
  datafile::WriteSoundChunk(w, records);
  datafile::WriteAudioGroupChunk(w, {"audiogroup_default"});
  datafile::WriteAudioDataChunk(w, entries);
}

// Replaces each character other than a letter, digit or underscore by an underscore. Names that
// differ only in such characters become equal: "a.b" and "a-b" both give a_b, which would define
// one symbol twice. A leading digit does no harm, as every use puts a prefix in front. The cast is
// needed because isalnum is undefined for negative char values.
std::string Identifier(const std::string& name) {
  std::string out;
  for (char c : name) out += (isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
  return out;
}

}  // namespace

std::vector<uint8_t> BuildGameDataFile(const GameMusic& music, const std::vector<RoomPlacement>& more) {
  DataFileWriter w;
  datafile::HeaderSpec header;
  header.version = 15;
  header.majorVersion = 1;  // rooms without layers: instances draw by depth
  header.gameId = kGameId;
  header.projectName = kProjectName;
  header.displayName = "Tuin";
  header.width = kWindowWidth;
  header.height = kWindowHeight;
  // The highest id WriteRoom hands out: the three fixed instances end at first + 2 and each
  // placement adds one, so 4 placements give first + 6. Another fixed instance there means raising
  // the 2 here.
  header.lastInstanceId = kFirstRoomInstanceId + 2 + static_cast<uint32_t>(more.size());
  header.roomOrder = {0};
  // Vertical sync, interpolated texels (as the options say: a device reset
  // applies the header's choice) and full-screen switching allowed: the game
  // starts in a window and its camera switches it to full screen in its
  // first step.
  header.screenFlags = 0x2 | 0x8 | 0x80;
  datafile::WriteHeaderChunk(w, header);

  datafile::OptionsRecord options;
  options.flags = datafile::kOptNewAudio | datafile::kOptInterpolate | datafile::kOptShowCursor |
                  datafile::kOptSizeable | datafile::kOptCloseEsc;
  options.constants = {{"@@SleepMargin", std::to_string(kSleepMarginMs)}};
  datafile::WriteOptions(w, options);

  WriteCode(w);
  WriteVariables(w);
  WriteFunctions(w);
  WriteScripts(w);
  WriteArt(w);
  WriteObjectTable(w, header.version);
  WriteRoom(w, more);
  WriteSounds(w, music);
  return w.Finish();
}

// Returns C++ source as text. The data file has to be finished first, since its length is written
// into the record as a constant.
std::string LinkSource(size_t dataFileLength) {
  const std::vector<std::string>& slots = SlotVariables();
  std::string s =
      "// game_link.cpp -- the game's link record, written by gamegen from the\n"
      "// game's tables: variables with their slots, the built-ins called by\n"
      "// index, and the compiled functions of every code entry. A function the\n"
      "// game does not define yet is a weak reference, bound to the placeholder.\n"
      "#include \"game/link/game_link.h\"\n#include \"generated/game_ids.h\"\n\n";
  // Record definitions go into s while the pointer array grows in vars, so that the array lands
  // after everything it points to.
  std::string vars = "LinkVariableRecord* g_Vars[] = {\n";
  for (size_t i = 0; i < slots.size(); ++i) {
    s += "LinkVariableRecord g_VAR_" + Identifier(slots[i]) + " = {\"" + slots[i] + "\", " + std::to_string(i) + "};\n";
    vars += "    &g_VAR_" + Identifier(slots[i]) + ",\n";
  }
  // Variables without a slot carry -1 and come last, which keeps each slotted variable's position
  // in g_Vars equal to its slot.
  for (const std::string& v : UnslottedVariables()) {
    s += "LinkVariableRecord g_VAR_" + Identifier(v) + " = {\"" + v + "\", -1};\n";
    vars += "    &g_VAR_" + Identifier(v) + ",\n";
  }
  // The null pointer closes the array; the counts in the link record cover the slotted variables
  // only.
  s += vars + "    nullptr};\n\n";
  std::string funcs = "LinkFunctionRecord* g_Funcs[] = {\n";
  for (const std::string& f : CalledFunctions()) {
    s += "LinkFunctionRecord g_FUNC_" + Identifier(f) + " = {\"" + f + "\", 0};\n";
    funcs += "    &g_FUNC_" + Identifier(f) + ",\n";
  }
  s += funcs + "    nullptr};\n\n";
  // Entry names go into the source as they are, without Identifier, so each must already be a
  // valid C++ name. A weak function that is defined nowhere has a null address, which is what the
  // bind call then receives.
  const std::vector<CodeEntry>& entries = CodeEntries();
  const std::string kWeak = " __attribute__((weak));\n";
  for (const CodeEntry& e : entries)
    s += e.script ? "QXRValue& " + e.name + "(CInstance*, CInstance*, QXRValue&, int, QXRValue**)" + kWeak
                  : "void " + e.name + "(CInstance*, CInstance*)" + kWeak;
  s += "\nnamespace {\n\nCompiledFunctionEntry g_OSLFuncs[" + std::to_string(entries.size()) +
       "];\n\n}  // namespace\n\n";
  // Emits one bind call per entry in table order, so n ends at the array's size and function i
  // belongs to the row i that WriteCode wrote.
  s += "void Game_BindCompiledFunctions() {\n  int n = 0;\n";
  for (const CodeEntry& e : entries)
    s += std::string(e.script ? "  BindScript" : "  BindEvent") + "(g_OSLFuncs[n++], \"" + e.name + "\", " + e.name +
         ");\n";
  s += "}\n\n";
  // The cast prints the id as a signed number: anything above 2147483647 comes out negative.
  s += "const LinkedGameIdentity g_LinkedGame = {" + std::to_string(static_cast<int32_t>(kGameId)) + ", \"" +
       kProjectName + "\"};\n\n";
  s += "void Game_InitLLVM(SLLVMVars* record) {\n"
       "  Game_BindCompiledFunctions();\n"
       "  record->pWAD = nullptr;\n"
       "  record->nWADFileLength = " + std::to_string(dataFileLength) + ";\n"
       "  record->nGlobalVariables = " + std::to_string(slots.size()) + ";\n"
       "  record->nInstanceVariables = " + std::to_string(slots.size()) + ";\n"
       "  record->nCompiledFunctions = " + std::to_string(entries.size()) + ";\n"
       "  record->pVars = g_Vars;\n"
       "  record->pFuncs = g_Funcs;\n"
       "  record->pOSLFuncs = g_OSLFuncs;\n"
       "  record->ppStackTrace = &SQXStackTrace::s_pStart;\n"
       "}\n";
  return s;
}

// Declares the records that LinkSource defines, using the same tables and the same Identifier, so
// the names match. The constants are positions in those tables: inserting a row shifts the ones
// after it, and code using them must be rebuilt together with the data file.
std::string IdsHeader() {
  std::string s =
      "// game_ids.h -- written by gamegen from the game's tables: the link\n"
      "// record's variable and function records, and the index of every object,\n"
      "// script, sprite and sound and the slot of every variable.\n"
      "#pragma once\n\n#include \"game/link/engine_interface.h\"\n\n";
  for (const std::string& v : SlotVariables()) s += "extern LinkVariableRecord g_VAR_" + Identifier(v) + ";\n";
  for (const std::string& v : UnslottedVariables()) s += "extern LinkVariableRecord g_VAR_" + Identifier(v) + ";\n";
  for (const std::string& f : CalledFunctions()) s += "extern LinkFunctionRecord g_FUNC_" + Identifier(f) + ";\n";
  s += "\nnamespace game_ids {\n\n";
  // Uses the object's stored index, while WriteObjectTable writes objects by position, so index
  // and position in GameObjects() have to agree.
  for (const GameObject& o : GameObjects())
    s += "constexpr int kObject_" + Identifier(o.name) + " = " + std::to_string(o.index) + ";\n";
  s += "\n";
  const std::vector<std::string>& scripts = ScriptNames();
  for (size_t i = 0; i < scripts.size(); ++i)
    s += "constexpr int kScript_" + Identifier(scripts[i]) + " = " + std::to_string(i) + ";\n";
  s += "\n";
  const std::vector<std::string>& slots = SlotVariables();
  for (size_t i = 0; i < slots.size(); ++i)
    s += "constexpr int kSlot_" + Identifier(slots[i]) + " = " + std::to_string(i) + ";\n";
  s += "\n";
  // Builds all the art again just for the names; the position here is the sprite's index in
  // WriteArt.
  std::vector<SpriteArt> sprites = GameSprites();
  for (size_t i = 0; i < sprites.size(); ++i)
    s += "constexpr int kSprite_" + Identifier(sprites[i].name) + " = " + std::to_string(i) + ";\n";
  s += "\n";
  // Position again serves as the index, matching the order in which WriteSounds adds its records.
  std::vector<SoundArt> sounds = GameSounds();
  for (size_t i = 0; i < sounds.size(); ++i)
    s += "constexpr int kSound_" + Identifier(sounds[i].name) + " = " + std::to_string(i) + ";\n";
  s += "\n}  // namespace game_ids\n";
  return s;
}

}  // namespace gamegen

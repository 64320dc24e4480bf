// data_file.h -- the game's data file: finding it and reading it whole, the
// "options.ini" beside it, the container's two chunk passes that hand every
// chunk to the reader of its owner (engine/datafile/chunk_dispatch.h), the global
// initialisation scripts and texture-page chunk kept for later, the
// preparation of the loaded game, and the loader's finaliser.
#pragma once


#include "engine/core/game_format.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_in_wad.h"
#include "engine/data/save_paths.h"
#include <cstdint>

class IniFile;
struct DataChunk;

// The image and its file.
extern uint8_t* g_pGameFileBuffer;   // the whole file, kept for the whole game
extern int64_t g_GameFileLength;
extern int64_t g_GameFileSize;       // the length plus 128
extern char* g_pGameFileName;        // the file's path
extern char* g_pOrigName;            // the first game file of the process
extern IniFile* g_pGameINI;          // "options.ini" beside the file, or null
extern int g_fileVersion;            // 800, or 700 for the older header tags

// Start of the image and the address just past its end (set by the first
// pass; offsets inside chunks count from the start): g_pWADBaseAddress and
// g_pWADEndAddress of memory_in_wad.h.

// Kept by the second pass: "GLOB" (g_pGlobalScripts of script.h) and "TPAG"
// (read later by the texture reader).
extern uint8_t* g_pTexturePageChunk;
extern uint32_t g_TexturePageChunkLength;

// The loader reads g_pGameName (save_paths.h) and g_bLaunchedFromPlayer
// (launch_options.h).

// What the loader needs of other modules. Each one is optional: a null entry
// is skipped. Start-up fills them (GameChunks_Install,
// engine/app/game_chunks.cpp) and leaves null:
//   showMessage: this platform has no message box for it (the text goes to the log)
//   noGame: without a game the program exits with status 1 (tests set it to go on)
struct DataFileHooks {
  // Applies "options.ini": input, file-layer, sound and platform settings
  // (the shell installs it).
  void (*applyOptions)(IniFile* ini);
  // Registers every family of built-in functions once the header is read.
  void (*afterHeader)();
  // Before the second pass: the resource modules' resets, the link record's
  // variables and the global object.
  void (*beforeSecondPass)();
  // After the second pass: resource objects and the link record's binding.
  void (*afterSecondPass)();
  // Shows a message in the error window.
  void (*showMessage)(const char* text);
  // No game to run: a normal launch exits with status 1, a relaunched game
  // asks the game to end. Without a hook the process exits with status 1.
  void (*noGame)();
};
extern DataFileHooks g_DataFileHooks;

// Has the link record filled, finds and reads the data file, "options.ini"
// and the debug file. Called by the first start phase.
void RunnerLoadGame();
// The first pass: the header, code, strings and variable names, then the
// choice of how the file's code runs (LinkRecord_BindDataFile). False when
// the container is broken (nothing or only part of it was read) or a code
// entry has nothing to run.
bool GetResolution(uint8_t* image, int64_t length);
// The second pass on the image; prints "LoadGameData()\n" first.
bool RunnerLoadWad();
// The second pass: true when every chunk was known and read within the image.
bool LoadGameData(uint8_t* image, int64_t length);

// A step of PrepareGame, filled by its owner; a step without owner is skipped.
enum PrepareStep {
  kPrepareExtensions,
  kPrepareConstants,
  kPrepareScripts,
  kPrepareTimeLines,
  kPrepareObjects,
  kPrepareRooms,
  kPrepareSounds,  // runs SND_Init before Sound_Prepare
  kPrepareAudio,   // its result is not tested
  kPrepareStepCount
};
void PrepareGame_SetStep(PrepareStep step, bool (*run)());
// Prepares the loaded game in a fixed order; false after showing the message
// of the first step that failed.
bool PrepareGame();

// Forgets the image, the debug file and the kept tables.
void FINALIZE_Runner_Form();
// Frees the paths and the timelines (set by the shell's chunk readers), run
// first by the finaliser when set.
extern void (*g_pRunnerFormQuit)();

// Why the game could not be loaded or started. Load errors are printed
// through rel_csol with DataFile_Error, which keeps the first of them since
// DataFile_ClearError (its first line, without the newline) so that a
// refusal to start can give its reason on standard error; "" when none.
void DataFile_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* DataFile_ErrorReason();
void DataFile_ClearError();

// Checks the container's frame: at least 8 bytes, a length field equal to the
// file length minus 8, and a length that fits 32 bits. Prints the fault and
// answers false otherwise. what names the file in the message.
bool DataFile_CheckContainer(const uint8_t* image, int64_t length, const char* what);

// Walks the chunks of a checked container from offset 8, calling visit for
// every chunk in file order (length 0 included). Stops and answers false at a
// chunk whose header or data runs past the end of the file (printed).
bool DataFile_WalkChunks(uint8_t* image, uint32_t length, const char* what,
                         void (*visit)(DataChunk& chunk, void* context), void* context);

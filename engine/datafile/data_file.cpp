// data_file.cpp -- finding and reading the data file, the container's frame
// and its two chunk passes, the chunks the loader keeps itself, the
// preparation of the loaded game and the loader's finaliser.
#include "engine/core/rvalue.h"  // QXStrDup
#include "engine/core/byte_order.h"
#include "engine/datafile/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/script.h"
#include "engine/data/full_path.h"
#include "engine/data/ini_document.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/code_chunk.h"
#include "engine/datafile/data_file_debug.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/datafile/link_binding.h"
#include "engine/datafile/string_chunk.h"

uint8_t* g_pGameFileBuffer = nullptr;
int64_t g_GameFileLength = 0;
int64_t g_GameFileSize = 0;
char* g_pGameFileName = nullptr;
char* g_pOrigName = nullptr;
IniFile* g_pGameINI = nullptr;
int g_fileVersion = 800;
uint8_t* g_pTexturePageChunk = nullptr;
uint32_t g_TexturePageChunkLength = 0;
void (*g_pRunnerFormQuit)() = nullptr;

// Owned by the audio engine and the interpreter once they exist.

namespace {

char s_errorReason[512] = "";
bool g_imageOwned = false;  // read from a file, not handed over by the link record
bool (*g_prepareSteps[kPrepareStepCount])() = {};

void ReplaceText(char** variable, char* text) {
  if (*variable != text) MEM_FREE(*variable);
  *variable = text;
}

// The loader's file routines: a game file's path is its name as given (a
// block of the memory manager), only regular files exist, and a file is
// read whole into a block of the memory manager (null when unreadable).
char* PlainLocate(const char* name) { return QXStrDup(name); }

bool PlainExists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

uint8_t* PlainRead(const char* path, int64_t* length) {
  FILE* f = fopen(path, "rb");
  if (!f) return nullptr;
  uint8_t* data = nullptr;
  if (fseek(f, 0, SEEK_END) == 0) {
    long end = ftell(f);
    if (end == 0) {
      // An empty file is read, so that the loader can say what is wrong with it.
      data = static_cast<uint8_t*>(MEM_ALLOC(1));
      *length = 0;
    } else if (end > 0 && fseek(f, 0, SEEK_SET) == 0) {
      data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(end)));
      if (data && fread(data, 1, static_cast<size_t>(end), f) == static_cast<size_t>(end)) {
        *length = end;
      } else {
        MEM_FREE(data);
        data = nullptr;
      }
    }
  }
  fclose(f);
  return data;
}


void ExeName(char* out, size_t size) {
  ssize_t n = readlink("/proc/self/exe", out, size - 1);
  out[n > 0 ? n : 0] = '\0';
}

void NoGame() {
  if (g_DataFileHooks.noGame) {
    g_DataFileHooks.noGame();
  } else {
    exit(1);
  }
}

// "options.ini" beside the game file.
void ReadOptionsIni(const char* path) {
  const char* sep = strrchr(path, '/');
  if (!sep) sep = strrchr(path, '\\');
  if (!sep) return;
  size_t folder = static_cast<size_t>(sep - path);
  static const char kName[] = "/options.ini";
  char* ini = static_cast<char*>(MEM_ALLOC(folder + sizeof kName));
  memcpy(ini, path, folder);
  memcpy(ini + folder, kName, sizeof kName);
  dbg_csol->Output("Checking if INIFile exists at %s\n", ini);
  if (PlainExists(ini)) {
    dbg_csol->Output("INIFile %s Exists, loading....\n", ini);
    auto* doc = new IniFile(ini, true);
    if (g_pGameINI && g_bLaunchedFromPlayer) {
      delete doc;  // a relaunched game keeps the document it has
    } else {
      delete g_pGameINI;
      g_pGameINI = doc;
    }
    if (g_DataFileHooks.applyOptions) g_DataFileHooks.applyOptions(g_pGameINI);
  }
  MEM_FREE(ini);
}

// The debug file: the path with its extension replaced by ".qxdebug". The
// extension is the file name's: a "." in a folder name is none.
void ReadDebugFile(const char* path) {
  const char* dot = strrchr(path, '.');
  const char* sep = strrchr(path, '/');
  const char* back = strrchr(path, '\\');
  if (back && (!sep || back > sep)) sep = back;
  if (!dot || (sep && dot < sep)) return;
  size_t stem = static_cast<size_t>(dot - path);
  static const char kExt[] = ".qxdebug";
  char* name = static_cast<char*>(MEM_ALLOC(stem + sizeof kExt));
  memcpy(name, path, stem);
  memcpy(name + stem, kExt, sizeof kExt);
  if (PlainExists(name)) {
    int64_t length = 0;
    uint8_t* data = PlainRead(name, &length);
    // What the optional file's own faults say never becomes the reason a
    // game is refused for.
    const bool hadReason = DataFile_ErrorReason()[0] != '\0';
    if (data) DebugFile_Take(data, length);
    if (!hadReason) DataFile_ClearError();
  }
  MEM_FREE(name);
}

// A reader that answers false fails the load like one that read outside its
// chunk; when it gave no reason the chunk is named.
void ReadChunk(ChunkReader reader, DataChunk& chunk) {
  if (!reader(chunk) && !chunk.failed) DataChunk_Fail(chunk, "a record the reader could not read", chunk.offset);
}

// ---- The first pass.

void FirstPassChunk(DataChunk& chunk, void* context) {
  if (chunk.length == 0) return;
  const ChunkEntry* e = ChunkDispatch_Find(chunk.tag);
  if (!e) return;
  bool header = e->role == ChunkRole::Header || e->role == ChunkRole::OldHeader;
  if (header) {
    dbg_csol->Output("Get Header Information\n");
  } else if (chunk.tag == ChunkTag("CODE")) {
    dbg_csol->Output("Code_Load()\n");
    g_fCompiledToVM = true;
  } else if (chunk.tag == ChunkTag("STRG")) {
    dbg_csol->Output("ID_STRG\n");
  } else if (chunk.tag == ChunkTag("VARI")) {
    dbg_csol->Output("VARI_Load()\n");
  } else {
    return;
  }
  if (e->firstPass) {
    ReadChunk(e->firstPass, chunk);
  } else {
    dbg_csol->Output("No first-pass reader for chunk %s, skipped\n", chunk.name);
  }
  if (chunk.failed) *static_cast<bool*>(context) = false;
  if (header) {
    g_fileVersion = 800;
    dbg_csol->Output("InitOSLFunctions\n");
    if (g_DataFileHooks.afterHeader) g_DataFileHooks.afterHeader();
  }
}

// ---- The second pass.

void ReadGlobalScripts(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  const uint8_t* table = c.Bytes(count * 4);
  if (!c.Ok()) return;
  g_numGlobalScripts = count;
  g_pGlobalScripts = table;
}

void SecondPassChunk(DataChunk& chunk, void* context) {
  bool& ok = *static_cast<bool*>(context);
  dbg_csol->Output("Process Chunk: %s   %d\n", chunk.name, static_cast<int>(chunk.length));
  memLogPushContext(chunk.name);
  if (chunk.length != 0) {
    const ChunkEntry* e = ChunkDispatch_Find(chunk.tag);
    if (!e) {
      DataFile_Error("unknown Chunk %s:%d\n", chunk.name, static_cast<int>(chunk.tag));
      ok = false;
    } else {
      ChunkReader reader = e->secondPass;
      bool silent = false;
      switch (e->role) {
        case ChunkRole::OldHeader:
          g_fileVersion = 700;
          break;
        case ChunkRole::Sound:
          if (!g_UseNewAudio) {
            // The older sound system has no audio groups.
            silent = chunk.tag == ChunkTag("AGRP");
            reader = silent ? nullptr : e->oldSound;
          }
          break;
        case ChunkRole::GlobalScripts:
          ReadGlobalScripts(chunk);
          silent = true;
          break;
        case ChunkRole::TexturePages:
          g_pTexturePageChunk = chunk.Data();
          g_TexturePageChunkLength = chunk.length;
          silent = true;
          break;
        case ChunkRole::Ignored:
          silent = true;
          break;
        default:
          break;
      }
      if (reader) {
        ReadChunk(reader, chunk);
      } else if (!silent) {
        dbg_csol->Output("No reader for chunk %s, skipped\n", chunk.name);
      }
      if (chunk.failed) ok = false;
    }
  }
  memLogPopContext();
}

// The first line of the first error since DataFile_ClearError.
void KeepReason(const char* text) {
  if (s_errorReason[0] != '\0') return;
  snprintf(s_errorReason, sizeof s_errorReason, "%.*s", static_cast<int>(strcspn(text, "\r\n")), text);
}

// The header, the strings and the code records of the first pass point into
// the image too.
void ForgetFirstPass() {
  GameHeader_ForgetImage();
  String_Free();
  Code_FreeRecords();
}

// What the loader keeps of the second pass points into the image: a file
// without those chunks must not find the previous file's.
void ForgetSecondPass() {
  g_numGlobalScripts = 0;
  g_pGlobalScripts = nullptr;
  g_pTexturePageChunk = nullptr;
  g_TexturePageChunkLength = 0;
  g_pRoomOrder = nullptr;
  g_RoomOrderCount = 0;
}

}  // namespace

void DataFile_Error(const char* format, ...) {
  char line[sizeof s_errorReason];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  rel_csol->Output("%s", line);
  KeepReason(line);
}

const char* DataFile_ErrorReason() { return s_errorReason; }

void DataFile_ClearError() { s_errorReason[0] = '\0'; }

DataFileHooks g_DataFileHooks = {};

bool DataFile_CheckContainer(const uint8_t* image, int64_t length, const char* what) {
  if (!image || length < 8) {
    DataFile_Error("Data file error in %s: the file is shorter than its 8-byte header (%lld bytes)\n", what,
                   static_cast<long long>(length));
    return false;
  }
  if (length - 8 > static_cast<int64_t>(UINT32_MAX) - 8) {
    DataFile_Error("Data file error in %s: the file is too large (%lld bytes)\n", what,
                   static_cast<long long>(length));
    return false;
  }
  uint32_t field = ReadU32(image + 4);
  if (field != static_cast<uint64_t>(length - 8)) {
    DataFile_Error("Data file error in %s: the length field at offset 4 holds %u, the file has %lld bytes after it\n",
                   what, field, static_cast<long long>(length - 8));
    return false;
  }
  return true;
}

bool DataFile_WalkChunks(uint8_t* image, uint32_t length, const char* what,
                         void (*visit)(DataChunk& chunk, void* context), void* context) {
  uint32_t pos = 8;
  while (pos < length) {
    DataChunk chunk;
    chunk.image = image;
    chunk.imageLength = length;
    if (length - pos < 8) {
      DataFile_Error("Data file error in %s: chunk header at offset %u runs past the end of the file (%u bytes)\n",
                     what, pos, length);
      return false;
    }
    chunk.tag = ReadU32(image + pos);
    ChunkTagName(chunk.tag, chunk.name);
    chunk.length = ReadU32(image + pos + 4);
    chunk.offset = pos + 8;
    if (chunk.length > length - chunk.offset) {
      DataFile_Error("Data file error in %s: chunk %s at offset %u has length %u, past the end of the file (%u bytes)\n",
                     what, chunk.name, pos, chunk.length, length);
      return false;
    }
    visit(chunk, context);
    pos = chunk.offset + chunk.length;
  }
  return true;
}

namespace {

// A pass over the chunks; a block a chunk's reader cannot have refuses the
// file as a broken chunk does, instead of ending the program.
bool WalkPass(uint8_t* image, int64_t length, void (*reader)(DataChunk& chunk, void* context), bool* ok) {
  try {
    return DataFile_WalkChunks(image, static_cast<uint32_t>(length), "the data file", reader, ok);
  } catch (const std::bad_alloc&) {
    DataFile_Error("Data file error in the data file: out of memory while reading it\n");
    return false;
  }
}

}  // namespace

bool GetResolution(uint8_t* image, int64_t length) {
  ForgetFirstPass();
  // No compiled code runs for a file until the pass has found it is the one
  // the code was built from.
  g_fQXC = false;
  g_pWADBaseAddress = image;
  g_pWADEndAddress = image ? image + length : nullptr;
  // A file of another kind is refused on its first four bytes, before
  // anything of it is read as chunks.
  if (image && length >= 4 && memcmp(image, "FORM", 4) != 0 && memcmp(image, "MROF", 4) != 0) {
    DataFile_Error("Data file error in the data file: it does not begin with FORM, it is not a game data file\n");
    return false;
  }
  if (!DataFile_CheckContainer(image, length, "the data file")) return false;
  bool ok = true;
  if (!WalkPass(image, length, FirstPassChunk, &ok)) return false;
  // The header and the code table decide how the file's code runs.
  return ok && LinkRecord_BindDataFile();
}

bool LoadGameData(uint8_t* image, int64_t length) {
  dbg_csol->Output("initialise everything!\n");
  ForgetSecondPass();
  if (g_DataFileHooks.beforeSecondPass) g_DataFileHooks.beforeSecondPass();
  if (!image) return false;
  // A broken frame fails the load: a game started without its resources
  // would run into empty tables.
  if (!DataFile_CheckContainer(image, length, "the data file")) return false;
  bool ok = true;
  if (!WalkPass(image, length, SecondPassChunk, &ok)) ok = false;
  if (g_DataFileHooks.afterSecondPass) g_DataFileHooks.afterSecondPass();
  return ok;
}

bool RunnerLoadWad() {
  dbg_csol->Output("LoadGameData()\n");
  return LoadGameData(g_pGameFileBuffer, g_GameFileLength);
}

void RunnerLoadGame() {
  dbg_csol->Output("RunnerLoadGame: %s\n", g_pGameName ? g_pGameName : "");
  DataFile_ClearError();
  uint8_t* linked = nullptr;
  int64_t linkedLength = 0;
  LinkRecord_Fill(&linked, &linkedLength);

  char* path = nullptr;
  if (linked) {
    char exe[2048];
    ExeName(exe, sizeof exe);
    path = QXStrDup(exe);
  } else if (g_pGameName && g_pGameName[0]) {
    path = PlainLocate(g_pGameName);
    dbg_csol->Output("RunnerLoadGame() - %s\n", path);
  } else {
    NoGame();
    return;
  }
  ReplaceText(&g_pGameFileName, path);
  ReplaceText(&g_pGameName, QXStrDup(path));
  init_csol->Output("%s\n", g_pGameFileName);
  Variable_SetWorkingDirectory(g_pGameFileName);

  ReadOptionsIni(g_pGameFileName);
  ReadDebugFile(g_pGameFileName);

  dbg_csol->Output("Reading File %s\n", g_pGameFileName);
  if (g_imageOwned) MEM_FREE(g_pGameFileBuffer);
  g_pGameFileBuffer = nullptr;
  g_GameFileLength = 0;
  g_imageOwned = false;
  if (linked) {
    g_pGameFileBuffer = linked;
    g_GameFileLength = linkedLength;
  } else {
    memLogPushContext("WAD file");
    int64_t length = 0;
    uint8_t* data = PlainRead(g_pGameFileName, &length);
    memLogPopContext();
    if (data) {
      g_pGameFileBuffer = data;
      g_GameFileLength = length;
      g_imageOwned = true;
      dbg_csol->Output("Loaded File %s(%d)\n", g_pGameFileName, static_cast<int>(length));
    } else {
      rel_csol->Output("FAILED to load File %s\n", g_pGameFileName);
    }
  }
  g_GameFileSize = g_GameFileLength + 128;

  if (g_pGameFileBuffer) {
    if (g_GameFileLength >= 4 && (memcmp(g_pGameFileBuffer, "FORM", 4) == 0 || memcmp(g_pGameFileBuffer, "MROF", 4) == 0)) {
      dbg_csol->Output("IFF wad found\n");
    }
  } else {
    char message[2200];
    snprintf(message, sizeof message, "Unable to find game!!: %s", g_pGameName ? g_pGameName : "");
    if (g_DataFileHooks.showMessage) {
      g_DataFileHooks.showMessage(message);
    } else {
      rel_csol->Output("%s\n", message);
    }
    KeepReason(message);
    NoGame();
  }
  if (!g_pOrigName && g_pGameName) g_pOrigName = QXStrDup(g_pGameName);
}

void PrepareGame_SetStep(PrepareStep step, bool (*run)()) {
  if (step >= 0 && step < kPrepareStepCount) g_prepareSteps[step] = run;
}

bool PrepareGame() {
  struct Step {
    const char* line;
    const char* failure;
  };
  static const Step kSteps[kPrepareStepCount] = {
      {"Extension_Prepare() \n", "Failed to prepare extension packages."},
      {"Code_Constant_Prepare() \n", "Failed to define the constants."},
      {"Script_Prepare() \n", "Failed to compile the scripts."},
      {"TimeLine_Prepare() \n", "Failed to compile the actions in the time lines."},
      {"Object_Prepare() \n", "Failed to compile the actions in the objects."},
      {"Room_Prepare() \n", "Failed to compile the actions in the objects."},
      {"Sound_Prepare() \n", "Failed to prepare the sounds."},
      {nullptr, nullptr},
  };
  for (int i = 0; i < kPrepareStepCount; ++i) {
    if (kSteps[i].line) init_csol->Output("%s", kSteps[i].line);
    if (!g_prepareSteps[i]) continue;
    bool done = g_prepareSteps[i]();
    if (!done && kSteps[i].failure) {
      if (g_DataFileHooks.showMessage) {
        g_DataFileHooks.showMessage(kSteps[i].failure);
      } else {
        rel_csol->Output("%s\n", kSteps[i].failure);
      }
      KeepReason(kSteps[i].failure);
      return false;
    }
  }
  init_csol->Output("InitGraphics() \n");
  init_csol->Output("Finished PrepareGame() \n");
  return true;
}

void FINALIZE_Runner_Form() {
  if (g_pRunnerFormQuit) g_pRunnerFormQuit();
  if (g_imageOwned) MEM_FREE(g_pGameFileBuffer);
  g_imageOwned = false;
  g_pGameFileBuffer = nullptr;
  MEM_FREE(g_pGameFileName);
  g_pGameFileName = nullptr;
  g_GameFileLength = 0;
  g_GameFileSize = 0;
  g_pWADBaseAddress = nullptr;
  g_pWADEndAddress = nullptr;
  ForgetSecondPass();
  ForgetFirstPass();
  DebugFile_Free();
}

// game_chunks.cpp -- the registration of the game and code chunk readers and
// the load steps that bind the link record around the second pass.
#include "engine/app/game_chunks.h"

#include <algorithm>

#include "engine/app/options_ini.h"
#include "engine/app/startup.h"
#include "engine/core/collector.h"
#include "engine/core/constants.h"
#include "engine/core/function_table.h"
#include "engine/core/global_variables.h"
#include "engine/core/link_record.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/code_chunk.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/function_chunk.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/datafile/header_chunk.h"
#include "engine/datafile/link_binding.h"
#include "engine/datafile/script_chunk.h"
#include "engine/datafile/string_chunk.h"
#include "engine/datafile/variable_chunk.h"
#include "engine/gfx/camera.h"
#include "engine/extensions/extension_packages.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture_chunk.h"
#include "engine/gfx/texture_table.h"
#include "engine/object/path.h"
#include "engine/object/timeline.h"
#include "engine/particles/particle_draw.h"
#include "engine/room/background_table.h"
#include "engine/room/default_camera.h"
#include "engine/room/room_registry.h"
#include "engine/script/js_global.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite_table.h"

namespace {

// The global object, made once per run; the compiled code is told of it
// whenever it is made, whichever load step makes it first.
void EnsureGlobalObject() {
  if (g_pGlobal) return;
  Variable_Global_Create();
  if (g_pSetLLVMVar) g_pSetLLVMVar(0, g_pGlobal);
}

// The header's step of the second pass: the standard script objects.
void InitialiseScriptObjects() {
  EnsureGlobalObject();
  INITIALIZE_JavaScript();
}

}  // namespace

void GameChunks_BeforeSecondPass() {
  // Every resource table starts empty for the pass that fills it.
  Option_Init();
  TimeLine_Init();
  Path_Init();
  Background_Init();
  Sprite_Init();
  Font_Init();
  Room_Init();
  // A file without extension packages has none of the previous file's.
  Extension_Clear();
  // The texture-page entries point into the previous file.
  TPageEntries_Clear();
  // Second-generation rooms draw through cameras: the default camera comes
  // first (id 0), the rooms' view cameras follow as the rooms are read.
  if (g_isVireo) {
    g_CM.Clean();
    CreateDefaultCamera();
  }
  Script_Init();
  LinkRecord_BindVariables(g_pGlobal != nullptr);
  GC_InitGenerations();
  EnsureGlobalObject();
}

void GameChunks_AfterSecondPass() {
  if (g_fJSGarbageCollection) JS_ResourceSetup();
  LinkRecord_BindNames();
  // The header came before the rooms; its order and id counters apply now.
  Room_LoadOrder(g_pRoomOrder, g_RoomOrderCount);
  Room_Set_maxid(static_cast<int>(g_HeaderLastInstanceId));
  Room_Set_maxtileid(static_cast<int>(g_HeaderLastTileId));
  Part_SetupEmbeddedImages();
}

// The game's own constants from its options join the named constants.
bool GameChunks_PrepareConstants() {
  return Code_Constant_Prepare(option_const_numb, option_const_name, option_const_val);
}

namespace {

// The application surface starts at the window's initial size.
void ApplyHeaderWindow() {
  if (!g_HeaderGaveWindow) return;
  g_ApplicationWidth = g_InitialScreenSizeX;
  g_ApplicationHeight = g_InitialScreenSizeY;
}

// A header reader, then the window size it gave applied.
template <bool (*Read)(DataChunk&)>
bool ReadHeader(DataChunk& chunk) {
  bool ok = Read(chunk);
  ApplyHeaderWindow();
  return ok;
}

// The loader's finaliser frees the tables read from the data file that live
// above it: the paths, then the timelines.
void QuitLoadedTables() {
  Path_Quit();
  TimeLine_Quit();
}
}  // namespace

void GameChunks_Install() {
  for (uint32_t tag : {ChunkTag("GEN8"), ChunkTag("GEN7"), ChunkTag("GENL")})
    ChunkDispatch_Register(tag, ReadHeader<Header_FirstPass>, ReadHeader<Header_Load>);
  ChunkDispatch_Register(ChunkTag("CODE"), Code_Load, Code_Patch);
  ChunkDispatch_Register(ChunkTag("STRG"), String_Load, nullptr);
  ChunkDispatch_Register(ChunkTag("VARI"), VARI_Load, nullptr);
  ChunkDispatch_Register(ChunkTag("FUNC"), nullptr, FUNC_Load);
  ChunkDispatch_Register(ChunkTag("SCPT"), nullptr, Script_Load);
  ChunkDispatch_Register(ChunkTag("TXTR"), nullptr, Texture_LoadChunk);
  ChunkDispatch_Register(ChunkTag("EMBI"), nullptr, EmbeddedImages_LoadChunk);
  ChunkDispatch_Register(ChunkTag("SPRT"), nullptr, Sprite_Load);
  ChunkDispatch_Register(ChunkTag("SHDR"), nullptr, Shader_LoadChunk);
  Background_RegisterChunk();
  Room_RegisterChunk();
  Font_RegisterChunk();
  GameOptions_RegisterChunks();
  TimeLine_Register();
  Path_Register();
  PrepareGame_SetStep(kPrepareConstants, GameChunks_PrepareConstants);
  PrepareGame_SetStep(kPrepareScripts, Script_Prepare);
  ChunkDispatch_Register(ChunkTag("EXTN"), nullptr, Extension_Load);
  PrepareGame_SetStep(kPrepareExtensions, Extension_Prepare);
  PrepareGame_SetStep(kPrepareRooms, Room_Prepare);

  g_pRunnerFormQuit = QuitLoadedTables;
  g_DataFileHooks.applyOptions = GameOptions_ApplyIni;
  g_DataFileHooks.afterHeader = InitOSLFunctions;
  g_DataFileHooks.beforeSecondPass = GameChunks_BeforeSecondPass;
  g_DataFileHooks.afterSecondPass = GameChunks_AfterSecondPass;
  g_HeaderHooks.initialiseScriptObjects = InitialiseScriptObjects;
  g_FunctionTableHooks.extensionFunctionGetId = Extension_Function_GetId;
  g_FunctionTableHooks.extensionGetArguments = Extension_Function_GetArguments;
  g_pfnRunningFunctionName = Function_RunningName;
}

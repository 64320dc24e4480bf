// options_ini.cpp -- applying "options.ini" to the modules it steers.
#include "engine/app/options_ini.h"

#include <cstdio>

#include "engine/physics/physics_world.h"
#include "engine/app/app_delegate.h"
#include "engine/app/startup.h"
#include "engine/audio/sound_hardware.h"
#include "engine/core/launch_options.h"
#include "engine/data/ini_document.h"
#include "engine/data/load_save.h"
#include "engine/datafile/game_options.h"
#include "engine/debugger/debug_server.h"
#include "engine/net/server.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/input/keyboard_mouse.h"

namespace {

void ReadOrientation(IniFile* ini, const char* key, bool* value) {
  if (const char* text = ini->ReadString("Mac", key, nullptr)) *value = Option_ParseBool(text);
}

}  // namespace

void Platform_Setup(IniFile* ini) {
  if (!ini) return;
  Platform_SetupM(ini);
  // The name titles the window and the menus (the application's own name
  // when the file gives none); the copyright goes to the About panel.
  PropagateGameName(g_pOptionsDisplayName);
  PropagateCopyright(g_pOptionsCopyright);
  ReadOrientation(ini, "OrientLandscape", &g_OrientLandscape);
  ReadOrientation(ini, "OrientLandscapeFlipped", &g_OrientLandscapeFlipped);
  ReadOrientation(ini, "OrientPortrait", &g_OrientPortrait);
  ReadOrientation(ini, "OrientPortraitFlipped", &g_OrientPortraitFlipped);
  if (g_GameOptionsHooks.restrictOrientation)
    g_GameOptionsHooks.restrictOrientation(g_OrientLandscape, g_OrientPortrait, g_OrientLandscapeFlipped,
                                           g_OrientPortraitFlipped);
  if (ini->GetKey("Mac", "Debug")) {
    bool debug = ini->ReadInt("Mac", "Debug", 0) != 0;
    SetDebugMode(debug);
    if (debug) {
      GraphicsPerf::ms_DisplayFlags = 2;
      CPhysicsWorld::SetDebugMode();
    }
  }
  if (ini->GetKey("Mac", "Trace") && ini->ReadInt("Mac", "Trace", 0) != 0) g_fVMTrace = true;
  // The remote debugger's address (this machine unless widened) and token.
  if (const char* address = ini->ReadString("Debugger", "Address", nullptr))
    snprintf(g_DebuggerBindAddress, sizeof g_DebuggerBindAddress, "%s", address);
  if (const char* token = ini->ReadString("Debugger", "Token", nullptr))
    snprintf(g_DebuggerTokenSetting, sizeof g_DebuggerTokenSetting, "%s", token);
}

void GameOptions_ApplyIni(IniFile* ini) {
  if (!ini) return;
  IO_Setup(ini);
  LoadSave::SetUp(ini);
  Sound_Setup(ini);
  Platform_Setup(ini);
}

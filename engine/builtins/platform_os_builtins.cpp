// platform_os_builtins.cpp -- facts about the host and the build, url_open,
// the player relaunch and the pause notification.
#include <string>

#include "engine/builtins/platform_builtins.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/launch_options.h"
#include "engine/core/timing.h"
#include "engine/data/ds_native.h"
#include "engine/datafile/game_header.h"
#include "engine/platform/os_services.h"
#include "engine/services/platform_steps.h"
#include "engine/services/player_run.h"
#include "engine/services/url_open.h"

namespace {

constexpr size_t kInfoTextMax = 2047;
constexpr const char* kNoUdid = "NOT YET SUPPORTED";

// url_open's checks and opening; the result is 0 in every case.
void OpenUrl(RValue& result, int argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (argc != 1) {
    Error_Show_Action("Illegal argument count", false);
    return;
  }
  if (RValue_Kind(&args[0]) != VALUE_STRING) {
    Error_Show_Action("Illegal argument type", false);
    return;
  }
  const char* text = args[0].pRefString ? args[0].pRefString->m_thing : nullptr;
  const UrlOpenOutcome outcome = UrlOpen(text ? text : "");
  // A handler that could not be started is the desktop's failure, not the
  // script's: reported, and the game goes on.
  if (outcome == UrlOpenOutcome::kHandlerFailed) {
    Error_Report(UrlOpen_Message(outcome));
  } else if (const char* message = UrlOpen_Message(outcome)) {
    Error_Show_Action(message, false);
  }
}

std::string Cut(std::string text) {
  if (text.size() > kInfoTextMax) text.resize(kInfoTextMax);
  return text;
}

}  // namespace

void F_Kopa_OpenURL(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { OpenUrl(result, argc, args); }
void F_Kopa_OpenURL_ext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  OpenUrl(result, argc >= 2 ? 1 : argc, args);
}
void F_Kopa_OpenURL_full(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  OpenUrl(result, argc >= 2 ? 1 : argc, args);
}

void F_Kopa_GetDomain(RValue& result, CInstance*, CInstance*, int, RValue*) {
  QXCreateString(&result, Os().LoopbackHostName().c_str());
}
void F_Kopa_GetTimer(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, static_cast<double>(Timing_Time()));
}
void F_Kopa_GetPlatform(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, Kopa_GetPlatform_DoWork());
}
void F_Kopa_GetDevice(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, -1); }
void F_Kopa_GetCPUDetails(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 0); }
void F_Kopa_GetConfig(RValue& result, CInstance*, CInstance*, int, RValue*) {
  QXCreateString(&result, g_pKopaConfig ? g_pKopaConfig : "");
}
void F_Kopa_GetSessionKey(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 0); }

void F_Kopa_OsGetInfo(RValue& result, CInstance*, CInstance*, int, RValue*) {
  std::string vendor, renderer, version;
  Os_GLStrings(&vendor, &renderer, &version);
  vendor = Cut(vendor);
  renderer = Cut(renderer);
  version = Cut(version);
  int map = CreateDsMap(3, "gl_vendor_string", vendor.c_str(), 0.0, "gl_renderer_string", renderer.c_str(), 0.0,
                        "gl_version_string", version.c_str(), 0.0);
  std::string udid = Os().DeviceIdentifier();
  if (udid != kNoUdid) AddToDsMap(map, "udid", Cut(udid).c_str());
  RValue_SetReal(&result, map);
}

void F_Kopa_GetLanguage(RValue& result, CInstance*, CInstance*, int, RValue*) {
  QXCreateString(&result, GetLanguageString().c_str());
}
void F_Kopa_GetRegion(RValue& result, CInstance*, CInstance*, int, RValue*) {
  QXCreateString(&result, GetRegionString().c_str());
}
void F_Kopa_RequestPermission(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 0); }
void F_Kopa_CheckPermission(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 0); }
void F_CodeIsCompiled(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 1); }
void F_Kopa_OSPauseEvent(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_OSPauseEvent ? 1 : 0);
}
void F_Kopa_OSHasFocus(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 1); }
void F_Kopa_IsNetworkConnected(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, Os().NetworkConnected() ? 1 : 0);
}
void F_Kopa_PowersaveEnable(RValue&, CInstance*, CInstance*, int, RValue*) {}
// Orientation locks have no effect on this platform.
void F_Kopa_LockOrientation(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 0); }

void F_OSLReleaseMode(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (g_PlayerLaunchHooks.setDebugMode) g_PlayerLaunchHooks.setDebugMode(QXGetReal(args, 0) < 0.5);
}

void F_PlayerRun(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  const char* game = argc > 0 ? QXGetString(args, 0) : "";
  const char* save = argc > 1 ? QXGetString(args, 1) : "";
  PlayerRunRequest request;
  const char* why = nullptr;
  if (!PlayerRun_Resolve(game, save, &request, &why)) {
    Error_Show_Action(why, false);
    return;
  }
  if (g_PlayerLaunchHooks.request) g_PlayerLaunchHooks.request(request);
  dbg_csol->Output("Launching game from qxk_player_run..\n");
}

void F_PlayerRestarted(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_PlayerLaunchHooks.restarted && g_PlayerLaunchHooks.restarted() ? 1 : 0);
}
void F_PlayerGetLaunchArgs(RValue& result, CInstance*, CInstance*, int, RValue*) {
  QXCreateString(&result, g_pPlayerLaunchArg ? g_pPlayerLaunchArg : "");
}
void F_ExtensionStubFuncReal(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 0); }
void F_ExtensionStubFuncString(RValue& result, CInstance*, CInstance*, int, RValue*) {
  QXCreateString(&result, static_cast<const char*>(nullptr));
}
